#include "kitchencardform.h"

#include <algorithm>
#include <limits>

namespace {

constexpr qreal kSlack = 0.5;

// Every part of the card in its own place, all of them drawn. The rule goes by text lines: a dish's
// name is one, a note as many as it wraps to; `line*` runs through them in order, and each knows the
// line of the form it is part of (a name or a whole note), whose place is `partY`.
struct Layout
{
    qreal bandY = -1;
    qreal headY = 0;
    QList<qreal> leadY;
    QList<qreal> lineY;
    QList<qreal> lineHeight;
    QList<int> lineDish;
    QList<bool> lineIsName;
    QList<int> linePart;
    QList<qreal> partY;
    qreal actionY = -1;
    qreal contentBottom = 0;
    qreal height = 0;
};

Layout natural(const KitchenCardParts &parts)
{
    Layout at;
    qreal y = parts.pad;
    if (parts.band > 0) {
        at.bandY = y;
        y += parts.band + parts.gap;
    }
    at.headY = y;
    y += parts.headLine + parts.headMore;
    for (const qreal line : parts.lead) {
        y += parts.gap;
        at.leadY << y;
        y += line;
    }
    for (int dish = 0; dish < parts.dishes.size(); ++dish) {
        const KitchenCardParts::Dish &made = parts.dishes[dish];
        y += parts.gap;
        at.lineY << y;
        at.lineHeight << made.name;
        at.lineDish << dish;
        at.lineIsName << true;
        at.linePart << int(at.partY.size());
        at.partY << y;
        y += made.name;
        for (int note = 0; note < made.notes.size(); ++note) {
            y += parts.noteGap;
            // Its text lines one under the other, no room between them.
            const int count = std::max(1, made.noteLines.value(note, 1));
            for (int line = 0; line < count; ++line) {
                at.lineY << y + made.notes[note] * line / count;
                at.lineHeight << made.notes[note] / count;
                at.lineDish << dish;
                at.lineIsName << false;
                at.linePart << int(at.partY.size());
            }
            at.partY << y;
            y += made.notes[note];
        }
    }
    if (parts.action > 0) {
        y += parts.gap + parts.actionGap;
        at.actionY = y;
        y += parts.action;
    }
    at.contentBottom = y;
    at.height = y + parts.pad;
    return at;
}

// Room kept between the drawn parts and the foot of what shows, and the top of what shows.
qreal footEdge(const KitchenCardParts &parts)
{
    return std::min<qreal>(parts.pad, 2);
}

qreal topEdge(const KitchenCardParts &parts)
{
    return std::min<qreal>(parts.pad, 8);
}

qreal heldLine(const KitchenCardParts &parts)
{
    return parts.heldLine > 0 ? parts.heldLine : parts.headLine;
}

// What is left from line `next` on: the dishes named after it, and the notes before the first of
// them (the notes of the dish drawn last, the one `next` goes on with among them).
void countFrom(const Layout &at, int next, KitchenCardForm &form)
{
    form.hiddenDishes = 0;
    form.hiddenNotes = 0;
    const int from = std::max(0, next);
    for (int i = from; i < at.lineY.size(); ++i) {
        if (at.lineIsName[i])
            ++form.hiddenDishes;
        else if (form.hiddenDishes == 0 && (i == from || at.linePart[i] != at.linePart[i - 1]))
            ++form.hiddenNotes;
    }
}

// The form's lines, one per name and note, from the text lines drawn.
void byParts(const Layout &at, KitchenCardForm &form)
{
    const QList<qreal> drawn = form.lines;
    form.lines = QList<qreal>(at.partY.size(), -1);
    form.readAbove = QList<qreal>(at.partY.size(), 0);
    form.drawnHeight = QList<qreal>(at.partY.size(), 0);
    for (int i = 0; i < drawn.size(); ++i) {
        if (drawn[i] < 0)
            continue;
        const int part = at.linePart[i];
        if (form.lines[part] < 0) {
            form.lines[part] = drawn[i];
            form.readAbove[part] = at.lineY[i] - at.partY[part];
        }
        form.drawnHeight[part] = drawn[i] + at.lineHeight[i] - form.lines[part];
    }
}

// Where a tap that reads on takes the column: line `next` comes just under the number held at the
// top, or, where nothing but the action is left, the card's foot comes to rest over the place of its
// count, so that what a finger left there finds is never the action. -1 when all was shown.
qreal readOnFrom(const KitchenCardParts &parts, const Layout &at, int next, bool actionShown, qreal top, qreal bottom)
{
    const qreal end = at.height + KitchenCard::footRoom(parts) - (bottom - top);
    if (next >= at.lineY.size())
        return actionShown || at.actionY < 0 || end <= top + kSlack ? -1 : end;
    return at.lineY[next] - parts.gap - heldLine(parts) - topEdge(parts);
}

// Draws the lines from `first` on that fit whole over `ceiling`, each `shift` higher than in its
// place; returns the index after the last one drawn.
int fill(const Layout &at, int first, qreal shift, qreal ceiling, KitchenCardForm &form)
{
    form.lines = QList<qreal>(at.lineY.size(), -1);
    int i = std::max(0, first);
    for (; i < at.lineY.size(); ++i) {
        const qreal y = at.lineY[i] - shift;
        if (y + at.lineHeight[i] > ceiling + kSlack)
            break;
        form.lines[i] = y;
    }
    return i;
}

// The card cut at its foot, its head in its place: with the band, the minutes' row and the lead
// lines (`full`), or without them, the lines rising under the number. Empty where not one dish fits.
bool cutInPlace(const KitchenCardParts &parts, const Layout &at, bool full, qreal top, qreal bottom,
                KitchenCardForm &form)
{
    form = KitchenCardForm();
    form.kind = KitchenCardForm::Cut;
    form.leadY = QList<qreal>(at.leadY.size(), -1);
    qreal shift = 0;
    if (full) {
        form.bandY = at.bandY;
        form.headY = at.headY;
        form.headMore = true;
        form.leadY = at.leadY;
    } else {
        const qreal band = parts.band > 0 ? parts.band + parts.gap : 0;
        shift = band + parts.headMore;
        for (const qreal line : parts.lead)
            shift += parts.gap + line;
        form.headY = at.headY - band;
    }
    const qreal floor = std::min(bottom, at.height) - footEdge(parts);
    int next = fill(at, 0, shift, floor, form);
    if (next < at.lineY.size()) {
        next = fill(at, 0, shift, floor - parts.sign - parts.gap, form);
        form.signY = floor - parts.sign;
    }
    // What stands over the dishes: the head, with the lead lines where they stay.
    const qreal over = full && !at.leadY.isEmpty() ? at.leadY.last() + parts.lead.last()
                                                   : form.headY + parts.headLine + (full ? parts.headMore : 0);
    if (next == 0 && !at.lineY.isEmpty())
        return false;
    if (over > floor + kSlack || (form.signY >= 0 && form.signY < over - kSlack))
        return false;
    countFrom(at, next, form);
    form.readOn = readOnFrom(parts, at, next, false, top, bottom);
    return true;
}

// The card whose top the column cuts: its number held at the top of what shows (with the name of a
// dish whose notes go on under it), the lines under it in their places, and its action where the
// card's foot shows with it clear of the count's place. Empty where nothing of it fits under its
// number.
bool held(const KitchenCardParts &parts, const Layout &at, qreal top, qreal bottom, KitchenCardForm &form)
{
    form = KitchenCardForm();
    form.kind = KitchenCardForm::Cut;
    form.leadY = QList<qreal>(at.leadY.size(), -1);
    form.held = true;
    form.headY = std::max(at.headY, top + topEdge(parts));
    const qreal lowest = form.headY + heldLine(parts) + parts.gap;
    int first = 0;
    while (first < at.lineY.size() && at.lineY[first] < lowest - kSlack)
        ++first;
    if (first < at.lineY.size() && !at.lineIsName[first])
        form.heldDish = at.lineDish[first];
    const qreal floor = std::min(bottom, at.height) - footEdge(parts);
    if (form.headY + heldLine(parts) > floor + kSlack)
        return false;
    int next = fill(at, first, 0, floor, form);
    // The action only clear of where the count stands in the middle (where a finger that read
    // the card rests); short of that, the card under the finger reads on to bring it.
    if (next >= at.lineY.size() && at.actionY >= lowest - kSlack
        && at.contentBottom <= bottom - footEdge(parts) - parts.sign / 2 - kSlack)
        form.actionY = at.actionY;
    if (next < at.lineY.size()) {
        next = fill(at, first, 0, floor - parts.sign - parts.gap, form);
        form.signY = floor - parts.sign;
        // Too short for the next line over the count: the lines down to the foot, uncounted (a tap
        // on them reads on all the same); too short for it even so, the number and the count.
        if (next == first) {
            next = fill(at, first, 0, floor, form);
            if (next > first)
                form.signY = -1;
        }
        if (form.signY >= 0 && form.signY < lowest - parts.gap - kSlack)
            return false;
    }
    countFrom(at, next, form);
    if (next == first && form.hidden() == 0 && form.actionY < 0 && at.actionY < 0)
        return false;
    form.readOn = readOnFrom(parts, at, next, form.actionY >= 0, top, bottom);
    return true;
}

} // namespace

namespace KitchenCard {

qreal height(const KitchenCardParts &parts)
{
    return natural(parts).height;
}

qreal footRoom(const KitchenCardParts &parts)
{
    return 2 + footEdge(parts) + parts.sign;
}

// Whole once its lines and action show; short of that, the row is the least it is drawn with (a cut
// card stands its number over a dish, always taller than the row).
qreal leastRoom(const KitchenCardParts &parts)
{
    return std::min(natural(parts).contentBottom, parts.rowLeast) - kSlack;
}

namespace {

KitchenCardForm decideAt(const KitchenCardParts &parts, const Layout &at, qreal top, qreal bottom)
{
    KitchenCardForm form;
    if (top <= kSlack && bottom >= at.contentBottom - kSlack) {
        form.bandY = at.bandY;
        form.headY = at.headY;
        form.headMore = true;
        form.leadY = at.leadY;
        form.lines = at.lineY;
        form.actionY = at.actionY;
        form.stepsOnTap = true;
        return form;
    }
    if (top > kSlack ? held(parts, at, top, bottom, form)
                     : cutInPlace(parts, at, true, top, bottom, form) || cutInPlace(parts, at, false, top, bottom, form))
        return form;
    form = KitchenCardForm();
    form.lines = QList<qreal>(at.lineY.size(), -1);
    form.leadY = QList<qreal>(at.leadY.size(), -1);
    form.kind = bottom >= parts.rowLeast - kSlack && top <= kSlack ? KitchenCardForm::Row : KitchenCardForm::Hidden;
    countFrom(at, 0, form);
    if (form.kind == KitchenCardForm::Row)
        form.readOn = readOnFrom(parts, at, 0, false, top, bottom);
    return form;
}

// The places of the column's top, the room staying the same, at which the form may change: every
// edge the rule compares the top or the foot of the room with, as a place of the top.
QList<qreal> turns(const KitchenCardParts &parts, const Layout &at, qreal room)
{
    const qreal edge = topEdge(parts);
    const qreal foot = footEdge(parts);
    const qreal held = heldLine(parts);
    QList<qreal> tops{kSlack, at.headY - edge, at.height - foot + kSlack - edge - held,
                      at.height - foot - parts.sign - edge - held + kSlack};
    QList<qreal> bottoms{at.height, at.contentBottom - kSlack, parts.rowLeast - kSlack,
                         at.contentBottom + foot + parts.sign / 2 + kSlack};
    QList<qreal> under = at.lineY;
    if (at.actionY >= 0)
        under << at.actionY;
    for (const qreal y : under)
        tops << y + kSlack - edge - held - parts.gap;
    qreal squeezed = (parts.band > 0 ? parts.band + parts.gap : 0) + parts.headMore;
    for (const qreal line : parts.lead)
        squeezed += parts.gap + line;
    const qreal band = parts.band > 0 ? parts.band + parts.gap : 0;
    const QList<qreal> overs{at.leadY.isEmpty() ? at.headY + parts.headLine + parts.headMore
                                                : at.leadY.last() + parts.lead.last(),
                             at.headY - band + parts.headLine};
    for (const qreal over : overs)
        bottoms << over + foot - kSlack << over + foot + kSlack << over + foot + parts.sign - kSlack
                << over + foot + parts.sign + kSlack;
    for (int i = 0; i < at.lineY.size(); ++i) {
        for (const qreal shift : {qreal(0), squeezed}) {
            const qreal end = at.lineY[i] + at.lineHeight[i] - shift + foot - kSlack;
            bottoms << end << end + parts.sign + parts.gap;
        }
    }
    for (const qreal b : bottoms)
        tops << b - room;
    return tops;
}

} // namespace

KitchenCardForm decide(const KitchenCardParts &parts, qreal top, qreal bottom)
{
    const Layout at = natural(parts);
    KitchenCardForm form = decideAt(parts, at, top, bottom);
    byParts(at, form);
    form.headFollows = form.held && top + topEdge(parts) > at.headY;
    form.signFollows = form.signY >= 0 && bottom < at.height;
    // Beyond any place a column gives (a finite number reaches the cards' QML as such).
    form.steadyFrom = -std::numeric_limits<float>::max();
    form.steadyTo = std::numeric_limits<float>::max();
    for (const qreal turn : turns(parts, at, bottom - top)) {
        if (qAbs(turn - top) < 1e-6) {
            form.steadyFrom = form.steadyTo = top;
            break;
        }
        if (turn < top)
            form.steadyFrom = std::max(form.steadyFrom, turn);
        else
            form.steadyTo = std::min(form.steadyTo, turn);
    }
    return form;
}

} // namespace KitchenCard

KitchenCardParts KitchenCardRule::partsFrom(const QVariantMap &map)
{
    KitchenCardParts parts;
    const auto real = [&](const char *key, qreal fallback) {
        const QVariant value = map.value(QLatin1String(key));
        return value.isValid() ? value.toReal() : fallback;
    };
    parts.pad = real("pad", parts.pad);
    parts.gap = real("gap", parts.gap);
    parts.noteGap = real("noteGap", parts.noteGap);
    parts.band = real("band", 0);
    parts.headLine = real("headLine", 0);
    parts.headMore = real("headMore", 0);
    for (const QVariant &line : map.value(QStringLiteral("lead")).toList())
        parts.lead << line.toReal();
    for (const QVariant &entry : map.value(QStringLiteral("dishes")).toList()) {
        const QVariantMap dish = entry.toMap();
        KitchenCardParts::Dish made;
        made.name = dish.value(QStringLiteral("name")).toReal();
        for (const QVariant &note : dish.value(QStringLiteral("notes")).toList()) {
            // The height of its one text line, or those of each of its lines.
            if (note.typeId() == QMetaType::QVariantList) {
                const QVariantList lines = note.toList();
                qreal height = 0;
                for (const QVariant &line : lines)
                    height += line.toReal();
                made.notes << height;
                made.noteLines << std::max<int>(1, int(lines.size()));
            } else {
                made.notes << note.toReal();
                made.noteLines << 1;
            }
        }
        parts.dishes << made;
    }
    parts.sign = real("sign", 0);
    parts.actionGap = real("actionGap", parts.actionGap);
    parts.action = real("action", 0);
    parts.rowLeast = real("rowLeast", 0);
    parts.heldLine = real("heldLine", 0);
    return parts;
}

QVariantMap KitchenCardRule::toMap(const KitchenCardForm &form)
{
    static const char *const kinds[] = {"whole", "cut", "row", "hidden"};
    const auto list = [](const QList<qreal> &values) {
        QVariantList made;
        for (const qreal value : values)
            made << value;
        return made;
    };
    return {{QStringLiteral("kind"), QLatin1String(kinds[form.kind])},
            {QStringLiteral("bandY"), form.bandY},
            {QStringLiteral("headY"), form.headY},
            {QStringLiteral("held"), form.held},
            {QStringLiteral("headMore"), form.headMore},
            {QStringLiteral("leadY"), list(form.leadY)},
            {QStringLiteral("lines"), list(form.lines)},
            {QStringLiteral("readAbove"), list(form.readAbove)},
            {QStringLiteral("drawnHeight"), list(form.drawnHeight)},
            {QStringLiteral("heldDish"), form.heldDish},
            {QStringLiteral("signY"), form.signY},
            {QStringLiteral("actionY"), form.actionY},
            {QStringLiteral("hiddenDishes"), form.hiddenDishes},
            {QStringLiteral("hiddenNotes"), form.hiddenNotes},
            {QStringLiteral("readOn"), form.readOn},
            {QStringLiteral("headFollows"), form.headFollows},
            {QStringLiteral("signFollows"), form.signFollows},
            {QStringLiteral("steadyFrom"), form.steadyFrom},
            {QStringLiteral("steadyTo"), form.steadyTo},
            {QStringLiteral("stepsOnTap"), form.stepsOnTap}};
}

QVariantMap KitchenCardRule::decide(const QVariantMap &parts, qreal top, qreal bottom) const
{
    return toMap(KitchenCard::decide(partsFrom(parts), top, bottom));
}

QVariantMap KitchenCardRule::measure(const QVariantMap &map) const
{
    const KitchenCardParts parts = partsFrom(map);
    return {{QStringLiteral("height"), KitchenCard::height(parts)},
            {QStringLiteral("footRoom"), KitchenCard::footRoom(parts)},
            {QStringLiteral("leastRoom"), KitchenCard::leastRoom(parts)}};
}
