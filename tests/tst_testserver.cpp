/*
 * Drives the test server over real HTTP and checks that it answers as the client expects: sign-in,
 * orders, menu, stock, scripted network faults and the clock. One server process serves the whole
 * run. A reset before each test and each data row puts back the demo store, and tests needing
 * other data reset again with a changed seed. Requests go through blocking helpers that wait in a
 * local event loop, while commands, stored state and the request log are reached through the
 * TestServer object. Two tests look at process clean-up instead, and for one of them the program
 * starts itself again in a mode that dies with a server running.
 */
#include "testserver.h"

#include <QImage>
#include <QJSValue>
#include <QHttpMultiPart>
#include <QDateTime>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QElapsedTimer>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>

#include <sys/resource.h>
#include <unistd.h>

#include "hanglimit.h"

// Pulls in the statically linked QML module, without which the `import Zanvo` in errorTable()
// would find no plugin and give an empty table.
Q_IMPORT_QML_PLUGIN(ZanvoPlugin)

namespace {

// Run with this argument, the test program starts a server, prints "SERVER <pid>" and ends the way
// the next argument says ("killed": SIGKILL, "fatal": qFatal), skipping every destructor.
const char kServerThenEnd[] = "--start-a-server-then-end";

// Child side of serverEndsWithItsTestProgram(), which runs this same program with kServerThenEnd
// and the way to end. Success here means dying by a signal: the parent expects a crash exit, so
// either ordinary return (2 when the server does not start, 3 when the kill did not work) makes
// that test fail.
int startServerThenEnd(int argc, char **argv)
{
    // The server object needs an application object for its process and events. It is made here
    // because main() branches off before the QtTest setup makes one.
    QCoreApplication app(argc, argv);
    const bool fatal = argc > 2 && qstrcmp(argv[2], "fatal") == 0;
    // Lives on the stack, yet its destructor never runs on the expected paths: both signals end
    // the process without unwinding. Only the early return below destroys it in the usual way.
    TestServer server;
    if (!server.start())
        return 2;
    std::printf("SERVER %lld\n", server.processId());
    // Standard output is a pipe here and so fully buffered. Neither SIGKILL nor an abort writes
    // out that buffer, so without the flush the parent would read nothing and have no process id
    // to watch.
    std::fflush(stdout);
    if (fatal) {
        // qFatal ends in an abort, which would normally leave a core dump. A limit of zero keeps a
        // planned crash from writing one on each run.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        qFatal("ending on purpose with the server running");
    }
    ::kill(::getpid(), SIGKILL);
    // Reached only if the signal could not be sent. The code differs from the 2 above, so the two
    // failures can be told apart.
    return 3;
}

// Whether process `pid` is gone (or is a zombie waiting to be reaped, which holds nothing open).
bool processGone(qint64 pid)
{
    // Signal 0 delivers nothing and only checks that the process can be signalled. A failed check
    // of whatever kind counts as gone.
    if (::kill(pid_t(pid), 0) != 0)
        return true;
    // A zombie still passes the check above, so its state has to be read from /proc. If the
    // process ends between the two steps the file can no longer be opened, which also means gone.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    // The line reads "pid (name) state ...", and the name may itself hold spaces or brackets, so
    // the last ")" is the only dependable mark. In "4321 (python3) Z 1" it is at index 13, and the
    // state letter follows two places later, at 15.
    const qsizetype close = line.lastIndexOf(')');
    // With no ")" at all the index is -1 and the process counts as still there, so the caller goes
    // on polling until its own limit.
    return close > 0 && line.mid(close + 2, 1) == "Z";
}

// What is left of a reply once it has been read, held by value so that tests can keep it after the
// reply object is deleted. keyed() fills only the status and the body; the other two fields then
// keep their defaults.
struct Answer
{
    // Stays 0 when no HTTP status came at all: refused, dropped or lost connections, and also a
    // wait that ran out. Tests for lost answers compare with this 0.
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    // A null document when the body is empty or not JSON. Looking up a key in it gives an
    // undefined value, which reads as an empty string, so tests can ask for "message" without
    // checking first.
    QJsonDocument json;
    QByteArray retryAfter;
};

} // namespace

// The test cases, with the shared server and the helpers that talk to it. Each private slot is a
// test run by QtTest, apart from initTestCase() and init(); a slot ending in _data supplies the
// rows for the slot of the same name. No test may rely on what an earlier one left in the store,
// since init() resets in between.
class TestServerTest : public QObject
{
    Q_OBJECT

private:
    // Declared before the network manager, so it is destroyed after it: open client connections
    // are gone before the server object goes.
    TestServer m_server;
    QNetworkAccessManager m_net;

    // Sends one JSON request and blocks until its answer is there, so tests read as plain
    // sequences. The wait runs an event loop, which is what lets the request go out at all.
    // Running into the time limit does not fail by itself: the status then stays 0, and the
    // caller's comparison decides.
    Answer call(const QByteArray &method, const QString &path, const QJsonObject &body = {},
                const QString &token = {})
    {
        // The path is joined as text and parsed as a URL, so it may carry a query. Values in that
        // query must already be percent-encoded.
        QNetworkRequest request(QUrl(m_server.baseUrl() + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        // An empty token leaves the header out altogether. The "profile without token" row depends
        // on this, and a failed sign-in, whose token is empty, shows up in the next request as one
        // without rights.
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        // A GET goes out without a body. Other methods send at least an empty JSON object, so a
        // call with no fields still gives the server valid JSON to judge.
        QNetworkReply *reply = m_net.sendCustomRequest(request, method,
                                                       method == "GET" ? QByteArray() : QJsonDocument(body).toJson());
        QSignalSpy finished(reply, &QNetworkReply::finished);
        // A reply that has already finished does not signal again, and waiting for it would use up
        // the whole limit for nothing.
        if (!reply->isFinished())
            finished.wait(testlimits::kHangMs);
        Answer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.error = reply->error();
        answer.json = QJsonDocument::fromJson(reply->readAll());
        answer.retryAfter = reply->rawHeader("Retry-After");
        // Comes after the last read, because the reply owns the data. Deletion waits for the event
        // loop, so it is not destroyed inside its own signal handling.
        reply->deleteLater();
        return answer;
    }

    // Signs in afresh on each call and gives the token, or an empty string when sign-in fails. The
    // sign-in is itself a logged request, which tests that count log entries have to include:
    // switchesCountTheRequestsBefore() expects 2 after one sign-in and one GET.
    QString ownerToken()
    {
        const Answer login = call("POST", QStringLiteral("/api/auth/login"),
                                  {{"phone", "0550123456"}, {"password", "demo1234"}});
        return login.json.object().value("token").toString();
    }

    // The same for a staff account, whose user name is looked up within the given restaurant. The
    // accounts differ in their rights, so the choice of account decides which refusals a test can
    // see.
    QString staffToken(const QString &username, const QString &password)
    {
        const Answer login = call("POST", QStringLiteral("/api/auth/staff-login"),
                                  {{"store", "petit-tlemcen"}, {"username", username}, {"password", password}});
        return login.json.object().value("token").toString();
    }

    // A queued change as the outbox sends it: with its id as "Idempotency-Key".
    Answer keyed(const QByteArray &method, const QString &path, const QJsonObject &body, const QByteArray &key,
                 const QString &token)
    {
        QNetworkRequest request(QUrl(m_server.baseUrl() + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        request.setRawHeader("Idempotency-Key", key);
        // Sends the body for every method, unlike call(), and does not read the network error or
        // Retry-After. A test that needs either of those must use call().
        QNetworkReply *reply = m_net.sendCustomRequest(request, method, QJsonDocument(body).toJson());
        QSignalSpy finished(reply, &QNetworkReply::finished);
        if (!reply->isFinished())
            finished.wait(testlimits::kHangMs);
        Answer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.json = QJsonDocument::fromJson(reply->readAll());
        reply->deleteLater();
        return answer;
    }

    // The client's error table: English sentence to its three texts.
    static QVariantMap errorTable()
    {
        // A private engine for each call. The table is turned into plain variants before
        // returning, so the result holds nothing that belongs to the engine, which is destroyed on
        // the way out.
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import QtQml\nimport Zanvo\nQtObject { property var errors: I18n.errors }", QUrl());
        // Declared last and therefore destroyed first, before the component and the engine it was
        // created from.
        std::unique_ptr<QObject> root(component.create());
        // A component that does not load gives no object, and the result is then an empty map.
        // Callers have to check for that, or a missing module would look like a table lacking
        // every sentence.
        return root ? root->property("errors").value<QJSValue>().toVariant().toMap() : QVariantMap();
    }

    // Every place of the server's code in `folder` that sends a message (tools/testserver/messages.py).
    static bool readMessages(const QString &folder, QJsonArray *found)
    {
        QProcess reader;
        reader.start(QStringLiteral("python3"),
                     {QStringLiteral(ZANVO_SOURCE_DIR "/tools/testserver/messages.py"), folder});
        // Three failures are handled alike here: the interpreter did not start, it ran past the
        // limit, or it ended with an error code. The reader's own error text goes to the test log,
        // as the bare `false` would not say which.
        if (!reader.waitForFinished(testlimits::kHangMs) || reader.exitCode() != 0) {
            qWarning().noquote() << reader.readAllStandardError();
            // `found` is untouched on this path, so the caller must test the result before using
            // the array.
            return false;
        }
        *found = QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
        return true;
    }

    // The demo store with `change` applied, as the server's seed.
    bool resetWith(const std::function<void(QJsonObject &)> &change)
    {
        // The seed is whatever the store holds at this moment. It is the demo data only because
        // init() has just reset it; called later in a test, it would carry along the changes made
        // before.
        QJsonObject seed = m_server.state();
        change(seed);
        return m_server.command(QStringLiteral("reset"), {{"seed", seed}});
    }

    // The body of a counter order as the point of sale sends it.
    static QJsonObject counterItem(const QString &dish, int quantity, const QString &size = {},
                                   const QJsonArray &sauces = {}, const QJsonArray &extras = {},
                                   const QString &notes = {})
    {
        // Sauces, extras and notes are always present, if need be empty, so a row that leaves them
        // out still sends a complete item.
        QJsonObject item{{"menuItemId", dish}, {"quantity", quantity}, {"sauces", sauces}, {"extras", extras},
                         {"notes", notes}};
        // The size is left out rather than sent empty, since a dish without sizes has none to
        // name. The row "a dish with sizes without one" uses this to send m-01 with no size and
        // expects a refusal.
        if (!size.isEmpty())
            item["size"] = size;
        return item;
    }

private slots:
    // Runs once before the first test. If the server does not start, QtTest skips the remaining
    // tests, so none of them has to check for it.
    void initTestCase()
    {
        // QSettings and QStandardPaths build their default locations from these two names, so they
        // are set before anything else in the run.
        QCoreApplication::setOrganizationName(QStringLiteral("Zanvo"));
        QCoreApplication::setApplicationName(QStringLiteral("Zanvo Desktop"));
        QVERIFY(m_server.start());
    }
    // Runs before each test and again before each data row. This is what lets tests change
    // passwords, prices or opening hours without putting them back, and lets them rely on fixed
    // demo data and an empty log.
    void init() { QVERIFY(m_server.command(QStringLiteral("reset"))); }

    // Follows one token through the calls a client makes after sign-in: profile, store, menu. It
    // fails early and plainly if the basic data the other tests build on has changed.
    void ownerSignInProfileAndStore()
    {
        const Answer login = call("POST", QStringLiteral("/api/auth/login"),
                                  {{"phone", "0550123456"}, {"password", "demo1234"}});
        QCOMPARE(login.status, 200);
        const QString token = login.json.object().value("token").toString();
        QVERIFY(!token.isEmpty());
        // The language comes along with the sign-in answer itself, before the store has been asked
        // for.
        QCOMPARE(login.json.object().value("store").toObject().value("prefs").toObject().value("lang").toString(),
                 QStringLiteral("ar"));

        const Answer me = call("GET", QStringLiteral("/api/auth/me"), {}, token);
        QCOMPARE(me.status, 200);
        QCOMPARE(me.json.object().value("role").toString(), QStringLiteral("owner"));
        QVERIFY(!me.json.object().value("storeId").toString().isEmpty());

        const Answer store = call("GET", QStringLiteral("/api/store"), {}, token);
        QCOMPARE(store.status, 200);
        QCOMPARE(store.json.object().value("slug").toString(), QStringLiteral("petit-tlemcen"));
        QVERIFY(call("GET", QStringLiteral("/api/store/menu"), {}, token).json.isArray());
    }

    // One row for each way of being turned away, with the exact sentence, since the client looks
    // its translations up by that English text.
    void refusals_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message"); // empty: an answer without a message
        QTest::newRow("wrong owner password")
            << QByteArray("POST") << "/api/auth/login" << QJsonObject{{"phone", "0550123456"}, {"password", "nope"}}
            << 401 << "Invalid phone number or password";
        // The same code and sentence as for a wrong password, so the answer does not tell whether
        // the phone number has an account.
        QTest::newRow("unknown owner") << QByteArray("POST") << "/api/auth/login"
                                       << QJsonObject{{"phone", "0661000000"}, {"password", "demo1234"}} << 401
                                       << "Invalid phone number or password";
        // A missing field is 400 and not 401: the shape of the body is judged before the sign-in
        // data in it.
        QTest::newRow("owner without password") << QByteArray("POST") << "/api/auth/login"
                                                << QJsonObject{{"phone", "0550123456"}} << 400 << "Invalid data";
        QTest::newRow("wrong staff password")
            << QByteArray("POST") << "/api/auth/staff-login"
            << QJsonObject{{"store", "petit-tlemcen"}, {"username", "amina"}, {"password", "x"}} << 401
            << "Invalid restaurant, username or password";
        // The account and password are right and only the restaurant differs, which shows that
        // staff accounts count only together with their restaurant's code.
        QTest::newRow("wrong restaurant code")
            << QByteArray("POST") << "/api/auth/staff-login"
            << QJsonObject{{"store", "grand-tlemcen"}, {"username", "amina"}, {"password", "caisse123"}} << 401
            << "Invalid restaurant, username or password";
        QTest::newRow("profile without token") << QByteArray("GET") << "/api/auth/me" << QJsonObject() << 401 << "";
        QTest::newRow("unknown path") << QByteArray("GET") << "/api/nothing" << QJsonObject() << 404 << "";
    }

    // Sends each row without a token, since these are the calls made before anyone is signed in.
    void refusals()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        const Answer answer = call(method, path, body);
        QCOMPARE(answer.status, status);
        // A missing "message" reads as an empty string, which is how the rows with "" also check
        // that the answer carries none.
        QCOMPARE(answer.json.object().value("message").toString(), message);
    }

    void staffSignInGivesPermissions()
    {
        const Answer login = call("POST", QStringLiteral("/api/auth/staff-login"),
                                  {{"store", "petit-tlemcen"}, {"username", "yacine"}, {"password", "cuisine123"}});
        QCOMPARE(login.status, 200);
        const Answer me = call("GET", QStringLiteral("/api/auth/me"), {}, login.json["token"].toString());
        QCOMPARE(me.json["role"].toString(), QStringLiteral("kitchen"));
        // Arrays compare by order as well as by content, so the two rights must arrive in just
        // this order.
        QCOMPARE(me.json["permissions"].toArray(), QJsonArray({"orders.update", "kitchen"})); // the kitchen preset
    }

    // Scripts one failure and checks that status, message and Retry-After all reach the client,
    // then that the path works again without any command to undo it.
    void scriptedFailureWithRetryAfter()
    {
        const QString token = ownerToken();
        QVERIFY(m_server.command(QStringLiteral("fail"), {{"path", "/api/store"}, {"status", 503},
                                                           {"message", "Busy"}, {"retryAfter", 12}}));
        const Answer failed = call("GET", QStringLiteral("/api/store"), {}, token);
        QCOMPARE(failed.status, 503);
        // The command takes the number 12, but a header is text, so the comparison is with the
        // bytes "12".
        QCOMPARE(failed.retryAfter, QByteArray("12"));
        QCOMPARE(failed.json["message"].toString(), QStringLiteral("Busy"));
        QCOMPARE(call("GET", QStringLiteral("/api/store"), {}, token).status, 200); // only the next one
    }

    void droppedConnectionHasNoStatus()
    {
        QVERIFY(m_server.command(QStringLiteral("drop"), {{"path", "/api/auth/login"}, {"count", 1}}));
        // Clears the log after the drop has been set and before the request that meets it.
        QVERIFY(m_server.command(QStringLiteral("log/clear")));
        const Answer answer = call("POST", QStringLiteral("/api/auth/login"),
                                   {{"phone", "0550123456"}, {"password", "demo1234"}});
        // A connection closed before a status line leaves the status attribute unset, which reads
        // as 0. The next line confirms it was a network error and not an odd answer.
        QCOMPARE(answer.status, 0);
        QVERIFY(answer.error != QNetworkReply::NoError);
        // Taken back, the drop and the resends it would swallow: the next request is answered.
        QVERIFY(m_server.command(QStringLiteral("drop"), {{"path", "/api/auth/login"}, {"count", 3}}));
        // Takes the three drops back before any was used. The request below would be the first of
        // them if the clearing did not work.
        QVERIFY(m_server.command(QStringLiteral("drop"), {{"clear", true}}));
        QCOMPARE(call("POST", QStringLiteral("/api/auth/login"), {{"phone", "0550123456"}, {"password", "demo1234"}})
                     .status,
                 200);
    }

    // Times a whole request, as the delay is visible only from outside: status and body are the
    // same as without it.
    void delayedAnswer()
    {
        QVERIFY(m_server.command(QStringLiteral("delay"), {{"path", "/api/auth/login"}, {"ms", 300}}));
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(call("POST", QStringLiteral("/api/auth/login"), {{"phone", "0550123456"}, {"password", "demo1234"}})
                     .status,
                 200);
        // Checked 50 ms below the ordered 300, so that coarse timers do not fail the test while an
        // answer without delay still does.
        QVERIFY(timer.elapsed() >= 250);
    }

    // A late answer: the store acts at once and only the answer waits; a lost one never comes.
    void lateAnswer()
    {
        // Signs in before the command is given, so the request timed below is the PATCH alone.
        const QString token = ownerToken();
        QVERIFY(m_server.command(QStringLiteral("late"), {{"path", "/api/store/open"}, {"ms", 1200}}));
        QNetworkRequest request(QUrl(m_server.baseUrl() + QStringLiteral("/api/store/open")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        QElapsedTimer timer;
        timer.start();
        // The body is raw text, sent directly instead of through call(), so that the reply itself
        // stays at hand.
        QNetworkReply *reply = m_net.sendCustomRequest(request, "PATCH", R"({"isOpen":false})");
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(reply->isFinished() || finished.wait(testlimits::kHangMs));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        reply->deleteLater();
        // Measures the wait as the client sees it, 100 ms under the 1200 ordered. This alone would
        // not show whether the store acted before the wait or after it, which is what the log
        // entry is for.
        QVERIFY(timer.elapsed() >= 1100);
        // The store acted first; the answer was held after that (the server's own record: a look
        // at the store from here races the held answer on a busy machine).
        const QJsonArray log = m_server.log();
        QVERIFY(!log.isEmpty());
        // The PATCH is the last logged request, since asking for the log or the state adds no
        // entry of its own.
        const QJsonObject patch = log.last().toObject();
        QCOMPARE(patch["method"].toString(), QStringLiteral("PATCH"));
        // Both stamps are in seconds, so a hold of 1200 ms shows as about 1.2 and 1.1 leaves some
        // room. If the server waited first and acted afterwards, the difference would be near
        // zero. The whole entry is printed on failure.
        QVERIFY2(patch["answered"].toDouble() - patch["acted"].toDouble() >= 1.1, qPrintable(QJsonDocument(patch).toJson()));
        QCOMPARE(m_server.state().value("store").toObject().value("isOpen"), QJsonValue(false));

        // "lose" instead of "ms": the answer is not late but missing. The store is closed at this
        // point, so the change back to open can only come from the request whose answer was lost.
        QVERIFY(m_server.command(QStringLiteral("late"), {{"path", "/api/store/open"}, {"lose", true}}));
        // A status of 0 although the change was made: exactly the case in which a client cannot
        // know whether to send again.
        QCOMPARE(call("PATCH", QStringLiteral("/api/store/open"), {{"isOpen", true}}, token).status, 0);
        QCOMPARE(m_server.state().value("store").toObject().value("isOpen"), QJsonValue(true));
        // The resends that follow a lost answer are lost too, until the drops are taken back.
        QVERIFY(m_server.command(QStringLiteral("drop"), {{"clear", true}}));
        QCOMPARE(call("PATCH", QStringLiteral("/api/store/open"), {{"isOpen", false}}, token).status, 200);
    }

    // A held answer: the store acts at once and the answer waits until the test lets go of its
    // name; a release that comes before the request lets it through at once.
    void heldAnswer()
    {
        const QString token = ownerToken();
        // Gives the hold a name, so that the test alone decides when the answer goes and no timing
        // is involved.
        QVERIFY(m_server.command(QStringLiteral("late"), {{"path", "/api/store/open"}, {"hold", "a"}}));
        QNetworkRequest request(QUrl(m_server.baseUrl() + QStringLiteral("/api/store/open")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        QNetworkReply *reply = m_net.sendCustomRequest(request, "PATCH", R"({"isOpen":false})");
        QSignalSpy finished(reply, &QNetworkReply::finished);
        // True once the newest log entry has its "acted" stamp. Before that the entry may be
        // absent, or there without the stamp, so both are checked.
        const auto acted = [&] {
            const QJsonArray log = m_server.log();
            return !log.isEmpty() && log.last().toObject().contains(QStringLiteral("acted"));
        };
        // Keeps the event loop turning while it asks, which is also what sends the request out.
        // Reading the state without this wait could come before the server had seen the PATCH.
        QTRY_VERIFY_WITH_TIMEOUT(acted(), 30000);
        QCOMPARE(m_server.state().value("store").toObject().value("isOpen"), QJsonValue(false));
        QVERIFY(m_server.command(QStringLiteral("release"), {{"hold", "another"}}));
        // Releasing another name must not let this answer go. That can only be shown by waiting a
        // little and seeing nothing arrive; the log line below confirms it from the server's side.
        QVERIFY(!finished.wait(300));
        QVERIFY(!m_server.log().last().toObject().contains(QStringLiteral("answered")));
        QVERIFY(m_server.command(QStringLiteral("release"), {{"hold", "a"}}));
        // The answer may already have come in while the release command was being sent, so the
        // finished flag is checked before the wait.
        QVERIFY(reply->isFinished() || finished.wait(30000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        reply->deleteLater();

        // A hold without a name of its own, paired below with a release that names none. The
        // release is sent before the request, so call() must return 200 and not hang on its
        // answer.
        QVERIFY(m_server.command(QStringLiteral("late"), {{"path", "/api/store/open"}, {"hold", true}}));
        QVERIFY(m_server.command(QStringLiteral("release")));
        QCOMPARE(call("PATCH", QStringLiteral("/api/store/open"), {{"isOpen", true}}, token).status, 200);
    }

    // Offline has to mean refused, for a connection already open as well as for new ones.
    void offlineRefusesConnections()
    {
        const QString token = ownerToken();
        QCOMPARE(call("GET", QStringLiteral("/api/store"), {}, token).status, 200); // keep-alive connection open
        QVERIFY(m_server.command(QStringLiteral("offline")));
        // The manager would reuse the connection left open by the request above. If the server
        // only stopped listening, this request could still slip through on it.
        const Answer refused = call("GET", QStringLiteral("/api/store"), {}, token);
        QCOMPARE(refused.status, 0);
        QVERIFY(refused.error != QNetworkReply::NoError);
        QVERIFY(m_server.command(QStringLiteral("online")));
        // Each round of the retry sends a complete new request, so the first success ends it. The
        // token from before the outage must still be valid, as it is used again here.
        QTRY_COMPARE_WITH_TIMEOUT(call("GET", QStringLiteral("/api/store"), {}, token).status, 200, testlimits::kTryMs);
    }

    void offlineForATime()
    {
        const QString token = ownerToken();
        // The outage has its own end here and no "online" command follows, so the retry below
        // passes only if the server comes back by itself after 1.5 seconds.
        QVERIFY(m_server.command(QStringLiteral("offline"), {{"seconds", 1.5}}));
        QCOMPARE(call("GET", QStringLiteral("/api/store"), {}, token).status, 0);
        QTRY_COMPARE_WITH_TIMEOUT(call("GET", QStringLiteral("/api/store"), {}, token).status, 200, testlimits::kTryMs);
    }

    // Each switch answers how many requests were logged before it: a run tells by it the requests
    // its server saw before going offline from those after it came back.
    void switchesCountTheRequestsBefore()
    {
        // This sign-in is the first entry of the log that init() emptied, and the GET below is the
        // second, which gives the 2 expected from "offline".
        const QString token = ownerToken();
        QCOMPARE(call("GET", QStringLiteral("/api/store"), {}, token).status, 200);
        QJsonObject answer;
        QVERIFY(m_server.command(QStringLiteral("offline"), {}, &answer));
        QCOMPARE(answer.value("requests").toInt(), 2);
        QCOMPARE(call("GET", QStringLiteral("/api/store"), {}, token).status, 0); // refused, so not logged
        QVERIFY(m_server.command(QStringLiteral("online"), {}, &answer));
        // Still 2: the refused GET in between left no trace. Had it been counted this would be 3,
        // and a run could not split its log at the switch.
        QCOMPARE(answer.value("requests").toInt(), 2);
        QCOMPARE(call("GET", QStringLiteral("/api/store"), {}, token).status, 200);
        // The sign-in and the two answered requests. The commands themselves are not in the log
        // either.
        QCOMPARE(m_server.log().size(), 3);
    }

    // The store's clock as a harness sets it when its client runs at another hour: the opening
    // state (demo store: 10:00 to 23:30 Algeria time, UTC+1) and new orders' times follow it, and
    // it runs on from the time given.
    void storeClock()
    {
        // Back to this test's time (under a faked clock not the computer's).
        const auto restore = qScopeGuard([&] { m_server.setClock(QDateTime::currentDateTimeUtc()); });
        // The one token is used across all the clock jumps below, so moving the store's clock by
        // hours must not end a session.
        const QString token = ownerToken();
        // A fixed day given in UTC. The store's own time is an hour ahead of it, as the notes
        // beside the calls show.
        const auto at = [](int hour, int minute) { return QDateTime(QDate(2026, 12, 15), QTime(hour, minute), Qt::UTC); };
        // Asks over HTTP each time, because the opening state is worked out for the moment of the
        // request and is what a client would see.
        const auto openState = [&] { return call("GET", QStringLiteral("/api/store"), {}, token).json["openState"].toObject(); };

        QVERIFY(m_server.setClock(at(0, 30))); // 01:30 in Algeria
        // 10:00 in the store is 09:00 UTC, and as the day's opening is still to come the date
        // stays the 15th. Whole objects are compared, so a stray "closesAt" while closed would
        // fail too.
        QCOMPARE(openState(), QJsonObject({{"open", false}, {"reason", "schedule"}, {"nextOpen", "2026-12-15T09:00:00.000Z"}}));
        QVERIFY(m_server.setClock(at(11, 0))); // 12:00
        // Closing at 23:30 store time is 22:30 UTC. While open there is neither a reason nor a
        // next opening.
        QCOMPARE(openState(), QJsonObject({{"open", true}, {"closesAt", "2026-12-15T22:30:00.000Z"}}));
        QVERIFY(m_server.setClock(at(22, 45))); // 23:45, after closing
        // The same closed state as at 01:30, but the day's opening is past, so the next one falls
        // on the 16th.
        QCOMPARE(openState(), QJsonObject({{"open", false}, {"reason", "schedule"}, {"nextOpen", "2026-12-16T09:00:00.000Z"}}));

        const auto newOrderTime = [&] {
            QJsonObject order;
            // QVERIFY leaves its function with a bare return, which a lambda returning a date does
            // not allow, hence the inner lambda. A failure is recorded but does not stop the outer
            // one; the date is then invalid and the check below fails as well.
            [&] { QVERIFY(m_server.command(QStringLiteral("counter"), {}, &order)); }();
            return QDateTime::fromString(order["createdAt"].toString(), Qt::ISODateWithMs);
        };
        QVERIFY(m_server.setClock(at(11, 0)));
        const QDateTime made = newOrderTime();
        // The clock keeps running after it is set, so the order's time is somewhat later than
        // 11:00. One minute is the room given for that.
        QVERIFY2(made >= at(11, 0) && made < at(11, 1), qPrintable(made.toString(Qt::ISODateWithMs)));

        // A time without an offset could mean the store's hour or UTC, and the command refuses it
        // instead of choosing. The next line does the same with text that is no time at all.
        QVERIFY(!m_server.command(QStringLiteral("clock"), {{"now", "2026-12-15T01:30:00"}})); // no offset
        QVERIFY(!m_server.command(QStringLiteral("clock"), {{"now", "at half past one"}}));
        QVERIFY(m_server.command(QStringLiteral("clock"), {{"now", QJsonValue()}})); // the computer's again
    }

    // The screenshot tour's commands, as it sends them: POST on the public port, no body, no content type.
    void tourCommands()
    {
        // Posts a command the way a plain script would and gives back the JSON object of the
        // answer, or an empty one when there is none, so a failed command shows as an empty "_id".
        const auto tourCommand = [this](const char *command) {
            QNetworkReply *reply = m_net.sendCustomRequest(
                QNetworkRequest(QUrl(m_server.baseUrl() + QStringLiteral("/_mock/") + command)), "POST");
            QSignalSpy finished(reply, &QNetworkReply::finished);
            if (!reply->isFinished())
                finished.wait(testlimits::kHangMs);
            // Reading on the next line is still fine: the object is deleted only when control is
            // back in the event loop.
            reply->deleteLater();
            return QJsonDocument::fromJson(reply->readAll()).object();
        };
        // The ids of website orders still waiting for their phone call, in stored order. It reads
        // the server's state and not a client list, so it sees what the command really changed.
        const auto waiting = [this] {
            QStringList ids;
            const QJsonArray orders = m_server.state()["orders"].toArray();
            for (const QJsonValue &order : orders) {
                const QJsonObject o = order.toObject();
                // An order without "source" counts as a website order through the default given
                // here. A confirmed one can still be Pending, so the missing "confirmedAt" is what
                // marks the wait.
                if (o["source"].toString("online") == "online" && o["status"] == "Pending" && !o.contains("confirmedAt"))
                    ids << o["_id"].toString();
            }
            return ids;
        };
        const QStringList before = waiting();
        const QString webId = tourCommand("web")["_id"].toString();
        QVERIFY(!webId.isEmpty());
        // Compares complete lists, which also shows that the new order was put at the end and that
        // the ones already waiting were not touched.
        QCOMPARE(waiting(), before + QStringList{webId});
        // "confirm" takes the newest waiting website order, the one "web" just made.
        QCOMPARE(tourCommand("confirm")["_id"].toString(), webId);
        QCOMPARE(waiting(), before);
        // A counter order goes straight to Pending with no call to wait for, which is why it plays
        // no part in the comparison of waiting orders above.
        const QJsonObject counter = tourCommand("counter");
        QCOMPARE(counter["source"].toString(), QStringLiteral("counter"));
        QCOMPARE(counter["status"].toString(), QStringLiteral("Pending"));
    }

    // Changes the password and then uses both tokens. The next reset brings the demo password
    // back, so ownerToken() goes on working in the tests that follow.
    void passwordChangeKeepsTheOldTokenAWhile()
    {
        const QString old = ownerToken();
        const Answer wrong = call("PUT", QStringLiteral("/api/auth/password"),
                                  {{"currentPassword", "nope"}, {"newPassword", "another1"}}, old);
        QCOMPARE(wrong.status, 401);
        QCOMPARE(wrong.json["message"].toString(), QStringLiteral("Current password is incorrect"));
        const Answer changed = call("PUT", QStringLiteral("/api/auth/password"),
                                    {{"currentPassword", "demo1234"}, {"newPassword", "another1"}}, old);
        QCOMPARE(changed.status, 200);
        const QString fresh = changed.json["token"].toString();
        // The change hands out a new token, which the client has to store in place of the old one.
        QVERIFY(!fresh.isEmpty() && fresh != old);
        QCOMPARE(call("GET", QStringLiteral("/api/store"), {}, old).status, 200); // requests in flight still pass
        QCOMPARE(call("GET", QStringLiteral("/api/store"), {}, fresh).status, 200);
    }

    // Two kinds of 403 that a client has to tell apart by their sentence: an account without the
    // right, and a restaurant that is suspended as a whole.
    void suspendedStoreAndStaffRights()
    {
        const Answer staff = call("POST", QStringLiteral("/api/auth/staff-login"),
                                  {{"store", "petit-tlemcen"}, {"username", "amina"}, {"password", "caisse123"}});
        // The body is empty and would be refused as a new dish, yet the answer is about
        // permission: rights are checked before the data.
        const Answer refused = call("POST", QStringLiteral("/api/store/menu"), {}, staff.json["token"].toString());
        QCOMPARE(refused.status, 403);
        QCOMPARE(refused.json["message"].toString(), QStringLiteral("You do not have permission to do this"));

        QVERIFY(m_server.command(QStringLiteral("store"), {{"suspended", true}}));
        const QString suspended = QStringLiteral("This restaurant account is suspended. Contact Zanvo support.");
        const Answer login = call("POST", QStringLiteral("/api/auth/login"),
                                  {{"phone", "0550123456"}, {"password", "demo1234"}});
        QCOMPARE(login.status, 403);
        QCOMPARE(login.json["message"].toString(), suspended);
        // The token was given out before the suspension. It is refused all the same, with the same
        // sentence as a new sign-in, so a client already running also learns why it stopped
        // working.
        QCOMPARE(call("GET", QStringLiteral("/api/store"), {}, staff.json["token"].toString()).json["message"].toString(),
                 suspended);
    }

    // Plays a client's queue that sends some changes twice. A key seen before must give the stored
    // answer without acting again, and only successful answers may be stored.
    void queuedChangesAndTheirKeys()
    {
        const QString token = ownerToken();
        const QJsonObject order{{"source", "counter"}, {"lang", "en"},
                                {"items", QJsonArray{counterItem(QStringLiteral("m-05"), 2)}}};
        const Answer first = keyed("POST", QStringLiteral("/api/orders/counter"), order, "k-order-1", token);
        QCOMPARE(first.status, 201);
        const QString id = first.json["_id"].toString();
        // Two of m-05 at 350 each. The body holds no price, so the sum comes from the server.
        QCOMPARE(first.json["totalPrice"].toInt(), 700);
        // The same key again: the stored answer, nothing created.
        const Answer again = keyed("POST", QStringLiteral("/api/orders/counter"), order, "k-order-1", token);
        QCOMPARE(again.status, 201);
        QCOMPARE(again.json["_id"].toString(), id);
        // Counts in the server's state how often the order exists. The repeated answer above would
        // look right even if a second order had been made with it.
        const auto created = [&] {
            int count = 0;
            for (const QJsonValue o : m_server.state()["orders"].toArray())
                count += o["_id"].toString() == id ? 1 : 0;
            return count;
        };
        QCOMPARE(created(), 1);

        const QString statusPath = QStringLiteral("/api/orders/%1/status").arg(id);
        QCOMPARE(keyed("PATCH", statusPath, {{"status", "Preparing"}}, "k-step", token).status, 200);
        // An undo with a key of its own. It sets up the next step: the order is Pending again
        // while "k-step" still has a stored answer saying Preparing.
        QCOMPARE(keyed("PATCH", statusPath, {{"status", "Pending"}}, "k-back", token).status, 200);
        // The first step's key again: its stored answer, the order stays where the undo put it.
        QCOMPARE(keyed("PATCH", statusPath, {{"status", "Preparing"}}, "k-step", token).json["status"].toString(),
                 QStringLiteral("Preparing"));
        QCOMPARE(keyed("PATCH", QStringLiteral("/api/store/menu/m-01/toggle"), {{"available", false}}, "k-t", token)
                     .status,
                 200);
        QCOMPARE(keyed("PATCH", QStringLiteral("/api/store/open"), {{"isOpen", false}}, "k-o", token).status, 200);
        // One picture of the store after all the changes, used for the checks below, so they
        // describe the same moment.
        const QJsonObject data = m_server.state();
        // Must find Pending. If the repeated "k-step" had been carried out again instead of
        // answered from storage, the order would be back at Preparing.
        for (const QJsonValue o : data["orders"].toArray()) {
            if (o["_id"].toString() == id)
                QCOMPARE(o["status"].toString(), QStringLiteral("Pending"));
        }
        // m-01 is the first dish of the demo menu, so the first record is the one switched off
        // above.
        QCOMPARE(data["menu"].toArray().first().toObject()["available"].toBool(), false);
        QCOMPARE(data["store"].toObject()["isOpen"].toBool(), false);

        // A staff account without the right is refused, and a refusal is not kept for the key.
        const QString kitchen = staffToken(QStringLiteral("yacine"), QStringLiteral("cuisine123"));
        // The kitchen account can move orders on but has no right to open or close the store. The
        // key used here is sent again below on purpose.
        const Answer refused = keyed("PATCH", QStringLiteral("/api/store/open"), {{"isOpen", true}}, "k-open", kitchen);
        QCOMPARE(refused.status, 403);
        QCOMPARE(refused.json["message"].toString(), QStringLiteral("You do not have permission to do this"));
        // The same key, now with the owner's token. Had the 403 been stored for the key, the owner
        // would be refused as well, and a queued change could never go through once the rights
        // were in order.
        QCOMPARE(keyed("PATCH", QStringLiteral("/api/store/open"), {{"isOpen", true}}, "k-open", token).status,
                 200); // judged anew
    }

    // Every stock write honours its key like the queued changes; an answer lost on the way back
    // ("lose") was acted on all the same, and the same key sent again gets the stored answer.
    void stockWritesAndTheirKeys_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        // Stock of flour after the write has taken effect one time. It starts at 5000, so a
        // delivery of 2000 makes 7000.
        QTest::addColumn<double>("once");
        QTest::addColumn<double>("twice"); // the same write sent again with a new key
        // Two kilos' worth of change in one line, while the two movement rows below use 1000: 5000
        // becomes 6000 and then 7000 for the restock, 4000 and then 3000 for the waste.
        const QJsonArray lines{QJsonObject{{"ingredientId", "ing-flour"}, {"quantity", 2000}}};
        QTest::newRow("delivery") << QByteArray("POST") << QStringLiteral("/api/stock/restock")
                                  << QJsonObject{{"lines", lines}, {"note", ""}} << 7000.0 << 9000.0;
        QTest::newRow("restock") << QByteArray("POST") << QStringLiteral("/api/stock/ingredients/ing-flour/movements")
                                 << QJsonObject{{"kind", "restock"}, {"quantity", 1000}, {"note", ""}} << 6000.0
                                 << 7000.0;
        QTest::newRow("waste") << QByteArray("POST") << QStringLiteral("/api/stock/ingredients/ing-flour/movements")
                               << QJsonObject{{"kind", "waste"}, {"quantity", 1000}, {"note", ""}} << 4000.0 << 3000.0;
    }

    void stockWritesAndTheirKeys()
    {
        // For each row: send and lose the answer, repeat with the same key, then send with a new
        // key. The quantity is read after each step, because the answers alone cannot show whether
        // something was booked twice.
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(double, once);
        QFETCH(double, twice);
        QVERIFY(m_server.command(QStringLiteral("stock"), {{"stocked", true}}));
        // Reads the quantity from the server's state. If the ingredient is missing it gives -1,
        // which none of the expected values equals.
        const auto flour = [&] {
            const QJsonObject state = m_server.state();
            for (const QJsonValue i : state["stock"].toObject()["ingredients"].toArray()) {
                if (i["id"].toString() == QLatin1String("ing-flour"))
                    return i["quantity"].toDouble();
            }
            return -1.0;
        };
        QCOMPARE(flour(), 5000.0);
        const QString token = ownerToken();
        // The command is tied to the method as well as the path, so only the write under test
        // loses its answer.
        QVERIFY(m_server.command(QStringLiteral("late"),
                                         {{"path", path}, {"method", QString::fromLatin1(method)}, {"lose", true}}));
        QCOMPARE(keyed(method, path, body, "k-stock-1", token).status, 0);
        // The write took effect although the client saw no answer. This is the case that makes the
        // key necessary.
        QCOMPARE(flour(), once);
        QTest::qWait(1100); // past the client's own resends, which the lost answer swallows too
        const Answer again = keyed(method, path, body, "k-stock-1", token);
        QCOMPARE(again.status, 200);
        // Unchanged after the repeat: a delivery would stand at 9000 here if the key were not
        // honoured.
        QCOMPARE(flour(), once);
        QVERIFY(again.json["ingredients"].isArray());
        // A new key means a new write, even with an identical body. It proves that repeats are
        // recognised by the key and not by their content.
        QCOMPARE(keyed(method, path, body, "k-stock-2", token).status, 200);
        QCOMPARE(flour(), twice);
    }

    // The server prices a counter order from its menu, whatever the body says, and numbers it.
    void counterOrderPricedByServer_data()
    {
        // Each row is a body, the answer it must get and, for accepted orders, the total and the
        // stored lines. The refused rows leave these at 0 and empty, and they are not read.
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("total");
        QTest::addColumn<QJsonArray>("lines"); // {itemName, price, quantity, customNotes}

        // A line as the server stores it: name and unit price taken from the menu, the choices
        // written into one note.
        const auto line = [](const char *name, int price, int quantity, const QString &notes = {}) {
            return QJsonObject{{"itemName", name}, {"price", price}, {"quantity", quantity}, {"customNotes", notes}};
        };
        // Checks how the parts add up. The L size with the extra comes to 1050 each, so two make
        // 2100, and the 100 for the second dish gives 2200.
        QJsonObject withOptions{{"source", "counter"},
                                {"lang", "en"},
                                {"items", QJsonArray{counterItem("m-01", 2, "L", {"Harissa"}, {"Fromage"}, "bien cuite"),
                                                     counterItem("m-07", 1)}}};
        QTest::newRow("size, sauce, extra and note")
            << withOptions << 201 << "" << 2200
            << QJsonArray{line("Pizza Margherita", 1050, 2, "Size: L | Sauces: Harissa | Extras: Fromage | Note: bien cuite"),
                          line("Limonade 33cl", 100, 1)};
        // Only the labels inside the note change with the language. Dish, sauce and extra names
        // stay as the menu has them, and so does the price.
        QJsonObject arabic = withOptions;
        arabic["lang"] = "ar";
        QTest::newRow("notes in the order's language")
            << arabic << 201 << "" << 2200
            << QJsonArray{line("Pizza Margherita", 1050, 2,
                               QStringLiteral("الحجم: L | الصلصات: Harissa | الإضافات: Fromage | ملاحظة: bien cuite")),
                          line("Limonade 33cl", 100, 1)};
        // Puts a price of 1 on both the item and the order. The total must still be the menu's
        // 350.
        QJsonObject item = counterItem("m-05", 1);
        item["price"] = 1;
        QTest::newRow("prices in the body are not read")
            << QJsonObject{{"source", "counter"}, {"items", QJsonArray{item}}, {"totalPrice", 1}} << 201 << "" << 350
            << QJsonArray{line("Chorba frik", 350, 1)};
        // The line is 550 and the total 700, so the fee added here is 150. It is part of the total
        // only and makes no line of its own.
        QTest::newRow("a phone delivery adds the store's fee")
            << QJsonObject{{"source", "phone"},          {"lang", "en"},
                           {"orderType", "delivery"},    {"address", "3 Rue Khemisti, Oran"},
                           {"customerPhone", "0661223344"}, {"items", QJsonArray{counterItem("m-04", 1, {}, {"Mayonnaise"})}}}
            << 201 << "" << 700 << QJsonArray{line("Chawarma viande", 550, 1, "Sauces: Mayonnaise")};
        // The note lists what one pack holds and does not multiply it by the quantity of 2. The
        // total does: 420 twice is 840.
        QTest::newRow("a pack names its contents")
            << QJsonObject{{"source", "counter"}, {"lang", "en"}, {"items", QJsonArray{counterItem("m-10", 2, {}, {}, {}, "vite")}}}
            << 201 << "" << 840
            << QJsonArray{line("Menu chorba et limonade", 420, 2, "1× Chorba frik + 1× Limonade 33cl | Note: vite")};

        const QString gone = QStringLiteral("An item in your cart is no longer available");
        // Wraps one item in the smallest possible body, leaving out even the source, so each
        // refusal below comes from the item alone.
        const auto one = [](const QJsonObject &item) { return QJsonObject{{"items", QJsonArray{item}}}; };
        QTest::newRow("sold out") << one(counterItem("m-06", 1)) << 400 << gone << 0 << QJsonArray();
        QTest::newRow("no such dish") << one(counterItem("m-99", 1)) << 400 << gone << 0 << QJsonArray();
        // The pack itself is on the menu. What refuses it is a dish inside it, so packs have to be
        // checked down to their contents.
        QTest::newRow("a pack holding a sold-out dish") << one(counterItem("m-11", 1)) << 400 << gone << 0
                                                        << QJsonArray();
        QTest::newRow("no items") << QJsonObject{{"items", QJsonArray()}} << 400 << "Cart is empty" << 0 << QJsonArray();
        // Zero and 51 lie on either side of what is accepted; the quantity is refused and not cut
        // to the nearest allowed value.
        QTest::newRow("quantity 0") << one(counterItem("m-05", 0)) << 400 << "Invalid data" << 0 << QJsonArray();
        QTest::newRow("quantity 51") << one(counterItem("m-05", 51)) << 400 << "Invalid data" << 0 << QJsonArray();
        QTest::newRow("a size the dish lacks") << one(counterItem("m-01", 1, "XXL")) << 400 << "Invalid data" << 0
                                               << QJsonArray();
        // A dish with sizes has no price to fall back on in an order, so leaving the size out is
        // refused like naming a wrong one.
        QTest::newRow("a dish with sizes without one") << one(counterItem("m-01", 1)) << 400 << "Invalid data" << 0
                                                       << QJsonArray();
        QTest::newRow("a sauce the dish lacks") << one(counterItem("m-05", 1, {}, {"Ketchup"})) << 400
                                                << "Invalid data" << 0 << QJsonArray();
        // The two delivery rows each lack one field and get a sentence naming it, unlike the
        // general "Invalid data" of the item checks.
        QTest::newRow("a delivery without phone")
            << QJsonObject{{"source", "phone"}, {"orderType", "delivery"}, {"address", "3 Rue Khemisti, Oran"},
                           {"items", QJsonArray{counterItem("m-05", 1)}}}
            << 400 << "Please enter the customer phone" << 0 << QJsonArray();
        QTest::newRow("a delivery without address")
            << QJsonObject{{"source", "phone"}, {"orderType", "delivery"}, {"customerPhone", "0661223344"},
                           {"items", QJsonArray{counterItem("m-05", 1)}}}
            << 400 << "Please enter your delivery address" << 0 << QJsonArray();
    }

    // Sends the body once, checks answer and stored order, and for accepted bodies sends it a
    // second time to look at the numbering.
    void counterOrderPricedByServer()
    {
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(int, total);
        QFETCH(QJsonArray, lines);
        const QString token = ownerToken();
        // Counted before the request, because the demo store already has orders and only the
        // difference says anything.
        const int before = m_server.state()["orders"].toArray().size();
        const Answer answer = call("POST", QStringLiteral("/api/orders/counter"), body, token);
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.json["message"].toString(), message);
        if (status != 201) {
            // A refused order must leave nothing behind, not even a half-made record.
            QCOMPARE(m_server.state()["orders"].toArray().size(), before);
            return;
        }
        const QJsonObject order = answer.json.object();
        QVERIFY(order["_id"].toString().startsWith("o-"));
        QCOMPARE(order["status"].toString(), QStringLiteral("Pending"));
        QCOMPARE(order["totalPrice"].toInt(), total);
        QCOMPARE(order["items"].toArray(), lines);
        QCOMPARE(order["createdBy"].toString(), QStringLiteral("Karim Benali"));
        // Together with the Pending status this means the kitchen can start at once. A website
        // order in the same state would have to be confirmed first.
        QVERIFY(!order.contains("confirmedAt")); // a counter order never waits for a phone call
        QVERIFY(QDateTime::fromString(order["createdAt"].toString(), Qt::ISODateWithMs).isValid());
        QVERIFY(order["dailyNo"].toInt() >= 1);
        // The next order of the day takes the next number.
        const Answer next = call("POST", QStringLiteral("/api/orders/counter"), body, token);
        // The same body makes a second order because call() sends no Idempotency-Key. With a key
        // this would be the first answer again, and the number would not move.
        QCOMPARE(next.json["dailyNo"].toInt(), order["dailyNo"].toInt() + 1);
    }

    // "/_mock/price" changes what the server charges from then on, as the menu page of another PC would.
    void priceCommand_data()
    {
        // Each row gives a price command, an item to order and two results: what the order costs
        // and what the dish record then shows as its price.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QJsonObject>("item");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("shownPrice"); // the dish's own price afterwards

        // The extra is charged on top of the new price: 450 and 100 make 550, while the dish shows
        // 450.
        QTest::newRow("a one-size dish with an extra")
            << QStringLiteral("price?name=Burger%20classique&price=450")
            << counterItem("m-09", 1, "Normal", {}, {"Cheddar"}) << 550 << 450;
        QTest::newRow("a dish without sizes") << QStringLiteral("price?name=Chorba%20frik&price=400")
                                              << counterItem("m-05", 2) << 800 << 400;
        // Only the L size changes, so an order for it costs 1000 while the dish's own price stays
        // at 700. Writing the size's price over the dish's price would fail here.
        QTest::newRow("one size of several") << QStringLiteral("price?name=Pizza%20Margherita&price=1000&size=L")
                                             << counterItem("m-01", 1, "L") << 1000 << 700;
    }

    void priceCommand()
    {
        QFETCH(QString, command);
        QFETCH(QJsonObject, item);
        QFETCH(int, total);
        QFETCH(int, shownPrice);
        // The command carries its values in a query, already percent-encoded, and has no JSON
        // body.
        QVERIFY(m_server.command(command));
        const Answer answer = call("POST", QStringLiteral("/api/orders/counter"),
                                   QJsonObject{{"source", "counter"}, {"items", QJsonArray{item}}}, ownerToken());
        QCOMPARE(answer.status, 201);
        QCOMPARE(answer.json["totalPrice"].toInt(), total);
        // Finds the dish by the id used in the order and compares only that one. The others are
        // passed over without a check.
        for (const QJsonValue &dish : m_server.state()["menu"].toArray()) {
            if (dish["_id"] == item["menuItemId"])
                QCOMPARE(dish["price"].toInt(), shownPrice);
        }
        // An unknown name and a price that is no number are both errors, so a mistyped command
        // cannot pass unnoticed.
        QVERIFY(!m_server.command(QStringLiteral("price?name=Nothing&price=1")));
        QVERIFY(!m_server.command(QStringLiteral("price?name=Chorba%20frik&price=abc")));
    }

    // Every step the client may send, and the store's refusals.
    void statusSteps_data()
    {
        // The rows name orders from the seed made in statusSteps(), whose ids say which state they
        // start in.
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");

        QTest::newRow("forward") << "o-pending" << "Preparing" << 200 << "";
        // A client working offline may have moved an order on more than once and sends only the
        // last state, so jumps ahead are allowed.
        QTest::newRow("two steps folded") << "o-pending" << "Ready" << 200 << "";
        QTest::newRow("three steps folded") << "o-pending" << "Completed" << 200 << "";
        QTest::newRow("Ready to Completed") << "o-ready" << "Completed" << 200 << "";
        QTest::newRow("undo to Pending") << "o-preparing" << "Pending" << 200 << "";
        QTest::newRow("undo to Preparing") << "o-ready" << "Preparing" << 200 << "";
        // Going back is allowed by one step only, even from Completed. The rows further down
        // refuse two steps back.
        QTest::newRow("undo of Completed") << "o-completed" << "Ready" << 200 << "";
        // Setting the status an order already has is no error, so a repeated request does no harm.
        QTest::newRow("the status it has") << "o-preparing" << "Preparing" << 200 << "";
        QTest::newRow("cancel Pending") << "o-pending" << "Cancelled" << 200 << "";
        QTest::newRow("cancel Ready") << "o-ready" << "Cancelled" << 200 << "";
        QTest::newRow("confirmed website order") << "o-web-confirmed" << "Preparing" << 200 << "";
        QTest::newRow("cancel a website order waiting for its call") << "o-web" << "Cancelled" << 200 << "";

        // The phone call blocks every step ahead for a website order, but not cancelling it, as
        // the row above shows.
        QTest::newRow("website order before its call") << "o-web" << "Preparing" << 400
                                                       << "Confirm the order by phone first";
        // An order without a source is held to the rule for website orders, the stricter of the
        // two.
        QTest::newRow("order without source before its call") << "o-nosource" << "Ready" << 400
                                                              << "Confirm the order by phone first";
        QTest::newRow("two steps back") << "o-ready" << "Pending" << 400 << "Invalid status";
        QTest::newRow("Completed two steps back") << "o-completed" << "Preparing" << 400 << "Invalid status";
        QTest::newRow("cancel a completed order") << "o-completed" << "Cancelled" << 400 << "Invalid status";
        QTest::newRow("a cancelled order") << "o-cancelled" << "Pending" << 400 << "This order is cancelled";
        QTest::newRow("cancel a cancelled order") << "o-cancelled" << "Cancelled" << 400 << "This order is cancelled";
        // Status names are compared exactly, so the lower-case row below is as unknown as this
        // one.
        QTest::newRow("unknown status") << "o-pending" << "Served" << 400 << "Invalid status";
        QTest::newRow("lower-case status") << "o-pending" << "preparing" << 400 << "Invalid status";
        QTest::newRow("no such order") << "o-none" << "Preparing" << 404 << "Order not found";
    }

    void statusSteps()
    {
        QFETCH(QString, order);
        QFETCH(QString, status);
        QFETCH(int, code);
        QFETCH(QString, message);
        // Replaces all orders of the demo store with eight known ones, so each row starts from the
        // same states whatever the demo data holds.
        QVERIFY(resetWith([](QJsonObject &seed) {
            const auto make = [](const char *id, const char *status, const char *source, bool confirmed) {
                QJsonObject o{{"_id", id}, {"status", status}, {"createdAt", "2026-01-05T11:00:00.000Z"},
                              {"items", QJsonArray{QJsonObject{{"itemName", "Chorba frik"}, {"price", 350},
                                                               {"quantity", 1}, {"customNotes", ""}}}},
                              {"totalPrice", 350}};
                // An empty source leaves the field out entirely. That is how "o-nosource" comes to
                // differ from an order marked as online.
                if (*source)
                    o["source"] = source;
                if (confirmed)
                    o["confirmedAt"] = "2026-01-05T11:02:00.000Z";
                return o;
            };
            seed["orders"] = QJsonArray{make("o-pending", "Pending", "counter", false),
                                        make("o-preparing", "Preparing", "phone", false),
                                        make("o-ready", "Ready", "online", true),
                                        make("o-completed", "Completed", "counter", false),
                                        make("o-cancelled", "Cancelled", "counter", false),
                                        make("o-web", "Pending", "online", false),
                                        make("o-nosource", "Pending", "", false),
                                        make("o-web-confirmed", "Pending", "online", true)};
        }));
        // Reads the status from the server's state, apart from what the answer claims. An order
        // that does not exist gives an empty string, so the "no such order" row compares empty
        // with empty.
        const auto stored = [&] {
            for (const QJsonValue o : m_server.state()["orders"].toArray()) {
                if (o["_id"].toString() == order)
                    return o["status"].toString();
            }
            return QString();
        };
        const QString before = stored();
        const Answer answer = call("PATCH", QStringLiteral("/api/orders/%1/status").arg(order), {{"status", status}},
                                   ownerToken());
        QCOMPARE(answer.status, code);
        QCOMPARE(answer.json["message"].toString(), message);
        if (code == 200) {
            QCOMPARE(answer.json["_id"].toString(), order);
            QCOMPARE(answer.json["status"].toString(), status);
        }
        // For a refusal the expected value is the status read before the request, not one named in
        // the row.
        QCOMPARE(stored(), code == 200 ? status : before); // a refusal changes nothing
    }

    // Stepping orders takes "orders.update", cancelling "orders.cancel".
    void statusStepRights()
    {
        // One small order is enough here, as only the accounts differ. Being a counter order it
        // waits for no phone call, so nothing but the rights can refuse the steps.
        QVERIFY(resetWith([](QJsonObject &seed) {
            seed["orders"] = QJsonArray{QJsonObject{{"_id", "o-1"}, {"status", "Pending"}, {"source", "counter"}}};
        }));
        const QString path = QStringLiteral("/api/orders/o-1/status");
        const QString cashier = staffToken(QStringLiteral("amina"), QStringLiteral("caisse123"));
        // The cashier is refused first, which leaves the order Pending for the kitchen's step
        // below.
        const Answer cancel = call("PATCH", path, {{"status", "Cancelled"}}, cashier);
        QCOMPARE(cancel.status, 403);
        QCOMPARE(cancel.json["message"].toString(), QStringLiteral("You do not have permission to do this"));
        const QString kitchen = staffToken(QStringLiteral("yacine"), QStringLiteral("cuisine123"));
        // The same path and the same order, accepted for an account holding "orders.update": the
        // right depends on the status asked for and not on the address.
        QCOMPARE(call("PATCH", path, {{"status", "Preparing"}}, kitchen).status, 200);
    }

    // A dish record without `available` counts as sold out: the toggle makes it available, an
    // order for it is refused.
    void dishWithoutAvailable_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("available"); // undefined: unchanged
        // An empty body flips the present value. As the missing field counts as false, the flip
        // gives true.
        QTest::newRow("toggle without a value") << QJsonObject() << 200 << QJsonValue(true);
        QTest::newRow("set available") << QJsonObject{{"available", true}} << 200 << QJsonValue(true);
        QTest::newRow("set sold out") << QJsonObject{{"available", false}} << 200 << QJsonValue(false);
        // The text "true" is refused and not converted, so a client sending the wrong type hears
        // about it.
        QTest::newRow("not a bool") << QJsonObject{{"available", "true"}} << 400 << QJsonValue(QJsonValue::Undefined);
    }

    void dishWithoutAvailable()
    {
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        QFETCH(QJsonValue, available);
        QVERIFY(resetWith([](QJsonObject &seed) {
            // Arrays and objects taken out of a JSON value are copies. The changed dish therefore
            // has to be put back into the array, and the array back into the seed.
            QJsonArray menu = seed["menu"].toArray();
            for (int i = 0; i < menu.size(); ++i) {
                QJsonObject dish = menu[i].toObject();
                if (dish["_id"] == "m-05")
                    dish.remove("available");
                menu[i] = dish;
            }
            seed["menu"] = menu;
        }));
        const QString token = ownerToken();
        // Comes before the toggle, while the field is still missing, so it shows for each row that
        // such a dish cannot be ordered.
        const Answer order = call("POST", QStringLiteral("/api/orders/counter"),
                                  {{"items", QJsonArray{counterItem("m-05", 1)}}}, token);
        QCOMPARE(order.json["message"].toString(), QStringLiteral("An item in your cart is no longer available"));

        const Answer toggled = call("PATCH", QStringLiteral("/api/store/menu/m-05/toggle"), body, token);
        QCOMPARE(toggled.status, status);
        // A refused toggle has no dish to look at, so the undefined value in that row's last
        // column is never compared.
        if (status != 200) {
            QCOMPARE(toggled.json["message"].toString(), QStringLiteral("Invalid data"));
            return;
        }
        QCOMPARE(toggled.json["_id"].toString(), QStringLiteral("m-05"));
        QCOMPARE(toggled.json["available"], available);
    }

    // The store map carries the fields the client reads, with the opening state worked out from the
    // switch and the hours (Algeria time), and a logo that loads without a token.
    void storeMap()
    {
        const QString token = ownerToken();
        const QJsonObject store = call("GET", QStringLiteral("/api/store"), {}, token).json.object();
        QCOMPARE(store["slug"].toString(), QStringLiteral("petit-tlemcen"));
        QCOMPARE(store["ownerName"].toString(), QStringLiteral("Karim Benali"));
        // The public address is built on the server's own base URL, which the test therefore asks
        // for instead of writing it down.
        QCOMPARE(store["publicUrl"].toString(), m_server.baseUrl() + QStringLiteral("/s/petit-tlemcen"));
        QVERIFY(store["openState"].toObject().contains("open"));
        QVERIFY(!store.contains("suspended")); // the tests' switch stays on the server

        // Sent without the Authorization header on purpose: an image element in the client loads
        // such an address by itself and has no token to add.
        QNetworkReply *reply = m_net.get(QNetworkRequest(QUrl(m_server.baseUrl() + store["logoUrl"].toString())));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(reply->isFinished() || finished.wait(testlimits::kHangMs));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        // Decoding the bytes proves that a real picture came back. A status of 200 alone would
        // also fit an error page.
        QVERIFY(QImage::fromData(reply->readAll()).width() > 0);
        reply->deleteLater();

        // Hours around the present minute, in Algeria time (UTC+1, no daylight saving).
        const QDateTime minute = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() / 60 * 60, Qt::UTC);
        // Hours go to the server as local clock text, while stamp() gives the expected UTC time.
        // With a present time of 12:34:56 UTC the base is 12:34, so clock(60) is "14:34" and
        // stamp(60) ends in "T13:34:00.000Z". Late in the evening the closing time falls after
        // midnight and reads as earlier than the opening, so the server has to cope with such
        // hours too.
        const auto clock = [&](int minutes) {
            return minute.addSecs(60 * minutes).toOffsetFromUtc(3600).toString(QStringLiteral("HH:mm"));
        };
        const auto stamp = [&](int minutes) { return minute.addSecs(60 * minutes).toString(Qt::ISODateWithMs); };
        // Changes some store fields and then reads the state over HTTP. Fields not named keep
        // their values, so the calls below build on each other and their order matters.
        const auto openState = [&](const QJsonObject &set) {
            [&] { QVERIFY(m_server.command(QStringLiteral("store"), set)); }();
            return call("GET", QStringLiteral("/api/store"), {}, token).json["openState"].toObject();
        };
        QCOMPARE(openState({{"isOpen", true}, {"hours", QJsonObject{{"opens", clock(-60)}, {"closes", clock(60)}}}}),
                 QJsonObject({{"open", true}, {"closesAt", stamp(60)}}));
        // The switch is still on from the call before, so the reason for being closed can only be
        // the hours.
        QCOMPARE(openState({{"hours", QJsonObject{{"opens", clock(60)}, {"closes", clock(120)}}}}),
                 QJsonObject({{"open", false}, {"reason", "schedule"}, {"nextOpen", stamp(60)}}));
        // The hours still lie ahead, so both reasons apply. The switch wins, and no next opening
        // is promised, as nobody knows when it will be turned on again.
        QCOMPARE(openState({{"isOpen", false}}), QJsonObject({{"open", false}, {"reason", "manual"}}));
        // The switch answers the store map with the new state.
        const Answer opened = call("PATCH", QStringLiteral("/api/store/open"), {{"isOpen", true}}, token);
        QCOMPARE(opened.json["openState"]["open"].toBool(), false); // still outside the hours
        QCOMPARE(opened.json["isOpen"].toBool(), true);
    }

    // The menu: sorted by category then name, each dish with the record's fields and numbers.
    void menuRecords()
    {
        // Asks over HTTP instead of reading the state, since the order and the shape of the
        // records are what the answer adds.
        const QJsonArray menu = call("GET", QStringLiteral("/api/store/menu"), {}, ownerToken()).json.array();
        QVERIFY(menu.size() >= 8);
        QStringList order;
        for (const QJsonValue dish : menu) {
            // The key joins category and name with a line feed, which sorts below every printable
            // character. A category thus comes before a longer one starting with the same words:
            // "pizza" with all its dishes precedes "pizza x".
            order << dish["category"].toString().toCaseFolded() + QLatin1Char('\n') + dish["name"].toString().toCaseFolded();
            QVERIFY(dish["imageUrl"].isString());
            // The client gets an address to load and not the stored image field, so that field
            // must not leak into the answer.
            QVERIFY(!dish.toObject().contains("image"));
            // Checks the JSON type, as a price sent as text would still look right when printed.
            QVERIFY(dish["price"].isDouble());
            QVERIFY(dish["maxSauces"].isDouble());
            QVERIFY(dish["prepCost"].isDouble());
            for (const QJsonValue sauce : dish["sauces"].toArray())
                QVERIFY(sauce.isString());
        }
        QStringList sorted = order;
        sorted.sort();
        // Sorting a copy and comparing avoids writing the demo menu down here, so dishes can be
        // added without touching this test.
        QCOMPARE(order, sorted);
    }

    // The owner's dish form: the record it makes, and the store's refusals.
    void dishForm_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<QString>("photoType"); // empty: no photo part
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");

        // All values are text, as a form carries nothing else. Lists travel as JSON text inside
        // their field, and the server has to turn each back into its type.
        const QVariantMap dish{{"name", "Pizza Royale"},   {"category", "Pizzas"},
                               {"price", "900"},           {"description", "Jambon de dinde, champignons"},
                               {"maxSauces", "1"},         {"prepCost", "85.5"},
                               {"available", "true"},      {"sizes", R"([{"name":"M","price":900},{"name":"L","price":1200}])"},
                               {"sauces", R"(["Harissa","Ketchup"])"}, {"extras", R"([{"name":"Olives","price":50}])"}};
        QTest::newRow("new dish with a photo") << "/api/store/menu" << dish << "image/jpeg" << 201 << "";
        // Sends only two fields, so the row also shows that an edit leaves everything else alone.
        QTest::newRow("edit") << "/api/store/menu/m-05" << QVariantMap{{"price", "400"}, {"sauces", "[]"}} << ""
                              << 200 << "";
        // Built from the valid dish with a single thing changed, so the refusal can only come from
        // the number of sizes: nine against the eight allowed.
        QVariantMap nine = dish;
        QStringList sizes;
        for (int i = 1; i <= 9; ++i)
            sizes << QStringLiteral(R"({"name":"S%1","price":%1})").arg(i);
        nine["sizes"] = QLatin1Char('[') + sizes.join(QLatin1Char(',')) + QLatin1Char(']');
        QTest::newRow("nine sizes") << "/api/store/menu" << nine << "" << 400 << "A dish can have up to 8 sizes";
        QVariantMap unpriced = dish;
        unpriced["sizes"] = R"([{"name":"M","price":900},{"name":"L"}])";
        QTest::newRow("a size without price") << "/api/store/menu" << unpriced << "" << 400 << "Each size needs a price";
        // The photo's bytes are the same as in the accepted row and only the declared type
        // differs. The type of the part is thus what decides.
        QTest::newRow("a photo that is no image") << "/api/store/menu" << dish << "text/plain" << 400
                                                  << "Only image files (jpg, png, webp, gif) are allowed";
        QTest::newRow("price not a number") << "/api/store/menu/m-05" << QVariantMap{{"price", "cheap"}} << "" << 400
                                            << "Invalid data";
        QTest::newRow("sauces not a list") << "/api/store/menu/m-05" << QVariantMap{{"sauces", "Harissa"}} << "" << 400
                                           << "Invalid data";
        QTest::newRow("no name") << "/api/store/menu" << QVariantMap{{"price", "100"}} << "" << 400 << "Invalid data";
        // The data is fine and the dish is missing, hence 404 and a sentence of its own.
        QTest::newRow("no such dish") << "/api/store/menu/m-99" << QVariantMap{{"price", "100"}} << "" << 404
                                      << "Menu item not found";
    }

    void dishForm()
    {
        QFETCH(QString, path);
        QFETCH(QVariantMap, fields);
        QFETCH(QString, photoType);
        QFETCH(int, status);
        QFETCH(QString, message);
        const QString token = ownerToken();
        // The state before the request, kept to show that a refused form changed nothing.
        const QJsonObject before = m_server.state();

        // Made on the heap because sending happens later, in the event loop, and reads from it
        // until the reply is done.
        auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader,
                           QStringLiteral("form-data; name=\"%1\"").arg(it.key()));
            // The field names come from the row, so a row can leave a field out simply by not
            // having it.
            part.setBody(it.value().toString().toUtf8());
            form->append(part);
        }
        if (!photoType.isEmpty()) {
            QHttpPart photo;
            photo.setHeader(QNetworkRequest::ContentDispositionHeader,
                            QStringLiteral("form-data; name=\"image\"; filename=\"photo.jpg\""));
            photo.setHeader(QNetworkRequest::ContentTypeHeader, photoType);
            // The first bytes look like those of a JPEG and the rest is plain text. The space
            // after the last escape matters: a hexadecimal digit there would be read as part of
            // it.
            photo.setBody("\xff\xd8\xff\xe0 not really a photo");
            form->append(photo);
        }
        QNetworkRequest request(QUrl(m_server.baseUrl() + path));
        // No content type is set by hand. The network manager takes it from the form, with the
        // boundary that separates the parts.
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        // A path ending in "/menu" makes a new dish with POST; one with an id behind it, such as
        // "/api/store/menu/m-05", is an edit with PUT.
        QNetworkReply *reply = m_net.sendCustomRequest(request, path.endsWith("/menu") ? "POST" : "PUT", form);
        // Hands the form to the reply, so it lives as long as the sending needs it and is deleted
        // together with the reply.
        form->setParent(reply);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(reply->isFinished() || finished.wait(testlimits::kHangMs));
        const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        QCOMPARE(code, status);
        QCOMPARE(answer["message"].toString(), message);
        if (status >= 300) {
            // Compares the whole menu and not one dish, so a record that was added and left behind
            // would show as well.
            QCOMPARE(m_server.state()["menu"], before["menu"]); // a refused form changes nothing
            return;
        }
        if (status == 201) {
            // The form sent "900" as text. Comparing JSON values makes sure it was stored as a
            // number, and the lines below do the same for the fraction and the flag.
            QCOMPARE(answer["price"], QJsonValue(900));
            QCOMPARE(answer["maxSauces"], QJsonValue(1));
            QCOMPARE(answer["prepCost"], QJsonValue(85.5));
            QCOMPARE(answer["available"], QJsonValue(true));
            QCOMPARE(answer["sauces"].toArray(), QJsonArray({"Harissa", "Ketchup"}));
            QCOMPARE(answer["sizes"].toArray()[1].toObject(), QJsonObject({{"name", "L"}, {"price", 1200}}));
            QVERIFY(!answer.contains("image"));
            // The photo loads from its address without a token.
            QNetworkReply *photo = m_net.get(QNetworkRequest(QUrl(m_server.baseUrl() + answer["imageUrl"].toString())));
            QSignalSpy loaded(photo, &QNetworkReply::finished);
            QVERIFY(photo->isFinished() || loaded.wait(testlimits::kHangMs));
            // Byte for byte what was uploaded, so the server neither decodes nor converts
            // pictures.
            QCOMPARE(photo->readAll(), QByteArray("\xff\xd8\xff\xe0 not really a photo"));
            photo->deleteLater();
        } else {
            QCOMPARE(answer["price"], QJsonValue(400));
            // The text "[]" has to empty the list. It differs from leaving the field out, which
            // would keep the old sauces.
            QCOMPARE(answer["sauces"].toArray(), QJsonArray());
            QCOMPARE(answer["name"].toString(), QStringLiteral("Chorba frik")); // fields not sent stay
        }
    }

    // The live orders: live statuses only, newest first, times relative to the reset.
    void liveOrders()
    {
        const Answer live = call("GET", QStringLiteral("/api/orders"), {}, ownerToken());
        QCOMPARE(live.status, 200);
        const QJsonArray orders = live.json.array();
        // The number of live orders in the demo seed. A change to the demo data has to be followed
        // here.
        QCOMPARE(orders.size(), 7);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // Starts one second ahead, so the first comparison passes even for an order stamped just
        // now.
        qint64 previous = now + 1000;
        for (const QJsonValue order : orders) {
            QVERIFY(QStringList({"Pending", "Preparing", "Ready"}).contains(order["status"].toString()));
            const qint64 created = QDateTime::fromString(order["createdAt"].toString(), Qt::ISODateWithMs)
                                       .toMSecsSinceEpoch();
            QVERIFY(created <= previous);
            // The demo's order times move with each reset. Fixed dates in the seed would fail here
            // as soon as they were an hour old.
            QVERIFY(now - created < 60 * 60 * 1000);
            previous = created;
        }
        // The two newest wait for their phone call.
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(orders[i]["source"].toString(), QStringLiteral("online"));
            QVERIFY(!orders[i].toObject().contains("confirmedAt"));
        }
    }

    // Who may read the live orders: the owner, "orders" or "kitchen", and an empty list (an account
    // from before lists existed).
    void liveOrdersRights_data()
    {
        // Each row replaces the rights of one staff account before it signs in.
        QTest::addColumn<QJsonArray>("permissions");
        QTest::addColumn<int>("status");
        QTest::newRow("orders") << QJsonArray{"orders"} << 200;
        QTest::newRow("kitchen") << QJsonArray{"kitchen"} << 200;
        // An empty list means no restriction here, not an account without rights, so it must not
        // be read like the two rows below.
        QTest::newRow("empty list") << QJsonArray{} << 200;
        QTest::newRow("pos alone") << QJsonArray{"pos"} << 403;
        QTest::newRow("pos and stock") << QJsonArray{"pos", "stock.view"} << 403;
    }

    void liveOrdersRights()
    {
        QFETCH(QJsonArray, permissions);
        QFETCH(int, status);
        // The first staff record is the account that signs in below. It is a copy, so the changed
        // record goes back into the array and the array into the seed.
        QVERIFY(resetWith([&](QJsonObject &seed) {
            QJsonArray staff = seed["staff"].toArray();
            QJsonObject amina = staff[0].toObject();
            amina["permissions"] = permissions;
            staff[0] = amina;
            seed["staff"] = staff;
        }));
        const Answer live = call("GET", QStringLiteral("/api/orders"), {}, staffToken("amina", "caisse123"));
        QCOMPARE(live.status, status);
        if (status == 403)
            QCOMPARE(live.json["message"].toString(), QStringLiteral("You do not have permission to do this"));
    }

    void phoneConfirmation()
    {
        // The id of an order in the demo seed. It has to be there and unconfirmed after a reset,
        // or the first request below cannot pass.
        const QString path = QStringLiteral("/api/orders/o-6f2a9b1e4c7d0a13/confirm");
        const Answer confirmed = call("PATCH", path, {}, staffToken("amina", "caisse123"));
        QCOMPARE(confirmed.status, 200);
        QCOMPARE(confirmed.json["_id"].toString(), QStringLiteral("o-6f2a9b1e4c7d0a13"));
        // The name comes from the account behind the token. The request itself has an empty body
        // and names nobody.
        QCOMPARE(confirmed.json["confirmedBy"].toString(), QStringLiteral("Amina Haddad"));
        QVERIFY(QDateTime::fromString(confirmed.json["confirmedAt"].toString(), Qt::ISODateWithMs).isValid());
        const Answer missing = call("PATCH", QStringLiteral("/api/orders/o-none/confirm"), {}, ownerToken());
        QCOMPARE(missing.status, 404);
        QCOMPARE(missing.json["message"].toString(), QStringLiteral("Order not found"));
        // This order was confirmed just above, so the call also shows that confirming again is no
        // error, as happens when two people press the button. The kitchen account, with only
        // "orders.update" and "kitchen", may do it.
        const Answer kitchenOnly = call("PATCH", path, {}, staffToken("yacine", "cuisine123"));
        QCOMPARE(kitchenOnly.status, 200);
    }

    // A seed that asks for its past orders by count and for the stocked demo's stock: pages of 200
    // then the rest, the repeated phone found without its spaces, nothing for "pizza", six to buy.
    void seedKeysForHistoryAndStock()
    {
        // Gives a count instead of a list of orders and leaves the making of them to the server.
        QVERIFY(resetWith([](QJsonObject &seed) {
            seed["pastOrders"] = QJsonObject{{"count", 230}};
            seed["stocked"] = true;
        }));
        const QString token = ownerToken();
        // The live orders are part of the "All" list too, so their number is needed for the total
        // below.
        const int live = m_server.state()["orders"].toArray().size();
        const QJsonArray first = call("GET", QStringLiteral("/api/orders?status=All"), {}, token).json.array();
        QCOMPARE(first.size(), 200);
        // The next page is asked for by the time of the last order received. The time holds
        // colons, and a time with an offset would hold a plus sign, so it is encoded before it
        // goes into a query.
        const QString before = QString::fromLatin1(QUrl::toPercentEncoding(first.last()["createdAt"].toString()));
        const QJsonArray second
            = call("GET", QStringLiteral("/api/orders?status=All&before=") + before, {}, token).json.array();
        // With 230 past orders and the live ones on top, the second page holds 30 more than there
        // are live orders. The sum is right only if the page starts strictly before the given
        // time; otherwise the last order of the first page would be counted twice.
        QCOMPARE(first.size() + second.size(), 230 + live);

        // The search text goes in the body of a POST, so it needs no encoding.
        const auto found = [&](const QString &q) {
            return call("POST", QStringLiteral("/api/orders/search"), {{"q", q}}, token).json.array();
        };
        const QJsonArray byPhone = found(QStringLiteral("0661210000"));
        // More than one hit makes the check in the loop worth something, as it has to hold for a
        // number used again and again.
        QVERIFY(byPhone.size() > 1);
        for (const QJsonValue order : byPhone)
            QCOMPARE(order["customerPhone"].toString(), QStringLiteral("0661 21 00 00"));
        QVERIFY(found(QStringLiteral("pizza")).isEmpty());
        // Taken from the second page, so the search has to reach beyond the first 200 orders.
        const QString id = second.first()["_id"].toString();
        // The last six characters in capitals, as a short order number would be typed. The search
        // has to match the end of an id whatever its case.
        const QJsonArray byNumber = found(id.right(6).toUpper());
        QVERIFY(!byNumber.isEmpty());
        QCOMPARE(byNumber.first()["_id"].toString(), id);

        int toBuy = 0;
        const QJsonArray stock = call("GET", QStringLiteral("/api/stock"), {}, token).json["ingredients"].toArray();
        // Counts ingredients with something to buy, not the amounts, so quantities in the demo can
        // shift without changing the result as long as the same items run low.
        for (const QJsonValue item : stock)
            toBuy += item["toBuy"].toDouble() > 0 ? 1 : 0;
        QCOMPARE(toBuy, 6);
    }

    // The commands that make orders appear or change as on another PC.
    void orderCommands()
    {
        const QString token = ownerToken();
        const auto live = [&] { return call("GET", QStringLiteral("/api/orders"), {}, token).json.array(); };
        // Looks among the live orders only and gives an empty object for the rest. The test uses
        // this further down to see that a completed order has left the list.
        const auto byId = [&](const QString &id) {
            for (const QJsonValue order : live()) {
                if (order["_id"].toString() == id)
                    return order.toObject();
            }
            return QJsonObject();
        };
        // Empty body, no token, as the tour sends them.
        QNetworkRequest plain(QUrl(m_server.baseUrl() + QStringLiteral("/_mock/web")));
        QNetworkReply *reply = m_net.post(plain, QByteArray());
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(reply->isFinished() || finished.wait(testlimits::kHangMs));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        reply->deleteLater();
        // The newest order comes first in the live list, so right after the command this must be
        // the one it made.
        QJsonObject web = live().first().toObject();
        QCOMPARE(web["source"].toString(), QStringLiteral("online"));
        QCOMPARE(web["status"].toString(), QStringLiteral("Pending"));
        QVERIFY(!web.contains("confirmedAt"));
        // The numbering goes on from the demo's orders of the day. The counter order below gets
        // 26, so both kinds share one sequence.
        QCOMPARE(web["dailyNo"].toInt(), 25);

        QVERIFY(m_server.command(QStringLiteral("confirm")));
        // Fetched again because `web` is a copy from before the confirmation and would not show
        // it.
        web = byId(web["_id"].toString());
        QVERIFY(!web["confirmedAt"].toString().isEmpty());
        QCOMPARE(web["confirmedBy"].toString(), QStringLiteral("Amina Haddad"));

        QVERIFY(m_server.command(QStringLiteral("counter")));
        const QJsonObject counter = live().first().toObject();
        QCOMPARE(counter["source"].toString(), QStringLiteral("counter"));
        QCOMPARE(counter["status"].toString(), QStringLiteral("Pending"));
        QCOMPARE(counter["dailyNo"].toInt(), 26);

        // The time is given as an age. Two lines below, the stored order no longer holds that
        // object, so the server has turned it into a real time.
        QVERIFY(m_server.command(QStringLiteral("order"), {{"_id", "o-test"}, {"status", "Ready"},
                                                            {"createdAt", QJsonObject{{"minutesAgo", 1}}}}));
        QCOMPARE(byId("o-test")["status"].toString(), QStringLiteral("Ready"));
        QVERIFY(!byId("o-test")["createdAt"].isObject());
        // The same id again changes the order instead of adding another, and only the status is
        // sent along.
        QVERIFY(m_server.command(QStringLiteral("order"), {{"_id", "o-test"}, {"status", "Preparing"}}));
        QCOMPARE(byId("o-test")["status"].toString(), QStringLiteral("Preparing"));
        QVERIFY(m_server.command(QStringLiteral("status"), {{"id", "o-test"}, {"status", "Completed"}}));
        // Completed is no live status, so an empty object here means the order has left the list,
        // not that it was deleted.
        QVERIFY(byId("o-test").isEmpty());
        QVERIFY(!m_server.command(QStringLiteral("status"), {{"id", "o-none"}, {"status", "Ready"}}));
    }

    // The contract: every message the server's code can send is a sentence of the client's error
    // table, read from the code itself, so a new sentence fails here until the table knows it.
    void everyMessageIsASentenceOfTheErrorTable()
    {
        const QVariantMap table = errorTable();
        // An empty table would make every sentence below look missing. Stopping here points at the
        // QML module as the cause.
        QVERIFY(!table.isEmpty());
        QJsonArray found;
        QVERIFY(readMessages(QStringLiteral(ZANVO_SOURCE_DIR "/tools/testserver"), &found));
        QSet<QString> sentences;
        for (const QJsonValue place : found) {
            // File and line go into each failure text, so a new sentence can be found without
            // searching the server's code.
            const QString where = place["file"].toString() + QLatin1Char(':') + QString::number(place["line"].toInt());
            // A message put together at run time can match no fixed entry of a table, so it fails
            // here even before the look-up.
            QVERIFY2(place.toObject().contains("message"),
                     qPrintable(where + QStringLiteral(" sends a message that is not a fixed sentence: ")
                                + place["unresolved"].toString()));
            const QString message = place["message"].toString();
            QVERIFY2(table.contains(message), qPrintable(where + QStringLiteral(" sends \"") + message
                                                         + QStringLiteral("\", which the error table lacks")));
            // Collected for the check after the loop: if the reader found nothing, the loop would
            // not run at all and the test would pass without having looked.
            sentences << message;
        }
        // The reader found the server's sentences at all: sign-in, orders, the menu.
        for (const char *known : {"Invalid phone number or password", "Invalid restaurant, username or password",
                                  "An item in your cart is no longer available", "Confirm the order by phone first",
                                  "Menu item not found", "Invalid data"})
            QVERIFY2(sentences.contains(QString::fromUtf8(known)), known);
    }

    // The reader reports a sentence the table lacks and a message it cannot read as a fixed text,
    // and leaves the tests' own "/_mock/" commands out.
    void newMessagesAreCaught()
    {
        // A folder of its own, removed at the end of the test, so the made-up server code is never
        // mixed with the real one.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile area(folder.filePath(QStringLiteral("area_new.py")));
        QVERIFY(area.open(QIODevice::WriteOnly));
        // Five cases in one small file: a text behind a constant, one put together at run time,
        // one raised as an exception, one in a successful reply, and one in a function registered
        // only under "/_mock/", which must not be reported.
        area.write("from core import Refused, Reply, error\n"
                   "NEW = \"Something new went wrong\"\n"
                   "def register(router, server):\n"
                   "    def a(req, state):\n"
                   "        return error(400, NEW)\n"
                   "    def b(req, state):\n"
                   "        return error(400, \"Oops: %s\" % req.path)\n"
                   "    def c(req, state):\n"
                   "        raise Refused(\"Invalid data\")\n"
                   "    def d(req, state):\n"
                   "        return Reply(200, {\"message\": \"Saved\"})\n"
                   "    def control(req, state):\n"
                   "        return error(400, \"seconds must be a number\")\n"
                   "    router.add(\"POST\", \"/api/a\", a)\n"
                   "    router.add(\"POST\", \"/_mock/control\", control, auth=False)\n");
        // Closed before the reader starts, since that is another process and would not see text
        // still in this one's buffer.
        area.close();
        QJsonArray found;
        QVERIFY(readMessages(folder.path(), &found));
        QStringList seen;
        for (const QJsonValue place : found)
            seen << (place.toObject().contains("message") ? place["message"].toString()
                                                          : QStringLiteral("?") + place["unresolved"].toString());
        // Results come in the order of the code. The constant is followed to its text, and the
        // formatted message is given as the expression itself, marked here with "?". The control
        // command's sentence is absent.
        QCOMPARE(seen, QStringList({"Something new went wrong", "?'Oops: %s' % req.path", "Invalid data", "Saved"}));
        QVERIFY(!errorTable().contains(seen.first()));
    }

    // A stock brought in today takes its use of the last 14 days from the orders cooked before: in
    // the averages, what to buy (whole pieces) and the daily use, never in the quantity. Cancelled
    // orders and older days count for nothing in the averages.
    void stockUseBeforeTracking()
    {
        // Makes an order with a single kind of item. The id is built from the age, so two orders
        // of the same age would clash.
        auto past = [](int minutesAgo, const QString &status, int quantity) {
            return QJsonObject{{"_id", QStringLiteral("o-past-%1").arg(minutesAgo)}, {"status", status},
                               {"source", "counter"}, {"type", "pickup"}, {"createdAt", QJsonObject{{"minutesAgo", minutesAgo}}},
                               {"items", QJsonArray{QJsonObject{{"itemName", "Pain maison"}, {"price", 50},
                                                                {"quantity", quantity}, {"customNotes", ""}}}},
                               {"deliveryFee", 0}, {"totalPrice", 50 * quantity}};
        };
        QVERIFY(resetWith([&](QJsonObject &seed) {
            // Three pieces two days ago count. Five from a cancelled order and seven from twenty
            // days ago do not, each for a different reason.
            seed["pastOrders"] = QJsonArray{past(2 * 1440, "Completed", 3), past(3 * 1440, "Cancelled", 5),
                                            past(20 * 1440, "Completed", 7)};
            // Emptied so that no other old orders of the demo add to the use reckoned below.
            seed["olderOrders"] = QJsonArray{};
        }));
        const QString token = ownerToken();
        // The ingredient starts at zero and its recipe takes one piece for each item sold, so the
        // use in pieces equals the quantity ordered.
        const QJsonObject body{
            {"ingredients", QJsonArray{QJsonObject{{"id", "bread"}, {"name", "Pain"}, {"unit", "pcs"}, {"quantity", 0},
                                                   {"minQuantity", 10}, {"coverDays", 7}, {"cost", 20}}}},
            {"recipes", QJsonArray{QJsonObject{{"key", "item:Pain maison"},
                                               {"lines", QJsonArray{QJsonObject{{"ingredientId", "bread"},
                                                                                {"quantity", 1}}}}}}}};
        const Answer imported = call("POST", QStringLiteral("/api/stock/import"), body, token);
        QCOMPARE(imported.status, 200);
        const QJsonObject bread = imported.json.object()["ingredients"].toArray().first().toObject();
        QCOMPARE(bread["quantity"].toDouble(), 0.0);
        // Three pieces over 14 days are 0.214 a day, rounded to three places. With the cancelled
        // order it would be 8 in 14, or 0.571.
        QCOMPARE(bread["avgDaily"].toDouble(), 0.214);
        QCOMPARE(bread["toBuy"].toDouble(), 2.0); // 1.5 pieces for 7 days, bought whole
        QCOMPARE(bread["status"].toString(), QStringLiteral("out"));

        // Uses the id from the answer and not the "bread" sent in the import, since the server's
        // own record decides what it is called.
        const QJsonArray days = call("GET", QStringLiteral("/api/stock/usage?ingredient=%1&days=30")
                                                .arg(bread["id"].toString()), {}, token).json.array();
        QCOMPARE(days.size(), 30);
        double used = 0;
        for (const QJsonValue &day : days)
            used += day.toObject()["used"].toDouble();
        // Over 30 days the older order counts as well: 3 and 7 make 10. Only the cancelled one
        // stays out, so the shorter span belongs to the average and not to the daily list.
        QCOMPARE(used, 10.0);
        // The list ends with today, on which nothing was cooked. The earlier use has to stay on
        // its own days instead of being booked on the day of the import.
        QCOMPARE(days.last().toObject()["used"].toDouble(), 0.0);
        const QJsonArray moves = m_server.state()["stock"].toObject()["movements"].toArray();
        // One movement, the opening one. The use worked out from past orders is not written as
        // movements, which would have pulled the quantity below zero.
        QCOMPARE(moves.size(), 1);
        QCOMPARE(moves.first().toObject()["note"].toString(), QStringLiteral("start"));
    }

    void requestsAreLogged()
    {
        // Empties the log just before the request, so the single entry expected below can only be
        // this one.
        QVERIFY(m_server.command(QStringLiteral("log/clear")));
        call("POST", QStringLiteral("/api/auth/login"), {{"phone", "0550123456"}, {"password", "demo1234"}});
        const QJsonArray log = m_server.log();
        QCOMPARE(log.size(), 1);
        const QJsonObject entry = log.first().toObject();
        QCOMPARE(entry["method"].toString(), QStringLiteral("POST"));
        QCOMPARE(entry["path"].toString(), QStringLiteral("/api/auth/login"));
        QCOMPARE(entry["json"].toObject()["phone"].toString(), QStringLiteral("0550123456"));
        bool sawType = false;
        // Each header is a pair in the log, name first. Header names ignore case in HTTP, and the
        // network library may send them in another spelling, so the comparison ignores it too.
        for (const QJsonValue &h : entry["headers"].toArray())
            sawType = sawType || h.toArray().first().toString().compare("Content-Type", Qt::CaseInsensitive) == 0;
        QVERIFY(sawType);
    }

    // A test program that ends without stopping its server (a crash, a fatal error) leaves no
    // server behind: the server would hold the test's output open and keep ctest waiting.
    void serverEndsWithItsTestProgram_data()
    {
        // Two ways to end that leave no chance to clean up, one from outside and one from within,
        // so the server has to notice the end by itself.
        QTest::addColumn<QString>("how");
        QTest::newRow("killed") << "killed";
        QTest::newRow("fatal") << "fatal";
    }

    void serverEndsWithItsTestProgram()
    {
        QFETCH(QString, how);
        QProcess program;
        // Passes the child's error text on to this run's output. Its standard output stays
        // separate, as the process id is read from there.
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kServerThenEnd), how});
        QVERIFY(program.waitForFinished(testlimits::kHangMs));
        // Both signals count as a crash. A child that could not start its server returns 2 instead
        // and stops the test here, before an empty output is read.
        QCOMPARE(program.exitStatus(), QProcess::CrashExit);
        const QByteArray out = program.readAllStandardOutput().trimmed();
        QVERIFY2(out.startsWith("SERVER "), out.constData());
        // Seven is the length of "SERVER " with its space. Text that is no number gives 0, which
        // the next line catches.
        const qint64 server = out.mid(7).toLongLong();
        QVERIFY(server > 0);
        // The server needs a moment to notice, so its end is polled for instead of being checked
        // once.
        const bool gone = QTest::qWaitFor([server] { return processGone(server); }, testlimits::kHangMs);
        // Clears up before the failure is reported. A server left running would hold this test's
        // output open, the very thing the test guards against.
        if (!gone)
            ::kill(pid_t(server), SIGKILL);
        QVERIFY2(gone, "the server outlived its test program");
    }

    // The wrapper every ctest entry runs in stops what the test left running and keeps its exit code.
    void isolatedRunStopsWhatTheTestLeft()
    {
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The command starts a long sleep in the background, prints its process id and ends at
        // once with code 3, so the sleep is left over when the wrapper sees its command finish.
        run.start(QStringLiteral(ZANVO_SOURCE_DIR "/tests/run-isolated.sh"),
                  {QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("sleep 600 & echo $!; exit 3")});
        QVERIFY(run.waitForFinished(testlimits::kHangMs));
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        // The wrapper must pass the test's own result on. Returning the code of its clean-up would
        // turn a failed test into a passed one.
        QCOMPARE(run.exitCode(), 3);
        const qint64 left = run.readAllStandardOutput().trimmed().toLongLong();
        QVERIFY(left > 0);
        // Far shorter than waiting for the sleep to end by itself would suggest: the process has
        // to be stopped, and it may take a moment to disappear.
        const bool gone = QTest::qWaitFor([left] { return processGone(left); }, testlimits::kHangMs);
        if (!gone)
            ::kill(pid_t(left), SIGKILL);
        QVERIFY2(gone, "a program the test started outlived it");
    }
};

// Runs either the tests or the child that dies on purpose. The argument has to be looked at before
// the QtTest setup, because the child makes its own application object and a process may have only
// one. It also keeps QtTest from reading an option it does not know.
int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], kServerThenEnd) == 0)
        return startServerThenEnd(argc, argv);
    // What QTEST_MAIN does.
    QTEST_MAIN_SETUP()
    TestServerTest test;
    // Tells QtTest where this source file lies, which it needs to find test data next to it.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_testserver.moc"
