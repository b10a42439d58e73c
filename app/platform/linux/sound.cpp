// Sound on Linux: a WAV file from memory played through Qt Multimedia's audio output. A new
// sound stops the one still playing. Without an audio device, or with a file that is not
// plain PCM, nothing plays.
#include "platform/platform.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QPointer>

#include <cstring>
#include <memory>

namespace {

struct Pcm {
    QAudioFormat format;
    QByteArray samples; // points into the caller's bytes, not a copy
};

quint32 readLe(const std::uint8_t *p, int bytes)
{
    quint32 value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

// Walks the RIFF chunks for "fmt " and "data"; false for anything but 8- or 16-bit PCM.
bool readWav(const std::uint8_t *wav, std::size_t size, Pcm &pcm)
{
    if (!wav || size < 12 || std::memcmp(wav, "RIFF", 4) != 0 || std::memcmp(wav + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= size) {
        const std::uint8_t *chunk = wav + at;
        const std::size_t length = readLe(chunk + 4, 4);
        const std::uint8_t *body = chunk + 8;
        if (length > size - at - 8)
            return false;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && length >= 16) {
            const quint32 bits = readLe(body + 14, 2);
            if (readLe(body, 2) != 1 || (bits != 8 && bits != 16))
                return false;
            pcm.format.setChannelCount(static_cast<int>(readLe(body + 2, 2)));
            pcm.format.setSampleRate(static_cast<int>(readLe(body + 4, 4)));
            pcm.format.setSampleFormat(bits == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat)
                return false;
            pcm.samples = QByteArray::fromRawData(reinterpret_cast<const char *>(body), static_cast<qsizetype>(length));
            return pcm.format.isValid();
        }
        at += 8 + length + (length & 1);
    }
    return false;
}

// One sound at a time; owned by the application so it goes before the audio system does.
class Player : public QObject
{
public:
    using QObject::QObject;

    void play(const Pcm &pcm)
    {
        stop();
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull())
            return;
        buffer.setData(pcm.samples);
        if (!buffer.open(QIODevice::ReadOnly))
            return;
        sink = std::make_unique<QAudioSink>(device, pcm.format);
        connect(sink.get(), &QAudioSink::stateChanged, this, [this](QAudio::State state) {
            if (state == QAudio::IdleState && sink)
                sink->stop(); // played to the end: give the device back
        });
        sink->start(&buffer);
    }

    ~Player() override { stop(); }

    void stop()
    {
        if (sink) {
            sink->stop();
            sink.reset();
        }
        buffer.close();
        buffer.setData(QByteArray()); // it points into the caller's bytes
    }

private:
    QBuffer buffer;
    std::unique_ptr<QAudioSink> sink;
};

Player *player(bool create = true)
{
    static QPointer<Player> instance;
    if (!instance && create && QCoreApplication::instance())
        instance = new Player(QCoreApplication::instance());
    return instance;
}

} // namespace

namespace platform {

void playSound(const std::uint8_t *wav, std::size_t size)
{
    Pcm pcm;
    if (!readWav(wav, size, pcm))
        return;
    if (Player *p = player())
        p->play(pcm);
}

void stopSound()
{
    if (Player *p = player(false))
        p->stop();
}

} // namespace platform
