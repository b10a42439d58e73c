#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The width of the widest word of a text in a font: what a text that wraps only between words
// needs at the least; and the height of a text so wrapped. Texts come back often (the same dishes
// on many cards, a card made again as its column scrolls): each is measured once.
//
// A kitchen text wraps only between words: a word wider than its line sets the whole text smaller,
// at the size where it fits (never under 14 px). `setSize` is that size and `setHeight` the height
// the text then takes: the one way the kitchen's cards and its opened order measure their texts,
// before any item of them is made.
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
    // The height of the text wrapped between words at `width`, as a plain text item lays it out:
    // what an item of that width would take before it is made.
    Q_INVOKABLE qreal wrappedHeight(const QString &text, const QString &family, qreal pixelSize, int weight,
                                    qreal width);
    // The size a kitchen text of `pixelSize` is set at in a line `width` wide (`pixelSize` where
    // the width is not known yet, 0 or less).
    Q_INVOKABLE int setSize(const QString &text, const QString &family, qreal pixelSize, int weight, qreal width);
    // Its height so set and wrapped at `width`.
    Q_INVOKABLE qreal setHeight(const QString &text, const QString &family, qreal pixelSize, int weight,
                                qreal width);

private:
    QHash<QString, qreal> m_known;
    QHash<QString, qreal> m_heights;
};
