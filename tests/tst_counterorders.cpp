// Counter orders made on this PC through Orders, against the local store server: their receipts
// and numbers online and offline, what survives a restart of the program before the server takes
// them, and a later step on such an order. Each run of the program is a new engine over the same
// settings and data folders.
#include "hanglimit.h"
#include "outbox.h"
#include "program.h"
#include "session.h"
#include "testfiles.h"
#include "testserver.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlContext>
#include <QQmlExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <algorithm>

namespace {

// What the point of sale hands over for two large pizzas with a sauce and an extra.
const QString kBody = QStringLiteral(
    "{ source: 'counter', lang: 'en', items: [{ menuItemId: 'm-01', size: 'L', quantity: 2, sauces: ['Harissa'],"
    " extras: ['Fromage'], notes: '' }] }");
const QString kPreview = QStringLiteral(
    "{ source: 'counter', type: 'pickup', createdBy: 'Karim', totalPrice: 2100, items: [{ itemName: 'Pizza Margherita',"
    " price: 1050, quantity: 2, customNotes: 'L | Harissa | Fromage (+100 DA)' }] }");

QString pdfFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Zanvo PDF");
}

// The tickets printed so far, by file name.
QStringList printed()
{
    QStringList names;
    for (const QString &file : filesUnder(pdfFolder()))
        names << QFileInfo(file).fileName();
    names.sort();
    return names;
}

} // namespace

class CounterOrdersTest : public QObject
{
    Q_OBJECT

    TestServer m_server;
    Program m_program;
    QString m_otherToken;

    // Starts the program on the saved session and waits until it is signed in.
    bool start()
    {
        QSettings().setValue("ui/lang", "en");
        if (!m_program.start(m_server.baseUrl()))
            return false;
        eval(QStringLiteral("Orders.running")); // the model listens to the queue from here on
        return QTest::qWaitFor([this] { return m_program.session()->state() == Session::LoggedIn; },
                               testlimits::kHangMs);
    }

    QVariant eval(const QString &expression) const { return m_program.eval(expression); }
    Outbox *outbox() const { return m_program.session()->outbox(); }

    QString createCounterOrder()
    {
        return eval(QStringLiteral("Orders.createCounterOrder(%1, %2)").arg(kBody, kPreview)).toString();
    }

    bool goOffline()
    {
        if (!m_server.goOffline())
            return false;
        // The session learns it from an answer that does not come.
        QMetaObject::invokeMethod(m_program.session(), "refreshStore");
        return QTest::qWaitFor([this] { return m_program.session()->offline(); }, testlimits::kHangMs);
    }

    bool sendAll()
    {
        outbox()->syncNow();
        return QTest::qWaitFor([this] { return outbox()->pendingCount() == 0; }, testlimits::kHangMs);
    }

    QJsonObject serverOrder(const QString &id)
    {
        for (const QJsonValue &order : m_server.state().value(QStringLiteral("orders")).toArray()) {
            if (order.toObject().value(QStringLiteral("_id")).toString() == id)
                return order.toObject();
        }
        return {};
    }

    // The server id of the newest counter order the server holds.
    QJsonObject newestServerOrder()
    {
        const QJsonArray orders = m_server.state().value(QStringLiteral("orders")).toArray();
        return orders.isEmpty() ? QJsonObject() : orders.last().toObject();
    }

    QString displayNo(const QString &serverId, int dailyNo = 99) const
    {
        return eval(QStringLiteral("Orders.displayNo({ _id: '%1', dailyNo: %2 })").arg(serverId).arg(dailyNo)).toString();
    }

    // The counter page of the window, opened through the shell, once its menu is in.
    QQuickItem *openCounterPage()
    {
        QQuickItem *shell = nullptr;
        if (!QTest::qWaitFor([&] { return (shell = m_program.item(QStringLiteral("appShell"))) != nullptr; },
            testlimits::kHangMs))
            return nullptr;
        QMetaObject::invokeMethod(shell, "go", Q_ARG(QVariant, QStringLiteral("pos")));
        QQuickItem *page = nullptr;
        const bool ready = QTest::qWaitFor(
            [&] {
                page = m_program.item(QStringLiteral("posScreen"));
                return page && page->property("visibleNow").toBool() && !page->property("loading").toBool()
                       && onPage(page, QStringLiteral("menu.length")).toInt() > 0;
            },
            testlimits::kHangMs);
        return ready ? page : nullptr;
    }

    // Evaluates `expression` with the page's members in scope.
    static QVariant onPage(QQuickItem *page, const QString &expression)
    {
        QQmlExpression run(qmlContext(page), page, expression);
        const QVariant value = run.evaluate();
        if (run.hasError())
            qWarning() << run.error();
        return value.canConvert<QJSValue>() ? value.value<QJSValue>().toVariant() : value;
    }

    // Adds `quantity` of the dish named `name` with the given options.
    static void addDish(QQuickItem *page, const QString &name, int quantity, const QString &rest = QStringLiteral("'', [], [], ''"))
    {
        onPage(page, QStringLiteral("addLine(menu.find(d => d.name === '%1'), %2, %3)").arg(name).arg(quantity).arg(rest));
    }

    // The window out of its maximised state, at `width` x `height`.
    void sizeWindow(int width, int height)
    {
        QQuickWindow *window = m_program.window();
        window->setVisibility(QWindow::Windowed);
        window->resize(width, height);
        QTRY_COMPARE_WITH_TIMEOUT(window->size(), QSize(width, height), testlimits::kTryMs);
    }

    void setField(const QString &objectName, const QString &text)
    {
        QQuickItem *field = m_program.item(objectName);
        QVERIFY2(field, qPrintable(objectName));
        field->setProperty("text", text);
    }

    // How many orders the store holds.
    int storeOrderCount() { return m_server.state().value(QStringLiteral("orders")).toArray().size(); }

    // The counter orders this PC sent to the store, each as its request log entry.
    QJsonArray sentCounterOrders()
    {
        QJsonArray sent;
        for (const QJsonValue &entry : m_server.log()) {
            if (entry[QStringLiteral("method")].toString() == QLatin1String("POST")
                && entry[QStringLiteral("path")].toString() == QLatin1String("/api/orders/counter"))
                sent.append(entry);
        }
        return sent;
    }

    static QString header(const QJsonValue &entry, const QString &name)
    {
        for (const QJsonValue &h : entry[QStringLiteral("headers")].toArray()) {
            if (h.toArray().at(0).toString().compare(name, Qt::CaseInsensitive) == 0)
                return h.toArray().at(1).toString();
        }
        return {};
    }

    // A request from the store's other PC, where the cashier is signed in; its HTTP status.
    int fromOtherPc(const QByteArray &method, const QString &path, const QJsonObject &body)
    {
        QNetworkAccessManager net;
        const auto send = [&](const QByteArray &verb, const QString &where, const QJsonObject &json,
                              QJsonObject *answer) {
            QNetworkRequest request(QUrl(m_server.baseUrl() + where));
            request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
            if (!m_otherToken.isEmpty())
                request.setRawHeader("Authorization", "Bearer " + m_otherToken.toUtf8());
            QNetworkReply *reply = net.sendCustomRequest(request, verb, QJsonDocument(json).toJson());
            if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, testlimits::kHangMs))
                return 0;
            if (answer)
                *answer = QJsonDocument::fromJson(reply->readAll()).object();
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            reply->deleteLater();
            return status;
        };
        if (m_otherToken.isEmpty()) {
            QJsonObject answer;
            send("POST", QStringLiteral("/api/auth/staff-login"),
                 {{"store", "petit-tlemcen"}, {"username", "amina"}, {"password", "caisse123"}}, &answer);
            m_otherToken = answer.value(QStringLiteral("token")).toString();
            if (m_otherToken.isEmpty())
                return 0;
        }
        return send(method, path, body, nullptr);
    }

    // The dishes of the ticket's lines that show the sold-out mark, in ticket order.
    QStringList markedLines() const
    {
        QMap<int, QString> marked;
        for (QQuickItem *line : m_program.items()) {
            if (line->objectName() != QLatin1String("posTicketLine") || !line->isVisible())
                continue;
            QList<QQuickItem *> inside{line};
            for (qsizetype i = 0; i < inside.size(); ++i)
                inside << inside.at(i)->childItems();
            const bool shows = std::any_of(inside.cbegin(), inside.cend(), [](QQuickItem *item) {
                return item->objectName() == QLatin1String("lineSoldOut") && item->isVisible();
            });
            if (!shows)
                continue;
            QVariant value = line->property("line");
            if (value.canConvert<QJSValue>())
                value = value.value<QJSValue>().toVariant();
            marked.insert(line->property("index").toInt(),
                          value.toMap().value(QStringLiteral("item")).toMap().value(QStringLiteral("name")).toString());
        }
        return marked.values();
    }

    // The item named `name` in the ticket's line `index`.
    QQuickItem *inLine(int index, const QString &name) const
    {
        for (QQuickItem *line : m_program.items()) {
            if (line->objectName() != QLatin1String("posTicketLine") || line->property("index").toInt() != index)
                continue;
            QList<QQuickItem *> inside{line};
            for (qsizetype i = 0; i < inside.size(); ++i) {
                if (inside.at(i)->objectName() == name)
                    return inside.at(i);
                inside << inside.at(i)->childItems();
            }
        }
        return nullptr;
    }

    // What the ticket panel says under its create button ("" when it says nothing).
    QString createReason() const
    {
        QQuickItem *reason = m_program.item(QStringLiteral("posCreateReason"));
        return reason && reason->isVisible() ? Program::plain(reason->property("text").toString()) : QString();
    }

    // The toast shows `key` filled with `args` in the window's language.
    bool toastShows(const QString &key, const QStringList &args)
    {
        QString expression = QStringLiteral("I18n.t('%1')").arg(key);
        for (const QString &arg : args)
            expression += QStringLiteral(".arg(%1)").arg(arg);
        const QString text = eval(expression).toString();
        const bool shown = QTest::qWaitFor([&] { return m_program.itemWithText(text) != nullptr; },
                                           testlimits::kHangMs);
        if (!shown)
            qWarning() << "no toast" << text;
        return shown;
    }

private slots:
    void initTestCase()
    {
        Program::setUpApplication();
        QVERIFY(m_server.start());
    }

    void init()
    {
        QVERIFY(Program::freshStart(m_server, demoSeed(QStringLiteral("en"))));
        QDir(pdfFolder()).removeRecursively();
        QSettings().setValue("prefs/receiptPrinter", "pdf");
        QSettings().setValue("prefs/autoPrint", true);
        QVERIFY(Program::saveOwnerSession(m_server));
        m_otherToken.clear();
    }

    void cleanup()
    {
        // An answer a failed check left held goes out.
        m_server.command(QStringLiteral("release"));
        m_program.stop();
    }

    // Online: nothing prints until the server has the order, then its receipt with the server's
    // number; no alias.
    void madeOnline()
    {
        QVERIFY(start());
        QVERIFY(m_server.command(QStringLiteral("delay"), {{"path", "/api/orders/counter"}, {"ms", 1000}}));
        const QString tempId = createCounterOrder();
        QVERIFY(tempId.startsWith(QStringLiteral("local-")));
        QVERIFY(eval(QStringLiteral("Orders.printOnCreate['%1'] === true").arg(tempId)).toBool());
        QCOMPARE(printed(), QStringList());
        QVERIFY(sendAll());
        const QJsonObject order = newestServerOrder();
        const QString number = QString::number(order.value(QStringLiteral("dailyNo")).toInt());
        QTRY_COMPARE_WITH_TIMEOUT(printed(),
                                  QStringList{QStringLiteral("receipt-No") + number + QStringLiteral(".pdf")},
                                  testlimits::kTryMs);
        QVERIFY(eval(QStringLiteral("Orders.has(Orders.ownIds, '%1')").arg(order.value("_id").toString())).toBool());
        QVERIFY(!eval(QStringLiteral("Orders.has(Orders.printOnCreate, '%1')").arg(tempId)).toBool());
        QCOMPARE(eval(QStringLiteral("Object.keys(Orders.aliases).length")).toInt(), 0);
    }

    // Offline: the receipt prints at once with the "L-" number the customer keeps, on this PC, once
    // the server has the order; nothing more prints.
    void madeOffline_data()
    {
        QTest::addColumn<bool>("restart");
        QTest::newRow("same run") << false;
        QTest::newRow("restarted before the server took it") << true;
    }

    void madeOffline()
    {
        QFETCH(bool, restart);
        QVERIFY(start());
        QVERIFY(goOffline());
        const QString tempId = createCounterOrder();
        QVERIFY(tempId.startsWith(QStringLiteral("local-")));
        const QString number = QStringLiteral("L-") + tempId.right(4).toUpper();
        QCOMPARE(printed(), QStringList{QStringLiteral("receipt-") + number + QStringLiteral(".pdf")});
        QVERIFY(eval(QStringLiteral("Orders.has(Orders.madeOffline, '%1')").arg(tempId)).toBool());
        if (restart) {
            m_program.stop();
            QVERIFY(m_server.command(QStringLiteral("online")));
            QVERIFY(start());
        } else {
            QVERIFY(m_server.command(QStringLiteral("online")));
        }
        QVERIFY(sendAll());
        const QString serverId = newestServerOrder().value(QStringLiteral("_id")).toString();
        QVERIFY(!serverId.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(displayNo(serverId), number, testlimits::kTryMs);
        QCOMPARE(printed().size(), 1);
        QVERIFY(!eval(QStringLiteral("Orders.has(Orders.madeOffline, '%1')").arg(tempId)).toBool());
    }

    // Made online, the program restarted before the server took it: one receipt, with the server's
    // number, and no alias.
    void madeOnlineRestarted()
    {
        QVERIFY(start());
        QVERIFY(m_server.command(QStringLiteral("fail"), {{"path", "/api/orders/counter"}, {"status", 503},
                                                         {"message", "Server error, please try again"}}));
        const QString tempId = createCounterOrder();
        QVERIFY(!tempId.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(outbox()->pending().value(0).toMap().value("attempts").toInt(), 1,
                                  testlimits::kTryMs);
        m_program.stop();

        QVERIFY(start());
        QVERIFY(eval(QStringLiteral("Orders.has(Orders.printOnCreate, '%1')").arg(tempId)).toBool());
        QVERIFY(sendAll());
        const QJsonObject order = newestServerOrder();
        const QString number = QString::number(order.value(QStringLiteral("dailyNo")).toInt());
        QTRY_COMPARE_WITH_TIMEOUT(printed(),
                                  QStringList{QStringLiteral("receipt-No") + number + QStringLiteral(".pdf")},
                                  testlimits::kTryMs);
        QCOMPARE(eval(QStringLiteral("Object.keys(Orders.aliases).length")).toInt(), 0);
    }

    // Autoprint off: no receipt either way.
    void noAutoPrint()
    {
        QSettings().setValue("prefs/autoPrint", false);
        QVERIFY(start());
        // Online a receipt would print as the server's answer is taken, before the queue is empty;
        // offline, as the order is made.
        QVERIFY(!createCounterOrder().isEmpty());
        QVERIFY(sendAll());
        QCOMPARE(printed(), QStringList());
        QVERIFY(goOffline());
        QVERIFY(!createCounterOrder().isEmpty());
        QCOMPARE(printed(), QStringList());
    }

    // A step back on a local order the server has taken since goes to the server's order.
    void undoAfterTheServerTookTheOrder()
    {
        QVERIFY(start());
        QVERIFY(goOffline());
        const QString tempId = createCounterOrder();
        const QString local = QStringLiteral("Orders.active.filter(o => o._id === '%1')[0]").arg(tempId);
        QVERIFY(eval(local + QStringLiteral(".local")).toBool());
        // The record as the undo bar keeps it.
        const QString held = eval(QStringLiteral("JSON.stringify(%1)").arg(local)).toString();
        eval(QStringLiteral("Orders.setStatus(%1, 'Preparing')").arg(held));
        QCOMPARE(eval(local + QStringLiteral(".status")).toString(), QStringLiteral("Preparing"));
        QVERIFY(m_server.command(QStringLiteral("online")));
        QVERIFY(sendAll());
        const QString serverId = newestServerOrder().value(QStringLiteral("_id")).toString();
        QCOMPARE(serverOrder(serverId).value(QStringLiteral("status")).toString(), QStringLiteral("Preparing"));

        eval(QStringLiteral("Orders.undoStep(%1, 'Pending', 'Preparing')").arg(held));
        const QString path = outbox()->pending().value(0).toMap().value(QStringLiteral("path")).toString();
        QCOMPARE(path, QStringLiteral("/api/orders/") + serverId + QStringLiteral("/status"));
        QVERIFY(sendAll());
        QCOMPARE(outbox()->failedCount(), 0);
        QCOMPARE(serverOrder(serverId).value(QStringLiteral("status")).toString(), QStringLiteral("Pending"));
    }

    // A step from "Completed" back on such an order keeps its copy under the server's id.
    void undoOfCompletedAfterTheServerTookTheOrder()
    {
        QVERIFY(start());
        QVERIFY(goOffline());
        const QString tempId = createCounterOrder();
        const QString held =
            eval(QStringLiteral("JSON.stringify(Orders.active.filter(o => o._id === '%1')[0])").arg(tempId)).toString();
        QVERIFY(held.contains(tempId));
        QVERIFY(m_server.command(QStringLiteral("online")));
        QVERIFY(sendAll());
        const QString serverId = newestServerOrder().value(QStringLiteral("_id")).toString();
        QVERIFY(m_server.command(QStringLiteral("status"), {{"id", serverId}, {"status", "Completed"}}));

        eval(QStringLiteral("Orders.undoStep(%1, 'Ready', 'Completed')").arg(held));
        const QVariantMap copy = eval(QStringLiteral("Orders.recalled['%1'].order").arg(serverId)).toMap();
        QCOMPARE(copy.value(QStringLiteral("_id")).toString(), serverId);
        QCOMPARE(copy.value(QStringLiteral("status")).toString(), QStringLiteral("Ready"));
        QVERIFY(!copy.contains(QStringLiteral("local")));
        QVERIFY(sendAll());
        QCOMPARE(outbox()->failedCount(), 0);
        QCOMPARE(serverOrder(serverId).value(QStringLiteral("status")).toString(), QStringLiteral("Ready"));
    }

    // Orders made on the counter page of the window: the server's total with the change, an order
    // taken offline under its "L-" number (the orders model has recorded it when the page hears
    // of the order), a phone delivery in the smallest window. With ZANVO_SHOT_DIR each step is
    // saved, in both languages and both themes.
    void counterPage_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("theme");
        QTest::newRow("en-light") << "en" << "light";
        if (qEnvironmentVariableIsEmpty("ZANVO_SHOT_DIR"))
            return;
        QTest::newRow("en-dark") << "en" << "dark";
        QTest::newRow("ar-light") << "ar" << "light";
        QTest::newRow("ar-dark") << "ar" << "dark";
    }

    void counterPage()
    {
        QFETCH(QString, lang);
        QFETCH(QString, theme);
        const QString suffix = lang + QLatin1Char('-') + theme;
        QVERIFY(m_server.command(QStringLiteral("reset"), {{"seed", demoSeed(lang)}}));
        QVERIFY(Program::saveOwnerSession(m_server));
        QSettings().setValue("prefs/mode", theme);
        QSettings().setValue("prefs/autoPrint", false);
        QSettings().setValue("ui/lang", lang);
        QVERIFY(m_program.start(m_server.baseUrl()));
        QVERIFY(QTest::qWaitFor([this] { return m_program.session()->state() == Session::LoggedIn; },
                testlimits::kHangMs));
        sizeWindow(900, 596);
        QQuickItem *page = openCounterPage();
        QVERIFY(page);

        // Online, the soup dearer on the server than on the screen: 1000 given for 900, 950 charged.
        addDish(page, QStringLiteral("Chorba frik"), 2);
        addDish(page, QStringLiteral("Limonade 33cl"), 2);
        setField(QStringLiteral("posCashField"), QStringLiteral("1000"));
        QTest::qWait(200);
        m_program.shot(QStringLiteral("counter-walkin-small-") + suffix);
        QVERIFY(m_server.command(QStringLiteral("price?name=Chorba%20frik&price=375")));
        onPage(page, QStringLiteral("create()"));
        QVERIFY(sendAll());
        QJsonObject order = newestServerOrder();
        QCOMPARE(order.value(QStringLiteral("totalPrice")).toInt(), 950);
        QVERIFY(toastShows(QStringLiteral("pos.changeServer"),
                           {QStringLiteral("'%1'").arg(displayNo(order.value("_id").toString(), order.value("dailyNo").toInt())),
                            QStringLiteral("I18n.money(950)"), QStringLiteral("I18n.money(50)")}));
        m_program.shot(QStringLiteral("counter-change-small-") + suffix);

        // A phone delivery in the smallest window: the panel scrolls to its create button.
        onPage(page, QStringLiteral("source = 'phone'; orderType = 'delivery'"));
        addDish(page, QStringLiteral("Pizza Margherita"), 1, QStringLiteral("'L', ['Harissa'], ['Fromage'], 'Bien cuite'"));
        addDish(page, QStringLiteral("Chawarma viande"), 2, QStringLiteral("'', ['Mayonnaise'], [], ''"));
        QVERIFY(m_program.nextFrame()); // the panel lays out its new lines
        m_program.shot(QStringLiteral("counter-delivery-small-") + suffix);
        setField(QStringLiteral("posAddressField"), QStringLiteral("3 Rue Khemisti, Oran"));
        setField(QStringLiteral("posPhoneField"), QStringLiteral("0661 22 33 44"));
        QQuickItem *scroll = m_program.item(QStringLiteral("posTicketScroll"));
        QVERIFY(scroll);
        QVERIFY2(scroll->property("contentHeight").toReal() > scroll->height(),
                 qPrintable(QStringLiteral("%1 in %2, window %3").arg(scroll->property("contentHeight").toReal())
                                .arg(scroll->height()).arg(m_program.window()->height())));
        scroll->setProperty("contentY", scroll->property("contentHeight").toReal() - scroll->height());
        QVERIFY(m_program.nextFrame());
        m_program.shot(QStringLiteral("counter-delivery-small-end-") + suffix);
        QQuickItem *create = m_program.item(QStringLiteral("posCreateButton"));
        QVERIFY(create && create->isEnabled());
        QVERIFY(m_program.click(create));
        QVERIFY(sendAll());
        order = newestServerOrder();
        QCOMPARE(order.value(QStringLiteral("type")).toString(), QStringLiteral("delivery"));
        QVERIFY(toastShows(QStringLiteral("pos.created"),
                           {QStringLiteral("'%1'").arg(displayNo(order.value("_id").toString(), order.value("dailyNo").toInt()))}));

        // Offline: saved under its "L-" number, on the board at once, created under that number.
        QVERIFY(goOffline());
        onPage(page, QStringLiteral("source = 'counter'"));
        addDish(page, QStringLiteral("Chorba frik"), 1, QStringLiteral("'', [], [], 'Sans sel'"));
        addDish(page, QStringLiteral("Menu chorba et limonade"), 1);
        setField(QStringLiteral("posCashField"), QStringLiteral("1000"));
        const int before = m_server.state().value(QStringLiteral("orders")).toArray().size();
        onPage(page, QStringLiteral("create()"));
        const QString tempId = outbox()->pending().value(0).toMap().value(QStringLiteral("id")).toString();
        QVERIFY(tempId.startsWith(QStringLiteral("local-")));
        const QString number = QStringLiteral("L-") + tempId.right(4).toUpper();
        QVERIFY(toastShows(QStringLiteral("sync.savedOffline"), {QStringLiteral("'%1'").arg(number)}));
        m_program.shot(QStringLiteral("counter-offline-") + suffix);
        QMetaObject::invokeMethod(m_program.item(QStringLiteral("appShell")), "go", Q_ARG(QVariant, QStringLiteral("orders")));
        QVERIFY(eval(QStringLiteral("Orders.active.some(o => o._id === '%1')").arg(tempId)).toBool());
        QTest::qWait(300);
        m_program.shot(QStringLiteral("counter-board-local-") + suffix);
        QVERIFY(m_server.command(QStringLiteral("online")));
        QVERIFY(sendAll());
        QVERIFY(toastShows(QStringLiteral("pos.created"), {QStringLiteral("'%1'").arg(number)}));
        QCOMPARE(m_server.state().value(QStringLiteral("orders")).toArray().size(), before + 1);
        QTest::qWait(300);
        m_program.shot(QStringLiteral("counter-board-created-") + suffix);

        // The page in a large window.
        sizeWindow(1360, 860);
        page = openCounterPage();
        QVERIFY(page);
        onPage(page, QStringLiteral("source = 'phone'; orderType = 'delivery'"));
        addDish(page, QStringLiteral("Pizza Margherita"), 1, QStringLiteral("'L', ['Harissa'], ['Fromage'], 'Bien cuite'"));
        addDish(page, QStringLiteral("Chorba frik"), 2);
        QVERIFY(m_program.nextFrame()); // the panel lays out its new lines
        m_program.shot(QStringLiteral("counter-delivery-large-") + suffix);
        QCOMPARE(scroll->property("contentHeight").toReal(), scroll->height());
    }

    // The line that a sale went out and awaits the store's answer shows its whole sentence, what
    // to do included, in every window and language: no ellipsis, no line of it out of view.
    void waitingLineReadsWhole_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("lang");
        for (const QSize size : {QSize(900, 596), QSize(1200, 716), QSize(1366, 768)}) {
            for (const char *lang : {"ar", "en", "fr"})
                QTest::newRow(qPrintable(QStringLiteral("%1x%2-%3").arg(size.width()).arg(size.height()).arg(QLatin1String(lang))))
                    << size << QString::fromLatin1(lang);
        }
    }

    void waitingLineReadsWhole()
    {
        QFETCH(QSize, size);
        QFETCH(QString, lang);
        QVERIFY(start());
        eval(QStringLiteral("I18n.setLang('%1')").arg(lang));
        sizeWindow(size.width(), size.height());
        QQuickItem *page = openCounterPage();
        QVERIFY(page);
        QVERIFY(m_server.command(QStringLiteral("delay"), {{"path", "/api/orders/counter"}, {"method", "POST"}, {"hold", "waiting"}}));
        addDish(page, QStringLiteral("Chorba frik"), 2);
        addDish(page, QStringLiteral("Limonade 33cl"), 1);
        setField(QStringLiteral("posCashField"), QStringLiteral("1000"));
        onPage(page, QStringLiteral("create()"));
        QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("Orders.unanswered.length")).toInt(), 1, testlimits::kTryMs);
        // The next customer's sale begins meanwhile, the cash typed so far below its total.
        addDish(page, QStringLiteral("Chorba frik"), 1);
        setField(QStringLiteral("posCashField"), QStringLiteral("100"));
        QQuickItem *line = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((line = m_program.item(QStringLiteral("posAwaiting"))) && line->isVisible(), testlimits::kTryMs);
        QVERIFY(m_program.nextFrame());
        const QString sentence = line->property("text").toString();
        QVERIFY(sentence.contains(eval(QStringLiteral("Orders.unanswered.map(id => I18n.orderNo(id))[0]")).toString()));
        m_program.shot(QStringLiteral("counter-waiting-%1x%2-%3").arg(size.width()).arg(size.height()).arg(lang));
        QVERIFY2(!line->property("truncated").toBool(),
                 qPrintable(QStringLiteral("\"%1\" shows %2 of its lines").arg(sentence).arg(line->property("lineCount").toInt())));
        // Every line of it within the line's own height and within the ticket's room and the window.
        QVERIFY2(line->property("contentHeight").toReal() <= line->height() + 0.5,
                 qPrintable(QStringLiteral("%1 px of text in %2 px").arg(line->property("contentHeight").toReal()).arg(line->height())));
        const QRectF rect = line->mapRectToScene(QRectF(0, 0, line->width(), line->height()));
        const QQuickItem *room = line->parentItem();
        const QRectF roomRect = room->mapRectToScene(QRectF(0, 0, room->width(), room->height()));
        QVERIFY2(roomRect.adjusted(-0.5, -0.5, 0.5, 0.5).contains(rect) && QRectF(QPointF(), size).contains(rect),
                 qPrintable(QStringLiteral("the line at y %1 to %2, its room %3 to %4").arg(rect.top()).arg(rect.bottom())
                                .arg(roomRect.top()).arg(roomRect.bottom())));
        QVERIFY(m_server.command(QStringLiteral("release"), {{"hold", "waiting"}}));
        QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("Orders.unanswered.length")).toInt(), 0, testlimits::kTryMs);
    }

    // The cash row leaves none of its lines blank once cash is typed: a total above the largest
    // note, which offers no quick amount, leaves no blank line between the cash field and the
    // create button.
    void cashRowLeavesNoBlankLine_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("soups");
        for (const QSize size : {QSize(900, 596), QSize(1366, 768)}) {
            // 350 each: three amounts, one, none.
            for (const int soups : {1, 4, 7})
                QTest::newRow(qPrintable(QStringLiteral("%1x%2 total %3").arg(size.width()).arg(size.height()).arg(350 * soups)))
                    << size << soups;
        }
    }

    void cashRowLeavesNoBlankLine()
    {
        QFETCH(QSize, size);
        QFETCH(int, soups);
        QVERIFY(start());
        sizeWindow(size.width(), size.height());
        QQuickItem *page = openCounterPage();
        QVERIFY(page);
        addDish(page, QStringLiteral("Chorba frik"), soups);
        setField(QStringLiteral("posCashField"), QStringLiteral("100"));
        QVERIFY(m_program.nextFrame());
        QQuickItem *row = m_program.item(QStringLiteral("posCashRow"));
        QVERIFY(row && row->isVisible());
        // The lowest text the row shows (a button's, the change's).
        qreal shown = 0;
        QList<QQuickItem *> inside{row};
        for (qsizetype i = 0; i < inside.size(); ++i) {
            QQuickItem *at = inside.at(i);
            if (!at->isVisible())
                continue;
            inside << at->childItems();
            if (at->inherits("QQuickText") && !at->property("text").toString().isEmpty())
                shown = std::max(shown, at->mapRectToItem(row, QRectF(0, 0, at->width(), at->height())).bottom());
        }
        QVERIFY2(row->height() <= shown + 12,
                 qPrintable(QStringLiteral("the row %1 px high shows %2 px, %3 quick amounts")
                                .arg(row->height()).arg(shown).arg(onPage(page, QStringLiteral("notes.length")).toInt())));
    }

    // A counter with no copy of the menu whose read of it gets no menu (the store busy or out of
    // service, a page that is not the store's, no answer): it says the menu could not be read, and
    // why, never that no dish matches, and reads it again on Try again. A menu read empty says so.
    void unreadMenuSaysSo_data()
    {
        QTest::addColumn<QJsonObject>("failure");
        QTest::addColumn<bool>("read");
        const QString path = QStringLiteral("/api/store/menu");
        const auto fail = [&](int status) {
            return QJsonObject{{"kind", "fail"}, {"path", path}, {"method", "GET"}, {"status", status}, {"count", 1000}};
        };
        const auto with = [](QJsonObject object, const char *key, const QJsonValue &value) {
            object.insert(QLatin1String(key), value);
            return object;
        };
        QTest::newRow("busy (429)") << with(with(fail(429), "message", "Too many requests, please try again later"), "retryAfter", 60)
                                    << false;
        QTest::newRow("out of service (503)") << fail(503) << false;
        QTest::newRow("a page") << with(fail(200), "raw", "<html><body>Wi-Fi sign-in</body></html>") << false;
        QTest::newRow("no answer") << QJsonObject{{"kind", "drop"}, {"path", path}, {"method", "GET"}, {"count", 1000}} << false;
        QTest::newRow("an empty menu") << with(fail(200), "body", QJsonArray()) << true;
    }

    void unreadMenuSaysSo()
    {
        QFETCH(QJsonObject, failure);
        QFETCH(bool, read);
        const auto reads = [this] {
            int count = 0;
            for (const QJsonValue &entry : m_server.log())
                count += entry["method"].toString() == QLatin1String("GET") && entry["path"].toString() == QLatin1String("/api/store/menu");
            return count;
        };
        QVERIFY(m_server.command(failure.take("kind").toString(), failure));
        QVERIFY(start());
        sizeWindow(1200, 716);
        QQuickItem *shell = m_program.item(QStringLiteral("appShell"));
        QVERIFY(shell);
        QMetaObject::invokeMethod(shell, "go", Q_ARG(QVariant, QStringLiteral("pos")));
        QQuickItem *page = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((page = m_program.item(QStringLiteral("posScreen"))) && page->property("visibleNow").toBool()
                                     && reads() > 0 && !page->property("loading").toBool(),
                                 testlimits::kTryMs);
        QVERIFY(m_program.nextFrame());
        QQuickItem *empty = m_program.item(QStringLiteral("posGridEmpty"));
        QQuickItem *retry = m_program.item(QStringLiteral("posRetry"));
        QVERIFY(empty && empty->isVisible() && retry);
        if (read) {
            QCOMPARE(empty->property("title").toString(), QStringLiteral("The menu is empty"));
            QVERIFY(!retry->isVisible());
            return;
        }
        QCOMPARE(empty->property("title").toString(), QStringLiteral("The menu could not be read"));
        QVERIFY(!m_program.itemWithText(QStringLiteral("No dishes")));
        // Why, under it: what the session says of the failure.
        QVERIFY(!empty->property("subtitle").toString().isEmpty());
        QVERIFY(retry->isVisible() && retry->isEnabled());
        m_program.shot(QStringLiteral("counter-menu-unread-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
        // The store answers again.
        QVERIFY(m_server.command(QStringLiteral("drop"), {{"clear", true}}));
        QVERIFY(m_server.command(QStringLiteral("fail"), {{"clear", true}}));
        const int before = reads();
        QVERIFY(m_program.click(retry));
        QTRY_VERIFY_WITH_TIMEOUT(reads() > before && !page->property("loading").toBool()
                                     && onPage(page, QStringLiteral("menu.length")).toInt() > 0,
                                 testlimits::kTryMs);
        QTRY_VERIFY_WITH_TIMEOUT(!empty->isVisible(), testlimits::kTryMs);
        QVERIFY(!retry->isVisible());
    }

    // The store made the order but its answer was lost, then the server failed until the queue gave
    // up on it: the store may hold it, so its ticket does not come back to be sent as a second order.
    // Tried again from the problems list it goes under its own key, and the store keeps one order.
    void unknownOutcomeIsMadeOnce()
    {
        QVERIFY(start());
        sizeWindow(1200, 716);
        QQuickItem *page = openCounterPage();
        QVERIFY(page);
        const int before = storeOrderCount();
        QVERIFY(m_server.command(QStringLiteral("log/clear")));
        // Every answer is lost (the resends too) until the server errors are scripted.
        QVERIFY(m_server.command(QStringLiteral("late"), {{"path", "/api/orders/counter"}, {"method", "POST"},
                                                         {"lose", true}, {"count", 1000}}));
        addDish(page, QStringLiteral("Chorba frik"), 2);
        setField(QStringLiteral("posCashField"), QStringLiteral("1000"));
        onPage(page, QStringLiteral("create()"));
        QTRY_COMPARE_WITH_TIMEOUT(storeOrderCount(), before + 1, testlimits::kTryMs);
        QVERIFY(m_server.command(QStringLiteral("fail"), {{"path", "/api/orders/counter"}, {"method", "POST"},
                                                         {"status", 503}, {"message", "Server error, please try again"},
                                                         {"count", 8}}));
        QVERIFY(m_server.command(QStringLiteral("late"), {{"clear", true}}));
        // Each try at once rather than after its back-off.
        QVERIFY(QTest::qWaitFor(
            [this] {
                if (!outbox()->syncing())
                    outbox()->syncNow();
                return outbox()->failedCount() == 1;
            },
            testlimits::kHangMs));
        const QString tempId = outbox()->failed().value(0).toMap().value(QStringLiteral("id")).toString();
        QVERIFY(tempId.startsWith(QStringLiteral("local-")));

        // The cashier sends whatever the ticket holds, then tries again what the problems list offers.
        QQuickItem *create = m_program.item(QStringLiteral("posCreateButton"));
        QVERIFY(create);
        const bool ticketBack = create->isEnabled();
        if (ticketBack)
            QVERIFY(m_program.click(create));
        eval(QStringLiteral("Notify.requestSyncProblems()"));
        // The list offers the refused order until a fixed ticket has taken its place.
        QQuickItem *retry = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] {
                retry = m_program.item(QStringLiteral("problemRetry"));
                return (retry && retry->isVisible()) || outbox()->failedCount() == 0;
            },
            testlimits::kHangMs));
        if (retry && retry->isVisible()) {
            QVERIFY(m_program.settled(retry));
            QVERIFY(m_program.click(retry));
        }
        QVERIFY(sendAll());
        QCOMPARE(outbox()->failedCount(), 0);

        QCOMPARE(storeOrderCount(), before + 1);
        const QJsonArray sent = sentCounterOrders();
        QVERIFY(sent.size() >= 9);
        for (const QJsonValue &entry : sent)
            QCOMPARE(header(entry, QStringLiteral("Idempotency-Key")), tempId);
        QVERIFY2(!ticketBack, "the ticket of an order the store may hold came back");
        QCOMPARE(onPage(page, QStringLiteral("lines.length")).toInt(), 0);
        // Announced with the cash kept at the counter.
        const QJsonObject order = newestServerOrder();
        QVERIFY(toastShows(QStringLiteral("pos.created"),
                           {QStringLiteral("'%1'").arg(displayNo(order.value("_id").toString(), order.value("dailyNo").toInt()))}));
    }

    // A refused order put back in the ticket and fixed there (its one line taken out, another dish
    // added): sending the fixed ticket takes the refused order off the problems list, so it can
    // never be sent as well.
    void fixedTicketTakesTheRefusedOrdersPlace()
    {
        QVERIFY(start());
        sizeWindow(1200, 716);
        QQuickItem *page = openCounterPage();
        QVERIFY(page);
        const int before = storeOrderCount();
        QVERIFY(m_server.command(QStringLiteral("fail"), {{"path", "/api/orders/counter"}, {"method", "POST"},
                                                         {"status", 400},
                                                         {"message", "An item in your cart is no longer available"}}));
        addDish(page, QStringLiteral("Chorba frik"), 1);
        onPage(page, QStringLiteral("create()"));
        QTRY_COMPARE_WITH_TIMEOUT(outbox()->failedCount(), 1, testlimits::kTryMs);
        const QString refused = outbox()->failed().value(0).toMap().value(QStringLiteral("id")).toString();
        QTRY_COMPARE_WITH_TIMEOUT(onPage(page, QStringLiteral("lines.length")).toInt(), 1, testlimits::kTryMs);

        // The stepper's bin takes the only line out; another dish goes in; the ticket is sent.
        QVERIFY(m_program.click(inLine(0, QStringLiteral("lineMinus"))));
        QTRY_COMPARE_WITH_TIMEOUT(onPage(page, QStringLiteral("lines.length")).toInt(), 0, testlimits::kTryMs);
        addDish(page, QStringLiteral("Limonade 33cl"), 2);
        QQuickItem *create = m_program.item(QStringLiteral("posCreateButton"));
        QTRY_VERIFY_WITH_TIMEOUT(create->isEnabled(), testlimits::kTryMs);
        QVERIFY(m_program.click(create));
        QVERIFY(sendAll());

        const QStringList left = [this] {
            QStringList ids;
            for (const QVariant &op : outbox()->failed())
                ids << op.toMap().value(QStringLiteral("id")).toString();
            return ids;
        }();
        QVERIFY2(!left.contains(refused), "the refused order is still on the problems list");
        QCOMPARE(storeOrderCount(), before + 1);
        const QJsonArray items = newestServerOrder().value(QStringLiteral("items")).toArray();
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.at(0)[QStringLiteral("itemName")].toString(), QStringLiteral("Limonade 33cl"));
    }

    // A dish switched off on the store's other PC: once this counter knows it (its availability
    // read while the page is shown, or the menu read again after a refusal), every ticket line of
    // that dish is marked and "Create" says why it cannot send, until the line is taken out.
    void soldOutLinesAreMarked()
    {
        QVERIFY(start());
        sizeWindow(1200, 716);
        QQuickItem *page = openCounterPage();
        QVERIFY(page);
        const int before = storeOrderCount();
        const QString gone = eval(QStringLiteral("I18n.error('An item in your cart is no longer available')")).toString();
        QQuickItem *create = m_program.item(QStringLiteral("posCreateButton"));
        QVERIFY(create);

        // Known before sending.
        addDish(page, QStringLiteral("Chorba frik"), 1);
        addDish(page, QStringLiteral("Limonade 33cl"), 1);
        addDish(page, QStringLiteral("Menu chorba et limonade"), 1);
        QCOMPARE(markedLines(), QStringList());
        QCOMPARE(createReason(), QString());
        QVERIFY(create->isEnabled());
        QCOMPARE(fromOtherPc("PATCH", QStringLiteral("/api/store/menu/m-05/toggle"), {{"available", false}}), 200);
        QVERIFY2(QTest::qWaitFor([&] { return !create->isEnabled(); }, testlimits::kHangMs),
                 "Create stays enabled over a dish the counter shows sold out");
        QCOMPARE(markedLines(), (QStringList{QStringLiteral("Chorba frik"), QStringLiteral("Menu chorba et limonade")}));
        QCOMPARE(createReason(), Program::plain(gone));
        onPage(page, QStringLiteral("create()"));
        QTest::keyClick(m_program.window(), Qt::Key_Return, Qt::ControlModifier);
        // The marks make the lines taller: the ticket may now rest on its last lines, whole, with
        // the first one above them; the cashier scrolls back up to it, and the list comes to rest
        // on it.
        QQuickItem *lines = m_program.item(QStringLiteral("posTicketScroll"));
        QVERIFY(lines);
        QTRY_VERIFY_WITH_TIMEOUT(lines->property("contentY").toReal() + lines->height()
                                     >= lines->property("contentHeight").toReal() - 1,
                                 testlimits::kTryMs);
        QVERIFY(QMetaObject::invokeMethod(lines, "settle", Q_ARG(QVariant, 0), Q_ARG(QVariant, -1)));
        QVERIFY(m_program.nextFrame());
        QTRY_COMPARE_WITH_TIMEOUT(lines->property("contentY").toReal(), 0.0, testlimits::kTryMs);
        QVERIFY(m_program.click(inLine(0, QStringLiteral("lineMinus"))));
        QCOMPARE(markedLines(), QStringList{QStringLiteral("Menu chorba et limonade")});
        QVERIFY(!create->isEnabled());
        onPage(page, QStringLiteral("setQuantity(lines.length - 1, 0)"));
        QTRY_VERIFY_WITH_TIMEOUT(create->isEnabled(), testlimits::kTryMs);
        QCOMPARE(markedLines(), QStringList());
        QCOMPARE(createReason(), QString());
        QVERIFY(m_program.click(create));
        QVERIFY(sendAll());
        QCOMPARE(storeOrderCount(), before + 1);
        QCOMPARE(outbox()->failedCount(), 0);

        // Learnt from a refusal: the page is off screen (it reads no availability), the dish goes off
        // on the other PC, the order is refused; back on screen, its line is marked and stays unsent.
        QCOMPARE(fromOtherPc("PATCH", QStringLiteral("/api/store/menu/m-05/toggle"), {{"available", true}}), 200);
        QTRY_VERIFY_WITH_TIMEOUT(onPage(page, QStringLiteral("sellable(byId['m-05'])")).toBool(), testlimits::kTryMs);
        QVERIFY(m_server.command(QStringLiteral("log/clear")));
        addDish(page, QStringLiteral("Chorba frik"), 2);
        QMetaObject::invokeMethod(m_program.item(QStringLiteral("appShell")), "go", Q_ARG(QVariant, QStringLiteral("orders")));
        QTRY_VERIFY_WITH_TIMEOUT(!page->property("visibleNow").toBool(), testlimits::kTryMs);
        QCOMPARE(fromOtherPc("PATCH", QStringLiteral("/api/store/menu/m-05/toggle"), {{"available", false}}), 200);
        onPage(page, QStringLiteral("create()"));
        QTRY_COMPARE_WITH_TIMEOUT(outbox()->failedCount(), 1, testlimits::kTryMs);
        QVERIFY(openCounterPage() == page);
        QTRY_COMPARE_WITH_TIMEOUT(markedLines(), QStringList{QStringLiteral("Chorba frik")}, testlimits::kTryMs);
        QVERIFY(!create->isEnabled());
        QCOMPARE(createReason(), Program::plain(gone));
        // However often the cashier presses it, nothing more goes out.
        QVERIFY(!m_program.click(create));
        onPage(page, QStringLiteral("create()"));
        QTest::keyClick(m_program.window(), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(sendAll());
        QCOMPARE(sentCounterOrders().size(), 1);
        QCOMPARE(storeOrderCount(), before + 1);
        QCOMPARE(outbox()->failedCount(), 1);
    }
};

QTEST_MAIN(CounterOrdersTest)

#include "tst_counterorders.moc"
