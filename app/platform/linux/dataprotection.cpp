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
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::uint8_t kMagic[4] = {'Z', 'P', 'D', '1'};
constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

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

// The user's key, created once. Created exclusively so two processes starting together
// agree on one key; the loser of that race reads the winner's file.
bool userKey(platform::Bytes &key)
{
    const QString folder = keyFolder();
    if (!platform::linuxfs::makePrivateFolder(folder))
        return false;
    const QString path = folder + QStringLiteral("/user.key");
    if (readKey(path, key))
        return true;

    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EEXIST && readKey(path, key);
    platform::Bytes fresh(kKeySize);
    bool ok = RAND_bytes(fresh.data(), kKeySize) == 1;
    ok = ok && ::write(fd, fresh.data(), kKeySize) == kKeySize;
    ok = (::fsync(fd) == 0) && ok;
    ::close(fd);
    if (!ok) {
        ::unlink(native.constData());
        return false;
    }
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
