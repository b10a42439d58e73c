#include "startup.h"

#include "handover.h"
#include "iconprovider.h"
#include "instanceguard.h"
#include "updater.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(ZanvoPlugin)

namespace {

constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
// How long a start waits for the guard its predecessor lets go as it hands the program over.
constexpr int kGuardHandOverMs = 10000;
// How long a second start waits for the running program to come up and show its window, or to let
// the guard go (a program that is ending).
constexpr int kShowWaitMs = 10000;
// One ask of the running program for its window, between two tries of the guard.
constexpr int kAskMs = 500;

QIcon windowIcon()
{
    QIcon icon;
    for (int size : kIconSizes)
        icon.addFile(QStringLiteral(":/logo/zanvo-%1.png").arg(size), QSize(size, size), QIcon::Normal, QIcon::Off);
    return icon;
}

// Brings every window of the program up in front (the main window last, so that it takes the
// keyboard), out of the taskbar when minimised.
void bringWindowsToFront(QWindow *main)
{
    const auto raise = [](QWindow *window) {
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
        window->raise();
    };
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window != main && window->isVisible() && !(window->flags() & Qt::Popup))
            raise(window);
    }
    if (main && main->isVisible()) {
        raise(main);
        main->requestActivate();
    }
}

// Tells the user that the program runs already but does not answer, until they close the window.
void tellNotAnswering()
{
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Zanvo/NotAnswering.qml")));
    if (engine.rootObjects().isEmpty())
        return;
    QGuiApplication::exec(); // ends as its window closes, the last one
}

// Whether this start goes on as the program. A start that finds the guard held asks the program
// holding it for its window, and tries the guard again between the asks: a program that is ending
// lets it go. A guard whose file cannot be made or opened stops nothing: the program runs
// without it.
bool claimProgram(InstanceGuard &guard, int waitMs)
{
    InstanceGuard::Take taken = guard.take(waitMs);
    const QDeadlineTimer deadline(kShowWaitMs);
    while (taken == InstanceGuard::Take::HeldElsewhere) {
        if (guard.askHolderToShow(int(qMin<qint64>(kAskMs, qMax<qint64>(1, deadline.remainingTime())))))
            return false;
        taken = guard.take();
        if (taken == InstanceGuard::Take::HeldElsewhere && deadline.hasExpired()) {
            qWarning("Start-up: the program runs already but did not answer; this start says so and ends");
            tellNotAnswering();
            return false;
        }
    }
    if (taken == InstanceGuard::Take::Unavailable)
        qWarning("Start-up: the program's guard cannot be had (%s); it runs without it", qPrintable(guard.unavailable()));
    return true;
}

} // namespace

QUrl mainDocument()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zanvo/Main.qml"));
}

void setUpApplication(const AppNames &names)
{
    applyAppNames(names);
    QGuiApplication::setWindowIcon(windowIcon());
}

void setUpEngine(QQmlApplicationEngine &engine)
{
    // The shared components restyle the Basic controls; popups and tooltips made by the toolkit
    // itself take the same style.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.addImageProvider(QStringLiteral("icon"), new IconProvider); // the engine owns it
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, QCoreApplication::instance(),
        [] { QCoreApplication::exit(-1); }, Qt::QueuedConnection);
}

int runProgram(int argc, char **argv, const QUrl &rootDocument, const handover::Options &update)
{
    QGuiApplication app(argc, argv);
    setUpApplication();
    // The updater trusts the lists the hand-over does.
    Updater::setListKey(update.updateKey);

    // One program per user: a start that finds it running brings its window up and ends.
    InstanceGuard guard(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
    if (!claimProgram(guard, handover::startedForTrial() ? kGuardHandOverMs : 0))
        return 0;

    // While a new program is tried, a small window of the module tells the user that an update is
    // being installed; it goes once the new program's window or this one's is there.
    std::unique_ptr<QQmlApplicationEngine> note;
    handover::Options options = update;
    options.guard = [&guard](bool hold) {
        if (hold)
            guard.take(kGuardHandOverMs);
        else
            guard.release();
    };
    options.note = [&note](bool on) {
        note.reset();
        if (!on)
            return;
        note = std::make_unique<QQmlApplicationEngine>();
        note->addImportPath(QStringLiteral("qrc:/qt/qml"));
        note->load(QUrl(QStringLiteral("qrc:/qt/qml/Zanvo/HandOver.qml")));
    };
    const handover::Start start = handover::takeOver(options);
    if (start == handover::Start::End)
        return 0;
    // Let go for a new program that did not stay: taken back, unless another start has it now.
    if (guard.take(kGuardHandOverMs) == InstanceGuard::Take::HeldElsewhere) {
        note.reset();
        guard.askHolderToShow(kShowWaitMs);
        return 0;
    }

    QQmlApplicationEngine engine;
    setUpEngine(engine);
    engine.load(rootDocument);
    // A new program under trial counts its probation from its first frame on.
    if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0))) {
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = QObject::connect(
            window, &QQuickWindow::frameSwapped, &app,
            [once, &update, &note] {
                QObject::disconnect(*once);
                note.reset();
                handover::firstFrameShown(update);
                if (update.firstFrame)
                    update.firstFrame();
            },
            Qt::QueuedConnection);
    } else {
        note.reset();
    }

    QWindow *main = qobject_cast<QWindow *>(engine.rootObjects().value(0));
    guard.listen([main] { bringWindowsToFront(main); });

    // Created now so that its update checks run even when no screen reads it.
    if (const int updater = qmlTypeId("Zanvo", 1, 0, "Updater"); updater >= 0)
        engine.singletonInstance<Updater *>(updater);

    const int code = QGuiApplication::exec();
    handover::eventLoopEnded(code);
    return code;
}
