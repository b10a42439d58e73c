#include "updatelist.h"

#include "platform/platform.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace updatelist {

namespace {

constexpr char kNotSigned[] = "Updater: the update list is not signed by the release key";
constexpr char kBadAppOrVersion[] = "Updater: the update list is for another app or has a bad version";
constexpr char kBadFile[] = "Updater: the update list names a bad file";

constexpr qsizetype kSignatureSize = 64;

// Both patterns must match the whole text: a trailing line break is refused too.
const QRegularExpression &versionRe()
{
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral(R"(\d+(\.\d+){0,3})")));
    return re;
}

const QRegularExpression &shaRe()
{
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{64}")));
    return re;
}

// Standard base64 in strict mode: white space or any other stray character fails.
std::optional<QByteArray> strictBase64(const QJsonValue &value)
{
    auto result = QByteArray::fromBase64Encoding(
        value.toString().toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return std::move(result.decoded);
}

bool signatureValid(const QByteArray &manifest, const QByteArray &signature, const QByteArray &publicKey)
{
    const auto bytes = [](const QByteArray &a) { return platform::Bytes(a.begin(), a.end()); };
    const QByteArray digest = QCryptographicHash::hash(manifest, QCryptographicHash::Sha256);
    return platform::verifyP256(bytes(publicKey), bytes(digest), bytes(signature));
}

// A JSON number truncated toward zero; anything else, or a number beyond 64 bits, is -1.
qint64 sizeOf(const QJsonValue &value)
{
    if (!value.isDouble())
        return -1;
    const double truncated = std::trunc(value.toDouble());
    if (!(truncated > -9.2e18 && truncated < 9.2e18))
        return -1;
    return static_cast<qint64>(truncated);
}

// Names Windows keeps for devices, in any letter case and with any extension ("nul.txt"): a file
// of that name cannot be created.
bool deviceName(const QString &piece)
{
    static const QStringList names { QStringLiteral("con"), QStringLiteral("prn"), QStringLiteral("aux"),
        QStringLiteral("nul"), QStringLiteral("conin$"), QStringLiteral("conout$") };
    QString base = piece.section(QLatin1Char('.'), 0, 0).toLower();
    while (base.endsWith(QLatin1Char(' ')))
        base.chop(1);
    if (names.contains(base))
        return true;
    // COM0 to COM9 and LPT0 to LPT9, also with the superscript digits 1, 2 and 3.
    static const QString digits = QStringLiteral("0123456789\u00b9\u00b2\u00b3");
    return base.size() == 4 && (base.startsWith(QLatin1String("com")) || base.startsWith(QLatin1String("lpt")))
           && digits.contains(base.at(3));
}

// A short name as Windows makes them for long ones ("PROGRA~1", "_UPDAT~1"): a tilde followed by
// a digit. Such a name can open another file or folder than the one it spells, the staging folder
// among them.
bool shortName(const QString &piece)
{
    for (qsizetype tilde = piece.indexOf(QLatin1Char('~')); tilde >= 0 && tilde + 1 < piece.size();
         tilde = piece.indexOf(QLatin1Char('~'), tilde + 1)) {
        if (piece.at(tilde + 1).isDigit())
            return true;
    }
    return false;
}

// Control characters and the characters Windows refuses in a file name.
bool badCharacter(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("<>\"|?*").contains(c);
}

// Half of a UTF-16 pair without its other half: no character, and each system turns it into a
// different name (or none).
bool loneSurrogate(const QString &path)
{
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (path.at(i).isHighSurrogate() && i + 1 < path.size() && path.at(i + 1).isLowSurrogate())
            ++i;
        else if (path.at(i).isSurrogate())
            return true;
    }
    return false;
}

// An invisible format character (Unicode category Cf): the bidirectional controls such as the
// right-to-left override U+202E, the zero-width space and joiners, the byte order mark. A name
// holding one shows as another name than the file's real one ("photo\u202Egnp.exe" reads as
// "photoexe.png").
bool formatCharacter(const QString &path)
{
    const QList<uint> points = path.toUcs4();
    return std::any_of(points.cbegin(), points.cend(),
                       [](uint point) { return QChar::category(char32_t(point)) == QChar::Other_Format; });
}

} // namespace

// The program also runs on Windows, whose file names ignore letter case, drop trailing dots and
// spaces and answer to short names too: the list's own file, the staging folder and the kept
// previous copies are compared without regard to case, and every name Windows would read as
// another one is refused.
bool pathAllowed(const QString &path)
{
    const auto is = [&path](const char *name) { return path.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (path.isEmpty() || path.contains(QLatin1Char('\\')) || path.contains(QLatin1Char(':'))
        || path.startsWith(QLatin1Char('/')) || is(kList) || is(kSwapJournal) || is(kTrialProgram) || is(kUpNote) || is(kTakenBack) || is(kHandOverLock)
        || is("_update")
        || path.startsWith(QLatin1String("_update/"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String(".old"), Qt::CaseInsensitive))
        return false;
    if (std::any_of(path.cbegin(), path.cend(), badCharacter) || loneSurrogate(path) || formatCharacter(path))
        return false;
    const QStringList pieces = path.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    for (const QString &piece : pieces) {
        // "." and ".." end in a dot too.
        if (piece.isEmpty() || piece.endsWith(QLatin1Char('.')) || piece.endsWith(QLatin1Char(' '))
            || deviceName(piece) || shortName(piece))
            return false;
    }
    return true;
}

namespace {

// Whether two paths of the list name one file ("a/b" twice, or "A/b" and "a/B") or one is a folder
// of another ("a" and "a/b"), in any letter case: no swap could put both in place.
bool pathsClash(const QList<Updater::File> &files)
{
    QSet<QString> paths;
    for (const Updater::File &file : files) {
        const QString path = file.path.toLower();
        if (paths.contains(path))
            return true;
        paths.insert(path);
    }
    for (const QString &path : std::as_const(paths)) {
        for (qsizetype slash = path.indexOf(QLatin1Char('/')); slash >= 0;
             slash = path.indexOf(QLatin1Char('/'), slash + 1)) {
            if (paths.contains(path.left(slash)))
                return true;
        }
    }
    return false;
}

bool fileAllowed(const Updater::File &file)
{
    return pathAllowed(file.path) && shaRe().match(QString::fromLatin1(file.sha256)).hasMatch() && file.size >= 0;
}

// The bytes of a list file; nothing when it cannot be read or is longer than kMaxListSize.
std::optional<QByteArray> readListBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.read(kMaxListSize + 1);
    if (bytes.size() > kMaxListSize)
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<List> parseList(const QByteArray &bytes, const QByteArray &publicKey)
{
    const QJsonObject outer = QJsonDocument::fromJson(bytes).object();
    const QJsonValue manifestText = outer.value(QLatin1String("manifest"));
    const QJsonValue signatureText = outer.value(QLatin1String("signature"));
    const auto manifest = strictBase64(manifestText);
    const auto signature = strictBase64(signatureText);
    if (!manifest || !signature || signature->size() != kSignatureSize
        || !signatureValid(*manifest, *signature, publicKey)) {
        qWarning("%s", kNotSigned);
        return std::nullopt;
    }

    const QJsonObject object = QJsonDocument::fromJson(*manifest).object();
    List list;
    list.version = object.value(QLatin1String("version")).toString();
    if (object.value(QLatin1String("app")).toString() != QLatin1String(kApp)
        || !versionRe().match(list.version).hasMatch()) {
        qWarning("%s", kBadAppOrVersion);
        return std::nullopt;
    }

    const QJsonArray files = object.value(QLatin1String("files")).toArray();
    for (const QJsonValue &value : files) {
        const QJsonObject entry = value.toObject();
        Updater::File file;
        file.path = entry.value(QLatin1String("path")).toString();
        file.sha256 = entry.value(QLatin1String("sha256")).toString().toLatin1();
        file.size = sizeOf(entry.value(QLatin1String("size")));
        if (!fileAllowed(file)) {
            qWarning("%s", kBadFile);
            return std::nullopt;
        }
        list.files.append(file);
    }
    if (pathsClash(list.files)) {
        qWarning("%s", kBadFile);
        return std::nullopt;
    }
    if (list.files.isEmpty())
        return std::nullopt;
    list.document = QJsonDocument(QJsonObject { { QLatin1String("manifest"), manifestText },
                                      { QLatin1String("signature"), signatureText } })
                        .toJson(QJsonDocument::Compact);
    return list;
}

std::optional<List> readList(const QString &path, const QByteArray &publicKey)
{
    const auto bytes = readListBytes(path);
    if (!bytes)
        return std::nullopt;
    return parseList(*bytes, publicKey);
}

int compareVersions(const QString &a, const QString &b)
{
    const QStringList left = a.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    const QStringList right = b.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    const auto number = [](const QStringList &pieces, qsizetype i) {
        bool ok = false;
        const int value = i < pieces.size() ? pieces.at(i).toInt(&ok, 10) : 0;
        return ok ? value : 0;
    };
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const int x = number(left, i);
        const int y = number(right, i);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

QByteArray fileSha(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return hash.result().toHex();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // Unbuffered, so that a write that fails (a full disk) fails here and the commit keeps the
    // file as it was; buffered, Qt 6.4 flushes only at the commit, ignores its failure there and
    // puts an empty file in place, calling it a success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString stageDir(const QString &programDir)
{
    return programDir + QStringLiteral("/_update");
}

} // namespace updatelist
