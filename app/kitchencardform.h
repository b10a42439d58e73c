#pragma once

#include <QList>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// What a kitchen card shows of its order in the room its column gives it, decided in one place
// from one rule: the cook always sees which order it is (its number), and every dish and every
// note the card does not draw whole is counted on it. Where the room is short, the action strip
// gives way first (the card itself still takes the tap at the column's top), then the band of a
// call awaited, the info line and the minutes' own row; a dish is never dropped without its count.
// A card whose head is scrolled above the column's top keeps its head at the top of what shows,
// the rest scrolling under it. Too short for the count under its first dish, the card says it on its
// number's line in place of the minutes (with no dish under the head where even the first does not
// fit: the count then counts them all). Too short for its head, it shows one row, its number and
// the count of its dishes; too short even for that, it is not drawn and its column counts it with
// the cards under its foot.
//
// Every height is measured by the card on its parts as they are laid out at its width, whatever it
// shows of them; every place is in the card's own terms, from its top edge.
struct KitchenCardParts
{
    struct Dish
    {
        qreal name = 0; // the quantity and the dish's name, the higher of the two
        QList<qreal> notes; // each line of its notes
    };

    qreal pad = 16; // the card's inner margin
    qreal gap = 8; // between the card's parts
    qreal noteGap = 2; // between a dish's name and its notes
    qreal band = 0; // the band of a call awaited; 0 when the order waits for none
    qreal headLine = 0; // the number's line (the number, its reference and minutes beside it)
    qreal headMore = 0; // what the number's block adds under that line (a moved reference, the minutes)
    QList<qreal> lead; // the lines before the dishes that give way: a step set aside, the info line, the rule
    QList<Dish> dishes;
    qreal sign = 0; // the sign that counts what the card hides, on one line
    qreal actionGap = 4; // over the action strip
    qreal action = 0; // the action strip; 0 on a card that has none (waiting for its call)
    qreal rowLeast = 0; // the one-row form at its smallest text
    bool headSign = false; // the number's line has room for the count at its end, in place of the minutes
    qreal heldLine = 0; // the number's line held at the column's top, smaller, with room for the count; 0: headLine
};

struct KitchenCardForm
{
    enum Kind { Whole, Cut, Row, Hidden };

    Kind kind = Whole;
    // Places of what is drawn, -1 for what is not. `lines` runs through the dishes in order: each
    // dish's name, then its notes.
    qreal bandY = -1;
    qreal headY = -1;
    // The head held at the column's top while the rest scrolls under it: the number's line alone,
    // smaller, its count at its end.
    bool held = false;
    bool headMore = false;
    QList<qreal> leadY;
    QList<qreal> lines;
    qreal signY = -1;
    // The count stands on the number's line, in place of the minutes (the column is too short for
    // it under the lines shown).
    bool signOnHead = false;
    qreal actionY = -1;
    // Where the first line hidden under those drawn stands when the card is drawn whole (what a tap
    // on the sign brings into view); -1 when none is.
    qreal nextHidden = -1;
    int hiddenDishes = 0; // dishes whose name is not drawn
    int hiddenNotes = 0; // notes not drawn of the dishes whose name is
    // A tap on the card steps its order (its action shows, or it stands at the column's top);
    // otherwise a tap brings it into view.
    bool stepsOnTap = false;

    int hidden() const { return hiddenDishes + hiddenNotes; }
};

namespace KitchenCard {

// The card's height: all of its parts drawn.
qreal height(const KitchenCardParts &parts);
// The form of a card whose parts are `parts`, shown in its column from `top` down to `bottom` (its
// own terms: `top` above 0 while the column's top cuts it, `bottom` under its height while
// nothing cuts its foot).
KitchenCardForm decide(const KitchenCardParts &parts, qreal top, qreal bottom);

} // namespace KitchenCard

// The rule for the cards' QML: `decide(parts, top, bottom)` with the parts as a map of the members
// above (`dishes` a list of {name, notes}), the form as a map of the members above (`kind` one of
// "whole", "cut", "row", "hidden"), plus `height`.
class KitchenCardRule : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QVariantMap decide(const QVariantMap &parts, qreal top, qreal bottom) const;
    Q_INVOKABLE qreal height(const QVariantMap &parts) const;

    static KitchenCardParts partsFrom(const QVariantMap &map);
    static QVariantMap toMap(const KitchenCardForm &form);
};
