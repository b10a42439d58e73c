/*
 * Checks a menu list model that filters by search text, category and hidden ids. The name rule is
 * tested alone through a static function, then the filters are combined on one fixed menu, and
 * last the row signals are counted while the query and the menu change. Each table is filled by a
 * function ending in _data, and Qt Test runs the function of the same name without that ending
 * once per row. The helpers build menu records and read back the ids that the model shows.
 */
#include "menufiltermodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// Without a category the key is left out altogether, while the name key is present even when its
// value is an invalid QVariant.
QVariantMap dish(const QString &id, const QVariant &name, const QVariant &category = QVariant())
{
    QVariantMap record{ { "_id", id }, { "name", name } };
    if (category.isValid())
        record.insert("category", category);
    return record;
}

// Ids come in row order, so comparing the lists checks the order of the dishes as well as which
// ones are shown.
QStringList idsOf(const MenuFilterModel &model)
{
    QStringList ids;
    for (int i = 0; i < model.rowCount(); ++i)
        ids.append(model.get(i).value("_id").toString());
    return ids;
}

} // namespace

class TestMenuFilterModel : public QObject
{
    Q_OBJECT

private slots:
    void nameMatches_data();
    void nameMatches();
    void filters_data();
    void filters();
    void keepsRowsWhileTyping();
};

// The search's one rule: the query, trimmed, is found in the name whatever the letter case, in
// every script; marks are letters of their own.
void TestMenuFilterModel::nameMatches_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("matches");

    QTest::newRow("capitals and spaces around") << "burger maison" << "  BURGER " << true;
    QTest::newRow("inside a word") << "Chorba frik" << "rba f" << true;
    QTest::newRow("empty query") << "Chorba frik" << "" << true;
    QTest::newRow("blank query") << "Chorba frik" << "   " << true;
    // The query has two spaces where the name has one; trimming touches only the ends, so this
    // does not match.
    QTest::newRow("inner spaces count") << "Chorba frik" << "chorba  frik" << false;
    QTest::newRow("accent written the same") << QString::fromUtf8("Crêpe sucrée") << QString::fromUtf8("CRÊPE") << true;
    QTest::newRow("accent left out") << QString::fromUtf8("Crêpe sucrée") << "crepe" << false;
    QTest::newRow("accent added") << "Creme" << QString::fromUtf8("crème") << false;
    QTest::newRow("Arabic") << QString::fromUtf8("شاورما دجاج") << QString::fromUtf8("دجاج") << true;
    QTest::newRow("Arabic, other letter") << QString::fromUtf8("شاورما") << QString::fromUtf8("شاورمة") << false;
    QTest::newRow("Greek capitals") << QString::fromUtf8("σαλάτα") << QString::fromUtf8("ΣΑΛΆΤΑ") << true;
    QTest::newRow("longer than the name") << "Pizza" << "pizza poulet" << false;
}

void TestMenuFilterModel::nameMatches()
{
    QFETCH(QString, name);
    QFETCH(QString, query);
    QTEST(MenuFilterModel::nameMatches(name, query), "matches");
}

void TestMenuFilterModel::filters_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QStringList>("ids");

    // Dish "d" has no name and still shows when the query is empty. The bare number 5 in the menu
    // is not a record and gives no row.
    QTest::newRow("everything") << "" << "" << QStringList() << QStringList{ "a", "b", "c", "d", "e", "n" };
    QTest::newRow("a category") << "" << "Plats" << QStringList() << QStringList{ "a", "c" };
    QTest::newRow("a category no dish has") << "" << "Desserts" << QStringList() << QStringList();
    // Dish "e" holds its category as the integer 3, which has to match the text "3".
    QTest::newRow("a number as category") << "" << "3" << QStringList() << QStringList{ "e" };
    // No dish has the id "zz", so it hides nothing; only "b" goes.
    QTest::newRow("hidden packs") << "" << "" << QStringList{ "b", "zz" } << QStringList{ "a", "c", "d", "e", "n" };
    QTest::newRow("query and category") << "tacos" << "Plats" << QStringList() << QStringList{ "c" };
    // "Plats" is the category of "a" and "c" but is in no name, so the search finds nothing.
    QTest::newRow("the category is not searched") << "plats" << "" << QStringList() << QStringList();
    QTest::newRow("a name that is a number") << "7" << "" << QStringList() << QStringList{ "n" };
}

void TestMenuFilterModel::filters()
{
    QFETCH(QString, query);
    QFETCH(QString, category);
    QFETCH(QStringList, hidden);

    MenuFilterModel model;
    // Attached before the first change, so that it checks the signals and indexes of each step
    // below and reports a breach as a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setMenu({ dish("a", "Pizza", "Plats"), dish("b", "Menu pizza", "Menus"), dish("c", "Tacos", "Plats"),
                    QVariant(5), dish("d", QVariant(), "Boissons"), dish("e", "Salade", 3), dish("n", 7) });
    model.setQuery(query);
    model.setCategory(category);
    model.setHidden(hidden);
    QTEST(idsOf(model), "ids");
}

// Typing changes only the rows that differ, a query that differs only in spaces around it changes
// nothing, and a new menu keeps the rows of the dishes that stay.
void TestMenuFilterModel::keepsRowsWhileTyping()
{
    MenuFilterModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setMenu({ dish("a", "Pizza"), dish("b", "Tacos"), dish("c", "Pizza royale") });
    // Follows "Pizza royale" through the changes: row 2 at first, row 1 once "Tacos" is filtered
    // out, and row 2 again when "x" comes in before it. Removing and reinserting its row would
    // make the index invalid.
    QPersistentModelIndex royale(model.index(2));
    // The spies start after the first menu is set, so its insertions are not counted.
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.setQuery("p");
    QCOMPARE(idsOf(model), (QStringList{ "a", "c" }));
    QCOMPARE(removed.count(), 1);
    model.setQuery("p ");
    model.setQuery(" P");
    QCOMPARE(removed.count(), 1);
    QCOMPARE(inserted.count(), 0);
    // "Tacos" leaves the menu but was already filtered out, so no row is removed for it; "x" is
    // the single insertion.
    model.setMenu({ dish("a", "Pizza"), dish("x", "Pizza thon"), dish("c", "Pizza royale") });
    QCOMPARE(idsOf(model), (QStringList{ "a", "x", "c" }));
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(reset.count(), 0);
    QVERIFY(royale.isValid());
    QCOMPARE(royale.row(), 2);
    // The three dishes already matched "p", so clearing the query shows the same list; "b" is gone
    // with the old menu.
    model.setQuery("");
    QCOMPARE(idsOf(model), (QStringList{ "a", "x", "c" }));
}

QTEST_GUILESS_MAIN(TestMenuFilterModel)
#include "tst_menufiltermodel.moc"
