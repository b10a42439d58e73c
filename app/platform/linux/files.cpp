#include "platform/linux/files.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace platform::linuxfs {

bool makePrivateFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                           | QFileDevice::ExeOwner);
}

bool writePrivateFile(const QString &path, const Bytes &bytes)
{
    QSaveFile file(path);
    // Unbuffered, so that a write that fails (a full disk) fails here and the file stays as it
    // was; buffered, Qt 6.4 commits the file empty and calls it a success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const auto size = static_cast<qint64>(bytes.size());
    if (size > 0 && file.write(reinterpret_cast<const char *>(bytes.data()), size) != size) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool readFile(const QString &path, Bytes &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray all = file.readAll();
    bytes.assign(all.begin(), all.end());
    return true;
}

} // namespace platform::linuxfs
