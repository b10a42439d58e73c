/*
 * Carries a program update through its steps in the program's folder, forward or back, with its
 * state on disk so that a later run can go on where one stopped. A swap is recorded by begin,
 * moved in by finish, put on trial by retry and ended by place, while undo walks the recorded
 * moves back. When the record cannot be read, undoUnread works from the previous and the installed
 * list instead. The tried program reports through a small note that counts only with the token of
 * the current try. Records of an earlier form have their own path through noteStart and rollBack.
 */
#include "swapjournal.h"

#include "platform/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace swapjournal {

namespace {

// One hook for the whole process, made on first use. It is returned by reference so that
// setStepHook can replace it.
std::function<void(const QString &)> &stepHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

// Called just before the disk work it names, so a hook sees the folder exactly as it would be left
// if the run stopped there. Keep that order when adding a step.
void step(const QString &name)
{
    if (stepHook())
        stepHook()(name);
}

QString inFolder(const QString &programDir, const QString &path)
{
    return programDir + QLatin1Char('/') + path;
}

QString journalPath(const QString &programDir)
{
    return inFolder(programDir, QLatin1String(updatelist::kSwapJournal));
}

QString listPath(const QString &programDir)
{
    return inFolder(programDir, QLatin1String(updatelist::kList));
}

// The previous list while a swap is under way: the way back when its record cannot be read.
QString previousListPath(const QString &programDir)
{
    return listPath(programDir) + QStringLiteral(".old");
}

QString upPath(const QString &programDir)
{
    return inFolder(programDir, QLatin1String(updatelist::kUpNote));
}

// The staged tree mirrors the program's folder below "files/", so one relative path from the
// record names both the staged file and its installed place.
QString stagedPath(const QString &programDir, const QString &path)
{
    return updatelist::stageDir(programDir) + QStringLiteral("/files/") + path;
}

QString oldPath(const QString &path)
{
    return path + QStringLiteral(".old");
}

std::string native(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

// The order is that of Phase: encode picks the name by the phase's number and read turns the index
// back into a phase. The names are stored on disk, so changing one makes existing records
// unreadable. A new phase also needs the loop bound in read raised.
constexpr const char *kPhases[] = {"swapping", "trial", "placing", "undoing"};

// The note of a tried program whose first frame is shown but which is not up yet: the prefix and
// its token. A watcher of an earlier version, which knows only the up note (the token alone),
// waits on through it.
const QByteArray kShownPrefix = QByteArrayLiteral("shown ");

// Empty when there is no note. At most 256 bytes are read, and since the note is compared whole, a
// token that does not fit with its prefix of six bytes would never match.
QByteArray upNote(const QString &programDir)
{
    QFile file(upPath(programDir));
    return file.open(QIODevice::ReadOnly) ? file.read(256) : QByteArray();
}

// A missing file, broken JSON and a record cut at the size limit all give an empty object, which
// the callers see as missing fields. The limit leaves room for two lists in base64: each grows by
// a third, so two of full size take about 2.7 times kMaxListSize, and the rest is for the moves.
QJsonObject fileObject(const QString &programDir)
{
    QFile file(journalPath(programDir));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.read(updatelist::kMaxListSize * 4)).object();
}

QString base64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// The keys written here are the ones read looks up; change both together. The lists go in as
// base64 so that their bytes come back exactly.
QByteArray encode(const Swap &swap)
{
    QJsonArray moves;
    for (const Moved &m : swap.moves)
        moves.append(QJsonObject{{QStringLiteral("path"), m.path}, {QStringLiteral("previous"), m.hadPrevious}});
    return QJsonDocument(QJsonObject{{QStringLiteral("phase"), QLatin1String(kPhases[int(swap.phase)])},
                                     {QStringLiteral("moves"), moves},
                                     {QStringLiteral("program"), swap.program},
                                     {QStringLiteral("version"), swap.version},
                                     {QStringLiteral("token"), QString::fromLatin1(swap.token)},
                                     {QStringLiteral("previousList"), base64(swap.previousList)},
                                     {QStringLiteral("newList"), base64(swap.newList)}})
        .toJson(QJsonDocument::Compact);
}

bool save(const QString &programDir, const Swap &swap)
{
    return updatelist::writeFile(journalPath(programDir), encode(swap));
}

// The caller's swap takes the phase even when saving fails, so after false it is ahead of the
// record on disk.
bool enter(const QString &programDir, Swap &swap, Phase phase)
{
    swap.phase = phase;
    return save(programDir, swap);
}

// Puts the previous copy of a moved file back, or deletes a file the update added. A file whose
// move never happened has no previous copy of this swap and stays as it is.
void putBack(const QString &programDir, const Moved &moved)
{
    const QString installed = inFolder(programDir, moved.path);
    step(QStringLiteral("restore ") + moved.path);
    // An added file that never arrived needs no special case: the removal fails, the file does not
    // exist, and nothing more is done.
    if (!moved.hadPrevious) {
        // Windows does not delete a library still in use, but lets it be renamed: it is put aside
        // under a name no list may give.
        if (!QFile::remove(installed) && QFile::exists(installed)) {
            // QFile::rename does not overwrite, so a copy put aside by an earlier undo has to go
            // first.
            QFile::remove(installed + QStringLiteral(".undone.old"));
            QFile::rename(installed, installed + QStringLiteral(".undone.old"));
        }
        return;
    }
    // This check lets an undo be repeated: without an ".old" copy the file was either never moved
    // or is already back. It relies on begin having removed the copies of earlier swaps.
    if (QFile::exists(oldPath(installed)))
        platform::moveIntoPlace(native(oldPath(installed)), native(installed), std::string());
}

// The earlier form of the record.
struct EarlierRecord {
    QList<Moved> moved;
    QByteArray previousList;
    // Starts made under this record: noteStart lets it go from 0 to 1 and no further.
    int starts = 0;
};

QByteArray encodeEarlier(const EarlierRecord &record)
{
    QJsonArray moved;
    for (const Moved &m : record.moved)
        moved.append(QJsonObject{{QStringLiteral("path"), m.path}, {QStringLiteral("previous"), m.hadPrevious}});
    return QJsonDocument(QJsonObject{{QStringLiteral("moved"), moved},
                                     {QStringLiteral("list"), base64(record.previousList)},
                                     {QStringLiteral("starts"), record.starts}})
        .toJson(QJsonDocument::Compact);
}

// Paths of a record were the signed list's and are checked again: a path that leaves the
// program's folder makes the record unreadable.
std::optional<QList<Moved>> movesOf(const QJsonValue &value)
{
    // A missing key is no array either, so an absent or broken record ends here as nothing. An
    // empty array is valid and gives an empty list.
    if (!value.isArray())
        return std::nullopt;
    QList<Moved> moves;
    for (const QJsonValue &entry : value.toArray()) {
        const QString path = entry.toObject().value(QLatin1String("path")).toString();
        if (!updatelist::pathAllowed(path))
            return std::nullopt;
        moves.append({path, entry.toObject().value(QLatin1String("previous")).toBool()});
    }
    return moves;
}

std::optional<EarlierRecord> readEarlier(const QString &programDir)
{
    const QJsonObject object = fileObject(programDir);
    const QJsonValue list = object.value(QLatin1String("list"));
    const auto moved = movesOf(object.value(QLatin1String("moved")));
    if (!moved || !list.isString())
        return std::nullopt;
    return EarlierRecord{*moved, QByteArray::fromBase64(list.toString().toLatin1()),
                         object.value(QLatin1String("starts")).toInt()};
}

} // namespace

// The new program stands here during its trial, beside the installed one, which is replaced only
// in place.
QString trialPath(const QString &programDir)
{
    return inFolder(programDir, QLatin1String(updatelist::kTrialProgram));
}

bool begin(const QString &programDir, const Swap &swap)
{
    // Any ".old" copy found later is taken for this swap's previous copy, so leftovers must go
    // before the record exists. Otherwise an undo could bring back a file from an older update.
    for (const Moved &m : swap.moves)
        QFile::remove(oldPath(inFolder(programDir, m.path)));
    if (!swap.program.isEmpty())
        QFile::remove(oldPath(inFolder(programDir, swap.program)));
    QFile::remove(trialPath(programDir));
    QFile::remove(upPath(programDir));
    // Written before the record, so that whenever a record exists but cannot be read, undoUnread
    // has the previous list to work from.
    if (!updatelist::writeFile(previousListPath(programDir), swap.previousList))
        return false;
    step(QStringLiteral("record"));
    // Works on a copy: the caller's swap keeps the phase it had.
    Swap started = swap;
    started.phase = Phase::Swapping;
    return save(programDir, started);
}

// Gives nothing for a record without a move list, with a path that is not allowed or with an
// unknown phase. A record of the earlier form has "moved" instead of "moves" and so gives nothing
// here too.
std::optional<Swap> read(const QString &programDir)
{
    const QJsonObject object = fileObject(programDir);
    const QString phase = object.value(QLatin1String("phase")).toString();
    const auto moves = movesOf(object.value(QLatin1String("moves")));
    const QString program = object.value(QLatin1String("program")).toString();
    if (!moves || (!program.isEmpty() && !updatelist::pathAllowed(program)))
        return std::nullopt;
    Swap swap;
    for (int i = 0; i < 4; ++i) {
        if (phase == QLatin1String(kPhases[i])) {
            swap.phase = Phase(i);
            swap.moves = *moves;
            swap.program = program;
            swap.version = object.value(QLatin1String("version")).toString();
            swap.token = object.value(QLatin1String("token")).toString().toLatin1();
            swap.previousList = QByteArray::fromBase64(object.value(QLatin1String("previousList")).toString().toLatin1());
            swap.newList = QByteArray::fromBase64(object.value(QLatin1String("newList")).toString().toLatin1());
            return swap;
        }
    }
    return std::nullopt;
}

// May be run again from the top after a stop: what was already moved is no longer staged and is
// passed over. After false the record still says Swapping, so the swap can be finished or undone.
bool finish(const QString &programDir, Swap &swap)
{
    for (const Moved &m : std::as_const(swap.moves)) {
        const QString staged = stagedPath(programDir, m.path);
        if (!QFile::exists(staged))
            continue; // moved before a cut
        const QString installed = inFolder(programDir, m.path);
        QDir().mkpath(QFileInfo(installed).absolutePath());
        step(QStringLiteral("move ") + m.path);
        // The replaced file is kept as ".old" only when the record says there was one; the empty
        // name asks for no copy.
        if (!platform::moveIntoPlace(native(staged), native(installed),
                                     m.hadPrevious ? native(oldPath(installed)) : std::string()))
            return false;
    }
    if (!swap.program.isEmpty()) {
        const QString staged = stagedPath(programDir, swap.program);
        if (QFile::exists(staged)) {
            step(QStringLiteral("trial copy"));
            if (!platform::moveIntoPlace(native(staged), native(trialPath(programDir)), std::string()))
                return false;
        } else if (!QFile::exists(trialPath(programDir))) {
            // Neither staged nor moved: there is no program to try.
            return false;
        }
    }
    // The new list follows the files, so it does not name files that are still staged.
    step(QStringLiteral("list"));
    if (!updatelist::writeFile(listPath(programDir), swap.newList))
        return false;
    // A stop between this and the saved trial phase does no harm: the next run finds nothing
    // staged, sees the trial copy, writes the same list again and goes on to the trial.
    QDir(updatelist::stageDir(programDir)).removeRecursively();
    // With an empty token no note counts as shown or up, so the trial cannot pass until retry is
    // called with a real one.
    return retry(programDir, swap, QByteArray());
}

// Opens a new round of the trial: the old note is removed, then the record takes the new token,
// and from then on only a note with that token counts.
bool retry(const QString &programDir, Swap &swap, const QByteArray &token)
{
    QFile::remove(upPath(programDir));
    swap.token = token;
    step(QStringLiteral("trial"));
    return enter(programDir, swap, Phase::Trial);
}

bool place(const QString &programDir, Swap &swap)
{
    step(QStringLiteral("placing"));
    // Saved before the program is moved, so a later run knows the trial is over. If the move was
    // already made, the trial copy is gone and only the clearing up below is left.
    if (!enter(programDir, swap, Phase::Placing))
        return false;
    if (!swap.program.isEmpty() && QFile::exists(trialPath(programDir))) {
        const QString program = inFolder(programDir, swap.program);
        step(QStringLiteral("place"));
        if (!platform::moveIntoPlace(native(trialPath(programDir)), native(program), native(oldPath(program))))
            return false;
    }
    step(QStringLiteral("final"));
    // The record goes before the previous list. A stop in between leaves two files that sweep
    // removes; the other way round could leave an unreadable record with no list to go back to.
    drop(programDir);
    QFile::remove(upPath(programDir));
    QFile::remove(previousListPath(programDir));
    return true;
}

// Can be repeated after a stop, since the record is dropped only after the files and the list are
// back and putBack passes over what is done.
void undo(const QString &programDir, Swap &swap, bool takeBack)
{
    step(QStringLiteral("undo"));
    enter(programDir, swap, Phase::Undoing);
    if (!swap.program.isEmpty()) {
        step(QStringLiteral("trial copy gone"));
        QFile::remove(trialPath(programDir));
    }
    for (auto it = swap.moves.crbegin(); it != swap.moves.crend(); ++it)
        putBack(programDir, *it);
    step(QStringLiteral("previous list"));
    updatelist::writeFile(listPath(programDir), swap.previousList);
    QDir(updatelist::stageDir(programDir)).removeRecursively();
    if (takeBack)
        noteTakenBack(programDir, swap.version);
    step(QStringLiteral("undone"));
    drop(programDir);
    QFile::remove(upPath(programDir));
    QFile::remove(previousListPath(programDir));
}

// Without a record, the ".old" copies tell what was moved and the two lists tell what was added.
// If the previous list names a and b, the installed one a and c, and only a has an ".old" copy,
// then a is put back, b stays and c is deleted. Without a readable previous list nothing is
// deleted as added.
void undoUnread(const QString &programDir, const QByteArray &publicKey)
{
    const auto installed = updatelist::readList(listPath(programDir), publicKey);
    const auto previous = updatelist::readList(previousListPath(programDir), publicKey);
    QSet<QString> previousFiles;
    if (previous) {
        for (const Updater::File &file : previous->files)
            previousFiles.insert(file.path);
    }
    // Each previous copy of a listed file goes back; a file the new list adds goes, when the
    // previous list shows it was not there before.
    QList<Updater::File> named = previous ? previous->files : QList<Updater::File>();
    if (installed)
        named += installed->files;
    // Each path is handled once. A path outside the previous list that came up twice could
    // otherwise be put back the first time and, its ".old" copy now gone, deleted the second.
    QSet<QString> done;
    for (const Updater::File &file : std::as_const(named)) {
        if (done.contains(file.path))
            continue;
        done.insert(file.path);
        const QString path = inFolder(programDir, file.path);
        if (QFile::exists(oldPath(path)))
            platform::moveIntoPlace(native(oldPath(path)), native(path), std::string());
        else if (previous && !previousFiles.contains(file.path))
            QFile::remove(path);
    }
    QFile::remove(trialPath(programDir));
    if (previous)
        platform::moveIntoPlace(native(previousListPath(programDir)), native(listPath(programDir)), std::string());
    QDir(updatelist::stageDir(programDir)).removeRecursively();
    drop(programDir);
    QFile::remove(upPath(programDir));
    QFile::remove(previousListPath(programDir));
}

bool noteShown(const QString &programDir, const QByteArray &token)
{
    return !token.isEmpty() && updatelist::writeFile(upPath(programDir), kShownPrefix + token);
}

// Replaces the shown note in the same file; shownNoted still holds afterwards, as it accepts both
// forms.
bool noteUp(const QString &programDir, const QByteArray &token)
{
    return !token.isEmpty() && updatelist::writeFile(upPath(programDir), token);
}

// The whole note must equal the token: for the token "abc", a note "shown abc" is not up yet,
// though shownNoted accepts it.
bool upNoted(const QString &programDir, const QByteArray &token)
{
    return !token.isEmpty() && upNote(programDir) == token;
}

bool shownNoted(const QString &programDir, const QByteArray &token)
{
    const QByteArray note = upNote(programDir);
    return !token.isEmpty() && (note == token || note == kShownPrefix + token);
}

// The noted version only moves up: with 1.4 noted, taking back 1.3 changes nothing and taking back
// 1.5 replaces it.
void noteTakenBack(const QString &programDir, const QString &version)
{
    if (!version.isEmpty() && updatelist::compareVersions(version, takenBack(programDir)) > 0)
        updatelist::writeFile(inFolder(programDir, QLatin1String(updatelist::kTakenBack)), version.toUtf8());
}

QString takenBack(const QString &programDir)
{
    QFile file(inFolder(programDir, QLatin1String(updatelist::kTakenBack)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(64)).trimmed();
}

// Asks only whether the file exists, so it is true for an unreadable record and for the earlier
// form as well.
bool pending(const QString &programDir)
{
    return QFile::exists(journalPath(programDir));
}

void drop(const QString &programDir)
{
    QFile::remove(journalPath(programDir));
}

void sweep(const QString &programDir)
{
    // A save-and-replace temporary is the file's name and six more characters after a dot.
    QDir dir(programDir);
    for (const char *name : {updatelist::kSwapJournal, updatelist::kUpNote, updatelist::kList, updatelist::kTakenBack}) {
        // Each question mark stands for exactly one character, so a name ending in ".a1B2c3"
        // matches while the previous list, ending in ".old", does not.
        const QString temporary = QLatin1String(name) + QStringLiteral(".??????");
        for (const QString &left : dir.entryList({temporary}, QDir::Files | QDir::Hidden | QDir::System))
            dir.remove(left);
    }
    // While a record exists, the note and the previous list still belong to its swap and must
    // stay.
    if (!pending(programDir)) {
        QFile::remove(upPath(programDir));
        QFile::remove(previousListPath(programDir));
    }
}

bool isEarlierForm(const QString &programDir)
{
    const QJsonObject object = fileObject(programDir);
    return object.contains(QLatin1String("moved")) && !object.contains(QLatin1String("phase"));
}

// True for the first start only: the count goes from 0 to 1 and is saved, and the next start finds
// 1 and gets false. An unreadable record or a failed save gives false as well.
bool noteStart(const QString &programDir)
{
    auto record = readEarlier(programDir);
    if (!record || record->starts > 0)
        return false;
    record->starts += 1;
    return updatelist::writeFile(journalPath(programDir), encodeEarlier(*record));
}

// False means the record could not be read and nothing was touched. The record is dropped last, so
// a rollback that was stopped can run again.
bool rollBack(const QString &programDir)
{
    const auto record = readEarlier(programDir);
    if (!record)
        return false;
    for (auto it = record->moved.crbegin(); it != record->moved.crend(); ++it)
        putBack(programDir, *it);
    updatelist::writeFile(listPath(programDir), record->previousList);
    drop(programDir);
    return true;
}

// An empty function turns the hook off again.
void setStepHook(std::function<void(const QString &step)> hook)
{
    stepHook() = std::move(hook);
}

} // namespace swapjournal
