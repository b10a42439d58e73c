#include "kitchencardform.h"

#include <algorithm>
#include <optional>

namespace {

constexpr qreal kSlack = 0.5;
// Under the count at its least size: its own edge is the card's.
constexpr qreal footEdge = 2;

// Every part of the card in its own place, all of them drawn; `partY` and `partHeight` run
// through the dishes' names and notes in order, `partDish` says whose each is.
struct Layout
{
    qreal bandY = -1;
    qreal headY = 0;
    QList<qreal> leadY;
    QList<qreal> partY;
    QList<qreal> partHeight;
    QList<int> partDish;
    QList<bool> partIsName;
    qreal actionY = -1;
    qreal height = 0;
};

// `keptLead` of the lead lines (from the first) and what stands under the number's line
// (`headMore`) drawn, the others given way; all of them by default.
Layout natural(const KitchenCardParts &parts, qsizetype keptLead = -1, bool headMore = true)
{
    Layout at;
    qreal y = parts.pad;
    if (parts.band > 0) {
        at.bandY = y;
        y += parts.band + parts.gap;
    }
    at.headY = y;
    y += parts.headLine + (headMore ? parts.headMore : 0);
    for (qsizetype i = 0; i < parts.lead.size(); ++i) {
        if (keptLead >= 0 && i >= keptLead) {
            at.leadY << -1;
            continue;
        }
        y += parts.gap;
        at.leadY << y;
        y += parts.lead[i];
    }
    for (int dish = 0; dish < parts.dishes.size(); ++dish) {
        const KitchenCardParts::Dish &made = parts.dishes[dish];
        y += parts.gap;
        at.partY << y;
        at.partHeight << made.name;
        at.partDish << dish;
        at.partIsName << true;
        y += made.name;
        for (const qreal note : made.notes) {
            y += parts.noteGap;
            at.partY << y;
            at.partHeight << note;
            at.partDish << dish;
            at.partIsName << false;
            y += note;
        }
    }
    if (parts.action > 0) {
        y += parts.gap + parts.actionGap;
        at.actionY = y;
        y += parts.action;
    }
    at.height = y + parts.pad;
    return at;
}

// How far the dishes rise under the number's line once what stands between gives way (the band
// of a call awaited stays over the number).
qreal squeezed(const KitchenCardParts &parts)
{
    qreal shift = parts.headMore;
    for (const qreal line : parts.lead)
        shift += parts.gap + line;
    return shift;
}

// What is left from part `next` on: the dishes not named, the notes of the last dish named.
void countFrom(const Layout &at, int next, KitchenCardForm &form)
{
    form.hiddenDishes = 0;
    form.hiddenNotes = 0;
    for (int i = next; i < at.partY.size(); ++i) {
        if (at.partIsName[i])
            ++form.hiddenDishes;
        else if (form.hiddenDishes == 0)
            ++form.hiddenNotes;
    }
}

// The parts from the first that fit whole over `ceiling`, each `shift` higher than in its place, in
// order; what is left is counted.
void fill(const Layout &at, qreal shift, qreal ceiling, KitchenCardForm &form)
{
    form.lines = QList<qreal>(at.partY.size(), -1);
    int next = 0;
    for (; next < at.partY.size(); ++next) {
        const qreal y = at.partY[next] - shift;
        if (y + at.partHeight[next] > ceiling + kSlack)
            break;
        form.lines[next] = y;
    }
    countFrom(at, next, form);
}

// The first dish's name set smaller into the room left over `ceiling`, where that holds the least
// room it may be set in.
void fillSmaller(const KitchenCardParts &parts, const Layout &at, qreal shift, qreal ceiling, KitchenCardForm &form)
{
    if (at.partY.isEmpty() || parts.firstLeast <= 0)
        return;
    const qreal y = at.partY.first() - shift;
    if (y + std::min(parts.firstLeast, at.partHeight.first()) > ceiling + kSlack)
        return;
    form.lines[0] = y;
    form.firstHeight = std::min(ceiling - y, at.partHeight.first());
    countFrom(at, 1, form);
}

bool firstDishDrawn(const KitchenCardForm &form)
{
    return !form.lines.isEmpty() && form.lines.first() >= 0;
}

// The card `room` high, taller than that laid out whole: with everything over its dishes (`full`)
// or its number's line alone over them, and with its action at the foot or without it.
KitchenCardForm cut(const KitchenCardParts &parts, const Layout &at, qreal room, bool full, bool action,
                    bool least = false)
{
    KitchenCardForm form;
    form.whole = false;
    form.height = room;
    form.leadY = QList<qreal>(at.leadY.size(), -1);
    form.bandY = at.bandY;
    form.headY = at.headY;
    qreal shift = 0;
    if (full) {
        form.headMore = true;
        form.leadY = at.leadY;
    } else {
        shift = squeezed(parts);
    }
    qreal foot = room - parts.pad;
    if (action && parts.action > 0 && parts.cutAction) {
        form.actionY = foot - parts.action;
        foot = form.actionY - parts.gap - parts.actionGap;
    }
    if (least) {
        // The first dish close under the number too.
        shift += parts.gap - 2 * parts.noteGap;
        form.signLeast = true;
        form.signY = room - footEdge - parts.signLeast;
        fill(at, shift, form.signY - parts.noteGap, form);
        if (!firstDishDrawn(form))
            fillSmaller(parts, at, shift, form.signY - parts.noteGap, form);
        return form;
    }
    form.signY = foot - parts.sign;
    fill(at, shift, form.signY - parts.gap, form);
    return form;
}

bool single(const KitchenCardParts &parts)
{
    return parts.dishes.size() == 1 && parts.dishes.first().notes.isEmpty();
}

// The card with every part of its order, its info line, minutes and action, in `room`, where only
// the rule under the lead lines (the last of them) gives way; none where even so it does not fit.
// A card at rest in a column shorter than that (`deep`, not cut by the column's foot) keeps its
// dishes and its step rather than its lines over the dishes: the lead lines give way too, from the
// last, then what stands under the number's line, and, for a single dish, which has nothing to
// count, last the dish's name is set smaller, down to its least.
std::optional<KitchenCardForm> everyPart(const KitchenCardParts &parts, qreal room, bool deep = false)
{
    if (parts.lead.isEmpty())
        return std::nullopt;
    for (qsizetype kept = parts.lead.size() - 1; kept >= (deep ? -1 : parts.lead.size() - 1); --kept) {
        const Layout at = natural(parts, std::max<qsizetype>(0, kept), kept >= 0);
        if (at.height > room + kSlack)
            continue;
        KitchenCardForm form;
        form.whole = false;
        form.bandY = at.bandY;
        form.headY = at.headY;
        form.headMore = kept >= 0;
        form.leadY = at.leadY;
        form.lines = at.partY;
        form.actionY = at.actionY;
        form.height = at.height;
        return form;
    }
    if (deep && single(parts) && parts.firstLeast > 0) {
        const Layout at = natural(parts, 0, false);
        const qreal name = parts.dishes.first().name;
        const qreal over = at.height - room;
        if (name - over >= std::min(parts.firstLeast, name) - kSlack) {
            KitchenCardForm form;
            form.whole = false;
            form.bandY = at.bandY;
            form.headY = at.headY;
            form.leadY = at.leadY;
            form.lines = at.partY;
            form.firstHeight = name - over;
            form.actionY = at.actionY >= 0 ? at.actionY - over : -1;
            form.height = room;
            return form;
        }
    }
    return std::nullopt;
}

} // namespace

namespace KitchenCard {

qreal naturalHeight(const KitchenCardParts &parts)
{
    return natural(parts).height;
}

qreal height(const KitchenCardParts &parts, qreal room)
{
    const KitchenCardForm form = decide(parts, room, room);
    return std::min(form.height, std::max<qreal>(0, room));
}

qreal leastRoom(const KitchenCardParts &parts)
{
    const qreal whole = naturalHeight(parts);
    if (parts.dishes.isEmpty())
        return whole - kSlack;
    // A single dish the column's foot cuts is drawn with its info line and step, or not at all.
    if (single(parts)) {
        const std::optional<KitchenCardForm> every = everyPart(parts, whole);
        return std::min(whole, every ? every->height : whole) - kSlack;
    }
    // The band gives way where the card is not drawn with it.
    const qreal band = 0;
    const qreal under = 2 * parts.pad + band + parts.headLine + 2 * parts.gap + parts.dishes.first().name + parts.sign;
    const qreal least = parts.signLeast > 0
                            ? parts.pad + band + parts.headLine + 2 * parts.noteGap
                                  + (parts.firstLeast > 0 ? std::min(parts.firstLeast, parts.dishes.first().name)
                                                          : parts.dishes.first().name)
                                  + parts.noteGap
                                  + parts.signLeast + footEdge
                            : under;
    return std::min({whole, under, least}) - kSlack;
}

KitchenCardForm decide(const KitchenCardParts &parts, qreal room, qreal shown)
{
    const Layout at = natural(parts);
    // A card as high as the column gives it, the whole of it in view, is at rest in its form.
    if (shown < room) {
        const KitchenCardForm rest = decide(parts, room, room);
        if (shown >= rest.height - kSlack)
            return rest;
    }
    const qreal seen = std::min(room, shown);
    if (at.height <= seen + kSlack) {
        KitchenCardForm form;
        form.bandY = at.bandY;
        form.headY = at.headY;
        form.headMore = true;
        form.leadY = at.leadY;
        form.lines = at.partY;
        form.actionY = at.actionY;
        form.height = at.height;
        return form;
    }
    // Every part with the action, where what stands over the dishes can give way for them.
    if (const std::optional<KitchenCardForm> every = everyPart(parts, seen, shown >= room))
        return *every;
    // Short of room, what gives way first: what stands over the dishes, then the action, then the
    // count's size, as long as that shows more of the order's dishes and notes. A card that so
    // leaves out none of them would show every dish without its info line or its step: it leaves
    // its last part out and counts it (and opens the order on a tap).
    std::optional<KitchenCardForm> best;
    const auto drawn = [](const KitchenCardForm &form) {
        return std::count_if(form.lines.cbegin(), form.lines.cend(), [](qreal y) { return y >= 0; });
    };
    const auto consider = [&](KitchenCardForm form) {
        if (form.hiddenDishes + form.hiddenNotes == 0 && form.lines.size() > 1) {
            form.lines.last() = -1;
            countFrom(at, int(form.lines.size()) - 1, form);
        }
        if (firstDishDrawn(form) && (!best || drawn(form) > drawn(*best)))
            best = form;
    };
    for (const auto &[full, action] : {std::pair{true, true}, {false, true}, {false, false}})
        consider(cut(parts, at, seen, full, action));
    if (parts.signLeast > 0 && !best)
        consider(cut(parts, at, seen, false, false, true));
    if (best) {
        // A single dish, nothing to count, without its info line and step: in a column shorter
        // than that, drawn so, as high as it draws; where the column's foot cuts it, not drawn
        // (the column counts it below), as it would not tell what a tap on it does.
        if (best->hiddenDishes + best->hiddenNotes == 0) {
            if (shown < room && seen < leastRoom(parts)) {
                best->drawn = false;
                return *best;
            }
            best->signY = -1;
            best->height = (best->actionY >= 0 ? best->actionY + parts.action
                                                : best->lines.first() + at.partHeight.first())
                           + parts.pad;
        }
        return *best;
    }
    // The band of a call awaited gives way last, where the card is not drawn with it.
    if (parts.band > 0) {
        KitchenCardParts bare = parts;
        bare.band = 0;
        return decide(bare, room, shown);
    }
    KitchenCardForm form = cut(parts, at, seen, false, false);
    form.drawn = parts.dishes.isEmpty() && seen >= leastRoom(parts);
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
        for (const QVariant &note : dish.value(QStringLiteral("notes")).toList())
            made.notes << note.toReal();
        parts.dishes << made;
    }
    parts.sign = real("sign", 0);
    parts.signLeast = real("signLeast", 0);
    parts.firstLeast = real("firstLeast", 0);
    parts.actionGap = real("actionGap", parts.actionGap);
    parts.action = real("action", 0);
    parts.cutAction = map.value(QStringLiteral("cutAction"), true).toBool();
    return parts;
}

QVariantMap KitchenCardRule::toMap(const KitchenCardForm &form)
{
    const auto list = [](const QList<qreal> &values) {
        QVariantList made;
        for (const qreal value : values)
            made << value;
        return made;
    };
    return {{QStringLiteral("whole"), form.whole},
            {QStringLiteral("drawn"), form.drawn},
            {QStringLiteral("bandY"), form.bandY},
            {QStringLiteral("headY"), form.headY},
            {QStringLiteral("headMore"), form.headMore},
            {QStringLiteral("leadY"), list(form.leadY)},
            {QStringLiteral("lines"), list(form.lines)},
            {QStringLiteral("signY"), form.signY},
            {QStringLiteral("signLeast"), form.signLeast},
            {QStringLiteral("firstHeight"), form.firstHeight},
            {QStringLiteral("actionY"), form.actionY},
            {QStringLiteral("hiddenDishes"), form.hiddenDishes},
            {QStringLiteral("hiddenNotes"), form.hiddenNotes}};
}

QVariantMap KitchenCardRule::decide(const QVariantMap &parts, qreal room, qreal shown) const
{
    return toMap(KitchenCard::decide(partsFrom(parts), room, shown));
}

QVariantMap KitchenCardRule::measure(const QVariantMap &map, qreal room) const
{
    const KitchenCardParts parts = partsFrom(map);
    return {{QStringLiteral("height"), KitchenCard::height(parts, room)},
            {QStringLiteral("leastRoom"), KitchenCard::leastRoom(parts)}};
}
