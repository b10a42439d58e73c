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

// Whether the system can start the file at the path (UTF-8) as a program or load it as a library:
// on Linux a regular file the user may execute (its run bit), on Windows a file that begins with
// an executable image's "MZ" header (Windows has no run bit; it starts any such file). An update
// never puts a file that fails this in place of one that passed it.
bool isStartable(const std::string &path);

// Keeps the system and its display awake while on (one request, not counted here).
void setKeepAwake(bool on);

// Plays a WAV file held in memory and returns at once; a new sound replaces one still playing.
// The bytes must stay valid until the next call (or the end of the program). Without a sound
// device nothing plays and nothing fails.
void playSound(const std::uint8_t *wav, std::size_t size);
// Stops the sound still playing, if any; once it returns the bytes last given are no longer read.
void stopSound();

} // namespace platform
