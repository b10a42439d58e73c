// The offline queue: folding, the protected per-store file, and sending against the local store
// server. Timing is checked by reading the send timer's interval and then running the send step
// by hand, never by waiting for the timer.
#include "errortable.h"
#include "fulldisk.h"
#include "hanglimit.h"
#include "outbox.h"
#include "securedata.h"
#include "session.h"
#include "testserver.h"

#include <QDir>
#include <QFile>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace {

const QString kStore = QStringLiteral("st-6f2a91c04e");
const QString kOtherStore = QStringLiteral("st-other");
const QString kNoPermission = QStringLiteral("You do not have permission to do this");
const QString kServerError = QStringLiteral("Server error, please try again");
const QString kOpenPath = QStringLiteral("/api/store/open");
const QString kCounterPath = QStringLiteral("/api/orders/counter");

QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString queueFile(const QString &store = kStore)
{
    return dataFolder() + QStringLiteral("/outbox-") + store + QStringLiteral(".dat");
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The queue file as the outbox wrote it.
QJsonObject readQueue(const QString &path = queueFile())
{
    return QJsonDocument::fromJson(SecureData::unprotect(fileBytes(path))).object();
}

QJsonObject toggleBody(bool available)
{
    return {{"available", available}};
}

QJsonObject statusBody(const QString &status)
{
    return {{"status", status}};
}

QString statusPath(const QString &order)
{
    return QStringLiteral("/api/orders/") + order + QStringLiteral("/status");
}

// A walk-in order of the demo's soup, as the point of sale sends it; the server prices it.
QJsonObject counterOrder(int quantity = 1)
{
    return {{"source", "counter"},
            {"lang", "en"},
            {"items", QJsonArray{QJsonObject{{"menuItemId", "m-05"}, {"quantity", quantity}, {"sauces", QJsonArray()},
                                             {"extras", QJsonArray()}, {"notes", ""}}}}};
}

// One call of add in a folding table.
struct Add
{
    QString kind;
    QString method;
    QString path;
    QJsonObject body;
    QJsonObject meta;
};

// What one add answered: "new" (a new change), "=N" (the id of change N of the final queue) or "".
using Adds = QList<Add>;

bool inRange(int value, int low, int high)
{
    if (value >= low && value <= high)
        return true;
    qWarning("%d is not within %d..%d", value, low, high);
    return false;
}

} // namespace

Q_DECLARE_METATYPE(Adds)

class OutboxTest : public QObject
{
    Q_OBJECT

private:
    TestServer m_server;
    int m_seededOrders = 0; // the demo store's own orders; a new one goes after them
    std::unique_ptr<Session> m_session;
    Outbox *m_outbox = nullptr;
    QTimer *m_timer = nullptr;
    // The send timer's interval when the session entered LoggedIn (-1: not running).
    int m_signInInterval = -1;
    // Answers to counter orders that reached this session, whether or not it used them.
    int m_counterAnswers = 0;
    // Answers to profile reads that reached this session.
    qsizetype m_profileAnswers = 0;

    void newSession()
    {
        m_session = std::make_unique<Session>();
        m_outbox = m_session->outbox();
        m_timer = m_outbox->findChild<QTimer *>(QStringLiteral("sendTimer"));
        QVERIFY(m_timer);
        // The wake-up of a new session would send on its own while a test waits for something
        // else: note its delay and hold it, so each test runs the send step itself.
        connect(m_session.get(), &Session::stateChanged, this, [this] {
            if (m_session->state() != Session::LoggedIn)
                return;
            m_signInInterval = m_timer->isActive() ? m_timer->interval() : -1;
            m_timer->stop();
        });
        auto *net = m_session->findChild<QNetworkAccessManager *>();
        QVERIFY(net);
        m_counterAnswers = 0;
        m_profileAnswers = 0;
        connect(net, &QNetworkAccessManager::finished, this, [this](QNetworkReply *reply) {
            if (reply->url().path() == kCounterPath)
                ++m_counterAnswers;
            if (reply->url().path() == QLatin1String("/api/auth/me"))
                ++m_profileAnswers;
        });
    }

    void signIn(const QString &staffUser = {}, const QString &password = {})
    {
        if (staffUser.isEmpty())
            m_session->loginOwner(QStringLiteral("0550123456"), QStringLiteral("demo1234"));
        else
            m_session->loginStaff(QStringLiteral("petit-tlemcen"), staffUser, password);
        QTRY_COMPARE_WITH_TIMEOUT(m_session->state(), Session::LoggedIn, testlimits::kTryMs);
        QCOMPARE(m_session->storeId(), kStore);
    }

    // The send step, as the timer would run it; returns once the answer was handled.
    void sendStep()
    {
        m_timer->stop();
        m_outbox->pump();
        QTRY_VERIFY_WITH_TIMEOUT(!m_outbox->syncing(), testlimits::kTryMs);
    }

    // Requests to `path` the server received, oldest first.
    QJsonArray requestsTo(const QString &path)
    {
        QJsonArray found;
        for (const QJsonValue &entry : m_server.log()) {
            if (entry[QStringLiteral("path")].toString() == path)
                found.append(entry);
        }
        return found;
    }

    // True while a request of the session to `path` waits for its answer.
    bool requestInFlight(const QString &path) const
    {
        const auto *net = m_session->findChild<QNetworkAccessManager *>();
        const auto replies = net ? net->findChildren<QNetworkReply *>() : QList<QNetworkReply *>();
        return std::any_of(replies.cbegin(), replies.cend(), [&](const QNetworkReply *reply) {
            return !reply->isFinished() && reply->url().path() == path;
        });
    }

    // True while a profile read of the session waits for its answer.
    bool profileReadInFlight() const { return requestInFlight(QStringLiteral("/api/auth/me")); }

    // True while any request of the session waits for its answer.
    bool anyRequestInFlight() const
    {
        const auto *net = m_session->findChild<QNetworkAccessManager *>();
        const auto replies = net ? net->findChildren<QNetworkReply *>() : QList<QNetworkReply *>();
        return std::any_of(replies.cbegin(), replies.cend(), [](const QNetworkReply *reply) { return !reply->isFinished(); });
    }

    static QString header(const QJsonValue &entry, const QString &name)
    {
        for (const QJsonValue &h : entry[QStringLiteral("headers")].toArray()) {
            if (h.toArray().at(0).toString().compare(name, Qt::CaseInsensitive) == 0)
                return h.toArray().at(1).toString();
        }
        return {};
    }

    void goOffline() { QVERIFY(m_server.goOffline()); }

    void goOnline()
    {
        QVERIFY(m_server.command(QStringLiteral("online")));
        QTRY_VERIFY_WITH_TIMEOUT(
            [this] {
                QTcpSocket socket;
                socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_server.port()));
                return socket.waitForConnected(500);
            }(),
            testlimits::kTryMs);
    }


    // The cashier's rights as the owner sets them, `revoke` taken out; the signed-in session has
    // read them when this returns.
    void setCashierRights(QStringList rights, const QString &revoke = {})
    {
        rights.removeAll(revoke);
        QVERIFY(m_server.command(QStringLiteral("staff"),
                                 {{"username", "amina"}, {"permissions", QJsonArray::fromStringList(rights)}}));
        const qsizetype answered = m_profileAnswers;
        m_session->refreshMe();
        // This read answered and none waiting any more, an earlier one (after a refusal) included.
        // (The server's log alone cannot tell: this read may not have reached it yet.)
        QTRY_VERIFY_WITH_TIMEOUT(m_profileAnswers > answered && !profileReadInFlight(), testlimits::kTryMs);
        QCOMPARE(m_session->permissions(), rights);
    }

    // The board's poll: its status, and the send timer's delay (-1 when it is not running) as the
    // answer left it; after a successful answer the timer is held, so the test runs the send step
    // itself.
    struct PollSeen
    {
        int status = -1;
        int sendDelay = -1;
    };
    PollSeen pollOrders()
    {
        PollSeen seen;
        bool answered = false;
        m_session->poll(QStringLiteral("/api/orders"), quint64(0), [&](const Session::Result &result) {
            seen.status = result.status;
            seen.sendDelay = m_timer->isActive() ? m_timer->interval() : -1;
            if (result.status >= 200 && result.status <= 299)
                m_timer->stop();
            answered = true;
        });
        if (!QTest::qWaitFor([&] { return answered; }, testlimits::kHangMs))
            qWarning("the poll was not answered");
        return seen;
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Zanvo"));
        QCoreApplication::setApplicationName(QStringLiteral("Zanvo Desktop"));
        QVERIFY(m_server.start());
        qputenv("ZANVO_BASE_URL", m_server.baseUrl().toUtf8());
    }

    void init()
    {
        QVERIFY(m_server.command(QStringLiteral("reset")));
        goOnline(); // a test that failed while offline leaves the next one a store that answers
        m_seededOrders = int(m_server.state()["orders"].toArray().size());
        QDir(dataFolder()).removeRecursively();
        QSettings().clear();
        newSession();
    }

    void cleanup()
    {
        if (m_session && m_session->state() == Session::LoggedIn)
            m_session->logout();
        m_session.reset();
        m_outbox = nullptr;
        m_timer = nullptr;
    }

    // Queue and file ----------------------------------------------------------------------------

    void addWhileClosedQueuesNothing()
    {
        QSignalSpy changed(m_outbox, &Outbox::changed);
        QCOMPARE(m_outbox->add(QStringLiteral("storeOpen"), QStringLiteral("PATCH"), kOpenPath,
                               QVariantMap{{"isOpen", false}}),
                 QString());
        QCOMPARE(m_outbox->pendingCount(), 0);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!m_timer->isActive());
        QVERIFY(!QDir(dataFolder()).exists() || QDir(dataFolder()).isEmpty());
    }

    void folding_data()
    {
        QTest::addColumn<Adds>("adds");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<Adds>("queue");

        const QString toggle = QStringLiteral("/api/store/menu/m-01/toggle");
        const QJsonObject serverOn{{"current", true}};
        const Add stepA{"orderStatus", "PATCH", statusPath("o-1"), statusBody("Preparing"), {}};
        const Add stepB{"orderStatus", "PATCH", statusPath("o-1"), statusBody("Ready"), {}};

        QTest::newRow("two status steps fold into the first")
            << Adds{stepA, stepB} << QStringList{"new", "=0"}
            << Adds{{"orderStatus", "PATCH", statusPath("o-1"), statusBody("Ready"), {}}};
        QTest::newRow("steps of two orders stay apart")
            << Adds{stepA, {"orderStatus", "PATCH", statusPath("o-2"), statusBody("Ready"), {}}}
            << QStringList{"new", "new"}
            << Adds{stepA, {"orderStatus", "PATCH", statusPath("o-2"), statusBody("Ready"), {}}};
        QTest::newRow("paths differing in case do not fold")
            << Adds{{"orderStatus", "PATCH", statusPath("o-abc"), statusBody("Preparing"), {}},
                    {"orderStatus", "PATCH", statusPath("o-ABC"), statusBody("Ready"), {}}}
            << QStringList{"new", "new"}
            << Adds{{"orderStatus", "PATCH", statusPath("o-abc"), statusBody("Preparing"), {}},
                    {"orderStatus", "PATCH", statusPath("o-ABC"), statusBody("Ready"), {}}};
        QTest::newRow("method upper-cased; a folded change keeps its own")
            << Adds{{"storeOpen", "patch", kOpenPath, {{"isOpen", false}}, {}},
                    {"storeOpen", "put", kOpenPath, {{"isOpen", true}}, {{"note", "ignored"}}}}
            << QStringList{"new", "=0"} << Adds{{"storeOpen", "PATCH", kOpenPath, {{"isOpen", true}}, {}}};
        QTest::newRow("a toggle back to the server's value cancels")
            << Adds{{"menuToggle", "PATCH", toggle, toggleBody(false), serverOn},
                    {"menuToggle", "PATCH", toggle, toggleBody(true), serverOn}}
            << QStringList{"new", ""} << Adds{};
        QTest::newRow("a toggle without a value cancels the waiting one")
            << Adds{{"menuToggle", "PATCH", toggle, toggleBody(false), serverOn},
                    {"menuToggle", "PATCH", toggle, {}, {}}}
            << QStringList{"new", ""} << Adds{};
        QTest::newRow("a toggle away from the server's value replaces body and meta")
            << Adds{{"menuToggle", "PATCH", toggle, toggleBody(true), {{"current", true}}},
                    {"menuToggle", "PATCH", toggle, toggleBody(false), {{"current", true}, {"n", 2}}}}
            << QStringList{"new", "=0"}
            << Adds{{"menuToggle", "PATCH", toggle, toggleBody(false), {{"current", true}, {"n", 2}}}};
        QTest::newRow("a cancelled toggle leaves the rest of the queue as it was")
            << Adds{stepA, {"menuToggle", "PATCH", toggle, toggleBody(false), serverOn},
                    {"storeOpen", "PATCH", kOpenPath, {{"isOpen", false}}, {}},
                    {"menuToggle", "PATCH", toggle, toggleBody(true), serverOn}}
            << QStringList{"new", "new", "new", ""}
            << Adds{stepA, {"storeOpen", "PATCH", kOpenPath, {{"isOpen", false}}, {}}};
        QTest::newRow("two identical counter orders stay two")
            << Adds{{"counterOrder", "POST", kCounterPath, counterOrder(), {}},
                    {"counterOrder", "POST", kCounterPath, counterOrder(), {}}}
            << QStringList{"new", "new"}
            << Adds{{"counterOrder", "POST", kCounterPath, counterOrder(), {}},
                    {"counterOrder", "POST", kCounterPath, counterOrder(), {}}};
        QTest::newRow("other kinds never fold")
            << Adds{{"note", "POST", "/api/x", {{"a", 1}}, {}}, {"note", "POST", "/api/x", {{"a", 2}}, {}}}
            << QStringList{"new", "new"}
            << Adds{{"note", "POST", "/api/x", {{"a", 1}}, {}}, {"note", "POST", "/api/x", {{"a", 2}}, {}}};
        QTest::newRow("a step folds past a counter order into its own kind")
            << Adds{stepA, {"counterOrder", "POST", kCounterPath, counterOrder(), {}}, stepB}
            << QStringList{"new", "new", "=0"}
            << Adds{{"orderStatus", "PATCH", statusPath("o-1"), statusBody("Ready"), {}},
                    {"counterOrder", "POST", kCounterPath, counterOrder(), {}}};
    }

    void folding()
    {
        QFETCH(Adds, adds);
        QFETCH(QStringList, answers);
        QFETCH(Adds, queue);
        m_outbox->open(kStore);

        QStringList returned;
        QSet<QString> seen;
        for (const Add &add : adds) {
            m_timer->stop();
            const QString id = m_outbox->add(add.kind, add.method, add.path, add.body.toVariantMap(),
                                             add.meta.toVariantMap());
            returned << id;
            // Only a new change starts the timer (online: at once); folding never does.
            const bool isNew = !id.isEmpty() && !seen.contains(id);
            QCOMPARE(m_timer->isActive(), isNew);
            if (isNew)
                QCOMPARE(m_timer->interval(), 0);
            seen.insert(id);
        }

        const QVariantList pending = m_outbox->pending();
        QCOMPARE(pending.size(), queue.size());
        const QJsonArray stored = readQueue()["ops"].toArray();
        QCOMPARE(stored.size(), queue.size());
        QCOMPARE(QFile::exists(queueFile()), !queue.isEmpty());
        for (int i = 0; i < queue.size(); ++i) {
            const QJsonObject op = stored.at(i).toObject();
            QCOMPARE(op["kind"].toString(), queue[i].kind);
            QCOMPARE(op["method"].toString(), queue[i].method);
            QCOMPARE(op["path"].toString(), queue[i].path);
            QCOMPARE(op["body"].toObject(), queue[i].body);
            QCOMPARE(op["meta"].toObject(), queue[i].meta);
            QCOMPARE(op["id"].toString(), pending[i].toMap()["id"].toString());
            const QString id = op["id"].toString();
            if (queue[i].kind == QLatin1String("counterOrder"))
                QVERIFY2(QRegularExpression("^local-[0-9a-f]{16}$").match(id).hasMatch(), qPrintable(id));
            else
                QVERIFY2(QRegularExpression("^[0-9a-f]{32}$").match(id).hasMatch(), qPrintable(id));
        }

        for (int i = 0; i < answers.size(); ++i) {
            const QString &want = answers[i];
            if (want.isEmpty())
                QCOMPARE(returned[i], QString());
            else if (want.startsWith('='))
                QCOMPARE(returned[i], pending[want.mid(1).toInt()].toMap()["id"].toString());
            else
                QVERIFY(!returned[i].isEmpty());
        }
    }

    void addFromTheUi_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QJsonObject>("stored");
        QTest::newRow("object") << "({ isOpen: false, note: 'مغلق', n: [1, 2] })"
                                << QJsonObject{{"isOpen", false}, {"note", "مغلق"}, {"n", QJsonArray{1, 2}}};
        QTest::newRow("undefined") << "undefined" << QJsonObject();
        QTest::newRow("null") << "null" << QJsonObject();
        QTest::newRow("text") << "'isOpen'" << QJsonObject();
        QTest::newRow("array") << "[{ isOpen: true }]" << QJsonObject();
        QTest::newRow("number") << "7" << QJsonObject();
    }

    // The UI hands script values: objects become the body, anything else the empty object.
    void addFromTheUi()
    {
        QFETCH(QString, body);
        QFETCH(QJsonObject, stored);
        m_outbox->open(kStore);
        QJSEngine engine;
        engine.globalObject().setProperty(QStringLiteral("outbox"), engine.newQObject(m_outbox));
        QQmlEngine::setObjectOwnership(m_outbox, QQmlEngine::CppOwnership);
        const QJSValue id = engine.evaluate(
            QStringLiteral("outbox.add('storeOpen', 'patch', '/api/store/open', %1, %1)").arg(body));
        QVERIFY2(!id.isError(), qPrintable(id.toString()));
        QVERIFY(!id.toString().isEmpty());
        const QJsonObject op = readQueue()["ops"].toArray().first().toObject();
        QCOMPARE(op["body"].toObject(), stored);
        QCOMPARE(op["meta"].toObject(), stored);
        QCOMPARE(op["method"].toString(), QStringLiteral("PATCH"));
        const QJSValue pending = engine.evaluate(QStringLiteral("outbox.pending[0].isOpen === %1 && outbox.pendingCount")
                                                     .arg(stored.value("isOpen").toBool() ? "true" : "false"));
        QCOMPARE(pending.toInt(), 1);
        // Body and meta are optional.
        QVERIFY(!engine.evaluate(QStringLiteral("outbox.add('x', 'post', '/api/x')")).toString().isEmpty());
    }

    void aStepBehindTheChangeBeingSentIsQueuedApart()
    {
        signIn();
        QVERIFY(m_server.command(QStringLiteral("delay"), {{"path", kOpenPath}, {"ms", 400}}));
        m_outbox->add(QStringLiteral("storeOpen"), QStringLiteral("PATCH"), kOpenPath, QVariantMap{{"isOpen", false}});
        m_timer->stop();
        m_outbox->pump();
        QVERIFY(m_outbox->syncing());
        const QString second = m_outbox->add(QStringLiteral("storeOpen"), QStringLiteral("PATCH"), kOpenPath,
                                             QVariantMap{{"isOpen", true}});
        QCOMPARE(m_outbox->pendingCount(), 2);
        QVERIFY(!m_timer->isActive()); // a send is in progress: its answer starts the timer
        const QVariantList pending = m_outbox->pending();
        QCOMPARE(pending[0].toMap()["inFlight"].toBool(), true);
        QCOMPARE(pending[1].toMap()["inFlight"].toBool(), false);
        QCOMPARE(pending[1].toMap()["id"].toString(), second);

        // A send step while one is outstanding sends nothing and leaves the timer alone.
        m_outbox->pump();
        QVERIFY(!m_timer->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(!m_outbox->syncing(), testlimits::kTryMs);
        QCOMPARE(requestsTo(kOpenPath).size(), 1);
        QCOMPARE(m_outbox->pendingCount(), 1);
    }

    void theFileIsProtectedAndRoundTrips()
    {
        m_outbox->open(kStore);
        const QVariantMap meta{{"preview", QVariantMap{{"total", 700}, {"name", QStringLiteral("طاولة ٣")}}}};
        const QString order =
            m_outbox->add(QStringLiteral("counterOrder"), QStringLiteral("POST"), kCounterPath,
                          counterOrder().toVariantMap(), meta);
        m_outbox->add(QStringLiteral("orderStatus"), QStringLiteral("PATCH"), statusPath(order),
                      statusBody("Preparing").toVariantMap());
        const QVariantList before = m_outbox->pending();

        const QByteArray bytes = fileBytes(queueFile());
        QVERIFY(!bytes.isEmpty());
        QJsonParseError error{};
        QJsonDocument::fromJson(bytes, &error);
        QVERIFY(error.error != QJsonParseError::NoError);
        QVERIFY(!bytes.contains("counterOrder"));
        QVERIFY(!bytes.contains("Chorba"));

        // A new session of the same store reads back every field.
        cleanup();
        newSession();
        QSignalSpy changed(m_outbox, &Outbox::changed);
        m_outbox->open(kStore);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m_outbox->pending(), before);
        QVERIFY(m_timer->isActive());
        QVERIFY(inRange(m_timer->interval(), 500, 3000));

        // Opening the store already open changes nothing; another store has its own file.
        m_outbox->open(kStore);
        QCOMPARE(changed.count(), 1);
        m_outbox->open(kOtherStore);
        QCOMPARE(m_outbox->pendingCount(), 0);
        m_outbox->add(QStringLiteral("storeOpen"), QStringLiteral("PATCH"), kOpenPath, QVariantMap{{"isOpen", true}});
        QVERIFY(QFile::exists(queueFile(kOtherStore)));
        m_outbox->close();
        QCOMPARE(m_outbox->pendingCount(), 0);
        QCOMPARE(readQueue()["ops"].toArray().size(), 2);
    }

    void readingElements_data()
    {
        QTest::addColumn<QJsonObject>("element");
        QTest::addColumn<QVariantMap>("described");

        QTest::newRow("no kind: common keys only")
            << QJsonObject{{"id", "abc"}, {"path", "/api/orders/o-1/status"}, {"body", QJsonObject{{"status", "Ready"}}}}
            << QVariantMap{{"id", "abc"}, {"kind", ""}, {"path", "/api/orders/o-1/status"}, {"attempts", 0},
                           {"error", ""}, {"createdAt", qint64(0)}, {"meta", QVariantMap()}};
        QTest::newRow("mistyped keys read as empty")
            << QJsonObject{{"id", 5}, {"kind", "orderStatus"}, {"path", "/api/orders/o-1/status"}, {"body", "x"},
                           {"meta", QJsonArray{1}}, {"createdAt", "soon"}, {"attempts", 2.5}, {"error", false}}
            << QVariantMap{{"id", ""}, {"kind", "orderStatus"}, {"path", "/api/orders/o-1/status"}, {"attempts", 0},
                           {"error", ""}, {"createdAt", qint64(0)}, {"meta", QVariantMap()}, {"orderId", "o-1"},
                           {"status", ""}};
        QTest::newRow("createdAt cut to whole milliseconds")
            << QJsonObject{{"id", "c"}, {"kind", "storeOpen"}, {"path", "/api/store/open"}, {"createdAt", 1734150000123.9},
                           {"attempts", 3}, {"error", "Busy"}}
            << QVariantMap{{"id", "c"}, {"kind", "storeOpen"}, {"path", "/api/store/open"}, {"attempts", 3},
                           {"error", "Busy"}, {"createdAt", qint64(1734150000123)}, {"meta", QVariantMap()},
                           {"isOpen", false}};
        QTest::newRow("status path without an order")
            << QJsonObject{{"id", "d"}, {"kind", "orderStatus"}, {"path", "/api/orders"}}
            << QVariantMap{{"id", "d"}, {"kind", "orderStatus"}, {"path", "/api/orders"}, {"attempts", 0},
                           {"error", ""}, {"createdAt", qint64(0)}, {"meta", QVariantMap()}};
        QTest::newRow("toggle without a value")
            << QJsonObject{{"id", "e"}, {"kind", "menuToggle"}, {"path", "/api/store/menu/m-02/toggle"},
                           {"meta", QJsonObject{{"current", true}}}}
            << QVariantMap{{"id", "e"}, {"kind", "menuToggle"}, {"path", "/api/store/menu/m-02/toggle"},
                           {"attempts", 0}, {"error", ""}, {"createdAt", qint64(0)},
                           {"meta", QVariantMap{{"current", true}}}, {"itemId", "m-02"}};
        QTest::newRow("toggle with a value")
            << QJsonObject{{"id", "f"}, {"kind", "menuToggle"}, {"path", "/api/store/menu/m-02/toggle"},
                           {"body", QJsonObject{{"available", true}}}}
            << QVariantMap{{"id", "f"}, {"kind", "menuToggle"}, {"path", "/api/store/menu/m-02/toggle"},
                           {"attempts", 0}, {"error", ""}, {"createdAt", qint64(0)}, {"meta", QVariantMap()},
                           {"itemId", "m-02"}, {"available", true}};
        QTest::newRow("counter order")
            << QJsonObject{{"id", "local-0123456789abcdef"}, {"kind", "counterOrder"}, {"path", "/api/orders/counter"}}
            << QVariantMap{{"id", "local-0123456789abcdef"}, {"kind", "counterOrder"}, {"path", "/api/orders/counter"},
                           {"attempts", 0}, {"error", ""}, {"createdAt", qint64(0)}, {"meta", QVariantMap()},
                           {"tempId", "local-0123456789abcdef"}};
    }

    void readingElements()
    {
        QFETCH(QJsonObject, element);
        QFETCH(QVariantMap, described);
        // Through the file, as a later start reads it.
        writeBytes(queueFile(), SecureData::protect(
                                    QJsonDocument(QJsonObject{{"ops", QJsonArray{element}}, {"failed", QJsonArray{}}})
                                        .toJson(QJsonDocument::Compact)));
        m_outbox->open(kStore);
        QCOMPARE(m_outbox->failed(), QVariantList());
        QCOMPARE(m_outbox->pendingCount(), 1);
        QVariantMap expected = described;
        expected.insert(QStringLiteral("inFlight"), false);
        const QVariantMap got = m_outbox->pending().first().toMap();
        QCOMPARE(got.keys(), expected.keys());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(got.value(it.key()), it.value());
        QCOMPARE(got.value("createdAt").typeId(), QMetaType::LongLong);
        // An element without a kind is never folded into.
        if (element["kind"].toString().isEmpty()) {
            QVERIFY(!m_outbox->add(QString(), QStringLiteral("PATCH"), element["path"].toString()).isEmpty());
            QCOMPARE(m_outbox->pendingCount(), 2);
        }
    }

    void anUnreadableFileIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not protected") << QByteArray("{\"ops\":[],\"failed\":[]}");
        QTest::newRow("damaged") << QByteArray("ZPD1 this was cut short");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("protected, not JSON") << SecureData::protect("{\"ops\":[{\"id\":");
        QTest::newRow("protected, an array") << SecureData::protect("[1,2]");
    }

    void anUnreadableFileIsKeptAside()
    {
        QFETCH(QByteArray, bytes);
        writeBytes(queueFile(), bytes);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Outbox: the queue file could not be read; it was "
                                                              "kept as outbox-st-6f2a91c04e\\.dat\\.unreadable-"));
        m_outbox->open(kStore);
        QCOMPARE(m_outbox->pendingCount(), 0);
        const QStringList aside = QDir(dataFolder()).entryList({QStringLiteral("outbox-*.unreadable-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(fileBytes(dataFolder() + '/' + aside.first()), bytes);
        QVERIFY(!QFile::exists(queueFile()));

        // The next change writes a new file; the kept one stays untouched.
        m_outbox->add(QStringLiteral("storeOpen"), QStringLiteral("PATCH"), kOpenPath, QVariantMap{{"isOpen", false}});
        QCOMPARE(readQueue()["ops"].toArray().size(), 1);
        QCOMPARE(fileBytes(dataFolder() + '/' + aside.first()), bytes);
    }

    void aFailedSaveKeepsTheFileAndIsTriedAgain_data()
    {
        QTest::addColumn<bool>("protectionFails");
        QTest::newRow("protection fails") << true;
        QTest::newRow("the write fails") << false;
    }

    void aFailedSaveKeepsTheFileAndIsTriedAgain()
    {
        QFETCH(bool, protectionFails);
        m_outbox->open(kStore);
        m_outbox->add(QStringLiteral("orderStatus"), QStringLiteral("PATCH"), statusPath("o-1"),
                      statusBody("Preparing").toVariantMap());
        const QByteArray saved = fileBytes(queueFile());
        QVERIFY(!saved.isEmpty());

        // Break protection (its key folder replaced by a file) or the data folder (replaced by a file).
        const QString keyFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                  + QStringLiteral("/Zanvo/protection");
        const QString broken = protectionFails ? keyFolder : dataFolder();
        QVERIFY(QDir().rename(broken, broken + ".moved"));
        writeBytes(broken, "in the way");
        QTest::ignoreMessage(QtWarningMsg, protectionFails
                                               ? QRegularExpression("^Outbox: the queue could not be protected")
                                               : QRegularExpression("^Outbox: the queue file could not be written"));
        m_outbox->add(QStringLiteral("orderStatus"), QStringLiteral("PATCH"), statusPath("o-2"),
                      statusBody("Ready").toVariantMap());
        QCOMPARE(m_outbox->pendingCount(), 2);

        QCOMPARE(m_outbox->saveProblem(), Outbox::NotSaved);

        QVERIFY(QFile::remove(broken));
        QVERIFY(QDir().rename(broken + ".moved", broken));
        QCOMPARE(fileBytes(queueFile()), saved);
        QCOMPARE(readQueue()["ops"].toArray().size(), 1);

        // Written again without another change, once it can be.
        QTRY_COMPARE_WITH_TIMEOUT(readQueue()["ops"].toArray().size(), 2, testlimits::kTryMs);
        QCOMPARE(m_outbox->saveProblem(), Outbox::Saved);

        // The next change saves the whole queue.
        m_outbox->add(QStringLiteral("storeOpen"), QStringLiteral("PATCH"), kOpenPath, QVariantMap{{"isOpen", true}});
        QCOMPARE(readQueue()["ops"].toArray().size(), 3);
    }

    // A change the disk cannot take (no room) stays in this run and goes to the store as any other;
    // the file takes it as soon as there is room, with no further change made, or at the latest when
    // the session or the program ends.
    void aChangeTheDiskCannotTakeIsKept_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("sent while the disk is full") << QStringLiteral("send");
        QTest::newRow("written once there is room") << QStringLiteral("room");
        QTest::newRow("written at the sign-out") << QStringLiteral("signOut");
        QTest::newRow("written at the program's end") << QStringLiteral("end");
    }

    void aChangeTheDiskCannotTakeIsKept()
    {
        QFETCH(QString, then);
        signIn();
        goOffline();
        // One change on disk already: the file keeps it whatever the next save does.
        m_outbox->add(QStringLiteral("storeOpen"), QStringLiteral("PATCH"), kOpenPath, QVariantMap{{"isOpen", false}});
        const QByteArray before = fileBytes(queueFile());
        QVERIFY(!before.isEmpty());
        QSignalSpy problem(m_outbox, &Outbox::saveProblemChanged);

        FullDisk disk;
        QVERIFY(disk.full());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Outbox: the queue file could not be written"));
        const QString id = m_outbox->add(QStringLiteral("counterOrder"), QStringLiteral("POST"), kCounterPath,
                                         counterOrder().toVariantMap());
        QVERIFY(!id.isEmpty());
        QCOMPARE(m_outbox->pendingCount(), 2);
        QCOMPARE(m_outbox->saveProblem(), Outbox::DiskFull);
        QCOMPARE(problem.count(), 1);
        QCOMPARE(fileBytes(queueFile()), before);
        QCOMPARE(QDir(dataFolder()).entryList({QStringLiteral("outbox-*")}, QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(queueFile()).fileName()});
        // Tried again while the disk stays full, without a word more in the log.
        const auto saveTimer = m_outbox->findChild<QTimer *>(QStringLiteral("saveTimer"));
        QVERIFY(saveTimer && saveTimer->isActive());
        QCOMPARE(saveTimer->interval(), Outbox::saveRetryMs);
        m_outbox->save(); // what the timer runs
        QCOMPARE(m_outbox->saveProblem(), Outbox::DiskFull);
        QCOMPARE(fileBytes(queueFile()), before);
        QVERIFY(saveTimer->isActive());

        const auto storeHas = [this](int orders) {
            return m_server.state()["orders"].toArray().size() == m_seededOrders + orders;
        };
        if (then == QLatin1String("send")) {
            goOnline();
            sendStep(); // the open switch
            sendStep(); // the counter order
            QVERIFY(storeHas(1));
            QCOMPARE(m_outbox->pendingCount(), 0);
            // Nothing left that the disk must hold: the file is gone and so is the warning.
            QVERIFY(!QFile::exists(queueFile()));
            QCOMPARE(m_outbox->saveProblem(), Outbox::Saved);
            QCOMPARE(problem.count(), 2);
            return;
        }

        disk.free();
        if (then == QLatin1String("room")) {
            QTRY_COMPARE_WITH_TIMEOUT(readQueue()["ops"].toArray().size(), 2, testlimits::kTryMs);
            QCOMPARE(m_outbox->saveProblem(), Outbox::Saved);
            QCOMPARE(problem.count(), 2);
            QVERIFY(!saveTimer->isActive());
        } else if (then == QLatin1String("signOut")) {
            m_session->logout();
            QCOMPARE(m_outbox->saveProblem(), Outbox::Saved);
        } else {
            m_session.reset(); // the program ends
            m_outbox = nullptr;
        }
        QCOMPARE(readQueue()["ops"].toArray().size(), 2);
        QCOMPARE(readQueue()["ops"].toArray().last()["id"].toString(), id);

        // The next start sends it.
        cleanup();
        newSession();
        signIn();
        goOnline();
        QCOMPARE(m_outbox->pendingCount(), 2);
        sendStep();
        sendStep();
        QVERIFY(storeHas(1));
        QCOMPARE(header(requestsTo(kCounterPath).last(), "Idempotency-Key"), id);
    }

    // Why a write failed, as the user is told it, from the system's error.
    void whyTheFileCouldNotBeWritten_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<Outbox::SaveProblem>("problem");
        QTest::newRow("no space") << ENOSPC << Outbox::DiskFull;
        QTest::newRow("the user's quota") << EDQUOT << Outbox::DiskFull;
        QTest::newRow("the largest file allowed") << EFBIG << Outbox::DiskFull;
        QTest::newRow("access denied") << EACCES << Outbox::NoPermission;
        QTest::newRow("not permitted") << EPERM << Outbox::NoPermission;
        QTest::newRow("read-only") << EROFS << Outbox::NoPermission;
        QTest::newRow("an input/output error") << EIO << Outbox::NotSaved;
        QTest::newRow("no error recorded") << 0 << Outbox::NotSaved;
    }

    void whyTheFileCouldNotBeWritten()
    {
        QFETCH(int, error);
        QFETCH(Outbox::SaveProblem, problem);
        QCOMPARE(Outbox::saveProblemOf(error), problem);
    }

    // A refused counter order may be taken back into the ticket to be made anew only when the
    // server refused it outright; one refused after server errors may be at the store already (an
    // answer lost, then the errors), so it stays on the list to go again under its own key.
    void onlyAnOutrightRefusalIsMadeAnew_data()
    {
        QTest::addColumn<int>("attempts");
        QTest::addColumn<bool>("remade");
        QTest::newRow("refused outright") << 0 << true;
        QTest::newRow("refused outright after three server errors") << 3 << true;
        QTest::newRow("refused after server errors") << 8 << false;
    }

    void onlyAnOutrightRefusalIsMadeAnew()
    {
        QFETCH(int, attempts);
        QFETCH(bool, remade);
        const QString id = QStringLiteral("local-00000000000000aa");
        const QJsonObject refused{{"id", id}, {"kind", "counterOrder"}, {"method", "POST"}, {"path", kCounterPath},
                                  {"body", QJsonObject{{"source", "counter"}}}, {"createdAt", 1000.0},
                                  {"attempts", attempts}, {"error", kServerError}};
        writeBytes(queueFile(),
                   SecureData::protect(QJsonDocument(QJsonObject{{"ops", QJsonArray{}}, {"failed", QJsonArray{refused}}})
                                           .toJson(QJsonDocument::Compact)));
        m_outbox->open(kStore);
        QCOMPARE(m_outbox->mayRemake(id), remade);
        QCOMPARE(m_outbox->hold(id), remade);
        QCOMPARE(m_outbox->failed().first().toMap().value("held").toBool(), remade);
        // Not held, the list sends it again, under its own id.
        m_timer->stop();
        m_outbox->retry(id);
        QCOMPARE(m_outbox->pendingCount(), remade ? 0 : 1);
        QVERIFY(!m_outbox->mayRemake(QStringLiteral("nope")));
    }

    void retryAndDiscard()
    {
        const QJsonObject refusedA{{"id", "aaaa"}, {"kind", "storeOpen"}, {"method", "PATCH"}, {"path", kOpenPath},
                                   {"body", QJsonObject{{"isOpen", false}}}, {"createdAt", 1000.0},
                                   {"attempts", 8}, {"error", "Busy"}};
        QJsonObject refusedB = refusedA;
        refusedB["id"] = "bbbb";
        writeBytes(queueFile(),
                   SecureData::protect(QJsonDocument(QJsonObject{{"ops", QJsonArray{}},
                                                                 {"failed", QJsonArray{refusedA, refusedB}}})
                                           .toJson(QJsonDocument::Compact)));
        m_outbox->open(kStore);
        QCOMPARE(m_outbox->failedCount(), 2);
        QVERIFY(!m_timer->isActive()); // nothing queued: no wake-up
        const QString queued = m_outbox->add(QStringLiteral("orderStatus"), QStringLiteral("PATCH"),
                                             statusPath("o-1"), statusBody("Ready").toVariantMap());

        QSignalSpy changed(m_outbox, &Outbox::changed);
        m_outbox->retry(QStringLiteral("nope"));
        m_outbox->discard(QStringLiteral("nope"));
        QCOMPARE(changed.count(), 0);

        m_timer->stop();
        m_outbox->retry(QStringLiteral("aaaa"));
        QCOMPARE(changed.count(), 1);
        QVERIFY(m_timer->isActive());
        QCOMPARE(m_timer->interval(), 0);
        const QVariantList pending = m_outbox->pending();
        QCOMPARE(pending.size(), 2);
        QCOMPARE(pending[0].toMap()["id"].toString(), queued); // behind the change queued since
        const QVariantMap retried = pending[1].toMap();
        QCOMPARE(retried["id"].toString(), QStringLiteral("aaaa"));
        QCOMPARE(retried["attempts"].toInt(), 0);
        QCOMPARE(retried["error"].toString(), QString());
        QCOMPARE(retried["createdAt"].toLongLong(), 1000);
        QCOMPARE(readQueue()["failed"].toArray().size(), 1);

        // The file goes when both lists are empty.
        m_outbox->discard(QStringLiteral("bbbb"));
        QCOMPARE(m_outbox->failedCount(), 0);
        QVERIFY(QFile::exists(queueFile()));
        const QString toggle = QStringLiteral("/api/store/menu/m-01/toggle");
        cleanup();
        newSession();
        writeBytes(queueFile(),
                   SecureData::protect(QJsonDocument(QJsonObject{{"failed", QJsonArray{refusedA}}})
                                           .toJson(QJsonDocument::Compact)));
        m_outbox->open(kStore);
        m_outbox->add(QStringLiteral("menuToggle"), QStringLiteral("PATCH"), toggle, toggleBody(false).toVariantMap(),
                      QVariantMap{{"current", true}});
        m_outbox->discard(QStringLiteral("aaaa"));
        QVERIFY(QFile::exists(queueFile()));
        m_outbox->add(QStringLiteral("menuToggle"), QStringLiteral("PATCH"), toggle, toggleBody(true).toVariantMap(),
                      QVariantMap{{"current", true}});
        QVERIFY(!QFile::exists(queueFile()));
    }

    // Sending ------------------------------------------------------------------------------------

    void theSendStepNeedsASignedInSession()
    {
        m_outbox->open(kStore);
        m_outbox->add(QStringLiteral("storeOpen"), QStringLiteral("PATCH"), kOpenPath, QVariantMap{{"isOpen", false}});
        QVERIFY(m_server.command(QStringLiteral("log/clear")));
        m_timer->stop();
        m_outbox->pump();
        QVERIFY(!m_outbox->syncing());
        QVERIFY(!m_timer->isActive());
        QCOMPARE(m_server.log().size(), 0);
    }

    void oneChangeAtATimeWithItsKey()
    {
        signIn();
        QVERIFY(m_server.command(QStringLiteral("log/clear")));
        const QString open = m_outbox->add(QStringLiteral("storeOpen"), QStringLiteral("patch"), kOpenPath,
                                           QVariantMap{{"isOpen", false}});
        const QString toggle =
            m_outbox->add(QStringLiteral("menuToggle"), QStringLiteral("PATCH"),
                          QStringLiteral("/api/store/menu/m-02/toggle"), toggleBody(false).toVariantMap(),
                          QVariantMap{{"current", true}});
        QSignalSpy done(m_outbox, &Outbox::done);

        sendStep();
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.at(0).at(0).toString(), open);
        QCOMPARE(done.at(0).at(1).toString(), QStringLiteral("storeOpen"));
        QVERIFY(inRange(m_timer->interval(), 400, 600));
        QCOMPARE(m_outbox->sentThisRun(), 1);

        sendStep();
        QCOMPARE(done.count(), 2);
        QCOMPARE(done.at(1).at(0).toString(), toggle);
        // The menu page takes the updated dish from done.
        QCOMPARE(done.at(1).at(2).toMap()["available"].toBool(), false);
        QCOMPARE(m_outbox->pendingCount(), 0);
        QVERIFY(!QFile::exists(queueFile()));

        const QJsonArray opens = requestsTo(kOpenPath);
        QCOMPARE(opens.size(), 1);
        QCOMPARE(opens[0]["method"].toString(), QStringLiteral("PATCH"));
        QCOMPARE(header(opens[0], "Idempotency-Key"), open);
        QCOMPARE(opens[0]["json"].toObject(), QJsonObject({{"isOpen", false}}));
        const QJsonArray toggles = requestsTo(QStringLiteral("/api/store/menu/m-02/toggle"));
        QCOMPARE(toggles.size(), 1);
        QCOMPARE(header(toggles[0], "Idempotency-Key"), toggle);
        QCOMPARE(toggles[0]["json"].toObject(), QJsonObject({{"available", false}})); // meta never sent

        // sentThisRun holds until the next send step finds the queue empty.
        QCOMPARE(m_outbox->sentThisRun(), 2);
        QSignalSpy changed(m_outbox, &Outbox::changed);
        sendStep();
        QCOMPARE(m_outbox->sentThisRun(), 0);
        QCOMPARE(changed.count(), 1);
        QVERIFY(!m_timer->isActive());
    }

    void serverErrors_data()
    {
        QTest::addColumn<int>("errors");
        QTest::newRow("seven, then accepted") << 7;
        QTest::newRow("the eighth refuses") << 8;
    }

    void serverErrors()
    {
        QFETCH(int, errors);
        signIn();
        QVERIFY(m_server.command(QStringLiteral("fail"), {{"path", kOpenPath}, {"status", 503},
                                                           {"message", "Kitchen offline"}, {"count", errors}}));
        const QString id = m_outbox->add(QStringLiteral("storeOpen"), QStringLiteral("PATCH"), kOpenPath,
                                         QVariantMap{{"isOpen", false}});
        const QString next = m_outbox->add(QStringLiteral("menuToggle"), QStringLiteral("PATCH"),
                                           QStringLiteral("/api/store/menu/m-02/toggle"),
                                           toggleBody(false).toVariantMap());
        QSignalSpy done(m_outbox, &Outbox::done);
        QSignalSpy failed(m_outbox, &Outbox::opFailed);
        QStringList failedWhenSignalled;
        connect(m_outbox, &Outbox::opFailed, this, [&] {
            for (const QVariant &op : m_outbox->failed())
                failedWhenSignalled << op.toMap()["id"].toString();
        });

        const int delays[] = {2000, 4000, 8000, 16000, 32000, 60000, 60000, 60000};
        for (int i = 1; i <= 7; ++i) {
            sendStep();
            QCOMPARE(readQueue()["ops"].toArray().first()["attempts"].toInt(), i);
            QCOMPARE(m_outbox->pending().first().toMap()["attempts"].toInt(), i);
            QVERIFY(inRange(m_timer->interval(), delays[i - 1], delays[i - 1] + delays[i - 1] / 4));
        }
        sendStep();
        if (errors == 7) {
            QCOMPARE(done.count(), 1);
            QCOMPARE(done.at(0).at(0).toString(), id);
            QCOMPARE(failed.count(), 0);
            QVERIFY(inRange(m_timer->interval(), 400, 600));
        } else {
            QCOMPARE(done.count(), 0);
            QCOMPARE(failed.count(), 1);
            QCOMPARE(failed.at(0), (QVariantList{id, QStringLiteral("storeOpen"), QStringLiteral("Kitchen offline")}));
            QCOMPARE(failedWhenSignalled, QStringList{id});
            const QVariantMap refused = m_outbox->failed().first().toMap();
            QCOMPARE(refused["attempts"].toInt(), 8);
            QCOMPARE(refused["error"].toString(), QStringLiteral("Kitchen offline"));
            QCOMPARE(readQueue()["failed"].toArray().first()["attempts"].toInt(), 8);
            // The next change goes out after the back-off step.
            QVERIFY(inRange(m_timer->interval(), 60000, 75000));
        }
        QCOMPARE(m_outbox->pending().first().toMap()["id"].toString(), next);
        QCOMPARE(requestsTo(kOpenPath).size(), 8);
    }

    void tooManyRequestsWaits_data()
    {
        QTest::addColumn<QJsonValue>("retryAfter");
        QTest::addColumn<int>("low");
        QTest::newRow("Retry-After 5") << QJsonValue(5) << 5000;
        QTest::newRow("no Retry-After") << QJsonValue() << 30000;
        QTest::newRow("Retry-After not a number") << QJsonValue("Wed, 21 Oct 2015 07:28:00 GMT") << 30000;
        QTest::newRow("Retry-After past an hour") << QJsonValue(999999999999.0) << 3600000;
    }

    void tooManyRequestsWaits()
    {
        QFETCH(QJsonValue, retryAfter);
        QFETCH(int, low);
        signIn();
        QJsonObject script{{"path", kOpenPath}, {"status", 429}, {"message", "Slow down"}};
        if (!retryAfter.isNull())
            script["retryAfter"] = retryAfter.isDouble() ? QJsonValue(QString::number(qint64(retryAfter.toDouble())))
                                                         : retryAfter;
        QVERIFY(m_server.command(QStringLiteral("fail"), script));
        m_outbox->add(QStringLiteral("storeOpen"), QStringLiteral("PATCH"), kOpenPath, QVariantMap{{"isOpen", false}});
        QSignalSpy failed(m_outbox, &Outbox::opFailed);
        m_timer->stop();
        m_outbox->pump();
        QVERIFY(m_outbox->pending().first().toMap()["sent"].toBool()); // on its way
        QTRY_VERIFY_WITH_TIMEOUT(!m_outbox->syncing(), testlimits::kTryMs);
        QVERIFY(inRange(m_timer->interval(), low, low + 1000));
        QCOMPARE(failed.count(), 0);
        QCOMPARE(m_outbox->pending().first().toMap()["attempts"].toInt(), 0);
        // Turned away, it made nothing: not "sent" any more, in memory or in the file.
        QVERIFY(!m_outbox->pending().first().toMap()["sent"].toBool());
        QVERIFY(!readQueue()["ops"].toArray().first().toObject()["sent"].toBool());
        sendStep();
        QCOMPARE(m_outbox->pendingCount(), 0);
    }

    void backOffAndWakeUps()
    {
        signIn();
        const QString toggle = QStringLiteral("/api/store/menu/m-02/toggle");
        goOffline();
        m_outbox->add(QStringLiteral("storeOpen"), QStringLiteral("PATCH"), kOpenPath, QVariantMap{{"isOpen", false}});
        // Three sends without an answer: 2000, 4000, 8000 ms plus up to a quarter.
        for (const int delay : {2000, 4000, 8000}) {
            sendStep();
            QVERIFY(inRange(m_timer->interval(), delay, delay + delay / 4));
        }
        QVERIFY(m_session->offline());
        QCOMPARE(m_outbox->pending().first().toMap()["attempts"].toInt(), 0);

        // A change queued offline with the timer idle waits the current back-off (at least 2 s).
        m_timer->stop();
        m_outbox->add(QStringLiteral("menuToggle"), QStringLiteral("PATCH"), toggle, toggleBody(false).toVariantMap());
        QCOMPARE(m_timer->interval(), 8000);
        // ... and a running timer keeps its delay.
        m_outbox->add(QStringLiteral("orderStatus"), QStringLiteral("PATCH"), statusPath("o-9"),
                      statusBody("Ready").toVariantMap());
        QCOMPARE(m_timer->interval(), 8000);

        // Up to the ceiling, then the connection comes back and cuts the wait short.
        for (const int delay : {16000, 32000, 60000, 60000}) {
            sendStep();
            QVERIFY(inRange(m_timer->interval(), delay, delay + delay / 4));
        }
        goOnline();
        const PollSeen back = pollOrders(); // an HTTP answer after none: the queue goes at once
        QCOMPARE(back.status, 200);
        QCOMPARE(back.sendDelay, 0);

        // An accepted change resets the back-off.
        sendStep();
        QCOMPARE(m_outbox->pendingCount(), 2);
        QVERIFY(inRange(m_timer->interval(), 400, 600));
        m_timer->stop();
        goOffline();
        sendStep();
        QVERIFY(inRange(m_timer->interval(), 2000, 2500));
        goOnline();

        // With no back-off, a change queued offline waits 2 s; online it goes at once.
        cleanup();
        newSession();
        signIn();
        QCOMPARE(m_outbox->pendingCount(), 2);
        goOffline();
        m_outbox->pump(); // no answer: offline, back-off 2 s
        QTRY_VERIFY_WITH_TIMEOUT(!m_outbox->syncing(), testlimits::kTryMs);
        m_outbox->syncNow(); // back-off back to 0
        m_timer->stop();
        m_outbox->add(QStringLiteral("storeOpen"), QStringLiteral("PATCH"), kOpenPath, QVariantMap{{"isOpen", true}});
        QCOMPARE(m_outbox->pendingCount(), 3);
        QCOMPARE(m_timer->interval(), 2000);
        goOnline();
    }

    void anAcceptedCounterOrderMovesItsSteps()
    {
        signIn();
        QSignalSpy changed(m_outbox, &Outbox::changed);
        const QString temp = m_outbox->add(QStringLiteral("counterOrder"), QStringLiteral("POST"), kCounterPath,
                                           counterOrder(2).toVariantMap(), QVariantMap{{"total", 700}});
        QVERIFY(temp.startsWith(QStringLiteral("local-")));
        m_outbox->add(QStringLiteral("orderStatus"), QStringLiteral("PATCH"), statusPath(temp),
                      statusBody("Preparing").toVariantMap());
        QCOMPARE(m_outbox->pending()[1].toMap()["orderId"].toString(), temp);

        QStringList signals_;
        QString serverId;
        connect(m_outbox, &Outbox::orderCreated, this, [&](const QString &tempId, const QVariantMap &order) {
            signals_ << QStringLiteral("orderCreated:") + tempId;
            serverId = order["_id"].toString();
            QCOMPARE(order["totalPrice"].toInt(), 700);
        });
        connect(m_outbox, &Outbox::done, this, [&](const QString &id, const QString &kind, const QVariant &data) {
            signals_ << QStringLiteral("done:") + id + ':' + kind;
            Q_UNUSED(data);
        });
        sendStep();
        QCOMPARE(signals_, (QStringList{"orderCreated:" + temp, "done:" + temp + ":counterOrder"}));
        QVERIFY(serverId.startsWith(QStringLiteral("o-")));
        QCOMPARE(m_outbox->pending().first().toMap()["orderId"].toString(), serverId);
        QCOMPARE(readQueue()["ops"].toArray().first()["path"].toString(), statusPath(serverId));

        sendStep();
        QCOMPARE(m_outbox->pendingCount(), 0);
        QStringList statuses;
        for (const QJsonValue order : m_server.state()["orders"].toArray()) {
            if (order["_id"].toString() == serverId)
                statuses << order["status"].toString();
        }
        QCOMPARE(statuses, QStringList{QStringLiteral("Preparing")});
        QCOMPARE(requestsTo(statusPath(serverId)).size(), 1);
    }

    void aRefusedCounterOrderTakesItsSteps()
    {
        signIn();
        const QString temp = m_outbox->add(QStringLiteral("counterOrder"), QStringLiteral("POST"), kCounterPath,
                                           QVariantMap{{"items", QVariantList{}}});
        m_outbox->add(QStringLiteral("orderStatus"), QStringLiteral("PATCH"), statusPath(temp),
                      statusBody("Preparing").toVariantMap());
        const QString other = m_outbox->add(QStringLiteral("storeOpen"), QStringLiteral("PATCH"), kOpenPath,
                                            QVariantMap{{"isOpen", false}});
        QSignalSpy failed(m_outbox, &Outbox::opFailed);
        QSignalSpy done(m_outbox, &Outbox::done);
        sendStep();
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0), (QVariantList{temp, QStringLiteral("counterOrder"), QStringLiteral("Cart is empty")}));
        QCOMPARE(m_outbox->failedCount(), 1);
        QCOMPARE(m_outbox->failed().first().toMap()["tempId"].toString(), temp);
        QCOMPARE(m_outbox->pendingCount(), 1);
        QCOMPARE(m_outbox->pending().first().toMap()["id"].toString(), other);
        QVERIFY(inRange(m_timer->interval(), 400, 600));
        QCOMPARE(done.count(), 0);
        const QJsonObject file = readQueue();
        QCOMPARE(file["ops"].toArray().size(), 1);
        QCOMPARE(file["failed"].toArray().first()["error"].toString(), QStringLiteral("Cart is empty"));
    }

    // A refused counter order keeps its number ("L-" and the last four characters of its temporary
    // id): its ticket is in the customer's hand until it is made anew or dropped. A new counter order
    // whose drawn id would repeat that number draws again.
    void aRefusedCounterOrderKeepsItsNumber()
    {
        signIn();
        m_outbox->setRandomSource([] { return quint64(0x0123456789abcdefULL); });
        QVERIFY(m_server.command(QStringLiteral("fail"), {{"path", kCounterPath}, {"method", "POST"}, {"status", 400},
                                                          {"message", "Cart is empty"}}));
        const QString refused = m_outbox->add(QStringLiteral("counterOrder"), QStringLiteral("POST"), kCounterPath,
                                              counterOrder().toVariantMap());
        sendStep();
        QCOMPARE(m_outbox->failedCount(), 1);
        QCOMPARE(m_outbox->failed().first().toMap()["tempId"].toString(), refused);

        // The next draw repeats the refused order's id, the one after it does not.
        auto draws = std::make_shared<QList<quint64>>(QList<quint64>{0x0123456789abcdefULL, 0x00000000000a1b2cULL});
        m_outbox->setRandomSource([draws] { return draws->size() > 1 ? draws->takeFirst() : draws->first(); });
        const QString fresh = m_outbox->add(QStringLiteral("counterOrder"), QStringLiteral("POST"), kCounterPath,
                                            counterOrder().toVariantMap());
        QVERIFY(fresh.startsWith(QStringLiteral("local-")));
        QVERIFY2(fresh.right(4).toUpper() != refused.right(4).toUpper(),
                 qPrintable(QStringLiteral("two tickets carry the number L-%1").arg(fresh.right(4).toUpper())));
        QCOMPARE(fresh, QStringLiteral("local-00000000000a1b2c"));
    }

    // Looks that cannot read the store's list are counted in a row: a look that lets the step
    // through starts the count again, so a step that then meets a failing store is set aside only
    // after as many unreadable looks again.
    void unreadableLooksAreCountedInARow()
    {
        signIn();
        const QString order = QStringLiteral("o-count");
        putOrder(order, QStringLiteral("Pending"));
        const QJsonObject unreadable{{"_id", 1234}, {"status", "Pending"}};
        const auto unreadableLooks = [&](int count) {
            return m_server.command(QStringLiteral("fail"), {{"path", "/api/orders"}, {"method", "GET"}, {"status", 200},
                                                             {"body", QJsonArray{unreadable}}, {"count", count}});
        };
        QSignalSpy failed(m_outbox, &Outbox::opFailed);
        QSignalSpy done(m_outbox, &Outbox::done);
        const QString step = queueStep(order, QStringLiteral("Pending"), QStringLiteral("Preparing"));
        m_timer->stop();
        QVERIFY(unreadableLooks(Outbox::unjudgedLookLimit - 1));
        for (int i = 0; i < Outbox::unjudgedLookLimit - 1; ++i)
            sendStep();
        QCOMPARE(failed.count(), 0);
        QCOMPARE(requestsTo(statusPath(order)).size(), 0);

        // A readable look lets it through; the store fails it with a server error.
        QVERIFY(m_server.command(QStringLiteral("fail"),
                                 {{"path", statusPath(order)}, {"method", "PATCH"}, {"status", 503}}));
        sendStep();
        QCOMPARE(requestsTo(statusPath(order)).size(), 1);
        QCOMPARE(storeStatus(order), QStringLiteral("Pending"));
        QCOMPARE(m_outbox->pendingCount(), 1);

        // One unreadable look after it is the first of a new row: the step waits.
        QVERIFY(unreadableLooks(1));
        sendStep();
        QVERIFY2(failed.isEmpty(), "one unreadable look after a readable one set the step aside");
        QCOMPARE(m_outbox->pendingCount(), 1);
        sendAll();
        QCOMPARE(storeStatus(order), QStringLiteral("Preparing"));
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.at(0).at(0).toString(), step);
        QCOMPARE(failed.count(), 0);
    }

    // The store may refuse without saying why (`{}`, `{"error":...}`): the change is refused at
    // once, in the server error's words, as refused outright (its ticket may be made anew), and the
    // change behind it goes.
    void aRefusalWithoutAMessageRefusesAtOnce_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("400 {}") << 400 << QJsonObject();
        QTest::newRow("404 {}") << 404 << QJsonObject();
        QTest::newRow("409 without a message") << 409 << QJsonObject{{"error", "conflict"}};
    }

    void aRefusalWithoutAMessageRefusesAtOnce()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, body);
        signIn();
        QVERIFY(m_server.command(QStringLiteral("fail"),
                                 {{"path", kCounterPath}, {"method", "POST"}, {"status", status}, {"body", body}, {"count", 8}}));
        const QString sale = m_outbox->add(QStringLiteral("counterOrder"), QStringLiteral("POST"), kCounterPath,
                                           counterOrder().toVariantMap());
        const QString open = m_outbox->add(QStringLiteral("storeOpen"), QStringLiteral("PATCH"), kOpenPath,
                                           QVariantMap{{"isOpen", false}});
        QSignalSpy failed(m_outbox, &Outbox::opFailed);
        QSignalSpy done(m_outbox, &Outbox::done);
        sendStep();
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0), (QVariantList{sale, QStringLiteral("counterOrder"), QStringLiteral("Server error, please try again")}));
        QCOMPARE(m_outbox->failed().first().toMap()["attempts"].toInt(), 0);
        QVERIFY(m_outbox->mayRemake(sale));
        QVERIFY(!m_session->offline());
        sendStep();
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.at(0).at(0).toString(), open);
        QCOMPARE(m_outbox->pendingCount(), 0);
        QCOMPARE(requestsTo(kCounterPath).size(), 1);
        QCOMPARE(requestsTo(kOpenPath).size(), 1);
    }

    void refusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("error");
        QTest::newRow("404 with a message") << 404 << "Order not found" << "Order not found";
        QTest::newRow("409 with a message") << 409 << "Store is already closed" << "Store is already closed";
    }

    // An answer that is not the store's own (a sign-in page of a public network, a proxy's refusal,
    // a bare "in progress", an empty body or another JSON) tells nothing of the change: it stays,
    // shown as sent, and goes again under its key; no sale is lost to such a page and none is made
    // twice by keying it again.
    void answersNotFromTheStore_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        const QString page = QStringLiteral("<html><head><title>Wi-Fi sign-in</title></head><body>Sign in</body></html>");
        QTest::newRow("a sign-in page with 200") << QJsonObject{{"status", 200}, {"raw", page}};
        QTest::newRow("an empty 200") << QJsonObject{{"status", 200}, {"raw", ""}};
        QTest::newRow("another JSON with 200") << QJsonObject{{"status", 200}, {"body", QJsonObject{{"ok", true}}}};
        QTest::newRow("409 in progress") << QJsonObject{{"status", 409}, {"raw", "request in progress"}};
        QTest::newRow("a proxy's 403 page") << QJsonObject{{"status", 403}, {"raw", page}};
        QTest::newRow("a redirect") << QJsonObject{{"status", 302}, {"raw", ""}, {"headers", QJsonObject{{"Location", "http://portal.test/"}}}};
    }

    void answersNotFromTheStore()
    {
        QFETCH(QJsonObject, answer);
        signIn();
        QJsonObject script = answer;
        script["path"] = kCounterPath;
        script["method"] = "POST";
        QVERIFY(m_server.command(QStringLiteral("fail"), script));
        const qsizetype ordersBefore = m_server.state()["orders"].toArray().size();
        const QString id = m_outbox->add(QStringLiteral("counterOrder"), QStringLiteral("POST"), kCounterPath,
                                         counterOrder().toVariantMap());
        QSignalSpy failed(m_outbox, &Outbox::opFailed);
        QSignalSpy done(m_outbox, &Outbox::done);
        QSignalSpy created(m_outbox, &Outbox::orderCreated);
        sendStep();
        QCOMPARE(done.count(), 0);
        QCOMPARE(created.count(), 0);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(m_outbox->pendingCount(), 1);
        QCOMPARE(m_outbox->pending().first().toMap()["sent"], QVariant(true));
        QVERIFY(!m_outbox->mayRemake(id));
        QVERIFY(inRange(m_timer->interval(), 2000, 2500)); // a back-off, as for no answer

        sendStep(); // the store answers this time
        QCOMPARE(created.count(), 1);
        QCOMPARE(m_outbox->pendingCount(), 0);
        QCOMPARE(m_server.state()["orders"].toArray().size(), ordersBefore + 1);
        const QJsonArray posts = requestsTo(kCounterPath);
        QCOMPARE(posts.size(), 2);
        QCOMPARE(header(posts[1], "Idempotency-Key"), id);
    }

    // A step, a dish switch and the open switch are answered with any JSON: the store that made the
    // change and says no more than `{}` has settled it, once, and the counter order behind it goes.
    void anyJsonSettlesASwitchOrStep_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QJsonValue>("answer");
        const QList<QPair<const char *, QJsonValue>> answers{
            {"{}", QJsonObject()}, {"{ok}", QJsonObject{{"ok", true}}},
            {"a message", QJsonObject{{"message", "Updated"}}}, {"[]", QJsonArray()}, {"true", true}};
        for (const char *kind : {"orderStatus", "menuToggle", "storeOpen"}) {
            for (const auto &[name, answer] : answers)
                QTest::addRow("%s, %s", kind, name) << QString::fromLatin1(kind) << answer;
        }
    }

    void anyJsonSettlesASwitchOrStep()
    {
        QFETCH(QString, kind);
        QFETCH(QJsonValue, answer);
        signIn();
        const QString path = kind == QLatin1String("orderStatus")  ? statusPath(QStringLiteral("o-6f2a9b1e4c7d0a0f"))
                             : kind == QLatin1String("menuToggle") ? QStringLiteral("/api/store/menu/m-05/toggle")
                                                                   : kOpenPath;
        const QJsonObject body = kind == QLatin1String("orderStatus")  ? statusBody(QStringLiteral("Ready"))
                                 : kind == QLatin1String("menuToggle") ? toggleBody(true)
                                                                       : QJsonObject{{"isOpen", true}};
        // The store makes the change, and answers no more than this.
        QVERIFY(m_server.command(QStringLiteral("late"),
                                 {{"path", path}, {"method", "PATCH"}, {"status", 200}, {"body", answer}}));
        const QString id = m_outbox->add(kind, QStringLiteral("PATCH"), path, body.toVariantMap());
        m_outbox->add(QStringLiteral("counterOrder"), QStringLiteral("POST"), kCounterPath,
                      counterOrder().toVariantMap());
        QSignalSpy done(m_outbox, &Outbox::done);
        QSignalSpy created(m_outbox, &Outbox::orderCreated);
        sendStep();
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.at(0).at(0).toString(), id);
        QCOMPARE(m_outbox->pendingCount(), 1);
        QCOMPARE(m_outbox->failedCount(), 0);
        sendStep();
        QCOMPARE(created.count(), 1);
        QCOMPARE(m_outbox->pendingCount(), 0);
        QCOMPARE(requestsTo(path).size(), 1);
    }

    void refusals()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QString, error);
        signIn();
        QJsonObject script{{"path", kOpenPath}, {"status", status}};
        if (!message.isEmpty())
            script["message"] = message;
        QVERIFY(m_server.command(QStringLiteral("fail"), script));
        const QString id = m_outbox->add(QStringLiteral("storeOpen"), QStringLiteral("PATCH"), kOpenPath,
                                         QVariantMap{{"isOpen", false}});
        QSignalSpy failed(m_outbox, &Outbox::opFailed);
        sendStep();
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(2).toString(), error);
        QCOMPARE(m_outbox->failed().first().toMap()["id"].toString(), id);
        QCOMPARE(m_outbox->failed().first().toMap()["attempts"].toInt(), 0);

        // Retried from the refused list, it goes out again with the same key and is accepted.
        m_outbox->retry(id);
        QCOMPARE(m_timer->interval(), 0);
        sendStep();
        QCOMPARE(m_outbox->failedCount(), 0);
        QCOMPARE(m_outbox->pendingCount(), 0);
        const QJsonArray sent = requestsTo(kOpenPath);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(header(sent[1], "Idempotency-Key"), id);
        QVERIFY(!QFile::exists(queueFile()));
    }

    // A change the signed-in account may not make is not refused: it waits, the changes after it
    // that do not depend on it go on, and it goes out once an account that may make it signs in.
    void aChangeWithoutPermissionWaitsForAnAccountThatMayMakeIt()
    {
        signIn(QStringLiteral("amina"), QStringLiteral("caisse123")); // no "store.open"
        const QString id = m_outbox->add(QStringLiteral("storeOpen"), QStringLiteral("PATCH"), kOpenPath,
                                         QVariantMap{{"isOpen", false}});
        const QString behind = m_outbox->add(QStringLiteral("orderStatus"), QStringLiteral("PATCH"),
                                             QStringLiteral("/api/orders/o-6f2a9b1e4c7d0a10/status"),
                                             QVariantMap{{"status", "Preparing"}});
        QSignalSpy failed(m_outbox, &Outbox::opFailed);
        sendStep();
        QCOMPARE(failed.count(), 0);
        QCOMPARE(m_outbox->pendingCount(), 2);
        QCOMPARE(m_session->state(), Session::LoggedIn);
        sendStep();                                       // the next change goes past it
        QCOMPARE(m_outbox->pendingCount(), 1);
        QCOMPARE(m_outbox->pending().first().toMap()["id"].toString(), id);
        QVERIFY(!behind.isEmpty());
        m_outbox->pump();                                 // nothing else may go out
        QVERIFY(!m_outbox->syncing());
        QCOMPARE(requestsTo(kOpenPath).size(), 1);

        m_session->logout();
        signIn(QStringLiteral("sofiane"), QStringLiteral("gerant123"));
        sendStep();
        QCOMPARE(failed.count(), 0);
        QCOMPARE(m_outbox->pendingCount(), 0);
        QCOMPARE(requestsTo(kOpenPath).size(), 2);
        QCOMPARE(header(requestsTo(kOpenPath)[1], "Idempotency-Key"), id);
        QCOMPARE(m_server.state()["store"].toObject()["isOpen"].toBool(), false);
    }

    // A change waiting for permission is a state of its own: the queue says so, it is tried again
    // or dropped where it stands, the catch-up does not count it, and once the owner gives the
    // right back it goes out on its own: the profile is read again while it waits.
    void aChangeWaitingForPermission()
    {
        signIn(QStringLiteral("amina"), QStringLiteral("caisse123")); // no "store.open"
        const QString open = m_outbox->add(QStringLiteral("storeOpen"), QStringLiteral("PATCH"), kOpenPath,
                                           QVariantMap{{"isOpen", false}});
        m_outbox->add(QStringLiteral("menuToggle"), QStringLiteral("PATCH"),
                      QStringLiteral("/api/store/menu/m-02/toggle"), toggleBody(false).toVariantMap());
        sendStep();
        QCOMPARE(m_outbox->pending()[0].toMap()["parked"], QVariant(true));
        QVERIFY(!m_outbox->pending()[1].toMap().contains(QStringLiteral("parked")));
        QCOMPARE(m_outbox->property("parkedCount").toInt(), 1);
        sendStep();
        QCOMPARE(m_outbox->pendingCount(), 1);
        QCOMPARE(m_outbox->sentThisRun(), 1);
        sendStep(); // nothing else may go out: the catch-up is over
        QCOMPARE(m_outbox->sentThisRun(), 0);
        QVERIFY(!m_outbox->syncing());

        // The profile is read again soon, and again while it waits.
        auto *rights = m_outbox->findChild<QTimer *>(QStringLiteral("rightsTimer"));
        QVERIFY(rights);
        QVERIFY(rights->isActive());
        QVERIFY(rights->interval() <= 30000);

        // Tried again where it stands: refused again, it waits again.
        m_outbox->retry(open);
        QVERIFY(!m_outbox->pending()[0].toMap().contains(QStringLiteral("parked")));
        QCOMPARE(m_timer->interval(), 0);
        sendStep();
        QCOMPARE(m_outbox->pending()[0].toMap()["parked"], QVariant(true));
        QCOMPARE(requestsTo(kOpenPath).size(), 2);
        QCOMPARE(m_outbox->failedCount(), 0);

        // The owner gives the right back: the next profile read lets it go.
        QJsonArray permissions{"orders", "orders.history", "orders.update", "pos", "menu.availability", "store.open"};
        QVERIFY(m_server.command(QStringLiteral("staff"), {{"username", "amina"}, {"permissions", permissions}}));
        rights->start(50); // the read that would come within 30 s
        QTRY_COMPARE_WITH_TIMEOUT(m_outbox->pendingCount(), 0, testlimits::kTryMs);
        QCOMPARE(m_server.state()["store"].toObject()["isOpen"].toBool(), false);
        QCOMPARE(header(requestsTo(kOpenPath).last(), "Idempotency-Key"), open);
        QVERIFY(!rights->isActive());
    }

    // A counter order waiting for permission, dropped: its step goes with it, and nothing reaches
    // the store.
    void aChangeWaitingForPermissionDropped()
    {
        signIn(QStringLiteral("yacine"), QStringLiteral("cuisine123")); // no "pos"
        const QString temp = m_outbox->add(QStringLiteral("counterOrder"), QStringLiteral("POST"), kCounterPath,
                                           counterOrder().toVariantMap());
        m_outbox->add(QStringLiteral("orderStatus"), QStringLiteral("PATCH"), statusPath(temp),
                      statusBody("Preparing").toVariantMap());
        sendStep();
        QCOMPARE(m_outbox->pendingCount(), 2);
        QCOMPARE(m_outbox->pending()[0].toMap()["parked"], QVariant(true));
        QSignalSpy failed(m_outbox, &Outbox::opFailed);
        m_outbox->discard(temp);
        QCOMPARE(m_outbox->pendingCount(), 0);
        QCOMPARE(m_outbox->failedCount(), 0);
        QCOMPARE(failed.count(), 0);
        QVERIFY(!QFile::exists(queueFile()));
        QVERIFY(!m_outbox->findChild<QTimer *>(QStringLiteral("rightsTimer"))->isActive());
        QCOMPARE(requestsTo(kCounterPath).size(), 1);
        QCOMPARE(m_server.state()["orders"].toArray().size(), m_seededOrders);
    }

    // A change of a target whose change waits for permission joins it: the store refused that one,
    // so it never had it, and the account's new wish waits in its place (sent on its own first, it
    // would be taken back when the held change goes). Changes of other targets go on.
    void aChangeOnAParkedPathWaits_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("first");
        QTest::addColumn<QJsonObject>("second");
        QTest::addColumn<QString>("revoke"); // the right taken from the cashier after she signed in
        QTest::newRow("store open switch") << "storeOpen" << kOpenPath << QJsonObject{{"isOpen", false}}
                                           << QJsonObject{{"isOpen", true}} << QString();
        QTest::newRow("order steps") << "orderStatus" << statusPath(QStringLiteral("o-held"))
                                     << statusBody("Preparing") << statusBody("Ready") << "orders.update";
    }

    void aChangeOnAParkedPathWaits()
    {
        QFETCH(QString, kind);
        QFETCH(QString, path);
        QFETCH(QJsonObject, first);
        QFETCH(QJsonObject, second);
        QFETCH(QString, revoke);
        putOrder(QStringLiteral("o-held"), QStringLiteral("Pending"));
        signIn(QStringLiteral("amina"), QStringLiteral("caisse123")); // no "store.open"
        if (!revoke.isEmpty())
            setCashierRights(QStringList{"orders", "orders.history", "orders.update", "pos", "menu.availability"},
                             revoke);
        const QString held = m_outbox->add(kind, QStringLiteral("PATCH"), path, first.toVariantMap());
        m_timer->stop();
        sendStep();
        QCOMPARE(m_outbox->parkedCount(), 1);
        const QString behind = m_outbox->add(kind, QStringLiteral("PATCH"), path, second.toVariantMap());
        const QString toggle = QStringLiteral("/api/store/menu/m-02/toggle");
        m_outbox->add(QStringLiteral("menuToggle"), QStringLiteral("PATCH"), toggle, toggleBody(false).toVariantMap());
        QCOMPARE(behind, held);
        QCOMPARE(m_outbox->parkedCount(), 1);
        for (int i = 0; i < 3; ++i)
            sendStep();
        QCOMPARE(requestsTo(toggle).size(), 1);   // the change of another target goes on
        QCOMPARE(requestsTo(path).size(), 1);     // the held one does not
        QCOMPARE(m_outbox->pendingCount(), 1);
        QCOMPARE(m_outbox->failedCount(), 0);

        // An account that may make it: the last wish goes, under the held change's key.
        m_session->logout();
        signIn();
        sendAll();
        const QJsonArray sent = requestsTo(path);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(header(sent[1], "Idempotency-Key"), held);
        QCOMPARE(sent[1]["json"].toObject(), second);
        QCOMPARE(m_outbox->failedCount(), 0);
        if (kind == QLatin1String("storeOpen"))
            QCOMPARE(m_server.state()["store"].toObject()["isOpen"].toBool(), true);
        else
            QCOMPARE(storeStatus(QStringLiteral("o-held")), QStringLiteral("Ready"));
    }

    // The owner takes a right away while the cashier is signed in: her next change is refused, and
    // the profile read after the refusal shows the right gone. The change waits: one request per
    // try, one profile read per refusal; it goes once the right is given back.
    void aChangeRefusedForPermissionGoesOncePerTry()
    {
        const QStringList rights{"orders", "orders.history", "orders.update", "pos", "menu.availability"};
        const QString order = QStringLiteral("o-rights");
        putOrder(order, QStringLiteral("Pending"));
        signIn(QStringLiteral("amina"), QStringLiteral("caisse123"));
        QVERIFY(m_server.command(QStringLiteral("staff"),
                                 {{"username", "amina"},
                                  {"permissions", QJsonArray::fromStringList(QStringList(rights).mid(0, 2)
                                                                             + rights.mid(3))}}));
        QVERIFY(m_server.command(QStringLiteral("log/clear")));
        const QString me = QStringLiteral("/api/auth/me");
        const QString step = queueStep(order, QStringLiteral("Pending"), QStringLiteral("Preparing"));
        sendStep();
        QTRY_VERIFY_WITH_TIMEOUT(
            !m_session->permissions().contains(QStringLiteral("orders.update")), testlimits::kTryMs);
        // Whatever the timers do meanwhile: the next wake-up finds nothing to send.
        QTRY_VERIFY_WITH_TIMEOUT(!m_outbox->syncing() && !m_timer->isActive(), testlimits::kTryMs);
        sendStep();
        QCOMPARE(requestsTo(statusPath(order)).size(), 1);
        QCOMPARE(requestsTo(me).size(), 1);
        QCOMPARE(m_outbox->parkedCount(), 1);

        m_outbox->retry(step); // tried again by hand: once more, one more read
        sendStep();
        QTRY_COMPARE_WITH_TIMEOUT(requestsTo(me).size(), 2, testlimits::kTryMs);
        QTRY_VERIFY_WITH_TIMEOUT(!m_outbox->syncing() && !m_timer->isActive(), testlimits::kTryMs);
        QCOMPARE(requestsTo(statusPath(order)).size(), 2);
        QCOMPARE(m_outbox->parkedCount(), 1);
        QCOMPARE(storeStatus(order), QStringLiteral("Pending"));

        // The right given back: the next profile read lets it go, once.
        QVERIFY(m_server.command(QStringLiteral("staff"),
                                 {{"username", "amina"}, {"permissions", QJsonArray::fromStringList(rights)}}));
        m_outbox->findChild<QTimer *>(QStringLiteral("rightsTimer"))->start(50);
        QTRY_COMPARE_WITH_TIMEOUT(m_outbox->pendingCount(), 0, testlimits::kTryMs);
        QCOMPARE(storeStatus(order), QStringLiteral("Preparing"));
        const QJsonArray patches = requestsTo(statusPath(order));
        QCOMPARE(patches.size(), 3);
        for (const QJsonValue &patch : patches)
            QCOMPARE(header(patch, "Idempotency-Key"), step);
        QCOMPARE(m_outbox->failedCount(), 0);
    }

    // The cashier's hand-over is refused for permission and waits; she takes it back. The store
    // never had it, so the undo cancels it: nothing waits, and when the right comes back nothing
    // goes out.
    void anUndoOfAParkedStepCancelsIt()
    {
        const QStringList rights{"orders", "orders.history", "orders.update", "pos", "menu.availability"};
        const QString order = QStringLiteral("o-handover");
        putOrder(order, QStringLiteral("Ready"));
        signIn(QStringLiteral("amina"), QStringLiteral("caisse123"));
        setCashierRights(rights, QStringLiteral("orders.update"));
        auto *rightsTimer = m_outbox->findChild<QTimer *>(QStringLiteral("rightsTimer"));
        QSignalSpy failed(m_outbox, &Outbox::opFailed);
        queueStep(order, QStringLiteral("Ready"), QStringLiteral("Completed"));
        sendStep();
        QCOMPARE(m_outbox->parkedCount(), 1);
        QVERIFY(rightsTimer->isActive());

        QCOMPARE(queueStep(order, QStringLiteral("Completed"), QStringLiteral("Ready")), QString());
        QCOMPARE(m_outbox->pendingCount(), 0);
        QCOMPARE(m_outbox->parkedCount(), 0);
        QCOMPARE(m_outbox->property("lastQueued").toString(), QString());
        QVERIFY(!rightsTimer->isActive());
        QVERIFY(!QFile::exists(queueFile()));

        setCashierRights(rights);
        m_outbox->syncNow();
        sendStep();
        QCOMPARE(requestsTo(statusPath(order)).size(), 1);
        QCOMPARE(storeStatus(order), QStringLiteral("Ready"));
        QCOMPARE(failed.count(), 0);
        QCOMPARE(m_outbox->failedCount(), 0);
    }

    // Two profile reads whose answers cross (the first held on the way back): the later read's
    // rights stand, so a right given back is not taken away again by an older answer.
    void anOlderProfileAnswerKeepsTheNewerRights()
    {
        const QStringList rights{"orders", "orders.history", "orders.update", "pos", "menu.availability"};
        signIn(QStringLiteral("amina"), QStringLiteral("caisse123"));
        setCashierRights(rights, QStringLiteral("orders.update"));
        const qsizetype answered = m_profileAnswers;
        QVERIFY(m_server.command(QStringLiteral("late"), {{"path", "/api/auth/me"}, {"method", "GET"}, {"ms", 1500}}));
        m_session->refreshMe(); // read with the right taken, answered late
        QTRY_COMPARE_WITH_TIMEOUT(requestsTo(QStringLiteral("/api/auth/me")).size(), answered + 1, testlimits::kTryMs);
        QVERIFY(m_server.command(QStringLiteral("staff"),
                                 {{"username", "amina"}, {"permissions", QJsonArray::fromStringList(rights)}}));
        m_session->refreshMe();
        QTRY_COMPARE_WITH_TIMEOUT(m_profileAnswers, answered + 2, testlimits::kTryMs);
        QCOMPARE(m_session->permissions(), rights);
    }

    // What a look at the store's records says of a step: it goes only from where it started, or
    // from its target after a try of this PC that may have reached the store; where the step leads
    // without this PC, or past it after such a try, it is done with nothing sent; otherwise the
    // record tells why it is not sent. A list that does not hold the order sends to a search; one
    // that cannot show this order judges nothing.
    void judgingAStep_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("store"); // the order's status in the list; "" not listed, "#" a number
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("unreadableOther"); // another record whose id is a number
        QTest::addColumn<int>("look");
        const int send = int(Outbox::Look::Send);
        const int reached = int(Outbox::Look::Reached);
        const int takenBack = int(Outbox::Look::TakenBack);
        const int movedOn = int(Outbox::Look::MovedOn);
        const int cancelled = int(Outbox::Look::Cancelled);
        const int completed = int(Outbox::Look::Completed);
        const int notListed = int(Outbox::Look::NotListed);
        const int unknown = int(Outbox::Look::Unknown);
        QTest::newRow("at its start") << "Pending" << "Preparing" << "Pending" << false << false << send;
        QTest::newRow("started on another PC too") << "Pending" << "Preparing" << "Preparing" << false << false
                                                   << reached;
        QTest::newRow("its own try landed") << "Pending" << "Preparing" << "Preparing" << true << false << send;
        QTest::newRow("past its target after a try") << "Pending" << "Preparing" << "Ready" << true << false
                                                     << reached;
        QTest::newRow("past its target, never tried") << "Pending" << "Preparing" << "Ready" << false << false
                                                      << movedOn;
        QTest::newRow("taken back elsewhere") << "Preparing" << "Ready" << "Pending" << false << false << takenBack;
        QTest::newRow("hand-over, taken back to Preparing")
            << "Ready" << "Completed" << "Preparing" << false << false << takenBack;
        QTest::newRow("cancelled") << "Ready" << "Completed" << "Cancelled" << true << false << cancelled;
        QTest::newRow("completed elsewhere") << "Preparing" << "Ready" << "Completed" << false << false << completed;
        QTest::newRow("hand-over, no longer listed") << "Ready" << "Completed" << "" << false << false << notListed;
        QTest::newRow("hand-over that landed, answer lost") << "Ready" << "Completed" << "" << true << false
                                                            << notListed;
        QTest::newRow("undo, store unchanged") << "Ready" << "Preparing" << "Ready" << false << false << send;
        QTest::newRow("undo, store moved on") << "Preparing" << "Pending" << "Ready" << false << false << movedOn;
        QTest::newRow("undo of a completion") << "Completed" << "Ready" << "" << false << false << notListed;
        QTest::newRow("undo of a completion, found completed")
            << "Completed" << "Ready" << "Completed" << false << false << send;
        QTest::newRow("undo of a completion, reopened elsewhere")
            << "Completed" << "Ready" << "Ready" << false << false << reached;
        QTest::newRow("beside an unreadable record") << "Pending" << "Preparing" << "Pending" << false << true << send;
        QTest::newRow("moved on beside an unreadable record")
            << "Pending" << "Preparing" << "Ready" << false << true << movedOn;
        QTest::newRow("not listed beside an unreadable record")
            << "Ready" << "Completed" << "" << false << true << unknown;
        QTest::newRow("undo of a completion beside an unreadable record")
            << "Completed" << "Ready" << "" << false << true << unknown;
        QTest::newRow("its status a number") << "Pending" << "Preparing" << "#" << false << false << unknown;
    }

    void judgingAStep()
    {
        QFETCH(QString, from);
        QFETCH(QString, target);
        QFETCH(QString, store);
        QFETCH(bool, sent);
        QFETCH(bool, unreadableOther);
        QFETCH(int, look);
        QJsonArray live{QJsonObject{{"_id", "o-other"}, {"status", "Ready"}}};
        if (unreadableOther)
            live.append(QJsonObject{{"_id", 1234}, {"status", "Pending"}});
        if (store == QLatin1String("#"))
            live.append(QJsonObject{{"_id", "o-1"}, {"status", 5}});
        else if (!store.isEmpty())
            live.append(QJsonObject{{"_id", "o-1"}, {"status", store}});
        QCOMPARE(int(Outbox::judge(live, QStringLiteral("o-1"), from, target, sent)), look);
        // Listed twice, the first record unreadable: the readable one judges.
        if (store != QLatin1String("#") && !store.isEmpty()) {
            live.insert(0, QJsonObject{{"_id", "o-1"}, {"status", QJsonValue()}});
            QCOMPARE(int(Outbox::judge(live, QStringLiteral("o-1"), from, target, sent)), look);
        }
    }

    // Another PC's step on the store's order, as the test server's control port makes it.
    void stepElsewhere(const QString &order, const QString &status)
    {
        QVERIFY(m_server.command(QStringLiteral("status"), {{"id", order}, {"status", status}}));
    }

    // A counter order of this store at `status`, as another PC took it.
    void putOrder(const QString &id, const QString &status)
    {
        QVERIFY(m_server.command(QStringLiteral("order"),
                                 {{"_id", id}, {"status", status}, {"source", "counter"}, {"type", "pickup"},
                                  {"createdAt", QJsonObject{{"minutesAgo", 3}}}, {"dailyNo", 77}, {"totalPrice", 350},
                                  {"items", QJsonArray{QJsonObject{{"itemName", "Chorba"}, {"price", 350},
                                                                   {"quantity", 1}, {"customNotes", ""}}}}}));
    }

    QString storeStatus(const QString &order)
    {
        for (const QJsonValue o : m_server.state()["orders"].toArray()) {
            if (o["_id"].toString() == order)
                return o["status"].toString();
        }
        return {};
    }

    QString queueStep(const QString &order, const QString &from, const QString &to)
    {
        return m_outbox->add(QStringLiteral("orderStatus"), QStringLiteral("PATCH"), statusPath(order),
                             statusBody(to).toVariantMap(), QVariantMap{{"from", from}});
    }

    // Runs send steps until the queue is empty (at most `steps`).
    void sendAll(int steps = 6)
    {
        for (int i = 0; i < steps && m_outbox->pendingCount() > 0; ++i)
            sendStep();
        QCOMPARE(m_outbox->pendingCount(), 0);
    }

    // A step made from a view the store has left since, online: the cook taps Ready on the
    // kitchen PC a moment after the counter handed the order over. The store's view after the tap
    // decides, so the order is not taken back.
    void aStepMadeFromAStaleViewOnline()
    {
        signIn();
        putOrder(QStringLiteral("o-stale"), QStringLiteral("Preparing"));
        stepElsewhere(QStringLiteral("o-stale"), QStringLiteral("Completed"));
        QSignalSpy failed(m_outbox, &Outbox::opFailed);
        queueStep(QStringLiteral("o-stale"), QStringLiteral("Preparing"), QStringLiteral("Ready"));
        sendAll();
        QCOMPARE(storeStatus(QStringLiteral("o-stale")), QStringLiteral("Completed"));
        QCOMPARE(requestsTo(statusPath(QStringLiteral("o-stale"))).size(), 0);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(2).toString(), Outbox::lookMessage(Outbox::Look::Completed));

        // Nobody else moved it: one look, then the step.
        putOrder(QStringLiteral("o-fresh"), QStringLiteral("Pending"));
        QVERIFY(m_server.command(QStringLiteral("log/clear")));
        queueStep(QStringLiteral("o-fresh"), QStringLiteral("Pending"), QStringLiteral("Preparing"));
        sendAll();
        QCOMPARE(storeStatus(QStringLiteral("o-fresh")), QStringLiteral("Preparing"));
        const QJsonArray log = m_server.log();
        QCOMPARE(log.size(), 2);
        QCOMPARE(log[0]["method"].toString() + ' ' + log[0]["path"].toString(), QStringLiteral("GET /api/orders"));
        QCOMPARE(log[1]["path"].toString(), statusPath(QStringLiteral("o-fresh")));
    }

    // A step goes out only when a look at the store taken after it was made shows the order where
    // the step started: another PC may have taken it back, cancelled or closed it meanwhile, and
    // the store takes a bare status as it stands. A completed order has left the live list, so
    // there its absence is its start. A try of this PC that reached the store and lost its answer
    // goes again under its key.
    void aStepGoesOnlyFromItsStart_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("elsewhere"); // another PC's step after this one ("" for none)
        QTest::addColumn<bool>("lose");         // this PC's first try reaches the store, its answer is lost
        QTest::addColumn<QString>("refused");   // the sentence the step is set aside with ("" for none)
        QTest::addColumn<QString>("store");     // the store's status at the end
        QTest::addColumn<bool>("sends");        // a request of the step reaches the store
        const QString takenBack = Outbox::lookMessage(Outbox::Look::TakenBack);
        QTest::newRow("hand-over, the kitchen took it back")
            << "Ready" << "Completed" << "Preparing" << false << takenBack << "Preparing" << false;
        QTest::newRow("hand-over, the owner cancelled it")
            << "Ready" << "Completed" << "Cancelled" << false << Outbox::lookMessage(Outbox::Look::Cancelled)
            << "Cancelled" << false;
        QTest::newRow("Ready, taken back elsewhere")
            << "Preparing" << "Ready" << "Pending" << false << takenBack << "Pending" << false;
        QTest::newRow("moved on past it elsewhere")
            << "Pending" << "Preparing" << "Ready" << false << Outbox::movedOnMessage() << "Ready" << false;
        // Made elsewhere too: where the cashier meant it, with nothing sent and nothing to report.
        QTest::newRow("hand-over, closed elsewhere")
            << "Ready" << "Completed" << "Completed" << false << "" << "Completed" << false;
        QTest::newRow("started on another PC too")
            << "Pending" << "Preparing" << "Preparing" << false << "" << "Preparing" << false;
        QTest::newRow("nobody else moved it") << "Pending" << "Preparing" << "" << false << "" << "Preparing" << true;
        QTest::newRow("undo of a completion") << "Completed" << "Ready" << "" << false << "" << "Ready" << true;
        QTest::newRow("an answer lost on the way back")
            << "Pending" << "Preparing" << "" << true << "" << "Preparing" << true;
        QTest::newRow("a hand-over whose answer was lost")
            << "Ready" << "Completed" << "" << true << "" << "Completed" << true;
    }

    void aStepGoesOnlyFromItsStart()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, elsewhere);
        QFETCH(bool, lose);
        QFETCH(QString, refused);
        QFETCH(QString, store);
        QFETCH(bool, sends);
        signIn();
        const QString order = QStringLiteral("o-start");
        putOrder(order, from);
        QSignalSpy failed(m_outbox, &Outbox::opFailed);
        QSignalSpy done(m_outbox, &Outbox::done);
        if (lose) // the resends of the network stack are lost too
            QVERIFY(m_server.command(QStringLiteral("late"),
                                     {{"path", statusPath(order)}, {"method", "PATCH"}, {"lose", true}, {"count", 5}}));
        const QString step = queueStep(order, from, to);
        m_timer->stop();
        if (!elsewhere.isEmpty())
            stepElsewhere(order, elsewhere);
        if (lose) {
            sendStep();
            QCOMPARE(storeStatus(order), to);
            QCOMPARE(done.count(), 0);
            QVERIFY(m_server.command(QStringLiteral("late"), {{"clear", true}}));
            // The server drops the resends that follow a lost answer for a moment; the network
            // stack has given up resending by now, so that window is ended rather than waited out.
            QVERIFY(m_server.command(QStringLiteral("drop"), {{"clear", true}}));
        }
        sendAll();
        QCOMPARE(storeStatus(order), store);
        const QJsonArray patches = requestsTo(statusPath(order));
        QCOMPARE(failed.count(), refused.isEmpty() ? 0 : 1);
        if (!refused.isEmpty()) {
            QCOMPARE(patches.size(), 0);
            QCOMPARE(failed.at(0).at(2).toString(), refused);
        } else if (!sends) {
            QCOMPARE(patches.size(), 0);
            QCOMPARE(done.count(), 1);
        } else {
            QVERIFY(!patches.isEmpty());
            for (const QJsonValue &patch : patches)
                QCOMPARE(header(patch, "Idempotency-Key"), step);
            QCOMPARE(done.count(), 1);
        }
    }

    // A look whose list holds a record that cannot be read judges by the order's own record; when
    // the order is not in it, nothing proves where it is: the step looks again a few times, then
    // waits with the refused changes, where it can be tried again or dropped, and the changes
    // behind it go on.
    void aLookThatCannotJudge()
    {
        signIn();
        const QJsonObject unreadable{{"_id", 1234}, {"status", "Pending"}};
        // This order's own record can be read: one look, then the step.
        putOrder(QStringLiteral("o-read"), QStringLiteral("Pending"));
        const QJsonArray mixed{unreadable, QJsonObject{{"_id", "o-read"}, {"status", "Pending"}}};
        QVERIFY(m_server.command(QStringLiteral("fail"),
                                 {{"path", "/api/orders"}, {"method", "GET"}, {"status", 200}, {"body", mixed}}));
        queueStep(QStringLiteral("o-read"), QStringLiteral("Pending"), QStringLiteral("Preparing"));
        sendAll(1);
        QCOMPARE(storeStatus(QStringLiteral("o-read")), QStringLiteral("Preparing"));

        // The undo of a completion (the order has left the live list) beside an unreadable record,
        // with a counter order behind it.
        putOrder(QStringLiteral("o-done"), QStringLiteral("Completed"));
        QVERIFY(m_server.command(QStringLiteral("fail"), {{"path", "/api/orders"}, {"method", "GET"}, {"status", 200},
                                                          {"body", QJsonArray{unreadable}},
                                                          {"count", Outbox::unjudgedLookLimit}}));
        QVERIFY(m_server.command(QStringLiteral("log/clear")));
        QSignalSpy failed(m_outbox, &Outbox::opFailed);
        const QString step = queueStep(QStringLiteral("o-done"), QStringLiteral("Completed"), QStringLiteral("Ready"));
        m_outbox->add(QStringLiteral("counterOrder"), QStringLiteral("POST"), kCounterPath,
                      counterOrder().toVariantMap());
        m_timer->stop();
        for (int i = 0; i < Outbox::unjudgedLookLimit - 1; ++i) {
            sendStep();
            QCOMPARE(failed.count(), 0);
            QCOMPARE(requestsTo(kCounterPath).size(), 0);
        }
        sendStep();
        QCOMPARE(requestsTo(QStringLiteral("/api/orders")).size(), Outbox::unjudgedLookLimit);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), step);
        QCOMPARE(failed.at(0).at(2).toString(), Outbox::unjudgedMessage());
        QCOMPARE(m_outbox->pendingCount(), 1);
        sendStep(); // the counter order goes on
        QCOMPARE(m_outbox->pendingCount(), 0);
        QCOMPARE(m_server.state()["orders"].toArray().size(), m_seededOrders + 3);
        QCOMPARE(requestsTo(statusPath(QStringLiteral("o-done"))).size(), 0);

        // Tried again, on a list that can be read: it goes.
        m_outbox->retry(step);
        sendAll();
        QCOMPARE(storeStatus(QStringLiteral("o-done")), QStringLiteral("Ready"));
        QCOMPARE(m_outbox->failedCount(), 0);
    }

    // A step goes out, and its answer is lost; then the store's list cannot be read, look after look,
    // so the step is set aside as sent but perhaps not made. The cashier takes it back, after the
    // set-aside or while the step still waited: the store may hold the step, so the undo stays queued
    // and its own look decides. Where the store made the step, the undo goes and the order is back
    // where the cashier left it; where the try never reached the store, the look finds the order there
    // already and nothing more is sent. Either way the set-aside row leaves the problems list: tried
    // again under its key, the store would answer from its record of the first try ("made") while the
    // order stays where the undo left it.
    void anUndoOfAStepSetAsideUnreadIsLookedAt_data()
    {
        QTest::addColumn<bool>("landed");    // the step's try reached the store (else the line dropped it)
        QTest::addColumn<bool>("undoFirst"); // the undo is pressed before the step is set aside
        QTest::newRow("the store made the step") << true << false;
        QTest::newRow("the try never reached the store") << false << false;
        QTest::newRow("the store made the step, undone before the set-aside") << true << true;
        QTest::newRow("the try never reached the store, undone before the set-aside") << false << true;
    }

    void anUndoOfAStepSetAsideUnreadIsLookedAt()
    {
        QFETCH(bool, landed);
        QFETCH(bool, undoFirst);
        signIn();
        const QString order = QStringLiteral("o-unread");
        const QString path = statusPath(order);
        putOrder(order, QStringLiteral("Pending"));
        // (the resends of the network stack meet the same)
        QVERIFY(m_server.command(landed ? QStringLiteral("late") : QStringLiteral("drop"),
                                 {{"path", path}, {"method", "PATCH"}, {"lose", true}, {"count", 5}}));
        QSignalSpy failed(m_outbox, &Outbox::opFailed);
        QSignalSpy done(m_outbox, &Outbox::done);
        const QString step = queueStep(order, QStringLiteral("Pending"), QStringLiteral("Preparing"));
        sendStep(); // the look, then the try: no answer
        QCOMPARE(storeStatus(order), landed ? QStringLiteral("Preparing") : QStringLiteral("Pending"));
        QCOMPARE(done.count(), 0);
        QVERIFY(m_server.command(QStringLiteral("late"), {{"clear", true}}));
        QVERIFY(m_server.command(QStringLiteral("drop"), {{"clear", true}}));

        QString undo;
        if (undoFirst) {
            undo = queueStep(order, QStringLiteral("Preparing"), QStringLiteral("Pending"));
            QVERIFY2(!undo.isEmpty(), "the undo of a step that went out queued nothing");
            m_timer->stop();
        }
        const QJsonObject unreadable{{"_id", 1234}, {"status", "Pending"}};
        QVERIFY(m_server.command(QStringLiteral("fail"), {{"path", "/api/orders"}, {"method", "GET"}, {"status", 200},
                                                          {"body", QJsonArray{unreadable}},
                                                          {"count", Outbox::unjudgedLookLimit}}));
        for (int i = 0; i < Outbox::unjudgedLookLimit && failed.isEmpty(); ++i)
            sendStep();
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), step);
        QCOMPARE(failed.at(0).at(2).toString(), Outbox::lookMessage(Outbox::Look::Unknown, true));
        QCOMPARE(m_outbox->failed()[0].toMap()["sent"], QVariant(true));
        const qsizetype tries = requestsTo(path).size();

        if (!undoFirst) {
            undo = queueStep(order, QStringLiteral("Preparing"), QStringLiteral("Pending"));
            QVERIFY2(!undo.isEmpty(), "the undo of a step the store may hold queued nothing");
        }
        QCOMPARE(m_outbox->pendingCount(), 1); // the undo waits
        sendAll();
        QCOMPARE(storeStatus(order), QStringLiteral("Pending"));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.at(0).at(0).toString(), undo);
        const QJsonArray sent = requestsTo(path);
        QCOMPARE(sent.size(), tries + (landed ? 1 : 0));
        if (landed)
            QCOMPARE(header(sent.last(), "Idempotency-Key"), undo);

        // The cashier presses Retry on the set-aside row, as it stood: nothing is reported made that
        // the store's order does not show.
        m_outbox->retry(step);
        m_timer->stop();
        for (int i = 0; i < 6 && m_outbox->pendingCount() > 0; ++i)
            sendStep();
        QCOMPARE(done.count(), 1);
        QCOMPARE(storeStatus(order), QStringLiteral("Pending"));
        QCOMPARE(m_outbox->failedCount(), 0);
        QCOMPARE(m_outbox->pendingCount(), 0);
    }

    // A step goes out and the store makes it, but its answer is lost; the store's list cannot be read
    // look after look, so the step is set aside as sent but perhaps not made. Another PC may then take
    // the order back, and the cashier presses Retry: the look finds the order where the step starts (or
    // at its target), so the step goes again under its key, and the store answers from its record of
    // the first try. That answer says nothing of the order now: a look after it decides. The step is
    // made where the order stands where it leads; elsewhere it goes back to the problems list, and a
    // second Retry only looks again, never sending it under that key once more.
    void aRetryAnsweredFromAnEarlierTryIsLookedAt_data()
    {
        QTest::addColumn<QString>("back");  // where another PC moves the order before the retry ("": nowhere)
        QTest::addColumn<QString>("after"); // where another PC moves it between the retry's answer and the look
        QTest::addColumn<bool>("made");
        QTest::newRow("no other PC") << QString() << QString() << true;
        QTest::newRow("another PC takes the order back") << QStringLiteral("Pending") << QString() << false;
        QTest::newRow("another PC takes it back, then makes the step itself")
            << QStringLiteral("Pending") << QStringLiteral("Preparing") << true;
        QTest::newRow("another PC takes it back, then cancels it")
            << QStringLiteral("Pending") << QStringLiteral("Cancelled") << false;
    }

    void aRetryAnsweredFromAnEarlierTryIsLookedAt()
    {
        QFETCH(QString, back);
        QFETCH(QString, after);
        QFETCH(bool, made);
        signIn();
        const QString order = QStringLiteral("o-again");
        const QString path = statusPath(order);
        putOrder(order, QStringLiteral("Pending"));
        // (the resends of the network stack meet the same)
        QVERIFY(m_server.command(QStringLiteral("late"), {{"path", path}, {"method", "PATCH"}, {"lose", true}, {"count", 5}}));
        QSignalSpy failed(m_outbox, &Outbox::opFailed);
        QSignalSpy done(m_outbox, &Outbox::done);
        const QString step = queueStep(order, QStringLiteral("Pending"), QStringLiteral("Preparing"));
        sendStep(); // the look, then the try: made, its answer lost
        QCOMPARE(storeStatus(order), QStringLiteral("Preparing"));
        QVERIFY(m_server.command(QStringLiteral("late"), {{"clear", true}}));
        QVERIFY(m_server.command(QStringLiteral("drop"), {{"clear", true}})); // (the swallowed resends end)
        const QJsonObject unreadable{{"_id", 1234}, {"status", "Pending"}};
        QVERIFY(m_server.command(QStringLiteral("fail"), {{"path", "/api/orders"}, {"method", "GET"}, {"status", 200},
                                                          {"body", QJsonArray{unreadable}},
                                                          {"count", Outbox::unjudgedLookLimit}}));
        for (int i = 0; i < Outbox::unjudgedLookLimit && failed.isEmpty(); ++i)
            sendStep();
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(2).toString(), Outbox::lookMessage(Outbox::Look::Unknown, true));
        QCOMPARE(done.count(), 0);

        if (!back.isEmpty())
            stepElsewhere(order, back);
        const qsizetype tries = requestsTo(path).size();
        m_outbox->retry(step);
        sendStep(); // the look, then the try under its key: the store answers from its record
        const QJsonArray sent = requestsTo(path);
        QCOMPARE(sent.size(), tries + 1);
        QCOMPARE(header(sent.last(), "Idempotency-Key"), step);
        const QString standing = after.isEmpty() ? storeStatus(order) : after;
        if (!after.isEmpty())
            stepElsewhere(order, after);
        for (int i = 0; i < 4 && m_outbox->pendingCount() > 0; ++i)
            sendStep(); // the look (and the search for an order the live list no longer holds)
        QCOMPARE(m_outbox->pendingCount(), 0);
        QCOMPARE(storeStatus(order), standing);
        if (made) {
            QCOMPARE(done.count(), 1);
            QCOMPARE(done.at(0).at(0).toString(), step);
            QCOMPARE(failed.count(), 1);
            QCOMPARE(m_outbox->failedCount(), 0);
            return;
        }
        QCOMPARE(done.count(), 0);
        QCOMPARE(failed.count(), 2);
        QCOMPARE(failed.at(1).at(0).toString(), step);
        QCOMPARE(failed.at(1).at(2).toString(), Outbox::lookMessage(Outbox::Look::Elsewhere, true));
        QCOMPARE(m_outbox->failedCount(), 1);
        const QVariantMap row = m_outbox->failed().first().toMap();
        QCOMPARE(row["sent"], QVariant(true));
        QCOMPARE(row["judged"], QVariant(true));

        // Tried again: looked at, and set aside again without going out under that key.
        m_outbox->retry(step);
        for (int i = 0; i < 4 && m_outbox->pendingCount() > 0; ++i)
            sendStep();
        QCOMPARE(m_outbox->pendingCount(), 0);
        QCOMPARE(requestsTo(path).size(), tries + 1);
        QCOMPARE(done.count(), 0);
        QCOMPARE(failed.count(), 3);
        QCOMPARE(failed.at(2).at(2).toString(), Outbox::lookMessage(Outbox::Look::Elsewhere, true));
        QCOMPARE(storeStatus(order), standing);
    }

    // Another PC changes the store through its public interface, under a key of its own.
    void otherPcPatches(const QString &path, const QJsonObject &body)
    {
        QNetworkAccessManager net;
        QNetworkRequest request(QUrl(m_server.baseUrl() + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        request.setRawHeader("Authorization", "Bearer " + m_session->token().toUtf8());
        // (a key for each change: the store answers a key it has seen from its record)
        static int changes = 0;
        request.setRawHeader("Idempotency-Key", QByteArray::number(++changes).rightJustified(32, '0'));
        QNetworkReply *reply = net.sendCustomRequest(request, "PATCH", QJsonDocument(body).toJson());
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), testlimits::kTryMs);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        delete reply;
    }

    // A dish switch (or the open switch) goes out and the store makes it, but a gateway answers that
    // try with a 504 and seven more with a 503: the row is refused as sent. Another PC may then set
    // the dish (or the store) back, and the cashier presses Retry: the switch goes again under its
    // key, and the store answers from its record of the first try. A look at the store's menu (or
    // its details) after that answer decides: made where the store holds the switch; elsewhere back
    // to the problems list, saying so, and never sent under that key again.
    void aRetriedSwitchAnsweredFromAnEarlierTryIsLookedAt_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("setBack"); // another PC sets it back before the retry
        QTest::addColumn<bool>("on");      // the switch turns the dish on (the dish off before it)
        QTest::newRow("dish switch, no other PC") << QStringLiteral("menuToggle") << false << false;
        QTest::newRow("dish switch set back by another PC") << QStringLiteral("menuToggle") << true << false;
        QTest::newRow("open switch, no other PC") << QStringLiteral("storeOpen") << false << false;
        QTest::newRow("open switch set back by another PC") << QStringLiteral("storeOpen") << true << false;
        // Judged by the dish's availability, not by the store's open state (which an "off" switch
        // would agree with by chance).
        QTest::newRow("dish switched on, no other PC") << QStringLiteral("menuToggle") << false << true;
        QTest::newRow("dish switched on, set back by another PC") << QStringLiteral("menuToggle") << true << true;
    }

    void aRetriedSwitchAnsweredFromAnEarlierTryIsLookedAt()
    {
        QFETCH(QString, kind);
        QFETCH(bool, setBack);
        QFETCH(bool, on);
        signIn();
        const bool dish = kind == QStringLiteral("menuToggle");
        const QString path = dish ? QStringLiteral("/api/store/menu/m-02/toggle") : kOpenPath;
        // The store still holds what stood before the switch.
        const auto storeHolds = [&] {
            const QJsonObject state = m_server.state();
            return (dish ? state["menu"].toArray().at(1).toObject()["available"].toBool()
                         : state["store"].toObject()["isOpen"].toBool())
                   != on;
        };
        if (on)
            otherPcPatches(path, toggleBody(false));
        QVERIFY(storeHolds());
        QVERIFY(m_server.command(QStringLiteral("late"), {{"path", path}, {"method", "PATCH"}, {"status", 504},
                                                          {"raw", "<html>Gateway time-out</html>"}}));
        QVERIFY(m_server.command(QStringLiteral("fail"), {{"path", path}, {"method", "PATCH"}, {"status", 503},
                                                          {"count", 7}}));
        QSignalSpy failed(m_outbox, &Outbox::opFailed);
        QSignalSpy done(m_outbox, &Outbox::done);
        const QString id = dish ? m_outbox->add(kind, QStringLiteral("PATCH"), path, toggleBody(on).toVariantMap(),
                                                QVariantMap{{"current", !on}})
                                : m_outbox->add(kind, QStringLiteral("PATCH"), path, QVariantMap{{"isOpen", false}});
        for (int i = 0; i < 8 && failed.isEmpty(); ++i)
            sendStep();
        QCOMPARE(failed.count(), 1);
        QCOMPARE(m_outbox->failed().first().toMap()["sent"], QVariant(true));
        QVERIFY(!storeHolds()); // the first try was made
        // From here only the queue's rule reads the store's details again, not the minute's timer.
        m_session->findChild<QTimer *>(QStringLiteral("storeTimer"))->stop();
        if (!dish && setBack) {
            // The shell's switch shows the store closed, as its details now say.
            m_session->refreshStore();
            QTRY_COMPARE_WITH_TIMEOUT(m_session->store().value("isOpen"), QVariant(false), testlimits::kTryMs);
        }

        if (setBack) {
            if (dish)
                otherPcPatches(path, toggleBody(!on));
            else
                QVERIFY(m_server.command(QStringLiteral("store"), {{"isOpen", true}}));
            QVERIFY(storeHolds());
        }
        const qsizetype tries = requestsTo(path).size();
        m_outbox->retry(id);
        for (int i = 0; i < 4 && m_outbox->pendingCount() > 0; ++i)
            sendStep(); // the try under its key (answered from the store's record), then the look
        QCOMPARE(m_outbox->pendingCount(), 0);
        const QJsonArray sent = requestsTo(path);
        QCOMPARE(sent.size(), tries + 1);
        QCOMPARE(header(sent.last(), "Idempotency-Key"), id);
        QCOMPARE(storeHolds(), setBack);
        if (!setBack) {
            QCOMPARE(done.count(), 1);
            QCOMPARE(done.at(0).at(0).toString(), id);
            QCOMPARE(m_outbox->failedCount(), 0);
            if (!dish) // the shell's switch follows the store's details, read again
                QTRY_COMPARE_WITH_TIMEOUT(m_session->store().value("isOpen"), QVariant(false), testlimits::kTryMs);
            return;
        }
        QCOMPARE(done.count(), 0);
        QCOMPARE(failed.count(), 2);
        QCOMPARE(failed.at(1).at(0).toString(), id);
        QCOMPARE(failed.at(1).at(2).toString(), Outbox::lookMessage(Outbox::Look::Elsewhere, true, kind));
        const QVariantMap row = m_outbox->failed().first().toMap();
        QCOMPARE(row["sent"], QVariant(true));
        QCOMPARE(row["judged"], QVariant(true));
        // Set aside, the open switch leaves the shell's switch where the store holds it: open, as
        // another PC set it (its details read again), beside the row that says so.
        if (!dish)
            QTRY_COMPARE_WITH_TIMEOUT(m_session->store().value("isOpen"), QVariant(true), testlimits::kTryMs);

        // Tried again: looked at, and set aside again without going out under that key.
        m_outbox->retry(id);
        for (int i = 0; i < 4 && m_outbox->pendingCount() > 0; ++i)
            sendStep();
        QCOMPARE(m_outbox->pendingCount(), 0);
        QCOMPARE(requestsTo(path).size(), tries + 1);
        QCOMPARE(done.count(), 0);
        QCOMPARE(failed.count(), 3);
        QVERIFY(storeHolds());
    }

    // What a look at the store's menu or details says of a switch the store answered made.
    void judgingASwitch_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("look");
        const auto dish = [](const char *tail) {
            return QByteArray(R"([{"_id":"m-01","available":false},)") + tail + "]";
        };
        QTest::newRow("dish on as switched") << "menuToggle" << dish(R"({"_id":"m-02","available":true})") << true
                                             << int(Outbox::Look::Reached);
        QTest::newRow("dish set back") << "menuToggle" << dish(R"({"_id":"m-02","available":true})") << false
                                       << int(Outbox::Look::Elsewhere);
        QTest::newRow("dish without a value is off") << "menuToggle" << dish(R"({"_id":"m-02"})") << false
                                                     << int(Outbox::Look::Reached);
        QTest::newRow("dish value unreadable") << "menuToggle" << dish(R"({"_id":"m-02","available":"yes"})") << true
                                               << int(Outbox::Look::Unknown);
        QTest::newRow("an unreadable record of the dish, then a readable one")
            << "menuToggle" << dish(R"({"_id":"m-02","available":1},{"_id":"m-02","available":true})") << true
            << int(Outbox::Look::Reached);
        QTest::newRow("dish gone from the menu") << "menuToggle" << dish(R"({"_id":"m-03","available":true})") << true
                                                 << int(Outbox::Look::NotListed);
        QTest::newRow("dish not found among unreadable records")
            << "menuToggle" << dish(R"({"_id":7,"available":true})") << true << int(Outbox::Look::Unknown);
        QTest::newRow("store open as switched") << "storeOpen" << QByteArray(R"({"_id":"s","isOpen":true})") << true
                                                << int(Outbox::Look::Reached);
        QTest::newRow("store set back") << "storeOpen" << QByteArray(R"({"_id":"s","isOpen":true})") << false
                                        << int(Outbox::Look::Elsewhere);
        QTest::newRow("store without the switch is closed") << "storeOpen" << QByteArray(R"({"_id":"s"})") << true
                                                            << int(Outbox::Look::Elsewhere);
        QTest::newRow("a list where the details are due") << "storeOpen" << QByteArray("[]") << true
                                                          << int(Outbox::Look::Unknown);
    }

    void judgingASwitch()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, answer);
        QFETCH(bool, on);
        QFETCH(int, look);
        QCOMPARE(int(Outbox::judgeSwitch(QJsonDocument::fromJson(answer), kind, QStringLiteral("m-02"), on)), look);
    }

    // The store is back: the first poll that succeeds after failing sends the queue at once,
    // whatever back-off the failures had built up (up to a minute after eight server errors). So it
    // is after a line of the store's refusals without a message (a look refused with a bare 4xx backs
    // off like one that failed).
    void theQueueGoesWhenAPollSucceedsAgain_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("no answer") << QStringLiteral("none");
        QTest::newRow("server errors") << QStringLiteral("5xx");
        QTest::newRow("refusals without a message") << QStringLiteral("bare 4xx");
    }

    void theQueueGoesWhenAPollSucceedsAgain()
    {
        QFETCH(QString, failure);
        const bool serverErrors = failure == QStringLiteral("5xx");
        const bool bare = failure == QStringLiteral("bare 4xx");
        signIn();
        QSignalSpy failed(m_outbox, &Outbox::opFailed);
        const QString order = QStringLiteral("o-bare");
        if (serverErrors) {
            // A change refused after eight 503s; the back-off stands at its ceiling.
            QVERIFY(m_server.command(QStringLiteral("fail"), {{"path", kOpenPath}, {"status", 503}, {"count", 8}}));
            m_outbox->add(QStringLiteral("storeOpen"), QStringLiteral("PATCH"), kOpenPath,
                          QVariantMap{{"isOpen", false}});
            for (int i = 0; i < 8; ++i)
                sendStep();
            QCOMPARE(failed.count(), 1);
            // The store's details, read again once the switch is refused, answer before the polls: the
            // first read that succeeds after failing is the poll's.
            QTRY_VERIFY_WITH_TIMEOUT(!requestInFlight(QStringLiteral("/api/store")), testlimits::kTryMs);
            QVERIFY(m_timer->interval() >= 60000);
            QVERIFY(m_server.command(QStringLiteral("fail"), {{"path", "/api/orders"}, {"method", "GET"},
                                                              {"status", 503}}));
        } else if (bare) {
            // Every read of the orders is refused with a 4xx JSON without a message: the step's looks
            // back off, and the changes behind it wait.
            putOrder(order, QStringLiteral("Pending"));
            QVERIFY(m_server.command(QStringLiteral("fail"), {{"path", "/api/orders"}, {"method", "GET"},
                                                              {"status", 409}, {"body", QJsonObject()}, {"count", 5}}));
            queueStep(order, QStringLiteral("Pending"), QStringLiteral("Preparing"));
        } else {
            goOffline();
        }
        const QString toggle = QStringLiteral("/api/store/menu/m-02/toggle");
        m_outbox->add(QStringLiteral("menuToggle"), QStringLiteral("PATCH"), toggle, toggleBody(false).toVariantMap());
        if (!serverErrors) {
            for (int i = 0; i < 3; ++i)
                sendStep();
            QVERIFY(m_timer->interval() >= 8000);
        }
        QCOMPARE(pollOrders().status, serverErrors ? 503 : bare ? 409 : 0);
        if (failure == QStringLiteral("none"))
            goOnline();
        QVERIFY(m_server.command(QStringLiteral("fail"), {{"clear", true}}));
        QVERIFY(m_server.command(QStringLiteral("log/clear")));

        const PollSeen back = pollOrders();
        QCOMPARE(back.status, 200);
        QCOMPARE(back.sendDelay, 0);
        for (int i = 0; i < 3 && m_outbox->pendingCount() > 0; ++i)
            sendStep();
        QCOMPARE(m_outbox->pendingCount(), 0);
        QCOMPARE(failed.count(), serverErrors ? 1 : 0);
        const QJsonArray log = m_server.log();
        QCOMPARE(log.size(), bare ? 4 : 2); // the poll, (the step's look and the step,) the switch
        QCOMPARE(log.last()["path"].toString(), toggle);
        QCOMPARE(m_server.state()["menu"].toArray().at(1).toObject()["available"].toBool(), false);
        if (bare)
            QCOMPARE(storeStatus(order), QStringLiteral("Preparing"));
    }

    // A step whose send was answered 503 or 429, or not at all, waits; meanwhile the counter hands
    // the order over. The store is looked at again before the step goes out once more: the order
    // is past where the step led, which a try of this PC may have done, so nothing is sent again and
    // nothing is reported.
    void aStepThatWaitedLooksAgain_data()
    {
        QTest::addColumn<QJsonObject>("script"); // the first send's answer
        QTest::addColumn<QString>("refused");    // "" when the step ends as done
        QTest::newRow("503") << QJsonObject{{"command", "fail"}, {"status", 503}, {"message", "Kitchen offline"}}
                             << QString();
        // Turned away by a busy store, the step was never made: it is outrun like one not sent.
        QTest::newRow("429, Retry-After 3 s")
            << QJsonObject{{"command", "fail"}, {"status", 429}, {"retryAfter", "3"}, {"message", "Slow down"}}
            << QStringLiteral("The order was completed at the store; this step was not sent");
        QTest::newRow("no answer") << QJsonObject{{"command", "drop"}} << QString();
    }

    void aStepThatWaitedLooksAgain()
    {
        QFETCH(QJsonObject, script);
        QFETCH(QString, refused);
        signIn();
        const QString order = QStringLiteral("o-waited");
        putOrder(order, QStringLiteral("Preparing"));
        QJsonObject body = script;
        body.remove(QStringLiteral("command"));
        body[QStringLiteral("path")] = statusPath(order);
        body[QStringLiteral("method")] = QStringLiteral("PATCH");
        QVERIFY(m_server.command(script["command"].toString(), body));
        QSignalSpy failed(m_outbox, &Outbox::opFailed);
        QSignalSpy done(m_outbox, &Outbox::done);
        queueStep(order, QStringLiteral("Preparing"), QStringLiteral("Ready"));
        sendStep(); // the look, then the first try
        // (a request closed without an answer is sent again at once by the network stack)
        const qsizetype tries = requestsTo(statusPath(order)).size();
        QVERIFY(tries >= 1);
        QCOMPARE(m_outbox->pendingCount(), 1);
        QCOMPARE(storeStatus(order), QStringLiteral("Preparing"));

        stepElsewhere(order, QStringLiteral("Completed"));
        sendAll();
        QCOMPARE(storeStatus(order), QStringLiteral("Completed"));
        QCOMPARE(requestsTo(statusPath(order)).size(), tries);
        QCOMPARE(failed.count(), refused.isEmpty() ? 0 : 1);
        if (!refused.isEmpty())
            QCOMPARE(failed.first().at(2).toString(), refused);
        QCOMPARE(done.count(), refused.isEmpty() ? 1 : 0);
        QCOMPARE(m_outbox->pendingCount(), 0);
    }

    // A step queued while the line was down is checked against the store when it comes back. An
    // answer to that look that shows nothing usable (a proxy's time-out, a portal's page, a busy
    // or failing server, no answer, ids or statuses that are not texts) proves neither way: the
    // step waits and the store is looked at again, and the step goes out or is refused on what a
    // readable answer shows.
    void aLookThatShowsNothing_data()
    {
        QTest::addColumn<QJsonObject>("look");  // the scripted answer to the first look
        QTest::addColumn<QString>("elsewhere"); // another PC's step meanwhile ("" for none)
        QTest::addColumn<QString>("store");     // the store's status at the end
        const QJsonObject html{{"command", "fail"}, {"status", 200},
                               {"raw", "<html><body>Sign in to the hotel Wi-Fi</body></html>"}};
        const QJsonArray numberIds{QJsonObject{{"_id", 1234}, {"status", "Pending"}},
                                   QJsonObject{{"_id", 5678}, {"status", "Ready"}}};
        const QJsonArray numberStatus{QJsonObject{{"_id", "o-look"}, {"status", 5}}};
        const QJsonArray noId{QJsonObject{{"status", "Pending"}, {"dailyNo", 77}}};
        struct Row
        {
            const char *name;
            QJsonObject look;
        };
        const Row rows[] = {
            {"408", {{"command", "fail"}, {"status", 408}}},
            {"429", {{"command", "fail"}, {"status", 429}, {"retryAfter", "1"}}},
            {"503", {{"command", "fail"}, {"status", 503}}},
            {"no answer", {{"command", "drop"}}},
            {"a page", html},
            {"an object", {{"command", "fail"}, {"status", 200}, {"body", QJsonObject{{"orders", 3}}}}},
            {"null", {{"command", "fail"}, {"status", 200}, {"body", QJsonValue()}}},
            {"ids as numbers", {{"command", "fail"}, {"status", 200}, {"body", numberIds}}},
            {"a status as a number", {{"command", "fail"}, {"status", 200}, {"body", numberStatus}}},
            {"a record without id", {{"command", "fail"}, {"status", 200}, {"body", noId}}},
        };
        for (const Row &row : rows) {
            QTest::addRow("%s, handed over elsewhere", row.name) << row.look << "Completed" << "Completed";
            QTest::addRow("%s, nobody moved it", row.name) << row.look << "" << "Preparing";
        }
    }

    void aLookThatShowsNothing()
    {
        QFETCH(QJsonObject, look);
        QFETCH(QString, elsewhere);
        QFETCH(QString, store);
        signIn();
        const QString order = QStringLiteral("o-look");
        putOrder(order, elsewhere.isEmpty() ? QStringLiteral("Pending") : QStringLiteral("Preparing"));
        const QString from = elsewhere.isEmpty() ? QStringLiteral("Pending") : QStringLiteral("Preparing");
        const QString to = elsewhere.isEmpty() ? QStringLiteral("Preparing") : QStringLiteral("Ready");
        goOffline();
        m_session->refreshStore();
        QTRY_VERIFY_WITH_TIMEOUT(m_session->offline(), testlimits::kTryMs);
        QSignalSpy failed(m_outbox, &Outbox::opFailed);
        queueStep(order, from, to);
        m_timer->stop();
        if (!elsewhere.isEmpty())
            stepElsewhere(order, elsewhere);
        QJsonObject body = look;
        body.remove(QStringLiteral("command"));
        body[QStringLiteral("path")] = QStringLiteral("/api/orders");
        body[QStringLiteral("method")] = QStringLiteral("GET");
        // Every look shows nothing until the checks below are done: each answer of the store after
        // none (a page or a dropped request counts as none, so there may be several) sends the queue
        // again at once, and the looks it sends may come before those checks.
        body[QStringLiteral("count")] = 1000;
        QVERIFY(m_server.command(look["command"].toString(), body));
        // The session's reads from before the line was lost (the store map of the sign-in and of
        // the test) have ended: none of their resends is answered once the line is back.
        QTRY_VERIFY_WITH_TIMEOUT(!anyRequestInFlight(), testlimits::kTryMs);
        goOnline();
        QVERIFY(m_server.command(QStringLiteral("log/clear")));

        sendStep(); // the look that shows nothing: the step waits
        QVERIFY(!requestsTo(QStringLiteral("/api/orders")).isEmpty());
        QCOMPARE(requestsTo(statusPath(order)).size(), 0);
        QCOMPARE(m_outbox->pendingCount(), 1);
        QCOMPARE(failed.count(), 0);
        QVERIFY(m_timer->isActive());

        // The looks show the store from here on. (The resends that follow a dropped request are
        // dropped too, for a moment; the network stack has given up resending by now, so that window
        // is ended rather than waited out.)
        QVERIFY(m_server.command(look["command"].toString(), {{"clear", true}}));
        sendAll();
        QCOMPARE(storeStatus(order), store);
        QCOMPARE(requestsTo(statusPath(order)).size(), elsewhere.isEmpty() ? 1 : 0);
        QCOMPARE(failed.count(), elsewhere.isEmpty() ? 0 : 1);
        if (!elsewhere.isEmpty())
            QCOMPARE(failed.at(0).at(2).toString(), Outbox::lookMessage(Outbox::Look::Completed));
    }

    // The look before a step answered "no permission": the account cannot check the step, so the
    // step waits for permission (never sent unchecked, never refused), the changes behind it go on,
    // and tried again it is judged on a look that answers.
    void aLookAnsweredNoPermission_data()
    {
        QTest::addColumn<QString>("elsewhere"); // another PC's step while it waits ("" for none)
        QTest::addColumn<QString>("store");     // the store's status at the end
        QTest::newRow("nobody moved it") << "" << "Preparing";
        QTest::newRow("handed over elsewhere meanwhile") << "Completed" << "Completed";
    }

    void aLookAnsweredNoPermission()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, store);
        signIn();
        const QString order = QStringLiteral("o-perm");
        putOrder(order, QStringLiteral("Pending"));
        QVERIFY(m_server.command(QStringLiteral("fail"), {{"path", "/api/orders"}, {"method", "GET"}, {"status", 403},
                                                          {"message", kNoPermission}}));
        QVERIFY(m_server.command(QStringLiteral("log/clear")));
        QSignalSpy failed(m_outbox, &Outbox::opFailed);
        const QString step = queueStep(order, QStringLiteral("Pending"), QStringLiteral("Preparing"));
        m_outbox->add(QStringLiteral("menuToggle"), QStringLiteral("PATCH"),
                      QStringLiteral("/api/store/menu/m-02/toggle"), toggleBody(false).toVariantMap());
        m_timer->stop();

        sendStep(); // the look, answered 403
        QCOMPARE(requestsTo(QStringLiteral("/api/orders")).size(), 1);
        QCOMPARE(requestsTo(statusPath(order)).size(), 0);
        QCOMPARE(m_outbox->pendingCount(), 2);
        QCOMPARE(m_outbox->pending()[0].toMap()["id"].toString(), step);
        QCOMPARE(m_outbox->pending()[0].toMap()["parked"], QVariant(true));
        QCOMPARE(m_outbox->parkedCount(), 1);
        QCOMPARE(m_outbox->failedCount(), 0);
        QCOMPARE(failed.count(), 0);
        QVERIFY(m_outbox->findChild<QTimer *>(QStringLiteral("rightsTimer"))->isActive());

        sendStep(); // the toggle behind it goes out
        QCOMPARE(m_outbox->pendingCount(), 1);
        QCOMPARE(requestsTo(QStringLiteral("/api/store/menu/m-02/toggle")).size(), 1);
        sendStep(); // nothing else may go: no other look, no step
        QCOMPARE(requestsTo(QStringLiteral("/api/orders")).size(), 1);
        QCOMPARE(requestsTo(statusPath(order)).size(), 0);
        QCOMPARE(storeStatus(order), QStringLiteral("Pending"));

        if (!elsewhere.isEmpty())
            stepElsewhere(order, elsewhere);
        m_outbox->retry(step);
        QVERIFY(!m_outbox->pending()[0].toMap().contains(QStringLiteral("parked")));
        sendAll();
        QCOMPARE(requestsTo(QStringLiteral("/api/orders")).size(), 2);
        QCOMPARE(storeStatus(order), store);
        const QJsonArray patches = requestsTo(statusPath(order));
        QCOMPARE(patches.size(), elsewhere.isEmpty() ? 1 : 0);
        if (elsewhere.isEmpty()) {
            QCOMPARE(header(patches[0], QStringLiteral("Idempotency-Key")), step);
            QCOMPARE(failed.count(), 0);
        } else {
            QCOMPARE(failed.count(), 1);
            QCOMPARE(failed.at(0).at(2).toString(), elsewhere == QLatin1String("Completed")
                                                        ? Outbox::lookMessage(Outbox::Look::Completed)
                                                        : Outbox::movedOnMessage());
        }
        QCOMPARE(m_outbox->parkedCount(), 0);
        QVERIFY(!m_outbox->findChild<QTimer *>(QStringLiteral("rightsTimer"))->isActive());
    }

    // An order that left the live list is searched by its reference, as the board shows it (a store
    // may match only the reference and the phone, not a whole id), and judged by its own record
    // alone: an answer that holds no record of it, or only another order's with the same reference,
    // proves nothing, and the step waits.
    void aSearchFindsTheOrderByItsReference_data()
    {
        QTest::addColumn<bool>("lose");         // the hand-over's first try lands, its answer is lost
        QTest::addColumn<QString>("elsewhere"); // another PC's step after that
        QTest::addColumn<QJsonValue>("answer"); // the search's answer (null: the store's own)
        QTest::addColumn<QString>("outcome");   // "done", "set aside" or "waits"
        const QJsonArray namesake{QJsonObject{{"_id", "o-00000000005e6f70"}, {"status", "Completed"}}};
        QTest::newRow("handed over elsewhere") << false << "Completed" << QJsonValue() << "done";
        QTest::newRow("landed, then cancelled elsewhere") << true << "Cancelled" << QJsonValue() << "set aside";
        QTest::newRow("no record of it") << false << "Completed" << QJsonValue(QJsonArray()) << "waits";
        QTest::newRow("landed, no record of it") << true << "Cancelled" << QJsonValue(QJsonArray()) << "waits";
        QTest::newRow("another order with its reference") << false << "Cancelled" << QJsonValue(namesake) << "waits";
    }

    void aSearchFindsTheOrderByItsReference()
    {
        QFETCH(bool, lose);
        QFETCH(QString, elsewhere);
        QFETCH(QJsonValue, answer);
        QFETCH(QString, outcome);
        signIn();
        const QString order = QStringLiteral("o-5e1a2b3c4d5e6f70");
        putOrder(order, QStringLiteral("Ready"));
        if (lose)
            QVERIFY(m_server.command(QStringLiteral("late"),
                                     {{"path", statusPath(order)}, {"method", "PATCH"}, {"lose", true}, {"count", 5}}));
        queueStep(order, QStringLiteral("Ready"), QStringLiteral("Completed"));
        m_timer->stop();
        if (lose) {
            sendStep();
            QCOMPARE(storeStatus(order), QStringLiteral("Completed"));
            QVERIFY(m_server.command(QStringLiteral("late"), {{"clear", true}}));
            QVERIFY(m_server.command(QStringLiteral("drop"), {{"clear", true}}));
        }
        const qsizetype tries = requestsTo(statusPath(order)).size();
        stepElsewhere(order, elsewhere);
        if (!answer.isNull())
            QVERIFY(m_server.command(QStringLiteral("fail"), {{"path", "/api/orders/search"}, {"method", "POST"},
                                                              {"status", 200}, {"body", answer}}));
        QSignalSpy failed(m_outbox, &Outbox::opFailed);
        QSignalSpy done(m_outbox, &Outbox::done);
        sendStep(); // the look, then the search

        QCOMPARE(requestsTo(statusPath(order)).size(), tries);
        QCOMPARE(storeStatus(order), elsewhere);
        QCOMPARE(m_outbox->pendingCount(), outcome == QLatin1String("waits") ? 1 : 0);
        QCOMPARE(done.count(), outcome == QLatin1String("done") ? 1 : 0);
        QCOMPARE(failed.count(), outcome == QLatin1String("set aside") ? 1 : 0);
        if (outcome == QLatin1String("set aside")) {
            // Its first try may have landed: the row says so, never that the step was not sent.
            const QString said = failed.at(0).at(2).toString();
            QVERIFY2(!said.contains(QLatin1String("not sent")), qPrintable(said));
            QCOMPARE(said, Outbox::lookMessage(Outbox::Look::Cancelled, true));
            QCOMPARE(m_outbox->failed()[0].toMap()["sent"], QVariant(true));
        }
        if (outcome == QLatin1String("waits"))
            QVERIFY(m_timer->isActive());
        const QJsonArray searches = requestsTo(QStringLiteral("/api/orders/search"));
        QVERIFY(!searches.isEmpty());
        for (const QJsonValue &search : searches)
            QCOMPARE(search[QStringLiteral("json")][QStringLiteral("q")].toString(), QStringLiteral("5E6F70"));
    }

    // A search that fails (no answer, a failing server, a page that is not the store's) tells nothing
    // and is no look that could not judge: it backs off uncounted, as a failed read of the list does,
    // and the step is judged on the first search that answers.
    void aFailedSearchIsNotCounted_data()
    {
        QTest::addColumn<QJsonObject>("script");
        QTest::newRow("503") << QJsonObject{{"command", "fail"}, {"status", 503}};
        QTest::newRow("a page") << QJsonObject{{"command", "fail"}, {"status", 200},
                                               {"raw", "<html><body>Sign in to the hotel Wi-Fi</body></html>"}};
        QTest::newRow("no answer") << QJsonObject{{"command", "drop"}};
    }

    void aFailedSearchIsNotCounted()
    {
        QFETCH(QJsonObject, script);
        signIn();
        const QString order = QStringLiteral("o-5e1a2b3c4d5e6f71");
        putOrder(order, QStringLiteral("Ready"));
        stepElsewhere(order, QStringLiteral("Completed"));
        const bool drop = script["command"] == QStringLiteral("drop");
        QJsonObject body = script;
        body.remove(QStringLiteral("command"));
        body[QStringLiteral("path")] = QStringLiteral("/api/orders/search");
        body[QStringLiteral("method")] = QStringLiteral("POST");
        // (the network stack sends a dropped request again at once: those are dropped too)
        body[QStringLiteral("count")] = drop ? 100 : Outbox::unjudgedLookLimit + 1;
        QVERIFY(m_server.command(script["command"].toString(), body));
        QSignalSpy failed(m_outbox, &Outbox::opFailed);
        QSignalSpy done(m_outbox, &Outbox::done);
        queueStep(order, QStringLiteral("Ready"), QStringLiteral("Completed"));
        m_timer->stop();
        for (int i = 0; i <= Outbox::unjudgedLookLimit; ++i) {
            sendStep();
            QCOMPARE(failed.count(), 0);
            QCOMPARE(m_outbox->pendingCount(), 1);
            QVERIFY(m_timer->isActive());
        }
        QVERIFY(requestsTo(QStringLiteral("/api/orders/search")).size() > Outbox::unjudgedLookLimit);
        if (drop)
            QVERIFY(m_server.command(QStringLiteral("drop"), {{"clear", true}}));
        sendStep();
        QCOMPARE(done.count(), 1);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(m_outbox->pendingCount(), 0);
        QCOMPARE(requestsTo(statusPath(order)).size(), 0);
    }

    // The kitchen's account may not search past orders: a hand-over whose order left the live list
    // (cancelled meanwhile) is set aside, and the cook drops its row. The undo of that hand-over,
    // tapped after, has nothing to take back: it is no new step "from Completed", which judged by
    // the order's absence alone would reach the cancelled order.
    void anUndoOfADiscardedStepTakesNothingBack()
    {
        signIn(QStringLiteral("yacine"), QStringLiteral("cuisine123"));
        const QString order = QStringLiteral("o-5e1a2b3c4d5e6f72");
        putOrder(order, QStringLiteral("Ready"));
        QSignalSpy failed(m_outbox, &Outbox::opFailed);
        const QString step = queueStep(order, QStringLiteral("Ready"), QStringLiteral("Completed"));
        m_timer->stop();
        stepElsewhere(order, QStringLiteral("Cancelled"));
        sendStep(); // the look, the refused search, the look again: set aside
        QCOMPARE(failed.count(), 1);
        // This account cannot tell where the order went: only that the live orders no longer hold it.
        QCOMPARE(failed.at(0).at(2).toString(),
                 QStringLiteral("The order is no longer among the store's live orders; this step was not sent"));
        QCOMPARE(m_outbox->failed()[0].toMap()["id"].toString(), step);
        m_outbox->discard(step);
        QCOMPARE(m_outbox->failedCount(), 0);

        QCOMPARE(queueStep(order, QStringLiteral("Completed"), QStringLiteral("Ready")), QString());
        QCOMPARE(m_outbox->pendingCount(), 0);
        for (int i = 0; i < 3 && m_outbox->pendingCount() > 0; ++i)
            sendStep();
        QCOMPARE(requestsTo(statusPath(order)).size(), 0);
        QCOMPARE(storeStatus(order), QStringLiteral("Cancelled"));

        // A later step of the order is the latest again, and its undo takes it back as ever.
        putOrder(order, QStringLiteral("Ready"));
        const QString again = queueStep(order, QStringLiteral("Ready"), QStringLiteral("Completed"));
        QVERIFY(!again.isEmpty());
        QCOMPARE(queueStep(order, QStringLiteral("Completed"), QStringLiteral("Ready")), QString());
        QCOMPARE(m_outbox->pendingCount(), 0);
    }

    // The owner takes the history of orders from the cashier for good while her hand-over waits on a
    // search: the refused search parks the step, and the profile read that follows shows the right
    // gone. The step needs no right the account lacks now (it is judged by its order's absence, as
    // after a restart), so it waits no longer: it is set aside at once, unsent.
    void aStepParkedOnARefusedSearchGoesOnOnceTheRightIsGone()
    {
        signIn(QStringLiteral("amina"), QStringLiteral("caisse123"));
        const QStringList rights{"orders", "orders.history", "orders.update", "pos", "menu.availability"};
        setCashierRights(rights);
        const QString order = QStringLiteral("o-5e1a2b3c4d5e6f73");
        putOrder(order, QStringLiteral("Ready"));
        stepElsewhere(order, QStringLiteral("Cancelled"));
        QSignalSpy failed(m_outbox, &Outbox::opFailed);
        const QString step = queueStep(order, QStringLiteral("Ready"), QStringLiteral("Completed"));
        m_timer->stop();
        // The session still holds the right; the store no longer gives it.
        QStringList without = rights;
        without.removeAll(QStringLiteral("orders.history"));
        QVERIFY(m_server.command(QStringLiteral("staff"),
                                 {{"username", "amina"}, {"permissions", QJsonArray::fromStringList(without)}}));
        const qsizetype answered = m_profileAnswers;
        sendStep(); // the look, then the search, refused: the step waits for the right
        QCOMPARE(m_outbox->parkedCount(), 1);
        // The profile read after the refusal shows the right gone.
        QTRY_VERIFY_WITH_TIMEOUT(m_profileAnswers > answered && !profileReadInFlight(), testlimits::kTryMs);
        QCOMPARE(m_session->permissions(), without);
        QCOMPARE(m_outbox->parkedCount(), 0);
        for (int i = 0; i < 3 && m_outbox->pendingCount() > 0; ++i)
            sendStep();
        QCOMPARE(m_outbox->pendingCount(), 0);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(m_outbox->failed()[0].toMap()["id"].toString(), step);
        QCOMPARE(failed.at(0).at(2).toString(),
                 QStringLiteral("The order is no longer among the store's live orders; this step was not sent"));
        QCOMPARE(requestsTo(statusPath(order)).size(), 0);
        QCOMPARE(storeStatus(order), QStringLiteral("Cancelled"));
        QVERIFY(!m_outbox->findChild<QTimer *>(QStringLiteral("rightsTimer"))->isActive());
    }

    // On a line that swallows requests, a request of the queue would wait for its 15 s time-out.
    // Once another request of the session is answered, a look or a change that has waited longer
    // than an answer takes is given up and made again at once (a change under its own key: the
    // store may have made it). An answer that comes while it has waited only a moment gives up
    // nothing.
    void aStuckRequestIsMadeAgainWhenTheStoreAnswers_data()
    {
        QTest::addColumn<bool>("look"); // else a change whose answer is swallowed
        QTest::newRow("the look before a step") << true;
        QTest::newRow("a change") << false;
    }

    void aStuckRequestIsMadeAgainWhenTheStoreAnswers()
    {
        QFETCH(bool, look);
        signIn();
        const QString order = QStringLiteral("o-stuck");
        const QString toggle = QStringLiteral("/api/store/menu/m-02/toggle");
        const QString path = look ? QStringLiteral("/api/orders") : toggle;
        if (look) {
            putOrder(order, QStringLiteral("Pending"));
            // The look waits at the store, which never answers it.
            QVERIFY(m_server.command(QStringLiteral("delay"), {{"path", path}, {"method", "GET"}, {"hold", "stuck"}}));
        } else {
            // The store makes the change at once; its answer never comes back.
            QVERIFY(m_server.command(QStringLiteral("late"), {{"path", path}, {"method", "PATCH"}, {"hold", "stuck"}}));
        }
        QVERIFY(m_server.command(QStringLiteral("log/clear")));
        QSignalSpy done(m_outbox, &Outbox::done);
        if (look)
            queueStep(order, QStringLiteral("Pending"), QStringLiteral("Preparing"));
        else
            m_outbox->add(QStringLiteral("menuToggle"), QStringLiteral("PATCH"), toggle,
                          toggleBody(false).toVariantMap());
        m_timer->stop();
        QElapsedTimer waited;
        m_outbox->pump();
        waited.start();
        QTRY_COMPARE_WITH_TIMEOUT(requestsTo(path).size(), 1, testlimits::kTryMs);

        // Answered at once, another request leaves it waiting.
        QSignalSpy store(m_session.get(), &Session::storeChanged);
        m_session->refreshStore();
        QTRY_COMPARE_WITH_TIMEOUT(store.count(), 1, testlimits::kTryMs);
        if (waited.elapsed() < Outbox::unansweredMs) {
            QVERIFY(m_outbox->syncing());
            QCOMPARE(requestsTo(path).size(), 1);
        }

        // The store keeps answering other requests: the stuck one is made again, long before its
        // transfer time-out would have ended it.
        QTimer reads;
        connect(&reads, &QTimer::timeout, m_session.get(), &Session::refreshStore);
        reads.start(250);
        QTRY_VERIFY_WITH_TIMEOUT(requestsTo(path).size() >= 2, testlimits::kTryMs);
        const qint64 again = waited.elapsed();
        reads.stop();
        QVERIFY2(again >= Outbox::unansweredMs && again < 12000, qPrintable(QString::number(again)));
        QVERIFY(m_server.command(QStringLiteral("release"), {{"hold", "stuck"}}));
        sendAll();
        QCOMPARE(done.count(), 1);
        if (look) {
            QCOMPARE(storeStatus(order), QStringLiteral("Preparing"));
            QCOMPARE(requestsTo(statusPath(order)).size(), 1);
        } else {
            const QJsonArray patches = requestsTo(toggle);
            QCOMPARE(patches.size(), 2);
            QCOMPARE(header(patches[0], "Idempotency-Key"), header(patches[1], "Idempotency-Key"));
            QCOMPARE(m_server.state()["menu"].toArray().at(1).toObject()["available"].toBool(), false);
        }
    }

    // A try that finds no connection (the store's address refuses it) never left this PC: the change
    // is not marked as sent, so a later wish still folds into it and nothing says it may be at the
    // store. A try whose answer is lost stays sent.
    void aTryWithoutAConnectionIsNotSent()
    {
        signIn();
        goOffline();
        const QString id = m_outbox->add(QStringLiteral("storeOpen"), QStringLiteral("PATCH"), kOpenPath,
                                         QVariantMap{{"isOpen", false}});
        m_timer->stop();
        sendStep();
        QVERIFY(m_session->offline());
        QCOMPARE(m_outbox->pendingCount(), 1);
        QVERIFY(!m_outbox->pending()[0].toMap().contains(QStringLiteral("sent")));
        QVERIFY(!readQueue()["ops"].toArray().at(0).toObject().contains(QStringLiteral("sent")));
        QCOMPARE(m_outbox->add(QStringLiteral("storeOpen"), QStringLiteral("PATCH"), kOpenPath,
                               QVariantMap{{"isOpen", true}}),
                 id);
        QCOMPARE(m_outbox->pendingCount(), 1);

        goOnline();
        QVERIFY(m_server.command(QStringLiteral("drop"), {{"path", kOpenPath}, {"count", 100}}));
        sendStep();
        QVERIFY(m_outbox->pending()[0].toMap().value(QStringLiteral("sent")).toBool());
        QVERIFY(m_server.command(QStringLiteral("drop"), {{"clear", true}}));
        sendAll();
    }

    // Every sentence the queue sets a change aside with is a row of the UI's error table, its English
    // text the same, each in the three languages.
    void theQueuesSentencesAreInTheErrorTable()
    {
        const QVariantMap errors = errorTable();
        QVERIFY(!errors.isEmpty());
        const QStringList messages = Outbox::nativeMessages();
        QCOMPARE(QSet<QString>(messages.cbegin(), messages.cend()).size(), 18);
        for (const QString &message : messages) {
            QVERIFY2(errors.contains(message), qPrintable(message));
            const QVariantList row = errors.value(message).toList();
            QCOMPARE(row.size(), 3);
            QCOMPARE(row.value(1).toString(), message);
            QVERIFY(!row.value(0).toString().isEmpty() && !row.value(2).toString().isEmpty());
        }
    }

    // The shell shows the store's open state from the store map: an accepted switch reads it again
    // at once (asked for by the time the switch is reported made), not at the session's next
    // minute-long read of the store.
    void anAcceptedOpenSwitchReadsTheStoreAgain()
    {
        signIn();
        QTRY_COMPARE_WITH_TIMEOUT(m_session->store().value("isOpen").toBool(), true, testlimits::kTryMs);
        QTRY_VERIFY_WITH_TIMEOUT(!requestInFlight(QStringLiteral("/api/store")), testlimits::kTryMs);
        QVERIFY(m_server.command(QStringLiteral("log/clear")));
        m_outbox->add(QStringLiteral("storeOpen"), QStringLiteral("PATCH"), kOpenPath, QVariantMap{{"isOpen", false}});
        QSignalSpy storeChanged(m_session.get(), &Session::storeChanged);
        bool askedAtDone = false;
        connect(m_outbox, &Outbox::done, this,
                [&] { askedAtDone = requestInFlight(QStringLiteral("/api/store")); });
        sendStep();
        QVERIFY2(askedAtDone, "the switch was reported made with no read of the store map on its way");
        QTRY_COMPARE_WITH_TIMEOUT(m_session->store().value("isOpen").toBool(), false, testlimits::kTryMs);
        QVERIFY(storeChanged.count() >= 1);
        const QJsonArray log = m_server.log();
        QCOMPARE(log.size(), 2);
        QCOMPARE(log[0]["path"].toString(), kOpenPath);
        QCOMPARE(log[1]["path"].toString(), QStringLiteral("/api/store"));
    }

    void aSignOutDuringASendKeepsTheChange()
    {
        signIn();
        QVERIFY(m_server.command(QStringLiteral("delay"), {{"path", kCounterPath}, {"ms", 1500}}));
        const QString id = m_outbox->add(QStringLiteral("counterOrder"), QStringLiteral("POST"), kCounterPath,
                                         counterOrder().toVariantMap());
        QSignalSpy done(m_outbox, &Outbox::done);
        QSignalSpy created(m_outbox, &Outbox::orderCreated);
        m_timer->stop();
        m_outbox->pump();
        QVERIFY(m_outbox->syncing());

        m_session->logout();
        QVERIFY(!m_outbox->syncing());
        QCOMPARE(m_outbox->pendingCount(), 0);
        QCOMPARE(readQueue()["ops"].toArray().first()["id"].toString(), id);

        // Signed in again before the first answer: the change goes out again with the same key,
        // and the late answer to the first send is left alone.
        signIn();
        QCOMPARE(m_outbox->pendingCount(), 1);
        QVERIFY(inRange(m_signInInterval, 0, 3000)); // the wake-up of a new session
        sendStep();
        QCOMPARE(done.count(), 1);
        QCOMPARE(created.count(), 1);
        QCOMPARE(m_outbox->pendingCount(), 0);

        // The late answer must not end the send that is under way when it arrives.
        QVERIFY(m_server.command(QStringLiteral("delay"), {{"path", kOpenPath}, {"ms", 3000}}));
        const QString open = m_outbox->add(QStringLiteral("storeOpen"), QStringLiteral("PATCH"), kOpenPath,
                                           QVariantMap{{"isOpen", false}});
        m_timer->stop();
        m_outbox->pump();
        QTRY_COMPARE_WITH_TIMEOUT(m_counterAnswers, 2, testlimits::kTryMs);
        QVERIFY(m_outbox->syncing());
        QVERIFY(m_outbox->pending().first().toMap()["inFlight"].toBool());
        m_outbox->pump();
        QTRY_VERIFY_WITH_TIMEOUT(!m_outbox->syncing(), testlimits::kTryMs);
        QCOMPARE(requestsTo(kOpenPath).size(), 1);
        QCOMPARE(done.count(), 2);
        QCOMPARE(done.at(1).at(0).toString(), open);
        const QJsonArray sent = requestsTo(kCounterPath);
        QCOMPARE(header(sent[0], "Idempotency-Key"), id);
        QCOMPARE(header(sent[1], "Idempotency-Key"), id);
        QCOMPARE(m_server.state()["orders"].toArray().size(), m_seededOrders + 1);
    }

    // A change whose answer was lost may have been applied under its key: what comes after it
    // is queued behind it, never folded into it, so the server ends with the later choice.
    void aChangeWhoseAnswerWasLostIsNotFoldedInto_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("path"); // "ORDER" stands for the id of an order made first
        QTest::addColumn<QJsonObject>("firstBody");
        QTest::addColumn<QJsonObject>("secondBody");
        QTest::addColumn<QJsonObject>("meta");
        QTest::addColumn<QString>("field"); // where the server keeps the choice: "store", "menu" or "orders"
        QTest::addColumn<QString>("key");
        QTest::newRow("store open switch") << "storeOpen" << kOpenPath << QJsonObject{{"isOpen", false}}
                                           << QJsonObject{{"isOpen", true}} << QJsonObject() << "store" << "isOpen";
        QTest::newRow("dish toggled off and back on")
            << "menuToggle" << "/api/store/menu/m-01/toggle" << toggleBody(false) << toggleBody(true)
            << QJsonObject{{"current", true}} << "menu" << "available";
        QTest::newRow("order status steps") << "orderStatus" << statusPath("ORDER") << statusBody("Preparing")
                                            << statusBody("Ready") << QJsonObject() << "orders" << "status";
    }

    void aChangeWhoseAnswerWasLostIsNotFoldedInto()
    {
        QFETCH(QString, kind);
        QFETCH(QString, path);
        QFETCH(QJsonObject, firstBody);
        QFETCH(QJsonObject, secondBody);
        QFETCH(QJsonObject, meta);
        QFETCH(QString, field);
        QFETCH(QString, key);
        signIn();
        if (path.contains(QLatin1String("ORDER"))) {
            QSignalSpy created(m_outbox, &Outbox::orderCreated);
            m_outbox->add(QStringLiteral("counterOrder"), QStringLiteral("POST"), kCounterPath,
                          counterOrder().toVariantMap());
            sendStep();
            QCOMPARE(created.count(), 1);
            path.replace(QLatin1String("ORDER"), created.at(0).at(1).toMap()["_id"].toString());
        }
        // The server's copy of what the change sets.
        const auto serverHolds = [&]() -> QJsonValue {
            const QJsonValue held = m_server.state()[field];
            if (held.isObject())
                return held[key];
            for (const QJsonValue &record : held.toArray()) {
                if (path.contains(QLatin1Char('/') + record["_id"].toString() + QLatin1Char('/')))
                    return record[key];
            }
            return {};
        };
        const QString firstKey = firstBody.keys().first();

        // The first answer comes after the 15 s time-out; the server applies the change just after.
        // Nothing is read from the reply the time-out aborted.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("device not open")));
        QVERIFY(m_server.command(QStringLiteral("delay"), {{"path", path}, {"ms", 16500}}));
        QSignalSpy done(m_outbox, &Outbox::done);
        const QString first = m_outbox->add(kind, QStringLiteral("PATCH"), path, firstBody.toVariantMap(),
                                            meta.toVariantMap());
        m_timer->stop();
        m_outbox->pump();
        QVERIFY(m_outbox->syncing());
        QTRY_VERIFY_WITH_TIMEOUT(!m_outbox->syncing(), testlimits::kTryMs);
        m_timer->stop(); // the test sends again itself
        QCOMPARE(done.count(), 0);
        QCOMPARE(m_outbox->pendingCount(), 1);
        QCOMPARE(readQueue()["ops"][0]["sent"], QJsonValue(true));

        // The second choice, made while the first waits to be sent again.
        const QString second = m_outbox->add(kind, QStringLiteral("PATCH"), path, secondBody.toVariantMap(),
                                             meta.toVariantMap());
        m_timer->stop();
        QVERIFY(!second.isEmpty());
        QVERIFY(second != first);
        QCOMPARE(m_outbox->pendingCount(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(serverHolds(), firstBody[firstKey], testlimits::kTryMs);

        sendStep(); // the first again, under its key: answered as before, applied once
        sendStep();
        QCOMPARE(m_outbox->pendingCount(), 0);
        QCOMPARE(m_outbox->failedCount(), 0);
        QCOMPARE(done.count(), 2);
        QCOMPARE(done.at(0).at(0).toString(), first);
        QCOMPARE(done.at(0).at(2).toMap()[key].toJsonValue(), firstBody[firstKey]);
        QCOMPARE(done.at(1).at(0).toString(), second);
        QCOMPARE(serverHolds(), secondBody[firstKey]);
        const QJsonArray sent = requestsTo(path);
        QCOMPARE(sent.size(), 3);
        QCOMPARE(header(sent[0], "Idempotency-Key"), first);
        QCOMPARE(header(sent[1], "Idempotency-Key"), first);
        QCOMPARE(sent[1]["json"].toObject(), firstBody);
        QCOMPARE(header(sent[2], "Idempotency-Key"), second);
        QCOMPARE(sent[2]["json"].toObject(), secondBody);
    }

    // The mark that a change went out is kept in the file; a toggle back behind it is the
    // reverse change, and what waits behind a sent change still folds.
    void theSentMarkHoldsAcrossARestart()
    {
        const QString toggle = QStringLiteral("/api/store/menu/m-02/toggle");
        const QVariantMap serverOn{{"current", true}};
        signIn();
        QVERIFY(m_server.command(QStringLiteral("drop"), {{"path", toggle}}));
        const QString first = m_outbox->add(QStringLiteral("menuToggle"), QStringLiteral("PATCH"), toggle,
                                            toggleBody(false).toVariantMap(), serverOn);
        sendStep();
        QCOMPARE(m_outbox->pendingCount(), 1);
        QVERIFY(!requestsTo(toggle).isEmpty());

        cleanup();
        newSession(); // the next start
        m_outbox->open(kStore);
        QCOMPARE(m_outbox->pendingCount(), 1);
        const QString back = m_outbox->add(QStringLiteral("menuToggle"), QStringLiteral("PATCH"), toggle,
                                           toggleBody(true).toVariantMap(), serverOn);
        QVERIFY(!back.isEmpty());
        QVERIFY(back != first);
        // Off again, then back on: the waiting change takes each choice and is never cancelled,
        // since the server's value is now the one the sent change set.
        QCOMPARE(m_outbox->add(QStringLiteral("menuToggle"), QStringLiteral("PATCH"), toggle,
                               toggleBody(false).toVariantMap(), serverOn),
                 back);
        QCOMPARE(m_outbox->add(QStringLiteral("menuToggle"), QStringLiteral("PATCH"), toggle,
                               toggleBody(true).toVariantMap(), serverOn),
                 back);
        const QJsonArray ops = readQueue()["ops"].toArray();
        QCOMPARE(ops.size(), 2);
        QCOMPARE(ops[0]["id"].toString(), first);
        QCOMPARE(ops[0]["sent"], QJsonValue(true));
        QCOMPARE(ops[0]["body"].toObject(), toggleBody(false));
        QCOMPARE(ops[1]["id"].toString(), back);
        QVERIFY(!ops[1].toObject().contains("sent")); // a change that never went out reads as before
        QCOMPARE(ops[1]["body"].toObject(), toggleBody(true));
    }

    // A change sent by the last run of the program, its answer lost, is refused by the store on its
    // first try after the restart: the try of the run before may still be on its way to the store, so
    // its row says that the change went out (and it is not made anew). One refused on its first try
    // ever says nothing of the kind.
    void aRefusedRowSaysAnEarlierTryWentOut_data()
    {
        QTest::addColumn<bool>("sentBefore"); // a try went out in the run before the restart
        QTest::newRow("sent by the run before") << true;
        QTest::newRow("never sent before") << false;
    }

    void aRefusedRowSaysAnEarlierTryWentOut()
    {
        QFETCH(bool, sentBefore);
        signIn();
        const QString id = m_outbox->add(QStringLiteral("counterOrder"), QStringLiteral("POST"), kCounterPath,
                                         counterOrder().toVariantMap());
        m_timer->stop();
        if (sentBefore) {
            // The store takes its time over it: the program ends while the request waits there.
            QVERIFY(m_server.command(QStringLiteral("delay"), {{"path", kCounterPath}, {"hold", "before"}}));
            m_outbox->pump();
            QTRY_COMPARE_WITH_TIMEOUT(requestsTo(kCounterPath).size(), 1, testlimits::kTryMs);
        }

        cleanup();
        newSession(); // the next start
        signIn();
        QCOMPARE(m_outbox->pendingCount(), 1);
        const QString refusal = QStringLiteral("An item in your cart is no longer available");
        QVERIFY(m_server.command(QStringLiteral("fail"), {{"path", kCounterPath}, {"status", 409}, {"message", refusal}}));
        QSignalSpy failed(m_outbox, &Outbox::opFailed);
        sendStep();
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(2).toString(), refusal);
        const QVariantMap row = m_outbox->failed().first().toMap();
        QCOMPARE(row["id"].toString(), id);
        QCOMPARE(row["error"].toString(), refusal);
        QCOMPARE(row.value("sent").toBool(), sentBefore);
        QVERIFY(!row.contains("judged"));
        QCOMPARE(m_outbox->mayRemake(id), !sentBefore);
        if (sentBefore) {
            // The try of the run before reaches the store after all: the store holds the order.
            QVERIFY(m_server.command(QStringLiteral("release"), {{"hold", "before"}}));
            QTRY_COMPARE_WITH_TIMEOUT(m_server.state()["orders"].toArray().size(), m_seededOrders + 1,
                                      testlimits::kTryMs);
        }
        // The mark is the file's: the next start reads the row the same.
        cleanup();
        newSession();
        m_outbox->open(kStore);
        QCOMPARE(m_outbox->failed().first().toMap().value("sent").toBool(), sentBefore);
    }

    // A save cut short by a kill leaves its temporary file beside the queue file.
    void leftoverTemporaryFilesAreRemovedOnOpen()
    {
        m_outbox->open(kStore);
        const QString id = m_outbox->add(QStringLiteral("storeOpen"), QStringLiteral("PATCH"), kOpenPath,
                                         QVariantMap{{"isOpen", false}});
        const QByteArray saved = fileBytes(queueFile());
        m_outbox->close();
        const QStringList planted{queueFile() + QStringLiteral(".aB3xYz"), queueFile(kOtherStore) + ".Qw12Er"};
        for (const QString &path : planted)
            writeBytes(path, saved);
        const QString unreadable = queueFile() + QStringLiteral(".unreadable-20261214-101500");
        writeBytes(unreadable, "kept");

        m_outbox->open(kStore);
        QVERIFY(!QFile::exists(planted[0]));
        QVERIFY(QFile::exists(planted[1])); // another store's: left for that store's next open
        QVERIFY(QFile::exists(unreadable));
        QCOMPARE(fileBytes(queueFile()), saved);
        QCOMPARE(m_outbox->pendingCount(), 1);
        QCOMPARE(m_outbox->pending().first().toMap()["id"].toString(), id);
    }

    void aSignOutWhileTheAnswerIsLostSendsAgainNextTime()
    {
        signIn();
        QVERIFY(m_server.command(QStringLiteral("delay"), {{"path", kCounterPath}, {"ms", 300}}));
        const QString id = m_outbox->add(QStringLiteral("counterOrder"), QStringLiteral("POST"), kCounterPath,
                                         counterOrder().toVariantMap());
        m_timer->stop();
        m_outbox->pump();
        m_session->logout();
        // The server takes the order; the answer reaches a signed-out session and is dropped.
        QTRY_COMPARE_WITH_TIMEOUT(m_counterAnswers, 1, testlimits::kTryMs);
        QCOMPARE(m_server.state()["orders"].toArray().size(), m_seededOrders + 1);

        cleanup();
        newSession(); // the next start
        signIn();
        QSignalSpy created(m_outbox, &Outbox::orderCreated);
        QCOMPARE(m_outbox->pendingCount(), 1);
        sendStep();
        QCOMPARE(created.count(), 1);
        QCOMPARE(created.at(0).at(0).toString(), id);
        QCOMPARE(created.at(0).at(1).toMap()["_id"].toString(),
                 m_server.state()["orders"].toArray().last().toObject()["_id"].toString());
        QCOMPARE(m_server.state()["orders"].toArray().size(), m_seededOrders + 1);
        const QJsonArray sent = requestsTo(kCounterPath);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(header(sent[1], "Idempotency-Key"), id);
    }
};

QTEST_MAIN(OutboxTest)
#include "tst_outbox.moc"
