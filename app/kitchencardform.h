#pragma once

#include <QList>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// What a kitchen card shows of its order in the room its column gives it, decided in one place.
//
// A card that fits its column is drawn whole and is the button of its order. One a little taller
// that can still show every dish and note with its step does so, as high as what it then draws (no
// room is kept for a count it does not show): the rule under its lead lines gives way first, then,
// at rest in its column (not cut by its foot), the lead lines from the last (the info line) and
// what stands under the number's line. A card that steps on a tap always shows its step. Otherwise the card is as high as the column and shows, from its top, its number
// and as many whole parts of its order (a dish's name, a note) as fit, in order, over the count of
// what it leaves out, with its action at the foot only where the action steps it (`cutAction`): a
// tap opens the order whole over the display. Where the room is short, what stands under the
// number's line and the lines before the dishes give way first, then the action, then the count's
// size, then the first dish's size: the first dish always shows where the room holds the number's
// line, that dish at its least and the count at its least size. The band of a call awaited never
// gives way: it says why the card takes no step.
//
// The column's foot may cut a card too (the room under its top in view is then less than its
// height): it is drawn as a card that tall would be, or not at all where that room holds less than
// its number and its first dish (`leastRoom`).
//
// Every height is measured on the card's parts as they are set at its width, whatever it shows of
// them; every place is in the card's own terms, from its top edge.
struct KitchenCardParts
{
    struct Dish
    {
        qreal name = 0; // the quantity and the dish's name, the higher of the two
        QList<qreal> notes; // each of its notes, whole
    };

    qreal pad = 16; // the card's inner margin
    qreal gap = 8; // between the card's parts
    qreal noteGap = 2; // between a dish's name and its notes
    qreal band = 0; // the band of a call awaited; 0 when the order waits for none
    qreal headLine = 0; // the number's line (the number, its reference and minutes beside it)
    qreal headMore = 0; // what the number's block adds under that line (a moved reference, the minutes)
    QList<qreal> lead; // the lines before the dishes that give way: a step set aside, the info line, the rule
    QList<Dish> dishes;
    qreal sign = 0; // the count of what is left out, on one line
    qreal signLeast = 0; // the count at its least size; 0: `sign`
    qreal firstLeast = 0; // the first dish's name set smaller, at its least; 0: never smaller
    qreal actionGap = 4; // over the action strip
    qreal action = 0; // the action strip; 0 on a card that has none (waiting for its call)
    bool cutAction = true; // a card that leaves parts out keeps its action (it steps from there)
};

struct KitchenCardForm
{
    // Drawn whole: a tap anywhere steps its order.
    bool whole = true;
    // Drawn at all (a card the column's foot leaves too little room is not).
    bool drawn = true;
    // Places of what is drawn, -1 for what is not. `lines` runs through the dishes in order: each
    // dish's name, then its notes.
    qreal bandY = -1;
    qreal headY = -1;
    bool headMore = false;
    QList<qreal> leadY;
    QList<qreal> lines;
    // The count of what is left out, and the action under it. Where the room holds the number's
    // line and the first dish but not the count at its size under them, the count is set at its
    // least size, close under the dish and to the card's foot (`signLeast`).
    qreal signY = -1;
    bool signLeast = false;
    // Short even of that, the first dish's name set smaller into the room left, `firstHeight` high
    // (0: at its own size).
    qreal firstHeight = 0;
    qreal actionY = -1;
    int hiddenDishes = 0;
    int hiddenNotes = 0;
    // The card's height in its column: its parts as drawn, or the room where it leaves some out.
    qreal height = 0;
};

namespace KitchenCard {

// The card's height with all of its parts drawn.
qreal naturalHeight(const KitchenCardParts &parts);
// The card's height in a column of height `room`: its own, what it draws of itself where it shows
// every part in less, or the column's where it leaves parts out.
qreal height(const KitchenCardParts &parts, qreal room);
// The least room under its top in view with which a card is drawn: its number, its first dish and
// the count (or the whole card, where that is less).
qreal leastRoom(const KitchenCardParts &parts);
// The form of the card in a column of height `room` whose foot leaves `shown` of it in view
// (`shown` at least its height when nothing of it is cut).
KitchenCardForm decide(const KitchenCardParts &parts, qreal room, qreal shown);

} // namespace KitchenCard

// The rule for the cards' QML: `decide(parts, room, shown)` with the parts as a map of the members
// above (`dishes` a list of {name, notes}), the form as a map of the members above; `measure(parts,
// room)`: `height` and `leastRoom`.
class KitchenCardRule : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QVariantMap decide(const QVariantMap &parts, qreal room, qreal shown) const;
    Q_INVOKABLE QVariantMap measure(const QVariantMap &parts, qreal room) const;

    static KitchenCardParts partsFrom(const QVariantMap &map);
    static QVariantMap toMap(const KitchenCardForm &form);
};
