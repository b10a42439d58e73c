#include "swapjournal.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <optional>

namespace swapjournal {

namespace {

QString journalPath(const QString &programDir)
{
    return programDir + QLatin1Char('/') + QLatin1String(updatelist::kSwapJournal);
}

QString listPath(const QString &programDir)
{
    return programDir + QLatin1Char('/') + QLatin1String(updatelist::kList);
}

struct Record {
    QList<Moved> moved;
    QByteArray previousList;
    int starts = 0;
};

QByteArray encode(const Record &record)
{
    QJsonArray moved;
    for (const Moved &m : record.moved)
        moved.append(QJsonObject{{QStringLiteral("path"), m.path}, {QStringLiteral("previous"), m.hadPrevious}});
    return QJsonDocument(QJsonObject{{QStringLiteral("moved"), moved},
                                     {QStringLiteral("list"), QString::fromLatin1(record.previousList.toBase64())},
                                     {QStringLiteral("starts"), record.starts}})
        .toJson(QJsonDocument::Compact);
}

// The record as written; nothing when it is missing or damaged. Its paths were the signed list's
// and are checked again: a path that leaves the program's folder makes the record unreadable.
std::optional<Record> read(const QString &programDir)
{
    QFile file(journalPath(programDir));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject object = QJsonDocument::fromJson(file.read(updatelist::kMaxListSize * 2)).object();
    const QJsonValue list = object.value(QLatin1String("list"));
    if (!object.value(QLatin1String("moved")).isArray() || !list.isString())
        return std::nullopt;
    Record record;
    record.previousList = QByteArray::fromBase64(list.toString().toLatin1());
    record.starts = object.value(QLatin1String("starts")).toInt();
    for (const QJsonValue &value : object.value(QLatin1String("moved")).toArray()) {
        const QString path = value.toObject().value(QLatin1String("path")).toString();
        if (!updatelist::pathAllowed(path))
            return std::nullopt;
        record.moved.append({path, value.toObject().value(QLatin1String("previous")).toBool()});
    }
    return record;
}

} // namespace

void undoMoves(const QString &programDir, const QList<Moved> &moved)
{
    for (auto it = moved.crbegin(); it != moved.crend(); ++it) {
        const QString installed = programDir + QLatin1Char('/') + it->path;
        // Windows does not delete the file of a running program (the new program undoing its own
        // swap) but lets it be renamed: it is put aside, under a name no list may give.
        if (!QFile::remove(installed) && QFile::exists(installed)) {
            QFile::remove(installed + QStringLiteral(".undone.old"));
            QFile::rename(installed, installed + QStringLiteral(".undone.old"));
        }
        if (it->hadPrevious)
            QFile::rename(installed + QStringLiteral(".old"), installed);
    }
}

bool write(const QString &programDir, const QList<Moved> &moved, const QByteArray &previousList)
{
    return updatelist::writeFile(journalPath(programDir), encode({moved, previousList, 0}));
}

bool pending(const QString &programDir)
{
    return QFile::exists(journalPath(programDir));
}

bool noteStart(const QString &programDir)
{
    auto record = read(programDir);
    if (!record || record->starts > 0)
        return false;
    record->starts += 1;
    return updatelist::writeFile(journalPath(programDir), encode(*record));
}

void drop(const QString &programDir)
{
    QFile::remove(journalPath(programDir));
}

bool rollBack(const QString &programDir)
{
    const auto record = read(programDir);
    if (!record)
        return false;
    undoMoves(programDir, record->moved);
    updatelist::writeFile(listPath(programDir), record->previousList);
    QFile::remove(journalPath(programDir));
    return true;
}

} // namespace swapjournal
