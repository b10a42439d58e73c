#pragma once

#include <QQuickImageProvider>

// Draws the program's line icons in any colour and size: the image id is the icon's name,
// "/" and a colour of 6 (rrggbb) or 8 (aarrggbb) hexadecimal digits, e.g. "check/ff0000".
class IconProvider : public QQuickImageProvider
{
public:
    IconProvider();
    ~IconProvider() override;

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};
