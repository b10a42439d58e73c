#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The width of the widest word of a text in a font: what a text that wraps only between words
// needs at the least. Texts come back often (the same dishes on many cards, a card made again as
// its column scrolls): each is measured once.
class WordWidth : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // `pixelSize` as a font's pixel size takes it (a whole number of pixels, at least 1); `weight`
    // one of the font's weights (400 regular, 700 bold).
    Q_INVOKABLE qreal widest(const QString &text, const QString &family, qreal pixelSize, int weight);

private:
    QHash<QString, qreal> m_known;
};
