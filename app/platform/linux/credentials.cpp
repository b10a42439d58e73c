// The per-user credential store: one file per target in the application's data folder,
// holding the secret protected for the user, never in clear.
#include "platform/platform.h"
#include "platform/linux/files.h"

#include <QFile>
#include <QStandardPaths>

namespace {

QString credentialFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
           + QStringLiteral("/credentials");
}

// The target is any text; the file name is its hexadecimal form, so no target can name
// another folder.
QString credentialPath(const std::string &target)
{
    const QByteArray name = QByteArray(target.data(), static_cast<qsizetype>(target.size())).toHex();
    return credentialFolder() + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".cred");
}

} // namespace

namespace platform {

bool writeCredential(const std::string &target, const Bytes &secret)
{
    const Bytes sealed = protectData(secret);
    if (sealed.empty() || !linuxfs::makePrivateFolder(credentialFolder()))
        return false;
    return linuxfs::writePrivateFile(credentialPath(target), sealed);
}

bool readCredential(const std::string &target, Bytes &secret)
{
    Bytes sealed;
    if (!linuxfs::readFile(credentialPath(target), sealed))
        return false;
    secret = unprotectData(sealed);
    return !secret.empty();
}

void deleteCredential(const std::string &target)
{
    QFile::remove(credentialPath(target));
}

} // namespace platform
