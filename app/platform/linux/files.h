// Small file helpers shared by the Linux implementations of the platform layer.
#pragma once

#include "platform/platform.h"

#include <QString>

namespace platform::linuxfs {

// Makes the folder (and its parents) and restricts it to the user (0700).
bool makePrivateFolder(const QString &path);
// Writes the bytes by save-and-replace, the file readable and writable by the user only.
bool writePrivateFile(const QString &path, const Bytes &bytes);
bool readFile(const QString &path, Bytes &bytes);

} // namespace platform::linuxfs
