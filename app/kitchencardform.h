#pragma once

#include <QList>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// What a kitchen card shows of its order in the room its column gives it, decided in one place
// from one rule: the cook reads every order whole, in order, and a tap steps only an order whose
// dishes the cook has had in view.
//
// A card its column shows whole is the button of its order. A card its column cuts is read forward,
// part by part: its number stays in view (held at the column's top while the rest scrolls under
// it), a dish never stands apart from its name (a dish whose notes go on under a held number shows
// its name again beside it), and what is left below what it draws is counted at the foot of the room,
// the same place every time: a tap there, or anywhere on the card but its action, brings the next
// lines. Read to its end, its action strip stands above that place, never under it. Such a card
// steps only from its action strip drawn whole.
//
// Where the room is short, the band of a call awaited, the minutes' own row and the info line give
// way first; too short for the number over its first dish, the card shows one row, its number and
// the count of its dishes; too short even for that, it is not drawn and its column counts it.
//
// A note is read by its text lines: as many whole lines of it as fit are drawn, the rest on the next
// tap, which brings the first line not yet shown (never a line cut through). A note shown in part is
// counted with what is left.
//
// Every height is measured by the card on its parts as they are laid out at its width, whatever it
// shows of them; every place is in the card's own terms, from its top edge.
struct KitchenCardParts
{
    struct Dish
    {
        qreal name = 0; // the quantity and the dish's name, the higher of the two
        QList<qreal> notes; // each of its notes, all its text lines
        QList<int> noteLines; // the text lines of each note, of one height each; 1 where not given
    };

    qreal pad = 16; // the card's inner margin
    qreal gap = 8; // between the card's parts
    qreal noteGap = 2; // between a dish's name and its notes
    qreal band = 0; // the band of a call awaited; 0 when the order waits for none
    qreal headLine = 0; // the number's line (the number, its reference and minutes beside it)
    qreal headMore = 0; // what the number's block adds under that line (a moved reference, the minutes)
    QList<qreal> lead; // the lines before the dishes that give way: a step set aside, the info line, the rule
    QList<Dish> dishes;
    qreal sign = 0; // the count of what is left below, on one line
    qreal actionGap = 4; // over the action strip
    qreal action = 0; // the action strip; 0 on a card that has none (waiting for its call)
    qreal rowLeast = 0; // the one-row form at its smallest text
    qreal heldLine = 0; // the number's line held at the column's top; 0: headLine
};

struct KitchenCardForm
{
    enum Kind { Whole, Cut, Row, Hidden };

    Kind kind = Whole;
    // Places of what is drawn, -1 for what is not. `lines` runs through the dishes in order: each
    // dish's name, then its notes. A note drawn in part stands at the place of its first text line
    // drawn: `readAbove` is how far down its text that line is (0 for all but a note read on from
    // its middle), `drawnHeight` what is drawn of it (its height, but for a note drawn in part; 0
    // for a line not drawn).
    qreal bandY = -1;
    qreal headY = -1;
    // The number held at the column's top while the rest scrolls under it.
    bool held = false;
    bool headMore = false;
    QList<qreal> leadY;
    QList<qreal> lines;
    QList<qreal> readAbove;
    QList<qreal> drawnHeight;
    // The dish whose notes go on under a held number: its name stands again beside the number.
    int heldDish = -1;
    // The count of what is left below, at the foot of the room.
    qreal signY = -1;
    qreal actionY = -1;
    // Left below the last line drawn: dishes, and notes of the last dish drawn (a note drawn in part
    // among them).
    int hiddenDishes = 0;
    int hiddenNotes = 0;
    // Where a tap that reads on takes the column (the card's `top` then); -1 when all was read.
    qreal readOn = -1;
    // A tap anywhere on the card steps its order: it stands whole. Otherwise only its action does.
    bool stepsOnTap = false;
    // As the column scrolls, the room the same: the held number follows the column's top, the count
    // the room's foot, and the form holds while the top stays strictly between `steadyFrom` and
    // `steadyTo` (the first edge of a part it crosses either way): it is worked out again only then.
    bool headFollows = false;
    bool signFollows = false;
    qreal steadyFrom = 0;
    qreal steadyTo = 0;

    int hidden() const { return hiddenDishes + hiddenNotes; }
};

namespace KitchenCard {

// The card's height: all of its parts drawn.
qreal height(const KitchenCardParts &parts);
// The room a card read to its end takes under its foot: the place of its count, clear of it.
qreal footRoom(const KitchenCardParts &parts);
// The least room under its top with which a card whose top shows is drawn: with less, it is not.
qreal leastRoom(const KitchenCardParts &parts);
// The form of a card whose parts are `parts`, shown in its column from `top` down to `bottom` (its
// own terms: `top` above 0 while the column's top cuts it, `bottom` under its height while
// nothing cuts its foot).
KitchenCardForm decide(const KitchenCardParts &parts, qreal top, qreal bottom);

} // namespace KitchenCard

// The rule for the cards' QML: `decide(parts, top, bottom)` with the parts as a map of the members
// above (`dishes` a list of {name, notes}, a note the height of its one text line or the list of
// the heights of its text lines), the form as a map of the members above (`kind` one of
// "whole", "cut", "row", "hidden"); `measure(parts)`: what holds for the parts whatever the form,
// `height`, `footRoom` and `leastRoom`.
class KitchenCardRule : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QVariantMap decide(const QVariantMap &parts, qreal top, qreal bottom) const;
    Q_INVOKABLE QVariantMap measure(const QVariantMap &parts) const;

    static KitchenCardParts partsFrom(const QVariantMap &map);
    static QVariantMap toMap(const KitchenCardForm &form);
};
