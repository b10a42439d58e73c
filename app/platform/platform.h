// The operating-system services the program needs, in standard C++ only, so that each
// system's implementation of this one header can be compiled on its own.
// Every call reports failure as a value (empty bytes, false); none throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

using Bytes = std::vector<std::uint8_t>;

// Data protection bound to the current user. protectData of empty input still gives
// non-empty bytes; unprotectData gives empty bytes for damaged, foreign or never-protected data.
Bytes protectData(const Bytes &plain);
Bytes unprotectData(const Bytes &protectedBytes);

// The per-user credential store: one secret per target name (UTF-8).
bool writeCredential(const std::string &target, const Bytes &secret);
// False when there is no credential under the target, it cannot be read, or it is empty.
bool readCredential(const std::string &target, Bytes &secret);
void deleteCredential(const std::string &target);

// ECDSA P-256: true when the 64-byte signature (r then s, 32 bytes each) is valid for the
// 32-byte SHA-256 digest under the 64-byte public key (X then Y, 32 bytes each). Any malformed
// input or refused key counts as a bad signature.
bool verifyP256(const Bytes &publicKeyXY, const Bytes &sha256Digest, const Bytes &signatureRS);

// Whether the system can start the file at the path (UTF-8) as a program or load it as a library,
// judged by what the file is, not only by its access rights: on Linux a regular file the user may
// execute that holds an executable image the loader takes (ELF, of this machine's class, byte
// order and processor, a program or a shared object) or a script whose first line names an
// interpreter the user may execute; on Windows a file that begins with an executable image's "MZ"
// header (Windows has no run bit; it starts any such file). An update never puts a file that
// fails this in place of one that passed it.
bool isStartable(const std::string &path);

// Puts the file at `from` (UTF-8 paths, one folder) at `to`. When a file stood at `to`, it is kept
// as `previous` (replacing what stood there) unless `previous` is empty, and then it is replaced.
// On Linux the path `to` holds a whole file at every instant: the previous copy is a second
// name of the file (or, where the file system has none, a copy with its mode) made before one
// rename replaces it. On Windows, where a program or library in use may be renamed but not
// replaced, the file at `to` is first renamed to `previous`, then `from` to `to`: between the two
// renames nothing stands at `to`. False when `from` could not be put in place; `to` then holds
// what it held.
bool moveIntoPlace(const std::string &from, const std::string &to, const std::string &previous);

// Whether the process with the id (as QProcess gives it) is still running; a process that ended
// and was not reaped yet counts as ended.
bool processRunning(std::int64_t id);
// Ends the process with the id at once and waits (a few seconds at most) until it has ended;
// true when it is no longer running.
bool endProcess(std::int64_t id);

// A lock on a file (UTF-8 path) that one holder has at a time and that the system lets go when
// its process ends, however it ends (a kill, a power cut): whether it is held depends only on a
// living process holding it, never on what the file holds, so an empty or foreign file left
// behind holds nothing. The file is made when missing (readable by the user only).
struct FileLock {
    std::int64_t handle = -1;   // the lock (0 or more) when taken
    bool heldByAnother = false; // not taken: another holder has it
    std::string error;          // not taken for any other reason (the file cannot be made or opened): why
    bool taken() const { return handle >= 0; }
};
FileLock takeFileLock(const std::string &path);
// Lets the lock go and removes its file.
void releaseFileLock(std::int64_t lock, const std::string &path);

// Lets another process of this user bring its window to the front when this one asks it to
// (Windows gives the foreground only to a process the user is working with). Nothing on Linux.
void allowForegroundHandOff();

// Keeps the system and its display awake while on (one request, not counted here).
void setKeepAwake(bool on);

// Plays a WAV file held in memory and returns at once; a new sound replaces one still playing.
// The bytes must stay valid until the next call (or the end of the program). Without a sound
// device nothing plays and nothing fails.
void playSound(const std::uint8_t *wav, std::size_t size);
// Stops the sound still playing, if any; once it returns the bytes last given are no longer read.
void stopSound();

} // namespace platform
