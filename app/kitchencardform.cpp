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

// How far the dishes rise under the number's line once what stands between gives way.
qreal squeezed(const KitchenCardParts &parts)
{
    qreal shift = (parts.band > 0 ? parts.band + parts.gap : 0) + parts.headMore;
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
    form.leadY = QList<qreal>(at.leadY.size(), -1);
    qreal shift = 0;
    if (full) {
        form.bandY = at.bandY;
        form.headY = at.headY;
        form.headMore = true;
        form.leadY = at.leadY;
    } else {
        shift = squeezed(parts);
        form.headY = parts.pad;
    }
    qreal foot = room - parts.pad;
    if (action && parts.action > 0) {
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

} // namespace

namespace KitchenCard {

qreal naturalHeight(const KitchenCardParts &parts)
{
    return natural(parts).height;
}

qreal height(const KitchenCardParts &parts, qreal room)
{
    return std::min(naturalHeight(parts), std::max<qreal>(0, room));
}

qreal leastRoom(const KitchenCardParts &parts)
{
    const qreal whole = naturalHeight(parts);
    if (parts.dishes.isEmpty())
        return whole - kSlack;
    const qreal under = 2 * parts.pad + parts.headLine + 2 * parts.gap + parts.dishes.first().name + parts.sign;
    const qreal least = parts.signLeast > 0
                            ? parts.pad + parts.headLine + 2 * parts.noteGap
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
    const qreal seen = std::min(room, shown);
    if (at.height <= seen + kSlack) {
        KitchenCardForm form;
        form.bandY = at.bandY;
        form.headY = at.headY;
        form.headMore = true;
        form.leadY = at.leadY;
        form.lines = at.partY;
        form.actionY = at.actionY;
        return form;
    }
    // Short of room, what gives way first: what stands over the dishes, then the action, then the
    // count's size, as long as that shows more of the order's dishes and notes. A card that leaves
    // out none of them counts nothing.
    std::optional<KitchenCardForm> best;
    const auto drawn = [](const KitchenCardForm &form) {
        return std::count_if(form.lines.cbegin(), form.lines.cend(), [](qreal y) { return y >= 0; });
    };
    const auto consider = [&](const KitchenCardForm &form) {
        if (firstDishDrawn(form) && (!best || drawn(form) > drawn(*best)))
            best = form;
    };
    for (const auto &[full, action] : {std::pair{true, true}, {false, true}, {false, false}})
        consider(cut(parts, at, seen, full, action));
    if (parts.signLeast > 0 && !best)
        consider(cut(parts, at, seen, false, false, true));
    if (best) {
        if (best->hiddenDishes + best->hiddenNotes == 0)
            best->signY = -1;
        return *best;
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
