// Runs the program's start-up with the root document named on the command line.
// For the update tests: PROBE_UPDATE_KEY (hexadecimal X then Y) is the key staged update lists
// must be signed with, PROBE_TRIAL_MS the bound of a new program's trial, PROBE_START_LOG names a
// file to which every start appends a line with its process id and its arguments (tab-separated),
// PROBE_CUT_AT names a file step of a swap at which the process ends at once, as in a power cut
// (exit code 99), and PROBE_FRAME_LOG names a file to which every process appends its id when its
// window's first frame is shown. A probe whose own file ends with "crash-after-frame=MS" (bytes
// after its image, which the loader ignores) crashes MS after its first frame. PROBE_PROBATION_MS
// sets a new program's probation; PROBE_PAUSE_AT names a file step at which the process started by
// the test creates PROBE_PAUSE_FILE + ".reached" and waits until PROBE_PAUSE_FILE exists; once
// PROBE_END_FILE exists, a program whose window is shown ends with 0. PROBE_FAIL_WRITE_AT names a
// file step from which no file of the process started by the test can grow until its next step,
// as on a disk full for a moment. PROBE_TEARDOWN_MS makes the program's close that long once its
// event loop has ended (as on a slow PC), after it has created PROBE_END_FILE + ".ending".
// PROBE_WINDOW_LOG names a file to which every window the process shows apart from the root's
// (the note of a hand-over, the one that says the program does not answer) appends a line once
// shown: the process id and the text of its item named "...Text"; once PROBE_CLOSE_FILE exists,
// those windows are closed, as by the user.
#include "startup.h"
#include "swapjournal.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QThread>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The crash its own file asks for, in ms after the first frame; -1 for none.
int crashAfterFrame()
{
    QFile self(QStringLiteral("/proc/self/exe"));
    if (!self.open(QIODevice::ReadOnly) || !self.seek(qMax<qint64>(0, self.size() - 64)))
        return -1;
    const auto match = QRegularExpression(QStringLiteral("crash-after-frame=(\\d+)")).match(QString::fromLatin1(self.read(64)));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

void crash()
{
    std::signal(SIGSEGV, SIG_DFL);
    ::raise(SIGSEGV);
}

// The name and text of the first item below `item` named "...Text", if there is one.
QString itemText(QQuickItem *item)
{
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName().endsWith(QLatin1String("Text")))
            return child->objectName() + u'\t' + child->property("text").toString();
        if (const QString text = itemText(child); !text.isEmpty())
            return text;
    }
    return {};
}

// Logs the windows of the start-up itself as they are shown, and closes them on the test's word.
void watchWindows()
{
    const QString log = qEnvironmentVariable("PROBE_WINDOW_LOG");
    if (log.isEmpty() || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    const QString close = qEnvironmentVariable("PROBE_CLOSE_FILE");
    auto *look = new QTimer(QCoreApplication::instance());
    auto logged = std::make_shared<QSet<QWindow *>>();
    QObject::connect(look, &QTimer::timeout, [log, close, logged] {
        const bool closing = !close.isEmpty() && QFile::exists(close);
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            auto *quick = qobject_cast<QQuickWindow *>(window);
            const QString text = quick ? itemText(quick->contentItem()) : QString();
            if (text.isEmpty() || !window->isExposed())
                continue;
            if (!logged->contains(window)) {
                logged->insert(window);
                QFile file(log);
                if (file.open(QIODevice::Append))
                    file.write(QByteArray::number(::getpid()) + '\t' + text.toUtf8() + '\n');
            }
            if (closing)
                window->close();
        }
    });
    look->start(20);
}

Q_COREAPP_STARTUP_FUNCTION(watchWindows)

} // namespace

int main(int argc, char **argv)
{
    if (const char *log = std::getenv("PROBE_START_LOG")) {
        if (FILE *file = std::fopen(log, "a")) {
            std::fprintf(file, "%ld", static_cast<long>(::getpid()));
            for (int i = 1; i < argc; ++i)
                std::fprintf(file, "\t%s", argv[i]);
            std::fprintf(file, "\n");
            std::fclose(file);
        }
    }
    if (const QByteArray cut = qgetenv("PROBE_CUT_AT"); !cut.isEmpty()) {
        // Only the process started by the test is cut; the programs it starts run whole.
        qunsetenv("PROBE_CUT_AT");
        swapjournal::setStepHook([cut](const QString &step) {
            if (step.toUtf8() == cut)
                ::_exit(99);
        });
    }
    if (const QByteArray full = qgetenv("PROBE_FAIL_WRITE_AT"); !full.isEmpty()) {
        qunsetenv("PROBE_FAIL_WRITE_AT");
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead
        swapjournal::setStepHook([full](const QString &step) {
            rlimit limit = {};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = step.toUtf8() == full ? 0 : limit.rlim_max;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    if (const QByteArray pause = qgetenv("PROBE_PAUSE_AT"); !pause.isEmpty()) {
        qunsetenv("PROBE_PAUSE_AT");
        const QString go = qEnvironmentVariable("PROBE_PAUSE_FILE");
        swapjournal::setStepHook([pause, go](const QString &step) {
            if (step.toUtf8() != pause)
                return;
            QFile(go + QStringLiteral(".reached")).open(QIODevice::WriteOnly);
            while (!QFile::exists(go))
                QThread::msleep(20);
        });
    }
    handover::Options update;
    update.updateKey = QByteArray::fromHex(qgetenv("PROBE_UPDATE_KEY"));
    if (const int bound = qEnvironmentVariableIntValue("PROBE_TRIAL_MS"); bound > 0)
        update.trialBoundMs = bound;
    if (const int probation = qEnvironmentVariableIntValue("PROBE_PROBATION_MS"); probation > 0)
        update.probationMs = probation;
    const QByteArray frameLog = qgetenv("PROBE_FRAME_LOG");
    const QString endFile = qEnvironmentVariable("PROBE_END_FILE");
    update.firstFrame = [frameLog, endFile] {
        if (!frameLog.isEmpty()) {
            if (FILE *file = std::fopen(frameLog.constData(), "a")) {
                std::fprintf(file, "%ld\n", static_cast<long>(::getpid()));
                std::fclose(file);
            }
        }
        if (!endFile.isEmpty()) {
            auto *look = new QTimer(QCoreApplication::instance());
            QObject::connect(look, &QTimer::timeout, [endFile] {
                if (QFile::exists(endFile))
                    QCoreApplication::exit(0);
            });
            look->start(20);
        }
        if (const int ms = crashAfterFrame(); ms == 0)
            crash();
        else if (ms > 0)
            QTimer::singleShot(ms, [] { crash(); });
    };
    if (const int teardown = qEnvironmentVariableIntValue("PROBE_TEARDOWN_MS"); teardown > 0) {
        // Connected once the application is there: its first frame comes after that.
        const QString ending = endFile + QStringLiteral(".ending");
        const auto firstFrame = update.firstFrame;
        update.firstFrame = [firstFrame, ending, teardown] {
            firstFrame();
            QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [ending, teardown] {
                QFile(ending).open(QIODevice::WriteOnly);
                QThread::msleep(teardown);
            });
        };
    }
    const QUrl root = argc > 1 ? QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])) : mainDocument();
    return runProgram(argc, argv, root, update);
}
