// The reading rules of an order record, and its times read as the script engine's Date.parse reads
// the store's ISO 8601 texts.
#include "orderrecord.h"

#include <QDateTime>
#include <QJSEngine>
#include <QJsonDocument>
#include <QTest>

#include <cmath>
#include <ctime>

namespace {

// A record written as JSON, read the way the live orders model reads an answer.
QVariantMap record(const char *json)
{
    // Text that does not parse gives a null document and so an empty map, with no error: a slip in
    // a JSON literal makes its row behave like the "empty record" row instead of failing here.
    return QJsonDocument::fromJson(json).toVariant().toMap();
}

double utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    // Milliseconds of present-day dates (about 1.7e12) lie far below 2^53, so the double holds
    // them exactly and the tests can compare times with plain equality.
    return double(QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC).toMSecsSinceEpoch());
}

} // namespace

// Each test slot runs once per row of the slot named like it plus _data, and checks OrderRecord's
// static functions against the row's columns. The expected times come from utc(), which does not
// depend on the zone set in initTestCase; NaN stands for a time that cannot be read.
class OrderRecordTest : public QObject
{
    Q_OBJECT

private slots:
    // The time rows hold in a zone of their own, far from UTC, so that a local time read as UTC (or
    // the other way round) shows on any machine, a machine set to UTC included.
    void initTestCase()
    {
        // The variable has to be set before tzset, which makes the C library read it again; both
        // come before the first local time is worked out.
        qputenv("TZ", "Asia/Tokyo");
        tzset();
        // Proves that the zone took hold: 9 h is 32400 s. If it did not, for instance where the
        // zone data is not installed, the run stops here rather than failing later in the local
        // time rows.
        QCOMPARE(QDateTime(QDate(2025, 3, 1), QTime(12, 30), Qt::LocalTime).offsetFromUtc(), 9 * 3600);
    }

    void times_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected"); // NaN: does not read
        const double nan = std::nan("");
        QTest::newRow("Z") << "2025-03-01T12:30:00Z" << utc(2025, 3, 1, 12, 30, 0);
        QTest::newRow("Z with ms") << "2025-03-01T12:30:00.250Z" << utc(2025, 3, 1, 12, 30, 0, 250);
        QTest::newRow("one fraction digit") << "2025-03-01T12:30:00.5Z" << utc(2025, 3, 1, 12, 30, 0, 500);
        // Digits past the third add nothing: 123.456 ms is expected as 123. Cutting and rounding
        // give the same here, so this row does not tell them apart.
        QTest::newRow("six fraction digits") << "2025-03-01T12:30:00.123456Z" << utc(2025, 3, 1, 12, 30, 0, 123);
        QTest::newRow("offset") << "2025-03-01T13:30:00+01:00" << utc(2025, 3, 1, 12, 30, 0);
        // A negative offset is added to reach UTC: 07:00 + 5:30 = 12:30, with the fraction kept.
        QTest::newRow("negative offset") << "2025-03-01T07:00:00.100-05:30" << utc(2025, 3, 1, 12, 30, 0, 100);
        QTest::newRow("zero offset") << "2025-03-01T12:30:00+00:00" << utc(2025, 3, 1, 12, 30, 0);
        QTest::newRow("no seconds") << "2025-03-01T12:30Z" << utc(2025, 3, 1, 12, 30, 0);
        // Taking the offset off moves the day, month and year too: 00:30 on 1 January less one
        // hour is 23:30 on 31 December 2024.
        QTest::newRow("across the year") << "2025-01-01T00:30:00+01:00" << utc(2024, 12, 31, 23, 30, 0);
        QTest::newRow("leap day") << "2024-02-29T10:00:00Z" << utc(2024, 2, 29, 10, 0, 0);
        // A date alone is midnight UTC, unlike a date and time without a zone, which the next rows
        // read as local.
        QTest::newRow("bare date") << "2025-03-01" << utc(2025, 3, 1, 0, 0, 0);
        // Without a zone a date and time is the machine's local time (here 9 hours ahead of UTC).
        QTest::newRow("local time") << "2025-03-01T12:30:00" << utc(2025, 3, 1, 3, 30, 0);
        QTest::newRow("local time with ms") << "2025-03-01T12:30:00.250" << utc(2025, 3, 1, 3, 30, 0, 250);
        // 05:00 less 9 hours is 20:00 on the day before, which is 28 February as 2025 is no leap
        // year.
        QTest::newRow("local time across the day") << "2025-03-01T05:00:00" << utc(2025, 2, 28, 20, 0, 0);
        QTest::newRow("empty") << "" << nan;
        QTest::newRow("words") << "yesterday" << nan;
        QTest::newRow("month 13") << "2025-13-01T10:00:00Z" << nan;
        QTest::newRow("February 30") << "2025-02-30T10:00:00Z" << nan;
        QTest::newRow("hour 25") << "2025-03-01T25:00:00Z" << nan;
        QTest::newRow("minute 60") << "2025-03-01T10:60:00Z" << nan;
        QTest::newRow("trailing text") << "2025-03-01T10:00:00Zx" << nan;
        QTest::newRow("space for T") << "2025-03-01 10:00:00Z" << nan;
        QTest::newRow("cut") << "2025-03-01T10" << nan;
        QTest::newRow("dot without digits") << "2025-03-01T10:00:00.Z" << nan;
    }

    // Each text against the value written down and against the engine the screens used to parse
    // it with, so the two never drift apart (the same text parsed twice reads from the cache).
    void times()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QJSEngine engine;
        // The text goes in as an argument, not pasted into the script, so no character in it needs
        // escaping.
        const QJSValue parse = engine.evaluate(QStringLiteral("(function (t) { return Date.parse(t) })"));
        const double script = parse.call({ QJSValue(text) }).toNumber();
        for (int pass = 0; pass < 2; ++pass) {
            const double ours = OrderRecord::parseTime(text);
            if (std::isnan(expected)) {
                QVERIFY2(std::isnan(ours), qPrintable(QString::number(ours, 'f', 0)));
                // Goes on to the second pass, so a text that does not read is also asked for twice
                // and must give NaN both times.
                continue;
            }
            QCOMPARE(ours, expected);
            // The engine reads some broken texts leniently; the store writes none of those.
            QCOMPARE(ours, script);
        }
    }

    void rules_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("delivery");
        QTest::addColumn<bool>("needsConfirm");
        QTest::addColumn<bool>("live");
        QTest::addColumn<double>("start");   // NaN when unreadable
        QTest::addColumn<double>("created"); // NaN when unreadable
        const double nan = std::nan("");
        const double created = utc(2025, 3, 1, 12, 0, 0);
        // Five minutes after created, so a start taken from the wrong field shows as a different
        // number.
        const double confirmed = utc(2025, 3, 1, 12, 5, 0);
        QTest::newRow("website order waiting")
            << QByteArray(R"({"status":"Pending","createdAt":"2025-03-01T12:00:00Z"})") << "online" << false << true
            << true << created << created;
        QTest::newRow("empty source, delivery")
            << QByteArray(R"({"status":"Pending","source":"","type":"delivery","createdAt":"2025-03-01T12:00:00.000Z"})")
            << "online" << true << true << true << created << created;
        QTest::newRow("null source")
            << QByteArray(R"({"status":"Pending","source":null,"createdAt":"2025-03-01T12:00:00Z"})") << "online"
            << false << true << true << created << created;
        // 13:05 at +01:00 is 12:05 UTC, the confirmed value. A confirmation ends the waiting and
        // moves the start, while the created time stays at 12:00.
        QTest::newRow("confirmed by phone")
            << QByteArray(R"({"status":"Pending","createdAt":"2025-03-01T12:00:00Z","confirmedAt":"2025-03-01T13:05:00+01:00"})")
            << "online" << false << false << true << confirmed << created;
        // An empty text counts as no confirmation: the order still waits and its start falls back
        // to createdAt.
        QTest::newRow("empty confirmedAt waits")
            << QByteArray(R"({"status":"Pending","createdAt":"2025-03-01T12:00:00Z","confirmedAt":""})") << "online"
            << false << true << true << created << created;
        // A text that is there but cannot be read does not fall back to createdAt: the start is
        // NaN, and only the created time is known.
        QTest::newRow("unreadable confirmedAt")
            << QByteArray(R"({"status":"Preparing","createdAt":"2025-03-01T12:00:00Z","confirmedAt":"soon"})")
            << "online" << false << false << true << nan << created;
        // The confirmation five minutes later is passed over for a counter order, so the start is
        // 12:00 and not 12:05. Though Pending, it does not wait for a confirmation either.
        QTest::newRow("counter order keeps its createdAt")
            << QByteArray(R"({"status":"Pending","source":"counter","createdAt":"2025-03-01T12:00:00Z","confirmedAt":"2025-03-01T12:05:00Z"})")
            << "counter" << false << false << true << created << created;
        QTest::newRow("phone pickup")
            << QByteArray(R"({"status":"Ready","source":"phone","type":"pickup","createdAt":"2025-03-01T12:00:00Z"})")
            << "phone" << false << false << true << created << created;
        // The type is compared with its case: only "delivery" in small letters makes a delivery.
        QTest::newRow("type in capitals is a pickup")
            << QByteArray(R"({"status":"Ready","type":"Delivery","createdAt":"2025-03-01T12:00:00Z"})") << "online"
            << false << false << true << created << created;
        QTest::newRow("no createdAt") << QByteArray(R"({"status":"Preparing","source":"counter"})") << "counter"
                                      << false << false << true << nan << nan;
        // A number is not taken as milliseconds since 1970; both times are NaN.
        QTest::newRow("createdAt a number") << QByteArray(R"({"status":"Preparing","createdAt":5})") << "online"
                                            << false << false << true << nan << nan;
        QTest::newRow("completed") << QByteArray(R"({"status":"Completed","createdAt":"2025-03-01T12:00:00Z"})")
                                   << "online" << false << false << false << created << created;
        QTest::newRow("cancelled while waiting")
            << QByteArray(R"({"status":"Cancelled","createdAt":"2025-03-01T12:00:00Z"})") << "online" << false
            << false << false << created << created;
        // "pending" is not "Pending", so nothing waits for confirmation, yet the order is live.
        // The empty record below is live as well: a missing or unfamiliar status does not end an
        // order, as Completed and Cancelled do.
        QTest::newRow("status in lower case")
            << QByteArray(R"({"status":"pending","createdAt":"2025-03-01T12:00:00Z"})") << "online" << false << false
            << true << created << created;
        QTest::newRow("empty record") << QByteArray("{}") << "online" << false << false << true << nan << nan;
    }

    void rules()
    {
        QFETCH(QByteArray, json);
        const QVariantMap order = record(json.constData());
        // QTEST compares the result with the named column of the current row, so these columns
        // need no QFETCH.
        QTEST(OrderRecord::sourceOf(order), "source");
        QTEST(OrderRecord::isDelivery(order), "delivery");
        QTEST(OrderRecord::needsConfirm(order), "needsConfirm");
        QTEST(OrderRecord::isLive(order), "live");
        QFETCH(double, start);
        QFETCH(double, created);
        const double readStart = OrderRecord::startTime(order);
        const double readCreated = OrderRecord::createdTime(order);
        // NaN equals nothing, itself included, so an unreadable time needs isnan; a plain
        // comparison would fail the rows that expect it.
        QVERIFY(std::isnan(start) ? std::isnan(readStart) : readStart == start);
        QVERIFY(std::isnan(created) ? std::isnan(readCreated) : readCreated == created);
        // The client's own marks change no rule.
        QVariantMap marked = order;
        // The marks go into a copy, so each rule is asked of the same record with and without
        // them. The parked step must not be taken for the order's status.
        marked.insert("local", true);
        marked.insert("unsynced", true);
        marked.insert("parkedStep", "Ready");
        QCOMPARE(OrderRecord::needsConfirm(marked), OrderRecord::needsConfirm(order));
        QCOMPARE(OrderRecord::sourceOf(marked), OrderRecord::sourceOf(order));
    }

    void records_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("isRecord");
        const auto map = [](const char *json) { return QVariant(record(json)); };
        QTest::newRow("record") << map(R"({"_id":"a1","status":"Pending"})") << true;
        // The four other known statuses; Pending is covered by the row above.
        for (const char *status : {"Preparing", "Ready", "Completed", "Cancelled"})
            QTest::newRow(status) << QVariant(QVariantMap{ { "_id", "a1" }, { "status", status } }) << true;
        QTest::newRow("unknown status") << map(R"({"_id":"a1","status":"Lost"})") << false;
        QTest::newRow("no status") << map(R"({"_id":"a1"})") << false;
        QTest::newRow("status a number") << map(R"({"_id":"a1","status":1})") << false;
        QTest::newRow("empty id") << map(R"({"_id":"","status":"Ready"})") << false;
        // A number is refused as an id, not turned into the text "17".
        QTest::newRow("number id") << map(R"({"_id":17,"status":"Ready"})") << false;
        QTest::newRow("null id") << map(R"({"_id":null,"status":"Ready"})") << false;
        QTest::newRow("no id") << map(R"({"status":"Ready"})") << false;
        // This is the value a JSON null becomes, while the next row is a QVariant that holds
        // nothing at all; neither is a record.
        QTest::newRow("null") << QVariant::fromValue(nullptr) << false;
        QTest::newRow("missing") << QVariant() << false;
        QTest::newRow("text") << QVariant(QStringLiteral("a1")) << false;
        QTest::newRow("number") << QVariant(42) << false;
        // A list is not unwrapped, even when its one element would pass as a record.
        QTest::newRow("list") << QVariant(QVariantList{ QVariantMap{ { "_id", "a1" }, { "status", "Ready" } } }) << false;
    }

    void records()
    {
        QFETCH(QVariant, value);
        QTEST(OrderRecord::isRecord(value), "isRecord");
    }
};

// No window is opened, so a core application is enough for the script engine and the test runs
// without a display. The include below is needed because the Q_OBJECT class is defined in a source
// file, not a header.
QTEST_GUILESS_MAIN(OrderRecordTest)
#include "tst_orderrecord.moc"
