// Data protection for the current user: AES-256-GCM under a random key kept in a file that
// only the user can read. Layout of a protected blob: magic, 12-byte nonce, cipher text,
// 16-byte tag. A blob made under another key fails its tag check and unprotects to nothing.
#include "platform/platform.h"
#include "platform/linux/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::uint8_t kMagic[4] = {'Z', 'P', 'D', '1'};
constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
// Names of a key being written, in the key's folder.
constexpr char kTemporaryPrefix[] = "user.key.new-";

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

QString keyFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QString org = QCoreApplication::organizationName();
    if (org.isEmpty())
        org = QStringLiteral("Zanvo");
    return base + QLatin1Char('/') + org + QStringLiteral("/protection");
}

bool readKey(const QString &path, platform::Bytes &key)
{
    platform::Bytes bytes;
    if (!platform::linuxfs::readFile(path, bytes) || bytes.size() != kKeySize)
        return false;
    key = std::move(bytes);
    return true;
}

// Held while a key is made, so one program at a time creates or replaces it. The lock goes
// with the descriptor, also when the program is killed.
class CreationLock
{
public:
    explicit CreationLock(const QString &path)
        : fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (fd < 0)
            return;
        int result = 0;
        do
            result = ::flock(fd, LOCK_EX);
        while (result != 0 && errno == EINTR);
        held = result == 0;
    }
    ~CreationLock()
    {
        if (fd >= 0)
            ::close(fd);
    }
    CreationLock(const CreationLock &) = delete;
    CreationLock &operator=(const CreationLock &) = delete;

    bool held = false;

private:
    int fd = -1;
};

// Temporary files of a key creation that was killed; only called under the creation lock, when
// no other program can be writing one.
void removeLeftovers(const QString &folder)
{
    QDir dir(folder);
    for (const QString &name : dir.entryList({QString::fromLatin1(kTemporaryPrefix) + QLatin1Char('*')},
                                             QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(name);
}

// Writes a fresh key to a temporary file of the folder, on disk before it returns; its path, or
// empty on failure.
QByteArray writeFreshKey(const QString &folder, platform::Bytes &fresh)
{
    QByteArray temporary = QFile::encodeName(folder + QLatin1Char('/') + QString::fromLatin1(kTemporaryPrefix))
                           + "XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return {};
    fresh.assign(kKeySize, 0);
    bool ok = ::fchmod(fd, 0600) == 0 && RAND_bytes(fresh.data(), kKeySize) == 1;
    ok = ok && ::write(fd, fresh.data(), kKeySize) == kKeySize;
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        ::unlink(temporary.constData());
        return {};
    }
    return temporary;
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The user's key, created once. It appears whole or not at all: written to a temporary file,
// then linked to its name, which fails when another program got there first (that key is then
// read). A file under the key's name that cannot be a key (wrong size) was never usable, so
// nothing was protected with it: it is moved aside and replaced.
bool userKey(platform::Bytes &key)
{
    const QString folder = keyFolder();
    if (!platform::linuxfs::makePrivateFolder(folder))
        return false;
    const QString path = folder + QStringLiteral("/user.key");
    if (readKey(path, key))
        return true;

    const CreationLock lock(folder + QStringLiteral("/user.key.lock"));
    if (readKey(path, key)) // made by another program while this one waited
        return true;
    const QByteArray native = QFile::encodeName(path);
    if (lock.held) {
        removeLeftovers(folder);
        struct stat info {};
        if (::lstat(native.constData(), &info) == 0) {
            // A key of the right size that cannot be read now may be readable later: kept.
            if (!S_ISREG(info.st_mode) || info.st_size == kKeySize)
                return false;
            const QByteArray aside = QFile::encodeName(folder + QStringLiteral("/user.key.unusable"));
            if (::rename(native.constData(), aside.constData()) != 0)
                return false;
        }
    }

    platform::Bytes fresh;
    const QByteArray temporary = writeFreshKey(folder, fresh);
    if (temporary.isEmpty())
        return false;
    const bool linked = ::link(temporary.constData(), native.constData()) == 0;
    const int linkError = errno;
    ::unlink(temporary.constData());
    if (!linked)
        return linkError == EEXIST && readKey(path, key);
    syncFolder(folder);
    key = std::move(fresh);
    return true;
}

} // namespace

namespace platform {

Bytes protectData(const Bytes &plain)
{
    Bytes key;
    if (!userKey(key))
        return {};
    Bytes out(sizeof kMagic + kNonceSize + plain.size() + kTagSize);
    std::memcpy(out.data(), kMagic, sizeof kMagic);
    std::uint8_t *nonce = out.data() + sizeof kMagic;
    std::uint8_t *cipher = nonce + kNonceSize;
    if (RAND_bytes(nonce, kNonceSize) != 1)
        return {};

    CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int len = 0;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) != 1)
        return {};
    if (!plain.empty()
        && EVP_EncryptUpdate(ctx.get(), cipher, &len, plain.data(), static_cast<int>(plain.size())) != 1)
        return {};
    if (EVP_EncryptFinal_ex(ctx.get(), cipher + plain.size(), &len) != 1)
        return {};
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, cipher + plain.size()) != 1)
        return {};
    return out;
}

Bytes unprotectData(const Bytes &protectedBytes)
{
    const std::size_t overhead = sizeof kMagic + kNonceSize + kTagSize;
    if (protectedBytes.size() < overhead
        || std::memcmp(protectedBytes.data(), kMagic, sizeof kMagic) != 0)
        return {};
    Bytes key;
    if (!userKey(key))
        return {};
    const std::uint8_t *nonce = protectedBytes.data() + sizeof kMagic;
    const std::uint8_t *cipher = nonce + kNonceSize;
    const std::size_t cipherSize = protectedBytes.size() - overhead;
    Bytes tag(cipher + cipherSize, cipher + cipherSize + kTagSize);

    CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    Bytes plain(cipherSize);
    int len = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) != 1)
        return {};
    if (cipherSize > 0
        && EVP_DecryptUpdate(ctx.get(), plain.data(), &len, cipher, static_cast<int>(cipherSize)) != 1)
        return {};
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1)
        return {};
    if (EVP_DecryptFinal_ex(ctx.get(), plain.data() + cipherSize, &len) != 1)
        return {};
    return plain;
}

} // namespace platform
