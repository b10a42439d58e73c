/*
 * Builds SQLite files in the application's local data directory and checks what StockLegacy reads
 * from them, refuses and renames. Each test composes SQL statements, has writeDatabase turn them
 * into a file at the path legacyFile gives, then calls read, readImport or markImported. Damage
 * that plain SQL cannot cause is added once the file is closed, by writing raw bytes or by
 * swapping the pages of two indexes. Several tests hash the file before and after, since reading
 * must leave its bytes alone. All tests share the one directory, so init empties it before each
 * test function and each data row.
 */
#include "sqlitefixture.h"
#include "stocklegacy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QtTest>

namespace {

// The id used wherever a test needs one that is accepted; "../x" is its counterpart, the id that
// must be refused.
const QString kStore = QStringLiteral("5f1a2b3c4d5e6f7a8b9c0d1e");

QString dataDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

// An empty name stands for kStore, so the plain call gives <data
// dir>/stock-5f1a2b3c4d5e6f7a8b9c0d1e.sqlite. The pattern has to agree with StockLegacy::fileFor,
// which renameNeverOverwrites compares with it.
QString legacyFile(const QString &name = QString())
{
    return dataDir() + QStringLiteral("/stock-") + (name.isEmpty() ? kStore : name) + QStringLiteral(".sqlite");
}

// Writes a fixture database with the given statements; `wal` leaves it in write-ahead-log mode.
bool writeDatabase(const QString &path, const QStringList &statements, bool wal = false)
{
    // The result is kept outside the inner block, because the connection and the query must be
    // destroyed before removeDatabase is called; Qt warns that the connection is still in use
    // otherwise. The fixed name "fixture" can then be registered again by the next call.
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery query(db);
        if (wal)
            ok = ok && query.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        // The first statement that fails turns ok false, and the && then skips all later ones, so
        // a half-built file is reported as false. Callers wrap the call in QVERIFY for that
        // reason.
        for (const QString &statement : statements)
            ok = ok && query.exec(statement);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    return ok;
}

// The table shape the reader accepts. Tests that need another shape take one of the two by index:
// 0 is ingredients, 1 is recipes.
const QStringList kTables {
    QStringLiteral("CREATE TABLE ingredients (id INTEGER PRIMARY KEY, name TEXT, unit TEXT, quantity REAL, "
                   "min_quantity REAL, cover_days INTEGER)"),
    QStringLiteral("CREATE TABLE recipes (key TEXT, ingredient_id INTEGER, quantity REAL)"),
};

// A missing or unreadable file gives an empty array, while a file of zero bytes gives a real
// 32-byte digest. Comparing two results therefore also shows a file that was created in between.
QByteArray hashOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// n rows of `table` from a counter i (1 to n) and the given column expressions.
QString rowsOf(const QString &table, int n, const QString &columns)
{
    // The counter starts at 1 and adds i + 1 while i < n, so n = 3 inserts the rows 1, 2 and 3.
    // The number is put in first, then table and columns together in one pass: text such as '%05d'
    // inside the column expressions is not taken for a place marker of its own.
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                          "INSERT INTO %2 SELECT %3 FROM n")
        .arg(n)
        .arg(table, columns);
}

void clearDataDir()
{
    // Removes the whole directory with everything in it, then makes it again, because SQLite
    // creates a missing file but not a missing folder.
    QDir dir(dataDir());
    dir.removeRecursively();
    QDir().mkpath(dataDir());
}

} // namespace

class StockLegacyTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { clearDataDir(); }

    void readsThePayload()
    {
        QStringList statements = kTables;
        // The rows are laid out to show conversion and order: ingredient 2 is NULL in all but id
        // and unit, the sauce is inserted before the dish, and the dish names ingredient 2 before
        // ingredient 1.
        statements << QStringLiteral("INSERT INTO ingredients VALUES (1, 'Tomate', 'g', 1500.5, 200, 7)")
                   << QStringLiteral("INSERT INTO ingredients VALUES (2, NULL, 'pcs', NULL, NULL, NULL)")
                   << QStringLiteral("INSERT INTO recipes VALUES ('sauce:Algérienne', 1, 30)")
                   << QStringLiteral("INSERT INTO recipes VALUES ('item:Tacos', 2, 1)")
                   << QStringLiteral("INSERT INTO recipes VALUES ('item:Tacos', 1, 80)");
        QVERIFY(writeDatabase(legacyFile(), statements));
        const QByteArray before = hashOf(legacyFile());

        StockLegacy legacy;
        const QVariantMap payload = legacy.read(kStore);
        // A QVariantMap keeps its keys sorted, so the expected list has to be in alphabetical
        // order.
        QCOMPARE(payload.keys(), (QStringList { "ingredients", "recipes" }));

        const QVariantList ingredients = payload.value("ingredients").toList();
        QCOMPARE(ingredients.size(), 2);
        const QVariantMap tomato = ingredients.at(0).toMap();
        // The id column is an integer, yet the payload carries it as text. The type is checked on
        // its own because toString() would turn a number into "1" as well.
        QCOMPARE(tomato.value("id").typeId(), QMetaType::QString);
        QCOMPARE(tomato.value("id").toString(), QStringLiteral("1"));
        QCOMPARE(tomato.value("name").toString(), QStringLiteral("Tomate"));
        QCOMPARE(tomato.value("quantity").toDouble(), 1500.5);
        QCOMPARE(tomato.value("minQuantity").toDouble(), 200.0);
        QCOMPARE(tomato.value("coverDays").toInt(), 7);
        const QVariantMap empty = ingredients.at(1).toMap();
        // A NULL name must arrive as an empty string and not as an invalid value; NULL numbers
        // arrive as 0.
        QCOMPARE(empty.value("name").typeId(), QMetaType::QString);
        QCOMPARE(empty.value("name").toString(), QString());
        QCOMPARE(empty.value("quantity").toDouble(), 0.0);
        QCOMPARE(empty.value("coverDays").toInt(), 0);

        const QVariantList recipes = payload.value("recipes").toList();
        QCOMPARE(recipes.size(), 2);
        // The dish comes first although the sauce was inserted first: recipes are ordered by key,
        // and "item:" sorts before "sauce:". Two rows with the same key make one entry with two
        // lines, and those are not sorted by ingredient id, as 2 stays ahead of 1.
        const QVariantMap dish = recipes.at(0).toMap();
        QCOMPARE(dish.value("key").toString(), QStringLiteral("item:Tacos"));
        const QVariantList lines = dish.value("lines").toList();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0).toMap().value("ingredientId").toString(), QStringLiteral("2"));
        QCOMPARE(lines.at(1).toMap().value("ingredientId").toString(), QStringLiteral("1"));
        QCOMPARE(lines.at(1).toMap().value("quantity").toDouble(), 80.0);
        QCOMPARE(recipes.at(1).toMap().value("key").toString(), QStringLiteral("sauce:Algérienne"));

        QCOMPARE(hashOf(legacyFile()), before);
        // The connection is gone: a second read registers the name again.
        QCOMPARE(legacy.read(kStore), payload);
        // readImport wraps the same payload and adds the number of rows left out, here 0.
        QCOMPARE(legacy.readImport(kStore), (QVariantMap { { "payload", payload }, { "skipped", 0 } }));
    }

    // The columns select one of three set-ups in readsNothing: content that is not empty is
    // written as it stands, otherwise statements build a database, and with neither there is no
    // file at all.
    void readsNothing_data()
    {
        QTest::addColumn<QString>("storeId");
        QTest::addColumn<QByteArray>("content"); // raw bytes, or "" for a database of `statements`
        QTest::addColumn<QStringList>("statements");

        // The tables exist at kStore's path here, so that a reader falling back to some default
        // file would have one to open.
        QTest::newRow("empty id") << QString() << QByteArray() << kTables;
        // This id leads to <data dir>/stock-../x.sqlite, whose folder "stock-.." does not exist
        // until the test makes it.
        QTest::newRow("id with a path") << QStringLiteral("../x") << QByteArray() << kTables;
        QTest::newRow("no file") << kStore << QByteArray() << QStringList();
        // Recipes alone do not make a payload: without an ingredient row the whole result is
        // empty.
        QTest::newRow("no ingredient rows")
            << kStore << QByteArray()
            << (QStringList(kTables) << QStringLiteral("INSERT INTO recipes VALUES ('item:Tacos', 1, 80)"));
        QTest::newRow("no tables") << kStore << QByteArray() << QStringList { QStringLiteral("CREATE TABLE x (a)") };
        // The text is 26 bytes long, so a hundred copies give 2600 bytes, well over the 100-byte
        // header of a SQLite file. It is refused for what it holds and not for being too short.
        QTest::newRow("not a database") << kStore << QByteArray("hello, this is plain text\n").repeated(100)
                                        << QStringList();
    }

    void readsNothing()
    {
        QFETCH(QString, storeId);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, statements);
        const QString path = legacyFile(storeId.isEmpty() ? kStore : storeId);
        if (!content.isEmpty()) {
            // The QFile is destroyed at the end of this branch, which writes out its buffer before
            // hashOf reads the file.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        } else if (!statements.isEmpty()) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QVERIFY(writeDatabase(path, statements));
        }
        // For the row without a file this is an empty array, and the comparison at the end then
        // proves that reading has not created one.
        const QByteArray before = hashOf(path);
        StockLegacy legacy;
        QVERIFY(legacy.read(storeId).isEmpty());
        QVERIFY(legacy.readImport(storeId).isEmpty());
        QCOMPARE(hashOf(path), before);
    }

    // A database with a bad page gives nothing, not the rows before it.
    void damagedDatabaseGivesNothing()
    {
        QStringList statements = kTables;
        // 2000 names of 200 digits take at least 400000 bytes, more than the 40 * 4096 = 163840
        // asked for below, so the page overwritten lies well inside the file.
        statements << QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                                     "INSERT INTO ingredients SELECT i, printf('%0200d', i), 'g', 10, 1, 7 FROM n");
        QVERIFY(writeDatabase(legacyFile(), statements));
        {
            QFile file(legacyFile());
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.size() > 40 * 4096);
            // With pages of 4096 bytes, offset 81920 is the start of the 21st page, and exactly
            // that page is filled with 0xff. The header and the pages in front of it stay intact,
            // so the file still opens and a reader without checks could return the first rows.
            file.seek(20 * 4096);
            file.write(QByteArray(4096, '\xff'));
        }
        // The damaged file was closed by the end of the block above, so these bytes are on disk
        // before the read. A refused file must also stay where it is, under its own name.
        StockLegacy legacy;
        QVERIFY(legacy.read(kStore).isEmpty());
        QVERIFY(QFile::exists(legacyFile()));
    }

    // Damage that leaves a readable file: nothing is sent and the file keeps its name and bytes,
    // rather than an import without its recipes or cut short.
    void damageGivesNothing_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<bool>("swapIndexes"); // recipes_key and spare_key trade pages

        // recipes_key gets two entries here while spare_key has none. After the swap the index of
        // recipes is the empty one, although the table still holds both lines.
        const QStringList withIndexes = QStringList(kTables)
            << QStringLiteral("CREATE INDEX recipes_key ON recipes(key)")
            << QStringLiteral("CREATE TABLE spare (key TEXT)") << QStringLiteral("CREATE INDEX spare_key ON spare(key)")
            << QStringLiteral("INSERT INTO ingredients VALUES (1, 'Tomate', 'g', 1500, 200, 7)")
            << QStringLiteral("INSERT INTO ingredients VALUES (2, 'Pain', 'pcs', 40, 10, 3)")
            << QStringLiteral("INSERT INTO recipes VALUES ('item:Tacos', 1, 80)")
            << QStringLiteral("INSERT INTO recipes VALUES ('item:Tacos', 2, 1)");
        // The recipes query walks an empty index and finds no row.
        QTest::newRow("recipe index empty") << withIndexes << true;
        // The recipes query stops at its first row: the index names a row the table lacks.
        QTest::newRow("recipe index naming missing rows")
            << (QStringList(withIndexes) << QStringLiteral("INSERT INTO spare (rowid, key) VALUES (100, 'item:A')"))
            << true;
        // One row over the limit in a sound file: the reader has to refuse it whole, not hand over
        // the first kMaxRows rows.
        QTest::newRow("more ingredients than any stock")
            << (QStringList(kTables) << rowsOf("ingredients", StockLegacy::kMaxRows + 1, "i, 'x' || i, 'g', 1, 1, 1"))
            << false;
        // The single ingredient matters: without it the payload would be empty anyway, and the row
        // would say nothing about the limit on recipe lines.
        QTest::newRow("more recipe lines than any stock")
            << (QStringList(kTables) << QStringLiteral("INSERT INTO ingredients VALUES (1, 'Tomate', 'g', 1, 1, 1)")
                                     << rowsOf("recipes", StockLegacy::kMaxRows + 1, "'item:' || i, 1, 1"))
            << false;
    }

    void damageGivesNothing()
    {
        QFETCH(QStringList, statements);
        QFETCH(bool, swapIndexes);
        QVERIFY(writeDatabase(legacyFile(), statements));
        if (swapIndexes) {
            // The pages are swapped only after writeDatabase has closed its connection, so no open
            // connection holds the old pages.
            swapIndexPages(legacyFile(), QStringLiteral("recipes_key"), QStringLiteral("spare_key"));
            // What a quick check misses and a full one finds.
            QCOMPARE(queryDatabase(legacyFile(), { QStringLiteral("PRAGMA quick_check") }).toString(), "ok");
            QVERIFY(queryDatabase(legacyFile(), { QStringLiteral("PRAGMA integrity_check") }).toString() != "ok");
        }
        const QByteArray before = hashOf(legacyFile());
        StockLegacy legacy;
        QCOMPARE(legacy.read(kStore), QVariantMap());
        QCOMPARE(hashOf(legacyFile()), before);
    }

    // Only real tables with the columns read are read: a view, a virtual table or a computed column
    // counts as no table at all, as a table with other columns does.
    void readsOnlyRealTables_data()
    {
        QTest::addColumn<QStringList>("statements");
        // The two numbers are the rows expected in the payload. No ingredients means no payload,
        // so a row with 0 ingredients expects 0 recipes as well, even where its recipes table is
        // sound.
        QTest::addColumn<int>("ingredients");
        QTest::addColumn<int>("recipes");

        const QString ingredient = QStringLiteral("INSERT INTO ingredients VALUES (1, 'Tomate', 'g', 1500, 200, 7)");
        const QString recipe = QStringLiteral("INSERT INTO recipes VALUES ('item:Tacos', 1, 80)");
        QTest::newRow("real tables") << (QStringList(kTables) << ingredient << recipe) << 1 << 1;
        // Read as a table, this view would deliver 50 plausible rows, so only a look at what kind
        // of object it is can turn it down.
        QTest::newRow("ingredients a view")
            << QStringList { QStringLiteral("CREATE VIEW ingredients AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                                            "SELECT i + 1 FROM n WHERE i < 50) SELECT i AS id, 'x' AS name, 'g' AS "
                                            "unit, 1 AS quantity, 1 AS min_quantity, 1 AS cover_days FROM n"),
                   kTables.at(1), recipe }
            << 0 << 0;
        // A recipes table that is refused costs only the recipes: the ingredient is still read,
        // hence 1 and 0.
        QTest::newRow("recipes a view")
            << QStringList { kTables.at(0), ingredient,
                   QStringLiteral("CREATE TABLE lines (key TEXT, id INTEGER, q REAL)"),
                   QStringLiteral("INSERT INTO lines VALUES ('item:Tacos', 1, 80)"),
                   QStringLiteral("CREATE VIEW recipes AS SELECT key, id AS ingredient_id, q AS quantity FROM lines") }
            << 1 << 0;
        // The computed quantity would be 750 * 2 = 1500, the very value the real table holds, so
        // the result cannot be told apart by its numbers.
        QTest::newRow("ingredients with a computed quantity")
            << QStringList { QStringLiteral("CREATE TABLE ingredients (id INTEGER PRIMARY KEY, name TEXT, unit TEXT, "
                                            "amount REAL, quantity REAL AS (amount * 2), min_quantity REAL, "
                                            "cover_days INTEGER)"),
                   QStringLiteral("INSERT INTO ingredients (id, name, unit, amount, min_quantity, cover_days) "
                                  "VALUES (1, 'Tomate', 'g', 750, 200, 7)"),
                   kTables.at(1), recipe }
            << 0 << 0;
        QTest::newRow("recipes with other columns")
            << QStringList { kTables.at(0), ingredient, QStringLiteral("CREATE TABLE recipes (key TEXT, item INTEGER)"),
                   QStringLiteral("INSERT INTO recipes VALUES ('item:Tacos', 1)") }
            << 1 << 0;
        // SQLite compares table and column names without regard to letter case, so the lower-case
        // INSERT statements work on these tables, and the reader has to accept them too.
        QTest::newRow("names in other letter case")
            << QStringList { QStringLiteral("CREATE TABLE Ingredients (ID INTEGER PRIMARY KEY, Name TEXT, Unit TEXT, "
                                            "Quantity REAL, Min_Quantity REAL, Cover_Days INTEGER)"),
                   ingredient, QStringLiteral("CREATE TABLE RECIPES (KEY TEXT, INGREDIENT_ID INTEGER, QUANTITY REAL)"),
                   recipe }
            << 1 << 1;
    }

    void readsOnlyRealTables()
    {
        QFETCH(QStringList, statements);
        QFETCH(int, ingredients);
        QFETCH(int, recipes);
        QVERIFY(writeDatabase(legacyFile(), statements));
        const QVariantMap payload = StockLegacy().read(kStore);
        // On an empty payload value() gives an invalid QVariant, whose list has size 0, so the
        // same comparison serves the refused and the accepted files.
        QCOMPARE(payload.value("ingredients").toList().size(), ingredients);
        QCOMPARE(payload.value("recipes").toList().size(), recipes);
        QCOMPARE(payload.isEmpty(), ingredients == 0);
    }

    // A file that would keep SQLite busy for many minutes is given up after the time limit:
    // nothing read, the file kept. Its index holds 20000000 + id, what its expression gives too,
    // but only after building a text of that many characters for every row, which the full check
    // does.
    void slowFileIsGivenUp()
    {
#ifdef Q_OS_WIN
        QSKIP("Qt's Windows driver keeps its SQLite to itself: only the checks between rows bound the time there");
#endif
        QStringList statements = kTables;
        // The order of the statements makes the file cheap to write. The index is created and
        // filled with the plain sum, and only then is its stored definition replaced by the costly
        // one. Both give the same value, 20000001 for id 1, so the index is not damaged, merely
        // slow to verify: 2000 rows of 20 million characters each. The quotes are doubled because
        // the new definition stands inside an SQL string.
        statements << QStringLiteral("CREATE INDEX slow ON ingredients(20000000 + id)")
                   << rowsOf("ingredients", 2000, "i, 'x', 'g', 1, 1, 1")
                   << QStringLiteral("PRAGMA writable_schema = ON")
                   << QStringLiteral("UPDATE sqlite_master SET sql = 'CREATE INDEX slow ON ingredients("
                                     "length(printf(''%.*c'', 20000000 + id, ''x'')))' WHERE name = 'slow'");
        QVERIFY(writeDatabase(legacyFile(), statements));
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(StockLegacy().read(kStore), QVariantMap());
        // An empty result alone would not show that the limit works, since a check that ran to its
        // end could give one too; the time is therefore bounded as well.
        QVERIFY2(timer.elapsed() < 30000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(QFile::exists(legacyFile()));
    }

    // A table the import never reads is not checked either: a sound file whose history would
    // take longer to check than the time limit, or whose history index is damaged, still gives
    // its stock.
    void unreadTablesAreNotChecked_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<bool>("swapIndexes"); // history_at and notes_at trade pages

        // One ingredient and one recipe line, both sound. Each data row adds its trouble only to
        // tables outside these two, so the expected result is 1 and 1 throughout.
        const QStringList stock = QStringList(kTables)
            << QStringLiteral("INSERT INTO ingredients VALUES (1, 'Tomate', 'g', 1500, 200, 7)")
            << QStringLiteral("INSERT INTO recipes VALUES ('item:Tacos', 1, 80)");
        // Each history row's index entry is 20000000 + id, what its expression gives too, but only
        // after building a text of that many characters, as a whole-file check does for every row.
        QTest::newRow("history slower to check than the limit")
            << (QStringList(stock) << QStringLiteral("CREATE TABLE history (id INTEGER PRIMARY KEY, delta REAL)")
                                   << QStringLiteral("CREATE INDEX history_slow ON history(20000000 + id)")
                                   << rowsOf("history", 2000, "i, i * 0.5")
                                   << QStringLiteral("PRAGMA writable_schema = ON")
                                   << QStringLiteral("UPDATE sqlite_master SET sql = 'CREATE INDEX history_slow ON "
                                                     "history(length(printf(''%.*c'', 20000000 + id, ''x'')))' "
                                                     "WHERE name = 'history_slow'"))
            << false;
        // history_at gets 500 entries, from '2024-00001' to '2024-00500', and notes_at none. After
        // the swap the history index is empty and disagrees with its table.
        QTest::newRow("history index damaged")
            << (QStringList(stock) << QStringLiteral("CREATE TABLE history (at TEXT)")
                                   << QStringLiteral("CREATE INDEX history_at ON history(at)")
                                   << QStringLiteral("CREATE TABLE notes (at TEXT)")
                                   << QStringLiteral("CREATE INDEX notes_at ON notes(at)")
                                   << rowsOf("history", 500, "printf('2024-%05d', i)"))
            << true;
    }

    void unreadTablesAreNotChecked()
    {
        QFETCH(QStringList, statements);
        QFETCH(bool, swapIndexes);
        QVERIFY(writeDatabase(legacyFile(), statements));
        if (swapIndexes) {
            swapIndexPages(legacyFile(), QStringLiteral("history_at"), QStringLiteral("notes_at"));
            // Shows that the damage is real to a check of the whole file, so a reader that ran one
            // would refuse this stock.
            QVERIFY(queryDatabase(legacyFile(), { QStringLiteral("PRAGMA integrity_check") }).toString() != "ok");
        }
        const QVariantMap payload = StockLegacy().read(kStore);
        QCOMPARE(payload.value("ingredients").toList().size(), 1);
        QCOMPARE(payload.value("recipes").toList().size(), 1);
    }

    // "nan" and "inf" are numbers to SQLite and to Qt but none to the server: such a row is left out.
    void nonFiniteNumbersLeaveTheirRowOut()
    {
        QStringList statements = kTables;
        // Ingredients 2 to 5 each carry one non-finite value, as text or as 9e999, which overflows
        // to infinity. Ingredient 6 has odd but harmless values: '12abc' is no number and reads as
        // 0, and the text '7' is stored as 7 in an integer column. In the recipes, the second line
        // of the dish and the only line of 'item:Frites' are the ones to go.
        statements << QStringLiteral("INSERT INTO ingredients VALUES (1, 'Tomate', 'g', 1500, 200, 7)")
                   << QStringLiteral("INSERT INTO ingredients VALUES (2, 'Pain', 'pcs', 'nan', 10, 3)")
                   << QStringLiteral("INSERT INTO ingredients VALUES (3, 'Sel', 'g', 10, 'inf', 3)")
                   << QStringLiteral("INSERT INTO ingredients VALUES (4, 'Huile', 'ml', 9e999, 10, 3)")
                   << QStringLiteral("INSERT INTO ingredients VALUES (5, 'Oignon', 'g', 10, 1, '-inf')")
                   << QStringLiteral("INSERT INTO ingredients VALUES (6, 'Ail', 'g', '12abc', NULL, '7')")
                   << QStringLiteral("INSERT INTO recipes VALUES ('item:Tacos', 1, 80)")
                   << QStringLiteral("INSERT INTO recipes VALUES ('item:Tacos', 6, 'NaN')")
                   << QStringLiteral("INSERT INTO recipes VALUES ('item:Frites', 1, -9e999)")
                   << QStringLiteral("INSERT INTO recipes VALUES ('sauce:Ail', 6, 5)");
        QVERIFY(writeDatabase(legacyFile(), statements));
        const QVariantMap payload = StockLegacy().read(kStore);
        const QVariantList ingredients = payload.value("ingredients").toList();
        QStringList ids;
        for (const QVariant &ingredient : ingredients)
            ids << ingredient.toMap().value("id").toString();
        QCOMPARE(ids, (QStringList { "1", "6" }));
        // What is not a number at all still reads as before.
        QCOMPARE(ingredients.at(1).toMap().value("quantity").toDouble(), 0.0);
        QCOMPARE(ingredients.at(1).toMap().value("coverDays").toInt(), 7);

        const QVariantList recipes = payload.value("recipes").toList();
        // Three keys were inserted but two remain: 'item:Frites' lost its only line, and a recipe
        // without lines is not listed.
        QCOMPARE(recipes.size(), 2);
        QCOMPARE(recipes.at(0).toMap().value("key").toString(), QStringLiteral("item:Tacos"));
        QCOMPARE(recipes.at(0).toMap().value("lines").toList().size(), 1);
        QCOMPARE(recipes.at(1).toMap().value("key").toString(), QStringLiteral("sauce:Ail"));
        // Nothing non-finite is left anywhere in the payload.
        QVERIFY(!QJsonDocument(QJsonObject::fromVariantMap(payload)).toJson().contains("null"));

        // The report counts the rows left out: four ingredients and two recipe lines.
        const QVariantMap report = StockLegacy().readImport(kStore);
        QCOMPARE(report.keys(), (QStringList { "payload", "skipped" }));
        QCOMPARE(report.value("payload").toMap(), payload);
        QCOMPARE(report.value("skipped").toInt(), 6);
    }

    void readsAWalDatabaseAndRenamesItsCompanions()
    {
        QStringList statements = kTables;
        statements << QStringLiteral("INSERT INTO ingredients VALUES (7, 'Pain', 'pcs', 40, 10, 3)");
        // Closing the last connection normally copies the log back into the database and deletes
        // both companion files, which is why the loop below makes empty ones where they are
        // missing.
        QVERIFY(writeDatabase(legacyFile(), statements, true));
        StockLegacy legacy;
        const QVariantList ingredients = legacy.read(kStore).value("ingredients").toList();
        QCOMPARE(ingredients.size(), 1);
        QCOMPARE(ingredients.at(0).toMap().value("id").toString(), QStringLiteral("7"));

        // Whatever SQLite left beside it moves with it.
        for (const char *suffix : { "-wal", "-shm" }) {
            QFile companion(legacyFile() + QLatin1String(suffix));
            if (!companion.exists()) {
                QVERIFY(companion.open(QIODevice::WriteOnly));
                companion.close();
            }
        }
        QVERIFY(legacy.markImported(kStore));
        // The marker goes in front of ".sqlite", while the companion suffix stays at the very end:
        // stock-<id>.imported.sqlite-wal. SQLite finds a log only by its database's full name plus
        // "-wal", so the three must be renamed alike.
        const QString imported = dataDir() + QStringLiteral("/stock-") + kStore + QStringLiteral(".imported.sqlite");
        for (const QString suffix : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") }) {
            QVERIFY2(!QFile::exists(legacyFile() + suffix), qPrintable(suffix));
            QVERIFY2(QFile::exists(imported + suffix), qPrintable(suffix));
        }
        // The renamed file no longer has the name read looks for, so the same stock is not offered
        // a second time.
        QVERIFY(legacy.read(kStore).isEmpty());
    }

    void renameNeverOverwrites()
    {
        const QString imported = dataDir() + QStringLiteral("/stock-") + kStore + QStringLiteral(".imported.sqlite");
        QVERIFY(writeDatabase(legacyFile(), kTables));
        // Only the main target name is taken; the name for the log is still free. A rename that
        // moved the companions before looking at the main file would be caught by the checks
        // below.
        for (const QString &path : { imported, legacyFile() + "-wal" }) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(path.toUtf8());
        }
        StockLegacy legacy;
        QVERIFY(!legacy.markImported(kStore));
        QVERIFY(QFile::exists(legacyFile()));
        QVERIFY(QFile::exists(legacyFile() + "-wal")); // its log stays with it
        QVERIFY(!QFile::exists(imported + "-wal"));

        // The ids refused by read are refused here too, and fileFor answers such an id with an
        // empty path.
        QVERIFY(!legacy.markImported(QStringLiteral("../x")));
        QVERIFY(!legacy.markImported(QString()));
        QVERIFY(StockLegacy::fileFor(QStringLiteral("../x")).isEmpty());
        QCOMPARE(StockLegacy::fileFor(kStore), legacyFile());
    }
};

// No window is needed, so the test runs on a core application. The moc include below is required
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(StockLegacyTest)
#include "tst_stocklegacy.moc"
