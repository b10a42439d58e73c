#include "keyedlistmodel.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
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
}

QTEST_GUILESS_MAIN(TestKeyedListModel)
#include "tst_keyedlistmodel.moc"
