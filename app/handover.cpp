#include "handover.h"

#include "swapjournal.h"
#include "updater.h"

#include "platform/platform.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

namespace handover {

namespace {

// What the watching program gives the tried one, which notes it back once its window is open.
constexpr char kTrialVariable[] = "ZANVO_UPDATE_TRIAL";
constexpr int kLookMs = 50;

QByteArray &triedToken()
{
    static QByteArray token;
    return token;
}

QString programDir()
{
    return QCoreApplication::applicationDirPath();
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

// Starts the program at its path again, detached, with the same arguments.
Start relaunch()
{
    if (startProgram(QCoreApplication::applicationFilePath(), QByteArray(), nullptr))
        return Start::End;
    qWarning("Start-up: the program could not be started again after its update; this process goes on");
    return Start::Run;
}

Start wentBack(const QString &dir, swapjournal::Swap &swap, const char *why)
{
    qWarning("Start-up: version %s %s; the previous version runs", qPrintable(swap.version), why);
    swapjournal::undo(dir, swap, true);
    return Start::Run;
}

// Puts the new program in place once it has come up; this process ends and it runs on.
Start madeFinal(const QString &dir, swapjournal::Swap &swap)
{
    if (swapjournal::place(dir, swap))
        return Start::End;
    return wentBack(dir, swap, "came up but could not be put in place");
}

// Starts the new program from its trial copy (or the program itself when the update left it as
// it was) and watches it.
Start tryNewProgram(const QString &dir, swapjournal::Swap &swap, int boundMs)
{
    const QByteArray token = newToken();
    if (!swapjournal::retry(dir, swap, token))
        return wentBack(dir, swap, "could not be tried (its record cannot be written)");
    const QString program =
        swap.program.isEmpty() ? QCoreApplication::applicationFilePath() : swapjournal::trialPath(dir);
    qint64 pid = 0;
    if (!startProgram(program, token, &pid))
        return wentBack(dir, swap, "could not be started");
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (swapjournal::upNoted(dir, token))
            return madeFinal(dir, swap);
        if (!platform::processRunning(pid)) {
            // It may have noted its window and ended since the last look.
            if (swapjournal::upNoted(dir, token))
                return madeFinal(dir, swap);
            return wentBack(dir, swap, "ended before its window opened");
        }
        if (waited.elapsed() > boundMs) {
            platform::endProcess(pid);
            return wentBack(dir, swap, qPrintable(QStringLiteral("did not open its window within %1 s")
                                                      .arg(boundMs / 1000)));
        }
        QThread::msleep(kLookMs);
    }
}

// The record of the earlier form: the new program was started by its predecessor, which did not
// watch it; it is followed as it was written.
Start followEarlierRecord(const QString &dir)
{
    if (swapjournal::noteStart(dir))
        return Start::RunTried;
    qWarning("Start-up: the updated program did not come up last time; going back to the previous version");
    if (swapjournal::rollBack(dir))
        return relaunch();
    swapjournal::drop(dir);
    return Start::Run;
}

} // namespace

Start takeOver(const Options &options)
{
    const QString dir = programDir();
    const QByteArray given = qgetenv(kTrialVariable);
    qunsetenv(kTrialVariable);

    if (swapjournal::pending(dir)) {
        if (swapjournal::isEarlierForm(dir))
            return followEarlierRecord(dir);
        auto swap = swapjournal::read(dir);
        if (!swap) {
            // A record that cannot be read cannot be followed; it must not hold every later start.
            qWarning("Start-up: the record of an update swap cannot be read; it is set aside");
            swapjournal::drop(dir);
            return Start::Run;
        }
        if (swap->phase == swapjournal::Phase::Trial && !given.isEmpty() && given == swap->token) {
            triedToken() = given;
            return Start::RunTried;
        }
        // A trial copy started by anything but its trial has nothing to do.
        if (QFileInfo(QCoreApplication::applicationFilePath()) == QFileInfo(swapjournal::trialPath(dir)))
            return Start::End;
        switch (swap->phase) {
        case swapjournal::Phase::Swapping:
            if (!swapjournal::finish(dir, *swap)) {
                qWarning("Start-up: a file of version %s could not be put in place; the previous version runs",
                         qPrintable(swap->version));
                swapjournal::undo(dir, *swap, false);
                return Start::Run;
            }
            return tryNewProgram(dir, *swap, options.trialBoundMs);
        case swapjournal::Phase::Trial:
            // The watching program was cut short: the new program may have come up meanwhile.
            if (swapjournal::upNoted(dir, swap->token))
                return madeFinal(dir, *swap);
            return tryNewProgram(dir, *swap, options.trialBoundMs);
        case swapjournal::Phase::Placing: {
            // Cut while the new program was being put in place: this is the previous program
            // when its copy still waits, else the new one, which came up before.
            const bool previous = !swap->program.isEmpty() && QFileInfo::exists(swapjournal::trialPath(dir));
            if (!swapjournal::place(dir, *swap))
                return wentBack(dir, *swap, "came up but could not be put in place");
            return previous ? relaunch() : Start::Run;
        }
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
    return tryNewProgram(dir, *swap, options.trialBoundMs);
}

void noteUp()
{
    const QString dir = programDir();
    if (!triedToken().isEmpty()) {
        swapjournal::noteUp(dir, triedToken());
        triedToken().clear();
    } else if (swapjournal::isEarlierForm(dir)) {
        swapjournal::drop(dir);
    }
}

} // namespace handover
