#include "keyedlistmodel.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QRandomGenerator>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

// Lists are written as words: "a" is the record { _id: "a", v: 0 }, "a=2" the same with v 2, "-" a
// record without an id, "~" an entry that is not a record.
namespace {

QVariantList listOf(const QString &words)
{
    QVariantList out;
    for (const QString &word : words.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word == QLatin1String("~")) {
            out.append(QVariant(42));
            continue;
        }
        const QStringList parts = word.split(QLatin1Char('='));
        QVariantMap record{ { "v", parts.value(1, "0").toInt() } };
        if (parts[0] != QLatin1String("-"))
            record.insert("_id", parts[0]);
        out.append(record);
    }
    return out;
}

// The rows as words again ("-" for a record without an id).
QString wordsOf(const KeyedListModel &model)
{
    QStringList out;
    for (int i = 0; i < model.rowCount(); ++i) {
        const QVariantMap item = model.get(i);
        const QString id = item.value("_id").toString();
        const int v = item.value("v").toInt();
        out.append((id.isEmpty() ? QStringLiteral("-") : id) + (v != 0 ? "=" + QString::number(v) : QString()));
    }
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestKeyedListModel : public QObject
{
    Q_OBJECT

private slots:
    void applies_data();
    void applies();
    void roles();
    void keyField();
    void sameListSignalsNothing();
    void typeChangeIsAChange_data();
    void typeChangeIsAChange();
    void keysThatLookMade_data();
    void keysThatLookMade();
    void randomLists_data();
    void randomLists();
};

void TestKeyedListModel::applies_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("shown");     // the rows after the change
    QTest::addColumn<int>("inserts");       // rows inserted, removed and moved, records changed
    QTest::addColumn<int>("removes");
    QTest::addColumn<int>("moves");
    QTest::addColumn<int>("changes");
    QTest::addColumn<QString>("kept");      // keys whose rows keep their identity

    QTest::newRow("first fill") << "" << "a b c" << "a b c" << 3 << 0 << 0 << 0 << "";
    QTest::newRow("insert at top") << "a b c" << "n a b c" << "n a b c" << 1 << 0 << 0 << 0 << "a b c";
    QTest::newRow("insert in the middle") << "a b c" << "a n m b c" << "a n m b c" << 2 << 0 << 0 << 0 << "a b c";
    QTest::newRow("remove in the middle") << "a b c d" << "a d" << "a d" << 0 << 2 << 0 << 0 << "a d";
    QTest::newRow("remove all") << "a b c" << "" << "" << 0 << 3 << 0 << 0 << "";
    QTest::newRow("move last to top") << "a b c d" << "d a b c" << "d a b c" << 0 << 0 << 1 << 0 << "a b c d";
    QTest::newRow("move top to last") << "a b c d" << "b c d a" << "b c d a" << 0 << 0 << 1 << 0 << "a b c d";
    QTest::newRow("swap two") << "a b c d" << "a c b d" << "a c b d" << 0 << 0 << 1 << 0 << "a b c d";
    QTest::newRow("reverse") << "a b c d" << "d c b a" << "d c b a" << 0 << 0 << 3 << 0 << "a b c d";
    QTest::newRow("change one field") << "a b c" << "a b=5 c" << "a b=5 c" << 0 << 0 << 0 << 1 << "a b c";
    QTest::newRow("same list again") << "a b c" << "a b c" << "a b c" << 0 << 0 << 0 << 0 << "a b c";
    QTest::newRow("all at once") << "a b c d e" << "f=1 e c=2 a g" << "f=1 e c=2 a g" << 2 << 2 << 2 << 1
                                 << "a c e";
    QTest::newRow("duplicate key keeps every row") << "a b" << "a b a" << "a b a" << 1 << 0 << 0 << 0 << "a b";
    QTest::newRow("first of a duplicate keeps the key") << "a b" << "a a=3 b" << "a a=3 b" << 1 << 0 << 0 << 0
                                                        << "a b";
    QTest::newRow("records without a key") << "a" << "- a -=2" << "- a -=2" << 2 << 0 << 0 << 0 << "a";
    QTest::newRow("entries that are not records") << "a" << "~ a ~ b" << "a b" << 1 << 0 << 0 << 0 << "a";
}

void TestKeyedListModel::applies()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, shown);

    KeyedListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setValues(listOf(before));
    QHash<QString, QPersistentModelIndex> rows;
    for (int i = 0; i < model.rowCount(); ++i)
        rows.insert(model.data(model.index(i), KeyedListModel::KeyRole).toString(), QPersistentModelIndex(model.index(i)));

    int inserts = 0;
    int removes = 0;
    int moves = 0;
    int changes = 0;
    connect(&model, &QAbstractItemModel::rowsInserted, this,
            [&](const QModelIndex &, int first, int last) { inserts += last - first + 1; });
    connect(&model, &QAbstractItemModel::rowsRemoved, this,
            [&](const QModelIndex &, int first, int last) { removes += last - first + 1; });
    connect(&model, &QAbstractItemModel::rowsMoved, this,
            [&](const QModelIndex &, int first, int last) { moves += last - first + 1; });
    connect(&model, &QAbstractItemModel::dataChanged, this,
            [&](const QModelIndex &from, const QModelIndex &to) { changes += to.row() - from.row() + 1; });
    connect(&model, &QAbstractItemModel::modelReset, this, [] { QFAIL("the model was reset"); });

    model.setValues(listOf(after));

    QCOMPARE(wordsOf(model), shown);
    QCOMPARE(model.count(), model.rowCount());
    QTEST(inserts, "inserts");
    QTEST(removes, "removes");
    QTEST(moves, "moves");
    QTEST(changes, "changes");
    // A kept row is the same row of the model (its persistent index followed it), not a new one.
    QFETCH(QString, kept);
    for (const QString &key : kept.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QPersistentModelIndex index = rows.value(key);
        QVERIFY2(index.isValid(), qPrintable(key));
        QCOMPARE(model.data(index, KeyedListModel::KeyRole).toString(), key);
    }
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        if (!kept.split(QLatin1Char(' ')).contains(it.key()) && !it.key().startsWith(QChar(1)))
            QVERIFY2(!it.value().isValid() || after.contains(it.key()), qPrintable(it.key()));
    }
}

void TestKeyedListModel::roles()
{
    KeyedListModel model;
    model.setValues(listOf("a=7"));
    const QHash<int, QByteArray> names = model.roleNames();
    QCOMPARE(names.value(KeyedListModel::ItemRole), QByteArray("item"));
    QCOMPARE(names.value(KeyedListModel::KeyRole), QByteArray("key"));
    QCOMPARE(model.data(model.index(0), KeyedListModel::ItemRole).toMap().value("v").toInt(), 7);
    QCOMPARE(model.indexOf("a"), 0);
    QCOMPARE(model.indexOf("zz"), -1);
    QVERIFY(model.get(3).isEmpty());
}

void TestKeyedListModel::keyField()
{
    KeyedListModel model;
    model.setKeyField("name");
    model.setValues({ QVariantMap{ { "_id", "1" }, { "name", "x" } }, QVariantMap{ { "_id", "1" }, { "name", "y" } } });
    QCOMPARE(model.count(), 2);
    QCOMPARE(model.indexOf("y"), 1);
}

void TestKeyedListModel::sameListSignalsNothing()
{
    KeyedListModel model;
    model.setValues(listOf("a b c"));
    QSignalSpy values(&model, &KeyedListModel::valuesChanged);
    QSignalSpy count(&model, &KeyedListModel::countChanged);
    model.setValues(listOf("a b c"));
    QCOMPARE(values.count(), 0);
    QCOMPARE(count.count(), 0);
    model.setValues(listOf("a b"));
    QCOMPARE(values.count(), 1);
    QCOMPARE(count.count(), 1);
    // One number held as another numeric type (a whole number from a script, a double from JSON)
    // is the same value.
    model.setValues({ QVariantMap{ { "_id", "a" }, { "v", 700 } } });
    values.clear();
    model.setValues({ QVariantMap{ { "_id", "a" }, { "v", 700.0 } } });
    model.setValues({ QVariantMap{ { "_id", "a" }, { "v", qlonglong(700) } } });
    QCOMPARE(values.count(), 0);
}

// A value that changes only its type is a new record: the row shows the new one.
void TestKeyedListModel::typeChangeIsAChange_data()
{
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QVariant>("after");

    QTest::newRow("text to number") << QVariant(QStringLiteral("700")) << QVariant(700);
    QTest::newRow("number to text") << QVariant(700.0) << QVariant(QStringLiteral("700"));
    QTest::newRow("1 to true") << QVariant(1) << QVariant(true);
    QTest::newRow("false to 0") << QVariant(false) << QVariant(0.0);
    QTest::newRow("text to true") << QVariant(QStringLiteral("true")) << QVariant(true);
    QTest::newRow("empty text to null") << QVariant(QString()) << QVariant::fromValue(nullptr);
    QTest::newRow("inside a list") << QVariant(QVariantList{ 1, QStringLiteral("2") })
                                   << QVariant(QVariantList{ 1, 2 });
    QTest::newRow("inside a record") << QVariant(QVariantMap{ { "n", QStringLiteral("5") } })
                                     << QVariant(QVariantMap{ { "n", 5 } });
}

void TestKeyedListModel::typeChangeIsAChange()
{
    QFETCH(QVariant, before);
    QFETCH(QVariant, after);

    KeyedListModel model;
    model.setValues({ QVariantMap{ { "_id", "a" }, { "v", before } } });
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setValues({ QVariantMap{ { "_id", "a" }, { "v", after } } });
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model.get(0).value("v").typeId(), after.typeId());
    changed.clear();
    model.setValues({ QVariantMap{ { "_id", "a" }, { "v", after } } });
    QCOMPARE(changed.count(), 0);
}

// Ids from outside may hold anything, the marker of the keys the model makes included: every row
// keeps a key of its own, and the rows are the list.
void TestKeyedListModel::keysThatLookMade_data()
{
    QTest::addColumn<QStringList>("lists");   // each list as ids joined by ","; "-" stands for no id

    const QString m(QChar(1));
    QTest::newRow("an id equal to a repeat's key, then alone") << QStringList{ "a" + m + "1,a,a", "a" + m + "1" };
    QTest::newRow("an id equal to a repeat's key")
        << QStringList{ "a,a", "a" + m + "1,a,a", "a,a" + m + "1", "a" + m + "1,a,a,a" };
    QTest::newRow("an id equal to a keyless record's key")
        << QStringList{ "-,-", m + "1,-,-", "-," + m + "0," + m, m + "," + m + "1,-" };
    QTest::newRow("ids made of the marker alone") << QStringList{ m + "," + m + m + ",-", m + m + ",-," + m, "-" };
}

// Each list is applied after the one before; what every step showed is compared at the end, so a
// step that goes wrong does not hide what the next one does with the rows it left.
void TestKeyedListModel::keysThatLookMade()
{
    QFETCH(QStringList, lists);

    KeyedListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QStringList shown;
    QStringList wanted;
    int serial = 0;
    for (const QString &ids : lists) {
        QVariantList list;
        QStringList values;
        for (const QString &id : ids.split(QLatin1Char(','))) {
            QVariantMap record{ { "v", ++serial } };
            values.append(QString::number(serial));
            if (id != QLatin1String("-"))
                record.insert("_id", id);
            list.append(record);
        }
        model.setValues(list);
        wanted.append(values.join(QLatin1Char(' ')) + QStringLiteral(", keys apart"));
        QStringList rows;
        QSet<QString> keys;
        for (int i = 0; i < model.rowCount(); ++i) {
            rows.append(model.get(i).value("v").toString());
            keys.insert(model.data(model.index(i), KeyedListModel::KeyRole).toString());
        }
        shown.append(rows.join(QLatin1Char(' '))
                     + (keys.size() == model.rowCount() ? QStringLiteral(", keys apart") : QStringLiteral(", keys shared")));
    }
    QCOMPARE(shown, wanted);
}

// Random lists of records with repeated, missing and odd ids, each applied after the one before:
// after every list the rows are that list, each row has a key of its own, the first record of an id
// keeps that id as its key, and the model's signals stay consistent (the tester checks them).
void TestKeyedListModel::randomLists_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::newRow("fixed") << quint32(20261214);
    for (quint32 seed : { 1u, 7u, 4242u, 99991u })
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

void TestKeyedListModel::randomLists()
{
    QFETCH(quint32, seed);

    const QString m(QChar(1));
    // A few ids, some of which look like the keys the model makes for repeats and keyless records.
    const QVariantList ids{ "a", "b", "c", "d", "a" + m + "1", "a" + m + "2", m + "0", m + "1", m,
                            m + m, "b" + m, "", 5, QStringLiteral("5") };
    QRandomGenerator random(seed);
    KeyedListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (int round = 0; round < 400; ++round) {
        QVariantList list;
        const int size = int(random.bounded(12));
        for (int i = 0; i < size; ++i) {
            const quint32 pick = random.bounded(20);
            if (pick == 19) {
                list.append(QVariant(7)); // not a record
                continue;
            }
            // Values that differ in type only too.
            const QVariantList values{ 1, true, QStringLiteral("1"), 2.0 };
            QVariantMap record{ { "v", values.at(int(random.bounded(values.size()))) } };
            if (pick < quint32(ids.size()))
                record.insert("_id", ids.at(int(pick)));
            list.append(record);
        }
        model.setValues(list);

        QVariantList records;
        for (const QVariant &entry : std::as_const(list)) {
            if (entry.typeId() == QMetaType::QVariantMap)
                records.append(entry);
        }
        QCOMPARE(model.count(), int(records.size()));
        for (int i = 0; i < records.size(); ++i) {
            const QVariantMap shown = model.get(i);
            const QVariantMap wanted = records.at(i).toMap();
            QCOMPARE(shown.value("_id"), wanted.value("_id"));
            QCOMPARE(shown.value("v").typeId(), wanted.value("v").typeId());
            QCOMPARE(shown.value("v"), wanted.value("v"));
        }
        QSet<QString> keys;
        QSet<QString> firsts;
        for (int i = 0; i < model.rowCount(); ++i) {
            const QString key = model.data(model.index(i), KeyedListModel::KeyRole).toString();
            keys.insert(key);
            const QVariant id = model.get(i).value("_id");
            if (id.isValid() && !id.toString().isEmpty() && !firsts.contains(id.toString())) {
                firsts.insert(id.toString());
                QCOMPARE(model.indexOf(id.toString()), i);
            }
        }
        QCOMPARE(keys.size(), model.rowCount());
    }
}

QTEST_GUILESS_MAIN(TestKeyedListModel)
#include "tst_keyedlistmodel.moc"
