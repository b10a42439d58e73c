// The icon provider, the icon set in the resources, and the logo images.
#include "iconprovider.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QHash>
#include <QSet>
#include <QSvgRenderer>
#include <QtTest>

namespace {

// The names of the icon set as stored in the resources.
QStringList storedNames()
{
    QStringList stored = QDir(QStringLiteral(":/icons")).entryList({QStringLiteral("*.svg")});
    stored.replaceInStrings(QStringLiteral(".svg"), QString());
    stored.sort();
    return stored;
}

// Reads the icon names that UI documents ask for, without running them: the string literals given
// to a key that names an icon (`iconName`, `icon`, `icons`, any key ending in "Icon" or "Icons",
// and `name` inside an `Icon` element), and every "image://icon/NAME" address. Literals that are
// compared, used as an index or passed to a call are not names.
class IconNameScanner
{
public:
    static QSet<QString> scan(const QString &source)
    {
        IconNameScanner scanner(withoutComments(source));
        return scanner.run();
    }

private:
    explicit IconNameScanner(QString text)
        : m_text(std::move(text))
    {
        // Functions of the document that take an icon name: the position of that parameter.
        static const QRegularExpression function(
            QStringLiteral("(?:function\\s+(\\w+)\\s*|(?:const|let|var)\\s+(\\w+)\\s*=\\s*(?:function\\s*)?)"
                           "\\(([^()]*)\\)"));
        for (auto it = function.globalMatch(m_text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const QString name = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
            const QStringList parameters = match.captured(3).split(u',');
            for (qsizetype i = 0; i < parameters.size(); ++i) {
                if (isIconKey(parameters.at(i).trimmed()))
                    m_iconParameter.insert(name, int(i));
            }
        }
    }

    // Comments become spaces, so positions and line breaks stay as they were.
    static QString withoutComments(const QString &source)
    {
        QString text = source;
        const qsizetype n = text.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QChar c = text.at(i);
            if (c == u'"' || c == u'\'' || c == u'`') {
                i = stringEnd(text, i);
                continue;
            }
            if (c == u'/' && i + 1 < n && text.at(i + 1) == u'/') {
                while (i < n && text.at(i) != u'\n')
                    text[i++] = u' ';
                --i;
            } else if (c == u'/' && i + 1 < n && text.at(i + 1) == u'*') {
                while (i < n && !(text.at(i) == u'*' && i + 1 < n && text.at(i + 1) == u'/')) {
                    if (text.at(i) != u'\n')
                        text[i] = u' ';
                    ++i;
                }
                if (i < n)
                    text[i] = u' ';
                if (i + 1 < n)
                    text[i + 1] = u' ';
                ++i;
            }
        }
        return text;
    }

    // The position of the closing quote of the literal that opens at `at`.
    static qsizetype stringEnd(const QString &text, qsizetype at)
    {
        const QChar quote = text.at(at);
        qsizetype i = at + 1;
        while (i < text.size() && text.at(i) != quote) {
            if (text.at(i) == u'\\')
                ++i;
            ++i;
        }
        return i;
    }

    static bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

    static bool isIconKey(const QString &key)
    {
        static const QRegularExpression pattern(QStringLiteral("^(icon|icons|iconName)$|[a-z0-9](Icon|Icons)$"));
        return pattern.match(key).hasMatch();
    }

    QSet<QString> run()
    {
        QSet<QString> names;
        static const QRegularExpression shape(QStringLiteral("^[a-z0-9]+(-[a-z0-9]+)*$"));
        static const QRegularExpression address(QStringLiteral("image://icon/([a-z0-9]+(?:-[a-z0-9]+)*)"));
        for (auto it = address.globalMatch(m_text); it.hasNext();)
            names.insert(it.next().captured(1));
        for (qsizetype i = 0; i < m_text.size(); ++i) {
            const QChar c = m_text.at(i);
            if (c != u'"' && c != u'\'' && c != u'`')
                continue;
            const qsizetype end = stringEnd(m_text, i);
            const QString literal = m_text.mid(i + 1, end - i - 1);
            if (shape.match(literal).hasMatch() && !isOperand(i, end) && givenToIcon(i))
                names.insert(literal);
            i = end;
        }
        return names;
    }

    QChar before(qsizetype at) const
    {
        for (qsizetype i = at - 1; i >= 0; --i) {
            if (!m_text.at(i).isSpace())
                return m_text.at(i);
        }
        return {};
    }

    qsizetype skipSpaceBack(qsizetype at) const
    {
        while (at >= 0 && m_text.at(at).isSpace())
            --at;
        return at;
    }

    // A literal that is compared, used as an index or key, or handed to a call.
    bool isOperand(qsizetype open, qsizetype close) const
    {
        const QString after = m_text.mid(close + 1, 4).trimmed();
        if (after.startsWith(QLatin1String("==")) || after.startsWith(QLatin1String("!=")))
            return true;
        const qsizetype prev = skipSpaceBack(open - 1);
        if (prev < 0)
            return false;
        const QChar p = m_text.at(prev);
        // A quoted key of an object: { "orders": ... }.
        if (after.startsWith(u':') && (p == u'{' || p == u','))
            return true;
        if (p == u'=' && prev > 0 && (m_text.at(prev - 1) == u'=' || m_text.at(prev - 1) == u'!'))
            return true;
        if (p == u'[' || p == u'(') {
            const qsizetype owner = skipSpaceBack(prev - 1);
            // name[...] or name(...): an index or an argument; a bare ( or [ is a group or a list.
            // The first argument of a function that takes an icon there is left to the walk back.
            if (p == u'(' && m_iconParameter.value(wordEndingAt(owner), -1) == 0)
                return false;
            if (owner >= 0 && (isWordChar(m_text.at(owner)) || m_text.at(owner) == u')' || m_text.at(owner) == u']'))
                return true;
        }
        return false;
    }

    // Walks back from a literal to the key its value belongs to, within the statement. A literal
    // under a key of an object (`{ status: "Pending", icon: "chef-hat" }`) belongs to that key,
    // unless the object is itself a map of icons (`sourceIcons: ({ online: "globe" })`).
    bool givenToIcon(qsizetype at) const
    {
        int depth = 0;
        bool innerKey = false;
        bool leftObject = false;
        // Arguments before the literal's in the innermost call or list being walked out of.
        int commas = 0;
        for (qsizetype i = at - 1; i >= 0; --i) {
            const QChar c = m_text.at(i);
            if (c == u'"' || c == u'\'' || c == u'`') {
                // Back over another literal on the way.
                const QChar quote = c;
                --i;
                while (i >= 0 && !(m_text.at(i) == quote && (i == 0 || m_text.at(i - 1) != u'\\')))
                    --i;
                continue;
            }
            if (c == u')' || c == u']' || c == u'}') {
                ++depth;
            } else if (c == u'(' || c == u'[') {
                if (depth > 0) {
                    --depth;
                    continue;
                }
                if (c == u'(' && !innerKey && m_iconParameter.value(wordEndingAt(skipSpaceBack(i - 1)), -1) == commas)
                    return true;
                commas = 0;
            } else if (c == u',' && depth == 0) {
                ++commas;
            } else if (c == u'{') {
                if (depth > 0) {
                    --depth;
                    continue;
                }
                if (!opensObject(i))
                    return false;
                leftObject = leftObject || innerKey;
                commas = 0;
            } else if (c == u';' && depth == 0) {
                return false;
            } else if (c == u'\n' && depth == 0 && !continues(i)) {
                return false;
            } else if (c == u':' && depth == 0) {
                const QString key = keyBefore(i);
                if (key.isEmpty())
                    continue;
                if (!innerKey) {
                    if (isIconKey(key) || (key == QLatin1String("name") && elementOf(i) == QLatin1String("Icon")))
                        return true;
                    innerKey = true;
                } else if (leftObject) {
                    return key == QLatin1String("icons") || key.endsWith(QLatin1String("Icons"));
                }
            }
        }
        return false;
    }

    // A brace that opens an object literal, not an element's or a function's block.
    bool opensObject(qsizetype brace) const
    {
        const qsizetype prev = skipSpaceBack(brace - 1);
        if (prev < 0)
            return false;
        const QChar p = m_text.at(prev);
        if (p == u'(' || p == u':' || p == u',' || p == u'[' || p == u'?' || p == u'|' || p == u'&')
            return true;
        if (p == u'=')
            return prev == 0 || m_text.at(prev - 1) != u'>' && m_text.at(prev - 1) != u'=';
        return m_text.left(prev + 1).endsWith(QLatin1String("return"));
    }

    // The identifier whose last character is at `last`, or "".
    QString wordEndingAt(qsizetype last) const
    {
        qsizetype first = last;
        while (first >= 0 && isWordChar(m_text.at(first)))
            --first;
        return last < 0 ? QString() : m_text.mid(first + 1, last - first);
    }

    // A line break at `at` inside one expression: the line before ends in an operator, or the
    // line after starts with one.
    bool continues(qsizetype at) const
    {
        static const QString operators = QStringLiteral("?:+-*/|&.,=<>!([{");
        const qsizetype prev = skipSpaceBack(at - 1);
        if (prev >= 0 && operators.contains(m_text.at(prev)))
            return true;
        qsizetype next = at + 1;
        while (next < m_text.size() && m_text.at(next).isSpace())
            ++next;
        return next < m_text.size() && operators.contains(m_text.at(next));
    }

    // The key of a colon at `colon`, or "" for the colon of a condition (`a ? b : c`) or a case.
    QString keyBefore(qsizetype colon) const
    {
        const qsizetype last = skipSpaceBack(colon - 1);
        qsizetype first = last;
        while (first >= 0 && isWordChar(m_text.at(first)))
            --first;
        if (first == last)
            return {};
        const QString word = m_text.mid(first + 1, last - first);
        // What stands before the key: the start of a statement, or a property declaration.
        qsizetype prev = first;
        while (prev >= 0 && m_text.at(prev).isSpace() && m_text.at(prev) != u'\n')
            --prev;
        if (prev < 0 || m_text.at(prev) == u'\n' || m_text.at(prev) == u'{' || m_text.at(prev) == u','
            || m_text.at(prev) == u';')
            return word == QLatin1String("case") || word == QLatin1String("default") ? QString() : word;
        static const QRegularExpression declaration(
            QStringLiteral("\\bproperty\\s+[\\w<>.]+\\s*$"));
        if (declaration.match(m_text.left(first + 1)).hasMatch())
            return word;
        return {};
    }

    // The type of the element whose block holds `at` ("" inside a script block).
    QString elementOf(qsizetype at) const
    {
        int depth = 0;
        for (qsizetype i = at - 1; i >= 0; --i) {
            const QChar c = m_text.at(i);
            if (c == u'}') {
                ++depth;
            } else if (c == u'{') {
                if (depth-- > 0)
                    continue;
                static const QRegularExpression type(QStringLiteral("(?:^|[\\s:])([A-Z][\\w.]*)\\s*$"));
                const QRegularExpressionMatch match = type.match(m_text.left(i).right(200));
                return match.hasMatch() ? match.captured(1) : QString();
            }
        }
        return {};
    }

    QString m_text;
    QHash<QString, int> m_iconParameter;
};

// Every icon name asked for by the program's UI documents and sources, with the files that ask.
QMap<QString, QStringList> askedNames()
{
    QMap<QString, QStringList> asked;
    const QString root = QStringLiteral(ZANVO_SOURCE_DIR "/app");
    QDirIterator it(root, {QStringLiteral("*.qml"), QStringLiteral("*.js"), QStringLiteral("*.cpp"),
                           QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        const bool document = path.endsWith(QLatin1String(".qml")) || path.endsWith(QLatin1String(".js"));
        QSet<QString> names;
        if (document) {
            names = IconNameScanner::scan(text);
        } else {
            static const QRegularExpression address(QStringLiteral("image://icon/([a-z0-9]+(?:-[a-z0-9]+)*)"));
            for (auto match = address.globalMatch(text); match.hasNext();)
                names.insert(match.next().captured(1));
        }
        for (const QString &name : std::as_const(names))
            asked[name].append(QDir(root).relativeFilePath(path));
    }
    return asked;
}

// Total ink of an image: the sum of its alpha, in whole pixels.
double ink(const QImage &image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(image.pixel(x, y)) / 255.0;
    return sum;
}

int maxAlpha(const QImage &image)
{
    int best = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            best = std::max(best, qAlpha(image.pixel(x, y)));
    return best;
}

} // namespace

class IconsTest : public QObject
{
    Q_OBJECT

private slots:
    void tint_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<int>("alpha");
        QTest::newRow("six digits") << "check/ff0000" << QColor(255, 0, 0) << 255;
        QTest::newRow("eight digits, half opacity") << "check/80ff0000" << QColor(255, 0, 0) << 128;
        QTest::newRow("lower-case blue") << "check/1e90ff" << QColor(0x1e, 0x90, 0xff) << 255;
        QTest::newRow("white at half") << "minus/80ffffff" << QColor(Qt::white) << 128;
    }

    void tint()
    {
        QFETCH(QString, id);
        QFETCH(QColor, color);
        QFETCH(int, alpha);
        IconProvider provider;
        QSize size;
        const QImage image = provider.requestImage(id, &size, QSize(36, 36));
        QCOMPARE(size, QSize(36, 36));
        QCOMPARE(image.size(), QSize(36, 36));
        QVERIFY(qAbs(maxAlpha(image) - alpha) <= 1);
        // Every well-covered pixel carries the asked colour.
        int checked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() < alpha / 2)
                    continue;
                ++checked;
                QVERIFY2(qAbs(pixel.red() - color.red()) <= 3 && qAbs(pixel.green() - color.green()) <= 3
                             && qAbs(pixel.blue() - color.blue()) <= 3,
                         qPrintable(QStringLiteral("%1 at %2,%3").arg(pixel.name(QColor::HexArgb)).arg(x).arg(y)));
            }
        }
        QVERIFY(checked > 20);
    }

    void filledPartTakesTheTint()
    {
        // key-round's dot is filled with currentColor as well as stroked with it.
        IconProvider provider;
        const QImage image = provider.requestImage(QStringLiteral("key-round/00ff00"), nullptr, QSize(240, 240));
        QCOMPARE(image.pixelColor(165, 75), QColor(0, 255, 0));
    }

    void strokesAreThinned()
    {
        IconProvider provider;
        const QSize big(240, 240);
        const QImage thinned = provider.requestImage(QStringLiteral("minus/000000"), nullptr, big);
        QFile file(QStringLiteral(":/icons/minus.svg"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QImage original(big, QImage::Format_ARGB32_Premultiplied);
        original.fill(Qt::transparent);
        QSvgRenderer renderer(file.readAll());
        QPainter painter(&original);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        // minus is one line 14 units long with round caps: its area is 14 w + pi (w / 2)^2 in view-box units.
        const double unit = 10.0 * 10.0;
        auto area = [](double w) { return 14 * w + M_PI * w * w / 4; };
        QVERIFY(qAbs(ink(original) / unit - area(2.0)) < 0.3);
        QVERIFY2(qAbs(ink(thinned) / unit - area(1.75)) < 0.3, qPrintable(QString::number(ink(thinned) / unit)));
    }

    void sizeFallsBackTo24_data()
    {
        QTest::addColumn<QSize>("requested");
        QTest::newRow("0 x 0") << QSize(0, 0);
        QTest::newRow("width 0") << QSize(0, 36);
        QTest::newRow("height 0") << QSize(36, 0);
        QTest::newRow("negative") << QSize(-1, -1);
        QTest::newRow("one negative") << QSize(36, -5);
    }

    void sizeFallsBackTo24()
    {
        QFETCH(QSize, requested);
        IconProvider provider;
        QSize size;
        const QImage image = provider.requestImage(QStringLiteral("check/000000"), &size, requested);
        QCOMPARE(size, QSize(24, 24));
        QCOMPARE(image.size(), QSize(24, 24));
        QVERIFY(maxAlpha(image) > 200);
        QCOMPARE(provider.requestImage(QStringLiteral("check/000000"), nullptr, requested).size(), QSize(24, 24));
    }

    void unknownNameIsTransparent_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("unknown") << "no-such-icon/000000";
        QTest::newRow("empty name") << "/000000";
        QTest::newRow("empty id") << "";
    }

    void unknownNameIsTransparent()
    {
        QFETCH(QString, id);
        IconProvider provider;
        const QImage image = provider.requestImage(id, nullptr, QSize(20, 20));
        QCOMPARE(image.size(), QSize(20, 20));
        QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(maxAlpha(image), 0);
    }

    // The forms in which the UI documents name icons, and the literals beside them that are not names.
    void scannerReadsEveryForm_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("Icon element") << "Icon {\n    name: \"clock\"\n    size: 18\n}" << QStringList{"clock"};
        QTest::newRow("Icon as a delegate") << "delegate: Icon { name: \"inbox\"; color: \"white\" }"
                                            << QStringList{"inbox"};
        QTest::newRow("name of another element") << "Repeater {\n    name: \"counter\"\n}" << QStringList{};
        QTest::newRow("condition with a comparison")
            << "iconName: Updater.status === \"ready\" ? \"circle-check\"\n"
               "          : root.busy ? \"clock\" : \"\"" << QStringList{"circle-check", "clock"};
        QTest::newRow("declared property") << "readonly property string stateIcon: root.offline\n"
                                              "    ? (root.sending > 0 ? \"cloud-off\" : \"wifi-off\") : \"check\""
                                           << QStringList{"check", "cloud-off", "wifi-off"};
        QTest::newRow("objects in a list")
            << "readonly property var columns: [\n"
               "    { status: \"Pending\", title: \"kds.new\", icon: \"chef-hat\", dot: \"#eab308\" },\n"
               "    { status: \"Ready\", icon: \"shopping-bag\" }\n]" << QStringList{"chef-hat", "shopping-bag"};
        QTest::newRow("map with quoted keys")
            << "readonly property var icons: ({\n    \"orders\": \"receipt-text\",\n    \"pos\": \"shopping-cart\"\n})"
            << QStringList{"receipt-text", "shopping-cart"};
        QTest::newRow("map with plain keys") << "property var sourceIcons: ({ online: \"globe\", phone: \"phone\" })"
                                             << QStringList{"globe", "phone"};
        QTest::newRow("returned object") << "function tone(kind) {\n    switch (kind) {\n"
                                            "    case \"good\": return { width: 1.5, icon: \"sparkles\" }\n    }\n}"
                                         << QStringList{"sparkles"};
        QTest::newRow("argument of a function that takes an icon")
            << "function headline() {\n    const tile = (label, icon, value) => ({ label: label, iconName: icon })\n"
               "    return [tile(\"rep.revenue\", \"chart-column\", \"\"),\n"
               "            tile(\"rep.profit\", \"trending-up\", I18n.money(\"x-y\", 2))]\n}\n"
               "function mark(icon, tone) { }\nmark(\"bike\", \"red\")"
            << QStringList{"bike", "chart-column", "trending-up"};
        QTest::newRow("index and call") << "iconName: root.icons[\"settings\"] ?? pick(\"x\")" << QStringList{};
        QTest::newRow("a colour is no icon") << "property color iconColor: \"white\"\niconSize: \"big\""
                                             << QStringList{};
        QTest::newRow("address") << "source: \"image://icon/map-pin/ffffff\"" << QStringList{"map-pin"};
        QTest::newRow("comments") << "// iconName: \"bike\"\n/* icon: \"camera\" */\niconName: \"plus\" // \"minus\""
                                  << QStringList{"plus"};
        QTest::newRow("next statement") << "iconName: root.name\ntext: \"close\"" << QStringList{};
    }

    void scannerReadsEveryForm()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, names);
        QStringList found = IconNameScanner::scan(source).values();
        found.sort();
        QCOMPARE(found, names);
    }

    // Every icon a screen asks for is in the set, and draws.
    void everyAskedNameResolves()
    {
        const QMap<QString, QStringList> asked = askedNames();
        // The scan reaches the screens: a few names each asked for in a different form.
        for (const char *known : {"chef-hat", "receipt-text", "external-link", "cloud-upload", "circle-check"})
            QVERIFY2(asked.contains(QLatin1String(known)), known);
        const QStringList stored = storedNames();
        IconProvider provider;
        QStringList missing;
        for (auto it = asked.cbegin(); it != asked.cend(); ++it) {
            const QImage image = provider.requestImage(it.key() + QStringLiteral("/000000"), nullptr, QSize(24, 24));
            if (!stored.contains(it.key()) || maxAlpha(image) <= 200)
                missing.append(it.key() + QStringLiteral(" (") + it.value().join(QStringLiteral(", ")) + u')');
        }
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not in the icon set: ") + missing.join(u' ')));
    }

    // The script that takes the set from the icon package lists exactly the stored icons, so
    // running it again keeps them all.
    void storedSetMatchesScript()
    {
        const QStringList stored = storedNames();
        QFile script(QStringLiteral(ZANVO_SOURCE_DIR "/tools/fetch-icons.sh"));
        QVERIFY(script.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(script.readAll());
        const QRegularExpressionMatch list = QRegularExpression(QStringLiteral("names=\\(([^)]*)\\)")).match(text);
        QVERIFY(list.hasMatch());
        QStringList listed = list.captured(1).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        listed.sort();
        QCOMPARE(listed, stored);
    }

    void logoSizes()
    {
        for (int size : {16, 24, 32, 48, 64, 128, 256}) {
            const QImage logo(QStringLiteral(":/logo/zanvo-%1.png").arg(size));
            QCOMPARE(logo.size(), QSize(size, size));
            // Orange on the left, red on the right, transparent outside the rounded corner.
            const QColor left = logo.pixelColor(size / 8, size / 2);
            const QColor right = logo.pixelColor(size - 1 - size / 8, size / 2);
            QVERIFY2(left.red() > 230 && left.green() > 100 && left.blue() < 60, qPrintable(left.name()));
            QVERIFY2(right.red() > 220 && right.green() < 90, qPrintable(right.name()));
            QCOMPARE(logo.pixelColor(0, 0).alpha(), 0);
        }
    }
};

QTEST_GUILESS_MAIN(IconsTest)
#include "tst_icons.moc"
