// Sound from memory through the system's player: asynchronous, never the default sound in its
// place, and a new sound stops the one still playing.
#include "platform/platform.h"

#include <windows.h>
#include <mmsystem.h>

#include <cstring>

namespace {

// The player reads as far as the RIFF header says and takes no length, so only bytes whose
// header stays inside the given size are handed over.
bool isWholeWav(const std::uint8_t *wav, std::size_t size)
{
    if (wav == nullptr || size < 12 || std::memcmp(wav, "RIFF", 4) != 0
        || std::memcmp(wav + 8, "WAVE", 4) != 0)
        return false;
    const std::uint32_t riffSize = static_cast<std::uint32_t>(wav[4])
                                   | static_cast<std::uint32_t>(wav[5]) << 8
                                   | static_cast<std::uint32_t>(wav[6]) << 16
                                   | static_cast<std::uint32_t>(wav[7]) << 24;
    return static_cast<std::uint64_t>(riffSize) + 8 <= size;
}

} // namespace

namespace platform {

void playSound(const std::uint8_t *wav, std::size_t size)
{
    if (!isWholeWav(wav, size))
        return;
    PlaySoundW(reinterpret_cast<LPCWSTR>(wav), nullptr, SND_MEMORY | SND_NODEFAULT | SND_ASYNC);
}

void stopSound()
{
    // Returns once the player has let go of the bytes it was reading.
    PlaySoundW(nullptr, nullptr, 0);
}

} // namespace platform
