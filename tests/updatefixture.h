// Update lists for tests: a P-256 key pair made per test run, signing, and list builders.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <memory>

class SigningKey
{
public:
    SigningKey(); // a new random key pair
    ~SigningKey();
    SigningKey(const SigningKey &) = delete;
    SigningKey &operator=(const SigningKey &) = delete;

    // X then Y, 32 bytes each.
    QByteArray publicKey() const;
    // ECDSA over SHA-256 of the message: r then s, 32 bytes each.
    QByteArray sign(const QByteArray &message) const;
    // The private key as PEM, for the command-line signing tool.
    QByteArray privatePem() const;

private:
    struct Key;
    std::unique_ptr<Key> m_key;
};

namespace updatefixture {

// {"path", "sha256", "size"} of the given contents.
QJsonObject entry(const QString &path, const QByteArray &contents);
// The manifest bytes of a list.
QByteArray manifest(
    const QString &version, const QJsonArray &files, const QString &app = QStringLiteral("zanvo-desktop"));
// {"manifest", "signature"} in standard base64.
QByteArray signedList(const SigningKey &key, const QByteArray &manifest);
QByteArray listDocument(const QByteArray &manifest, const QByteArray &signature);
// The lowercase hexadecimal SHA-256.
QByteArray sha(const QByteArray &contents);

// Files of a program folder: path below the folder -> contents.
using Files = QMap<QString, QByteArray>;
// The signed list of the given files.
QByteArray listOf(const SigningKey &key, const QString &version, const Files &files);
// Writes the files and their signed list ("zanvo-update.json") into a program folder;
// returns the list's bytes.
QByteArray install(const SigningKey &key, const QString &dir, const QString &version, const Files &files);
// Every file below the folder, for before-and-after comparisons.
Files snapshot(const QString &dir);

// One list that must be refused, with the warning it must log (empty: refused silently).
struct RefusedList {
    const char *name;
    QByteArray bytes;
    QByteArray warning;
};
// Every tampered or malformed list, each of the given version where it reads one.
QList<RefusedList> refusedLists(const SigningKey &key, const QString &version);

inline constexpr char kNotSigned[] = "Updater: the update list is not signed by the release key";
inline constexpr char kBadAppOrVersion[] = "Updater: the update list is for another app or has a bad version";
inline constexpr char kBadFile[] = "Updater: the update list names a bad file";

} // namespace updatefixture
