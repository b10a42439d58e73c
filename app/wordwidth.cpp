/*
 * Measures texts with Qt's font metrics and text layout, and keeps the results in two hashes, one
 * for word widths and one for wrapped heights. setHeight takes its pixel size from setSize, which
 * scales by what widest returns, and then has wrappedHeight lay the text out at that size. Both
 * hashes are changed without a lock, so calls must not overlap across threads.
 */
#include "wordwidth.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Enough for every dish, note and line of a busy evening; past it the measures start again.
constexpr qsizetype kKept = 4096;

} // namespace

qreal WordWidth::widest(const QString &text, const QString &family, qreal pixelSize, int weight)
{
    const int pixels = std::max(1, int(pixelSize));
    const QString key = QString::number(pixels) + QLatin1Char('/') + QString::number(weight) + QLatin1Char('/')
                        + family + QLatin1Char('/') + text;
    const auto known = m_known.constFind(key);
    if (known != m_known.cend())
        return known.value();

    QFont font(family);
    font.setPixelSize(pixels);
    font.setWeight(QFont::Weight(weight));
    const QFontMetricsF metrics(font);
    qreal most = 0;
    qsizetype start = -1;
    // Runs one step past the end so that the last word is closed too: "ab cde" is measured at i =
    // 2 and i = 6.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool space = i == text.size() || text.at(i).isSpace();
        if (space && start >= 0) {
            most = std::max(most, metrics.horizontalAdvance(QStringView(text).mid(start, i - start).toString()));
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    // Clearing before the insert keeps the hash at 4096 entries or fewer.
    if (m_known.size() >= kKept)
        m_known.clear();
    m_known.insert(key, most);
    return most;
}

qreal WordWidth::wrappedHeight(const QString &text, const QString &family, qreal pixelSize, int weight,
                               qreal width)
{
    const QString key = QString::number(std::max(1, int(pixelSize))) + QLatin1Char('/') + QString::number(weight)
                        + QLatin1Char('/') + QString::number(width, 'g', 10) + QLatin1Char('/') + family
                        + QLatin1Char('/') + text;
    const auto known = m_heights.constFind(key);
    if (known != m_heights.cend())
        return known.value();

    QFont font(family);
    font.setPixelSize(std::max(1, int(pixelSize)));
    font.setWeight(QFont::Weight(weight));
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides how much text the line takes, so it is set before the height is read
        // and the next line is created.
        line.setLineWidth(std::max<qreal>(1, width));
        height += line.height();
    }
    layout.endLayout();
    if (m_heights.size() >= kKept)
        m_heights.clear();
    return m_heights.insert(key, std::ceil(height)).value();
}

int WordWidth::setSize(const QString &text, const QString &family, qreal pixelSize, int weight, qreal width)
{
    const int size = std::max(1, int(pixelSize));
    if (width <= 0)
        return size;
    const qreal most = widest(text, family, size, weight);
    if (most <= width)
        return size;
    // Scales in proportion, with 1 px to spare: size 20, width 100 and a widest word of 124 give
    // 20 * 100 / 125 = 16. At width 50 the result would be 8, so 14 is returned, and wrappedHeight
    // may then break inside the word. A size already below 14 is kept.
    return std::max(std::min(14, size), int(std::floor(size * width / (most + 1))));
}

qreal WordWidth::setHeight(const QString &text, const QString &family, qreal pixelSize, int weight, qreal width)
{
    return wrappedHeight(text, family, setSize(text, family, pixelSize, weight, width), weight, width);
}
