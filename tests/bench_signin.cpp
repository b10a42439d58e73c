// Benchmark of signing in to the orders board (run by hand, not a test): the local store server
// with 150 live orders, and fresh programs one after the other, each the real main window with
// nothing on this PC (settings and data folders of its own), as a new user meets it. Each waits for
// the sign-in screen, types the owner's phone and password as keys, Enter after each (with
// BENCH_ACCOUNT=cashier the demo cashier's restaurant code, user name and password), and times
// from the Enter that signs in to
//   - the board's first frame: the first frame presented that shows the board with its cards;
//   - its cards taking presses: every card in view no longer settling (SettleWatch), from that frame on,
//     but for one that came under the pointer, which takes its half second by design;
// with the processor time of the whole program (every thread) up to that first frame, steadier
// than the wall time on a busy machine. Prints one line each, with the median of BENCH_RUNS fresh
// programs (5 unless set) and their range; on the standard error the medians of the steps between
// (signed in, the shell's first frame, the board's first frame ready on the GUI thread and drawn).
// Run it in a real window under a virtual X server:
//   xvfb-run -a -s "-screen 0 1366x768x24" env QT_QPA_PLATFORM=xcb tests/run-isolated.sh build/tests/bench_signin
// (QT_QPA_PLATFORM=offscreen works too). The programs are this executable started again with
// "--once" and the server's address. Under callgrind (--collect-atstart=no --trace-children=yes
// --trace-children-skip='*python*'), when built with valgrind's header, each program counts the
// instructions from the Enter to the board's first frame.
#include "benchstats.h"
#include "hanglimit.h"
#include "program.h"
#include "settleguard.h"
#include "session.h"
#include "testserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <ctime>

namespace {

constexpr int kLiveOrders = 150;
constexpr int kRuns = 5;

// What one fresh program reports, in the order it prints them (milliseconds from the Enter that
// signs in).
enum Figure {
    BoardFrame,        // the board's first frame presented
    TakesPresses,      // its cards in view taking presses
    ProcessCpu,        // the program's processor time (every thread) up to that frame
    SignedIn,          // the session signed in
    ShellFrame,        // the shell's first frame presented
    BoardReady,        // the board's first frame polished on the GUI thread, before its scene graph
    GuiCpu,            // the GUI thread's processor time up to then
    kFigures
};

qint64 processCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The board's cards in view (none while the board is not on screen).
QList<QQuickItem *> cardsInView(const Program &program, QPointer<QQuickItem> &masonry)
{
    if (!masonry)
        masonry = program.item(QStringLiteral("ordersMasonry"));
    QQuickItem *scroller = masonry ? masonry->parentItem() : nullptr;
    while (scroller && scroller->objectName() != QLatin1String("ordersScroll"))
        scroller = scroller->parentItem();
    if (!scroller || !scroller->isVisible())
        return {};
    const QRectF view = scroller->mapRectToScene(scroller->boundingRect());
    QList<QQuickItem *> cards;
    const QList<QQuickItem *> children = masonry->childItems();
    for (QQuickItem *card : children) {
        if (card->isVisible() && view.intersects(card->mapRectToScene(card->boundingRect())))
            cards << card;
    }
    return cards;
}

// Types `text` into the field with the keyboard focus, key by key.
void type(QQuickWindow *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// One fresh program: prints its figures (Figure), in milliseconds, on one line.
int signInOnce(const QString &baseUrl)
{
    Program::setUpApplication();
    Program program;
    if (!program.start(baseUrl)) {
        std::fprintf(stderr, "the main window did not start\n");
        return 1;
    }
    QQuickWindow *window = program.window();
    // The fields of the form, in the order the caret goes through them, and what goes in each.
    const bool cashier = qEnvironmentVariable("BENCH_ACCOUNT") == QLatin1String("cashier");
    const QList<std::pair<QString, QString>> form
        = cashier ? QList<std::pair<QString, QString>>{{"storeField", "petit-tlemcen"}, {"usernameField", "amina"},
                                                       {"staffPassword", "caisse123"}}
                  : QList<std::pair<QString, QString>>{{"phoneField", "0550123456"}, {"ownerPassword", "demo1234"}};
    if (cashier)
        QMetaObject::invokeMethod(program.screen(), "setMode", Q_ARG(QVariant, QStringLiteral("staff")));
    // As a person types once the form is in view: the caret waits in the first field.
    if (!program.settled(program.item(QStringLiteral("submitButton")))) {
        std::fprintf(stderr, "the sign-in screen did not show\n");
        return 1;
    }
    for (const auto &[name, text] : form) {
        if (name != form.first().first)
            QTest::keyClick(window, Qt::Key_Return);
        type(window, text);
        QQuickItem *field = program.item(name);
        if (!field || field->property("text").toString() != text) {
            std::fprintf(stderr, "the typing did not reach the sign-in field %s\n", qPrintable(name));
            return 1;
        }
    }

    // The frames that show the shell and the board with its cards: each decided on the GUI thread
    // once the frame's items are polished (afterAnimating), carried by its synchronisation to the
    // frame presented after it.
    struct Shown
    {
        std::atomic<bool> polished{false};
        std::atomic<bool> synced{false};
        std::atomic<qint64> ns{-1};
    };
    Shown shell;
    Shown board;
    QPointer<QQuickItem> masonry;
    const QPointer<QQuickItem> screens = program.item(QStringLiteral("screenLoader"));
    QElapsedTimer clock;
    std::atomic<qint64> frameCpuNs{-1};
    qint64 startCpuNs = 0;
    qint64 startThreadCpuNs = 0;
    qint64 signedInNs = -1;
    qint64 boardReadyNs = -1;
    qint64 boardReadyThreadCpuNs = -1;
    QObject::connect(program.session(), &Session::stateChanged, window, [&] {
        if (signedInNs < 0 && program.session()->state() == Session::LoggedIn)
            signedInNs = clock.nsecsElapsed();
    });
    QObject::connect(window, &QQuickWindow::afterAnimating, window, [&] {
        const auto *screen = screens ? screens->property("item").value<QQuickItem *>() : nullptr;
        if (!shell.polished && screen && screen->objectName() == QLatin1String("appShell"))
            shell.polished = true;
        if (!board.polished && !cardsInView(program, masonry).isEmpty()) {
            board.polished = true;
            boardReadyNs = clock.nsecsElapsed();
            boardReadyThreadCpuNs = bench::threadCpuNs() - startThreadCpuNs;
        }
    });
    QObject::connect(window, &QQuickWindow::afterSynchronizing, window, [&] {
        for (Shown *shown : {&shell, &board}) {
            if (shown->polished)
                shown->synced = true;
        }
    }, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (shell.synced && shell.ns < 0)
            shell.ns = clock.nsecsElapsed();
        if (board.synced && board.ns < 0) {
            CALLGRIND_TOGGLE_COLLECT;
            frameCpuNs = processCpuNs() - startCpuNs;
            board.ns = clock.nsecsElapsed();
        }
    }, Qt::DirectConnection);

    // Once that frame is out, every card in view is watched until none settles.
    qint64 pressesNs = -1;
    QEventLoop loop;
    QTimer watch;
    watch.setTimerType(Qt::PreciseTimer);
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (board.ns < 0)
            return;
        // A card that came under the pointer takes its half second by design: a press there was
        // aimed at what stood there before.
        const std::optional<QPointF> pointer = SettleGuard::pointerIn(window);
        const QList<QQuickItem *> cards = cardsInView(program, masonry);
        for (QQuickItem *card : cards) {
            const bool underPointer
                = pointer && card->mapRectToScene(QRectF(0, 0, card->width(), card->height())).contains(*pointer);
            if (card->property("settling").toBool() && !underPointer)
                return;
        }
        if (!cards.isEmpty()) {
            pressesNs = std::max<qint64>(clock.nsecsElapsed(), board.ns.load());
            loop.quit();
        }
    });
    QTimer::singleShot(testlimits::kHangMs, &loop, &QEventLoop::quit);

    startCpuNs = processCpuNs();
    startThreadCpuNs = bench::threadCpuNs();
    clock.start();
    CALLGRIND_TOGGLE_COLLECT;
    QTest::keyClick(window, Qt::Key_Return);
    watch.start();
    loop.exec();

    if (pressesNs < 0) {
        std::fprintf(stderr, "the board %s\n", board.ns < 0 ? "never showed its cards" : "never took presses");
        return 1;
    }
    std::printf("%.1f %.1f %.1f %.1f %.1f %.1f %.1f\n", board.ns / 1e6, pressesNs / 1e6, frameCpuNs / 1e6,
                signedInNs / 1e6, shell.ns / 1e6, boardReadyNs / 1e6, boardReadyThreadCpuNs / 1e6);
    std::fflush(stdout);
    if (RUNNING_ON_VALGRIND)
        CALLGRIND_DUMP_STATS_AT("sign-in to the board's first frame");
    program.stop();
    return 0;
}

// Starts this executable again for one sign-in, in folders of its own; the figures it reports.
QList<double> runOnce(const QString &baseUrl)
{
    QTemporaryDir home;
    if (!home.isValid())
        return {};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--once"), baseUrl});
    if (!program.waitForFinished(testlimits::kHangMs)) {
        program.kill();
        program.waitForFinished();
        return {};
    }
    const QList<QByteArray> printed = program.readAllStandardOutput().trimmed().split(' ');
    if (program.exitCode() != 0 || printed.size() != kFigures)
        return {};
    QList<double> figures;
    for (const QByteArray &figure : printed)
        figures << figure.toDouble();
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], "--once") == 0) {
        QGuiApplication app(argc, argv);
        return signInOnce(QString::fromLocal8Bit(argv[2]));
    }

    QCoreApplication app(argc, argv);
    const int runs = qEnvironmentVariableIntValue("BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("BENCH_RUNS") : kRuns;
    TestServer server;
    if (!server.start()) {
        std::fprintf(stderr, "the local store server did not start\n");
        return 1;
    }
    if (!server.command(QStringLiteral("reset"), {{"seed", withLiveOrders(server.state(), kLiveOrders)}})) {
        std::fprintf(stderr, "the store could not be seeded\n");
        return 1;
    }

    QList<double> runsOf[kFigures];
    for (int i = 0; i < runs; ++i) {
        const QList<double> figures = runOnce(server.baseUrl());
        if (figures.isEmpty()) {
            std::fprintf(stderr, "fresh program %d did not sign in to the board\n", i + 1);
            return 1;
        }
        for (int f = 0; f < kFigures; ++f)
            runsOf[f] << figures.at(f);
    }
    const auto median = [&](Figure figure) { return bench::spread(runsOf[figure]).median; };
    QList<double> drawn;
    for (int i = 0; i < runs; ++i)
        drawn << runsOf[BoardFrame].at(i) - runsOf[BoardReady].at(i);
    const bench::Spread frame = bench::spread(runsOf[BoardFrame]);
    const bench::Spread presses = bench::spread(runsOf[TakesPresses]);
    std::printf("sign-in to the board's first frame at %d live orders: median %.0f ms (%.0f to %.0f; processor "
                "time median %.0f ms), %d fresh programs\n",
                kLiveOrders, frame.median, frame.min, frame.max, median(ProcessCpu), runs);
    std::printf("sign-in to the board's cards taking presses at %d live orders: median %.0f ms (%.0f to %.0f), "
                "%d fresh programs\n",
                kLiveOrders, presses.median, presses.min, presses.max, runs);
    std::fprintf(stderr, "  medians from Enter: signed in %.0f ms, the shell's first frame %.0f ms, the board's first "
                 "frame polished %.0f ms (GUI thread's processor time %.0f ms), presented %.0f ms; that frame synchronised and "
                 "drawn in %.0f ms\n",
                 median(SignedIn), median(ShellFrame), median(BoardReady), median(GuiCpu), median(BoardFrame),
                 bench::spread(drawn).median);
    return 0;
}
