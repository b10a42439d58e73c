/*
 * Answers image requests by reading the icon's SVG from the program's resources, rewriting its
 * text with the wanted colour and a thinner stroke, and rendering it onto a transparent image. An
 * empty name or an icon that cannot be opened yields that transparent image, still at the full
 * size.
 */
#include "iconprovider.h"

#include <QColor>
#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace {

constexpr int kDefaultSize = 24;

} // namespace

IconProvider::IconProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

IconProvider::~IconProvider() = default;

QImage IconProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const QString name = id.section(QLatin1Char('/'), 0, 0);
    const QColor color = QColor::fromString(QLatin1Char('#') + id.section(QLatin1Char('/'), 1, 1));

    const QSize imageSize = requestedSize.width() > 0 && requestedSize.height() > 0
                                ? requestedSize
                                : QSize(kDefaultSize, kDefaultSize);
    if (size)
        *size = imageSize;

    QImage image(imageSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);

    QFile file(QStringLiteral(":/icons/%1.svg").arg(name));
    if (name.isEmpty() || !file.open(QIODevice::ReadOnly))
        return image;

    QByteArray svg = file.readAll();
    // Only the rgb part goes into the SVG; alpha is applied as the painter's opacity. "80ff0000"
    // draws in #ff0000 at 128 / 255, about half.
    svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    svg.replace("stroke-width=\"2\"", "stroke-width=\"1.75\"");

    QSvgRenderer renderer(svg);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(color.alphaF());
    renderer.render(&painter);
    painter.end();
    return image;
}
