/*
 * Drives a Session against a scripted test server over local HTTP and checks what reaches the
 * callbacks, the session's state and the disk. A test usually signs in, scripts the server's next
 * answers, calls the session and then waits for a visible change, because answers arrive through
 * the event loop. One server serves the whole class, and init() resets it together with the token,
 * settings, saved accounts and cache, so tests do not depend on each other. The order inside a
 * test matters: faults are scripted after the sign-in unless the sign-in is meant to meet them,
 * and the server's log is cleared before requests are counted.
 */
#include "desktop.h"
#include "errortable.h"
#include "hanglimit.h"
#include "offlineaccounts.h"
#include "outbox.h"
#include "session.h"
#include "testfiles.h"
#include "testserver.h"
#include "tokenstore.h"

#include <algorithm>

#include <QBuffer>
#include <QDirIterator>
#include <QImageReader>
#include <QImageWriter>
#include <QJSEngine>
#include <QNetworkReply>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSettings>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// A statically linked QML plugin has to be imported by name, or the linker may leave it out;
// fromQml() needs it for its `import Zanvo`.
Q_IMPORT_QML_PLUGIN(ZanvoPlugin)

namespace {

// Phone, password and store id belong to the owner of the test server's demo store. The id also
// appears in the expected cache file name, so these values and the server's data have to change
// together.
const QString kPhone = QStringLiteral("0550123456");
const QString kPassword = QStringLiteral("demo1234");
const QString kStoreId = QStringLiteral("st-6f2a91c04e");
// The messages are compared word for word with what the session reports. A changed wording there
// must be repeated here and, as nativeMessagesAreInTheErrorTable() checks, in the UI's table.
const QString kNetworkError = QStringLiteral("Connection problem, check your internet and try again");
const QString kServerError = QStringLiteral("Server error, please try again");
const QString kSuspended = QStringLiteral("This restaurant account is suspended. Contact Zanvo support.");
const QString kNoPermission = QStringLiteral("You do not have permission to do this");
const QString kWrongOwner = QStringLiteral("Invalid phone number or password");
const QString kOfflineUnknown
    = QStringLiteral("No internet: this account has not signed in on this PC yet. Connect once to use it offline.");
const QString kOfflineTooOld
    = QStringLiteral("No internet: this account has not been online for 30 days. Connect to sign in.");
const QString kImagesOnly = QStringLiteral("Only image files (jpg, png, webp, gif) are allowed");
const QString kSignInAgain = QStringLiteral("Sign in again to send the changes saved on this PC.");
// A day is 86,400,000 ms, and the 30 days of thirtyDayLimit() make 2,592,000,000 ms. That is more
// than a 32-bit int holds, so the constant is 64 bits wide and the product is computed that way.
constexpr qint64 kDay = 24LL * 3600 * 1000;

// A Session whose callbacks can be given from script, as the UI gives them.
struct Client
{
    // Declared before the session on purpose: members are destroyed in reverse order, so the
    // session goes first and the engine that its callbacks belong to is still alive then.
    QJSEngine engine;
    Session session;

    Client()
    {
        // The session is a plain member without a parent. Left to the engine's default, the
        // garbage collector could take it for a script object and delete it.
        QJSEngine::setObjectOwnership(&session, QJSEngine::CppOwnership);
        engine.newQObject(&session);
        engine.globalObject().setProperty(QStringLiteral("results"), engine.newArray());
    }
    // Each callback made here pushes its argument to the one `results` array. Answers therefore
    // add up over a test, and a second call of the same callback would show as an extra answer.
    QJSValue callback() { return engine.evaluate(QStringLiteral("(function (r) { results.push(r) })")); }
    QJSValue value(const QVariantMap &map) { return engine.toScriptValue(map); }
    int answers() { return engine.globalObject().property("results").property("length").toInt(); }
    // Gives the newest answer. With none yet the index wraps to the largest quint32, where the
    // array holds nothing, so the value is undefined and checks on its properties fail.
    QJSValue last() { return engine.globalObject().property("results").property(quint32(answers() - 1)); }
};

// Worked out on each call, not kept in a constant: the path contains the organization and
// application names, which initTestCase() sets only after constants are initialised.
QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

// Picks the logged requests whose method and path match exactly, in the order of the log. Callers
// that take first() rely on there being at least one, so they wait for the request beforehand.
QJsonArray entries(const QJsonArray &log, const QString &method, const QString &path)
{
    QJsonArray found;
    for (const QJsonValue &entry : log) {
        if (entry["method"].toString() == method && entry["path"].toString() == path)
            found.append(entry);
    }
    return found;
}

// Each logged header is a pair of name and value. Names are compared without regard to case, as
// HTTP defines them. A missing header gives a null string, so isEmpty() serves as the check that a
// header was not sent.
QString header(const QJsonValue &entry, const QString &name)
{
    for (const QJsonValue &h : entry["headers"].toArray()) {
        if (h[0].toString().compare(name, Qt::CaseInsensitive) == 0)
            return h[1].toString();
    }
    return {};
}

// Keeps the order in which the headers were sent and lowers the names, so that headersAndBodies()
// can compare the order itself.
QStringList headerNames(const QJsonValue &entry)
{
    QStringList names;
    for (const QJsonValue &h : entry["headers"].toArray())
        names << h[0].toString().toLower();
    return names;
}

// Finds a timer by its object name among the session's direct children. The result is null when
// the name is not there, so tests verify the pointer before they use it.
QTimer *timer(Session &session, const char *name)
{
    return session.findChild<QTimer *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

void fire(QTimer *t)
{
    // QTimer's timeout signal cannot be emitted from outside the class, but it can be invoked by
    // name. The connected slots run before this returns, so a test can play a minute of ticks
    // without waiting. A failure here leaves only this helper, though the test still counts as
    // failed.
    QVERIFY(QMetaObject::invokeMethod(t, "timeout"));
}

// A loopback address where nothing listens: every request gets no answer at once.
QString deadUrl()
{
    // Port 0 lets the system choose a free port. The probe is closed again before the address is
    // returned, so a connection to it is refused at once instead of running into a time-out.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// A JPEG of the picture whose EXIF data says "turn 90 degrees clockwise to show" (orientation 6),
// as a camera held on its side writes it.
bool writeTurnedJpeg(const QImage &picture, const QString &path)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "JPEG", 95))
        return false;
    // The pieces contain zero bytes, so each is given its length. They add up to 8 + 2 + 12 + 4 =
    // 26 bytes.
    const QByteArray tiff = QByteArray("MM\x00\x2a\x00\x00\x00\x08", 8) // big-endian, first IFD at 8
                            + QByteArray("\x00\x01", 2)                 // one entry
                            + QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00", 12) // Orientation=6
                            + QByteArray("\x00\x00\x00\x00", 4);                                 // no next IFD
    const QByteArray exif = QByteArray("Exif\x00\x00", 6) + tiff;
    // The length field of a JPEG segment counts its own two bytes but not the marker. Here it is 6
    // + 26 + 2 = 34, written below with the high byte first as 0x00 0x22.
    const int length = int(exif.size()) + 2;
    QByteArray segment("\xff\xe1", 2);
    segment.append(char(length >> 8)).append(char(length & 0xff)).append(exif);
    jpeg.insert(2, segment); // right after the start-of-image marker
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(jpeg) == jpeg.size();
}

QStringList capturedMessages;
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedMessages << message;
}

} // namespace

class SessionTest : public QObject
{
    Q_OBJECT

    TestServer m_server;
    // The time that thirtyDayLimit() feeds to OfflineAccounts through a clock reading this member.
    // init() sets an empty clock again, so a later test does not run on this time.
    qint64 m_now = 0;

    // Sends one command to the test server and tells whether it was taken. Callers verify the
    // result, so a mistake in the script fails at that line and not later as a puzzling answer.
    bool script(const QString &command, const QJsonObject &body = {}) { return m_server.command(command, body); }

    // Whether the store map was read (or served from the cache for no answer) while signed in, since
    // it was made: the copy kept of the map shows from the sign-in on, before the store answers.
    struct StoreRead
    {
        explicit StoreRead(Session &session)
        {
            // The inner object is the receiver, so the connection ends together with this one and
            // the captured `this` cannot be used after its life. `done` stays true once set,
            // whatever signals follow.
            QObject::connect(&session, &Session::storeChanged, &context, [this, &session] {
                done = done || session.state() == Session::LoggedIn;
            });
        }
        QObject context;
        bool done = false;
    };

    bool signIn(Client &c, const QString &phone = kPhone, const QString &password = kPassword)
    {
        // Has to exist before the sign-in starts, or a storeChanged signal could go by unnoticed
        // and the wait below would run to its limit.
        const StoreRead read(c.session);
        c.session.loginOwner(phone, password);
        // Also waits for the store map's read, so no request of the sign-in is still on its way.
        return QTest::qWaitFor(
            [&] {
                // The state alone is not enough: the store may be filled from the cached copy
                // while its request is still under way. A fault scripted by the test could then be
                // used up by that request instead of the one the test sends.
                return c.session.state() == Session::LoggedIn && !c.session.busy() && !c.session.store().isEmpty()
                       && read.done;
            },
            testlimits::kHangMs);
    }

    // Signs the owner in online (which saves the account) and out again.
    void saveOwner()
    {
        Client c;
        QVERIFY(signIn(c));
        // An ordinary sign-out keeps the saved account, as the count shows. A 401 or a suspension
        // removes it; see signOutPolicies().
        c.session.logout();
        QCOMPARE(OfflineAccounts::count(), 1);
    }

    bool waitAnswers(Client &c, int n)
    {
        // Counts all answers since the client was made, so a test waits for 1, then 2, then 3.
        // More answers than asked for also end the wait.
        return QTest::qWaitFor([&] { return c.answers() >= n; }, testlimits::kHangMs);
    }

    // Waits until the server has logged `n` requests of `method` on `path`.
    bool waitLogged(const char *method, const QString &path, int n)
    {
        // A logged request has reached the server but need not be answered. Together with a "hold"
        // delay this gives a moment at which the request is surely under way.
        return QTest::qWaitFor([&] { return entries(m_server.log(), method, path).size() >= n; },
                               testlimits::kHangMs);
    }

    // Waits until the server has sent its answer to every logged request of `method` on `path`
    // (a held one once released), then lets the session read what came.
    bool waitAnswered(const char *method, const QString &path)
    {
        const bool sent = QTest::qWaitFor(
            [&] {
                // The check for an empty list matters: all_of is true for no entries, so without
                // it the wait would end before the request had arrived.
                const QJsonArray found = entries(m_server.log(), method, path);
                return !found.isEmpty()
                       && std::all_of(found.begin(), found.end(),
                                      [](const QJsonValue &entry) { return entry.toObject().contains("answered"); });
            },
            testlimits::kHangMs);
        // The log tells that the answer left the server, not that the client has read it. Answers
        // that must be dropped leave nothing to wait for, so a fixed time in the event loop is
        // given instead.
        QTest::qWait(200);
        return sent;
    }

private slots:
    void initTestCase()
    {
        // The names decide where QSettings and the data folder lie. They must be set before the
        // first test, since init() already clears both places.
        QCoreApplication::setOrganizationName(QStringLiteral("Zanvo"));
        QCoreApplication::setApplicationName(QStringLiteral("Zanvo Desktop"));
        QVERIFY(m_server.start());
    }

    void init()
    {
        QVERIFY(script(QStringLiteral("reset")));
        TokenStore::remove();
        QSettings().clear();
        OfflineAccounts::clear();
        OfflineAccounts::setClock({});
        QDir(dataFolder() + QStringLiteral("/cache")).removeRecursively();
        // The two extra slashes make the tests run with an untidy base address; absoluteUrl()
        // checks that they are removed. A test that wants another address sets the variable before
        // it builds its Client.
        qputenv("ZANVO_BASE_URL", (m_server.baseUrl() + QStringLiteral("//")).toUtf8());
    }

    // Transport ------------------------------------------------------------------------------------

    void requestResult_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QJsonObject>("scriptBody");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("data"); // "object", "array" or "undefined"
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("offline");
        const QString me = QStringLiteral("/api/auth/me");
        // The empty command leaves the server unscripted, and the empty script body makes
        // requestResult() fall back to a GET of the profile.
        QTest::newRow("2xx object") << QString() << QJsonObject() << true << 200 << "object" << QString() << false;
        QTest::newRow("2xx array") << "fail"
                                   << QJsonObject { { "path", "/api/staff" }, { "status", 201 }, { "body", QJsonArray { 1, 2 } } }
                                   << true << 201 << "array" << QString() << false;
        // A profile that is not an object with a role and rights is not the store's (a page, other JSON).
        QTest::newRow("2xx array where the profile is due")
            << "fail" << QJsonObject { { "path", me }, { "status", 200 }, { "body", QJsonArray { 1, 2 } } } << false << 0
            << "undefined" << kNetworkError << true;
        QTest::newRow("4xx with message")
            << "fail" << QJsonObject { { "path", me }, { "status", 409 }, { "message", "Taken" } } << false << 409
            << "object"
            << "Taken" << false;
        // The store's refusal need not say why.
        QTest::newRow("4xx without message")
            << "fail" << QJsonObject { { "path", me }, { "status", 400 }, { "body", QJsonObject() } } << false << 400
            << "object" << kServerError << false;

        // A 5xx keeps its status even when the body cannot be read, and the session stays online.
        // The next row is the contrast: a 2xx with an unreadable body counts as no answer, with
        // status 0 and the session offline.
        QTest::newRow("5xx not JSON") << "fail"
                                      << QJsonObject { { "path", me }, { "status", 502 }, { "raw", "<h1>Bad</h1>" } }
                                      << false << 502 << "undefined" << kServerError << false;
        QTest::newRow("2xx not JSON") << "fail" << QJsonObject { { "path", me }, { "status", 200 }, { "raw", "OK" } }
                                      << false << 0 << "undefined" << kNetworkError << true;
        QTest::newRow("JSON text, not object")
            << "fail" << QJsonObject { { "path", me }, { "status", 200 }, { "body", "hi" } } << false << 0
            << "undefined" << kNetworkError << true;
        // Where the store answers any JSON, a single value is its answer.
        QTest::newRow("JSON text where any JSON is due")
            << "fail"
            << QJsonObject { { "path", "/api/auth/password" }, { "method", "PUT" }, { "status", 200 }, { "body", "hi" } }
            << true << 200 << "undefined" << QString() << false;
        QTest::newRow("JSON text where the stock is due")
            << "fail" << QJsonObject { { "path", "/api/stock" }, { "status", 200 }, { "body", "hi" } } << false << 0
            << "undefined" << kNetworkError << true;
        // A deletion the store made may come back without a body; a page is still no answer.
        const QString dish = QStringLiteral("/api/store/menu/m-01");
        const QString ingredient = QStringLiteral("/api/stock/ingredients/i-01");
        QTest::newRow("204 to a DELETE")
            << "fail" << QJsonObject { { "path", dish }, { "method", "DELETE" }, { "status", 204 } } << true << 204
            << "undefined" << QString() << false;
        QTest::newRow("200 empty to a DELETE")
            << "fail" << QJsonObject { { "path", ingredient }, { "method", "DELETE" }, { "status", 200 }, { "raw", "" } }
            << true << 200 << "undefined" << QString() << false;
        QTest::newRow("200 page to a DELETE")
            << "fail"
            << QJsonObject { { "path", dish }, { "method", "DELETE" }, { "status", 200 }, { "raw", "<html>Wi-Fi</html>" } }
            << false << 0 << "undefined" << kNetworkError << true;
        // The body is valid JSON, but this deletion is expected to return the stock. An empty body
        // passes in the row "200 empty to a DELETE", while a wrong object does not.
        QTest::newRow("200 other JSON to a DELETE of the stock")
            << "fail"
            << QJsonObject { { "path", ingredient }, { "method", "DELETE" }, { "status", 200 }, { "body", QJsonObject { { "ok", true } } } }
            << false << 0 << "undefined" << kNetworkError << true;
        QTest::newRow("no answer") << "drop" << QJsonObject { { "path", me } } << false << 0 << "undefined"
                                   << kNetworkError << true;
    }

    void requestResult()
    {
        QFETCH(QString, command);
        QFETCH(QJsonObject, scriptBody);
        QFETCH(bool, ok);
        QFETCH(int, status);
        QFETCH(QString, data);
        QFETCH(QString, error);
        QFETCH(bool, offline);
        Client c;
        // Signing in comes before the script, because the sign-in reads the profile too and would
        // otherwise take the answer meant for the request below.
        QVERIFY(signIn(c));
        if (!command.isEmpty())
            QVERIFY(script(command, scriptBody));
        // Path and method are read from the script itself, so a row names them once and the fault
        // and the request cannot drift apart.
        const QString path = scriptBody.value("path").toString(QStringLiteral("/api/auth/me"));
        c.session.request(scriptBody.value("method").toString(QStringLiteral("GET")), path, QJSValue(), c.callback());
        QVERIFY(waitAnswers(c, 1));
        const QJSValue r = c.last();
        QCOMPARE(r.property("ok").toBool(), ok);
        QCOMPARE(r.property("status").toInt(), status);
        QCOMPARE(r.property("error").toString(), error);
        // No row may be served from the cache. init() has removed the folder, so even the rows on
        // the stock find no saved copy to stand in.
        QCOMPARE(r.property("cached").toBool(), false);
        const QJSValue d = r.property("data");
        // An array is an object in script as well, so isArray() has to be asked before the value
        // is called an object.
        QCOMPARE(d.isUndefined() ? QStringLiteral("undefined")
                 : d.isArray()   ? QStringLiteral("array")
                                 : QStringLiteral("object"),
                 data);
        // Looks inside the object in the unscripted row alone, since a refusal's object carries no
        // profile.
        if (data == QLatin1String("object") && ok)
            QCOMPARE(d.property("role").toString(), QStringLiteral("owner"));
        QCOMPARE(c.session.offline(), offline);
        QCOMPARE(c.session.state(), Session::LoggedIn);
    }

    // Every endpoint the program calls, answered by something that is not the store (a public
    // network's sign-in page, a proxy's or portal's page, a redirect, an empty body, JSON of another
    // kind where the kind matters) and, beside them, a gateway's 5xx page and no answer at all:
    // nothing the PC holds changes (the account, its saved sign-in and session, the cached copies,
    // the queue), nobody is signed out, and the next answer of the store is taken.
    void notTheStoresAnswer_data()
    {
        QTest::addColumn<QString>("how"); // request, poll, me, store, queue, signin, upload
        QTest::addColumn<QString>("method");
        // {order}, {dish}, {ingredient} and {staff} stand for records of the demo store.
        QTest::addColumn<QString>("path");
        // A row with an empty list is one where any JSON is accepted, so only the answers common
        // to all rows are tried on it.
        QTest::addColumn<QJsonValue>("body");
        // JSON of other kinds than the store answers there (empty: any JSON is the store's there).
        QTest::addColumn<QJsonArray>("otherKinds");
        const QJsonValue none;
        const QJsonObject object{{"ok", true}};
        const QJsonArray anyJson;
        QTest::newRow("sign-in") << "signin" << "POST" << "/api/auth/login" << none
                                 << QJsonArray{QJsonArray{1}, object, QJsonObject{{"token", ""}}};
        // Rights without a role, or a role without rights: not a profile of the store.
        QTest::newRow("profile") << "me" << "GET" << "/api/auth/me" << none
                                 << QJsonArray{object,
                                               QJsonObject{{"name", "Karim"}, {"storeId", kStoreId},
                                                           {"permissions", QJsonArray{"orders", "staff"}}},
                                               QJsonObject{{"role", "owner"}, {"name", "Karim"}, {"storeId", kStoreId}}};
        QTest::newRow("store map") << "store" << "GET" << "/api/store" << none
                                   << QJsonArray{QJsonArray{1}, object, QJsonObject{{"name", "Zanvo"}}};
        QTest::newRow("live orders") << "poll" << "GET" << "/api/orders" << none << QJsonArray{object};
        QTest::newRow("history") << "request" << "GET" << "/api/orders?status=All" << none << QJsonArray{object};
        QTest::newRow("search") << "request" << "POST" << "/api/orders/search" << QJsonValue(QJsonObject{{"q", "0550"}})
                                << QJsonArray{object};
        QTest::newRow("menu") << "request" << "GET" << "/api/store/menu" << none << QJsonArray{object};
        // The stock must have its own shape: a foreign object, an empty object and an empty array
        // are all taken as no answer.
        QTest::newRow("stock") << "request" << "GET" << "/api/stock" << none
                               << QJsonArray{object, QJsonObject(), QJsonArray()};
        QTest::newRow("stock movements") << "request" << "GET" << "/api/stock/movements?limit=300" << none
                                         << QJsonArray{object};
        QTest::newRow("stock usage") << "request" << "GET" << "/api/stock/usage?ingredient={ingredient}&days=30"
                                     << none << QJsonArray{object};
        QTest::newRow("stock movement") << "request" << "POST" << "/api/stock/ingredients/{ingredient}/movements"
                                        << QJsonValue(QJsonObject{{"kind", "restock"}, {"quantity", 500}, {"note", ""}})
                                        << QJsonArray{object, QJsonArray()};
        QTest::newRow("reports") << "request" << "GET" << "/api/reports/summary?from=2026-12-01&to=2026-12-07&group=day"
                                 << none << QJsonArray{object, QJsonObject(), QJsonArray()};
        QTest::newRow("staff") << "request" << "GET" << "/api/staff" << none << QJsonArray{object};
        QTest::newRow("staff permissions") << "request" << "PUT" << "/api/staff/{staff}"
                                           << QJsonValue(QJsonObject{{"permissions", QJsonArray{"orders", "pos"}}})
                                           << QJsonArray{object};
        QTest::newRow("dish editor") << "upload" << "PUT" << "/api/store/menu/{dish}"
                                     << QJsonValue(QJsonObject{{"name", "Chorba frik"}, {"price", "350"}})
                                     << QJsonArray{object};
        QTest::newRow("settings: password")
            << "request" << "PUT" << "/api/auth/password"
            << QJsonValue(QJsonObject{{"currentPassword", kPassword}, {"newPassword", kPassword}}) << anyJson;
        QTest::newRow("counter order") << "queue" << "POST" << "/api/orders/counter" << none << QJsonArray{object};
        // "status" and "toggle" are markers, not paths. Having no leading slash, they are replaced
        // in the test by the path of a real order or dish.
        QTest::newRow("status step") << "queue" << "PATCH" << "status" << none << anyJson;
        QTest::newRow("dish switch") << "queue" << "PATCH" << "toggle" << none << anyJson;
        QTest::newRow("open switch") << "queue" << "PATCH" << "/api/store/open" << none << anyJson;
    }

    void notTheStoresAnswer()
    {
        QFETCH(QString, how);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QJsonValue, body);
        QFETCH(QJsonArray, otherKinds);
        const QString page
            = QStringLiteral("<html><head><title>Sign in to the Wi-Fi</title></head><body>Accept</body></html>");
        struct Answer
        {
            // A bare pointer: the text has to outlive the list of answers. Literals do, and the
            // built names are held in `kindNames` for that reason.
            const char *name;
            QJsonObject script; // "drop": no answer
        };
        QList<Answer> answers{
            {"200 page", {{"status", 200}, {"raw", page}}},
            {"200 empty", {{"status", 200}, {"raw", ""}}},
            {"204", {{"status", 204}}},
            {"302 to a portal",
             {{"status", 302}, {"raw", ""}, {"headers", QJsonObject{{"Location", "http://portal.example/login"}}}}},
            {"401 page", {{"status", 401}, {"raw", page}}},
            {"403 page", {{"status", 403}, {"raw", page}}},
            {"407 page", {{"status", 407}, {"raw", page}}},
            {"511 page", {{"status", 511}, {"raw", page}}},
            {"409 text", {{"status", 409}, {"raw", "request in progress"}}},
            {"502 page", {{"status", 502}, {"raw", "<html><body>Bad gateway</body></html>"}}},
            {"no answer", {{"drop", true}}},
            // Values joined by commas are no JSON text, where any JSON would do.
            {"202 objects joined", {{"status", 202}, {"raw", "{},{}"}}},
            {"200 numbers joined", {{"status", 200}, {"raw", "1,2"}}},
        };
        QList<QByteArray> kindNames;
        for (const QJsonValue &other : otherKinds)
            kindNames << "200, JSON of another kind: " + QJsonDocument::fromVariant(other.toVariant()).toJson(QJsonDocument::Compact);
        for (qsizetype i = 0; i < otherKinds.size(); ++i)
            answers.append({kindNames.at(i).constData(), {{"status", 200}, {"body", otherKinds.at(i)}}});

        // Stores the account first, so that the sign-in row can fall back on it when the server's
        // answer is not the store's.
        saveOwner();
        // The test supplies the network manager so that it can count finished replies even where
        // the session reports nothing, as with a refused profile read. It is declared before the
        // client and so outlives it.
        QNetworkAccessManager network;
        QSignalSpy finished(&network, &QNetworkAccessManager::finished);
        Client c;
        c.session.setNetwork(&network);
        QVERIFY(signIn(c));
        // Cached copies of what has one, and what the queue's writes act on.
        for (const char *cached : {"/api/store/menu", "/api/stock"})
            c.session.request(QStringLiteral("GET"), QLatin1String(cached), QJSValue(), c.callback());
        QVERIFY(waitAnswers(c, 2));
        QJsonArray orders, menu;
        // The callbacks write to local variables, so the wait that follows has to succeed before
        // the lists are used.
        c.session.call("GET", QStringLiteral("/api/orders"), {}, {}, [&](const Session::Result &r) { orders = r.json.array(); });
        c.session.call("GET", QStringLiteral("/api/store/menu"), {}, {}, [&](const Session::Result &r) { menu = r.json.array(); });
        QTRY_VERIFY_WITH_TIMEOUT(!orders.isEmpty() && !menu.isEmpty(), testlimits::kTryMs);
        QString dishId, orderId;
        for (const QJsonValue &dish : menu) {
            if (dishId.isEmpty() && dish["available"].toBool())
                dishId = dish["_id"].toString();
        }
        for (const QJsonValue &order : orders) {
            // There is no break, so the last order in preparation is taken. From that status the
            // step to Ready queued below is one the store accepts once it answers.
            if (order["status"].toString() == QLatin1String("Preparing"))
                orderId = order["_id"].toString();
        }
        QVERIFY(!orderId.isEmpty() && !dishId.isEmpty());
        QJsonObject stock;
        QJsonArray staff;
        // Adds an ingredient so that the paths with {ingredient} name a real record. The answer is
        // the stock, from which the id is read.
        const QJsonObject flour{{"name", "Farine"}, {"unit", "g"}, {"quantity", 5000}, {"minQuantity", 1000}, {"coverDays", 7}};
        c.session.call("POST", QStringLiteral("/api/stock/ingredients"), flour, {},
                       [&](const Session::Result &r) { stock = r.object; });
        c.session.call("GET", QStringLiteral("/api/staff"), {}, {}, [&](const Session::Result &r) { staff = r.json.array(); });
        QTRY_VERIFY_WITH_TIMEOUT(!stock.isEmpty() && !staff.isEmpty(), testlimits::kTryMs);
        const QString ingredientId = stock["ingredients"].toArray().at(0)["id"].toString();
        const QString staffId = staff.at(0)["_id"].toString();
        QVERIFY(!ingredientId.isEmpty() && !staffId.isEmpty());
        // Puts the real ids into the path; paths without a placeholder stay as they are. The id of
        // the store's own records matters for the second half of each round, where the server
        // answers normally.
        path.replace(QLatin1String("{order}"), orderId)
            .replace(QLatin1String("{dish}"), dishId)
            .replace(QLatin1String("{ingredient}"), ingredientId)
            .replace(QLatin1String("{staff}"), staffId);

        // What the PC holds, to be the same after each answer.
        auto held = [&] {
            QStringList facts{QString::number(int(c.session.state())), c.session.role(), c.session.name(),
                              c.session.permissions().join(','), c.session.storeId(), TokenStore::read(),
                              QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(c.session.store())).toJson(QJsonDocument::Compact))};
            QSettings settings;
            settings.beginGroup(QStringLiteral("session"));
            for (const QString &key : settings.allKeys())
                facts << key + '=' + settings.value(key).toStringList().join(',') + settings.value(key).toString();
            QDirIterator files(dataFolder(), QDir::Files, QDirIterator::Subdirectories);
            while (files.hasNext()) {
                const QString file = files.next();
                // The queue is compared by its changes, the token by its text (written again, it is
                // sealed anew).
                if (file.contains(QLatin1String("/outbox-")) || file.contains(QLatin1String("/credentials/")))
                    continue;
                QFile in(file);
                in.open(QIODevice::ReadOnly);
                facts << file + '=' + QString::fromLatin1(in.readAll().toBase64());
            }
            return facts;
        };
        Outbox *outbox = c.session.outbox();

        for (const Answer &answer : answers) {
            const QByteArray row = answer.name;
            QJsonObject fault = answer.script;
            // "drop" is a mark of this test and not a field for the server, so it is read and
            // removed before the rest is sent as a fault.
            const bool drop = fault.contains("drop");
            fault.remove("drop");
            // The fault is set for the path without its query, so "/api/orders?status=All" is
            // scripted as "/api/orders". A marker becomes the path of the chosen order or dish.
            const QString scripted = path.startsWith('/') ? path.section('?', 0, 0)
                                     : path == QLatin1String("status")
                                         ? QStringLiteral("/api/orders/%1/status").arg(orderId)
                                         : QStringLiteral("/api/store/menu/%1/toggle").arg(dishId);
            fault.insert("path", scripted);
            // A queued change meets it as often as a store's server errors refuse one. Qt sends a GET
            // again by itself when a connection closes without an answer: none is answered.
            const bool gatewayFault = fault.value("status").toInt() == 502;
            // A queued change meets a foreign answer eight times and must still be waiting
            // afterwards. The 502 is met once, as it is a server error and not a missing answer;
            // rows outside the queue also meet their fault once.
            const int tries = how == QLatin1String("queue") && !gatewayFault ? 8 : 1;
            fault.insert("count", drop && method == QLatin1String("GET") ? 1000 : tries);
            QVERIFY2(script(drop ? QStringLiteral("drop") : QStringLiteral("fail"), fault), row);
            // Taken after the fault is set and before the session is called, so that what differs
            // later was caused by this one answer.
            const QStringList before = held();
            const int answered = finished.size();
            const int calls = c.answers();
            QString queued;

            if (how == QLatin1String("request")) {
                c.session.request(method, path, c.value(body.toObject().toVariantMap()), c.callback());
            } else if (how == QLatin1String("upload")) {
                c.session.upload(method, path, c.value(body.toObject().toVariantMap()), QString(), c.callback());
            } else if (how == QLatin1String("poll")) {
                // A tag of 0 means the caller holds no list, so the poll cannot be answered with
                // "same".
                c.session.poll(path, 0.0, c.callback());
            } else if (how == QLatin1String("me")) {
                c.session.refreshMe();
            } else if (how == QLatin1String("store")) {
                c.session.refreshStore();
            } else if (how == QLatin1String("queue")) {
                if (path == QLatin1String("/api/orders/counter"))
                    queued = outbox->add(QStringLiteral("counterOrder"), method, path,
                                         QVariantMap{{"items", QVariantList{QVariantMap{{"menuItemId", dishId}, {"quantity", 1}}}},
                                                     {"orderType", "pickup"}});
                else if (path == QLatin1String("status"))
                    queued = outbox->add(QStringLiteral("orderStatus"), method, scripted, QVariantMap{{"status", "Ready"}});
                else if (path == QLatin1String("toggle"))
                    queued = outbox->add(QStringLiteral("menuToggle"), method, scripted, QVariantMap{{"available", false}});
                else
                    queued = outbox->add(QStringLiteral("storeOpen"), method, path, QVariantMap{{"isOpen", true}});
                // An empty id means that the queue did not take the change, and the checks below
                // would then wait for something never sent.
                QVERIFY2(!queued.isEmpty(), row);
            }
            // Made before the sign-out and sign-in, so it catches the store read that follows the
            // new sign-in. The other rows do not look at it.
            const StoreRead storeRead(c.session);
            if (how == QLatin1String("signin")) {
                c.session.logout();
                c.session.loginOwner(kPhone, kPassword);
            }
            QVERIFY2(QTest::qWaitFor([&] { return finished.size() > answered; }, testlimits::kHangMs), row);
            // The first try went out when the change was added, so the loop makes the remaining
            // seven. Each round waits for the queue to rest before it asks for another sync.
            for (int t = 1; t < tries; ++t) {
                QVERIFY2(QTest::qWaitFor([&] { return !outbox->syncing(); }, testlimits::kHangMs), row);
                // Still queued after each try (taken or refused, it would go no more).
                QVERIFY2(outbox->pendingCount() == 1 && outbox->failedCount() == 0, row);
                // The count is taken before syncNow(); taken after it, a quick reply could already
                // be included and the wait would miss it.
                const int sent = finished.size();
                outbox->syncNow();
                QVERIFY2(QTest::qWaitFor([&] { return finished.size() > sent; }, testlimits::kHangMs), row);
            }
            // A dropped GET was scripted a thousand times over, so the rest has to be taken back
            // before the normal answer is asked for.
            if (drop)
                QVERIFY(script(QStringLiteral("drop"), {{"clear", true}}));

            const bool gateway = fault.value("status").toInt() == 502;
            QVERIFY2(c.session.state() == Session::LoggedIn, row);
            QVERIFY2(c.session.error().isEmpty(), row);
            if (how == QLatin1String("signin")) { // as with no connection: from the account saved on this PC
                QVERIFY2(c.session.account() == OfflineAccounts::ownerKey(kPhone), row);
                QVERIFY2(QTest::qWaitFor([&] { return !c.session.store().isEmpty() && storeRead.done; }, testlimits::kHangMs),
                         row);
            }
            if (how == QLatin1String("request") || how == QLatin1String("poll") || how == QLatin1String("upload")) {
                QVERIFY2(c.answers() == calls + 1, row);
                const QJSValue r = c.last();
                // The path is compared whole, so the menu and the stock can come from the cache
                // but the stock movements cannot. A 502 is an answer, and the saved copy does not
                // replace it.
                const bool cached = !gateway && (path == QLatin1String("/api/store/menu") || path == QLatin1String("/api/stock"));
                QVERIFY2(r.property("ok").toBool() == cached, row);
                QVERIFY2(r.property("cached").toBool() == cached, row);
                // Three outcomes: 502 is passed on as it is, a cached copy reads as 200, and a
                // foreign answer without a copy reads as 0.
                QVERIFY2(r.property("status").toInt() == (gateway ? 502 : cached ? 200 : 0), row);
                // Data is present exactly when a cached copy was used, since neither the gateway's
                // page nor a foreign answer is handed on.
                QVERIFY2(r.property("data").isUndefined() != cached, row);
                QVERIFY2(c.session.offline() == !gateway, row);
            }
            if (how == QLatin1String("queue")) {
                // Still queued, not refused: it goes again under its key.
                QVERIFY2(outbox->pendingCount() == 1 && outbox->failedCount() == 0, row);
                QTRY_VERIFY2_WITH_TIMEOUT(!outbox->syncing(), row, testlimits::kTryMs);
            }
            QStringList after = held();
            // The settings key "account" is left out of the comparison for a sign-in. The account
            // in use has been checked directly above.
            if (how == QLatin1String("signin"))
                after.removeIf([](const QString &f) { return f.startsWith(QLatin1String("account=")); });
            QStringList expected = before;
            if (how == QLatin1String("signin"))
                expected.removeIf([](const QString &f) { return f.startsWith(QLatin1String("account=")); });
            if (after != expected) {
                // Prints the entries that differ, cut to 200 characters, because the check below
                // can only say that the lists are unequal. value() gives an empty text past the
                // end, so lists of different length are covered.
                for (qsizetype i = 0; i < qMax(after.size(), expected.size()); ++i) {
                    if (after.value(i) != expected.value(i))
                        qWarning().noquote() << row << "held" << expected.value(i).left(200) << "now"
                                             << after.value(i).left(200);
                }
            }
            QVERIFY2(after == expected, row);

            // The next answer of the store is taken.
            const int good = finished.size();
            const int callsNow = c.answers();
            if (how == QLatin1String("request") || how == QLatin1String("upload")) {
                if (how == QLatin1String("request"))
                    c.session.request(method, path, c.value(body.toObject().toVariantMap()), c.callback());
                else
                    c.session.upload(method, path, c.value(body.toObject().toVariantMap()), QString(), c.callback());
                QVERIFY2(waitAnswers(c, callsNow + 1), row);
                // `cached` must be false as well: a saved copy also says ok, and would hide that
                // the session still missed the store's answer.
                QVERIFY2(c.last().property("ok").toBool() && !c.last().property("cached").toBool(), row);
                QVERIFY2(!c.session.offline(), row);
            } else if (how == QLatin1String("poll")) {
                c.session.poll(path, 0.0, c.callback());
                QVERIFY2(waitAnswers(c, callsNow + 1), row);
                QVERIFY2(c.last().property("ok").toBool() && c.last().property("data").isArray(), row);
            } else if (how == QLatin1String("me") || how == QLatin1String("store")) {
                if (how == QLatin1String("me"))
                    c.session.refreshMe();
                else
                    c.session.refreshStore();
                QVERIFY2(QTest::qWaitFor([&] { return finished.size() > good; }, testlimits::kHangMs), row);
                QVERIFY2(!c.session.offline(), row);
            } else if (how == QLatin1String("queue")) {
                // The change that has waited through the foreign answers is sent now. Reaching no
                // pending and no failed entry shows that it was accepted and not given up.
                outbox->syncNow();
                QTRY_VERIFY2_WITH_TIMEOUT(outbox->pendingCount() == 0, row, testlimits::kTryMs);
                QVERIFY2(outbox->failedCount() == 0, row);
            } else {
                // Signs out of the offline session first, then in again online; signIn() also
                // waits until the store has been read.
                c.session.logout();
                QVERIFY2(signIn(c), row);
                QVERIFY2(!c.session.offline(), row);
            }
            QVERIFY2(c.session.state() == Session::LoggedIn, row);
            QVERIFY2(c.session.role() == QLatin1String("owner"), row);
        }
    }

    // A refusal is the store's when it is a JSON object, whether or not it says why (then it reads
    // "Server error, please try again"): on a write outside the queue, a read with a saved copy and
    // a poll alike it reaches the screen as the store's, online. A page, an empty body, a text, a
    // JSON array or a redirect with a refusal's status is no answer.
    void storeRefusals_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<int>("status"); // 0: no answer
        QTest::addColumn<QString>("error");
        const QString page = QStringLiteral("<html><body>Forbidden by proxy</body></html>");
        // Each entry pairs an answer with the status and text the screen should see. Status 0
        // marks the bodies that do not count as the store's, whatever status they came with.
        const struct
        {
            const char *name;
            QJsonObject answer;
            int status;
            QString error;
        } bodies[] = {
            {"400 {}", {{"status", 400}, {"body", QJsonObject()}}, 400, kServerError},
            {"409 without a message", {{"status", 409}, {"body", QJsonObject{{"error", "conflict"}}}}, 409, kServerError},
            {"404 {}", {{"status", 404}, {"body", QJsonObject()}}, 404, kServerError},
            {"403 {}", {{"status", 403}, {"body", QJsonObject()}}, 403, kServerError},
            {"422 with a message", {{"status", 422}, {"message", "Invalid status"}}, 422, QStringLiteral("Invalid status")},
            {"400 page", {{"status", 400}, {"raw", page}}, 0, kNetworkError},
            {"404 empty", {{"status", 404}, {"raw", ""}}, 0, kNetworkError},
            {"409 text", {{"status", 409}, {"raw", "request in progress"}}, 0, kNetworkError},
            {"400 JSON array", {{"status", 400}, {"body", QJsonArray{1}}}, 0, kNetworkError},
            {"302 to a portal",
             {{"status", 302}, {"raw", ""}, {"headers", QJsonObject{{"Location", "http://portal.example/login"}}}}, 0,
             kNetworkError},
        };
        const struct
        {
            const char *name;
            const char *method;
            const char *path;
        } requests[] = {
            {"stock movement", "POST", "/api/stock/ingredients/i-01/movements"},
            {"staff save", "PUT", "/api/staff/s-01"},
            {"stock import", "POST", "/api/stock/import"},
            {"menu read", "GET", "/api/store/menu"},
        };
        // Crosses the four requests with the ten answers into 40 rows, so a write, a save, an
        // import and a read with a copy go through the same rules.
        for (const auto &request : requests) {
            for (const auto &body : bodies)
                QTest::addRow("%s, %s", request.name, body.name)
                    << request.method << request.path << body.answer << body.status << body.error;
        }
    }

    void storeRefusals()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, answer);
        QFETCH(int, status);
        QFETCH(QString, error);
        Client c;
        QVERIFY(signIn(c));
        // The menu has a saved copy, which stands in for no answer only.
        c.session.request(QStringLiteral("GET"), QStringLiteral("/api/store/menu"), QJSValue(), c.callback());
        QVERIFY(waitAnswers(c, 1));
        // Path and method tie the fault to the request under test. The answer is a copy fetched
        // from the row, so adding to it changes no other row.
        answer.insert("path", path);
        answer.insert("method", method);
        QVERIFY(script(QStringLiteral("fail"), answer));
        c.session.request(method, path, c.value(QVariantMap{{"quantity", 1}}), c.callback());
        QVERIFY(waitAnswers(c, 2));
        const QJSValue r = c.last();
        // Only the menu read has a copy from the read above, and it is used only where there was
        // no answer. "400 page" on the menu therefore gives 200 from the cache, while "400 {}"
        // stays a 400.
        const bool cached = status == 0 && path == QLatin1String("/api/store/menu");
        QCOMPARE(r.property("ok").toBool(), cached);
        QCOMPARE(r.property("status").toInt(), cached ? 200 : status);
        QCOMPARE(r.property("error").toString(), cached ? QString() : error);
        QCOMPARE(r.property("cached").toBool(), cached);
        // A refusal hands its JSON object to the caller. Without an answer the data is undefined,
        // or the cached menu, which is an array and so fails the object test as well.
        QCOMPARE(r.property("data").isObject() && !r.property("data").isArray(), status != 0);
        QCOMPARE(c.session.offline(), status == 0);
        QCOMPARE(c.session.state(), Session::LoggedIn);
    }

    // A poll hands on a list with a tag; the same body again, polled since that tag, comes back
    // `same` and without data; a changed body, an error or a poll since another tag is read in full.
    void pollOfAnUnchangedList()
    {
        Client c;
        QVERIFY(signIn(c));
        const QString path = QStringLiteral("/api/orders");
        // Polls once and returns the answer. On a time-out it returns an undefined value, so the
        // checks that follow fail on it.
        auto poll = [&](double since) {
            const int before = c.answers();
            c.session.poll(path, since, c.callback());
            return waitAnswers(c, before + 1) ? c.last() : QJSValue();
        };
        const QJSValue first = poll(0);
        QVERIFY(first.property("ok").toBool());
        QVERIFY(first.property("data").isArray());
        QCOMPARE(first.property("same").toBool(), false);
        const double tag = first.property("tag").toNumber();
        // Zero is what the test passes for "no list held", so a real tag has to be above it.
        QVERIFY(tag > 0);

        const QJSValue again = poll(tag);
        QCOMPARE(again.property("same").toBool(), true);
        QVERIFY(again.property("data").isUndefined());
        QCOMPARE(again.property("tag").toNumber(), tag);
        // Polled without the tag (the caller forgot its list): read in full.
        const QJSValue fresh = poll(0);
        QCOMPARE(fresh.property("same").toBool(), false);
        QVERIFY(fresh.property("data").isArray());
        // Later polls use the tag of this newest full read, not the first one, as a full read may
        // give out a new tag.
        const double freshTag = fresh.property("tag").toNumber();
        // An error between two equal bodies is an error; the body after it is still the same.
        QVERIFY(script(QStringLiteral("fail"), QJsonObject{{"path", path}, {"status", 503}, {"message", kServerError}}));
        const QJSValue failed = poll(freshTag);
        QCOMPARE(failed.property("ok").toBool(), false);
        QCOMPARE(failed.property("same").toBool(), false);
        // The failed poll in between must not have replaced the remembered body, or the unchanged
        // list would be read in full again.
        QCOMPARE(poll(freshTag).property("same").toBool(), true);
        // A body that is not a list gets no tag; a changed list a new one.
        QVERIFY(script(QStringLiteral("fail"), QJsonObject{{"path", path}, {"status", 200}, {"raw", "<html></html>"}}));
        const QJSValue page = poll(freshTag);
        QCOMPARE(page.property("same").toBool(), false);
        QVERIFY(page.property("tag").isUndefined());
        // An empty list is a list too: it differs from the orders held, so it is handed on in full
        // with a tag of its own.
        QVERIFY(script(QStringLiteral("fail"), QJsonObject{{"path", path}, {"status", 200}, {"body", QJsonArray()}}));
        const QJSValue changed = poll(freshTag);
        QCOMPARE(changed.property("same").toBool(), false);
        QVERIFY(changed.property("data").isArray());
        // The tag has to grow, not merely differ, so an older tag cannot come to stand for a newer
        // list.
        QVERIFY(changed.property("tag").toNumber() > freshTag);
    }

    void headersAndBodies()
    {
        Client c;
        QVERIFY(signIn(c));
        const QString token = TokenStore::read();
        // The requests of the sign-in are wiped from the log, so that the count of four below
        // covers this test's calls alone.
        QVERIFY(script(QStringLiteral("log/clear")));
        int called = 0;
        c.session.call("PATCH", QStringLiteral("/api/orders/o-1/status"), {}, "key-1",
                       [&](const Session::Result &) { ++called; });
        // The method is given in lower case and must go out as DELETE. No callback is passed, so a
        // request without one has to work as well.
        c.session.request(QStringLiteral("delete"), QStringLiteral("/api/staff/s-1"));
        c.session.request(QStringLiteral("GET"), QStringLiteral("/api/store/menu"), c.value({ { "ignored", 1 } }));
        // A write of the UI that must be safe to repeat passes its key the same way.
        c.session.request(QStringLiteral("PUT"), QStringLiteral("/api/stock/recipes"), c.value({ { "key", "item:A" } }),
                          QJSValue(), QStringLiteral("key-2"));
        QTRY_COMPARE_WITH_TIMEOUT(m_server.log().size(), 4, testlimits::kTryMs);
        QTRY_COMPARE_WITH_TIMEOUT(called, 1, testlimits::kTryMs);
        const QJsonArray log = m_server.log();

        const QJsonValue patch = entries(log, "PATCH", "/api/orders/o-1/status").first();
        const QStringList wanted { "content-type", "accept", "x-client", "authorization", "idempotency-key" };
        QStringList order = headerNames(patch);
        // Keeps the headers the session sets and drops those the network library adds by itself,
        // so the comparison covers their order without depending on Qt's own headers.
        order.removeIf([&](const QString &n) { return !wanted.contains(n); });
        QCOMPARE(order, wanted);
        QCOMPARE(header(patch, "Content-Type"), QStringLiteral("application/json"));
        QCOMPARE(header(patch, "Accept"), QStringLiteral("application/json"));
        QCOMPARE(header(patch, "X-Client"), QStringLiteral("desktop"));
        QCOMPARE(header(patch, "Authorization"), QStringLiteral("Bearer ") + token);
        QCOMPARE(header(patch, "Idempotency-Key"), QStringLiteral("key-1"));
        // An empty body is still sent as the JSON object {}, and so is the missing body of the
        // DELETE below.
        QCOMPARE(patch["body"].toString(), QStringLiteral("{}"));

        const QJsonValue del = entries(log, "DELETE", "/api/staff/s-1").first();
        QCOMPARE(del["body"].toString(), QStringLiteral("{}"));
        QCOMPARE(header(del, "Content-Type"), QStringLiteral("application/json"));
        // A key goes out only when the caller gives one; here none was given.
        QVERIFY(header(del, "Idempotency-Key").isEmpty());
        QCOMPARE(header(entries(log, "PUT", "/api/stock/recipes").first(), "Idempotency-Key"), QStringLiteral("key-2"));

        const QJsonValue get = entries(log, "GET", "/api/store/menu").first();
        // The value passed with the GET is not sent, yet the content type is set as on the other
        // requests.
        QCOMPARE(get["bodySize"].toInt(), 0);
        QCOMPARE(header(get, "Content-Type"), QStringLiteral("application/json"));
    }

    void retryAfterHeader_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("seconds");
        QTest::newRow("whole seconds") << "120" << 120;
        QTest::newRow("absent") << QString() << 0;
        // The date form, a negative number and a fraction are read as 0, the same as a missing
        // header.
        QTest::newRow("HTTP date") << "Wed, 21 Oct 2015 07:28:00 GMT" << 0;
        QTest::newRow("negative") << "-5" << 0;
        QTest::newRow("fraction") << "1.5" << 0;
        QTest::newRow("more than an hour") << "86400" << 3600;
        // 4294967297 is 2^32 + 1 and would become 1 if it were cut to 32 bits. The expected 3600
        // shows that the number is limited before it is narrowed; the next row goes past 64 bits
        // as well.
        QTest::newRow("past 32 bits") << "4294967297" << 3600;
        QTest::newRow("past 64 bits") << "99999999999999999999999999" << 3600;
    }

    void retryAfterHeader()
    {
        QFETCH(QString, value);
        QFETCH(int, seconds);
        Client c;
        QJsonObject fail { { "path", "/api/orders/o-1/status" }, { "status", 429 } };
        // A null value means that no header is sent at all, which is not the same as a header with
        // an empty value.
        if (!value.isNull())
            fail.insert("headers", QJsonObject { { "Retry-After", value } });
        QVERIFY(script(QStringLiteral("fail"), fail));
        // send() gives back the raw reply and works without a sign-in, so the header can be tested
        // apart from what the session does with a 429.
        QNetworkReply *reply = c.session.send("PATCH", QStringLiteral("/api/orders/o-1/status"), {}, "k");
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(testlimits::kHangMs));
        const Session::Result result = Session::readReply(reply);
        // The reply belongs to the caller of send(). It is released through the event loop, the
        // usual way for a network reply.
        reply->deleteLater();
        QCOMPARE(result.status, 429);
        QCOMPARE(result.retryAfter, seconds);
    }

    void signedOutOrEndedSessionsGetNoAnswer()
    {
        Client c;
        c.session.request(QStringLiteral("GET"), QStringLiteral("/api/store/menu"), QJSValue(), c.callback());
        c.session.refreshMe();
        // There is no signal for a request that is not sent, so the test gives it time to show up
        // in the server's log.
        QTest::qWait(200);
        QCOMPARE(m_server.log().size(), 0); // nothing sent while signed out

        QVERIFY(signIn(c));
        // The answer waits on the server until the session has signed out.
        QVERIFY(script(QStringLiteral("delay"), { { "path", "/api/store/menu" }, { "hold", true } }));
        c.session.request(QStringLiteral("GET"), QStringLiteral("/api/store/menu"), QJSValue(), c.callback());
        QVERIFY(waitLogged("GET", QStringLiteral("/api/store/menu"), 1));
        c.session.logout();
        QVERIFY(script(QStringLiteral("release")));
        QVERIFY(waitAnswered("GET", QStringLiteral("/api/store/menu")));
        QCOMPARE(c.answers(), 0); // the answer came after the sign-out: dropped
        QCOMPARE(entries(m_server.log(), "GET", "/api/store/menu").size(), 1);
    }

    // An answer to a request sent before a sign-out reaches nothing of the session signed in
    // after it: no sign-out by a late 401, no store data cached or handed on.
    void lateAnswersOfAnEndedSession_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("answer");
        QTest::newRow("401") << "/api/store/menu" << QJsonObject{{"status", 401}, {"message", "Please sign in again"}};
        // The store is renamed once the next session has read it: only the late answer has the name.
        QTest::newRow("store") << "/api/store" << QJsonObject();
    }

    void lateAnswersOfAnEndedSession()
    {
        QFETCH(QString, path);
        QFETCH(QJsonObject, answer);
        Client c;
        QVERIFY(signIn(c));
        // The request waits on the server, before the store reads it, until the next session is in.
        QVERIFY(script(QStringLiteral("delay"), {{"path", path}, {"hold", true}}));
        if (!answer.isEmpty()) {
            answer.insert("path", path);
            QVERIFY(script(QStringLiteral("fail"), answer));
        }
        // The sign-in may already have read this path, as it does for the store, so the wait
        // counts from the present number.
        const int before = entries(m_server.log(), "GET", path).size();
        c.session.request(QStringLiteral("GET"), path, QJSValue(), c.callback());
        QVERIFY(waitLogged("GET", path, before + 1));
        c.session.logout();
        QVERIFY(signIn(c));
        if (answer.isEmpty())
            QVERIFY(script(QStringLiteral("store"), {{"name", "Late store"}}));
        QVERIFY(script(QStringLiteral("release")));
        QVERIFY(waitAnswered("GET", path));
        // The store is read three times: by the first sign-in, by the held request and by the
        // second sign-in. The menu is read by the held request alone.
        QCOMPARE(entries(m_server.log(), "GET", path).size(), path == "/api/store" ? 3 : 1);

        QCOMPARE(c.answers(), 0);
        QCOMPARE(c.session.state(), Session::LoggedIn);
        // A late 401 acted on by mistake would have erased the new session's token and its saved
        // account.
        QVERIFY(!TokenStore::read().isEmpty());
        QCOMPARE(OfflineAccounts::count(), 1);
        QVERIFY(c.session.store().value("name").toString() != QLatin1String("Late store"));
        QFile cache(c.session.cacheFile(QStringLiteral("/api/store")));
        QVERIFY(cache.open(QIODevice::ReadOnly));
        // The file is checked besides the session's own map, because the late answer could have
        // reached the cache without being shown.
        QVERIFY(!cache.readAll().contains("Late store"));
    }

    void redirectIsNotFollowed()
    {
        Client c;
        QVERIFY(signIn(c));
        QVERIFY(script(QStringLiteral("log/clear")));
        QVERIFY(script(QStringLiteral("fail"),
                       { { "path", "/api/store/menu" },
                         { "status", 302 },
                         { "headers", QJsonObject { { "Location", m_server.baseUrl() + "/api/auth/me" } } } }));
        c.session.request(QStringLiteral("GET"), QStringLiteral("/api/store/menu"), QJSValue(), c.callback());
        QVERIFY(waitAnswers(c, 1));
        // Not followed, and not the store's answer either: like none.
        QCOMPARE(c.last().property("status").toInt(), 0);
        QCOMPARE(c.last().property("ok").toBool(), false);
        QTest::qWait(100);
        QCOMPARE(entries(m_server.log(), "GET", "/api/auth/me").size(), 0);
    }

    void absoluteUrl_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("https") << "https://cdn.example/x.png"
                               << "https://cdn.example/x.png";
        QTest::newRow("http") << "http://cdn.example/x.png"
                              << "http://cdn.example/x.png";
        // BASE stands for the server's address and is filled in by the test. The two rows show
        // that one slash joins address and path, whether or not the path brings its own.
        QTest::newRow("with slash") << "/uploads/a.jpg"
                                    << "BASE/uploads/a.jpg";
        QTest::newRow("without slash") << "uploads/a.jpg"
                                       << "BASE/uploads/a.jpg";
        QTest::newRow("upper-case scheme") << "HTTPS://x"
                                           << "BASE/HTTPS://x";
    }

    void absoluteUrl()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        Client c;
        QCOMPARE(c.session.baseUrl(), m_server.baseUrl()); // trailing slashes removed
        QCOMPARE(c.session.absoluteUrl(path), QString(expected).replace("BASE", m_server.baseUrl()));
    }

    // Reply policy ---------------------------------------------------------------------------------

    void signOutPolicies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("waiting"); // changes queued in the outbox when the answer comes
        QTest::addColumn<int>("refused"); // changes the store refused before (rows of the problems list)
        QTest::newRow("401") << 401 << "Please sign in again" << QString() << 0 << 0;
        QTest::newRow("401, two changes waiting") << 401 << "Please sign in again" << kSignInAgain << 2 << 0;
        // Nothing waits to be sent: the refused rows are not sent by a new sign-in either.
        QTest::newRow("401, only refused rows left") << 401 << "Please sign in again" << QString() << 0 << 2;
        QTest::newRow("401, refused rows and one change waiting")
            << 401 << "Please sign in again" << kSignInAgain << 1 << 1;
        QTest::newRow("403 suspended") << 403 << kSuspended << kSuspended << 0 << 0;
    }

    void signOutPolicies()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QString, error);
        QFETCH(int, waiting);
        QFETCH(int, refused);
        // Each row starts with an empty queue (a queue file outlives the sign-in that a 401 ended).
        const QDir data(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
        // The queue files are not removed by init(). A change left from the row before would be
        // counted as waiting and alter the expected message.
        for (const QString &file : data.entryList({ QStringLiteral("outbox-*") }, QDir::Files))
            QVERIFY(QFile::remove(data.filePath(file)));
        Client c;
        QVERIFY(signIn(c));
        QCOMPARE(OfflineAccounts::count(), 1);
        QCOMPARE(c.session.outbox()->pendingCount() + c.session.outbox()->failedCount(), 0);
        // Steps to a status the store does not know: it refuses each of them.
        for (int i = 0; i < refused; ++i)
            c.session.outbox()->add(QStringLiteral("orderStatus"), QStringLiteral("PATCH"),
                                    QStringLiteral("/api/orders/o-r%1/status").arg(i), QVariantMap { { "status", "nowhere" } });
        // The refused changes have to be settled before the next ones are queued, so that the
        // waiting and the failed counts are exactly those of the row.
        QTRY_COMPARE_WITH_TIMEOUT(c.session.outbox()->failedCount(), refused, testlimits::kTryMs);
        QTRY_VERIFY_WITH_TIMEOUT(!c.session.outbox()->syncing(), testlimits::kTryMs);
        QCOMPARE(c.session.outbox()->pendingCount(), 0);
        if (waiting > 0) {
            // The first change hangs on its way, the second waits behind it.
            QVERIFY(script(QStringLiteral("delay"), { { "path", "/api/orders/o-1/status" }, { "ms", 3000 } }));
            const char *orders[] = { "o-1", "o-2" };
            for (int i = 0; i < waiting; ++i)
                c.session.outbox()->add(QStringLiteral("orderStatus"), QStringLiteral("PATCH"),
                                        QStringLiteral("/api/orders/%1/status").arg(QLatin1String(orders[i])),
                                        QVariantMap { { "status", "preparing" } });
            QCOMPARE(c.session.outbox()->pendingCount(), waiting);
        }
        // Created after the sign-in, so the one signal expected below is that of the sign-out.
        QSignalSpy storeIds(&c.session, &Session::storeIdChanged);
        QVERIFY(script(QStringLiteral("fail"),
                       { { "path", "/api/store/menu" }, { "status", status }, { "message", message } }));
        c.session.request(QStringLiteral("GET"), QStringLiteral("/api/store/menu"), QJSValue(), c.callback());
        QTRY_COMPARE_WITH_TIMEOUT(c.session.state(), Session::LoggedOut, testlimits::kTryMs);
        QTest::qWait(50);
        // The answer that ends the session is not passed to the caller; the screen that asked is
        // going away with the session.
        QCOMPARE(c.answers(), 0);
        QCOMPARE(c.session.error(), error);
        QVERIFY(TokenStore::read().isEmpty());
        QCOMPARE(OfflineAccounts::count(), 0); // the signed-in account's saved copy is gone
        QVERIFY(c.session.storeId().isEmpty());
        QCOMPARE(storeIds.size(), 1);
        // The whole session group has gone from the settings, so a later start finds no account or
        // store id there.
        QVERIFY(QSettings().childGroups().indexOf("session") < 0);
    }

    void noPermissionReadsTheProfileAgain()
    {
        Client c;
        // Signs in as a member of staff who may not edit the menu, so the refusal comes from the
        // store itself and needs no script.
        c.session.loginStaff(QStringLiteral("petit-tlemcen"), QStringLiteral("amina"), QStringLiteral("caisse123"));
        QTRY_COMPARE_WITH_TIMEOUT(c.session.state(), Session::LoggedIn, testlimits::kTryMs);
        QVERIFY(script(QStringLiteral("log/clear")));
        c.session.request(QStringLiteral("POST"), QStringLiteral("/api/store/menu"), c.value({ { "name", "X" } }),
                          c.callback());
        QVERIFY(waitAnswers(c, 1));
        QCOMPARE(c.last().property("status").toInt(), 403);
        QCOMPARE(c.last().property("error").toString(), kNoPermission);
        // A 403 may mean that the rights were changed meanwhile, so the profile is read again
        // once. Unlike a suspension it does not end the session.
        QTRY_COMPARE_WITH_TIMEOUT(entries(m_server.log(), "GET", "/api/auth/me").size(), 1, testlimits::kTryMs);
        QCOMPARE(c.session.state(), Session::LoggedIn);
    }

    void passwordChange()
    {
        Client c;
        QVERIFY(signIn(c));
        const QString oldToken = TokenStore::read();
        Session::Result wrong;
        c.session.call("PUT", QStringLiteral("/api/auth/password"),
                       { { "currentPassword", "nope" }, { "newPassword", "fresh-pass" } }, {},
                       [&](const Session::Result &r) { wrong = r; });
        // A 401 normally signs the session out, as signOutPolicies() shows. On a password change
        // it only says that the current password was wrong, so state and token must stay.
        QTRY_COMPARE_WITH_TIMEOUT(wrong.status, 401, testlimits::kTryMs);
        QCOMPARE(Session::errorFor(wrong), QStringLiteral("Current password is incorrect"));
        QCOMPARE(c.session.state(), Session::LoggedIn);
        QCOMPARE(TokenStore::read(), oldToken);

        // The values are recorded inside the callback, because the new token has to be stored and
        // in use before the caller hears of the change. A request made from the callback would
        // otherwise carry the old token.
        QString storedAtCallback, heldAtCallback, answered;
        c.session.call("PUT", QStringLiteral("/api/auth/password"),
                       { { "currentPassword", kPassword }, { "newPassword", "fresh-pass" } }, {},
                       [&](const Session::Result &r) {
                           answered = r.object.value("token").toString();
                           storedAtCallback = TokenStore::read();
                           heldAtCallback = c.session.token();
                       });
        QTRY_VERIFY_WITH_TIMEOUT(!answered.isEmpty(), testlimits::kTryMs);
        QVERIFY(answered != oldToken);
        QCOMPARE(storedAtCallback, answered);
        QCOMPARE(heldAtCallback, answered);
        // The account saved on this PC is updated as well, or the new password would be refused at
        // the next sign-in without a connection.
        QCOMPARE(OfflineAccounts::verify(OfflineAccounts::ownerKey(kPhone), QStringLiteral("fresh-pass")),
                 int(OfflineAccounts::Accepted));

        // The next request carries the new token.
        QVERIFY(script(QStringLiteral("log/clear")));
        c.session.request(QStringLiteral("GET"), QStringLiteral("/api/store/menu"), QJSValue(), c.callback());
        QVERIFY(waitAnswers(c, 1));
        QCOMPARE(header(entries(m_server.log(), "GET", "/api/store/menu").first(), "Authorization"),
                 QStringLiteral("Bearer ") + answered);
    }

    // Session state --------------------------------------------------------------------------------

    void restoring()
    {
        {
            // The inner scope ends the first session without signing out, as closing the program
            // does. Token, settings and cached store stay for the second client.
            Client first;
            QVERIFY(signIn(first));
            QTRY_VERIFY_WITH_TIMEOUT(!first.session.store().isEmpty(), testlimits::kTryMs);
        }
        QVERIFY(script(QStringLiteral("log/clear")));
        Client c;
        // Holds right after construction: the session starts in this state because a token is
        // stored, and leaves it later through the event loop.
        QCOMPARE(c.session.state(), Session::Restoring);
        QString storeIdAtState;
        // Reads the id at the moment the state changes. Whoever reacts to the sign-in must already
        // find the store id set.
        connect(&c.session, &Session::stateChanged, this, [&] { storeIdAtState = c.session.storeId(); });
        QSignalSpy stores(&c.session, &Session::storeChanged);
        QTRY_COMPARE_WITH_TIMEOUT(c.session.state(), Session::LoggedIn, testlimits::kTryMs);
        QCOMPARE(storeIdAtState, kStoreId);
        QTRY_COMPARE_WITH_TIMEOUT(stores.size(), 1, testlimits::kTryMs);
        QCOMPARE(c.session.store().value("slug").toString(), QStringLiteral("petit-tlemcen"));
        QCOMPARE(c.session.role(), QStringLiteral("owner"));
        const QJsonArray log = m_server.log();
        QCOMPARE(entries(log, "GET", "/api/auth/me").size(), 1);
        QCOMPARE(entries(log, "GET", "/api/store").size(), 1);
    }

    void restoringRefused()
    {
        {
            Client first;
            QVERIFY(signIn(first));
        }
        QVERIFY(script(QStringLiteral("reset"))); // the server forgets every token
        Client c;
        QSignalSpy errors(&c.session, &Session::errorChanged);
        QTRY_COMPARE_WITH_TIMEOUT(c.session.state(), Session::LoggedOut, testlimits::kTryMs);
        QVERIFY(TokenStore::read().isEmpty());
        // An expired token at start-up leads quietly to the sign-in page. Nobody has tried to sign
        // in yet, so there is no error to show.
        QCOMPARE(errors.size(), 0);
        QCOMPARE(OfflineAccounts::count(), 0);
    }

    // A start-up profile read answered "busy" or "timed out" restores the last session like no answer does.
    void restoringWhileBusy_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("429") << 429;
        QTest::newRow("408") << 408;
    }

    void restoringWhileBusy()
    {
        QFETCH(int, status);
        {
            Client first;
            QVERIFY(signIn(first));
        }
        QVERIFY(script(QStringLiteral("fail"), {{"path", "/api/auth/me"}, {"status", status}}));
        Client c;
        QTRY_COMPARE_WITH_TIMEOUT(c.session.state(), Session::LoggedIn, testlimits::kTryMs);
        QCOMPARE(c.session.role(), QStringLiteral("owner"));
        QCOMPARE(c.session.storeId(), kStoreId);
        QVERIFY(c.session.error().isEmpty());
        // The stored token is kept, so a later request or start can still use the session.
        QVERIFY(!TokenStore::read().isEmpty());
        QCOMPARE(OfflineAccounts::count(), 1);
    }

    void restoringWithoutConnection()
    {
        {
            Client first;
            QVERIFY(signIn(first));
            QTRY_VERIFY_WITH_TIMEOUT(!first.session.store().isEmpty(), testlimits::kTryMs); // and cached
        }
        // Set before the new client is built, so its start-up meets a dead address from the first
        // request.
        qputenv("ZANVO_BASE_URL", deadUrl().toUtf8());
        Client c;
        QSignalSpy stores(&c.session, &Session::storeChanged);
        QTRY_COMPARE_WITH_TIMEOUT(c.session.state(), Session::LoggedIn, testlimits::kTryMs);
        QVERIFY(c.session.offline());
        QCOMPARE(c.session.role(), QStringLiteral("owner"));
        QCOMPARE(c.session.name(), QStringLiteral("Karim Benali"));
        QCOMPARE(c.session.storeId(), kStoreId);
        // The store map comes from the file the first client left. It is announced once, and the
        // session remains offline afterwards.
        QTRY_COMPARE_WITH_TIMEOUT(stores.size(), 1, testlimits::kTryMs);
        QCOMPARE(c.session.store().value("name").toString(), QStringLiteral("Le Petit Tlemcen"));
        QVERIFY(c.session.offline());
    }

    // The 10-minute profile read of a signed-in session.
    void profileAnswers_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QJsonObject>("scriptBody");
        QTest::addColumn<bool>("staysSignedIn");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("offline");
        const QString me = QStringLiteral("/api/auth/me");
        // Qt sends a GET again on its own, twice, when its connection closes before any answer. The
        // server swallows such resends for a second only: on a busy machine a later resend was
        // answered and the session never saw the missing answer. Here no try is answered, however
        // late it comes or however many a busy network stack makes (six were not enough beside a
        // second build and 24 busy loops: one more try was answered before the checks and the
        // session was back online); the rest of the script is taken back after the checks.
        QTest::newRow("no answer") << "drop" << QJsonObject{{"path", me}, {"count", 1000}} << true << QString() << true;
        QTest::newRow("503") << "fail" << QJsonObject{{"path", me}, {"status", 503}} << true << QString() << false;
        // A busy server or a proxy that gave up is no refusal of the account: the profile is read again later.
        QTest::newRow("429") << "fail" << QJsonObject{{"path", me}, {"status", 429}, {"retryAfter", 30}} << true
                             << QString() << false;
        // A proxy's bare 408 is not the store's answer: as none.
        QTest::newRow("408") << "fail" << QJsonObject{{"path", me}, {"status", 408}, {"count", 1000}} << true
                             << QString() << true;
        // An empty answer is not the store's: like none, it signs nobody out.
        QTest::newRow("204") << "fail" << QJsonObject{{"path", me}, {"status", 204}, {"count", 1000}} << true
                             << QString() << true;
        // Both refusals end the session, but a 401 leaves the error empty, while a 403 shows the
        // store's own message.
        QTest::newRow("401") << "fail" << QJsonObject{{"path", me}, {"status", 401}, {"message", "Expired"}} << false
                             << QString() << false;
        QTest::newRow("403") << "fail" << QJsonObject{{"path", me}, {"status", 403}, {"message", "Account disabled"}}
                             << false << "Account disabled" << false;
    }

    void profileAnswers()
    {
        QFETCH(QString, command);
        QFETCH(QJsonObject, scriptBody);
        QFETCH(bool, staysSignedIn);
        QFETCH(QString, error);
        QFETCH(bool, offline);
        Client c;
        QVERIFY(signIn(c));
        QVERIFY(script(command, scriptBody));
        // The spies are created after the sign-in, so they hold only what the scripted profile
        // answer causes.
        QSignalSpy users(&c.session, &Session::userChanged);
        QSignalSpy states(&c.session, &Session::stateChanged);
        // What the profile's answer made of the connection: read as it changes, since a late answer
        // to another read of the sign-in (taken by the store before the script) may put the session
        // back online on a busy machine before the checks below.
        QList<bool> offlines;
        QObject::connect(&c.session, &Session::offlineChanged, &c.session,
                         [&] { offlines.append(c.session.offline()); });
        c.session.refreshMe();
        // A row that signs out or goes offline has a change to wait for. A row where nothing may
        // change has none, so it waits for the server's log instead.
        if (!staysSignedIn || offline) {
            // The session signs out or goes offline.
            QVERIFY(QTest::qWaitFor([&] { return states.size() > 0 || !offlines.isEmpty(); }, testlimits::kHangMs));
        } else {
            // Nothing may change: the answer is out before the checks.
            QVERIFY(waitAnswered("GET", QStringLiteral("/api/auth/me")));
        }
        QTest::qWait(100);
        QCOMPARE(c.session.state(), staysSignedIn ? Session::LoggedIn : Session::LoggedOut);
        QCOMPARE(c.session.error(), error);
        // Takes the first change of the connection if there was one, and otherwise the present
        // state, which is right for the rows that stay online.
        QCOMPARE(offlines.value(0, c.session.offline()), offline);
        // The profile is announced once when a sign-out clears it. A session that stays signed in
        // has nothing new to announce.
        QCOMPARE(users.size(), staysSignedIn ? 0 : 1);
        QCOMPARE(OfflineAccounts::count(), staysSignedIn ? 1 : 0);
        // Another try of the read, answered, would have put the session back online before the checks.
        if (command == QLatin1String("drop") || scriptBody.value("count").toInt() > 1)
            QVERIFY(script(command, {{"clear", true}}));
    }

    // A profile answer that arrives after the session ended must not sign it in again.
    void lateProfileAnswer()
    {
        Client c;
        QVERIFY(signIn(c));
        QVERIFY(script(QStringLiteral("delay"), {{"path", "/api/auth/me"}, {"hold", true}}));
        const int before = entries(m_server.log(), "GET", "/api/auth/me").size();
        c.session.refreshMe();
        QVERIFY(waitLogged("GET", QStringLiteral("/api/auth/me"), before + 1));
        c.session.logout();
        // The spies start after logout(), so a signal they catch can come only from the late
        // answer.
        QSignalSpy states(&c.session, &Session::stateChanged);
        QSignalSpy users(&c.session, &Session::userChanged);
        QVERIFY(script(QStringLiteral("release")));
        QVERIFY(waitAnswered("GET", QStringLiteral("/api/auth/me")));
        QCOMPARE(states.size(), 0);
        QCOMPARE(users.size(), 0);
        QCOMPARE(c.session.state(), Session::LoggedOut);
    }

    void timersAndSignOutSignals()
    {
        Client c;
        QVERIFY(signIn(c));
        QTimer *store = timer(c.session, "storeTimer");
        QTimer *me = timer(c.session, "meTimer");
        QVERIFY(store && me);
        // One minute for the store and ten for the profile. The timers are fired by hand below, so
        // the test does not wait for either.
        QCOMPARE(store->interval(), 60000);
        QCOMPARE(me->interval(), 600000);
        QVERIFY(store->isActive() && me->isActive());

        QSignalSpy stores(&c.session, &Session::storeChanged);
        QSignalSpy users(&c.session, &Session::userChanged);
        QVERIFY(script(QStringLiteral("log/clear")));
        fire(store);
        QTRY_COMPARE_WITH_TIMEOUT(stores.size(), 1, testlimits::kTryMs); // every answer, even an unchanged one
        fire(me);
        QVERIFY(waitAnswered("GET", QStringLiteral("/api/auth/me")));
        QCOMPARE(entries(m_server.log(), "GET", "/api/auth/me").size(), 1);
        QCOMPARE(users.size(), 0); // the same profile changes nothing

        c.session.logout();
        QVERIFY(!store->isActive() && !me->isActive());
        QSignalSpy ids(&c.session, &Session::storeIdChanged);
        stores.clear();
        c.session.logout(); // already signed out: both still announce
        QCOMPARE(ids.size(), 1);
        QCOMPARE(stores.size(), 1);
    }

    // Sign-in ----------------------------------------------------------------------------------------

    void ownerSignIn()
    {
        Client c;
        QSignalSpy languages(&c.session, &Session::storeLanguage);
        // Spaces and a tab are removed from the phone number before it is used. The request, the
        // account key and the settings below all hold 0550123456.
        c.session.loginOwner(QStringLiteral(" 0550 123\t456 "), kPassword);
        // Checked directly after the call: the session is busy at once, before any answer, so a
        // sign-in page can lock its button.
        QVERIFY(c.session.busy());
        QTRY_COMPARE_WITH_TIMEOUT(c.session.state(), Session::LoggedIn, testlimits::kTryMs);
        QVERIFY(!c.session.busy());
        QCOMPARE(languages.size(), 1);
        QCOMPARE(languages.first().first().toString(), QStringLiteral("ar"));
        QCOMPARE(c.session.role(), QStringLiteral("owner"));
        QCOMPARE(c.session.storeId(), kStoreId);
        QCOMPARE(c.session.account(), QStringLiteral("owner:0550123456"));
        QCOMPARE(c.session.savedSignInCount(), 1);
        QVERIFY(!TokenStore::read().isEmpty());
        const QSettings settings;
        QCOMPARE(settings.value("login/mode").toString(), QStringLiteral("owner"));
        QCOMPARE(settings.value("session/account").toString(), QStringLiteral("owner:0550123456"));
        QCOMPARE(settings.value("session/storeId").toString(), kStoreId);

        const QJsonArray log = m_server.log();
        const QJsonValue login = entries(log, "POST", "/api/auth/login").first();
        QCOMPARE(login["json"]["phone"].toString(), kPhone);
        // The sign-in request carries no token, while the profile read after it already carries
        // the new one.
        QVERIFY(header(login, "Authorization").isEmpty());
        QCOMPARE(header(entries(log, "GET", "/api/auth/me").first(), "Authorization"),
                 QStringLiteral("Bearer ") + TokenStore::read());
    }

    void staffSignIn()
    {
        {
            Client c;
            // Store and user name are trimmed and put in lower case before they are sent and
            // saved. "  Petit-Tlemcen " and " AMINA " therefore give the account
            // staff:petit-tlemcen:amina.
            c.session.loginStaff(QStringLiteral("  Petit-Tlemcen "), QStringLiteral(" AMINA "),
                                 QStringLiteral("caisse123"));
            QTRY_COMPARE_WITH_TIMEOUT(c.session.state(), Session::LoggedIn, testlimits::kTryMs);
            QCOMPARE(c.session.role(), QStringLiteral("custom"));
            QVERIFY(c.session.permissions().contains("pos"));
            const QJsonValue login = entries(m_server.log(), "POST", "/api/auth/staff-login").first();
            QCOMPARE(login["json"]["store"].toString(), QStringLiteral("petit-tlemcen"));
            QCOMPARE(login["json"]["username"].toString(), QStringLiteral("amina"));
            QCOMPARE(c.session.account(), QStringLiteral("staff:petit-tlemcen:amina"));
        }
        // A second client stands for the next start of the program. The remembered fields are
        // there as soon as it is built, without waiting for the server.
        Client next;
        QCOMPARE(next.session.loginMode(), QStringLiteral("staff"));
        QCOMPARE(next.session.lastStore(), QStringLiteral("petit-tlemcen"));
        QCOMPARE(next.session.lastUsername(), QStringLiteral("amina"));
    }

    void offlineFallback_data()
    {
        QTest::addColumn<int>("status"); // 0: the connection is dropped
        QTest::addColumn<bool>("offlineSignIn");
        QTest::newRow("no answer") << 0 << true;
        // 502, 503 and 504 lead to the saved account like a lost connection. A 500 is taken as the
        // store's own answer, and its message is shown instead.
        QTest::newRow("502") << 502 << true;
        QTest::newRow("503") << 503 << true;
        QTest::newRow("504") << 504 << true;
        QTest::newRow("500") << 500 << false;
    }

    void offlineFallback()
    {
        QFETCH(int, status);
        QFETCH(bool, offlineSignIn);
        saveOwner();
        if (status == 0)
            QVERIFY(script(QStringLiteral("drop"), { { "path", "/api/auth/login" } }));
        else
            QVERIFY(script(QStringLiteral("fail"),
                           { { "path", "/api/auth/login" }, { "status", status }, { "message", "Down" } }));
        Client c;
        QSignalSpy languages(&c.session, &Session::storeLanguage);
        c.session.loginOwner(kPhone, kPassword);
        QTRY_VERIFY_WITH_TIMEOUT(!c.session.busy(), testlimits::kTryMs);
        if (offlineSignIn) {
            QCOMPARE(c.session.state(), Session::LoggedIn);
            QVERIFY(c.session.error().isEmpty());
            QCOMPARE(c.session.role(), QStringLiteral("owner"));
            QCOMPARE(c.session.storeId(), kStoreId);
            QCOMPARE(languages.size(), 1);
            QVERIFY(!TokenStore::read().isEmpty());
            // The one profile read belongs to saveOwner(); the sign-in from the saved account adds
            // none.
            QCOMPARE(entries(m_server.log(), "GET", "/api/auth/me").size(), 1); // only the first, online one
        } else {
            QCOMPARE(c.session.state(), Session::LoggedOut);
            QCOMPARE(c.session.error(), QStringLiteral("Down"));
        }
    }

    void offlineSignInStaysOffline()
    {
        saveOwner();
        qputenv("ZANVO_BASE_URL", deadUrl().toUtf8());
        Client c;
        c.session.loginOwner(kPhone, kPassword);
        QTRY_COMPARE_WITH_TIMEOUT(c.session.state(), Session::LoggedIn, testlimits::kTryMs);
        QTest::qWait(100); // the store request gets no answer either
        QVERIFY(c.session.offline());
        QCOMPARE(c.session.account(), OfflineAccounts::ownerKey(kPhone));
    }

    void signInRefusals()
    {
        saveOwner();
        Client c;
        // A wrong password online keeps a saved copy that holds another password.
        c.session.loginOwner(kPhone, QStringLiteral("not-it"));
        QTRY_VERIFY_WITH_TIMEOUT(!c.session.busy(), testlimits::kTryMs);
        QCOMPARE(c.session.state(), Session::LoggedOut);
        QCOMPARE(c.session.error(), kWrongOwner);
        QCOMPARE(OfflineAccounts::count(), 1);

        // A 401 for the saved password removes the saved copy.
        QVERIFY(script(QStringLiteral("fail"),
                       { { "path", "/api/auth/login" }, { "status", 401 }, { "message", "Gone" } }));
        c.session.loginOwner(kPhone, kPassword);
        QTRY_VERIFY_WITH_TIMEOUT(!c.session.busy(), testlimits::kTryMs);
        QCOMPARE(c.session.error(), QStringLiteral("Gone"));
        QCOMPARE(OfflineAccounts::count(), 0);

        // Answer 200 without a token: not the store's, so as with no connection (and no copy saved).
        QVERIFY(script(QStringLiteral("fail"), { { "path", "/api/auth/login" },
                                                 { "status", 200 },
                                                 { "body", QJsonObject { { "store", QJsonObject() } } } }));
        c.session.loginOwner(kPhone, kPassword);
        QTRY_VERIFY_WITH_TIMEOUT(!c.session.busy(), testlimits::kTryMs);
        QCOMPARE(c.session.error(), kOfflineUnknown);
        QCOMPARE(c.session.state(), Session::LoggedOut);
    }

    void suspendedStoreSignIn()
    {
        saveOwner();
        // The password is right, but the store is suspended. The saved account is removed too, so
        // the suspension cannot be passed by signing in without a connection.
        QVERIFY(script(QStringLiteral("store"), { { "suspended", true } }));
        Client c;
        c.session.loginOwner(kPhone, kPassword);
        QTRY_VERIFY_WITH_TIMEOUT(!c.session.busy(), testlimits::kTryMs);
        QCOMPARE(c.session.error(), kSuspended);
        QCOMPARE(OfflineAccounts::count(), 0);
    }

    void refusedProfileForgetsTheAccount()
    {
        // The sign-in itself succeeds and the profile read after it fails. An account is worth
        // saving only with its role and store, so nothing may be left behind.
        QVERIFY(script(QStringLiteral("fail"), { { "path", "/api/auth/me" }, { "status", 500 } }));
        Client c;
        c.session.loginOwner(kPhone, kPassword);
        QTRY_VERIFY_WITH_TIMEOUT(!c.session.busy(), testlimits::kTryMs);
        QCOMPARE(c.session.state(), Session::LoggedOut);
        QCOMPARE(c.session.error(), kServerError);
        QCOMPARE(OfflineAccounts::count(), 0);

        // Shows from outside that nothing was saved: with the server down, the same sign-in is
        // answered as for an unknown account.
        QVERIFY(script(QStringLiteral("fail"), { { "path", "/api/auth/login" }, { "status", 503 } }));
        c.session.loginOwner(kPhone, kPassword);
        QTRY_VERIFY_WITH_TIMEOUT(!c.session.busy(), testlimits::kTryMs);
        QCOMPARE(c.session.error(), kOfflineUnknown);
    }

    void retryCountdown()
    {
        Client c;
        QVERIFY(script(QStringLiteral("fail"),
                       { { "path", "/api/auth/login" }, { "status", 429 }, { "message", "Slow down" } }));
        c.session.loginOwner(kPhone, kPassword);
        QTRY_VERIFY_WITH_TIMEOUT(!c.session.busy(), testlimits::kTryMs);
        QCOMPARE(c.session.error(), QStringLiteral("Slow down"));
        // The answer has no Retry-After header, so the wait takes its default of 60 seconds.
        QCOMPARE(c.session.retryAfter(), 60);
        QTimer *retry = timer(c.session, "retryTimer");
        QVERIFY(retry && retry->isActive());
        QCOMPARE(retry->interval(), 1000);

        // Attempts are ignored while waiting, down to the settings they would write.
        QVERIFY(script(QStringLiteral("log/clear")));
        // A staff sign-in is used on purpose: had it gone through, it would have changed
        // login/mode from owner to staff.
        c.session.loginStaff(QStringLiteral("petit-tlemcen"), QStringLiteral("amina"), QStringLiteral("caisse123"));
        QVERIFY(!c.session.busy());
        QCOMPARE(QSettings().value("login/mode").toString(), QStringLiteral("owner"));

        QSignalSpy ticks(&c.session, &Session::retryAfterChanged);
        // Plays the sixty ticks by hand, from 59 down to 0. Each one announces the change, and the
        // last one stops the timer.
        for (int left = 59; left >= 0; --left) {
            fire(retry);
            QCOMPARE(c.session.retryAfter(), left);
        }
        QCOMPARE(ticks.size(), 60);
        QVERIFY(!retry->isActive());
        QCOMPARE(m_server.log().size(), 0);

        c.session.loginOwner(kPhone, kPassword);
        QTRY_COMPARE_WITH_TIMEOUT(c.session.state(), Session::LoggedIn, testlimits::kTryMs);
        c.session.logout();
        QCOMPARE(c.session.retryAfter(), 0);

        // A huge Retry-After waits one hour, not days.
        QVERIFY(script(QStringLiteral("fail"),
                       { { "path", "/api/auth/login" },
                         { "status", 429 },
                         { "headers", QJsonObject { { "Retry-After", "99999999999999999999" } } } }));
        c.session.loginOwner(kPhone, kPassword);
        QTRY_VERIFY_WITH_TIMEOUT(!c.session.busy(), testlimits::kTryMs);
        QCOMPARE(c.session.retryAfter(), 3600);
    }

    void fiveWrongOfflinePasswords()
    {
        saveOwner();
        // The count is far above the number of attempts, so each of them is decided by the account
        // saved on this PC and not by the server.
        QVERIFY(script(QStringLiteral("fail"), { { "path", "/api/auth/login" }, { "status", 503 }, { "count", 100 } }));
        Client c;
        // Runs one sign-in to its end. The calls must not overlap, as the count of wrong passwords
        // depends on their order.
        const auto attempt = [&](const QString &password) {
            c.session.loginOwner(kPhone, password);
            QTRY_VERIFY_WITH_TIMEOUT(!c.session.busy(), testlimits::kTryMs);
        };
        for (int i = 0; i < 4; ++i) {
            attempt(QStringLiteral("wrong"));
            QCOMPARE(c.session.error(), kWrongOwner);
        }
        QCOMPARE(c.session.retryAfter(), 0);
        attempt(kPassword); // the right one resets the count
        QCOMPARE(c.session.state(), Session::LoggedIn);
        c.session.logout();

        // Together with the first round this makes eight wrong passwords. That no wait has begun
        // shows that the right one in between had set the count back; the fifth in a row then
        // starts the 60 seconds.
        for (int i = 0; i < 4; ++i)
            attempt(QStringLiteral("wrong"));
        QCOMPARE(c.session.retryAfter(), 0);
        attempt(QStringLiteral("wrong"));
        QCOMPARE(c.session.error(), kWrongOwner);
        QCOMPARE(c.session.retryAfter(), 60);
        c.session.loginOwner(kPhone, kPassword); // ignored while waiting
        QVERIFY(!c.session.busy());
        QCOMPARE(c.session.state(), Session::LoggedOut);
    }

    void thirtyDayLimit()
    {
        const qint64 start = QDateTime::currentMSecsSinceEpoch();
        // The clock is set before the account is saved, so the saved time is exactly `start` and
        // the limit can be tested to the millisecond.
        m_now = start;
        OfflineAccounts::setClock([this] { return m_now; });
        saveOwner();
        QVERIFY(script(QStringLiteral("fail"), { { "path", "/api/auth/login" }, { "status", 503 }, { "count", 2 } }));
        Client c;
        // Exactly 30 days after the last online sign-in is still accepted; one millisecond more,
        // as tried below, is refused.
        m_now = start + 30 * kDay;
        c.session.loginOwner(kPhone, kPassword);
        QTRY_COMPARE_WITH_TIMEOUT(c.session.state(), Session::LoggedIn, testlimits::kTryMs);
        c.session.logout();

        m_now = start + 30 * kDay + 1;
        c.session.loginOwner(kPhone, kPassword);
        QTRY_VERIFY_WITH_TIMEOUT(!c.session.busy(), testlimits::kTryMs);
        QCOMPARE(c.session.state(), Session::LoggedOut);
        QCOMPARE(c.session.error(), kOfflineTooOld);
    }

    // GET cache and upload ---------------------------------------------------------------------------

    void getCache()
    {
        Client c;
        QVERIFY(signIn(c));
        const QString file = c.session.cacheFile(QStringLiteral("/api/store/menu"));
        // The store's id comes first in the name and the slashes of the path become underscores,
        // so copies of different stores lie side by side without mixing.
        QCOMPARE(file, dataFolder() + "/cache/" + kStoreId + "_api_store_menu.json");
        c.session.request(QStringLiteral("get"), QStringLiteral("/api/store/menu"), QJSValue(), c.callback());
        QVERIFY(waitAnswers(c, 1));
        QVERIFY(QFile::exists(file));

        // A query string neither writes nor reads the cache.
        c.session.request(QStringLiteral("GET"), QStringLiteral("/api/store/menu?all=1"), QJSValue(), c.callback());
        QVERIFY(waitAnswers(c, 2));
        QCOMPARE(QDir(dataFolder() + "/cache").entryList(QDir::Files).size(), 2); // the store and the menu

        // A 503 is an answer and reaches the caller as it is, although a saved copy exists.
        QVERIFY(script(QStringLiteral("fail"), { { "path", "/api/store/menu" }, { "status", 503 } }));
        c.session.request(QStringLiteral("GET"), QStringLiteral("/api/store/menu"), QJSValue(), c.callback());
        QVERIFY(waitAnswers(c, 3));
        QCOMPARE(c.last().property("status").toInt(), 503);
        QCOMPARE(c.last().property("cached").toBool(), false);

        QVERIFY(script(QStringLiteral("drop"), { { "path", "/api/store/menu" } }));
        c.session.request(QStringLiteral("GET"), QStringLiteral("/api/store/menu"), QJSValue(), c.callback());
        QVERIFY(waitAnswers(c, 4));
        QCOMPARE(c.last().property("ok").toBool(), true);
        QCOMPARE(c.last().property("status").toInt(), 200);
        QCOMPARE(c.last().property("cached").toBool(), true);
        // The copy holds the twelve dishes of the demo menu, so the whole list was saved.
        QCOMPARE(c.last().property("data").property("length").toInt(), 12);
        QVERIFY(c.session.offline());

        c.session.request(QStringLiteral("GET"), QStringLiteral("/api/store/menu?all=1"), QJSValue(), c.callback());
        QVERIFY(waitAnswers(c, 5)); // still inside the dropped window: no answer, and no cache for a query
        QCOMPARE(c.last().property("status").toInt(), 0);
        QCOMPARE(c.last().property("cached").toBool(), false);
    }

    void uploadFlattensAndShrinksPhotos()
    {
        QTemporaryDir dir;
        QImage picture(3000, 2000, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        // The painter is a temporary and finishes at the end of the statement. A painter still
        // active on the picture would be in the way when it is saved.
        QPainter(&picture).fillRect(1000, 500, 1000, 1000, Qt::red);
        const QString png = dir.filePath("photo.png");
        QVERIFY(picture.save(png));

        Client c;
        QVERIFY(signIn(c));
        QVERIFY(script(QStringLiteral("log/clear")));
        c.session.upload(
            QStringLiteral("post"), QStringLiteral("/api/store/menu"),
            c.value({ { "price", "700" }, { "name", "Pizza" }, { "category", "Pizzas" }, { "sizes", "[]" } }), png,
            c.callback());
        QVERIFY(waitAnswers(c, 1));
        QCOMPARE(c.last().property("status").toInt(), 201);
        QCOMPARE(c.last().property("ok").toBool(), true);

        const QJsonValue entry = entries(m_server.log(), "POST", "/api/store/menu").first();
        QVERIFY(header(entry, "Content-Type").startsWith("multipart/form-data; boundary="));
        QCOMPARE(header(entry, "X-Client"), QStringLiteral("desktop"));
        QVERIFY(header(entry, "Idempotency-Key").isEmpty());
        QStringList names;
        for (const QJsonValue &field : entry["form"].toArray())
            names << field["name"].toString();
        // The fields arrive sorted by name and not in the order given above, because they are held
        // in a QVariantMap.
        QCOMPARE(names, (QStringList { "category", "name", "price", "sizes" }));
        const QJsonArray files = entry["files"].toArray();
        QCOMPARE(files.size(), 1);
        QCOMPARE(files[0]["name"].toString(), QStringLiteral("image"));
        // The file is sent under a fixed name and as a JPEG, so neither the name nor the format of
        // the user's file reaches the server.
        QCOMPARE(files[0]["filename"].toString(), QStringLiteral("dish.jpg"));
        QCOMPARE(files[0]["contentType"].toString(), QStringLiteral("image/jpeg"));
        const QByteArray jpeg = QByteArray::fromBase64(files[0]["data"].toString().toLatin1());
        QVERIFY(jpeg.startsWith("\xff\xd8"));
        const QImage sent = QImage::fromData(jpeg, "JPEG");
        QCOMPARE(sent.width(), 1600);
        // The longer side is reduced to 1600, which makes the height 2000 * 1600 / 3000 = 1066.7.
        // One pixel either way is allowed for rounding.
        QVERIFY(qAbs(sent.height() - 1067) <= 1);
        QVERIFY(qGray(sent.pixel(20, 20)) > 245); // transparent became white
        // The picture is shrunk by 1.875, so this pixel comes from about (1500, 999), inside the
        // red square. The colours are compared with a margin because JPEG does not keep them
        // exactly.
        const QColor middle = sent.pixelColor(800, 533);
        QVERIFY(middle.red() > 200 && middle.green() < 60);
    }

    void uploadTurnsPhotosUpright()
    {
        QTemporaryDir dir;
        QImage picture(1200, 900, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QPainter(&picture).fillRect(0, 0, 600, 900, Qt::blue); // left half blue
        const QString path = dir.filePath("camera.jpg");
        QVERIFY(writeTurnedJpeg(picture, path));
        {
            QImageReader raw(path);
            // Reads the file without applying the turn, to make sure that the test picture really
            // lies on its side. Otherwise the test would pass without any turning.
            raw.setAutoTransform(false);
            QCOMPARE(raw.read().size(), QSize(1200, 900)); // the turn is only recorded in the file
        }

        Client c;
        QVERIFY(signIn(c));
        QVERIFY(script(QStringLiteral("log/clear")));
        c.session.upload(QStringLiteral("PUT"), QStringLiteral("/api/store/menu/m-01"),
                         c.value({ { "name", "Pizza" } }), path, c.callback());
        QVERIFY(waitAnswers(c, 1));
        QCOMPARE(c.last().property("status").toInt(), 200);
        const QJsonValue entry = entries(m_server.log(), "PUT", "/api/store/menu/m-01").first();
        const QImage sent
            = QImage::fromData(QByteArray::fromBase64(entry["files"][0]["data"].toString().toLatin1()), "JPEG");
        // Width and height have changed places. Neither is above 1600, so the photo is turned but
        // not shrunk.
        QCOMPARE(sent.size(), QSize(900, 1200));
        QVERIFY(sent.pixelColor(450, 150).blue() > 200); // the left half turned to the top
        QVERIFY(sent.pixelColor(450, 1050).red() > 200);
    }

    void uploadRefusals()
    {
        QTemporaryDir dir;
        const QString text = dir.filePath("notes.txt");
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        file.close();

        Client c;
        // This upload is made while signed out and gets no answer. That is why the count is 1 and
        // not 2 after the refused text file.
        c.session.upload(QStringLiteral("POST"), QStringLiteral("/api/store/menu"), c.value({}), QString(),
                         c.callback());
        QVERIFY(signIn(c));
        QVERIFY(script(QStringLiteral("log/clear")));
        c.session.upload(QStringLiteral("POST"), QStringLiteral("/api/store/menu"), c.value({ { "name", "X" } }), text,
                         c.callback());
        QCOMPARE(c.answers(), 1); // at once, before the call returned
        QCOMPARE(c.last().property("ok").toBool(), false);
        QCOMPARE(c.last().property("status").toInt(), 400);
        QCOMPARE(c.last().property("error").toString(), kImagesOnly);
        QVERIFY(c.last().property("data").isUndefined());

        // An empty file path means a dish without a photo: the form is sent with its field and
        // without a file.
        c.session.upload(QStringLiteral("POST"), QStringLiteral("/api/store/menu"), c.value({ { "name", "Plain" } }),
                         QString(), c.callback());
        QVERIFY(waitAnswers(c, 2));
        const QJsonArray log = m_server.log();
        QCOMPARE(log.size(), 1); // the refused photo sent nothing
        QCOMPARE(log.first()["form"].toArray().size(), 1);
        QCOMPARE(log.first()["files"].toArray().size(), 0);
    }

    // Files and secrets --------------------------------------------------------------------------------

    void hostileStoreIdWritesNoFile()
    {
        // The id becomes part of the cache file's name, so one with path parts could lead out of
        // the cache folder. The session treats such an id as none, while the sign-in itself still
        // works.
        QVERIFY(script(QStringLiteral("store"), { { "_id", "../x" } }));
        {
            Client c;
            QVERIFY(signIn(c));
            QVERIFY(c.session.storeId().isEmpty());
            QVERIFY(QSettings().value("session/storeId").isNull());
            c.session.request(QStringLiteral("GET"), QStringLiteral("/api/store/menu"), QJSValue(), c.callback());
            QVERIFY(waitAnswers(c, 1));
            QVERIFY(c.last().property("ok").toBool());
        }
        // A stored id from the settings is checked the same way.
        QSettings().setValue("session/storeId", "../../y");
        qputenv("ZANVO_BASE_URL", deadUrl().toUtf8());
        Client restored;
        QTRY_COMPARE_WITH_TIMEOUT(restored.session.state(), Session::LoggedIn, testlimits::kTryMs);
        QVERIFY(restored.session.storeId().isEmpty());
        restored.session.request(QStringLiteral("GET"), QStringLiteral("/api/store/menu"), QJSValue(),
                                 restored.callback());
        QVERIFY(waitAnswers(restored, 1));
        // Without a usable id nothing was cached, so the missing answer stays a missing answer.
        QCOMPARE(restored.last().property("status").toInt(), 0);

        QVERIFY(!QDir(dataFolder() + "/cache").exists());
        for (const QString &file : filesUnder(QDir::homePath()))
            QVERIFY2(!file.contains("_api_"), qPrintable(file));
    }

    void noSecretInLogsOrFiles()
    {
        // The handler is installed before the sign-in, so messages from the whole life of the
        // session are collected.
        capturedMessages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
        QString token;
        {
            Client c;
            QVERIFY(signIn(c));
            token = TokenStore::read();
            bool changed = false;
            c.session.call("PUT", QStringLiteral("/api/auth/password"),
                           { { "currentPassword", kPassword }, { "newPassword", "second-secret" } }, {},
                           [&](const Session::Result &) { changed = true; });
            QTRY_VERIFY_WITH_TIMEOUT(changed, testlimits::kTryMs);
            // The callback throws so that something is certainly logged; with no message at all,
            // the search below would prove nothing.
            c.session.request(QStringLiteral("GET"), QStringLiteral("/api/store/menu"), QJSValue(),
                              c.engine.evaluate("(function () { throw new Error('boom') })"));
            // the failed callback is reported
            QTRY_VERIFY_WITH_TIMEOUT(!capturedMessages.isEmpty(),
                                     testlimits::kTryMs);
        }
        // The former handler is put back before the checks, so that their own failure messages are
        // printed and not collected.
        qInstallMessageHandler(previous);
        const QString newToken = TokenStore::read();
        QVERIFY(!token.isEmpty() && !newToken.isEmpty() && token != newToken);
        // Both tokens and both passwords are looked for: the change of password could leave the
        // old or the new one behind.
        const QStringList secrets { token, newToken, kPassword, QStringLiteral("second-secret") };
        for (const QString &message : std::as_const(capturedMessages)) {
            for (const QString &secret : secrets)
                QVERIFY2(!message.contains(secret), qPrintable(message));
        }
        const QStringList files = filesUnder(QDir::homePath());
        QVERIFY(files.size() >= 3); // settings, token, saved accounts, cache
        for (const QString &path : files) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            for (const QString &secret : secrets)
                QVERIFY2(!bytes.contains(secret.toUtf8()), qPrintable(path));
        }
    }

    // Every fixed message of the native layer is a row of the UI's error table, its English text the same.
    void nativeMessagesAreInTheErrorTable()
    {
        const QVariantMap errors = errorTable();
        QVERIFY(!errors.isEmpty());
        // The number is fixed on purpose. A message added to the session fails here until its row
        // in the table has been considered.
        QCOMPARE(Session::nativeMessages().size(), 11);
        const QStringList messages = Session::nativeMessages() + Desktop::nativeMessages();
        for (const QString &message : messages) {
            QVERIFY2(errors.contains(message), qPrintable(message));
            // The table is keyed by the English text, and the second value of a row repeats it.
            QCOMPARE(errors.value(message).toList().value(1).toString(), message);
        }
    }

    // The UI's view: the singleton from a document signs in and gets a request result.
    void fromQml()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQml
            import Zanvo
            QtObject {
                property int state: Session.state
                property var answer
                Component.onCompleted: Session.loginOwner("0550123456", "demo1234")
                onStateChanged: if (state === Session.LoggedIn)
                    Session.request("GET", "/api/store/menu", undefined, function (r) { answer = r })
            }
        )",
                          QUrl());
        // Declared after the engine and the component and therefore destroyed before them, as the
        // object needs its engine while it lives.
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        // The property stays undefined, and so an invalid QVariant, until the callback has run.
        QTRY_VERIFY_WITH_TIMEOUT(root->property("answer").isValid(), testlimits::kTryMs);
        const QVariantMap answer = root->property("answer").value<QJSValue>().toVariant().toMap();
        QCOMPARE(answer.value("ok").toBool(), true);
        QCOMPARE(answer.value("status").toInt(), 200);
        QCOMPARE(answer.value("data").toList().size(), 12);
        // A request's answer has exactly these five fields. The `tag` and `same` fields belong to
        // a poll and must not appear here.
        QCOMPARE(answer.keys(), (QStringList { "cached", "data", "error", "ok", "status" }));
    }
};

// Runs the class with the application object that QTEST_MAIN provides. The moc file is included
// below because the test class with Q_OBJECT is defined in this .cpp file.
QTEST_MAIN(SessionTest)
#include "tst_session.moc"
