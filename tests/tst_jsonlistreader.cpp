// Lists read element by element: the same verdict and values as a whole parse, on bodies as a server,
// a proxy or a cut connection may give them; elements that come again are not parsed again.
#include "jsonlistreader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// JSON written with single quotes for double ones (a quote inside a text is \').
QByteArray q(const char *text)
{
    return QByteArray(text).replace('\'', '"');
}

} // namespace

class JsonListReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void bodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("records") << q("[{'_id':'a','n':1},{'_id':'b','items':[{'q':2}]}]");
        QTest::newRow("laid out") << QByteArray("\n[\r\n  {\n    \"_id\" : \"a\",\t\"n\" : [ 1 , 2 ]\n  } ,\n  { }\n]\n ");
        QTest::newRow("brackets, commas and quotes in texts")
            << q("[{'t':'a, b ] } [ {','u':'say \\'hi\\', \\\\'},{'v':'\\\\\\']'}]");
        QTest::newRow("spaces inside texts are kept") << q("[{'t':'  two  spaces '} ,{'t':'two spaces'}]");
        QTest::newRow("values of every kind") << q("[null, true, 3.5, 'x', [], {}, [[1]], -0]");
        QTest::newRow("empty") << QByteArray("[]");
        QTest::newRow("empty, laid out") << QByteArray(" [ \n ] ");
        QTest::newRow("escaped characters") << q("[{'t':'\\u00e9\\n\\t\\u0001'}]");
        QTest::newRow("not a list: object") << q("{'orders':[]}");
        QTest::newRow("not a list: page") << QByteArray("<html><body>Sign in</body></html>");
        QTest::newRow("not a list: null") << QByteArray("null");
        QTest::newRow("nothing") << QByteArray("");
        QTest::newRow("cut inside a text") << q("[{'_id': 'o-1', 'status': 'Pend");
        QTest::newRow("cut after an element") << q("[{'_id':'o-1'},");
        QTest::newRow("cut before the end") << q("[{'_id':'o-1'}");
        QTest::newRow("a comma before the end") << q("[{'_id':'o-1'},]");
        QTest::newRow("two commas") << q("[{'_id':'o-1'},,{'_id':'o-2'}]");
        QTest::newRow("a leading comma") << q("[,{'_id':'o-1'}]");
        QTest::newRow("brackets that do not match") << q("[{'a':[1}]");
        QTest::newRow("an element that is no JSON") << q("[{'a':1},{b:2}]");
        QTest::newRow("two elements without a comma") << q("[{'a':1} {'b':2}]");
        QTest::newRow("text after the list") << q("[{'a':1}] x");
        QTest::newRow("two lists") << q("[1][2]");
        QTest::newRow("a word for a value") << q("[nul]");
        QTest::newRow("numbers") << q("[0, -1, 12.5, 1e3, -2.5E-2, 9007199254740993, 92233720368547758070, 1.0]");
        QTest::newRow("a number with a leading zero") << q("[01]");
        QTest::newRow("a number without digits") << q("[-]");
        QTest::newRow("a fraction without digits") << q("[1., 1.e5]");
        QTest::newRow("an exponent without digits") << q("[1e]");
        QTest::newRow("surrogate pairs") << q("[{'t':'\\ud83c\\udf55 pizza'}]");
        QTest::newRow("raw UTF-8") << QByteArray("[{\"t\":\"\xd8\xb7\xd8\xa7\xd9\x88\xd9\x84\xd8\xa9 caf\xc3\xa9\"}]");
        QTest::newRow("broken UTF-8") << QByteArray("[{\"t\":\"caf\xc3\"}]");
        QTest::newRow("a raw tab in a text") << QByteArray("[{\"t\":\"a\tb\"}]");
        QTest::newRow("an unknown escape") << q("[{'t':'\\x41'}]");
        QTest::newRow("a short unicode escape") << q("[{'t':'\\u12'}]");
        QTest::newRow("a key that is no text") << q("[{1:2}]");
        QTest::newRow("a repeated key") << q("[{'a':1,'a':2}]");
        QTest::newRow("deep lists") << QByteArray(200, '[') + QByteArray(200, ']').prepend("[").append("]");
        QTest::newRow("escapes of every kind") << q("[{'t':'\\b\\f\\n\\r\\t\\/\\\\ \\u0008'}]");
        // White space between the characters of one token ends it: never two tokens read as one.
        QTest::newRow("a space inside a number") << q("[1 2]");
        QTest::newRow("a space inside a word") << q("[tr ue]");
        QTest::newRow("a space inside a field's number") << q("[{'a':1 0}]");
        QTest::newRow("a space inside a fraction") << q("[1 .5, 1. 5, 1e 5, - 1]");
        QTest::newRow("a space inside a nested number") << q("[[1, 2 3]]");
        QTest::newRow("two texts without a comma") << q("[{'a':'x' 'y'}]");
        QTest::newRow("spaces around every token") << q("[ { 'a' : [ 1 , true , null ] , 'b' : -2.5e1 } ]");
        // Numbers a double cannot hold.
        QTest::newRow("a number too large") << q("[{'total':1e400}]");
        QTest::newRow("a negative number too large") << q("[-1e400]");
        QTest::newRow("a number too small") << q("[1e-400]");
        QTest::newRow("the smallest numbers") << q("[4.9e-324, 1e-320, 2.2250738585072014e-308, 1.7976931348623157e308]");
        QTest::newRow("a whole number of many digits") << QByteArray("[") + QByteArray(400, '9') + "]";
        for (int depth : {1023, 1024, 1025, 1100}) {
            // `depth` lists in all, the outer one included.
            QTest::addRow("%d levels of lists", depth)
                << QByteArray(depth, '[') + QByteArray(depth, ']');
            QTest::addRow("%d levels of objects", depth)
                << "[" + q("{'a':").repeated(depth - 1) + "1" + QByteArray(depth - 1, '}') + "]";
        }
    }

    // Each body read twice (the second time from the elements of the first) and once after another
    // list: always what a whole parse says.
    void bodies()
    {
        QFETCH(QByteArray, body);
        QJsonParseError error;
        const QJsonDocument whole = QJsonDocument::fromJson(body, &error);
        const bool isList = error.error == QJsonParseError::NoError && whole.isArray();
        JsonListReader reader;
        const QVariantList expected = whole.array().toVariantList();
        for (int pass = 0; pass < 2; ++pass) {
            QVariantList list;
            QCOMPARE(reader.read(body, list), isList);
            if (isList)
                QCOMPARE(list, expected);
        }
        JsonListReader other;
        QVariantList list;
        other.read(q("[{'_id':'a','n':1},{'t':'two spaces'},{}]"), list);
        QCOMPARE(other.read(body, list), isList);
        if (isList) {
            QCOMPARE(list, expected);
            // Of the same kinds, too: texts stay texts, whole numbers stay whole.
            for (qsizetype i = 0; i < list.size(); ++i)
                QCOMPARE(list[i].typeId(), expected[i].typeId());
        }
    }

    // An element that comes again, however laid out, is the value read before; a changed one is new.
    void unchangedElementsAreReused()
    {
        JsonListReader reader;
        QVariantList first;
        QVERIFY(reader.read(q("[{'_id':'a','n':1},{'_id':'b','n':2}]"), first));
        QVariantList second;
        QVERIFY(reader.read(QByteArray("[ {\"_id\": \"a\", \"n\": 1},\n {\"_id\": \"b\", \"n\": 3} ]"), second));
        QCOMPARE(second.size(), 2);
        // The element that came again is the very map read before; the changed one is new.
        QVERIFY(second.at(0).toMap().isSharedWith(first.at(0).toMap()));
        QVERIFY(!second.at(1).toMap().isSharedWith(first.at(1).toMap()));
        QCOMPARE(second.at(1).toMap().value("n").toInt(), 3);
        QVariantMap a = second.at(0).toMap();
        a.insert("n", 5); // a reader's own copy: the reader's values are left as they were
        QVariantList third;
        QVERIFY(reader.read(q("[{'_id':'a','n':1}]"), third));
        QCOMPARE(third.at(0).toMap().value("n").toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(JsonListReaderTest)
#include "tst_jsonlistreader.moc"
