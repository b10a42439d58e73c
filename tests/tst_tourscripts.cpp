// The default script and its offline part: their lengths, what they put on the server, and the
// sales and status changes they make, against a small point of sale and a stand-in of the orders.
#include "steprunner.h"
#include "tourconfig.h"
#include "tourdriver.h"
#include "tour/fakeorders.h"
#include "tour/tourenv.h"
#include "tourscripts.h"

#include <QJSValue>
#include <QJsonDocument>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Aborts on a typing error in the expected text itself, which would otherwise become an empty
// document and look like a difference in the code under test.
QJsonDocument json(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad expected JSON: %s", qPrintable(error.errorString()));
    return document;
}

// The id goes in last, so it wins over an "_id" among the fields. The fields are copied, and one
// map can serve several records, as "Plain" does for ok and ok2.
QVariantMap record(const QString &id, const QVariantMap &fields)
{
    QVariantMap result = fields;
    result.insert(QStringLiteral("_id"), id);
    return result;
}

} // namespace

// The script builders are checked by the length of their lists and by running the steps without a
// window. The sales and status changes are called directly, on a loaded page that records its
// picks and an orders object that records its changes.
class TourScriptsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // Given to the engine as a bare pointer, and destroyed before m_engine as it is declared
    // later, so cleanup() has to drop the engine first.
    FakeOrders m_orders;
    QTemporaryDir m_out;

    // Null when the page does not load or has no posScreen, which the callers check. The menu is
    // set after loading, once there is an item to set it on; an empty menu is a valid input.
    QQuickItem *loadPos(const QVariantList &menu)
    {
        m_engine = std::make_unique<QQmlApplicationEngine>();
        // In place before the page loads, so its bindings find the orders at their first
        // evaluation.
        m_engine->rootContext()->setContextProperty(QStringLiteral("Orders"), &m_orders);
        m_engine->load(QUrl::fromLocalFile(QStringLiteral(ZANVO_SOURCE_DIR "/tests/tour/ScriptWindow.qml")));
        if (m_engine->rootObjects().isEmpty())
            return nullptr;
        auto *pos = m_engine->rootObjects().constFirst()->findChild<QQuickItem *>(QStringLiteral("posScreen"));
        if (pos)
            pos->setProperty("menu", menu);
        return pos;
    }

    // The tests that use this fetch a column of the same name, and that local variable hides the
    // function; hence the calls written with the class name.
    static QStringList picked(QQuickItem *pos) { return TourDriver::read(pos, "picked").toStringList(); }

private slots:
    // Runs before every data row. The orders object lasts for the whole class, so without this a
    // row would start with the active orders and recorded changes of the one before.
    void init()
    {
        m_orders.active.clear();
        m_orders.clear();
    }
    void cleanup() { m_engine.reset(); }

    void lengths_data()
    {
        QTest::addColumn<QStringList>("env");
        QTest::addColumn<int>("steps");
        // The offline part adds nine steps, 51 + 9 = 60. Adding or removing a step of either part
        // means changing these numbers.
        QTest::newRow("default") << QStringList{} << 51;
        QTest::newRow("offline") << QStringList{"ZANVO_TOUR_OFFLINE=1"} << 60;
        // Being set is what counts, not the value: an empty text switches the offline part on just
        // as "1" does.
        QTest::newRow("offline, empty value") << QStringList{"ZANVO_TOUR_OFFLINE="} << 60;
        // The kitchen setting decides the script alone; with the offline one beside it the length
        // is still 30.
        QTest::newRow("kitchen leaves it out") << QStringList{"ZANVO_TOUR_KITCHEN=1", "ZANVO_TOUR_OFFLINE=1"} << 30;
    }
    void lengths()
    {
        QFETCH(QStringList, env);
        QFETCH(int, steps);
        const auto list = std::make_shared<QList<TourStep>>();
        // A driver without an engine is enough, since building only fills the list and runs none
        // of the steps.
        buildTourScript(list, TourDriver(nullptr, m_out.path()), readTourConfig(environment(env)));
        QCOMPARE(list->size(), steps);
    }

    void photoFromTheEnvironment()
    {
        QCOMPARE(readTourConfig(environment({"ZANVO_TOUR_PHOTO=/tmp/run/dish.jpg"})).photo,
                 QStringLiteral("/tmp/run/dish.jpg"));
        // An absent variable gives an empty path instead of some default file.
        QVERIFY(readTourConfig(environment({})).photo.isEmpty());
    }

    // Without a window every step does nothing and none of them fails.
    void stepsRunWithoutAWindow()
    {
        const auto list = std::make_shared<QList<TourStep>>();
        buildTourScript(list, TourDriver(nullptr, m_out.path()), readTourConfig(environment({"ZANVO_TOUR_OFFLINE=1"})));
        // A copy: a step waiting for data puts itself back in front of the list.
        const QList<TourStep> steps = *list;
        for (const TourStep &step : steps)
            step();
        // A shot needs a window, so none may be written. The folder is shared by the whole class,
        // so a test that saves a file there has to stand behind this one.
        QVERIFY(QDir(m_out.path()).entryList(QDir::Files).isEmpty());
    }

    void stockSeedAsItsTable()
    {
        const QJsonDocument expected = json(R"({
            "ingredients": [
                {"id": "meat", "name": "Viande hachée", "unit": "g", "quantity": 4500, "minQuantity": 2000, "coverDays": 7, "cost": 1.4},
                {"id": "bread", "name": "Pain burger", "unit": "pcs", "quantity": 0, "minQuantity": 10, "coverDays": 7, "cost": 20},
                {"id": "cheese", "name": "Cheddar", "unit": "g", "quantity": 800, "minQuantity": 300, "coverDays": 7, "cost": 1.8},
                {"id": "coca", "name": "Coca 33cl", "unit": "pcs", "quantity": 14, "minQuantity": 12, "coverDays": 7, "cost": 60}
            ],
            "recipes": [
                {"key": "item:Burger classique", "lines": [{"ingredientId": "meat", "quantity": 150}, {"ingredientId": "bread", "quantity": 1}]},
                {"key": "item:Coca 33cl", "lines": [{"ingredientId": "coca", "quantity": 1}]},
                {"key": "extra:Cheddar", "lines": [{"ingredientId": "cheese", "quantity": 20}]}
            ]})");
        const QVariantMap seed = tourStockSeed();
        // The keys may come in any sequence, but the order of the ingredients, recipes and lines
        // counts. JSON has one kind of number and does not tell 4500 from 4500.0, which is why the
        // types are checked separately below.
        QCOMPARE(QJsonDocument::fromVariant(seed), expected);
        // Numbers typed as the store expects them: amounts as floating point, the cover days whole.
        const QVariantMap meat = seed.value("ingredients").toList().constFirst().toMap();
        for (const char *key : {"quantity", "minQuantity", "cost"})
            QCOMPARE(meat.value(key).metaType(), QMetaType::fromType<double>());
        QCOMPARE(meat.value("coverDays").metaType(), QMetaType::fromType<int>());
        // The first line of the first recipe, the 150 of meat in the burger, stands for the recipe
        // quantities.
        const QVariantMap line =
            seed.value("recipes").toList().constFirst().toMap().value("lines").toList().constFirst().toMap();
        QCOMPARE(line.value("quantity").metaType(), QMetaType::fromType<double>());
    }

    void newDishAsItsTable()
    {
        const QJsonDocument expected = json(R"({
            "name": "Pizza tour", "category": "Pizzas", "prepCost": 30,
            "sizes": [{"name": "L", "price": 900}, {"name": "XL", "price": 1200}],
            "sauces": ["Harissa", "Ketchup"], "maxSauces": 1,
            "extras": [{"name": "Fromage", "price": 100}]})");
        const QVariantMap dish = tourNewDish();
        QCOMPARE(QJsonDocument::fromVariant(dish), expected);
        QVERIFY2(!dish.contains("_id") && !dish.contains("price"), "a new dish, priced by its sizes");
        // Checked on the variant, because the JSON comparison above would accept 30.0 as well.
        QCOMPARE(dish.value("prepCost").metaType(), QMetaType::fromType<int>());
    }

    void counterSalePicksEveryCocaThrice_data()
    {
        QTest::addColumn<QVariantList>("menu");
        QTest::addColumn<QStringList>("picked");
        const QVariantMap coca{{"name", "Coca 33cl"}, {"available", true}};
        const QVariantMap burger{{"name", "Burger classique"}, {"available", true}};
        QTest::newRow("one") << QVariantList{record("b", burger), record("c", coca)} << QStringList{"c", "c", "c"};
        // Every dish of that name is picked three times before the next one, in menu order, so two
        // of them make six picks.
        QTest::newRow("two") << QVariantList{record("c1", coca), record("b", burger), record("c2", coca)}
                             << QStringList{"c1", "c1", "c1", "c2", "c2", "c2"};
        // A small first letter or a blank at the end is enough for a dish to be passed over.
        QTest::newRow("name must match exactly")
            << QVariantList{record("x", {{"name", "coca 33cl"}}), record("y", {{"name", "Coca 33cl "}})}
            << QStringList{};
        QTest::newRow("empty menu") << QVariantList{} << QStringList{};
    }
    void counterSalePicksEveryCocaThrice()
    {
        QFETCH(QVariantList, menu);
        QFETCH(QStringList, picked);
        // The page has to be loaded before the driver is made over its engine, and the pointer is
        // used again to read what was recorded.
        QQuickItem *pos = loadPos(menu);
        QVERIFY(pos);
        counterSale(TourDriver(m_engine.get(), m_out.path()));
        QCOMPARE(TourScriptsTest::picked(pos), picked);
        QCOMPARE(pos->property("created").toInt(), 1); // once, even with nothing picked
    }

    void offlineSalePicksTheFirstPlainAvailableDish_data()
    {
        QTest::addColumn<QVariantList>("menu");
        QTest::addColumn<QStringList>("picked");
        const QVariantMap plain{{"name", "Plain"}, {"available", true}};
        // Two dishes share these fields in the first row, so that a sale picking every plain dish
        // instead of the first would show.
        QTest::newRow("passes over sauces, extras, packs, unavailable")
            << QVariantList{record("s", {{"sauces", QStringList{"Harissa"}}, {"available", true}}),
                            record("e", {{"extras", QVariantList{QVariantMap{{"name", "Fromage"}}}}, {"available", true}}),
                            record("p", {{"packItems", QVariantList{QVariantMap{{"itemId", "m1"}}}}, {"available", true}}),
                            record("off", {{"available", false}}), record("absent", {{"name", "No flag"}}),
                            record("ok", plain), record("ok2", plain)}
            << QStringList{"ok"};
        // What disqualifies a dish is a list with something in it; the key may be present as long
        // as its list is empty.
        QTest::newRow("empty lists count as none")
            << QVariantList{record("ok", {{"sauces", QVariantList{}}, {"extras", QVariantList{}}, {"available", true}})}
            << QStringList{"ok"};
        QTest::newRow("sizes do not disqualify")
            << QVariantList{record("sized", {{"sizes", QVariantList{QVariantMap{{"name", "L"}}}}, {"available", true}})}
            << QStringList{"sized"};
        // Even then the test expects one order to be created, as with the counter sale.
        QTest::newRow("nothing qualifies") << QVariantList{record("off", {{"available", false}})} << QStringList{};
    }
    void offlineSalePicksTheFirstPlainAvailableDish()
    {
        QFETCH(QVariantList, menu);
        QFETCH(QStringList, picked);
        QQuickItem *pos = loadPos(menu);
        QVERIFY(pos);
        // There are no active orders here, as init() cleared them, so this is about the sale
        // alone; the status changes have a test of their own.
        offlineChanges(TourDriver(m_engine.get(), m_out.path()));
        QCOMPARE(TourScriptsTest::picked(pos), picked);
        QCOMPARE(pos->property("created").toInt(), 1);
    }

    void offlineMovesOneOrderOfTheServerTwice_data()
    {
        QTest::addColumn<QVariantList>("active");
        QTest::addColumn<QString>("moved");
        // The "local" key is put in only when true, so an order of the server lacks it instead of
        // carrying a false.
        const auto order = [](const QString &id, const QString &status, bool local) {
            QVariantMap fields{{"status", status}, {"source", "counter"}};
            if (local)
                fields.insert("local", true);
            return QVariant(record(id, fields));
        };
        // L-1 is pending but local and s1 is already being prepared, so s2 is the first that
        // qualifies; s3 qualifies too and must be left alone.
        QTest::newRow("local and started ones passed over")
            << QVariantList{order("L-1", "Pending", true), order("s1", "Preparing", false),
                            order("s2", "Pending", false), order("s3", "Pending", false)}
            << "s2";
        QTest::newRow("only a local one") << QVariantList{order("L-1", "Pending", true)} << QString();
        QTest::newRow("none") << QVariantList{} << QString();
    }
    void offlineMovesOneOrderOfTheServerTwice()
    {
        QFETCH(QVariantList, active);
        QFETCH(QString, moved);
        m_orders.active = active;
        // The menu is empty because nothing here depends on a pick; the page is loaded so that the
        // changes have a window and the orders object to work on.
        QVERIFY(loadPos({}));
        offlineChanges(TourDriver(m_engine.get(), m_out.path()));
        // Holds for every row: the changes are to be made without asking for a callback.
        QVERIFY(!m_orders.changedWithCallback);
        // With no order to move, no change at all is expected; returning here keeps the checks
        // below from indexing an empty list.
        if (moved.isEmpty()) {
            QVERIFY(m_orders.changes.isEmpty());
            return;
        }
        // Exactly two changes, in this sequence: Pending to Preparing, then to Ready. The size is
        // checked first because the next lines index the list.
        QCOMPARE(m_orders.changes.size(), 2);
        QCOMPARE(m_orders.changes[0].second, QStringLiteral("Preparing"));
        QCOMPARE(m_orders.changes[1].second, QStringLiteral("Ready"));
        // Both carry the record as read before the first change.
        for (const auto &[order, status] : std::as_const(m_orders.changes)) {
            QCOMPARE(order.value("_id").toString(), moved);
            QCOMPARE(order.value("status").toString(), QStringLiteral("Pending"));
        }
    }
};

QTEST_MAIN(TourScriptsTest)
#include "tst_tourscripts.moc"
