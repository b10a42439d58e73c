#include "testserver.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

namespace {

struct Answer
{
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QJsonDocument json;
    QByteArray retryAfter;
};

} // namespace

class TestServerTest : public QObject
{
    Q_OBJECT

private:
    TestServer m_server;
    QNetworkAccessManager m_net;

    Answer call(const QByteArray &method, const QString &path, const QJsonObject &body = {},
                const QString &token = {})
    {
        QNetworkRequest request(QUrl(m_server.baseUrl() + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        QNetworkReply *reply = m_net.sendCustomRequest(request, method,
                                                       method == "GET" ? QByteArray() : QJsonDocument(body).toJson());
        QSignalSpy finished(reply, &QNetworkReply::finished);
        if (!reply->isFinished())
            finished.wait(10000);
        Answer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.error = reply->error();
        answer.json = QJsonDocument::fromJson(reply->readAll());
        answer.retryAfter = reply->rawHeader("Retry-After");
        reply->deleteLater();
        return answer;
    }

    QString ownerToken()
    {
        const Answer login = call("POST", QStringLiteral("/api/auth/login"),
                                  {{"phone", "0550123456"}, {"password", "demo1234"}});
        return login.json.object().value("token").toString();
    }

private slots:
    void initTestCase() { QVERIFY(m_server.start()); }
    void init() { QVERIFY(m_server.command(QStringLiteral("reset"))); }

    void ownerSignInProfileAndStore()
    {
        const Answer login = call("POST", QStringLiteral("/api/auth/login"),
                                  {{"phone", "0550123456"}, {"password", "demo1234"}});
        QCOMPARE(login.status, 200);
        const QString token = login.json.object().value("token").toString();
        QVERIFY(!token.isEmpty());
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

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("wrong owner password") << QByteArray("POST") << "/api/auth/login"
                                              << QJsonObject{{"phone", "0550123456"}, {"password", "nope"}} << 401;
        QTest::newRow("wrong staff password")
            << QByteArray("POST") << "/api/auth/staff-login"
            << QJsonObject{{"store", "petit-tlemcen"}, {"username", "amina"}, {"password", "x"}} << 401;
        QTest::newRow("profile without token") << QByteArray("GET") << "/api/auth/me" << QJsonObject() << 401;
        QTest::newRow("unknown path") << QByteArray("GET") << "/api/nothing" << QJsonObject() << 404;
    }

    void refusals()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        const Answer answer = call(method, path, body);
        QCOMPARE(answer.status, status);
        QVERIFY(!answer.json.object().value("message").toString().isEmpty());
    }

    void staffSignInGivesPermissions()
    {
        const Answer login = call("POST", QStringLiteral("/api/auth/staff-login"),
                                  {{"store", "petit-tlemcen"}, {"username", "yacine"}, {"password", "cuisine123"}});
        QCOMPARE(login.status, 200);
        const Answer me = call("GET", QStringLiteral("/api/auth/me"), {}, login.json["token"].toString());
        QCOMPARE(me.json["role"].toString(), QStringLiteral("kitchen"));
        QCOMPARE(me.json["permissions"].toArray(), QJsonArray{QStringLiteral("kitchen")});
    }

    void scriptedFailureWithRetryAfter()
    {
        const QString token = ownerToken();
        QVERIFY(m_server.command(QStringLiteral("fail"), {{"path", "/api/store"}, {"status", 503},
                                                           {"message", "Busy"}, {"retryAfter", 12}}));
        const Answer failed = call("GET", QStringLiteral("/api/store"), {}, token);
        QCOMPARE(failed.status, 503);
        QCOMPARE(failed.retryAfter, QByteArray("12"));
        QCOMPARE(failed.json["message"].toString(), QStringLiteral("Busy"));
        QCOMPARE(call("GET", QStringLiteral("/api/store"), {}, token).status, 200); // only the next one
    }

    void droppedConnectionHasNoStatus()
    {
        QVERIFY(m_server.command(QStringLiteral("drop"), {{"path", "/api/auth/login"}, {"count", 1}}));
        QVERIFY(m_server.command(QStringLiteral("log/clear")));
        const Answer answer = call("POST", QStringLiteral("/api/auth/login"),
                                   {{"phone", "0550123456"}, {"password", "demo1234"}});
        QCOMPARE(answer.status, 0);
        QVERIFY(answer.error != QNetworkReply::NoError);
    }

    void delayedAnswer()
    {
        QVERIFY(m_server.command(QStringLiteral("delay"), {{"path", "/api/auth/login"}, {"ms", 300}}));
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(call("POST", QStringLiteral("/api/auth/login"), {{"phone", "0550123456"}, {"password", "demo1234"}})
                     .status,
                 200);
        QVERIFY(timer.elapsed() >= 250);
    }

    void offlineRefusesConnections()
    {
        const QString token = ownerToken();
        QCOMPARE(call("GET", QStringLiteral("/api/store"), {}, token).status, 200); // keep-alive connection open
        QVERIFY(m_server.command(QStringLiteral("offline")));
        const Answer refused = call("GET", QStringLiteral("/api/store"), {}, token);
        QCOMPARE(refused.status, 0);
        QVERIFY(refused.error != QNetworkReply::NoError);
        QVERIFY(m_server.command(QStringLiteral("online")));
        QTRY_COMPARE_WITH_TIMEOUT(call("GET", QStringLiteral("/api/store"), {}, token).status, 200, 5000);
    }

    void offlineForATime()
    {
        const QString token = ownerToken();
        QVERIFY(m_server.command(QStringLiteral("offline"), {{"seconds", 1.5}}));
        QCOMPARE(call("GET", QStringLiteral("/api/store"), {}, token).status, 0);
        QTRY_COMPARE_WITH_TIMEOUT(call("GET", QStringLiteral("/api/store"), {}, token).status, 200, 5000);
    }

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
        QVERIFY(!fresh.isEmpty() && fresh != old);
        QCOMPARE(call("GET", QStringLiteral("/api/store"), {}, old).status, 200); // requests in flight still pass
        QCOMPARE(call("GET", QStringLiteral("/api/store"), {}, fresh).status, 200);
    }

    void suspendedStoreAndStaffRights()
    {
        const Answer staff = call("POST", QStringLiteral("/api/auth/staff-login"),
                                  {{"store", "petit-tlemcen"}, {"username", "amina"}, {"password", "caisse123"}});
        const Answer refused = call("POST", QStringLiteral("/api/store/menu"), {}, staff.json["token"].toString());
        QCOMPARE(refused.status, 403);
        QCOMPARE(refused.json["message"].toString(), QStringLiteral("You do not have permission to do this"));

        QVERIFY(m_server.command(QStringLiteral("store"), {{"suspended", true}}));
        const QString suspended = QStringLiteral("This restaurant account is suspended. Contact Zanvo support.");
        const Answer login = call("POST", QStringLiteral("/api/auth/login"),
                                  {{"phone", "0550123456"}, {"password", "demo1234"}});
        QCOMPARE(login.status, 403);
        QCOMPARE(login.json["message"].toString(), suspended);
        QCOMPARE(call("GET", QStringLiteral("/api/store"), {}, staff.json["token"].toString()).json["message"].toString(),
                 suspended);
    }

    void queuedChangesAndTheirKeys()
    {
        const qsizetype seeded = m_server.state()["orders"].toArray().size(); // the demo store's own
        const QString token = ownerToken();
        const auto keyed = [&](const QByteArray &method, const QString &path, const QJsonObject &body,
                               const QByteArray &key) {
            QNetworkRequest request(QUrl(m_server.baseUrl() + path));
            request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
            request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
            request.setRawHeader("Idempotency-Key", key);
            QNetworkReply *reply = m_net.sendCustomRequest(request, method, QJsonDocument(body).toJson());
            QSignalSpy finished(reply, &QNetworkReply::finished);
            if (!reply->isFinished())
                finished.wait(10000);
            const QPair<int, QJsonObject> answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                                                 QJsonDocument::fromJson(reply->readAll()).object()};
            reply->deleteLater();
            return answer;
        };
        const QJsonObject order{{"items", QJsonArray{QJsonObject{{"itemName", "Chorba frik"}, {"price", 350},
                                                                 {"quantity", 2}}}}};
        const auto first = keyed("POST", QStringLiteral("/api/orders/counter"), order, "k-order-1");
        QCOMPARE(first.first, 201);
        const QString id = first.second["_id"].toString();
        QCOMPARE(first.second["totalPrice"].toInt(), 700);
        // The same key again: the stored answer, nothing created.
        const auto again = keyed("POST", QStringLiteral("/api/orders/counter"), order, "k-order-1");
        QCOMPARE(again.first, 201);
        QCOMPARE(again.second["_id"].toString(), id);
        QCOMPARE(m_server.state()["orders"].toArray().size(), seeded + 1);

        const QString statusPath = QStringLiteral("/api/orders/%1/status").arg(id);
        QCOMPARE(keyed("PATCH", statusPath, {{"status", "Ready"}}, "k-skip").first, 400); // one step at a time
        QCOMPARE(keyed("PATCH", statusPath, {{"status", "Preparing"}}, "k-step").first, 200);
        QCOMPARE(keyed("PATCH", statusPath, {{"status", "Preparing"}}, "k-step").first, 200); // stored answer
        QCOMPARE(keyed("PATCH", QStringLiteral("/api/orders/o-none/status"), {{"status", "Preparing"}}, "k-x").first,
                 404);
        QCOMPARE(keyed("PATCH", QStringLiteral("/api/store/menu/m-01/toggle"), {{"available", false}}, "k-t").first,
                 200);
        QCOMPARE(keyed("PATCH", QStringLiteral("/api/store/open"), {{"isOpen", false}}, "k-o").first, 200);
        const QJsonObject data = m_server.state();
        QCOMPARE(data["orders"].toArray().last().toObject()["status"].toString(), QStringLiteral("Preparing"));
        QCOMPARE(data["menu"].toArray().first().toObject()["available"].toBool(), false);
        QCOMPARE(data["store"].toObject()["isOpen"].toBool(), false);

        // A staff account without the right is refused, and a refusal is not kept for the key.
        const Answer kitchen = call("POST", QStringLiteral("/api/auth/staff-login"),
                                    {{"store", "petit-tlemcen"}, {"username", "yacine"}, {"password", "cuisine123"}});
        QCOMPARE(call("PATCH", QStringLiteral("/api/store/open"), {{"isOpen", true}}, kitchen.json["token"].toString())
                     .status,
                 403);
        QCOMPARE(keyed("PATCH", statusPath, {{"status", "Ready"}}, "k-skip").first, 200); // judged anew
    }

    void requestsAreLogged()
    {
        QVERIFY(m_server.command(QStringLiteral("log/clear")));
        call("POST", QStringLiteral("/api/auth/login"), {{"phone", "0550123456"}, {"password", "demo1234"}});
        const QJsonArray log = m_server.log();
        QCOMPARE(log.size(), 1);
        const QJsonObject entry = log.first().toObject();
        QCOMPARE(entry["method"].toString(), QStringLiteral("POST"));
        QCOMPARE(entry["path"].toString(), QStringLiteral("/api/auth/login"));
        QCOMPARE(entry["json"].toObject()["phone"].toString(), QStringLiteral("0550123456"));
        bool sawType = false;
        for (const QJsonValue &h : entry["headers"].toArray())
            sawType = sawType || h.toArray().first().toString().compare("Content-Type", Qt::CaseInsensitive) == 0;
        QVERIFY(sawType);
    }
};

QTEST_GUILESS_MAIN(TestServerTest)
#include "tst_testserver.moc"
