#include "handover.h"

#include "swapjournal.h"
#include "updater.h"

#include "platform/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>

namespace handover {

namespace {

// What the watching program gives the tried one, which notes it back with its first frame and
// once it is up.
constexpr char kTrialVariable[] = "ZANVO_UPDATE_TRIAL";
constexpr int kLookMs = 50;
// How often a start that waits for another start's hand-over looks at its lock, and how much
// longer than the longest trial it waits.
constexpr int kWaitLookMs = 200;
constexpr int kHandOverSlackMs = 60000;

QString programDir()
{
    return QCoreApplication::applicationDirPath();
}

// This process as the new program under trial.
struct Trial {
    bool on = false;       // under trial and not up yet
    QByteArray token;      // empty when started by a record of the earlier form
    bool shown = false;    // its first frame is shown
};

Trial &trial()
{
    static Trial t;
    return t;
}

void noteUp()
{
    Trial &t = trial();
    if (!t.on)
        return;
    t.on = false;
    const QString dir = programDir();
    if (!t.token.isEmpty())
        swapjournal::noteUp(dir, t.token);
    else if (swapjournal::isEarlierForm(dir))
        swapjournal::drop(dir);
}

QByteArray newToken()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex();
}

bool startProgram(const QString &path, const QByteArray &token, qint64 *pid)
{
    QProcess process;
    process.setProgram(path);
    process.setArguments(QCoreApplication::arguments().mid(1));
    process.setWorkingDirectory(QString()); // the current one
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QLatin1String(kTrialVariable));
    if (!token.isEmpty())
        environment.insert(QLatin1String(kTrialVariable), QString::fromLatin1(token));
    process.setProcessEnvironment(environment);
    return process.startDetached(pid);
}

// Starts the program at its path (this process's own path unless given) again, detached, with the
// same arguments; it is the program from then on and takes the guard this process lets go.
Start relaunch(const Options &options, const QString &program = QCoreApplication::applicationFilePath())
{
    if (options.guard)
        options.guard(false);
    if (startProgram(program, QByteArray(), nullptr))
        return Start::End;
    qWarning("Start-up: the program could not be started again after its update; this process goes on");
    return Start::Run;
}

Start wentBack(const QString &dir, swapjournal::Swap &swap, const QString &why)
{
    qWarning("Start-up: version %s %s; the previous version runs", qPrintable(swap.version), qPrintable(why));
    swapjournal::undo(dir, swap, true);
    return Start::Run;
}

// Puts the new program in place once it has come up; this process ends and it runs on. When it
// cannot be put in place now it still runs on, as it is: the record says it came up, and a later
// start, once it has ended, puts it in place (or, failing that, takes it back).
Start madeFinal(const QString &dir, swapjournal::Swap &swap)
{
    if (!swapjournal::place(dir, swap))
        qWarning("Start-up: version %s came up but could not be put in place yet; it runs on and a later start "
                 "puts it in place",
                 qPrintable(swap.version));
    return Start::End;
}

// Puts the new program in place after a cut once it had come up. This process is the previous
// program when the new one still waits at the trial path: it starts the new one and ends.
Start placedAfterCut(const QString &dir, swapjournal::Swap &swap, const Options &options)
{
    const bool previous = !swap.program.isEmpty() && QFileInfo::exists(swapjournal::trialPath(dir));
    if (!swapjournal::place(dir, swap))
        return wentBack(dir, swap, QStringLiteral("came up but could not be put in place"));
    return previous ? relaunch(options, dir + QLatin1Char('/') + swap.program) : Start::Run;
}

// Lets the event loop run a moment (nothing of the program is loaded yet; what shows now is the
// note of the hand-over).
void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// What tells the user that an update is being installed, from the start of a trial until the new
// program's first frame; when the trial ends otherwise, until the first frame of this process's
// window (the previous version's), or until this process ends.
class Note
{
public:
    explicit Note(const Options &options)
        : m_options(options)
    {
    }
    Note(const Note &) = delete;
    Note &operator=(const Note &) = delete;

    void set(bool on)
    {
        if (on == m_on || !m_options.note)
            return;
        m_on = on;
        m_options.note(on);
    }

private:
    const Options &m_options;
    bool m_on = false;
};

// Starts the new program from its trial copy (or the program itself when the update left it as
// it was) and watches it until it is up, ends, or runs out of time.
Start tryNewProgram(const QString &dir, swapjournal::Swap &swap, const Options &options)
{
    const QByteArray token = newToken();
    if (!swapjournal::retry(dir, swap, token)) {
        // It never ran: it is not taken back, and comes again with the next check.
        qWarning("Start-up: version %s could not be tried (its record cannot be written); the previous version runs",
                 qPrintable(swap.version));
        swapjournal::undo(dir, swap, false);
        return Start::Run;
    }
    const QString program =
        swap.program.isEmpty() ? QCoreApplication::applicationFilePath() : swapjournal::trialPath(dir);
    Note note(options);
    note.set(true);
    if (options.guard)
        options.guard(false);
    qint64 pid = 0;
    if (!startProgram(program, token, &pid))
        return wentBack(dir, swap, QStringLiteral("could not be started"));
    const QString probation = QString::number(options.probationMs / 1000.0);
    QElapsedTimer waited;
    waited.start();
    bool shown = false;
    for (;;) {
        if (swapjournal::upNoted(dir, token))
            return madeFinal(dir, swap);
        shown = shown || swapjournal::shownNoted(dir, token);
        if (shown)
            note.set(false); // the new program's window is there
        if (!platform::processRunning(pid)) {
            // It may have noted a step and ended since the last look.
            if (swapjournal::upNoted(dir, token))
                return madeFinal(dir, swap);
            if (shown || swapjournal::shownNoted(dir, token))
                return wentBack(dir, swap, QStringLiteral("ended within %1 s of its first frame").arg(probation));
            return wentBack(dir, swap, QStringLiteral("ended before its window opened"));
        }
        if (!shown && waited.elapsed() > options.trialBoundMs) {
            platform::endProcess(pid);
            return wentBack(dir, swap,
                            QStringLiteral("did not open its window within %1 s").arg(options.trialBoundMs / 1000));
        }
        // Its probation timer cannot run out while it is stuck.
        if (shown && waited.elapsed() > qint64(options.trialBoundMs) + options.probationMs) {
            platform::endProcess(pid);
            return wentBack(dir, swap, QStringLiteral("stopped answering within %1 s of its first frame").arg(probation));
        }
        pause(kLookMs);
    }
}

// The record of the earlier form: the new program was started by its predecessor, which did not
// watch it; it is followed as it was written.
Start followEarlierRecord(const QString &dir, const Options &options)
{
    if (swapjournal::noteStart(dir)) {
        trial() = Trial{true, QByteArray(), false};
        return Start::RunTried;
    }
    qWarning("Start-up: the updated program did not come up last time; going back to the previous version");
    if (swapjournal::rollBack(dir))
        return relaunch(options);
    swapjournal::drop(dir);
    return Start::Run;
}

std::string lockPath(const QString &dir)
{
    return QDir::toNativeSeparators(dir + QLatin1Char('/') + QLatin1String(updatelist::kHandOverLock)).toStdString();
}

// A lock file that nobody holds (its holder was cut short as it let go) goes.
void removeLeftLock(const QString &dir)
{
    const std::string lock = lockPath(dir);
    if (!QFileInfo::exists(QString::fromStdString(lock)))
        return;
    const platform::FileLock left = platform::takeFileLock(lock);
    platform::releaseFileLock(left.handle, lock);
}

// Another start hands over to a new version: another user's, whose program folder this is too, or
// this user's whose new program did not stay. This one waits for it, showing the note and not
// holding the guard (the new program under trial takes it when it is this user's), then starts the
// program at its path again, which is the version that came out of it, and ends.
Start waitForHandOver(const Options &options, const std::string &lock)
{
    const QString program = QCoreApplication::applicationFilePath();
    qWarning("Start-up: another start is handing over to a new version; this one waits for it");
    if (options.guard)
        options.guard(false);
    Note note(options);
    note.set(true);
    QElapsedTimer waited;
    waited.start();
    const qint64 boundMs = qint64(options.trialBoundMs) + options.probationMs + kHandOverSlackMs;
    for (;;) {
        const platform::FileLock free = platform::takeFileLock(lock);
        if (!free.heldByAnother) {
            platform::releaseFileLock(free.handle, lock);
            break;
        }
        if (waited.elapsed() > boundMs) {
            qWarning("Start-up: the hand-over under way did not end within %lld s; this start ends",
                     static_cast<long long>(boundMs / 1000));
            return Start::End;
        }
        pause(kWaitLookMs);
    }
    return relaunch(options, program);
}

// The hand-over itself, with the lock held.
Start handOver(const QString &dir, const Options &options)
{
    if (swapjournal::pending(dir)) {
        if (swapjournal::isEarlierForm(dir))
            return followEarlierRecord(dir, options);
        auto swap = swapjournal::read(dir);
        if (!swap) {
            // A record that cannot be read cannot be followed; it must not hold every later start.
            qWarning("Start-up: the record of an update swap cannot be read; the swap is taken back as the folder "
                     "shows it");
            swapjournal::undoUnread(dir, options.updateKey.isEmpty() ? Updater::releaseKey() : options.updateKey);
            return Start::Run;
        }
        switch (swap->phase) {
        case swapjournal::Phase::Swapping:
            if (!swapjournal::finish(dir, *swap)) {
                qWarning("Start-up: a file of version %s could not be put in place; the previous version runs",
                         qPrintable(swap->version));
                swapjournal::undo(dir, *swap, false);
                return Start::Run;
            }
            return tryNewProgram(dir, *swap, options);
        case swapjournal::Phase::Trial:
            // The watching program was cut short: the new program may have come up meanwhile.
            if (swapjournal::upNoted(dir, swap->token))
                return placedAfterCut(dir, *swap, options);
            return tryNewProgram(dir, *swap, options);
        case swapjournal::Phase::Placing:
            // Cut while the new program, which came up, was being put in place.
            return placedAfterCut(dir, *swap, options);
        case swapjournal::Phase::Undoing:
            swapjournal::undo(dir, *swap, true);
            return Start::Run;
        }
    }

    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const bool swapped = options.updateKey.isEmpty() ? Updater::applyStaged()
                                                     : Updater::applyStaged(dir, options.updateKey, program);
    if (!swapped)
        return Start::Run;
    auto swap = swapjournal::read(dir);
    if (!swap)
        return Start::Run;
    return tryNewProgram(dir, *swap, options);
}

} // namespace

bool startedForTrial()
{
    return !qgetenv(kTrialVariable).isEmpty();
}

Start takeOver(const Options &options)
{
    const QString dir = programDir();
    const QByteArray given = qgetenv(kTrialVariable);
    qunsetenv(kTrialVariable);

    if (!swapjournal::pending(dir)) {
        if (!QFileInfo::exists(updatelist::stageDir(dir) + QStringLiteral("/ready"))) {
            swapjournal::sweep(dir);
            removeLeftLock(dir);
            return Start::Run;
        }
    } else if (!given.isEmpty()) {
        // The new program started by the program that watches it (and holds the lock).
        const auto swap = swapjournal::read(dir);
        if (swap && swap->phase == swapjournal::Phase::Trial && given == swap->token) {
            trial() = Trial{true, given, false};
            return Start::RunTried;
        }
    }
    // A trial copy started by anything but its trial has nothing to do.
    if (QFileInfo(QCoreApplication::applicationFilePath()) == QFileInfo(swapjournal::trialPath(dir)))
        return Start::End;

    // Held by a living process only: one cut short holds nothing, whatever its file says.
    const std::string lock = lockPath(dir);
    const platform::FileLock held = platform::takeFileLock(lock);
    if (held.heldByAnother)
        return waitForHandOver(options, lock);
    // Without a lock (a folder where no file can be made) the hand-over runs as it can.
    if (!held.taken())
        qWarning("Start-up: the lock of the hand-over cannot be had (%s); it runs without it", held.error.c_str());
    swapjournal::sweep(dir);
    const Start start = handOver(dir, options);
    swapjournal::sweep(dir);
    // This process runs on as the program: it has the guard back before another start, which may
    // wait for the lock, comes in.
    if (start != Start::End && options.guard)
        options.guard(true);
    platform::releaseFileLock(held.handle, lock);
    return start;
}

void firstFrameShown(const Options &options)
{
    Trial &t = trial();
    if (!t.on || t.shown)
        return;
    t.shown = true;
    if (!t.token.isEmpty())
        swapjournal::noteShown(programDir(), t.token);
    QTimer::singleShot(options.probationMs, QCoreApplication::instance(), [] { noteUp(); });
}

void eventLoopEnded(int code)
{
    if (trial().shown && code == 0)
        noteUp();
}

} // namespace handover
