/*
 * Runs the real program against a local test server and checks how stock kept in an older SQLite
 * file on this PC moves to the owner's account. A test writes that file before the program starts,
 * signs in through the login screen, then judges the outcome from three sides: the server's
 * request log, the toasts and QML state, and whether the file still has its first name or its
 * ".imported" one. The server and the program are shared by the tests, so each test starts from a
 * fresh seed and any change to that seed, the settings or the file comes before start(). Waits are
 * polled where something must happen, and fixed where something must not.
 */
#include "hanglimit.h"
#include "outbox.h"
#include "program.h"
#include "session.h"
#include "sqlitefixture.h"
#include "stocklegacy.h"
#include "testserver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QtTest>

namespace {

// The tests that expect an import rely on this being the id of the store the demo owner signs in
// to, because the older file is looked up by store id.
const QString kStore = QStringLiteral("st-6f2a91c04e");

// The older stock of this PC: two ingredients and one recipe, then `more` statements.
bool writeLegacy(const QString &storeId, const QStringList &more = {})
{
    // The tables are created without IF NOT EXISTS, so a file that already holds them makes this
    // return false. After the first failure the && chain skips the remaining statements.
    const QString path = StockLegacy::fileFor(storeId);
    QDir().mkpath(QFileInfo(path).absolutePath());
    bool ok = true;
    {
        // The inner block destroys the query and the database handle before removeDatabase(),
        // which needs every user of the connection gone. Closing also matters to the tests, since
        // the program opens, and may rename, the same file afterwards.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery query(db);
        for (const char *statement : {
                 "CREATE TABLE ingredients (id INTEGER PRIMARY KEY, name TEXT, unit TEXT, quantity REAL, "
                 "min_quantity REAL, cover_days INTEGER)",
                 "CREATE TABLE recipes (key TEXT, ingredient_id INTEGER, quantity REAL)",
                 "INSERT INTO ingredients VALUES (1, 'Farine', 'g', 5000, 1000, 7)",
                 "INSERT INTO ingredients VALUES (2, 'Fromage', 'g', 800, 1000, 5)",
                 "INSERT INTO recipes VALUES ('item:Pizza Margherita', 1, 250)",
                 "INSERT INTO recipes VALUES ('item:Pizza Margherita', 2, 120)" })
            ok = ok && query.exec(QString::fromLatin1(statement));
        for (const QString &statement : more)
            ok = ok && query.exec(statement);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    return ok;
}

// Where the older file ends up after an import. The 7 is the length of ".sqlite", so "a.sqlite"
// becomes "a.imported.sqlite"; a change of suffix in fileFor() must be matched here.
QString importedFile(const QString &storeId)
{
    QString path = StockLegacy::fileFor(storeId);
    return path.left(path.size() - 7) + QStringLiteral(".imported.sqlite");
}

} // namespace

class StockImportTest : public QObject
{
    Q_OBJECT

    TestServer m_server;
    // Started and stopped around each test, while the server above lives for the whole run.
    Program m_program;

    QString screen() const { return m_program.screenName(); }

    // Returns void because the QVERIFY and QTRY macros leave the enclosing function with a bare
    // return. It waits for the login screen first, so it works both right after start() and after
    // signOut(), and it returns as soon as another screen shows, possibly before any stock
    // request.
    void signInAsOwner()
    {
        QTRY_COMPARE_WITH_TIMEOUT(screen(), QStringLiteral("loginScreen"), testlimits::kTryMs);
        QQuickItem *login = m_program.screen();
        QVERIFY(QMetaObject::invokeMethod(login, "setMode", Q_ARG(QVariant, QStringLiteral("owner"))));
        m_program.item(QStringLiteral("phoneField"))->setProperty("text", QStringLiteral("0550123456"));
        m_program.item(QStringLiteral("ownerPassword"))->setProperty("text", QStringLiteral("demo1234"));
        QVERIFY(QMetaObject::invokeMethod(login, "submit"));
        QTRY_VERIFY_WITH_TIMEOUT(screen() != QStringLiteral("loginScreen"), testlimits::kTryMs);
    }

    void signOut()
    {
        QVERIFY(QMetaObject::invokeMethod(m_program.session(), "logout"));
        QTRY_COMPARE_WITH_TIMEOUT(screen(), QStringLiteral("loginScreen"), testlimits::kTryMs);
    }

    // The requests of the log to `path` with `method`.
    QJsonArray requests(const QString &method, const QString &path)
    {
        // Entries are whole log records in log order, so a caller reads the sent body from "json".
        // The log spans sign-outs within a test, which is why a second import attempt is expected
        // as a count of 2.
        QJsonArray found;
        for (const QJsonValue &entry : m_server.log()) {
            const QJsonObject request = entry.toObject();
            if (request["method"].toString() == method && request["path"].toString() == path)
                found.append(request);
        }
        return found;
    }

    int stockReads() { return requests(QStringLiteral("GET"), QStringLiteral("/api/stock")).size(); }

    bool toastShows(const QString &text) const { return m_program.itemWithText(text) != nullptr; }

    bool start(const QString &lang = QStringLiteral("en"))
    {
        // Written before the program starts so that it comes up in this language. The toast texts
        // the tests look for are the English ones, hence the default.
        QSettings().setValue("ui/lang", lang);
        return m_program.start(m_server.baseUrl());
    }

private slots:
    void initTestCase()
    {
        Program::setUpApplication();
        QVERIFY(m_server.start());
    }

    void init()
    {
        // Qt Test calls this before each data row too, so no row sees the stock or the failures
        // set up by the one before.
        QVERIFY(Program::freshStart(m_server, demoSeed(QStringLiteral("en"))));
    }

    // Also runs after a failed or skipped test, so stop() has to cope with a program that was not
    // started, as when screenshots() skips.
    void cleanup() { m_program.stop(); }

    void ownerImportsOnce()
    {
        QVERIFY(writeLegacy(kStore));
        // Read before the program starts, because the import renames the file and nothing would be
        // left to compare with.
        const QVariantMap payload = StockLegacy().read(kStore);
        QVERIFY(start());
        signInAsOwner();
        QTRY_COMPARE_WITH_TIMEOUT(requests("POST", "/api/stock/import").size(), 1, testlimits::kTryMs);
        const QJsonObject sent = requests("POST", "/api/stock/import").at(0).toObject()["json"].toObject();
        // Without this, an unreadable file would give two empty objects and the comparison below
        // would pass.
        QVERIFY(!payload.isEmpty());
        QCOMPARE(sent, QJsonObject::fromVariantMap(payload));
        QTRY_VERIFY_WITH_TIMEOUT(
            toastShows(QStringLiteral("This PC's stock was moved to your account (2 ingredients)")),
            testlimits::kTryMs);
        // Plain checks, not polled ones: the rename has to be finished by the time the toast is
        // up.
        QVERIFY(QFile::exists(importedFile(kStore)));
        QVERIFY(!QFile::exists(StockLegacy::fileFor(kStore)));
        QCOMPARE(m_program.eval(QStringLiteral("Stock.items.length")).toInt(), 2);
        QCOMPARE(m_server.state()["stock"].toObject()["ingredients"].toArray().size(), 2);
    }

    // 409: the server keeps its stock and the older one is never sent again, whether or not its
    // refusal says why; a 503 leaves it for the next sign-in.
    void refusedImports_data()
    {
        // A row holds only what differs in the refusal; the test adds the path and the 409 status.
        QTest::addColumn<QJsonObject>("conflict");
        QTest::newRow("409 with a message") << QJsonObject{{"message", "This already exists"}};
        QTest::newRow("409 {}") << QJsonObject{{"body", QJsonObject()}};
        QTest::newRow("409 without a message") << QJsonObject{{"body", QJsonObject{{"error", "conflict"}}}};
    }

    void refusedImports()
    {
        QFETCH(QJsonObject, conflict);
        QVERIFY(writeLegacy(kStore));
        QVERIFY(m_server.command(QStringLiteral("fail"), {{"path", "/api/stock/import"}, {"status", 503},
                                                          {"message", "Server error, please try again"}}));
        QVERIFY(start());
        signInAsOwner();
        QTRY_COMPARE_WITH_TIMEOUT(requests("POST", "/api/stock/import").size(), 1, testlimits::kTryMs);
        // Nothing signals that a rename did not happen, so the test gives it time to go wrong
        // before looking.
        QTest::qWait(300);
        QVERIFY(QFile::exists(StockLegacy::fileFor(kStore)));
        QVERIFY(!QFile::exists(importedFile(kStore)));

        conflict.insert("path", "/api/stock/import");
        conflict.insert("status", 409);
        QVERIFY(m_server.command(QStringLiteral("fail"), conflict));
        signOut();
        signInAsOwner();
        // One request from each sign-in: the 503 attempt and the 409 attempt.
        QTRY_COMPARE_WITH_TIMEOUT(requests("POST", "/api/stock/import").size(), 2, testlimits::kTryMs);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(importedFile(kStore)), testlimits::kTryMs);
        QVERIFY(!QFile::exists(StockLegacy::fileFor(kStore)));
        QVERIFY(!toastShows(QStringLiteral("This PC's stock was moved to your account (2 ingredients)")));
        // Zero, not the two ingredients of the older file: the program shows the server's stock,
        // which is empty.
        QCOMPARE(m_program.eval(QStringLiteral("Stock.items.length")).toInt(), 0);
    }

    // A file whose recipe index is damaged is neither sent (it would go without its recipes) nor
    // renamed: it waits, whole, for a later version that can mend it.
    void damagedFileStaysUnsent()
    {
        // The spare table stays empty, so its index has no entries while recipes_key has two. The
        // swap must follow writeLegacy(), which has closed its connection by then.
        QVERIFY(writeLegacy(kStore, { QStringLiteral("CREATE INDEX recipes_key ON recipes(key)"),
                                        QStringLiteral("CREATE TABLE spare (key TEXT)"),
                                        QStringLiteral("CREATE INDEX spare_key ON spare(key)") }));
        swapIndexPages(StockLegacy::fileFor(kStore), QStringLiteral("recipes_key"), QStringLiteral("spare_key"));
        QVERIFY(start());
        signInAsOwner();
        // A stock read shows that the sign-in got as far as the stock; only then does the absence
        // of an import mean anything.
        QTRY_VERIFY_WITH_TIMEOUT(stockReads() >= 1, testlimits::kTryMs);
        QTest::qWait(300);
        QCOMPARE(requests("POST", "/api/stock/import").size(), 0);
        QVERIFY(QFile::exists(StockLegacy::fileFor(kStore)));
        QVERIFY(!QFile::exists(importedFile(kStore)));
        QVERIFY(!toastShows(QStringLiteral("This PC's stock was moved to your account (2 ingredients)")));
    }

    // Rows holding "nan" or "inf" stay behind; the rest goes, with no empty number in it.
    void nonFiniteRowsStayBehind()
    {
        // SQLite cannot turn 'nan' or 'inf' into a number, so both stay as text in their REAL
        // columns.
        QVERIFY(writeLegacy(kStore, { QStringLiteral("INSERT INTO ingredients VALUES (3, 'Sel', 'g', 'nan', 10, 3)"),
                                        QStringLiteral("INSERT INTO recipes VALUES ('item:Frites', 1, 'inf')") }));
        QVERIFY(start());
        signInAsOwner();
        QTRY_COMPARE_WITH_TIMEOUT(requests("POST", "/api/stock/import").size(), 1, testlimits::kTryMs);
        const QJsonObject sent = requests("POST", "/api/stock/import").at(0).toObject()["json"].toObject();
        // Three ingredient rows less the 'nan' one leave 2. The two Pizza Margherita rows share a
        // key and travel as one recipe, and Frites loses its only row, which leaves 1. The toast
        // counts damaged rows from both tables: 1 + 1 = 2.
        QCOMPARE(sent["ingredients"].toArray().size(), 2);
        QCOMPARE(sent["recipes"].toArray().size(), 1);
        // Qt writes a non-finite double as null in JSON, so a search of the text finds one at any
        // depth.
        QVERIFY(!QJsonDocument(sent).toJson().contains("null"));
        QTRY_VERIFY_WITH_TIMEOUT(toastShows(
            QStringLiteral("This PC's stock was moved to your account (2 ingredients; 2 damaged rows left out)")),
                           testlimits::kTryMs);
        QVERIFY(QFile::exists(importedFile(kStore)));
    }

    void staffNeverImports()
    {
        QJsonObject seed = demoSeed(QStringLiteral("en"));
        // The cashier gets the stock permissions, so a missing import cannot be put down to a lack
        // of rights. Qt's JSON values are copies: each changed level has to be put back into its
        // parent before the seed is sent.
        QJsonArray staff = seed["staff"].toArray();
        QJsonObject cashier = staff[0].toObject();
        cashier["permissions"] = QJsonArray { "orders", "pos", "stock.view", "stock.manage" };
        staff[0] = cashier;
        seed["staff"] = staff;
        QVERIFY(m_server.command(QStringLiteral("reset"), {{"seed", seed}}));
        QVERIFY(writeLegacy(kStore));
        QVERIFY(start());
        QTRY_COMPARE_WITH_TIMEOUT(screen(), QStringLiteral("loginScreen"), testlimits::kTryMs);
        QQuickItem *login = m_program.screen();
        QVERIFY(QMetaObject::invokeMethod(login, "setMode", Q_ARG(QVariant, QStringLiteral("staff"))));
        m_program.item(QStringLiteral("storeField"))->setProperty("text", QStringLiteral("petit-tlemcen"));
        m_program.item(QStringLiteral("usernameField"))->setProperty("text", QStringLiteral("amina"));
        m_program.item(QStringLiteral("staffPassword"))->setProperty("text", QStringLiteral("caisse123"));
        QVERIFY(QMetaObject::invokeMethod(login, "submit"));
        QTRY_VERIFY_WITH_TIMEOUT(stockReads() >= 1, testlimits::kTryMs);
        // Waits until the import question is settled, so that the zero below is a decision and not
        // just an early look.
        QTRY_VERIFY_WITH_TIMEOUT(m_program.eval(QStringLiteral("Stock.importChecked")).toBool(), testlimits::kTryMs);
        QCOMPARE(requests("POST", "/api/stock/import").size(), 0);
        QVERIFY(QFile::exists(StockLegacy::fileFor(kStore)));
    }

    // A cached summary never imports; the first live answer does.
    void offlineWaitsForTheFirstLiveAnswer()
    {
        QVERIFY(start());
        signInAsOwner();
        // the empty stock, cached
        QTRY_VERIFY_WITH_TIMEOUT(m_program.eval(QStringLiteral("Stock.importChecked")).toBool(), testlimits::kTryMs);
        signOut();
        m_program.stop();

        // Written only after the first run, which therefore had nothing to import and sent no
        // request; the count of 1 at the end belongs to the second run alone.
        QVERIFY(writeLegacy(kStore));
        QVERIFY(m_server.goOffline());
        QVERIFY(start());
        signInAsOwner();
        // Ready without importChecked is the state under test: stock is on show, but it came from
        // the cache.
        QTRY_VERIFY_WITH_TIMEOUT(m_program.eval(QStringLiteral("Stock.ready")).toBool(), testlimits::kTryMs);
        QVERIFY(!m_program.eval(QStringLiteral("Stock.importChecked")).toBool());
        QVERIFY(m_server.command(QStringLiteral("online")));
        // A refresh sent before the session saw the server again is answered from the cache: ask again until a
        // live answer comes.
        const QDeadlineTimer deadline(testlimits::kHangMs);
        // Stops at the first import request, asking every 500 ms. If the deadline passes first,
        // the check after the loop reports the failure.
        while (requests("POST", "/api/stock/import").isEmpty() && !deadline.hasExpired()) {
            m_program.eval(QStringLiteral("Stock.refresh()"));
            QTest::qWait(500);
        }
        QTRY_COMPARE_WITH_TIMEOUT(requests("POST", "/api/stock/import").size(), 1, testlimits::kTryMs);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(importedFile(kStore)), testlimits::kTryMs);
    }

    // An ingredient that runs out on the server raises one toast at the next poll.
    void outOfStockAtTheNextPoll()
    {
        QVERIFY(m_server.command(QStringLiteral("stock"), {{"stocked", true}}));
        QVERIFY(start());
        signInAsOwner();
        // The first answer, with oil still in stock, must be in before the quantity drops, so that
        // the next one shows a change.
        QTRY_VERIFY_WITH_TIMEOUT(m_program.eval(QStringLiteral("Stock.ready")).toBool(), testlimits::kTryMs);
        QVERIFY(m_server.command(QStringLiteral("stock"), {{"id", "ing-oil"}, {"quantity", 0}}));
        // Counted just before the refresh and compared with >, since the program may read the
        // stock on its own as well.
        const int reads = stockReads();
        m_program.eval(QStringLiteral("Stock.refresh()"));
        QTRY_VERIFY_WITH_TIMEOUT(stockReads() > reads, testlimits::kTryMs);
        QTRY_VERIFY_WITH_TIMEOUT(toastShows(QStringLiteral("Out of stock: Huile")), testlimits::kTryMs);
    }

    // Not a check: with ZANVO_SHOT_DIR set, saves the "out", "low" and import toasts.
    void screenshots_data() { Program::addShotRows(); }

    void screenshots()
    {
        QFETCH(QString, lang);
        QFETCH(QString, theme);
        if (qEnvironmentVariableIsEmpty("ZANVO_SHOT_DIR"))
            QSKIP("ZANVO_SHOT_DIR is not set");
        const QString suffix = lang + QLatin1Char('-') + theme;
        // Replaces the English seed from init() with one in the language of this row.
        QVERIFY(m_server.command(QStringLiteral("reset"), {{"seed", demoSeed(lang)}}));
        QSettings().setValue("prefs/mode", theme);
        QVERIFY(writeLegacy(kStore));
        QVERIFY(start(lang));
        signInAsOwner();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(importedFile(kStore)), testlimits::kTryMs);
        QTest::qWait(400);
        m_program.shot(QStringLiteral("stock-imported-") + suffix);
        for (const char *status : {"low", "out"}) {
            // Raises the toast directly, with no change on the server. The status also goes into
            // the file name: "low" with lang "en" gives a name starting "stock-low-en-".
            m_program.eval(QStringLiteral("Stock.stockAlert('Farine', '%1')").arg(QLatin1String(status)));
            QTest::qWait(400);
            m_program.shot(QStringLiteral("stock-%1-").arg(QLatin1String(status)) + suffix);
        }
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(StockImportTest)
#include "tst_stockimport.moc"
