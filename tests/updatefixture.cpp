/*
 * Builds signed update lists for tests, both good ones and ones an updater has to refuse. File
 * contents become entries with a SHA-256 digest and a size, entries become a compact JSON
 * manifest, and the manifest's exact bytes are signed and wrapped in base64 beside their
 * signature. A key is generated per SigningKey object and held until that object dies, so a list
 * checks out only against the public key of the object that signed it. The folder helpers put such
 * a list on disk with its files and read a folder back for comparison. The refused lists reuse the
 * same builders and spoil one detail at a time.
 */
#include "updatefixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

struct SigningKey::Key {
    // Owned: generated in the constructor and freed once in the destructor.
    EVP_PKEY *pkey = nullptr;
};

SigningKey::SigningKey()
    : m_key(std::make_unique<Key>())
{
    // Each object gets a fresh random P-256 pair, so signatures from one SigningKey do not verify
    // with another's public key.
    m_key->pkey = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
}

SigningKey::~SigningKey()
{
    EVP_PKEY_free(m_key->pkey);
}

QByteArray SigningKey::publicKey() const
{
    // An uncompressed P-256 point is one marker byte 0x04, then X and Y of 32 bytes each: 1 + 32 +
    // 32 = 65. The marker is dropped, so callers get the bare 64 bytes, or an empty array if the
    // point has any other form.
    unsigned char point[65];
    size_t size = 0;
    if (!EVP_PKEY_get_octet_string_param(m_key->pkey, OSSL_PKEY_PARAM_PUB_KEY, point, sizeof point, &size) || size != 65
        || point[0] != 0x04)
        return {};
    return QByteArray(reinterpret_cast<const char *>(point + 1), 64);
}

// Signs with ECDSA over SHA-256 and turns OpenSSL's DER result into plain r followed by s, 64
// bytes in all. Returns an empty array if signing fails. ECDSA takes a random number per
// signature, so signing the same message twice gives different bytes.
QByteArray SigningKey::sign(const QByteArray &message) const
{
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    size_t size = 0;
    QByteArray der;
    // The first EVP_DigestSign call has no output buffer and only reports the largest size the DER
    // form can take. The second one signs and sets size to the length really used, which is often
    // shorter, hence the second resize.
    if (EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, m_key->pkey) == 1
        && EVP_DigestSign(ctx, nullptr, &size, reinterpret_cast<const unsigned char *>(message.constData()),
               size_t(message.size()))
               == 1) {
        der.resize(qsizetype(size));
        if (EVP_DigestSign(ctx, reinterpret_cast<unsigned char *>(der.data()), &size,
                reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()))
            == 1)
            der.resize(qsizetype(size));
        else
            der.clear();
    }
    EVP_MD_CTX_free(ctx);

    // d2i_ECDSA_SIG moves the pointer it is given, so it gets a separate one. After a failed
    // signing der is empty, nothing parses, and the null result below covers that case too.
    const auto *p = reinterpret_cast<const unsigned char *>(der.constData());
    ECDSA_SIG *sig = d2i_ECDSA_SIG(nullptr, &p, long(der.size()));
    if (!sig)
        return {};
    // r and s padded to 32 bytes each: a short number would otherwise give a short signature.
    QByteArray rs(64, '\0');
    // The get0 calls lend numbers that still belong to sig, so both must be copied out before sig
    // is freed.
    BN_bn2binpad(ECDSA_SIG_get0_r(sig), reinterpret_cast<unsigned char *>(rs.data()), 32);
    BN_bn2binpad(ECDSA_SIG_get0_s(sig), reinterpret_cast<unsigned char *>(rs.data()) + 32, 32);
    ECDSA_SIG_free(sig);
    return rs;
}

QByteArray SigningKey::privatePem() const
{
    // The PEM text is written without a cipher or passphrase, so the key can be loaded again
    // without one.
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, m_key->pkey, nullptr, nullptr, 0, nullptr, nullptr);
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // data points into the BIO's own memory; the QByteArray copies it, which has to happen before
    // BIO_free.
    QByteArray pem(data, qsizetype(size));
    BIO_free(bio);
    return pem;
}

namespace updatefixture {

QByteArray sha(const QByteArray &contents)
{
    // toHex gives 64 lower-case digits, the form the manifests carry.
    return QCryptographicHash::hash(contents, QCryptographicHash::Sha256).toHex();
}

QJsonObject entry(const QString &path, const QByteArray &contents)
{
    return { { QStringLiteral("path"), path }, { QStringLiteral("sha256"), QString::fromLatin1(sha(contents)) },
        { QStringLiteral("size"), contents.size() } };
}

QByteArray manifest(const QString &version, const QJsonArray &files, const QString &app)
{
    return QJsonDocument(QJsonObject { { QStringLiteral("app"), app }, { QStringLiteral("version"), version },
                             { QStringLiteral("files"), files } })
        .toJson(QJsonDocument::Compact);
}

// Base64 carries the manifest as opaque text, so the signed bytes survive the outer JSON
// unchanged. Whether the signature belongs to the manifest is not looked at, which lets
// refusedLists pair ones that do not match.
QByteArray listDocument(const QByteArray &manifest, const QByteArray &signature)
{
    return QJsonDocument(QJsonObject { { QStringLiteral("manifest"), QString::fromLatin1(manifest.toBase64()) },
                             { QStringLiteral("signature"), QString::fromLatin1(signature.toBase64()) } })
        .toJson(QJsonDocument::Compact);
}

QByteArray signedList(const SigningKey &key, const QByteArray &manifest)
{
    return listDocument(manifest, key.sign(manifest));
}

QByteArray listOf(const SigningKey &key, const QString &version, const Files &files)
{
    QJsonArray entries;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        entries.append(entry(it.key(), it.value()));
    return signedList(key, manifest(version, entries));
}

namespace {

bool write(const QString &path, const QByteArray &bytes)
{
    // QFile::open does not create folders, so the parents of a path such as sub/dir/app.dll must
    // exist first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

// Lays out an installed program: the files, then the list describing them. The list has no entry
// for itself. The returned bytes are the very ones on disk; calling listOf again would give a
// different signature.
QByteArray install(const SigningKey &key, const QString &dir, const QString &version, const Files &files)
{
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        write(dir + u'/' + it.key(), it.value());
    const QByteArray list = listOf(key, version, files);
    write(dir + QStringLiteral("/zanvo-update.json"), list);
    return list;
}

// Reads a whole folder tree into memory, keyed by path relative to dir with forward slashes, the
// same form install takes. Hidden files count, but empty folders leave no trace in the result.
Files snapshot(const QString &dir)
{
    Files files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        files.insert(QDir(dir).relativeFilePath(path), file.readAll());
    }
    return files;
}

namespace {

// Works on its own copy and changes the lowest bit, so the result always differs from the input in
// exactly one byte and keeps its length. The position must lie inside the array.
QByteArray flipped(QByteArray bytes, qsizetype at)
{
    bytes[at] = char(bytes.at(at) ^ 0x01);
    return bytes;
}

// Takes the base64 texts as they are, so rows can pass malformed ones. A null string leaves its
// key out altogether, while an empty but non-null one would still be written.
QByteArray withBase64(const QString &manifestText, const QString &signatureText)
{
    QJsonObject list;
    if (!manifestText.isNull())
        list.insert(QStringLiteral("manifest"), manifestText);
    if (!signatureText.isNull())
        list.insert(QStringLiteral("signature"), signatureText);
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

} // namespace

// Each row holds a name, the bytes of a list and the warning expected with its refusal. Rows for a
// later check carry a valid signature, so that the signature check cannot be what refuses them.
QList<RefusedList> refusedLists(const SigningKey &key, const QString &version)
{
    const QByteArray good = "good contents";
    const QJsonObject goodEntry = entry(QStringLiteral("sub/dir/app.dll"), good);
    const QByteArray m = manifest(version, { goodEntry });
    const QByteArray sig = key.sign(m);
    const QString m64 = QString::fromLatin1(m.toBase64());
    const QString s64 = QString::fromLatin1(sig.toBase64());
    const SigningKey otherKey;

    QList<RefusedList> rows;
    const auto add = [&rows](const char *name, const QByteArray &bytes, const char *warning) {
        rows.append({ name, bytes, QByteArray(warning) });
    };

    // The signature and its encoding.
    add("manifest byte flipped", listDocument(flipped(m, m.size() / 2), sig), kNotSigned);
    add("signature byte flipped", listDocument(m, flipped(sig, 10)), kNotSigned);
    add("signature of 63 bytes", listDocument(m, sig.left(63)), kNotSigned);
    // The first 64 bytes are a valid signature, so only the length gives this one away.
    add("signature of 65 bytes", listDocument(m, sig + '\0'), kNotSigned);
    add("signature missing", withBase64(m64, QString()), kNotSigned);
    add("manifest missing", withBase64(QString(), s64), kNotSigned);
    add("signed by another key", listDocument(m, otherKey.sign(m)), kNotSigned);
    // Qt's base64 decoder skips foreign characters by default and would recover the correct signed
    // bytes here. The row demands strict decoding.
    add("manifest base64 with a space", withBase64(m64.left(8) + u' ' + m64.mid(8), s64), kNotSigned);
    add("manifest base64 with a line break", withBase64(m64.left(8) + u'\n' + m64.mid(8), s64), kNotSigned);
    add("signature base64 with a space", withBase64(m64, s64.left(8) + u' ' + s64.mid(8)), kNotSigned);
    // Signatures are randomised: sign again until the URL alphabet really differs ("-" or "_").
    QByteArray urlSig = sig;
    // Only "+" and "/" differ between the two alphabets, and about one signature in fifteen
    // contains neither. Such a one would read the same in both and be a valid list.
    while (urlSig.toBase64(QByteArray::Base64UrlEncoding) == urlSig.toBase64())
        urlSig = key.sign(m);
    add("signature base64 url alphabet",
        withBase64(m64, QString::fromLatin1(urlSig.toBase64(QByteArray::Base64UrlEncoding))), kNotSigned);
    add("not a JSON object", QByteArray("[1,2,3]"), kNotSigned);
    add("not JSON", QByteArray("<html>hello</html>"), kNotSigned);

    // The application and the version, each properly signed.
    const auto signedManifest = [&key](const QByteArray &manifestBytes) { return signedList(key, manifestBytes); };
    add("app in other letter case", signedManifest(manifest(version, { goodEntry }, QStringLiteral("Zanvo-Desktop"))),
        kBadAppOrVersion);
    // Built by hand, since manifest() always writes an app key.
    add("app missing",
        signedManifest(QJsonDocument(QJsonObject { { QStringLiteral("version"), version },
                                         { QStringLiteral("files"), QJsonArray { goodEntry } } })
                           .toJson(QJsonDocument::Compact)),
        kBadAppOrVersion);
    add("version of five numbers", signedManifest(manifest(QStringLiteral("1.2.3.4.5"), { goodEntry })),
        kBadAppOrVersion);
    add("version 1.2-beta", signedManifest(manifest(QStringLiteral("1.2-beta"), { goodEntry })), kBadAppOrVersion);
    add("version with a trailing dot", signedManifest(manifest(QStringLiteral("1.2."), { goodEntry })),
        kBadAppOrVersion);
    add("version empty", signedManifest(manifest(QString(), { goodEntry })), kBadAppOrVersion);
    // In many regular expression engines "$" also matches just before a final line break, so a
    // pattern ending in it would let this version through.
    add("version with a trailing line break", signedManifest(manifest(version + u'\n', { goodEntry })),
        kBadAppOrVersion);
    add("manifest not JSON", signedManifest(QByteArray("zanvo-desktop 9.9")), kBadAppOrVersion);

    // The file entries, each properly signed.
    const auto withEntry = [&](const QJsonObject &bad) {
        // The good entry comes first, so a single bad entry must refuse the whole list and not
        // merely be skipped.
        return signedList(key, manifest(version, { goodEntry, bad }));
    };
    const auto withPath = [&](const QString &path) { return withEntry(entry(path, good)); };
    add("path sub\\dir\\app.dll", withPath(QStringLiteral("sub\\dir\\app.dll")), kBadFile);
    add("path C:/x", withPath(QStringLiteral("C:/x")), kBadFile);
    add("path /x", withPath(QStringLiteral("/x")), kBadFile);
    add("path a//b", withPath(QStringLiteral("a//b")), kBadFile);
    add("path a/./b", withPath(QStringLiteral("a/./b")), kBadFile);
    // This path would resolve to b, still inside the folder; the ".." part alone is reason to
    // refuse it.
    add("path a/../b", withPath(QStringLiteral("a/../b")), kBadFile);
    add("path ../x", withPath(QStringLiteral("../x")), kBadFile);
    add("path a/", withPath(QStringLiteral("a/")), kBadFile);
    add("path _update/x", withPath(QStringLiteral("_update/x")), kBadFile);
    add("path x.old", withPath(QStringLiteral("x.old")), kBadFile);
    add("path zanvo-update.json", withPath(QStringLiteral("zanvo-update.json")), kBadFile);
    add("path Zanvo-Update.swap", withPath(QStringLiteral("Zanvo-Update.swap")), kBadFile);
    add("path zanvo-update.trial", withPath(QStringLiteral("zanvo-update.trial")), kBadFile);
    add("path zanvo-update.up", withPath(QStringLiteral("zanvo-update.up")), kBadFile);
    add("path zanvo-update.taken-back", withPath(QStringLiteral("zanvo-update.taken-back")), kBadFile);
    add("path empty", withPath(QString()), kBadFile);
    // Names Windows reads as the program's own files, or cannot create at all.
    add("path Zanvo-Update.json", withPath(QStringLiteral("Zanvo-Update.json")), kBadFile);
    add("path _UPDATE/x", withPath(QStringLiteral("_UPDATE/x")), kBadFile);
    add("path _update", withPath(QStringLiteral("_update")), kBadFile);
    add("path x.OLD", withPath(QStringLiteral("x.OLD")), kBadFile);
    // Windows drops dots and spaces at the end of a name, so this one would open zanvo-update.json
    // itself. The next three rows use the same effect on files and folders.
    add("path ending in a dot", withPath(QStringLiteral("zanvo-update.json.")), kBadFile);
    add("path ending in a space", withPath(QStringLiteral("x.old ")), kBadFile);
    add("folder ending in a dot", withPath(QStringLiteral("_update./x")), kBadFile);
    add("folder ending in a space", withPath(QStringLiteral("sub /x")), kBadFile);
    add("path aux", withPath(QStringLiteral("aux")), kBadFile);
    add("path CON", withPath(QStringLiteral("CON")), kBadFile);
    // Windows reserves device names with an extension too, and in any folder, as the next row
    // shows.
    add("path nul.txt", withPath(QStringLiteral("nul.txt")), kBadFile);
    add("path com1.dll", withPath(QStringLiteral("sub/com1.dll")), kBadFile);
    add("path LPT9", withPath(QStringLiteral("LPT9")), kBadFile);
    add("folder prn", withPath(QStringLiteral("prn/x")), kBadFile);
    add("path with a line break", withPath(QStringLiteral("a\nb")), kBadFile);
    add("path with a tab", withPath(QStringLiteral("a\tb")), kBadFile);
    // Code that stops at the NUL would see only "a", a harmless path.
    add("path with a NUL", withPath(QStringLiteral("a") + QChar(0) + QStringLiteral("b")), kBadFile);
    add("path with a question mark", withPath(QStringLiteral("a?b")), kBadFile);
    add("path with a star", withPath(QStringLiteral("a*.dll")), kBadFile);
    add("path COM0", withPath(QStringLiteral("COM0")), kBadFile);
    add("path lpt0.txt", withPath(QStringLiteral("sub/lpt0.txt")), kBadFile);
    // Short names Windows gives long ones: "_UPDAT~1" can be the staging folder itself.
    add("short name of the staging folder", withPath(QStringLiteral("_UPDAT~1/x")), kBadFile);
    add("short name of the list", withPath(QStringLiteral("zanvo-~1.jso")), kBadFile);
    // The number after the tilde can have more than one digit.
    add("short name of a folder", withPath(QStringLiteral("PROGRA~12/app.dll")), kBadFile);
    // A half of a UTF-16 pair names no character: each system turns it into a different name.
    const auto withRawPath = [&](const QByteArray &escapedPath) {
        // The escape is put in as raw JSON text in place of a marker, and before signing, so the
        // signature covers it and the reader meets it exactly as written.
        QByteArray bytes = manifest(version, { goodEntry, entry(QStringLiteral("@path@"), good) });
        return signedList(key, bytes.replace("@path@", escapedPath));
    };
    // A JSON escape takes four hex digits, so this reads as U+D800 followed by the letter b.
    add("path with a lone high surrogate", withRawPath("a\\ud800b.dll"), kBadFile);
    add("path with a lone low surrogate", withRawPath("sub/\\udc00"), kBadFile);
    // Something does follow the first half here, but it is not a low half, so checking for a next
    // character is not enough.
    add("path with two high surrogates", withRawPath("\\ud83d\\ud83d.png"), kBadFile);
    // Qt's JSON reader drops a byte order mark written as such at the start of a text; escaped, it stays.
    add("path with a byte order mark", withRawPath("\\ufeffapp.dll"), kBadFile);
    // Invisible format characters: the name shown is not the file's name.
    const auto withFormat = [&](const char *before, char32_t format, const char *after) {
        return withPath(QString::fromUtf8(before) + QStringView(QChar::fromUcs4(format)).toString()
                        + QString::fromUtf8(after));
    };
    // Shown after the override, "gnp.exe" runs backwards, so the name looks like photoexe.png
    // while the file is an .exe.
    add("path with a right-to-left override", withFormat("photo", 0x202e, "gnp.exe"), kBadFile);
    add("path with a left-to-right embedding", withFormat("a", 0x202a, "b.dll"), kBadFile);
    add("path with a pop of a direction", withFormat("a", 0x202c, "b.dll"), kBadFile);
    add("path with a right-to-left isolate", withFormat("sub/", 0x2067, "x.dll"), kBadFile);
    add("path with a pop of an isolate", withFormat("x.dll", 0x2069, ""), kBadFile);
    add("path with a right-to-left mark", withFormat("a", 0x200f, ".dll"), kBadFile);
    add("path with an Arabic letter mark", withFormat("ar/", 0x061c, "x.qm"), kBadFile);
    add("path with a zero-width space", withFormat("app", 0x200b, ".dll"), kBadFile);
    add("folder with a zero-width joiner", withFormat("li", 0x200d, "b/core.dll"), kBadFile);
    add("path with a word joiner", withFormat("a", 0x2060, "b"), kBadFile);
    // U+E0041 takes two UTF-16 units, 0xDB40 and 0xDC41. A check that looks at single units sees
    // only surrogates, not a format character.
    add("path with a format character beyond 16 bits", withFormat("a", 0xe0041, ".dll"), kBadFile);
    const auto withPaths = [&](const QString &a, const QString &b) {
        return signedList(key, manifest(version, { entry(a, good), entry(b, good) }));
    };
    add("file and folder at one path", withPaths(QStringLiteral("lib"), QStringLiteral("lib/core.dll")), kBadFile);
    // The reverse order of the row above: the clash must be found whichever entry comes first.
    add("folder, then file at its path", withPaths(QStringLiteral("a/b/c"), QStringLiteral("a/b")), kBadFile);
    add("file and folder in other letter case", withPaths(QStringLiteral("Lib/core.dll"), QStringLiteral("lib")),
        kBadFile);
    add("one path twice", withPaths(QStringLiteral("lib/core.dll"), QStringLiteral("lib/core.dll")), kBadFile);
    add("one path twice in other letter case",
        withPaths(QStringLiteral("lib/core.dll"), QStringLiteral("LIB/Core.DLL")), kBadFile);
    QJsonObject noPath = entry(QStringLiteral("x"), good);
    noPath.remove(QStringLiteral("path"));
    add("path missing", withEntry(noPath), kBadFile);

    // insert replaces the value already under that key, so the rest of the entry stays correct.
    QJsonObject upper = entry(QStringLiteral("x"), good);
    upper.insert(QStringLiteral("sha256"), QString::fromLatin1(sha(good).toUpper()));
    add("sha256 in upper case", withEntry(upper), kBadFile);
    QJsonObject shortSha = entry(QStringLiteral("x"), good);
    shortSha.insert(QStringLiteral("sha256"), QString::fromLatin1(sha(good).left(63)));
    add("sha256 of 63 digits", withEntry(shortSha), kBadFile);
    QJsonObject shaBreak = entry(QStringLiteral("x"), good);
    shaBreak.insert(QStringLiteral("sha256"), QString::fromLatin1(sha(good) + '\n'));
    add("sha256 with a trailing line break", withEntry(shaBreak), kBadFile);

    QJsonObject noSize = entry(QStringLiteral("x"), good);
    noSize.remove(QStringLiteral("size"));
    add("size missing", withEntry(noSize), kBadFile);
    QJsonObject negative = entry(QStringLiteral("x"), good);
    negative.insert(QStringLiteral("size"), -1);
    add("size negative", withEntry(negative), kBadFile);
    QJsonObject textSize = entry(QStringLiteral("x"), good);
    // "good contents" is 13 bytes long, so the number is right and only its JSON type is wrong.
    textSize.insert(QStringLiteral("size"), QStringLiteral("13"));
    add("size as text", withEntry(textSize), kBadFile);

    // No files at all: refused without a warning.
    add("files empty", signedManifest(manifest(version, {})), "");
    add("files missing",
        signedManifest(QJsonDocument(QJsonObject { { QStringLiteral("app"), QStringLiteral("zanvo-desktop") },
                                         { QStringLiteral("version"), version } })
                           .toJson(QJsonDocument::Compact)),
        "");
    return rows;
}

} // namespace updatefixture
