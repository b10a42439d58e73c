// The icon provider, the icon set in the resources, and the logo images.
#include "iconprovider.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtTest>

namespace {

// Every icon name the screens use.
const QStringList kIconNames = {
    "a-arrow-down", "a-arrow-up", "arrow-left", "arrow-right", "bike", "calendar", "camera", "chart-column",
    "check", "chef-hat", "chevron-down", "chevron-left", "chevron-right", "circle-check", "circle-x", "clock",
    "cloud-off", "cloud-upload", "copy", "external-link", "eye-off", "eye", "globe", "image", "inbox",
    "key-round", "languages", "layout-dashboard", "lock", "log-out", "map-pin", "maximize-2", "message-circle",
    "minimize-2", "minus", "monitor", "moon", "package-check", "package", "panel-left-close", "panel-left-open",
    "pencil", "phone", "plus", "printer", "receipt-text", "refresh-cw", "search", "settings", "shopping-bag",
    "shopping-cart", "sparkles", "store", "sun", "trash-2", "trending-up", "triangle-alert", "undo-2", "user",
    "users", "utensils", "volume-2", "volume-x", "wifi-off", "x",
};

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

    void everyNameResolves()
    {
        QCOMPARE(kIconNames.size(), 65);
        IconProvider provider;
        for (const QString &name : kIconNames) {
            const QImage image = provider.requestImage(name + QStringLiteral("/000000"), nullptr, QSize(24, 24));
            QVERIFY2(maxAlpha(image) > 200, qPrintable(name));
        }
        // And nothing else is stored.
        QStringList stored = QDir(QStringLiteral(":/icons")).entryList({QStringLiteral("*.svg")});
        stored.replaceInStrings(QStringLiteral(".svg"), QString());
        QStringList expected = kIconNames;
        expected.sort();
        stored.sort();
        QCOMPARE(stored, expected);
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
