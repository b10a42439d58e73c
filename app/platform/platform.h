// The operating-system services the program needs, in standard C++ only, so that each
// system's implementation of this one header can be compiled on its own.
// Every call reports failure as a value (empty bytes, false); none throws.
#pragma once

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

} // namespace platform
