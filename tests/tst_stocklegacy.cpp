#include "stocklegacy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QtTest>

namespace {

const QString kStore = QStringLiteral("5f1a2b3c4d5e6f7a8b9c0d1e");

QString dataDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString legacyFile(const QString &name = QString())
{
    return dataDir() + QStringLiteral("/stock-") + (name.isEmpty() ? kStore : name) + QStringLiteral(".sqlite");
}

// Writes a fixture database with the given statements; `wal` leaves it in write-ahead-log mode.
bool writeDatabase(const QString &path, const QStringList &statements, bool wal = false)
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery query(db);
        if (wal)
            ok = ok && query.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        for (const QString &statement : statements)
            ok = ok && query.exec(statement);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    return ok;
}

const QStringList kTables {
    QStringLiteral("CREATE TABLE ingredients (id INTEGER PRIMARY KEY, name TEXT, unit TEXT, quantity REAL, "
                   "min_quantity REAL, cover_days INTEGER)"),
    QStringLiteral("CREATE TABLE recipes (key TEXT, ingredient_id INTEGER, quantity REAL)"),
};

QByteArray hashOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

void clearDataDir()
{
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
        statements << QStringLiteral("INSERT INTO ingredients VALUES (1, 'Tomate', 'g', 1500.5, 200, 7)")
                   << QStringLiteral("INSERT INTO ingredients VALUES (2, NULL, 'pcs', NULL, NULL, NULL)")
                   << QStringLiteral("INSERT INTO recipes VALUES ('sauce:Algérienne', 1, 30)")
                   << QStringLiteral("INSERT INTO recipes VALUES ('item:Tacos', 2, 1)")
                   << QStringLiteral("INSERT INTO recipes VALUES ('item:Tacos', 1, 80)");
        QVERIFY(writeDatabase(legacyFile(), statements));
        const QByteArray before = hashOf(legacyFile());

        StockLegacy legacy;
        const QVariantMap payload = legacy.read(kStore);
        QCOMPARE(payload.keys(), (QStringList { "ingredients", "recipes" }));

        const QVariantList ingredients = payload.value("ingredients").toList();
        QCOMPARE(ingredients.size(), 2);
        const QVariantMap tomato = ingredients.at(0).toMap();
        QCOMPARE(tomato.value("id").typeId(), QMetaType::QString);
        QCOMPARE(tomato.value("id").toString(), QStringLiteral("1"));
        QCOMPARE(tomato.value("name").toString(), QStringLiteral("Tomate"));
        QCOMPARE(tomato.value("quantity").toDouble(), 1500.5);
        QCOMPARE(tomato.value("minQuantity").toDouble(), 200.0);
        QCOMPARE(tomato.value("coverDays").toInt(), 7);
        const QVariantMap empty = ingredients.at(1).toMap();
        QCOMPARE(empty.value("name").typeId(), QMetaType::QString);
        QCOMPARE(empty.value("name").toString(), QString());
        QCOMPARE(empty.value("quantity").toDouble(), 0.0);
        QCOMPARE(empty.value("coverDays").toInt(), 0);

        const QVariantList recipes = payload.value("recipes").toList();
        QCOMPARE(recipes.size(), 2);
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
    }

    void readsNothing_data()
    {
        QTest::addColumn<QString>("storeId");
        QTest::addColumn<QByteArray>("content"); // raw bytes, or "" for a database of `statements`
        QTest::addColumn<QStringList>("statements");

        QTest::newRow("empty id") << QString() << QByteArray() << kTables;
        QTest::newRow("id with a path") << QStringLiteral("../x") << QByteArray() << kTables;
        QTest::newRow("no file") << kStore << QByteArray() << QStringList();
        QTest::newRow("no ingredient rows")
            << kStore << QByteArray()
            << (QStringList(kTables) << QStringLiteral("INSERT INTO recipes VALUES ('item:Tacos', 1, 80)"));
        QTest::newRow("no tables") << kStore << QByteArray() << QStringList { QStringLiteral("CREATE TABLE x (a)") };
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
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        } else if (!statements.isEmpty()) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QVERIFY(writeDatabase(path, statements));
        }
        const QByteArray before = hashOf(path);
        StockLegacy legacy;
        QVERIFY(legacy.read(storeId).isEmpty());
        QCOMPARE(hashOf(path), before);
    }

    // A database with a bad page gives nothing, not the rows before it.
    void damagedDatabaseGivesNothing()
    {
        QStringList statements = kTables;
        statements << QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                                     "INSERT INTO ingredients SELECT i, printf('%0200d', i), 'g', 10, 1, 7 FROM n");
        QVERIFY(writeDatabase(legacyFile(), statements));
        {
            QFile file(legacyFile());
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.size() > 40 * 4096);
            file.seek(20 * 4096);
            file.write(QByteArray(4096, '\xff'));
        }
        StockLegacy legacy;
        QVERIFY(legacy.read(kStore).isEmpty());
        QVERIFY(QFile::exists(legacyFile()));
    }

    void readsAWalDatabaseAndRenamesItsCompanions()
    {
        QStringList statements = kTables;
        statements << QStringLiteral("INSERT INTO ingredients VALUES (7, 'Pain', 'pcs', 40, 10, 3)");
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
        const QString imported = dataDir() + QStringLiteral("/stock-") + kStore + QStringLiteral(".imported.sqlite");
        for (const QString suffix : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") }) {
            QVERIFY2(!QFile::exists(legacyFile() + suffix), qPrintable(suffix));
            QVERIFY2(QFile::exists(imported + suffix), qPrintable(suffix));
        }
        QVERIFY(legacy.read(kStore).isEmpty());
    }

    void renameNeverOverwrites()
    {
        const QString imported = dataDir() + QStringLiteral("/stock-") + kStore + QStringLiteral(".imported.sqlite");
        QVERIFY(writeDatabase(legacyFile(), kTables));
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

        QVERIFY(!legacy.markImported(QStringLiteral("../x")));
        QVERIFY(!legacy.markImported(QString()));
        QVERIFY(StockLegacy::fileFor(QStringLiteral("../x")).isEmpty());
        QCOMPARE(StockLegacy::fileFor(kStore), legacyFile());
    }
};

QTEST_GUILESS_MAIN(StockLegacyTest)
#include "tst_stocklegacy.moc"
