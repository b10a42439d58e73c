/*
 * Passes the session token to and from the platform's credential store as UTF-8 bytes, under one
 * name that reading, writing and removing share.
 */
#include "tokenstore.h"

#include "platform/platform.h"

#include <QCoreApplication>

namespace {

std::string target()
{
    return TokenStore::name().toStdString();
}

} // namespace

QString TokenStore::name()
{
    return QCoreApplication::applicationName() + QStringLiteral("/session-token");
}

QString TokenStore::read()
{
    platform::Bytes secret;
    if (!platform::readCredential(target(), secret))
        return {};
    // The size is given explicitly because write() stores the bytes without a terminating zero.
    return QString::fromUtf8(reinterpret_cast<const char *>(secret.data()), static_cast<qsizetype>(secret.size()));
}

bool TokenStore::write(const QString &token)
{
    const QByteArray utf8 = token.toUtf8();
    return platform::writeCredential(target(), platform::Bytes(utf8.begin(), utf8.end()));
}

void TokenStore::remove()
{
    platform::deleteCredential(target());
}
