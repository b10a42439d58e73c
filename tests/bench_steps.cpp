// Benchmark of what the check of status steps against the store costs (run by hand, not a test):
// the local store server with 150 live orders, signed in as the owner, 20 status steps made one
// after the other as the outbox sends them on its own. Every step goes out after a look at the
// store's live orders; the server's request log counts the looks and the steps, and one look's
// answer is weighed. Run it with its own empty home:  tests/run-isolated.sh build/tests/bench_steps
#include "outbox.h"
#include "session.h"
#include "testserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

constexpr int kLiveOrders = 150;
constexpr int kSteps = 20;
constexpr int kStepEverySeconds = 3;
constexpr int kPollSeconds = 5; // the live orders' own poll

bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Zanvo"));
    QCoreApplication::setApplicationName(QStringLiteral("Zanvo Desktop"));

    TestServer server;
    if (!server.start()) {
        std::fprintf(stderr, "the local store server did not start\n");
        return 1;
    }
    qputenv("ZANVO_BASE_URL", server.baseUrl().toUtf8());
    if (!server.command(QStringLiteral("reset"), {{"seed", withLiveOrders(server.state(), kLiveOrders)}})) {
        std::fprintf(stderr, "the store could not be seeded\n");
        return 1;
    }

    Session session;
    session.loginOwner(QStringLiteral("0550123456"), QStringLiteral("demo1234"));
    Outbox *outbox = session.outbox();
    if (!waitFor([&] { return session.state() == Session::LoggedIn; }, 15000)
        || !waitFor([&] { return outbox->pendingCount() == 0 && !outbox->syncing(); }, 15000)) {
        std::fprintf(stderr, "the sign-in did not finish\n");
        return 1;
    }
    waitFor([] { return false; }, 1000); // the sign-in's own reads
    server.command(QStringLiteral("log/clear"));

    QElapsedTimer clock;
    double stepsMs = 0;
    for (int i = 0; i < kSteps; ++i) {
        // After the pause that follows an accepted change, as a step made a moment later meets it.
        waitFor([] { return false; }, 700);
        const QString path = QStringLiteral("/api/orders/o-bench%1/status").arg(i, 9, 10, QLatin1Char('0'));
        clock.start();
        outbox->add(QStringLiteral("orderStatus"), QStringLiteral("PATCH"), path,
                    QVariantMap{{"status", "Preparing"}}, QVariantMap{{"from", "Pending"}});
        if (!waitFor([&] { return outbox->pendingCount() == 0 && !outbox->syncing(); }, 15000)) {
            std::fprintf(stderr, "step %d did not go out\n", i);
            return 1;
        }
        stepsMs += double(clock.elapsed());
    }

    int looks = 0;
    int patches = 0;
    int others = 0;
    for (const QJsonValue entry : server.log()) {
        const QString line = entry["method"].toString() + QLatin1Char(' ') + entry["path"].toString();
        if (line == QLatin1String("GET /api/orders"))
            ++looks;
        else if (entry["method"].toString() == QLatin1String("PATCH"))
            ++patches;
        else
            ++others;
    }

    // One look's answer, as the store sends it.
    qsizetype answerBytes = 0;
    bool answered = false;
    session.call("GET", QStringLiteral("/api/orders"), {}, {}, [&](const Session::Result &result) {
        answerBytes = QJsonDocument(result.json).toJson(QJsonDocument::Compact).size();
        answered = true;
    });
    waitFor([&] { return answered; }, 15000);

    const double perStep = double(looks) / kSteps;
    const double kb = answerBytes / 1024.0;
    const double looksAMinute = perStep * 60.0 / kStepEverySeconds;
    const double pollsAMinute = 60.0 / kPollSeconds;
    std::printf("status steps at %d live orders: %d steps sent, %d PATCH and %d GET /api/orders (%.2f looks a "
                "step, %d other requests), one look's answer %.1f KB; at one step every %d s: %.0f looks a "
                "minute, %.2f MB a minute, beside the live orders' poll of %.0f a minute (%.2f MB); %.0f ms a step "
                "from the tap to the store's answer on this machine\n",
                kLiveOrders, kSteps, patches, looks, perStep, others, kb, kStepEverySeconds, looksAMinute,
                looksAMinute * kb / 1024.0, pollsAMinute, pollsAMinute * kb / 1024.0, stepsMs / kSteps);
    session.logout();
    return 0;
}
