// Lists read element by element: the same verdict and values as a whole parse, on bodies as a server,
// a proxy or a cut connection may give them; elements that come again are not parsed again.
#include "jsonlistreader.h"

#include <QJsonDocument>
#include <QJsonObject>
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
        for (int pass = 0; pass < 2; ++pass) {
            QJsonArray list;
            QCOMPARE(reader.read(body, list), isList);
            if (isList)
                QCOMPARE(list, whole.array());
        }
        JsonListReader other;
        QJsonArray list;
        other.read(q("[{'_id':'a','n':1},{'t':'two spaces'},{}]"), list);
        QCOMPARE(other.read(body, list), isList);
        if (isList)
            QCOMPARE(list, whole.array());
    }

    // An element that comes again, however laid out, is the value read before; a changed one is new.
    void unchangedElementsAreReused()
    {
        JsonListReader reader;
        QJsonArray first;
        QVERIFY(reader.read(q("[{'_id':'a','n':1},{'_id':'b','n':2}]"), first));
        QJsonArray second;
        QVERIFY(reader.read(QByteArray("[ {\"_id\": \"a\", \"n\": 1},\n {\"_id\": \"b\", \"n\": 3} ]"), second));
        QCOMPARE(second.size(), 2);
        // Shared values compare without reading their fields; the changed element differs.
        QVERIFY(second.at(0).toObject() == first.at(0).toObject());
        QCOMPARE(second.at(1).toObject().value("n").toInt(), 3);
        QJsonObject a = second.at(0).toObject();
        a.insert("n", 5); // a reader's own copy: the reader's values are left as they were
        QJsonArray third;
        QVERIFY(reader.read(q("[{'_id':'a','n':1}]"), third));
        QCOMPARE(third.at(0).toObject().value("n").toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(JsonListReaderTest)
#include "tst_jsonlistreader.moc"
