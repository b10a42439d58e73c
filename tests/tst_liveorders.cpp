// The live orders model over the offline queue: what one poll answer costs in reads of the queue.
// Runs with its own empty home (ctest does that), so the test store's queue starts empty.
#include "outbox.h"
#include "session.h"

#include <QDateTime>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(ZanvoPlugin)

namespace {

QString orderId(int i)
{
    return QStringLiteral("o-%1").arg(i, 6, 10, QLatin1Char('0'));
}

QJsonArray answer(int count)
{
    static const char *statuses[] = {"Pending", "Preparing", "Ready"};
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        list.append(QJsonObject{
            {"_id", orderId(i)},
            {"status", statuses[i % 3]},
            {"source", "counter"},
            {"createdBy", "Karim"},
            {"createdAt", QDateTime::fromMSecsSinceEpoch(now - qint64(i) * 45000, Qt::UTC).toString(Qt::ISODateWithMs)},
            {"items", QJsonArray{QJsonObject{{"itemName", "Tacos poulet"}, {"price", 600}, {"quantity", 1}}}},
        });
    }
    return list;
}

} // namespace

class LiveOrdersTest : public QObject
{
    Q_OBJECT

    QQmlEngine m_engine;
    std::unique_ptr<QObject> m_holder;
    Session *m_session = nullptr;
    QObject *m_orders = nullptr;

private slots:
    void initTestCase()
    {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent probe(&m_engine);
        probe.setData("import QtQml\nimport Zanvo\nQtObject { readonly property var session: Session; "
                      "readonly property var orders: Orders }",
                      QUrl(QStringLiteral("probe.qml")));
        m_holder.reset(probe.create());
        QVERIFY2(m_holder, qPrintable(probe.errorString()));
        m_session = qvariant_cast<Session *>(m_holder->property("session"));
        m_orders = qvariant_cast<QObject *>(m_holder->property("orders"));
        QVERIFY(m_session && m_orders);
        m_session->outbox()->open(QStringLiteral("st-test"));
        QCOMPARE(m_session->outbox()->pendingCount(), 0);
    }

    // A poll answer reads nothing of the queue: the overlays were worked out when it last changed,
    // and each change of the queue is read once, however long the queue. (A script that reads the
    // outbox's list itself reads the whole queue again at every index.)
    void queueReadOncePerChange()
    {
        Outbox *outbox = m_session->outbox();
        QJSValue orders = m_engine.toScriptValue(m_orders);
        for (int i = 0; i < 60; ++i) {
            const qsizetype before = outbox->pendingReads();
            outbox->add(QStringLiteral("orderStatus"), QStringLiteral("PATCH"),
                        QStringLiteral("/api/orders/%1/status").arg(orderId(i * 3)), QVariantMap{{"status", "Ready"}});
            QCOMPARE(outbox->pendingReads() - before, 1);
        }
        for (int i = 0; i < 20; ++i) {
            const QVariantMap preview{{"source", "counter"}, {"createdBy", "Karim"},
                                      {"items", QVariantList{QVariantMap{{"itemName", "Tacos poulet"}, {"quantity", 1}}}}};
            outbox->add(QStringLiteral("counterOrder"), QStringLiteral("POST"), QStringLiteral("/api/orders/counter"),
                        preview, preview);
        }
        const qsizetype before = outbox->pendingReads();
        QJSValue result = m_engine.newObject();
        result.setProperty(QStringLiteral("ok"), true);
        result.setProperty(QStringLiteral("data"), m_engine.toScriptValue(answer(300)));
        const QJSValue outcome = orders.property(QStringLiteral("take")).callWithInstance(orders, {result});
        QVERIFY2(!outcome.isError(), qPrintable(outcome.toString()));
        QCOMPARE(orders.property(QStringLiteral("serverActive")).property(QStringLiteral("length")).toInt(), 300);
        QCOMPARE(outbox->pendingReads() - before, 0);
    }
};

QTEST_MAIN(LiveOrdersTest)
#include "tst_liveorders.moc"
