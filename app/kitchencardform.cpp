#include "kitchencardform.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

constexpr qreal kSlack = 0.5;

// Every part of the card in its own place, all of them drawn.
struct Layout
{
    qreal bandY = -1;
    qreal headY = 0;
    QList<qreal> leadY;
    QList<qreal> lineY;
    QList<qreal> lineHeight;
    QList<int> lineDish;
    QList<bool> lineIsName;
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
        y += parts.gap;
        at.lineY << y;
        at.lineHeight << parts.dishes[dish].name;
        at.lineDish << dish;
        at.lineIsName << true;
        y += parts.dishes[dish].name;
        for (const qreal note : parts.dishes[dish].notes) {
            y += parts.noteGap;
            at.lineY << y;
            at.lineHeight << note;
            at.lineDish << dish;
            at.lineIsName << false;
            y += note;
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

// The dishes whose name is not drawn, and the notes not drawn of those whose name is.
void count(const Layout &at, KitchenCardForm &form)
{
    QList<bool> named(at.lineDish.isEmpty() ? 0 : at.lineDish.last() + 1, false);
    for (int i = 0; i < at.lineY.size(); ++i) {
        if (at.lineIsName[i] && form.lines[i] >= 0)
            named[at.lineDish[i]] = true;
    }
    form.hiddenDishes = int(std::count(named.cbegin(), named.cend(), false));
    form.hiddenNotes = 0;
    for (int i = 0; i < at.lineY.size(); ++i) {
        if (!at.lineIsName[i] && form.lines[i] < 0 && named[at.lineDish[i]])
            ++form.hiddenNotes;
    }
}

// What stays over the dishes: everything; the number's line alone; the number's line held smaller
// at the column's top (the lines under it rising to it, or scrolling under it).
enum class Level { Full, Squeezed, Compact, Held };

// The card cut by its column: its head (held at the top of what shows when the column's top cuts
// the card), the lines that fit whole between it and the cut, and the sign under them when it
// hides any. Empty when the head and the sign leave no room for a dish (and the card has one).
std::optional<KitchenCardForm> cutForm(const KitchenCardParts &parts, const Layout &at, Level level, bool signOnHead,
                                       qreal top, qreal bottom)
{
    const qreal heldLine = parts.heldLine > 0 ? parts.heldLine : parts.headLine;
    const bool small = level == Level::Compact || level == Level::Held;
    if (level == Level::Compact && parts.heldLine <= 0)
        return std::nullopt;
    if (signOnHead && !parts.headSign && !(small && parts.heldLine > 0))
        return std::nullopt;
    KitchenCardForm form;
    form.kind = KitchenCardForm::Cut;
    form.leadY = QList<qreal>(at.leadY.size(), -1);
    const qreal edge = std::min<qreal>(parts.pad, 8);
    const qreal floor = std::min(bottom, at.height) - std::min<qreal>(parts.pad, 2);
    qreal shift = 0;
    // The lowest line of the head and what stays over the dishes.
    qreal above = 0;
    qreal lowest = -std::numeric_limits<qreal>::infinity();
    if (level == Level::Full) {
        form.bandY = at.bandY;
        form.headY = at.headY;
        form.headMore = true;
        form.leadY = at.leadY;
        above = at.leadY.isEmpty() ? at.headY + parts.headLine + parts.headMore
                                   : at.leadY.last() + parts.lead.last();
    } else if (level == Level::Squeezed || level == Level::Compact) {
        const qreal band = parts.band > 0 ? parts.band + parts.gap : 0;
        shift = band + parts.headMore;
        for (const qreal line : parts.lead)
            shift += parts.gap + line;
        form.headY = at.headY - band;
        if (level == Level::Compact) {
            shift += parts.headLine - heldLine;
            form.held = true;
        }
        above = form.headY + (level == Level::Compact ? heldLine : parts.headLine);
    } else {
        form.headY = std::max(at.headY, top + edge);
        form.held = true;
        above = form.headY + heldLine;
        lowest = above + parts.gap;
    }
    // The action, where the card's foot shows with room for it under the held head.
    qreal ceiling = floor;
    if (level == Level::Held && at.actionY >= 0 && bottom >= at.contentBottom - kSlack && at.actionY >= lowest - kSlack) {
        form.actionY = at.actionY;
        ceiling = at.actionY - parts.actionGap - parts.gap;
    }
    const auto fill = [&](qreal highest) {
        form.lines = QList<qreal>(at.lineY.size(), -1);
        bool cut = false;
        qreal last = above;
        for (int i = 0; i < at.lineY.size(); ++i) {
            const qreal y = at.lineY[i] - shift;
            if (!cut && y + at.lineHeight[i] > highest + kSlack)
                cut = true;
            if (cut || y < lowest - kSlack)
                continue;
            form.lines[i] = y;
            last = y + at.lineHeight[i];
        }
        count(at, form);
        return last;
    };
    qreal last = fill(ceiling);
    if (form.hidden() > 0 && signOnHead) {
        form.signY = form.headY;
        form.signOnHead = true;
        if (last > ceiling + kSlack)
            return std::nullopt;
    } else if (form.hidden() > 0) {
        last = fill(ceiling - parts.sign - parts.gap);
        form.signY = last + parts.gap;
        if (form.signY + parts.sign > ceiling + kSlack)
            return std::nullopt;
    } else if (last > ceiling + kSlack) {
        return std::nullopt;
    }
    // Not one dish under the head: the head alone with its count, the last form before the row.
    if (level == Level::Full && !parts.dishes.isEmpty() && form.hiddenDishes == parts.dishes.size())
        return std::nullopt;
    if ((level == Level::Squeezed || level == Level::Compact) && !signOnHead && !parts.dishes.isEmpty()
        && form.hiddenDishes == parts.dishes.size())
        return std::nullopt;
    int lastDrawn = -1;
    for (int i = 0; i < form.lines.size(); ++i) {
        if (form.lines[i] >= 0)
            lastDrawn = i;
    }
    // Held, drawing no line where the count beside its number would leave room for one.
    if (level == Level::Held && !signOnHead && lastDrawn < 0 && form.hidden() > 0 && parts.heldLine > 0)
        return std::nullopt;
    for (int i = lastDrawn + 1; i < form.lines.size() && form.nextHidden < 0; ++i) {
        if (at.lineY[i] - shift >= lowest - kSlack)
            form.nextHidden = at.lineY[i];
    }
    form.stepsOnTap = form.actionY >= 0 || top > -kSlack;
    return form;
}

} // namespace

namespace KitchenCard {

qreal height(const KitchenCardParts &parts)
{
    return natural(parts).height;
}

KitchenCardForm decide(const KitchenCardParts &parts, qreal top, qreal bottom)
{
    const Layout at = natural(parts);
    if (top <= kSlack && bottom >= at.contentBottom - kSlack) {
        KitchenCardForm form;
        form.bandY = at.bandY;
        form.headY = at.headY;
        form.headMore = true;
        form.leadY = at.leadY;
        form.lines = at.lineY;
        form.actionY = at.actionY;
        form.stepsOnTap = true;
        return form;
    }
    // Its head held at the top of what shows, or, with too little of the card left in view for
    // that, not drawn: its column counts it with the cards above.
    // The sign under the lines shown, else on the number's line.
    const QList<Level> levels = top > kSlack ? QList<Level>{Level::Held}
                                             : QList<Level>{Level::Full, Level::Squeezed, Level::Compact};
    for (const Level level : levels) {
        for (const bool onHead : {false, true}) {
            if (level == Level::Full && onHead)
                continue;
            if (const auto form = cutForm(parts, at, level, onHead, top, bottom))
                return *form;
        }
    }
    KitchenCardForm form;
    form.lines = QList<qreal>(at.lineY.size(), -1);
    form.leadY = QList<qreal>(at.leadY.size(), -1);
    if (bottom >= parts.rowLeast - kSlack && top <= kSlack) {
        form.kind = KitchenCardForm::Row;
        form.hiddenDishes = int(parts.dishes.size());
        form.stepsOnTap = top > -kSlack;
    } else {
        form.kind = KitchenCardForm::Hidden;
        form.hiddenDishes = int(parts.dishes.size());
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
        for (const QVariant &note : dish.value(QStringLiteral("notes")).toList())
            made.notes << note.toReal();
        parts.dishes << made;
    }
    parts.sign = real("sign", 0);
    parts.actionGap = real("actionGap", parts.actionGap);
    parts.action = real("action", 0);
    parts.rowLeast = real("rowLeast", 0);
    parts.headSign = map.value(QStringLiteral("headSign")).toBool();
    parts.heldLine = real("heldLine", 0);
    return parts;
}

QVariantMap KitchenCardRule::toMap(const KitchenCardForm &form)
{
    static const char *const kinds[] = {"whole", "cut", "row", "hidden"};
    QVariantList lead;
    for (const qreal y : form.leadY)
        lead << y;
    QVariantList lines;
    for (const qreal y : form.lines)
        lines << y;
    return {{QStringLiteral("kind"), QLatin1String(kinds[form.kind])},
            {QStringLiteral("bandY"), form.bandY},
            {QStringLiteral("headY"), form.headY},
            {QStringLiteral("held"), form.held},
            {QStringLiteral("headMore"), form.headMore},
            {QStringLiteral("leadY"), lead},
            {QStringLiteral("lines"), lines},
            {QStringLiteral("signY"), form.signY},
            {QStringLiteral("signOnHead"), form.signOnHead},
            {QStringLiteral("actionY"), form.actionY},
            {QStringLiteral("nextHidden"), form.nextHidden},
            {QStringLiteral("hiddenDishes"), form.hiddenDishes},
            {QStringLiteral("hiddenNotes"), form.hiddenNotes},
            {QStringLiteral("stepsOnTap"), form.stepsOnTap}};
}

QVariantMap KitchenCardRule::decide(const QVariantMap &parts, qreal top, qreal bottom) const
{
    return toMap(KitchenCard::decide(partsFrom(parts), top, bottom));
}

qreal KitchenCardRule::height(const QVariantMap &parts) const
{
    return KitchenCard::height(partsFrom(parts));
}
