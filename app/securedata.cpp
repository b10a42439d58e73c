/*
 * Copies Qt byte arrays into the platform's byte vector and back around its per-user data
 * protection, so a failure the platform reports as empty bytes reaches the caller as an empty
 * array.
 */
#include "securedata.h"

#include "platform/platform.h"

namespace {

platform::Bytes toBytes(const QByteArray &bytes)
{
    return platform::Bytes(bytes.begin(), bytes.end());
}

QByteArray fromBytes(const platform::Bytes &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

} // namespace

QByteArray SecureData::protect(const QByteArray &bytes)
{
    return fromBytes(platform::protectData(toBytes(bytes)));
}

QByteArray SecureData::unprotect(const QByteArray &bytes)
{
    return fromBytes(platform::unprotectData(toBytes(bytes)));
}
