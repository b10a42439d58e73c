// Every screen fits the window: signed in as each kind of account whose pages differ, the check
// opens every page and every dialog they open, with long names and a busy board, at the smallest
// window (900 x 596), the restored one (1200 x 716) and a laptop's screen (1366 x 768), in Arabic,
// English and French, and walks the item tree for controls out of reach or leaving their page,
// overlapping controls, texts cut or running past their tile, rows half hidden at the edge of a
// scroll area and grids of boxes with a ragged last row, controls drawn over a text line of their
// own card or dialog (mouse areas drawn as controls too), a card's control cut by its card or by
// the column that holds the card, and a kitchen card in view without a dish. In each view it then
// makes the program's transients come and go, alone and together as people meet them (a message,
// the undo bar or the kitchen's with a long message, the counter's line of an order awaiting its
// answer with a long message, the offline state, a card arriving in a full and in an empty
// column, the store closing and a read of it without its open state, the queue's box in each state
// it can show, rows leaving an open list of sync problems), applies the rules above while each
// shows, and follows every control that takes presses frame by frame: none moves unless it
// ignores presses, visibly, until it has been still for its settle time. Each finding names the view, size, language and item. With ZANVO_SHOT_DIR set it
// also saves each view in the light and the dark palette, to look at, and the views with two
// transients up.
#include "hanglimit.h"
#include "outbox.h"
#include "program.h"
#include "session.h"
#include "settleguard.h"
#include "testserver.h"

#include <algorithm>
#include <functional>
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTimer>
#include <QVariantAnimation>
#include <QtTest>

#include <cmath>
#include <limits>
#include <functional>
#include <memory>
#include <optional>

namespace {

// The sizes the window must fit: its minimum, its restored size and a common laptop's screen.
const QList<QSize> kSizes{QSize(900, 596), QSize(1200, 716), QSize(1366, 768)};
const QStringList kLanguages{QStringLiteral("ar"), QStringLiteral("en"), QStringLiteral("fr")};

// Data from outside (names, addresses, notes): a text holding some of it may be cut with an
// ellipsis, a text of the program's own (captions, amounts, dates, codes) must show whole.
QStringList g_outside;

void addOutside(const QJsonValue &value)
{
    const QString text = value.toString().trimmed();
    if (text.size() >= 3 && !g_outside.contains(text))
        g_outside << text;
}

// The demo store made long and busy: a long store name, long dish names, a sold-out dish, more
// orders on the board and a stock with recipes and history.
QJsonObject layoutSeed()
{
    QJsonObject seed = demoSeed(QStringLiteral("en"));
    QJsonObject store = seed["store"].toObject();
    store["name"] = QStringLiteral("Le Grand Restaurant Familial de la Place des Martyrs");
    store["publicUrl"] = QStringLiteral("https://grand-restaurant-familial.example");
    seed["store"] = store;

    QJsonArray menu = seed["menu"].toArray();
    QJsonObject longDish = menu[0].toObject();
    longDish["_id"] = QStringLiteral("m-long-1");
    longDish["name"] = QStringLiteral("Pizza quatre fromages du chef avec supplément de champignons frais");
    menu.append(longDish);
    QJsonObject soldOut = menu[2].toObject();
    soldOut["_id"] = QStringLiteral("m-long-2");
    soldOut["name"] = QStringLiteral("Grande assiette mixte grillades et brochettes maison");
    soldOut["available"] = false;
    menu.append(soldOut);
    // The burger of a snack bar with its whole list of sauces and extras: an options dialog as
    // tall as a laptop's window leaves it.
    for (qsizetype i = 0; i < menu.size(); ++i) {
        QJsonObject dish = menu[i].toObject();
        if (dish["name"].toString() != QLatin1String("Burger classique"))
            continue;
        QJsonArray sauces;
        for (const char *name : {"Ketchup", "Mayonnaise", "Harissa", "Algérienne", "Samouraï", "Barbecue", "Biggy", "Andalouse",
                                 "Blanche"})
            sauces.append(QString::fromUtf8(name));
        dish["sauces"] = sauces;
        QJsonArray extras;
        const std::pair<const char *, int> kExtras[] = {{"Cheddar", 100},      {"Oignons", 0},         {"Bacon de dinde", 150},
                                                        {"Œuf", 50},           {"Double steak", 300},  {"Jalapeños", 50},
                                                        {"Champignons", 80},   {"Cornichons", 0},      {"Oignons frits", 60},
                                                        {"Emmental", 100}};
        for (const auto &[name, price] : kExtras)
            extras.append(QJsonObject{{"name", QString::fromUtf8(name)}, {"price", price}});
        dish["extras"] = extras;
        menu[i] = dish;
    }
    seed["menu"] = menu;

    // The board: every order twice more, under new ids and numbers.
    QJsonArray orders = seed["orders"].toArray();
    const int count = orders.size();
    for (int copy = 1; copy <= 2; ++copy) {
        for (int i = 0; i < count; ++i) {
            QJsonObject order = orders[i].toObject();
            order["_id"] = order["_id"].toString() + QStringLiteral("-%1").arg(copy);
            order["dailyNo"] = order["dailyNo"].toInt() + 40 * copy;
            if (copy == 2 && order["customerName"].isString())
                order["customerName"] = QStringLiteral("Abdelkader Benmohamed-Belkacemi");
            orders.append(order);
        }
    }
    seed["orders"] = orders;
    seed["stocked"] = true;

    g_outside.clear();
    addOutside(store["name"]);
    addOutside(store["slug"]);
    addOutside(store["address"]);
    addOutside(store["publicUrl"]);
    addOutside(seed["owner"].toObject()["name"]);
    for (const QJsonValue &dish : std::as_const(menu)) {
        addOutside(dish["name"]);
        addOutside(dish["category"]);
        addOutside(dish["description"]);
    }
    for (const QJsonValue &order : std::as_const(orders)) {
        for (const char *key : {"customerName", "customerPhone", "address", "deliveryAddress", "notes"})
            addOutside(order[key]);
        for (const QJsonValue &line : order["items"].toArray()) {
            addOutside(line["itemName"]);
            addOutside(line["customNotes"]);
        }
    }
    for (const QJsonValue &member : seed["staff"].toArray()) {
        addOutside(member["name"]);
        addOutside(member["username"]);
    }
    // The stocked store's ingredients.
    for (const char *name : {"Farine", "Mozzarella", "Sauce tomate", "Poulet", "Pain tacos", "Frites", "Huile",
                             "Harissa"})
        g_outside << QString::fromUtf8(name);
    return seed;
}

// An explicit, short list of what the check lets pass, each with its reason. Entries name an
// item by object name (its own or an ancestor's).
struct Allowance
{
    const char *name;
    const char *reason;
};

// Texts of the program's own that may be cut.
const Allowance kMayElide[] = {
    {"windowTitle", "the title bar's title holds the store's name and is cut beside the buttons"},
    {"staffSummary", "an account's whole list of rights, cut on its line; the rights editor shows them all"},
    {"stockTable", "the stock table's column titles are cut to their columns"},
    {"headlineTiles", "a stat tile cuts its caption, figure and sub line, never wraps them"},
    {"stockTiles", "a stat tile cuts its caption, figure and sub line, never wraps them"},
    {"kitchenRef", "a kitchen card's small reference gives way to the number and the minutes"},
    {"undoBar", "the undo bar's sentence is cut on its one line, the order's number at its start; on the counter it has the menu's width"},
};

// Scroll areas that may hide controls without drawing their scroll bar at rest: a page's or a
// list's own area, whose bar shows while the pointer is over it or it scrolls, and whose last row
// shows cut at its edge.
const Allowance kScrollsQuietly[] = {
    {"ordersScroll", "the orders board's columns"},
    {"posLines", "the ticket's lines; a new line scrolls into view by itself"},
    {"slot-settings", "the settings page"},
    {"menuScreen", "the menu page and the dish editor"},
    {"stockScreen", "the stock page"},
    {"staffScreen", "the staff page and its editor"},
    {"reportsScreen", "the reports page"},
};

// Items that say a list goes on under its foot.
const Allowance kSaysItGoesOn[] = {
    {"kitchenMore", "a kitchen column's count of the cards under its foot"},
};

// Surfaces that are controls without being one: the card under them takes the tap, they say what
// it does.
const Allowance kDrawnControls[] = {
    {"kitchenAction", "a kitchen card's action: a tap on the card moves its order on, the action says to what"},
};

// Pairs of controls meant to lie over each other.
const Allowance kMayOverlap[] = {
    {"kitchenLoader", "the kitchen display opens over the whole shell"},
    {"settlingGuard", "an order card that has just moved takes presses itself for half a second, on purpose"},
    {"settlingVeil", "a kitchen card that has just moved or arrived is veiled until it takes taps"},
    {"undoBar", "the undo bar floats over the content for its ten seconds, as the message does"},
    {"posCategoryStartFade", "the counter's category line fades out over the chip cut at its start"},
    {"posCategoryEndFade", "the counter's category line fades out over the chip cut at its end"},
};

// Lines that clip what does not fit on purpose.
const Allowance kClipsOnPurpose[] = {
    {"categoryChips", "the dish editor's category suggestions: one line, the rest can be typed"},
    {"presetChips", "the dish editor's size, sauce and extra suggestions: one line, the rest can be typed"},
};

// Items a person needs in view together: whenever one of them shows (or, with `when`, whenever
// that item shows), each one that shows must be wholly in view at once, without scrolling.
struct Together
{
    const char *what;
    QList<const char *> names;
    const char *when = nullptr;
};

const Together kTogether[] = {
    {"the counter's total, cash and create button",
     {"posTotal", "posCashField", "posChangeLabel", "posChange", "posCreateButton"}},
    {"a phone delivery's address and phone with its total and create button",
     {"posAddressField", "posPhoneField", "posTotal", "posCreateButton"},
     "posAddressField"},
};

// The scroll areas of the pages, which the floating bars at the window's foot stand over: each
// keeps its height as they come, and scrolled to its end while they show, it shows its last row
// above them, with none of its controls under a bar.
const char *const kBarsKeepOff[] = {"ordersScroll", "posGrid", "stockScroll", "reportsScroll",
                                    "staffScroll", "menuScroll", "settingsScroll"};

// The most a page leaves blank between the last of its content shown and the bars' band while
// more of it lies under the band: less than a row (a button and the room around it).
constexpr qreal kRowHeight = 48;

// Items that stand apart, none drawn over another (an item inside another aside): the counter's
// ticket fields, totals and create button.
const Together kApart[] = {
    {"the counter's ticket",
     {"posNameField", "posPhoneField", "posTimeField", "posAddressField", "posTotal", "posPreviewNote", "posCashField",
      "posCreateButton"}},
};

// Where the toast and the undo bar must never lie: over the sidebar, over the counter's ticket
// panel (its totals and its create button), over a kitchen card, each other (the toast lifts over
// the undo bar while no dialog is open), the kitchen's undo bar or the signs at a kitchen column's
// foot (the orders above and under the view). By object name, or by the start of the QML type's
// name.
const char *const kBarsNeverOver[] = {"sidebar",        "posTicket",    "KitchenCard", "undoBar",
                                      "kitchenUndoBar", "kitchenAbove", "kitchenMore"};

bool listed(const QStringList &names, const Allowance *begin, const Allowance *end)
{
    for (const Allowance *entry = begin; entry != end; ++entry) {
        if (names.contains(QString::fromLatin1(entry->name)))
            return true;
    }
    return false;
}

// Two items meant to lie over each other: one of them is (or lies in) an item of the list and the
// other does not. Two items inside the same such item (two cards of the kitchen overlay) are
// checked like any others.
bool mayOverlap(const QStringList &a, const QStringList &b)
{
    for (const Allowance &entry : kMayOverlap) {
        const QString name = QString::fromLatin1(entry.name);
        if (a.contains(name) != b.contains(name))
            return true;
    }
    return false;
}

// The object names of an item and of its ancestors, nearest first.
QStringList namesUp(const QQuickItem *item)
{
    QStringList names;
    for (const QQuickItem *at = item; at; at = at->parentItem()) {
        if (!at->objectName().isEmpty())
            names << at->objectName();
    }
    return names;
}

// How a finding names an item: its object name, or its kind under the nearest named ancestor,
// and its text when it has one.
QString describe(const QQuickItem *item)
{
    QString kind = QString::fromLatin1(item->metaObject()->className());
    kind = kind.section(QLatin1String("_QML"), 0, 0).remove(QLatin1String("QQuick"));
    QString name = item->objectName();
    if (name.isEmpty()) {
        const QStringList up = namesUp(item);
        name = (up.isEmpty() ? QStringLiteral("window") : up.first()) + QLatin1Char('/') + kind;
    }
    const QString text = item->property("text").toString();
    if (!text.isEmpty())
        name += QStringLiteral(" \"%1\"").arg(text.left(40));
    return name;
}

bool effectivelyShown(const QQuickItem *item)
{
    if (!item->isVisible() || item->width() < 1 || item->height() < 1)
        return false;
    qreal opacity = 1;
    for (const QQuickItem *at = item; at; at = at->parentItem())
        opacity *= at->opacity();
    return opacity > 0.01;
}

bool isControl(const QQuickItem *item)
{
    if (item->inherits("QQuickAbstractButton") || item->inherits("QQuickComboBox") || item->inherits("QQuickSpinBox")
        || item->inherits("QQuickSlider"))
        return true;
    if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
        return !item->property("readOnly").toBool();
    return false;
}

QQuickItem *flickableOf(const QQuickItem *contentItem)
{
    QQuickItem *parent = contentItem->parentItem();
    if (parent && parent->inherits("QQuickFlickable")
        && parent->property("contentItem").value<QQuickItem *>() == contentItem)
        return parent;
    return nullptr;
}

// Where an item is now and whether it can be brought into view: `shown` is its part visible now
// (cut by every clipping ancestor and the window), `reachable` false with the reason when no
// scrolling shows it whole.
struct Place
{
    QRectF rect;
    QRectF shown;
    bool reachable = true;
    QString why;
    // A scroll area that holds the item out of sight now and shows no scroll bar.
    const QQuickItem *silentScroll = nullptr;
};

// Whether a scroll area shows that it scrolls: a vertical scroll bar drawn now (always on, or
// active). Attached scroll bars are children of the area, a scroll view's of the view.
bool showsScrollBar(const QQuickItem *flick)
{
    QList<QQuickItem *> candidates = flick->childItems();
    if (flick->parentItem() && flick->parentItem()->inherits("QQuickScrollView"))
        candidates += flick->parentItem()->childItems();
    // A bar drawn beside its area (a dialog's body) stands in an item further up, as high as it.
    const QRectF area = flick->mapRectToScene(QRectF(0, 0, flick->width(), flick->height()));
    int levels = 0;
    for (const QQuickItem *up = flick->parentItem(); up && levels < 4; up = up->parentItem(), ++levels) {
        QList<QQuickItem *> near = up->childItems();
        for (const QQuickItem *child : up->childItems())
            near += child->childItems();
        for (QQuickItem *child : std::as_const(near)) {
            const QRectF rect = child->mapRectToScene(QRectF(0, 0, child->width(), child->height()));
            if (child->inherits("QQuickScrollBar") && std::abs(rect.top() - area.top()) < 1
                && std::abs(rect.bottom() - area.bottom()) < 1)
                candidates << child;
        }
    }
    for (const QQuickItem *bar : std::as_const(candidates)) {
        if (!bar->inherits("QQuickScrollBar") || bar->property("orientation").toInt() != Qt::Vertical)
            continue;
        const int policy = bar->property("policy").toInt(); // AsNeeded, AlwaysOff, AlwaysOn
        if (bar->isVisible() && (policy == 2 || bar->property("active").toBool()))
            return true;
    }
    return false;
}

// The part of the window that shows a page or a dialog: what leaves it is cut, or lies under the
// sidebar or beside the dialog, even where the window still has room.
bool isArea(const QQuickItem *item)
{
    return item->objectName().startsWith(QLatin1String("slot-")) || item->inherits("QQuickPopupItem");
}

// `local` is the part of the item to place (the whole item when empty).
Place placeOf(const QQuickItem *item, const QRectF &window, const QRectF &local = QRectF())
{
    Place place;
    place.rect = item->mapRectToScene(local.isNull() ? QRectF(0, 0, item->width(), item->height()) : local);
    place.shown = place.rect;
    // Where the item would be once every scroll area above it brought it into view.
    QRectF wanted = place.rect;
    for (const QQuickItem *at = item->parentItem(); at; at = at->parentItem()) {
        if (const QQuickItem *flick = flickableOf(at)) {
            const qreal contentWidth = flick->property("contentWidth").toReal();
            const qreal contentHeight = flick->property("contentHeight").toReal();
            const QRectF content(flick->property("originX").toReal(), flick->property("originY").toReal(),
                                 contentWidth < 0 ? flick->width() : contentWidth,
                                 contentHeight < 0 ? flick->height() : contentHeight);
            const QRectF inContent = at->mapRectFromScene(wanted);
            if (place.reachable && !content.adjusted(-1, -1, 1, 1).contains(inContent)) {
                place.reachable = false;
                place.why = QStringLiteral("beyond the end of %1").arg(describe(flick));
            }
            const QRectF view = flick->mapRectToScene(QRectF(0, 0, flick->width(), flick->height()));
            // A view that ends under the last whole row it shows (its `shownHeight`) takes the room
            // under it again when it scrolls to a taller row: that room is what scrolling can show.
            QRectF reach = view;
            if (flick->property("shownHeight").isValid() && flick->parentItem()) {
                const QQuickItem *room = flick->parentItem();
                reach.setBottom(std::max(view.bottom(), room->mapRectToScene(QRectF(0, 0, room->width(), room->height())).bottom()));
            }
            if (!view.adjusted(-1, -1, 1, 1).contains(wanted) && !place.silentScroll
                && flick->property("contentHeight").toReal() > flick->height() + 2 && !showsScrollBar(flick))
                place.silentScroll = flick;
            // Scrolled as little as needed to show it, only the ways the area scrolls: a list
            // that scrolls up and down never brings what sticks out at its side into view.
            const bool across = content.width() > flick->width() + 1;
            const bool down = content.height() > flick->height() + 1;
            QPointF shift;
            if (across && wanted.right() > view.right())
                shift.rx() = view.right() - wanted.right();
            if (across && wanted.left() + shift.x() < view.left())
                shift.rx() = view.left() - wanted.left();
            if (down && wanted.bottom() > view.bottom())
                shift.ry() = view.bottom() - wanted.bottom();
            if (down && wanted.top() + shift.y() < view.top())
                shift.ry() = view.top() - wanted.top();
            wanted.translate(shift);
            if (place.reachable && !view.adjusted(-1, -1, 1, 1).contains(wanted)
                && !reach.adjusted(-1, -1, 1, 1).contains(wanted.translated(0, view.top() - wanted.top()))) {
                place.reachable = false;
                place.why = QStringLiteral("cut by the edge of %1").arg(describe(flick));
            }
            place.shown &= view;
            at = flick;
            continue;
        }
        if (isArea(at) && !at->clip()) {
            const QRectF area = at->mapRectToScene(QRectF(0, 0, at->width(), at->height()));
            if (place.reachable && !area.adjusted(-1, -1, 1, 1).contains(wanted)) {
                place.reachable = false;
                place.why = QStringLiteral("partly outside %1").arg(describe(at));
            }
            place.shown &= area;
        }
        if (at->clip()) {
            const QRectF clip = at->mapRectToScene(QRectF(0, 0, at->width(), at->height()));
            if (listed({at->objectName()}, std::begin(kClipsOnPurpose), std::end(kClipsOnPurpose))) {
                // What such a line shows of it is all there is to reach.
                wanted &= clip;
                if (wanted.isEmpty()) {
                    place.shown = QRectF();
                    return place;
                }
            } else if (place.reachable && !clip.adjusted(-1, -1, 1, 1).contains(wanted)) {
                place.reachable = false;
                place.why = QStringLiteral("cut by %1").arg(describe(at));
            }
            place.shown &= clip;
        }
    }
    if (place.reachable && !window.adjusted(-1, -1, 1, 1).contains(wanted)) {
        place.reachable = false;
        place.why = QStringLiteral("outside the window");
    }
    place.shown &= window;
    return place;
}

bool related(const QQuickItem *a, const QQuickItem *b)
{
    return a->isAncestorOf(b) || b->isAncestorOf(a);
}

bool typeStarts(const QQuickItem *item, const char *prefix)
{
    return QByteArray(item->metaObject()->className()).startsWith(prefix);
}

// A mouse area that takes clicks: a clickable surface (a card, a pill) drawn by the items beside
// it under their common parent.
bool isClickArea(const QQuickItem *item)
{
    return item->inherits("QQuickMouseArea") && item->isEnabled() && item->acceptedMouseButtons() != Qt::NoButton;
}

// The shown items under `item`, in the order they are painted: children below their parent first
// (negative z), then the parent, then the rest by z and, at equal z, by their order.
void paintOrder(QQuickItem *item, QList<QQuickItem *> &order)
{
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    for (QQuickItem *child : std::as_const(children)) {
        if (child->z() < 0 && child->isVisible())
            paintOrder(child, order);
    }
    order << item;
    for (QQuickItem *child : std::as_const(children)) {
        if (child->z() >= 0 && child->isVisible())
            paintOrder(child, order);
    }
}

// Whether an item painted over a control hides part of it or takes its clicks: a filled
// rectangle, an image, a mouse area or another control. Scroll bars stand over the edge of what
// they scroll by design.
bool covers(const QQuickItem *item)
{
    if (item->inherits("QQuickScrollBar"))
        return false;
    if (item->inherits("QQuickRectangle"))
        return item->property("color").value<QColor>().alphaF() > 0.05;
    if (item->inherits("QQuickImage"))
        return true;
    return isClickArea(item) || isControl(item);
}

// Items that stand over the window on purpose: its resize edges, a few pixels over its border.
bool overWindowOnPurpose(const QQuickItem *item)
{
    for (const QQuickItem *at = item; at; at = at->parentItem()) {
        if (typeStarts(at, "ResizeFrame"))
            return true;
    }
    return false;
}

// The message and the undo bar: they float over the content by design and have rules of their own.
bool floatingBar(const QQuickItem *item)
{
    for (const QQuickItem *at = item; at; at = at->parentItem()) {
        if (at->objectName() == QLatin1String("toast") || at->objectName() == QLatin1String("undoBar"))
            return true;
    }
    return false;
}

bool inScrollBar(const QQuickItem *item)
{
    for (const QQuickItem *at = item; at; at = at->parentItem()) {
        if (at->inherits("QQuickScrollBar"))
            return true;
    }
    return false;
}

// The relative luminance of a colour and the contrast of two (as the web's accessibility
// guidelines define them).
qreal luminance(const QColor &colour)
{
    const auto channel = [](qreal c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

qreal contrast(const QColor &a, const QColor &b)
{
    const qreal la = luminance(a);
    const qreal lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void collect(QQuickItem *parent, QList<QQuickItem *> &items)
{
    const QList<QQuickItem *> children = parent->childItems();
    for (QQuickItem *child : children) {
        if (!child->isVisible())
            continue;
        items << child;
        collect(child, items);
    }
}


// The card or dialog an item is part of: the nearest dialog, or the nearest item of a card or
// tile type. Null for an item of a page outside any card.
const QQuickItem *holderOf(const QQuickItem *item)
{
    for (const QQuickItem *at = item->parentItem(); at; at = at->parentItem()) {
        if (at->inherits("QQuickPopupItem"))
            return at;
        const QByteArray type = QByteArray(at->metaObject()->className()).split('_').first();
        if (type.endsWith("Card") || type.endsWith("Tile"))
            return at;
    }
    return nullptr;
}

// A mouse area drawn as a control of its own: its parent is a filled surface smaller than the card
// or dialog it stands in (a card-wide area is the card itself, which takes a tap anywhere).
bool isDrawnClickArea(const QQuickItem *item)
{
    if (!isClickArea(item) || !item->parentItem())
        return false;
    const QQuickItem *face = item->parentItem();
    if (!face->inherits("QQuickRectangle") || face->property("color").value<QColor>().alphaF() <= 0.05)
        return false;
    const QQuickItem *holder = holderOf(item);
    if (!holder || holder == face)
        return false;
    return face->width() * face->height() < 0.9 * holder->width() * holder->height();
}

// The surface of a control drawn by hand (a mouse area's face, or a surface listed as one), or null.
const QQuickItem *drawnControl(const QQuickItem *item)
{
    if (isDrawnClickArea(item))
        return item->parentItem();
    if (!item->objectName().isEmpty()
        && listed({item->objectName()}, std::begin(kDrawnControls), std::end(kDrawnControls)))
        return item;
    return nullptr;
}

// A scroll bar drawn now: always on, or active.
bool barDrawn(const QQuickItem *item)
{
    return item->inherits("QQuickScrollBar") && effectivelyShown(item)
           && (item->property("policy").toInt() == 2 || item->property("active").toBool());
}

bool inControl(const QQuickItem *item)
{
    for (const QQuickItem *at = item->parentItem(); at; at = at->parentItem()) {
        if (isControl(at) || at->inherits("QQuickControl"))
            return true;
    }
    return false;
}

// A control that takes presses: one switched on, or a mouse area that takes clicks. The guard a
// card lays over itself while it settles takes presses on purpose, to swallow them.
bool takesPresses(const QQuickItem *item)
{
    if (item->objectName() == QLatin1String("settlingGuard"))
        return false;
    return (isControl(item) && item->isEnabled()) || isClickArea(item);
}

// The guard over a control: a "settlingGuard" of one of its cards that takes presses now.
const QQuickItem *guardOver(const QQuickItem *item)
{
    for (const QQuickItem *at = item; at; at = at->parentItem()) {
        for (const QQuickItem *child : at->childItems()) {
            if (child->objectName() == QLatin1String("settlingGuard") && child->isVisible() && child->isEnabled()
                && child != item)
                return child;
        }
    }
    return nullptr;
}

// Whether a control ignores presses, visibly: a guard takes them, and the control shows it, drawn
// dimmed (or the guard draws a sign of its own over it).
bool ignoresPressesVisibly(const QQuickItem *item)
{
    const QQuickItem *guard = guardOver(item);
    if (!guard)
        return false;
    qreal opacity = 1;
    for (const QQuickItem *at = item; at && at != guard->parentItem(); at = at->parentItem())
        opacity *= at->opacity();
    if (guard->parentItem())
        opacity *= guard->parentItem()->opacity();
    if (opacity < 0.95)
        return true;
    const QList<QQuickItem *> signs = guard->childItems();
    return std::any_of(signs.cbegin(), signs.cend(), [](const QQuickItem *sign) { return effectivelyShown(sign); });
}

} // namespace

class LayoutTest : public QObject
{
    Q_OBJECT

    TestServer m_server;
    Program m_program;
    QStringList m_findings;
    QSize m_size;
    QString m_lang;
    // The account signed in: its shots go to a folder of their own.
    QString m_account;
    // The view being shown, for findings made while it opens.
    QString m_view;
    // Where each sidebar entry stood first, by size, language and name, and in which view.
    struct SidebarPlace
    {
        QRectF rect;
        QString where;
    };
    QHash<QString, SidebarPlace> m_sidebarPlaces;
    // Orders that arrive during the check, and the live orders put out of view for a while.
    int m_arrivals = 0;
    // A transient holds an answer of the store while the view is looked at: coming to rest does not
    // wait for it.
    bool m_answerHeld = false;
    QString m_away = QStringLiteral("[]");

    QQuickItem *item(const QString &name) const { return m_program.item(name); }

    QVariant call(const QString &name, const char *function, const QVariantList &arguments = {})
    {
        QQuickItem *target = item(name);
        if (!target) {
            m_findings << QStringLiteral("%1 not found (%2)").arg(name, QString::fromLatin1(function));
            return {};
        }
        QVariant result;
        bool ok = false;
        switch (arguments.size()) {
        case 0:
            ok = QMetaObject::invokeMethod(target, function, Q_RETURN_ARG(QVariant, result));
            break;
        case 1:
            ok = QMetaObject::invokeMethod(target, function, Q_RETURN_ARG(QVariant, result),
                                           Q_ARG(QVariant, arguments[0]));
            break;
        default:
            ok = QMetaObject::invokeMethod(target, function, Q_RETURN_ARG(QVariant, result),
                                           Q_ARG(QVariant, arguments[0]), Q_ARG(QVariant, arguments[1]));
            break;
        }
        if (!ok)
            m_findings << QStringLiteral("%1.%2 could not be called").arg(name, QString::fromLatin1(function));
        if (result.metaType() == QMetaType::fromType<QJSValue>())
            result = result.value<QJSValue>().toVariant();
        return result;
    }

    void set(const QString &name, const char *property, const QVariant &value)
    {
        if (QQuickItem *target = item(name))
            target->setProperty(property, value);
        else
            m_findings << QStringLiteral("%1 not found (%2)").arg(name, QString::fromLatin1(property));
    }

    // Evaluates in the main window's document; a script that fails is a finding (a view that
    // cannot be opened must not pass as the view before it).
    QVariant eval(const QString &expression)
    {
        QQmlExpression script(qmlContext(m_program.window()), m_program.window(), expression);
        QVariant value = script.evaluate();
        if (script.hasError())
            m_findings << QStringLiteral("%1 %2x%3 %4: script failed: %5")
                              .arg(m_view)
                              .arg(m_size.width())
                              .arg(m_size.height())
                              .arg(m_lang, script.error().toString());
        if (value.metaType() == QMetaType::fromType<QJSValue>())
            value = value.value<QJSValue>().toVariant();
        return value;
    }

    // Lets what the last change started come to rest before a look: the answers it asked the
    // server for have come, and nothing on the window moves, grows or fades any more.
    void settle()
    {
        if (!m_answerHeld)
            QTRY_VERIFY_WITH_TIMEOUT(!answerAwaited(), testlimits::kTryMs);
        QVERIFY2(stillThroughFrames(), "the window never came to rest");
        // Order cards that have just moved or arrived take no press for a moment: a person
        // clicks on a board that has come to rest, so the check waits for it too.
        QTRY_VERIFY_WITH_TIMEOUT(!anyCardSettling(), testlimits::kTryMs);
    }

    // True while a request of the session waits for its answer.
    bool answerAwaited() const
    {
        const auto *net = m_program.session()->findChild<QNetworkAccessManager *>();
        if (!net)
            return false;
        const auto replies = net->findChildren<QNetworkReply *>();
        return std::any_of(replies.cbegin(), replies.cend(),
                           [](const QNetworkReply *reply) { return !reply->isFinished(); });
    }

    // Where each shown item of the window is, its size and its opacity.
    QList<qreal> sceneState() const
    {
        QList<qreal> state;
        const std::function<void(QQuickItem *)> add = [&](QQuickItem *item) {
            if (!item->isVisible())
                return;
            const QRectF place = item->mapRectToScene(item->boundingRect());
            state << place.x() << place.y() << place.width() << place.height() << item->opacity();
            for (QQuickItem *child : item->childItems())
                add(child);
        };
        add(m_program.window()->contentItem());
        return state;
    }

    // Waits until the window stays the same through a few steps of its animations in a row, each
    // followed by a frame: its transitions and animations have run their course. An animation of
    // this test runs on the clock that moves the window's ones, so its steps are theirs. False
    // when the window never came to rest.
    bool stillThroughFrames() const
    {
        QVariantAnimation clock;
        clock.setStartValue(0.0);
        clock.setEndValue(1.0);
        clock.setDuration(1000);
        clock.setLoopCount(-1);
        int steps = 0;
        QObject::connect(&clock, &QVariantAnimation::valueChanged, &clock, [&steps] { ++steps; });
        clock.start();
        const QDeadlineTimer deadline(testlimits::kHangMs);
        QList<qreal> before = sceneState();
        for (int still = 0; still < 3;) {
            const int seen = steps;
            if (!QTest::qWaitFor([&] { return steps > seen; }, int(deadline.remainingTime())) || !m_program.nextFrame())
                return false;
            QList<qreal> now = sceneState();
            still = now == before ? still + 1 : 0;
            before = std::move(now);
        }
        return true;
    }

    bool anyCardSettling() const
    {
        const QQuickWindow *window = m_program.window();
        if (!window)
            return false;
        const auto guards = window->contentItem()->findChildren<QQuickItem *>(QStringLiteral("settlingGuard"));
        return std::any_of(guards.cbegin(), guards.cend(),
                           [](const QQuickItem *guard) { return guard->isEnabled() && guard->isVisible(); });
    }

    void signIn(const QString &username, const QString &password)
    {
        QTRY_COMPARE_WITH_TIMEOUT(m_program.screenName(), QStringLiteral("loginScreen"), testlimits::kTryMs);
        QQuickItem *login = m_program.screen();
        if (username.isEmpty()) {
            QVERIFY(QMetaObject::invokeMethod(login, "setMode", Q_ARG(QVariant, QStringLiteral("owner"))));
            item(QStringLiteral("phoneField"))->setProperty("text", QStringLiteral("0550123456"));
            item(QStringLiteral("ownerPassword"))->setProperty("text", password);
        } else {
            QVERIFY(QMetaObject::invokeMethod(login, "setMode", Q_ARG(QVariant, QStringLiteral("staff"))));
            item(QStringLiteral("storeField"))->setProperty("text", QStringLiteral("petit-tlemcen"));
            item(QStringLiteral("usernameField"))->setProperty("text", username);
            item(QStringLiteral("staffPassword"))->setProperty("text", password);
        }
        QVERIFY(QMetaObject::invokeMethod(login, "submit"));
        QTRY_VERIFY_WITH_TIMEOUT(m_program.screenName() == QLatin1String("appShell")
                                     || m_program.screenName() == QLatin1String("kitchenScreen"),
                                 testlimits::kTryMs);
    }

    void resize(const QSize &size)
    {
        QQuickWindow *window = m_program.window();
        if (window->visibility() != QWindow::Windowed)
            window->showNormal();
        window->setGeometry(QRect(QPoint(40, 40), size));
        QTRY_COMPARE_WITH_TIMEOUT(window->size(), size, testlimits::kTryMs);
        m_size = size;
        settle();
    }

    void setLanguage(const QString &lang)
    {
        eval(QStringLiteral("I18n.setLang('%1')").arg(lang));
        m_lang = lang;
        settle();
    }

    // The popups of the window that are open now, with the item each draws in, the one in front
    // last. A popup is a child object of the item that declares it.
    QList<QPair<QObject *, QQuickItem *>> openPopups() const
    {
        QList<QPair<QObject *, QQuickItem *>> open;
        const QList<QQuickItem *> all = m_program.items();
        for (QQuickItem *holder : all) {
            for (QObject *candidate : holder->children()) {
                if (!candidate->inherits("QQuickPopup") || !candidate->property("visible").toBool())
                    continue;
                QQuickItem *content = candidate->property("contentItem").value<QQuickItem *>();
                if (content && content->parentItem())
                    open.append({candidate, content->parentItem()});
            }
        }
        // In front: the higher z, then the later child of the overlay.
        std::stable_sort(open.begin(), open.end(), [](const auto &a, const auto &b) {
            if (a.second->z() != b.second->z())
                return a.second->z() < b.second->z();
            const QQuickItem *overlay = a.second->parentItem();
            if (!overlay || overlay != b.second->parentItem())
                return false;
            const QList<QQuickItem *> order = overlay->childItems();
            return order.indexOf(a.second) < order.indexOf(b.second);
        });
        return open;
    }

    // The part of the window a view is made of: the open dialog, the kitchen overlay, or the
    // window's whole content.
    QQuickItem *scope() const
    {
        QQuickWindow *window = m_program.window();
        const auto popups = openPopups();
        for (auto popup = popups.crbegin(); popup != popups.crend(); ++popup) {
            if (popup->first->property("modal").toBool())
                return popup->second;
        }
        QQuickItem *kitchen = item(QStringLiteral("kitchenLoader"));
        if (kitchen && kitchen->property("active").toBool())
            return kitchen;
        return window->contentItem();
    }

    // The floating bars at the window's foot (the undo bar, a message) over the scroll area of a
    // page scrolled to its end: never over a control or a card's number in view there.
    void checkBarsOverBoard(const QString &where, const QList<QQuickItem *> &items, const QRectF &bounds)
    {
        QList<QPair<QString, QRectF>> bars;
        for (const char *name : {"undoBar", "toast"}) {
            QQuickItem *bar = item(QLatin1String(name));
            if (bar && effectivelyShown(bar) && bar->opacity() > 0.5)
                bars << qMakePair(QLatin1String(name), bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height())));
        }
        if (bars.isEmpty())
            return;
        for (QQuickItem *it : items) {
            if (!effectivelyShown(it) || !(it->objectName() == QLatin1String("orderNo") || (isControl(it) && it->isEnabled()))
                || floatingBar(it))
                continue;
            const QStringList up = namesUp(it);
            const auto page = std::find_if(std::begin(kBarsKeepOff), std::end(kBarsKeepOff),
                                           [&](const char *name) { return up.contains(QLatin1String(name)); });
            if (page == std::end(kBarsKeepOff))
                continue;
            const QRectF shown = placeOf(it, bounds).shown;
            for (const auto &bar : std::as_const(bars)) {
                const QRectF both = shown & bar.second;
                if (both.width() > 2 && both.height() > 2)
                    m_findings << QStringLiteral("%1: the %2 lies over %3 in %4 (%5 x %6 px)")
                                      .arg(where, bar.first == QLatin1String("toast") ? QStringLiteral("message") : QStringLiteral("undo bar"),
                                           describe(it), QLatin1String(*page))
                                      .arg(both.width())
                                      .arg(both.height());
            }
        }
    }

    // An order card's customer line: where it is too long, the name gives way, never the phone
    // number at its end, which is what the cashier calls.
    void checkCardPhone(const QString &where, QQuickItem *line)
    {
        if (!line->property("truncated").toBool())
            return;
        for (QQuickItem *up = line->parentItem(); up; up = up->parentItem()) {
            const QVariant phone = up->property("phone");
            if (phone.isValid()) {
                if (!phone.toString().trimmed().isEmpty())
                    m_findings << QStringLiteral("%1: the card's customer line %2 cuts the phone number %3")
                                      .arg(where, describe(line), phone.toString());
                return;
            }
        }
    }

    // Whether the room of the counter's ticket lines holds the whole sentence of the line of an
    // order awaiting its answer and a whole line of the ticket, the tallest shown, beside it.
    bool ticketRoomHoldsBoth() const
    {
        QQuickItem *waiting = item(QStringLiteral("posAwaiting"));
        QQuickItem *scroll = item(QStringLiteral("posTicketScroll"));
        if (!waiting || !scroll || !scroll->parentItem())
            return true;
        qreal line = 0;
        for (QQuickItem *it : shownNamed(QStringLiteral("posTicketLine")))
            line = std::max(line, it->height());
        return scroll->parentItem()->height() >= waiting->height() + 4 + line - 0.5;
    }

    // The counter's ticket while the line of an order awaiting its answer shows under its lines:
    // the lines rest whole beside it, at least one of them in view, where the room holds one with
    // the line's whole sentence; that sentence shows whole first, and in a smaller room the lines
    // scroll in what it leaves them.
    void checkTicketBesideWaiting(const QString &where, const QList<QQuickItem *> &items, const QRectF &bounds)
    {
        QQuickItem *waiting = item(QStringLiteral("posAwaiting"));
        if (!waiting || !effectivelyShown(waiting) || !ticketRoomHoldsBoth())
            return;
        int whole = 0;
        int lines = 0;
        for (QQuickItem *it : items) {
            if (it->objectName() != QLatin1String("posTicketLine") || !effectivelyShown(it))
                continue;
            ++lines;
            const Place place = placeOf(it, bounds);
            if (place.shown.isEmpty())
                continue;
            if (place.shown.adjusted(-1, -1, 1, 1).contains(place.rect))
                ++whole;
            else
                m_findings << QStringLiteral("%1: the ticket line %2 cut beside the waiting line (%3 of its %4 px in view, the waiting line %5 px)")
                                  .arg(where, describe(it))
                                  .arg(place.shown.height())
                                  .arg(place.rect.height())
                                  .arg(waiting->height());
        }
        if (lines > 0 && whole == 0)
            m_findings << QStringLiteral("%1: no ticket line whole beside the waiting line (%2 px)").arg(where).arg(waiting->height());
    }

    // A phone delivery, the line of an order awaiting its answer aside: its address and phone in
    // view with a whole line of the ticket (the last one) in every window; in a window of 1200 x 716
    // or more its four fields in view, at least two whole lines of the ticket (the last ones, one
    // of them a dish whose name takes three lines), and no room left empty above the pinned rows
    // that a row out of view (a line, the name, the time) would fit in; its name and time pinned
    // only where they leave the lines room for two lines.
    void checkDeliveryRoom(const QString &where, const QList<QQuickItem *> &items, const QRectF &bounds)
    {
        QQuickItem *address = item(QStringLiteral("posAddressField"));
        QQuickItem *scroll = item(QStringLiteral("posTicketScroll"));
        QQuickItem *waiting = item(QStringLiteral("posAwaiting"));
        if (!address || !effectivelyShown(address) || !scroll || !scroll->parentItem() || (waiting && effectivelyShown(waiting)))
            return;
        const bool small = m_size.height() < 700;
        QStringList out;
        qreal smallestOut = qInf();
        const auto whole = [&](QQuickItem *it) {
            const Place place = placeOf(it, bounds);
            const bool in = !place.shown.isEmpty() && place.shown.adjusted(-1, -1, 1, 1).contains(place.rect);
            if (!in) {
                out << QStringLiteral("%1 (%2 of its %3 px)").arg(describe(it)).arg(place.shown.isEmpty() ? 0 : place.shown.height()).arg(place.rect.height());
                smallestOut = std::min(smallestOut, place.rect.height());
            }
            return in;
        };
        for (const char *name : {"posNameField", "posTimeField"}) {
            QQuickItem *field = item(QString::fromLatin1(name));
            if (!small && field && effectivelyShown(field) && !whole(field))
                m_findings << QStringLiteral("%1: a phone delivery's %2 out of view").arg(where, describe(field));
        }
        int lines = 0;
        int wholeLines = 0;
        for (QQuickItem *it : items) {
            if (it->objectName() != QLatin1String("posTicketLine") || !effectivelyShown(it))
                continue;
            ++lines;
            wholeLines += whole(it) ? 1 : 0;
        }
        if (wholeLines < std::min(lines, small ? 1 : 2))
            m_findings << QStringLiteral("%1: a phone delivery shows %2 whole ticket line(s) of %3").arg(where).arg(wholeLines).arg(lines);
        // Its name and time pinned under the lines leave them room for two lines of one line at
        // least; else they scroll with the lines.
        QQuickItem *name = item(QStringLiteral("posNameField"));
        qreal oneLine = qInf();
        for (QQuickItem *it : items) {
            if (it->objectName() == QLatin1String("posTicketLine") && effectivelyShown(it))
                oneLine = std::min(oneLine, it->height());
        }
        if (name && effectivelyShown(name) && !scroll->isAncestorOf(name) && lines > 0
            && scroll->parentItem()->height() < 2 * oneLine - 0.5)
            m_findings << QStringLiteral("%1: a phone delivery pins its name and time, leaving its lines %2 px, less than two lines of %3 px")
                              .arg(where)
                              .arg(scroll->parentItem()->height())
                              .arg(oneLine);
        const qreal band = scroll->parentItem()->height() - scroll->height();
        if (!small && !out.isEmpty() && band >= smallestOut - 0.5)
            m_findings << QStringLiteral("%1: a phone delivery leaves %2 px empty above its pinned rows while out of view: %3")
                              .arg(where).arg(band).arg(out.join(QStringLiteral(", ")));
    }

    // One entry of the sidebar: every entry of the list, the pages' and the links', in view at rest
    // without scrolling, but for a link under the foot of the list where the sidebar already
    // stands at its closest and shows its scroll bar; and every entry at the one place it takes
    // beside every page and dialog at this size and in this language, so that a second click
    // finds the entry where the first did.
    void checkSidebarEntry(const QString &where, QQuickItem *it, const QStringList &names, const QRectF &bounds)
    {
        const Place place = placeOf(it, bounds);
        if (names.contains(QLatin1String("sidebarEntries")) && !place.shown.adjusted(-1, -1, 1, 1).contains(place.rect)) {
            const bool link = it->objectName() == QLatin1String("nav-website") || it->objectName() == QLatin1String("nav-dashboard");
            QQuickItem *sidebar = item(QStringLiteral("sidebar"));
            QQuickItem *list = item(QStringLiteral("sidebarEntries"));
            const bool closest = sidebar && sidebar->property("low").toBool();
            if (!link || !closest || !list || !showsScrollBar(list))
                m_findings << QStringLiteral("%1: the sidebar shows the %2 %3 only by scrolling (%4 of its %5 px in view)%6")
                                  .arg(where, link ? QStringLiteral("link") : QStringLiteral("page entry"), describe(it))
                                  .arg(place.shown.isEmpty() ? 0 : place.shown.height())
                                  .arg(place.rect.height())
                                  .arg(closest ? QString() : QStringLiteral(", where a closer sidebar would show it"));
        }
        const QString key = QStringLiteral("%1 %2x%3 %4 %5").arg(m_account).arg(m_size.width()).arg(m_size.height()).arg(m_lang, it->objectName());
        const auto first = m_sidebarPlaces.constFind(key);
        if (first == m_sidebarPlaces.cend()) {
            m_sidebarPlaces.insert(key, {place.rect, where});
            return;
        }
        if (std::abs(first->rect.top() - place.rect.top()) > 1 || std::abs(first->rect.left() - place.rect.left()) > 1
            || std::abs(first->rect.height() - place.rect.height()) > 1)
            m_findings << QStringLiteral("%1: the sidebar entry %2 stands at %3,%4 (%5 px high), at %6,%7 (%8 px) in %9")
                              .arg(where, describe(it))
                              .arg(place.rect.left()).arg(place.rect.top()).arg(place.rect.height())
                              .arg(first->rect.left()).arg(first->rect.top()).arg(first->rect.height())
                              .arg(first->where);
    }

    // Checks the view on screen now and files what it finds under `view`; saves its shots unless
    // told not to.
    void inspect(const QString &view, bool shots = true)
    {
        const QString where = QStringLiteral("%1 %2x%3 %4").arg(view).arg(m_size.width()).arg(m_size.height()).arg(m_lang);
        QQuickWindow *window = m_program.window();
        const QRectF bounds(0, 0, window->width(), window->height());
        QQuickItem *root = scope();
        QList<QQuickItem *> items;
        collect(root, items);

        QList<QPair<QQuickItem *, Place>> controls;
        // Scroll areas holding controls out of sight without a sign that they scroll, with the first.
        QMap<const QQuickItem *, QQuickItem *> silent;
        for (QQuickItem *it : std::as_const(items)) {
            if (!effectivelyShown(it))
                continue;
            const QStringList names = namesUp(it);
            // A control switched off for now (offline, nothing chosen) still has to fit its page.
            if (isControl(it) && !it->isEnabled()) {
                const Place place = placeOf(it, bounds);
                if (!place.reachable)
                    m_findings << QStringLiteral("%1: %2 (off for now) out of reach, %3").arg(where, describe(it), place.why);
            }
            if (isControl(it) && it->isEnabled()) {
                const Place place = placeOf(it, bounds);
                if (!place.reachable)
                    m_findings << QStringLiteral("%1: %2 out of reach, %3").arg(where, describe(it), place.why);
                else if (place.silentScroll && !silent.contains(place.silentScroll)
                         && !listed(namesUp(place.silentScroll), std::begin(kScrollsQuietly), std::end(kScrollsQuietly)))
                    silent.insert(place.silentScroll, it);
                if (!place.shown.isEmpty())
                    controls.append({it, place});
            }
            if (it->inherits("QQuickText") && it->property("truncated").toBool()) {
                const QString text = it->property("text").toString();
                const bool outside = std::any_of(g_outside.cbegin(), g_outside.cend(),
                                                 [&](const QString &part) { return text.contains(part); });
                const QRectF shown = placeOf(it, bounds).shown;
                if (!outside && !shown.isEmpty()
                    && !listed(names, std::begin(kMayElide), std::end(kMayElide)))
                    m_findings << QStringLiteral("%1: %2 cut").arg(where, describe(it));
            }
            if (it->inherits("QQuickText") && !it->property("text").toString().isEmpty())
                checkTextWhole(where, it, bounds);
            if (it->objectName() == QLatin1String("customer"))
                checkCardPhone(where, it);
            if (it->objectName().startsWith(QLatin1String("nav-")) && names.contains(QLatin1String("sidebar")))
                checkSidebarEntry(where, it, names, bounds);
            // The sidebar's entry of what is shown now.
            if (names.contains(QLatin1String("sidebar")) && it->property("current").toBool()) {
                const Place place = placeOf(it, bounds);
                if (!place.shown.adjusted(-1, -1, 1, 1).contains(place.rect))
                    m_findings << QStringLiteral("%1: the current entry %2 not wholly in view (%3 of its %4 px shown)")
                                      .arg(where, describe(it))
                                      .arg(place.shown.isEmpty() ? 0 : place.shown.height())
                                      .arg(place.rect.height());
            }
        }
        checkTicketBesideWaiting(where, items, bounds);
        checkDeliveryRoom(where, items, bounds);
        for (auto at = silent.cbegin(); at != silent.cend(); ++at)
            m_findings << QStringLiteral("%1: %2 out of sight in %3, which shows no sign that it scrolls")
                              .arg(where, describe(at.value()), describe(at.key()));
        for (int i = 0; i < controls.size(); ++i) {
            for (int j = i + 1; j < controls.size(); ++j) {
                QQuickItem *a = controls[i].first;
                QQuickItem *b = controls[j].first;
                if (related(a, b))
                    continue;
                const QRectF both = controls[i].second.shown & controls[j].second.shown;
                if (both.width() <= 2 || both.height() <= 2)
                    continue;
                if (mayOverlap(namesUp(a), namesUp(b)))
                    continue;
                m_findings << QStringLiteral("%1: %2 overlaps %3 (%4 x %5 px)")
                                  .arg(where, describe(a), describe(b))
                                  .arg(both.width())
                                  .arg(both.height());
            }
        }
        QList<QPair<QQuickItem *, Place>> clickables = controls;
        for (QQuickItem *it : std::as_const(items)) {
            if (isClickArea(it) && effectivelyShown(it)) {
                const Place place = placeOf(it, bounds);
                if (!place.shown.isEmpty())
                    clickables.append({it, place});
            }
        }
        checkCovered(where, root, clickables, bounds);
        checkRowsInView(where, root, items, bounds);
        checkListRest(where, items, bounds);
        checkChipLines(where, items, bounds);
        checkBoxRows(where, items);
        checkTogether(where, items, bounds);
        checkApart(where, items, bounds);
        checkBar(where, bounds, QStringLiteral("toast"));
        checkBar(where, bounds, QStringLiteral("undoBar"));
        checkToastBesideDialogs(where);
        checkKitchenActions(where, items, bounds);
        checkKitchenDishes(where, items, bounds);
        checkKitchenCards(where, items, bounds);
        checkKitchenColumns(where, items, bounds);
        checkKitchenOutlines(where, items, bounds);
        checkCutByHolder(where, items, bounds);
        checkTitleBar(where);
        checkHiddenBehind(where, root, items, bounds);
        if (shots)
            shoot(view);
    }

    // Each kitchen column that holds cards shows at rest what a tap does: a card's action wholly in
    // view, or a card that takes a tap with its number in view (drawn whole, the tap steps it; cut
    // by its column, the tap opens it whole). A column that shows only the middle of a card gives
    // the cook nothing to tap without scrolling.
    void checkKitchenActions(const QString &where, const QList<QQuickItem *> &items, const QRectF &bounds)
    {
        for (QQuickItem *column : items) {
            if (!column->objectName().startsWith(QLatin1String("kitchenColumn_")) || !effectivelyShown(column))
                continue;
            const auto inColumn = [&](const char *name) {
                QList<QQuickItem *> found;
                for (QQuickItem *it : items) {
                    if (it->objectName() == QLatin1String(name) && column->isAncestorOf(it) && effectivelyShown(it))
                        found << it;
                }
                return found;
            };
            const QList<QQuickItem *> lists = inColumn("kitchenList");
            if (lists.isEmpty() || lists.first()->property("count").toInt() == 0)
                continue;
            const QList<QQuickItem *> actions = inColumn("kitchenAction");
            const QList<QQuickItem *> numbers = inColumn("kitchenNumber");
            const auto whole = [&](const QQuickItem *it) {
                const Place place = placeOf(it, bounds);
                return place.shown.adjusted(-1, -1, 1, 1).contains(place.rect);
            };
            const bool inView = std::any_of(actions.cbegin(), actions.cend(), whole)
                                || std::any_of(numbers.cbegin(), numbers.cend(), [&](const QQuickItem *number) {
                                       const QQuickItem *card = number;
                                       while (card && !card->objectName().startsWith(QLatin1String("kitchenCard_")))
                                           card = card->parentItem();
                                       return card && card->isEnabled() && whole(number);
                                   });
            if (!inView)
                m_findings << QStringLiteral("%1: %2 shows no card's action wholly in view").arg(where, describe(column));
        }
    }

    // Each kitchen card in view shows at least one of its dishes whole, or counts every one of them
    // (a card too short for its first dish: its number and the count): a card that shows its number
    // and its action but no dish and no count tells the cook nothing to cook.
    void checkKitchenDishes(const QString &where, const QList<QQuickItem *> &items, const QRectF &bounds)
    {
        for (QQuickItem *card : items) {
            if (!card->objectName().startsWith(QLatin1String("kitchenCard_")) || !effectivelyShown(card))
                continue;
            const QRectF shown = placeOf(card, bounds).shown;
            if (shown.width() <= 2 || shown.height() <= 2)
                continue;
            bool dish = false;
            for (QQuickItem *it : items) {
                if (it->objectName() != QLatin1String("kitchenDish") || !card->isAncestorOf(it) || !effectivelyShown(it))
                    continue;
                const Place place = placeOf(it, bounds, it->boundingRect());
                if (!place.rect.isEmpty() && place.shown.adjusted(-1, -1, 1, 1).contains(place.rect)) {
                    dish = true;
                    break;
                }
            }
            if (!dish && !countsEveryDish(card))
                m_findings << QStringLiteral("%1: %2 in view (%3 x %4 px) shows no dish whole")
                                  .arg(where, describe(card))
                                  .arg(shown.width(), 0, 'f', 0)
                                  .arg(shown.height(), 0, 'f', 0);
        }
    }

    // A kitchen card that draws none of its dishes and counts them all (its count in view is
    // checked with its number).
    static bool countsEveryDish(const QQuickItem *card)
    {
        const int dishes = int(card->property("item").toMap().value(QStringLiteral("items")).toList().size());
        return dishes > 0 && card->property("hiddenDishes").toInt() >= dishes;
    }

    // The view of the kitchen column that holds `card`, in the window's terms; empty when none.
    static QRectF kitchenViewOf(const QQuickItem *card, const QRectF &bounds)
    {
        for (const QQuickItem *at = card->parentItem(); at; at = at->parentItem()) {
            if (at->objectName() == QLatin1String("kitchenList"))
                return at->mapRectToScene(QRectF(0, 0, at->width(), at->height())) & bounds;
        }
        return {};
    }

    // Each kitchen card any part of which is drawn tells the cook which order it is and what the
    // order holds: its number lies wholly in its column's view, and every dish and every note of
    // the order that it does not draw whole in view is counted on it by a sign in view.
    void checkKitchenCards(const QString &where, const QList<QQuickItem *> &items, const QRectF &bounds)
    {
        for (QQuickItem *card : items) {
            if (!card->objectName().startsWith(QLatin1String("kitchenCard_")) || !effectivelyShown(card))
                continue;
            const QRectF view = kitchenViewOf(card, bounds);
            const QRectF shown = card->mapRectToScene(QRectF(0, 0, card->width(), card->height())) & view;
            if (shown.width() <= 2 || shown.height() <= 2)
                continue;
            const auto inView = [&](const QQuickItem *it) {
                if (!effectivelyShown(it))
                    return false;
                const QRectF rect = it->mapRectToScene(it->boundingRect());
                return !rect.isEmpty() && view.adjusted(-1, -1, 1, 1).contains(rect);
            };
            int numbers = 0;
            int dishes = 0;
            int notes = 0;
            int signs = 0;
            for (QQuickItem *it : items) {
                if (!card->isAncestorOf(it) || !inView(it))
                    continue;
                const QString name = it->objectName();
                if (name == QLatin1String("kitchenNumber"))
                    ++numbers;
                else if (name == QLatin1String("kitchenDish"))
                    ++dishes;
                else if (name == QLatin1String("kitchenNote"))
                    ++notes;
                else if (name == QLatin1String("kitchenHiddenLinesText") && !it->property("text").toString().isEmpty())
                    ++signs;
            }
            if (numbers == 0)
                m_findings << QStringLiteral("%1: %2 drawn (%3 px of it in view) without its number in view")
                                  .arg(where, describe(card))
                                  .arg(shown.height(), 0, 'f', 0);
            int allDishes = 0;
            int allNotes = 0;
            const QVariantList lines = card->property("item").toMap().value(QStringLiteral("items")).toList();
            for (const QVariant &line : lines) {
                ++allDishes;
                const QString custom = line.toMap().value(QStringLiteral("customNotes")).toString();
                if (!custom.isEmpty())
                    allNotes += int(custom.split(QStringLiteral(" | ")).size());
            }
            if ((dishes < allDishes || notes < allNotes) && signs == 0)
                m_findings << QStringLiteral("%1: %2 hides %3 of its %4 dishes and %5 of its %6 notes without a count")
                                  .arg(where, describe(card))
                                  .arg(allDishes - dishes)
                                  .arg(allDishes)
                                  .arg(allNotes - notes)
                                  .arg(allNotes);
        }
    }

    // A kitchen card, or a part of one taller than its column (a dish with its notes, the place of
    // the action), that the column's edge cuts hides its lines there whole: what it draws lies in
    // view, its face cut with it.
    static bool kitchenLinesHiddenWhole(const QQuickItem *row, const QRectF &view)
    {
        const QStringList up = namesUp(row);
        if (std::none_of(up.cbegin(), up.cend(), [](const QString &name) { return name.startsWith(QLatin1String("kitchenCard_")); }))
            return false;
        QList<QQuickItem *> inside;
        collect(const_cast<QQuickItem *>(row), inside);
        return std::all_of(inside.cbegin(), inside.cend(), [&](const QQuickItem *it) {
            if (!effectivelyShown(it) || !(it->inherits("QQuickText") || it->inherits("QQuickRectangle") || it->inherits("QQuickImage")))
                return true;
            if (it->inherits("QQuickRectangle") && it->property("color").value<QColor>().alphaF() <= 0.05)
                return true;
            // The card's own face, which fills it (its inside and its edge): cut with it, whatever
            // it draws.
            const QRectF onRow = it->mapRectToItem(row, QRectF(0, 0, it->width(), it->height()));
            if (it->inherits("QQuickRectangle") && onRow.top() <= 1.5 && qAbs(onRow.bottom() - row->height()) <= 1.5)
                return true;
            return view.adjusted(-1, -1, 1, 1).contains(it->mapRectToScene(QRectF(0, 0, it->width(), it->height())));
        });
    }

    // Each kitchen column uses its room for the orders it holds: its first card drawn shows a dish
    // whole (a column that draws no card at all shows none), and while cards wait below, the room
    // left under the last card drawn is never more than 48 px or, where more, less than the next
    // card needs to be drawn (its number, its first dish and its count: `leastRoom`): no card that
    // could show its first dish there is left out. With ZANVO_KITCHEN_FIGURES set it
    // prints, per column, the orders in view of those it holds and that room.
    void checkKitchenColumns(const QString &where, const QList<QQuickItem *> &items, const QRectF &bounds)
    {
        QStringList figures;
        for (QQuickItem *column : items) {
            if (!column->objectName().startsWith(QLatin1String("kitchenColumn_")) || !effectivelyShown(column))
                continue;
            QQuickItem *list = nullptr;
            for (QQuickItem *it : items) {
                if (it->objectName() == QLatin1String("kitchenList") && column->isAncestorOf(it))
                    list = it;
            }
            const int count = list ? list->property("count").toInt() : 0;
            if (!list || count == 0)
                continue;
            const QRectF view = list->mapRectToScene(QRectF(0, 0, list->width(), list->height())) & bounds;
            // The cards drawn, from the top of the column down.
            QList<QPair<QRectF, QQuickItem *>> drawn;
            for (QQuickItem *card : items) {
                if (!card->objectName().startsWith(QLatin1String("kitchenCard_")) || !list->isAncestorOf(card)
                    || !effectivelyShown(card))
                    continue;
                const QRectF rect = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
                const QRectF shown = rect & view;
                if (shown.height() > 2)
                    drawn.append({rect, card});
            }
            std::sort(drawn.begin(), drawn.end(), [](const auto &a, const auto &b) { return a.first.top() < b.first.top(); });
            const QString name = column->objectName().mid(int(qstrlen("kitchenColumn_")));
            const int below = list->property("hiddenBelow").toInt();
            const qreal room = drawn.isEmpty() ? view.height() : view.bottom() - std::min(view.bottom(), drawn.last().first.bottom());
            figures << QStringLiteral("%1 %2/%3 (%4 px under the last)").arg(name).arg(drawn.size()).arg(count).arg(room, 0, 'f', 0);
            if (drawn.isEmpty()) {
                m_findings << QStringLiteral("%1: %2 holds %3 orders and draws no card").arg(where, describe(column)).arg(count);
                continue;
            }
            QQuickItem *first = drawn.first().second;
            const bool dish = std::any_of(items.cbegin(), items.cend(), [&](QQuickItem *it) {
                if (it->objectName() != QLatin1String("kitchenDish") || !first->isAncestorOf(it) || !effectivelyShown(it))
                    return false;
                const QRectF rect = it->mapRectToScene(it->boundingRect());
                return !rect.isEmpty() && view.adjusted(-1, -1, 1, 1).contains(rect);
            });
            if (!dish && !countsEveryDish(first))
                m_findings << QStringLiteral("%1: %2's first card %3 shows no dish").arg(where, describe(column), describe(first));
            // The card under the last one drawn, and the least room it is drawn with.
            qreal least = 0;
            for (QQuickItem *card : items) {
                if (!card->objectName().startsWith(QLatin1String("kitchenCard_")) || !list->isAncestorOf(card)
                    || card->property("drawn").toBool())
                    continue;
                const QRectF rect = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
                if (rect.top() >= drawn.last().first.bottom() - 0.5 && rect.top() < view.bottom())
                    least = std::max(least, card->property("leastRoom").toReal() + list->property("spacing").toReal());
            }
            if (below > 0 && room > std::max<qreal>(48, least))
                m_findings << QStringLiteral("%1: %2 leaves %3 px blank under its last card drawn while %4 wait below")
                                  .arg(where, describe(column))
                                  .arg(room, 0, 'f', 0)
                                  .arg(below);
        }
        if (!figures.isEmpty() && !qEnvironmentVariableIsEmpty("ZANVO_KITCHEN_FIGURES")) {
            const QQuickItem *band = item(QStringLiteral("kitchenDock"));
            const QQuickItem *room = item(QStringLiteral("kitchenHeaderRoom"));
            qInfo().noquote() << QStringLiteral("kitchen figures: %1 scale %2: %3; foot band %4 px, header free %5 px")
                                     .arg(where, eval(QStringLiteral("Prefs.kitchenScale")).toString(),
                                          figures.join(QStringLiteral(", ")))
                                     .arg(band ? band->height() : 0, 0, 'f', 0)
                                     .arg(room ? room->width() : 0, 0, 'f', 0);
        }
    }

    // On the kitchen display every text of a pill or a button is drawn inside its outline: a
    // sentence that runs out of its pill reads as loose text over what lies beside it.
    void checkKitchenOutlines(const QString &where, const QList<QQuickItem *> &items, const QRectF &bounds)
    {
        QQuickItem *kitchen = item(QStringLiteral("kitchenScreen"));
        if (!kitchen || !effectivelyShown(kitchen))
            return;
        for (QQuickItem *text : items) {
            // Shown, whatever its own width: a text squeezed to no width still draws its line.
            qreal opacity = 1;
            for (const QQuickItem *at = text; at; at = at->parentItem())
                opacity *= at->opacity();
            if (!text->inherits("QQuickText") || !kitchen->isAncestorOf(text) || !text->isVisible() || opacity <= 0.01
                || text->property("text").toString().isEmpty() || text->property("contentWidth").toReal() < 1)
                continue;
            // The outline: the nearest button, or pill or button face drawn as a rounded box.
            const QQuickItem *outline = nullptr;
            int levels = 0;
            for (const QQuickItem *at = text->parentItem(); at && levels < 5 && !outline; at = at->parentItem(), ++levels) {
                if (at->inherits("QQuickAbstractButton")
                    || (at->inherits("QQuickRectangle") && at->property("radius").toReal() > 0 && at->height() <= 120))
                    outline = at;
            }
            if (!outline || !effectivelyShown(outline))
                continue;
            // What the text draws: its laid out lines where they pass its own box.
            const qreal width = text->width();
            const qreal painted = std::max(width, text->property("contentWidth").toReal());
            const bool right = text->property("effectiveHorizontalAlignment").toInt() == Qt::AlignRight;
            const QRectF local(right ? width - painted : 0, 0, painted, text->height());
            const QRectF drawnRect = text->mapRectToScene(local);
            const QRectF box = outline->mapRectToScene(QRectF(0, 0, outline->width(), outline->height()));
            if (drawnRect.width() > 2 && !box.adjusted(-1, -1, 1, 1).contains(drawnRect) && (drawnRect & bounds).width() > 2)
                m_findings << QStringLiteral("%1: %2 drawn outside %3 (%4 x %5 px of it out)")
                                  .arg(where, describe(text), describe(outline))
                                  .arg((drawnRect.width() - (drawnRect & box).width()), 0, 'f', 0)
                                  .arg((drawnRect.height() - (drawnRect & box).height()), 0, 'f', 0);
        }
    }

    // A control of a card is shown whole or not at all: the card's own edge, or the edge of the
    // list that holds the card (a kitchen column), never cuts through it. Half a button reads as
    // one and takes a press on a part that may not show what it does. Lists a person scrolls at
    // will (a page, the ticket) are the scroll rule's.
    void checkCutByHolder(const QString &where, const QList<QQuickItem *> &items, const QRectF &bounds)
    {
        QSet<const QQuickItem *> seen;
        for (QQuickItem *it : items) {
            const QQuickItem *face = drawnControl(it) ? drawnControl(it) : isControl(it) && it->isEnabled() ? it : nullptr;
            if (!face || seen.contains(face) || !effectivelyShown(it))
                continue;
            seen.insert(face);
            const QQuickItem *holder = holderOf(it);
            // A control that is all of its card but its margins (a dish tile) is the list's to scroll.
            if (!holder || holder->inherits("QQuickPopupItem")
                || (face->width() >= holder->width() - 16 && face->height() >= holder->height() - 16))
                continue;
            const QRectF rect = face->mapRectToScene(QRectF(0, 0, face->width(), face->height()));
            // What cuts it: the nearest clipping ancestor, from the control up through its card to
            // the list that holds the card.
            const QQuickItem *cutter = nullptr;
            QRectF shown = rect;
            for (const QQuickItem *at = face->parentItem(); at; at = at->parentItem()) {
                const QQuickItem *flick = flickableOf(at);
                const QQuickItem *edge = flick ? flick : at;
                if (!flick && !at->clip())
                    continue;
                if (flick && listed(namesUp(flick), std::begin(kScrollsQuietly), std::end(kScrollsQuietly)))
                    break;
                const QRectF clip = edge->mapRectToScene(QRectF(0, 0, edge->width(), edge->height()));
                const QRectF part = shown & clip;
                if (!cutter && part.height() < shown.height() - 2)
                    cutter = edge;
                shown = part;
                if (flick) {
                    // Only the list that holds the card: the page around it scrolls at will.
                    if (!holder->isAncestorOf(flick))
                        break;
                    at = flick;
                }
            }
            if (!cutter || shown.width() <= 2 || shown.height() <= 2)
                continue;
            m_findings << QStringLiteral("%1: %2 cut by %3 (%4 of its %5 px high shown)")
                              .arg(where, describe(face), describe(cutter))
                              .arg(shown.height(), 0, 'f', 0)
                              .arg(rect.height(), 0, 'f', 0);
        }
    }

    // A clickable item (a control, or a mouse area and what its parent draws with it) with
    // something painted over it that is not part of it (a pill, a badge, a strip, another mouse
    // area): what covers it hides it or takes its clicks. Controls over controls are reported as
    // overlaps above; the toast has rules of its own.
    void checkCovered(const QString &where, QQuickItem *root, const QList<QPair<QQuickItem *, Place>> &clickables,
                      const QRectF &bounds)
    {
        QList<QQuickItem *> order;
        paintOrder(root, order);
        QHash<const QQuickItem *, int> rank;
        for (int i = 0; i < order.size(); ++i)
            rank.insert(order[i], i);
        QList<QPair<QQuickItem *, QRectF>> coverers;
        for (QQuickItem *it : std::as_const(order)) {
            if (!effectivelyShown(it) || !covers(it) || inScrollBar(it) || overWindowOnPurpose(it) || floatingBar(it))
                continue;
            const QRectF shown = placeOf(it, bounds).shown;
            if (!shown.isEmpty())
                coverers.append({it, shown});
        }
        for (const auto &[control, place] : clickables) {
            const int below = rank.value(control, -1);
            if (below < 0)
                continue;
            // A mouse area's face is what its parent draws beside it.
            const QQuickItem *face = isClickArea(control) ? control->parentItem() : control;
            for (const auto &[over, shown] : std::as_const(coverers)) {
                if (rank.value(over) <= below || face->isAncestorOf(over))
                    continue;
                // Controls over controls are the overlaps above.
                if (isControl(control) && isControl(over))
                    continue;
                const QRectF both = place.shown & shown;
                if (both.width() <= 2 || both.height() <= 2)
                    continue;
                if (mayOverlap(namesUp(control), namesUp(over)))
                    continue;
                m_findings << QStringLiteral("%1: %2 covered by %3 (%4 x %5 px)")
                                  .arg(where, describe(control), describe(over))
                                  .arg(both.width())
                                  .arg(both.height());
                break;
            }
        }
    }

    // A text shows all its lines: the lines it paints stay inside its own box when it clips, and
    // inside every clipping ancestor, its page or dialog and the window (scrolled into view where
    // an area scrolls). A line cut across shows as a sliver or half a price.
    void checkTextWhole(const QString &where, QQuickItem *text, const QRectF &bounds)
    {
        if (inScrollBar(text) || overWindowOnPurpose(text))
            return;
        const QRectF painted = text->boundingRect();
        if (painted.width() < 1 || painted.height() < 1)
            return;
        const QRectF box(0, 0, text->width(), text->height());
        if (text->clip() && !box.adjusted(-1, -2, 1, 2).contains(painted)) {
            m_findings << QStringLiteral("%1: %2 cut by its own box (%3 of its %4 px high lines shown)")
                              .arg(where, describe(text))
                              .arg((painted & box).height())
                              .arg(painted.height());
            return;
        }
        // The surface the text is drawn on (a control, a card, a tile): its lines stay on it, or
        // they stand cut by its edge or spill onto what lies next to it.
        const QRectF lines = text->mapRectToScene(painted);
        for (const QQuickItem *at = text->parentItem(); at && !flickableOf(at); at = at->parentItem()) {
            const bool face = at->inherits("QQuickControl")
                              || (at->inherits("QQuickRectangle") && at->property("color").value<QColor>().alphaF() > 0.5);
            if (!face || at->width() < 1 || at->height() < 1)
                continue;
            const QRectF box = at->mapRectToScene(QRectF(0, 0, at->width(), at->height()));
            if (lines.bottom() > box.bottom() + 2 || lines.top() < box.top() - 2)
                m_findings << QStringLiteral("%1: %2 runs past the edge of %3 (lines %4..%5, the edge %6..%7)")
                                  .arg(where, describe(text), describe(at))
                                  .arg(lines.top(), 0, 'f', 0)
                                  .arg(lines.bottom(), 0, 'f', 0)
                                  .arg(box.top(), 0, 'f', 0)
                                  .arg(box.bottom(), 0, 'f', 0);
            break;
        }
        // A text of the program's own cut at its side is the elision rule's; here whole lines.
        const Place place = placeOf(text, bounds, painted.adjusted(0, 2, 0, -2));
        if (place.reachable)
            return;
        // Lines cut at the side are data cut on purpose in lists that are checked for elision.
        const QStringList names = namesUp(text);
        if (listed(names, std::begin(kMayElide), std::end(kMayElide)))
            return;
        m_findings << QStringLiteral("%1: %2 cut, %3 (%4 x %5 px of its %6 x %7 px lines shown)")
                          .arg(where, describe(text), place.why)
                          .arg(place.shown.width())
                          .arg(place.shown.height())
                          .arg(place.rect.width())
                          .arg(place.rect.height());
    }

    // The rows of a scroll area at rest stand whole beside what stays fixed around it: no row half
    // hidden at the area's top edge (under a section title, a column's head), none cut at its
    // lower edge where a card stands right under it, none half under a surface painted over the
    // area that does not scroll with it.
    void checkRowsInView(const QString &where, QQuickItem *root, const QList<QQuickItem *> &items, const QRectF &bounds)
    {
        QList<QQuickItem *> order;
        paintOrder(root, order);
        QHash<const QQuickItem *, int> rank;
        for (int i = 0; i < order.size(); ++i)
            rank.insert(order[i], i);
        // Surfaces that hide what lies under them: filled rectangles and images.
        const auto surface = [&](const QQuickItem *it) {
            return effectivelyShown(it) && !inScrollBar(it) && !overWindowOnPurpose(it) && !floatingBar(it)
                   && ((it->inherits("QQuickRectangle") && it->property("color").value<QColor>().alphaF() > 0.5)
                       || it->inherits("QQuickImage"));
        };
        for (QQuickItem *flick : items) {
            if (!flick->inherits("QQuickFlickable") || !effectivelyShown(flick) || flick->property("moving").toBool()
                || flick->property("contentHeight").toReal() <= flick->height() + 1)
                continue;
            const QQuickItem *content = flick->property("contentItem").value<QQuickItem *>();
            const QRectF view = placeOf(flick, bounds).shown;
            if (!content || view.height() < 20)
                continue;
            // The rows: the children of the content, or of the columns that stack them.
            QList<QQuickItem *> rows;
            QList<QQuickItem *> open = content->childItems();
            for (int depth = 0; depth < 4 && !open.isEmpty(); ++depth) {
                QList<QQuickItem *> deeper;
                for (QQuickItem *it : std::as_const(open)) {
                    // Nothing to cut: an item that draws nothing (a list's empty highlight).
                    if (!effectivelyShown(it) || (!it->flags().testFlag(QQuickItem::ItemHasContents) && it->childItems().isEmpty()))
                        continue;
                    if (it->height() > view.height() || it->inherits("QQuickColumn") || it->inherits("QQuickColumnLayout"))
                        deeper += it->childItems();
                    else if (it->height() >= 12 && it->width() >= view.width() / 3)
                        rows << it;
                }
                open = deeper;
            }
            // What is painted over the area without scrolling with it, and the card right under it.
            QList<QPair<QQuickItem *, QRectF>> over;
            const QQuickItem *under = nullptr;
            for (QQuickItem *it : std::as_const(order)) {
                if (it == flick || flick->isAncestorOf(it) || it->isAncestorOf(flick) || !surface(it)
                    || mayOverlap(namesUp(it), namesUp(flick)))
                    continue;
                const QRectF rect = placeOf(it, bounds).shown;
                if (rank.value(it) > rank.value(flick)) {
                    const QRectF both = rect & view;
                    if (both.width() > 2 && both.height() > 2)
                        over.append({it, both});
                }
                if (!under && rect.top() >= view.bottom() - 2 && rect.top() <= view.bottom() + 16
                    && (rect & QRectF(view.left(), rect.top(), view.width(), rect.height())).width() >= view.width() / 2)
                    under = it;
            }
            for (QQuickItem *row : std::as_const(rows)) {
                const QRectF rect = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
                const QRectF shown = rect & view;
                if (shown.height() <= 2 || kitchenLinesHiddenWhole(row, view))
                    continue;
                if (rect.top() < view.top() - 1) {
                    m_findings << QStringLiteral("%1: %2 half hidden at the top of %3 (%4 of its %5 px shown)")
                                      .arg(where, describe(row), describe(flick))
                                      .arg(shown.height())
                                      .arg(rect.height());
                    continue;
                }
                if (under && rect.bottom() > view.bottom() + 1) {
                    m_findings << QStringLiteral("%1: %2 cut at the foot of %3, right over %4 (%5 of its %6 px shown)")
                                      .arg(where, describe(row), describe(flick), describe(under))
                                      .arg(shown.height())
                                      .arg(rect.height());
                    continue;
                }
                for (const auto &[cover, rect2] : std::as_const(over)) {
                    const QRectF both = rect2 & shown;
                    if (both.width() <= 2 || both.height() <= 2 || row->isAncestorOf(cover))
                        continue;
                    m_findings << QStringLiteral("%1: %2 half under %3, which does not scroll (%4 of its %5 px under it)")
                                      .arg(where, describe(row), describe(cover))
                                      .arg(both.height())
                                      .arg(rect.height());
                    break;
                }
            }
        }
    }

    // The rows of a list, however deep its content stacks them: the children of the columns and
    // of the items taller than the view that hold them, and those of a list inside it that shows
    // all its rows itself.
    QList<QQuickItem *> listRows(QQuickItem *content, const QRectF &view) const
    {
        QList<QQuickItem *> rows;
        const std::function<void(QQuickItem *, int)> gather = [&](QQuickItem *at, int depth) {
            for (QQuickItem *it : at->childItems()) {
                if (!effectivelyShown(it) || it->inherits("QQuickScrollBar"))
                    continue;
                if (it->inherits("QQuickFlickable")) {
                    if (it->property("contentHeight").toReal() <= it->height() + 1)
                        gather(it->property("contentItem").value<QQuickItem *>(), depth + 1);
                    continue;
                }
                const bool holder = it->height() > view.height() || it->inherits("QQuickColumnLayout")
                                    || (it->inherits("QQuickColumn") && !it->inherits("QQuickRepeater"));
                if (holder && depth < 8)
                    gather(it, depth + 1);
                else if (it->height() >= 12 && it->width() >= view.width() / 3)
                    rows << it;
            }
        };
        if (content)
            gather(content, 0);
        std::stable_sort(rows.begin(), rows.end(), [](const QQuickItem *a, const QQuickItem *b) {
            return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
        });
        return rows;
    }

    // A list at rest stands on whole rows: its first row in view starts at its top edge, never
    // half a row of which only the foot shows; and where rows wait under its foot right over
    // what stays fixed under it (a field, a caption, a foot), something says that it scrolls: its
    // scroll bar is drawn.
    void checkListRest(const QString &where, const QList<QQuickItem *> &items, const QRectF &bounds)
    {
        for (QQuickItem *flick : items) {
            if (!flick->inherits("QQuickFlickable") || !effectivelyShown(flick) || flick->property("moving").toBool()
                || flick->property("contentHeight").toReal() <= flick->height() + 1 || inScrollBar(flick))
                continue;
            const QRectF view = placeOf(flick, bounds).shown;
            if (view.height() < 20)
                continue;
            const QList<QQuickItem *> rows = listRows(flick->property("contentItem").value<QQuickItem *>(), view);
            for (QQuickItem *row : rows) {
                const QRectF rect = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
                if (rect.bottom() <= view.top() + 2)
                    continue;
                if (rect.top() < view.top() - 1)
                    m_findings << QStringLiteral("%1: %2 rests on half a row at its top, %3 (%4 of its %5 px shown)")
                                      .arg(where, describe(flick), describe(row))
                                      .arg((rect & view).height())
                                      .arg(rect.height());
                break;
            }
            // A list of a dialog is as high as the whole rows it shows: its foot never cuts one.
            if (flick->inherits("QQuickListView") && holderOf(flick) && holderOf(flick)->inherits("QQuickPopupItem")) {
                for (QQuickItem *row : rows) {
                    const QRectF rect = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
                    if (rect.top() < view.bottom() - 2 && rect.bottom() > view.bottom() + 2) {
                        m_findings << QStringLiteral("%1: %2 ends on half a row at its foot, %3 (%4 of its %5 px shown)")
                                          .arg(where, describe(flick), describe(row))
                                          .arg((rect & view).height())
                                          .arg(rect.height());
                        break;
                    }
                }
            }
            const qreal below = flick->property("contentHeight").toReal() + flick->property("originY").toReal()
                                - flick->property("contentY").toReal() - flick->height();
            if (below <= 1 || showsScrollBar(flick))
                continue;
            // What stands right under its foot and does not scroll with it.
            const QQuickItem *under = nullptr;
            for (QQuickItem *it : items) {
                if (it == flick || flick->isAncestorOf(it) || it->isAncestorOf(flick) || !effectivelyShown(it)
                    || inScrollBar(it) || overWindowOnPurpose(it))
                    continue;
                const bool fixedPart = isControl(it) || (it->inherits("QQuickText") && !it->property("text").toString().isEmpty())
                                       || (it->inherits("QQuickRectangle") && it->property("color").value<QColor>().alphaF() > 0.5);
                if (!fixedPart)
                    continue;
                const QRectF rect = placeOf(it, bounds).shown;
                if (rect.top() >= view.bottom() - 2 && rect.top() <= view.bottom() + 24
                    && (rect & QRectF(view.left(), rect.top(), view.width(), rect.height())).width() >= 8) {
                    under = it;
                    break;
                }
            }
            if (under && !listed(namesUp(under), std::begin(kSaysItGoesOn), std::end(kSaysItGoesOn)))
                m_findings << QStringLiteral("%1: %2 holds %3 px more under its foot, right over %4, with nothing saying it scrolls")
                                  .arg(where, describe(flick))
                                  .arg(below, 0, 'f', 0)
                                  .arg(describe(under));
        }
    }

    // A line of chips or texts that scrolls sideways shows that it does: none of its texts is cut
    // mid-word at the line's end unless a scroll bar is drawn under it, and even then a chip cut
    // there reads as broken unless the line fades out over it (an item named "...Fade").
    void checkChipLines(const QString &where, const QList<QQuickItem *> &items, const QRectF &bounds)
    {
        for (QQuickItem *flick : items) {
            if (!flick->inherits("QQuickFlickable") || !effectivelyShown(flick)
                || flick->property("contentWidth").toReal() <= flick->width() + 1)
                continue;
            bool barShown = false;
            for (const QQuickItem *bar : flick->childItems()) {
                if (bar->inherits("QQuickScrollBar") && bar->property("orientation").toInt() == Qt::Horizontal
                    && bar->isVisible() && (bar->property("policy").toInt() == 2 || bar->property("active").toBool()))
                    barShown = true;
            }
            QList<QRectF> fades;
            for (QQuickItem *it : items) {
                if (it->objectName().endsWith(QLatin1String("Fade")) && effectivelyShown(it) && flick->parentItem()
                    && flick->parentItem()->isAncestorOf(it))
                    fades << it->mapRectToScene(QRectF(0, 0, it->width(), it->height()));
            }
            const QRectF view = placeOf(flick, bounds).shown;
            QList<QQuickItem *> inside;
            collect(flick->property("contentItem").value<QQuickItem *>(), inside);
            for (QQuickItem *text : std::as_const(inside)) {
                if (!text->inherits("QQuickText") || text->property("text").toString().isEmpty() || !effectivelyShown(text))
                    continue;
                const QRectF painted = text->mapRectToScene(text->boundingRect());
                const QRectF shown = painted & view;
                if (shown.width() > 1 && shown.width() < painted.width() - 2) {
                    // The end of the cut text's shown part, where the cut is.
                    const QRectF cut = shown.left() > painted.left() + 1 ? QRectF(shown.left(), shown.top(), 2, shown.height())
                                                                        : QRectF(shown.right() - 2, shown.top(), 2, shown.height());
                    if (std::any_of(fades.cbegin(), fades.cend(), [&](const QRectF &fade) { return fade.contains(cut); }))
                        continue;
                    m_findings << QStringLiteral("%1: %2 cut at the end of %3 (%4 of its %5 px shown), %6")
                                      .arg(where, describe(text), describe(flick))
                                      .arg(shown.width(), 0, 'f', 0)
                                      .arg(painted.width(), 0, 'f', 0)
                                      .arg(barShown ? QStringLiteral("cut mid-word with no fade over it")
                                                    : QStringLiteral("which shows no sign that it scrolls"));
                    break;
                }
            }
        }
    }

    // Boxes of one kind set out in a grid fill its rows evenly: a last row holding less than half
    // of what the first holds (four cards as three and one) leaves the column ragged.
    void checkBoxRows(const QString &where, const QList<QQuickItem *> &items)
    {
        for (QQuickItem *grid : items) {
            if (!effectivelyShown(grid)
                || !(grid->inherits("QQuickGrid") || grid->inherits("QQuickGridLayout") || grid->inherits("QQuickFlow")))
                continue;
            QList<QQuickItem *> boxes;
            for (QQuickItem *child : grid->childItems()) {
                if (effectivelyShown(child) && child->width() >= 40 && child->height() >= 30)
                    boxes << child;
            }
            if (boxes.size() < 3)
                continue;
            const qreal width = boxes.first()->width();
            if (std::any_of(boxes.cbegin(), boxes.cend(), [&](const QQuickItem *b) { return std::abs(b->width() - width) > 1; }))
                continue;
            std::stable_sort(boxes.begin(), boxes.end(), [](const QQuickItem *a, const QQuickItem *b) { return a->y() < b->y(); });
            QList<int> rows;
            qreal top = -1e9;
            for (const QQuickItem *box : std::as_const(boxes)) {
                if (std::abs(box->y() - top) > 2) {
                    rows << 0;
                    top = box->y();
                }
                ++rows.last();
            }
            if (rows.size() >= 2 && rows.last() * 2 < rows.first()) {
                QStringList counts;
                for (const int n : std::as_const(rows))
                    counts << QString::number(n);
                m_findings << QStringLiteral("%1: the boxes of %2 stand %3, the last row ragged")
                                  .arg(where, describe(grid), counts.join(QStringLiteral(" + ")));
            }
        }
    }

    // Each group of items needed together: every member that shows is wholly in view.
    void checkTogether(const QString &where, const QList<QQuickItem *> &items, const QRectF &bounds)
    {
        for (const Together &group : kTogether) {
            if (group.when) {
                QQuickItem *when = item(QString::fromLatin1(group.when));
                if (!when || !effectivelyShown(when))
                    continue;
            }
            QStringList cut;
            for (QQuickItem *it : items) {
                const QByteArray name = it->objectName().toLatin1();
                if (name.isEmpty() || !group.names.contains(name) || !effectivelyShown(it))
                    continue;
                const Place place = placeOf(it, bounds);
                if (!place.shown.adjusted(-1, -1, 1, 1).contains(place.rect))
                    cut << QStringLiteral("%1 (%2 of its %3 px shown)")
                               .arg(describe(it))
                               .arg(place.shown.isEmpty() ? 0 : place.shown.height())
                               .arg(place.rect.height());
            }
            if (!cut.isEmpty())
                m_findings << QStringLiteral("%1: %2 not in view together: %3")
                                  .arg(where, QString::fromLatin1(group.what), cut.join(QStringLiteral(", ")));
        }
    }

    // Each group of items that stand apart: no two members that show lie over each other.
    void checkApart(const QString &where, const QList<QQuickItem *> &items, const QRectF &bounds)
    {
        for (const Together &group : kApart) {
            QList<QPair<QQuickItem *, QRectF>> shown;
            for (QQuickItem *it : items) {
                const QByteArray name = it->objectName().toLatin1();
                if (!name.isEmpty() && group.names.contains(name) && effectivelyShown(it))
                    shown.append({it, placeOf(it, bounds).shown});
            }
            for (int i = 0; i < shown.size(); ++i) {
                for (int j = i + 1; j < shown.size(); ++j) {
                    const QRectF both = shown[i].second & shown[j].second;
                    if (both.width() > 1 && both.height() > 1 && !related(shown[i].first, shown[j].first))
                        m_findings << QStringLiteral("%1: in %2, %3 lies over %4 (%5 x %6 px)")
                                          .arg(where, QString::fromLatin1(group.what), describe(shown[i].first), describe(shown[j].first))
                                          .arg(both.width())
                                          .arg(both.height());
                }
            }
        }
    }

    // The toast or the undo bar while it shows: never over the sidebar, the ticket panel or a
    // kitchen card, and readable on what lies beneath it.
    void checkBar(const QString &where, const QRectF &bounds, const QString &name)
    {
        QQuickItem *bar = item(name);
        if (!bar || !effectivelyShown(bar))
            return;
        const bool isToast = name == QLatin1String("toast");
        const QString what = isToast ? QStringLiteral("the toast") : QStringLiteral("the undo bar");
        QQuickItem *label = isToast ? bar : item(QStringLiteral("undoText"));
        const QString text = label ? label->property("text").toString().left(40) : QString();
        const QRectF rect = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
        // What the bar stands over: the kitchen display while it is open (it hides the rest), else
        // the window's content, dialogs aside (the bars lie beneath them).
        QQuickItem *kitchen = item(QStringLiteral("kitchenLoader"));
        QList<QQuickItem *> order;
        paintOrder(kitchen && kitchen->property("active").toBool() ? kitchen : m_program.window()->contentItem(), order);
        QStringList over;
        const QColor face = toastFace(bar);
        QList<QQuickItem *> popupItems;
        bool modalOpen = false;
        for (const auto &popup : openPopups()) {
            popupItems << popup.second;
            modalOpen = modalOpen || popup.first->property("modal").toBool();
        }
        QColor beneath;
        for (QQuickItem *it : std::as_const(order)) {
            if (it == bar || bar->isAncestorOf(it) || !effectivelyShown(it) || it->inherits("QQuickPopupItem")
                || std::any_of(popupItems.cbegin(), popupItems.cend(), [&](const QQuickItem *p) { return p->isAncestorOf(it); }))
                continue;
            const bool keepOff = std::any_of(std::begin(kBarsNeverOver), std::end(kBarsNeverOver), [&](const char *kept) {
                return it->objectName() == QLatin1String(kept) || typeStarts(it, kept);
            });
            const QRectF shown = placeOf(it, bounds).shown;
            const QRectF both = shown & rect;
            // Under a modal dialog the window's content takes no press: a bar may stand over it.
            if (keepOff && both.width() > 2 && both.height() > 2 && !modalOpen)
                over << QStringLiteral("%1 (%2 x %3 px)").arg(describe(it)).arg(both.width()).arg(both.height());
            // The surface under its middle: the last filled rectangle painted there before it.
            if (it->inherits("QQuickRectangle") && shown.contains(rect.center())
                && it->property("color").value<QColor>().alphaF() > 0.9 && !bar->isAncestorOf(it))
                beneath = it->property("color").value<QColor>();
        }
        // Where it stands and in what: a bar out of its place says which host placed it.
        if (!over.isEmpty()) {
            const QQuickItem *host = bar->parentItem();
            const QRectF hostRect = host ? host->mapRectToScene(QRectF(0, 0, host->width(), host->height())) : QRectF();
            m_findings << QStringLiteral("%1: %2 \"%3\" lies over %4 (the bar at %5,%6 %7 x %8 px, shown %9, in %10 at %11,%12 %13 x %14 px)")
                              .arg(where, what, text, over.join(QStringLiteral(", ")))
                              .arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height())
                              .arg(bar->property("shown").toReal())
                              .arg(host ? describe(host) : QStringLiteral("nothing"))
                              .arg(hostRect.x()).arg(hostRect.y()).arg(hostRect.width()).arg(hostRect.height());
        }
        if (face.isValid() && beneath.isValid() && contrast(face, beneath) < 3)
            m_findings << QStringLiteral("%1: %2 (%3) hardly shows on %4 beneath it (contrast %5:1)")
                              .arg(where, what, face.name(), beneath.name())
                              .arg(contrast(face, beneath), 0, 'f', 2);
    }

    // A message that shows while a dialog is open stays readable: no dialog stands over it. It
    // shows whole, or, beside a dialog that leaves it less room than it needs, takes all the room
    // under the dialog before it ends in "...".
    void checkToastBesideDialogs(const QString &where)
    {
        QQuickItem *toast = item(QStringLiteral("toast"));
        if (!toast || !effectivelyShown(toast))
            return;
        const QRectF rect = toast->mapRectToScene(QRectF(0, 0, toast->width(), toast->height()));
        const auto popups = openPopups();
        qreal foot = -1;
        for (const auto &popup : popups) {
            if (popup.first->property("modal").toBool())
                foot = std::max(foot, popup.second->mapRectToScene(QRectF(0, 0, popup.second->width(), popup.second->height())).bottom());
        }
        // Its margin under the dialog, and a line.
        if (toast->property("truncated").toBool() && (foot < 0 || rect.top() - foot > 6 + 24))
            m_findings << QStringLiteral("%1: the toast \"%2\" shows its first lines only, %3")
                              .arg(where, toast->property("text").toString().left(40),
                                   foot < 0 ? QStringLiteral("with no dialog open")
                                            : QStringLiteral("%1 px under the dialog's foot").arg(rect.top() - foot, 0, 'f', 0));
        // Under the dialogs the room of a message of two lines stays free at least, whether or not
        // one showed as they opened.
        const qreal room = eval(QStringLiteral("Notify.toastLeastRoom")).toReal();
        if (foot >= 0 && m_program.window()->height() - foot - 6 < room - 0.5)
            m_findings << QStringLiteral("%1: a dialog keeps %2 px under it for a message, which takes %3 px in two lines")
                              .arg(where)
                              .arg(m_program.window()->height() - foot - 6)
                              .arg(room);
        for (const auto &[popup, drawn] : popups) {
            const QRectF both = drawn->mapRectToScene(QRectF(0, 0, drawn->width(), drawn->height())) & rect;
            if (both.width() > 2 && both.height() > 2)
                m_findings << QStringLiteral("%1: the dialog %2 stands over the toast \"%3\" (%4 of its %5 px high)")
                                  .arg(where, QString::fromLatin1(popup->metaObject()->className()).section(QLatin1String("_QML"), 0, 0),
                                       toast->property("text").toString().left(40))
                                  .arg(both.height())
                                  .arg(rect.height());
        }
    }

    // The colour of the toast's own background.
    static QColor toastFace(const QQuickItem *toast)
    {
        for (const QQuickItem *child : toast->childItems()) {
            if (child->inherits("QQuickRectangle"))
                return child->property("color").value<QColor>();
        }
        return {};
    }

    // An open dialog never lies over the window's title bar.
    void checkTitleBar(const QString &where)
    {
        QQuickItem *bar = m_program.window()->property("header").value<QQuickItem *>();
        if (!bar || !bar->isVisible())
            return;
        const QRectF barRect = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
        const auto popups = openPopups();
        for (const auto &[popup, drawn] : popups) {
            const QRectF rect = drawn->mapRectToScene(QRectF(0, 0, drawn->width(), drawn->height()));
            const QRectF both = rect & barRect;
            if (both.height() > 0.5 && both.width() > 2)
                m_findings << QStringLiteral("%1: the dialog %2 covers the title bar (%3 px of it)")
                                  .arg(where, QString::fromLatin1(popup->metaObject()->className()).section(QLatin1String("_QML"), 0, 0))
                                  .arg(both.height());
        }
    }

    // No control, and no scroll bar drawn, stands over a text line of its own card or dialog: a
    // line under a button or a bar is not read. Controls over the texts of other controls are
    // the overlaps above; a scroll bar over a field of its own dialog hides what is typed there.
    void checkHiddenBehind(const QString &where, QQuickItem *root, const QList<QQuickItem *> &items, const QRectF &bounds)
    {
        QList<QQuickItem *> order;
        paintOrder(root, order);
        QHash<const QQuickItem *, int> rank;
        for (int i = 0; i < order.size(); ++i)
            rank.insert(order[i], i);
        QList<QPair<QQuickItem *, QRectF>> over;
        for (QQuickItem *it : items) {
            if (!effectivelyShown(it) || !(isControl(it) || barDrawn(it) || drawnControl(it)) || !holderOf(it))
                continue;
            const QRectF shown = placeOf(it, bounds).shown;
            if (!shown.isEmpty())
                over.append({it, shown});
        }
        for (QQuickItem *text : items) {
            const bool label = text->inherits("QQuickText");
            if (!(label || text->inherits("QQuickTextInput") || text->inherits("QQuickTextEdit")) || !effectivelyShown(text)
                || (label && text->property("text").toString().isEmpty()))
                continue;
            const QQuickItem *holder = holderOf(text);
            if (!holder)
                continue;
            // An empty field's line is the whole field.
            const QRectF painted = label ? text->boundingRect() : QRectF(0, 0, text->width(), text->height());
            const QRectF lines = text->mapRectToScene(painted.adjusted(0, 2, 0, -2))
                                 & placeOf(text, bounds, painted).shown;
            if (lines.width() < 2 || lines.height() < 2)
                continue;
            const bool ofControl = !label || inControl(text);
            const int textRank = rank.value(text, -1);
            for (const auto &[control, shown] : std::as_const(over)) {
                // A mouse area stands for the surface it is drawn with, painted where that is.
                const QQuickItem *face = drawnControl(control) ? drawnControl(control) : control;
                if (control == text || related(control, text) || related(face, text)
                    || rank.value(face, -1) <= textRank)
                    continue;
                // A field under a bar: its frame and what is typed there are hidden alike.
                if (!label && control->inherits("QQuickScrollBar")) {
                    const QRectF frame = placeOf(text, bounds).shown & shown;
                    if (frame.width() > 2 && frame.height() > 2 && holderOf(control) == holder) {
                        m_findings << QStringLiteral("%1: %2 hidden behind %3 (%4 x %5 px)")
                                          .arg(where, describe(text), describe(control))
                                          .arg(frame.width())
                                          .arg(frame.height());
                        break;
                    }
                }
                if (holderOf(control) != holder && !holder->isAncestorOf(control))
                    continue;
                if (ofControl && !control->inherits("QQuickScrollBar"))
                    continue;
                if (mayOverlap(namesUp(text), namesUp(control)))
                    continue;
                const QRectF both = lines & shown;
                if (both.width() <= 2 || both.height() <= 2)
                    continue;
                m_findings << QStringLiteral("%1: %2 hidden behind %3 (%4 x %5 px)")
                                  .arg(where, describe(text), describe(control))
                                  .arg(both.width())
                                  .arg(both.height());
                break;
            }
        }
    }

    // Nothing moves under the finger: a transient of the program (a message, the undo bar, a line
    // that says an order awaits its answer, the offline state, a card that arrives) comes and
    // goes, and the controls that take presses stay where they were. A control may move only
    // while it ignores presses, visibly (its card's guard takes them and it is drawn dimmed),
    // until it has been still for its settle time; the transient's own items move as they like.
    struct Transient
    {
        QString name;
        std::function<void()> appear;
        std::function<bool()> appeared;
        std::function<void()> leave;
        std::function<bool()> left;
        // Object names, or starts of type names, of the transient's own items.
        QStringList own;
        // Cards that arrive: a control new in view, or moved by the arrival, ignores presses,
        // visibly, from its first frame where the pointer stands on it; elsewhere no press was
        // aimed at it.
        bool arrives = false;
        // It holds an answer of the store: the view is looked at while the answer is still
        // awaited, before the program gives up waiting for it.
        bool holdsAnswer = false;
    };

    struct Pressable
    {
        QPointer<QQuickItem> item;
        QRectF rect;
    };

    static bool ownItem(const QQuickItem *item, const QStringList &own)
    {
        for (const QQuickItem *at = item; at; at = at->parentItem()) {
            for (const QString &name : own) {
                if (at->objectName() == name || typeStarts(at, name.toLatin1().constData()))
                    return true;
            }
        }
        return false;
    }

    // The controls of the view that take presses and show now, where they stand.
    QList<Pressable> pressables() const
    {
        QList<QQuickItem *> items;
        collect(scope(), items);
        const QRectF bounds(0, 0, m_program.window()->width(), m_program.window()->height());
        QList<Pressable> found;
        for (QQuickItem *it : std::as_const(items)) {
            if (!takesPresses(it) || !effectivelyShown(it) || placeOf(it, bounds).shown.isEmpty())
                continue;
            found.append({it, it->mapRectToScene(QRectF(0, 0, it->width(), it->height()))});
        }
        return found;
    }

    static qreal shiftOf(const QRectF &from, const QRectF &to)
    {
        return std::max({std::abs(from.left() - to.left()), std::abs(from.top() - to.top()),
                         std::abs(from.right() - to.right()), std::abs(from.bottom() - to.bottom())});
    }

    // Runs `trigger` and follows every control frame by frame until `done` holds and the window has
    // come to rest; files each control that moved while it took presses.
    void watchMoves(const QString &what, const Transient &transient, const std::function<void()> &trigger,
                    const std::function<bool()> &done)
    {
        const QString where = QStringLiteral("%1 %2x%3 %4").arg(m_view).arg(m_size.width()).arg(m_size.height()).arg(m_lang);
        const QList<Pressable> before = pressables();
        QSet<const QQuickItem *> known;
        for (const Pressable &p : before)
            known.insert(p.item);
        QHash<const QQuickItem *, QRectF> last;
        QHash<const QQuickItem *, qint64> movedAt;
        QStringList moved;
        QSet<const QQuickItem *> filed;
        QVariantAnimation clock;
        clock.setStartValue(0.0);
        clock.setEndValue(1.0);
        clock.setDuration(1000);
        clock.setLoopCount(-1);
        int steps = 0;
        QObject::connect(&clock, &QVariantAnimation::valueChanged, &clock, [&steps] { ++steps; });
        clock.start();
        QElapsedTimer time;
        time.start();
        trigger();
        // A transient that has not come (or gone) by then is a finding, not a hang.
        const QDeadlineTimer deadline(testlimits::kTryMs / 2);
        QList<qreal> state = sceneState();
        for (int still = 0; still < 3;) {
            const int seen = steps;
            if (deadline.hasExpired() || !QTest::qWaitFor([&] { return steps > seen; }, int(deadline.remainingTime()))
                || !m_program.nextFrame()) {
                m_findings << QStringLiteral("%1: %2 never came to rest").arg(where, what);
                return;
            }
            const qint64 now = time.elapsed();
            for (const Pressable &p : before) {
                QQuickItem *it = p.item;
                // Gone from the window (a card taken out of its column) or hidden: nothing to press.
                if (!it || !it->window() || filed.contains(it) || !effectivelyShown(it) || ownItem(it, transient.own))
                    continue;
                const QRectF rect = it->mapRectToScene(QRectF(0, 0, it->width(), it->height()));
                if (shiftOf(last.value(it, p.rect), rect) > 0.5 || !movedAt.contains(it))
                    movedAt[it] = shiftOf(p.rect, rect) > 0.5 ? now : -SettleGuard::kSettleMs;
                last[it] = rect;
                const qreal shift = shiftOf(p.rect, rect);
                if (shift <= 1 || now - movedAt.value(it) >= SettleGuard::kSettleMs || ignoresPresses(it)
                    || (transient.arrives && !underPointer(rect)))
                    continue;
                // Out of view now (a card gone from its column): nothing to press there.
                if (placeOf(it, QRectF(0, 0, m_program.window()->width(), m_program.window()->height())).shown.isEmpty())
                    continue;
                filed.insert(it);
                moved << QStringLiteral("%1%2 by %3 px (%4,%5 to %6,%7)")
                             .arg(describe(it), guardOver(it) ? QStringLiteral(" (guarded, not visibly)") : QString())
                             .arg(shift, 0, 'f', 0)
                             .arg(p.rect.x(), 0, 'f', 0)
                             .arg(p.rect.y(), 0, 'f', 0)
                             .arg(rect.x(), 0, 'f', 0)
                             .arg(rect.y(), 0, 'f', 0);
            }
            if (transient.arrives) {
                for (const Pressable &p : pressables()) {
                    if (known.contains(p.item))
                        continue;
                    known.insert(p.item);
                    if (!ownItem(p.item, transient.own) && !ignoresPresses(p.item) && underPointer(p.rect))
                        moved << QStringLiteral("%1 new at %2,%3, taking presses at once%4")
                                     .arg(describe(p.item))
                                     .arg(p.rect.x(), 0, 'f', 0)
                                     .arg(p.rect.y(), 0, 'f', 0)
                                     .arg(guardOver(p.item) ? QStringLiteral(" (guarded, not visibly)") : QString());
                }
            }
            QList<qreal> after = sceneState();
            still = after == state && done() ? still + 1 : 0;
            state = std::move(after);
        }
        if (!moved.isEmpty()) {
            const int shown = std::min<int>(moved.size(), 4);
            m_findings << QStringLiteral("%1: as %2, controls taking presses moved: %3%4")
                              .arg(where, what, moved.mid(0, shown).join(QStringLiteral("; ")))
                              .arg(moved.size() > shown ? QStringLiteral(" and %1 more").arg(moved.size() - shown) : QString());
        }
    }

    static bool ignoresPresses(const QQuickItem *it) { return ignoresPressesVisibly(it); }

    bool underPointer(const QRectF &rect) const
    {
        const std::optional<QPointF> at = SettleGuard::pointerIn(m_program.window());
        return at && rect.contains(*at);
    }

    // The transient comes, the view's rules hold while it shows, and it goes; with `shots` the view
    // is saved while it shows.
    void runTransient(const Transient &transient, bool shots = false)
    {
        const QList<Pressable> inView = wholeInView();
        watchMoves(transient.name + QStringLiteral(" appeared"), transient, transient.appear, transient.appeared);
        m_answerHeld = transient.holdsAnswer;
        settle();
        checkStillInView(transient.name, transient, inView);
        checkBlankOverBand(QStringLiteral("%1 with %2 %3x%4 %5").arg(m_view, transient.name).arg(m_size.width()).arg(m_size.height()).arg(m_lang));
        checkMessageWhole(QStringLiteral("%1 with %2 %3x%4 %5").arg(m_view, transient.name).arg(m_size.width()).arg(m_size.height()).arg(m_lang));
        if (!transient.appeared())
            m_findings << QStringLiteral("%1 %2x%3 %4: %5 was gone before the view was looked at")
                              .arg(m_view)
                              .arg(m_size.width())
                              .arg(m_size.height())
                              .arg(m_lang, transient.name);
        inspect(QStringLiteral("%1 with %2").arg(m_view, transient.name), shots);
        m_answerHeld = false;
        watchMoves(transient.name + QStringLiteral(" left"), transient, transient.leave, transient.left);
        settle();
    }

    // Two transients at once, as people meet them: both come, both go.
    static Transient together(const Transient &a, const Transient &b)
    {
        return {a.name + QStringLiteral(" and ") + b.name,
                [a, b] {
                    a.appear();
                    b.appear();
                },
                [a, b] { return a.appeared() && b.appeared(); },
                [a, b] {
                    a.leave();
                    b.leave();
                },
                [a, b] { return a.left() && b.left(); },
                a.own + b.own,
                a.arrives || b.arrives,
                a.holdsAnswer || b.holdsAnswer};
    }

    bool toastUp()
    {
        QQuickItem *toast = item(QStringLiteral("toast"));
        return toast && toast->isVisible() && toast->property("shown").toReal() >= 1;
    }

    bool toastGone()
    {
        QQuickItem *toast = item(QStringLiteral("toast"));
        return !toast || !toast->isVisible();
    }

    // A message; a long one takes two lines or more at every size; with `lines`, one of that many
    // short sentences, a line each where the toast is narrow; with `failure`, a failure.
    Transient messageTransient(bool longOne = false, int lines = 0, bool failure = false)
    {
        QString text = longOne ? QStringLiteral("I18n.t('sync.logoutBody').arg(3) + ' ' + I18n.t('sync.offlineHint')")
                               : QStringLiteral("I18n.t('sync.logoutBody').arg(3)");
        if (lines > 0)
            text = QStringLiteral("[%1].join('\\n')").arg(QStringList(lines, QStringLiteral("I18n.t('sync.offlineHint')")).join(QLatin1Char(',')));
        const QString kind = failure ? QStringLiteral("failure") : QStringLiteral("message");
        return {lines > 0 ? QStringLiteral("a %1 of %2 lines").arg(kind).arg(lines)
                          : longOne ? QStringLiteral("a long %1").arg(kind) : QStringLiteral("a %1").arg(kind),
                [this, text, failure] {
                    eval(QStringLiteral("toast.show(%1, %2, 60000)").arg(text, failure ? QStringLiteral("true") : QStringLiteral("false")));
                },
                [this] { return toastUp(); },
                [this] { eval(QStringLiteral("toast.shown = 0")); },
                [this] { return toastGone(); },
                {QStringLiteral("toast")}};
    }

    bool undoBarShown(const char *name)
    {
        QQuickItem *bar = item(QLatin1String(name));
        return bar && effectivelyShown(bar) && bar->opacity() > 0.99;
    }

    Transient undoTransient()
    {
        return {QStringLiteral("the undo bar"),
                [this] {
                    eval(QStringLiteral("Notify.undo(Orders.active.length > 0 ? Orders.undoText(Orders.active[0], 'Preparing') "
                                        ": I18n.t('common.undo'), function () {})"));
                },
                // Up: it shows, or under a dialog with a message it stands aside for the message.
                [this] {
                    return undoBarShown("undoButton")
                           || (eval(QStringLiteral("Notify.undoShown && Notify.dialogsOpen > 0")).toBool() && toastUp());
                },
                [this] { eval(QStringLiteral("Notify.clearUndo()")); },
                [this] {
                    QQuickItem *button = item(QStringLiteral("undoButton"));
                    return !eval(QStringLiteral("Notify.undoShown")).toBool() && (!button || !effectivelyShown(button));
                },
                {QStringLiteral("UndoToast"), QStringLiteral("toast")}};
    }

    Transient kitchenUndoTransient()
    {
        return {QStringLiteral("the kitchen's undo bar"),
                [this] {
                    const QVariantList active = eval(QStringLiteral("Orders.active")).toList();
                    for (const QVariant &entry : active) {
                        if (entry.toMap().value(QStringLiteral("status")).toString() == QLatin1String("Pending")) {
                            offerKitchenUndo(QVariantMap{{"order", entry.toMap()}, {"from", "Pending"}, {"to", "Preparing"}});
                            return;
                        }
                    }
                    m_findings << QStringLiteral("%1: no pending order for the kitchen's undo bar").arg(m_view);
                },
                [this] { return undoBarShown("kitchenUndoBar"); },
                [this] { set(QStringLiteral("kitchenScreen"), "undo", QVariant::fromValue(nullptr)); },
                [this] {
                    QQuickItem *bar = item(QStringLiteral("kitchenUndoBar"));
                    return !bar || !effectivelyShown(bar);
                },
                {QStringLiteral("kitchenUndoBar"), QStringLiteral("toast")}};
    }

    // The counter's line that an order went out and awaits the store's answer: the store holds
    // the answer to a new counter order until it is let go.
    Transient waitingTransient()
    {
        const auto shown = [this] {
            QQuickItem *line = item(QStringLiteral("posAwaiting"));
            return line && effectivelyShown(line);
        };
        return {QStringLiteral("the waiting line"),
                [this] {
                    if (!m_server.command(QStringLiteral("delay"), {{"path", "/api/orders/counter"},
                                                                    {"method", "POST"},
                                                                    {"hold", "waiting"}}))
                        m_findings << QStringLiteral("%1: the store would not hold an answer").arg(m_view);
                    // A dish without sizes, one of it, as the counter sends it.
                    const QVariantList menu = item(QStringLiteral("posScreen"))->property("menu").value<QJSValue>().toVariant().toList();
                    for (const QVariant &entry : menu) {
                        const QVariantMap dish = entry.toMap();
                        if (!dish.value(QStringLiteral("available")).toBool() || !dish.value(QStringLiteral("sizes")).toList().isEmpty())
                            continue;
                        const QJsonObject body{{"source", "counter"}, {"lang", m_lang},
                                               {"items", QJsonArray{QJsonObject{{"menuItemId", dish.value(QStringLiteral("_id")).toString()},
                                                                                {"quantity", 1}, {"sauces", QJsonArray()},
                                                                                {"extras", QJsonArray()}, {"notes", ""}}}}};
                        const QJsonObject preview{{"source", "counter"}, {"type", "pickup"},
                                                  {"totalPrice", dish.value(QStringLiteral("price")).toDouble()},
                                                  {"items", QJsonArray{QJsonObject{{"itemName", dish.value(QStringLiteral("name")).toString()},
                                                                                   {"price", dish.value(QStringLiteral("price")).toDouble()},
                                                                                   {"quantity", 1}, {"customNotes", ""}}}}};
                        eval(QStringLiteral("Orders.createCounterOrder(%1, %2)")
                                 .arg(QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)),
                                      QString::fromUtf8(QJsonDocument(preview).toJson(QJsonDocument::Compact))));
                        return;
                    }
                    m_findings << QStringLiteral("%1: no dish for a counter order").arg(m_view);
                },
                shown,
                [this] {
                    if (!m_server.command(QStringLiteral("release"), {{"hold", "waiting"}}))
                        m_findings << QStringLiteral("%1: the store would not let the answer go").arg(m_view);
                },
                [this] { return eval(QStringLiteral("Orders.unanswered.length")).toInt() == 0; },
                {QStringLiteral("posAwaiting")},
                false,
                true};
    }

    // The connection lost and found again: the sidebar and the pages say so.
    Transient offlineTransient()
    {
        return {QStringLiteral("the offline state"),
                [this] {
                    if (!m_server.goOffline())
                        m_findings << QStringLiteral("%1: the store did not go offline").arg(m_view);
                    eval(QStringLiteral("Orders.refresh()"));
                },
                [this] { return m_program.session()->property("offline").toBool(); },
                [this] {
                    if (!m_server.command(QStringLiteral("online")))
                        m_findings << QStringLiteral("%1: the store did not come back").arg(m_view);
                    eval(QStringLiteral("Orders.refresh()"));
                },
                [this] {
                    if (m_program.session()->property("offline").toBool() && !eval(QStringLiteral("Orders.inFlight")).toBool())
                        eval(QStringLiteral("Orders.refresh()"));
                    return !m_program.session()->property("offline").toBool() && !answerAwaited();
                },
                {QStringLiteral("SyncStatus")}};
    }

    // The store's open state as a read of the store map says it (`state`: an object, or one
    // without the state), and back to what the store says by its switch and hours. The sidebar
    // keeps its entries where they are.
    Transient storeTransient(const QString &name, const QJsonObject &state)
    {
        const QString said = QStringLiteral("JSON.stringify(Session.store.openState === undefined ? null : Session.store.openState)");
        const QString wanted = QString::fromUtf8(QJsonDocument(state).toJson(QJsonDocument::Compact));
        // What the store said before, to come back to.
        auto before = std::make_shared<QString>();
        return {name,
                [this, state, said, before] {
                    *before = eval(said).toString();
                    if (!m_server.command(QStringLiteral("store"), {{"openState", state}}))
                        m_findings << QStringLiteral("%1: the store would not take its open state").arg(m_view);
                    eval(QStringLiteral("Session.refreshStore()"));
                },
                [this, said, wanted] {
                    return QJsonDocument::fromJson(eval(said).toString().toUtf8()) == QJsonDocument::fromJson(wanted.toUtf8());
                },
                [this] {
                    if (!m_server.command(QStringLiteral("store"), {{"openState", QJsonValue::Null}}))
                        m_findings << QStringLiteral("%1: the store would not give its open state back").arg(m_view);
                    eval(QStringLiteral("Session.refreshStore()"));
                },
                [this, said, before] { return eval(said).toString() == *before; },
                {}};
    }

    // A stand-in for the queue of offline changes: the counts given, and as many changes as they
    // count (each a step of an order; those waiting for permission marked so), or the lists given.
    QObject *standInQueue(int sending, int refused, int parked)
    {
        return eval(QStringLiteral(
                        "(function () { const op = (i, parked) => ({ id: 'stand-in-' + i, kind: 'orderStatus', method: 'PATCH', "
                        "path: '/api/orders/o-' + i + '/status', body: { status: 'Preparing' }, meta: {}, createdAt: Date.now(), "
                        "attempts: 0, error: parked ? '' : 'Invalid data', parked: parked, status: 'Preparing' }); "
                        "const box = Qt.createQmlObject('import QtQuick; QtObject { signal changed(); property int pendingCount; "
                        "property int failedCount; property int parkedCount; property int sentThisRun; property var pending: []; "
                        "property var failed: []; function retry(id) {} function discard(id) {} }', window, 'standInQueue'); "
                        "const pending = []; for (let i = 0; i < %1; ++i) pending.push(op(i, false)); "
                        "for (let i = 0; i < %3; ++i) pending.push(op(1000 + i, true)); "
                        "const failed = []; for (let i = 0; i < %2; ++i) failed.push(op(2000 + i, false)); "
                        "box.pending = pending; box.failed = failed; box.pendingCount = pending.length; "
                        "box.failedCount = failed.length; box.parkedCount = %3; box.sentThisRun = %1 > 0 ? 3 : 0; "
                        "return box })()")
                        .arg(sending)
                        .arg(refused)
                        .arg(parked))
            .value<QObject *>();
    }

    // The queue's box at the foot of the sidebar made to say one of its states, given a stand-in
    // for the queue (the program's own queue is left as it is), and given the queue back. Nothing
    // of the sidebar moves: it keeps the room of the box at its largest.
    Transient queueTransient(const QString &name, int sending, int refused, int parked)
    {
        auto standIn = std::make_shared<QPointer<QObject>>();
        const auto showing = [this](const QObject *box) {
            QQuickItem *status = item(QStringLiteral("syncStatus"));
            return status && status->property("box").value<QObject *>() == box;
        };
        return {QStringLiteral("the queue's box ") + name,
                [this, standIn, sending, refused, parked] {
                    *standIn = standInQueue(sending, refused, parked);
                    if (!*standIn)
                        m_findings << QStringLiteral("%1: no stand-in for the queue").arg(m_view);
                    set(QStringLiteral("syncStatus"), "box", QVariant::fromValue(standIn->data()));
                },
                [standIn, showing] { return *standIn && showing(*standIn); },
                [this, standIn] {
                    set(QStringLiteral("syncStatus"), "box", QVariant::fromValue<QObject *>(m_program.session()->outbox()));
                    if (*standIn)
                        (*standIn)->deleteLater();
                },
                [this, showing] { return showing(m_program.session()->outbox()); },
                {}};
    }

    // Rows of the open list of sync problems leave (sent, or dropped elsewhere): the list given a
    // stand-in queue holding one refused change and one waiting of those it shows, and the queue
    // back. The dialog and its buttons stay where they are.
    Transient problemsLeaveTransient()
    {
        auto standIn = std::make_shared<QPointer<QObject>>();
        return {QStringLiteral("rows leaving the list"),
                [this, standIn] {
                    *standIn = standInQueue(0, 0, 0);
                    auto *dialog = eval(QStringLiteral("syncProblemsLoader.item")).value<QObject *>();
                    if (!*standIn || !dialog) {
                        m_findings << QStringLiteral("%1: no stand-in for the queue, or no list of sync problems").arg(m_view);
                        return;
                    }
                    const QVariantList failed = eval(QStringLiteral("Session.outbox.failed.slice(0, 1)")).toList();
                    const QVariantList pending = eval(QStringLiteral("Session.outbox.pending.filter(op => op.parked !== true).slice(0, 1)")).toList();
                    QObject *box = *standIn;
                    box->setProperty("failed", failed);
                    box->setProperty("pending", pending);
                    box->setProperty("failedCount", int(failed.size()));
                    box->setProperty("pendingCount", int(pending.size()));
                    dialog->setProperty("box", QVariant::fromValue(box));
                },
                [this] {
                    return eval(QStringLiteral("syncProblemsLoader.item.rows.length")).toInt()
                           == eval(QStringLiteral("Math.min(1, Session.outbox.failedCount) + Math.min(1, Session.outbox.pendingCount - Session.outbox.parkedCount)")).toInt();
                },
                [this, standIn] {
                    eval(QStringLiteral("syncProblemsLoader.item.box = Session.outbox"));
                    if (*standIn)
                        (*standIn)->deleteLater();
                },
                [this] {
                    return eval(QStringLiteral("syncProblemsLoader.item.rows.length")).toInt()
                           == eval(QStringLiteral("Session.outbox.failedCount + Session.outbox.pendingCount")).toInt();
                },
                {}};
    }

    // An order that arrives as a poll brings it: a copy of a live order of the given status under
    // a new id, and gone again. The polls wait meanwhile, so that only this order changes.
    Transient arrivalTransient(const QString &status, const QString &where)
    {
        const QString id = QStringLiteral("arrival-%1").arg(++m_arrivals);
        const QString has = QStringLiteral("Orders.active.some(o => o._id === '%1')").arg(id);
        return {QStringLiteral("a card arrived in %1").arg(where),
                [this, id, status] {
                    eval(QStringLiteral("(function () { const from = Orders.serverActive.find(o => o.status === '%1') "
                                        "|| Orders.serverActive[0]; const o = JSON.parse(JSON.stringify(from)); "
                                        "o._id = '%2'; o.status = '%1'; o.dailyNo = 90 + %3; o.createdAt = new Date().toISOString(); "
                                        "Orders.learn(o) })()")
                             .arg(status, id)
                             .arg(m_arrivals % 10));
                },
                [this, has] { return eval(has).toBool(); },
                [this, id] {
                    eval(QStringLiteral("(function () { const o = JSON.parse(JSON.stringify(Orders.serverActive.find(o => o._id === '%1'))); "
                                        "o.status = 'Completed'; Orders.learn(o) })()")
                             .arg(id));
                },
                [this, has] { return !eval(has).toBool(); },
                {},
                true};
    }

    // Orders of the given statuses out of view for a while (as done elsewhere), and back.
    void putAway(const QString &statuses)
    {
        m_away = eval(QStringLiteral("JSON.stringify(Orders.serverActive.filter(o => '%1'.split(',').indexOf(o.status) >= 0))")
                          .arg(statuses))
                     .toString();
        eval(QStringLiteral("(function () { for (const o of %1) Orders.learn(Object.assign({}, o, { status: 'Completed' })) })()")
                 .arg(m_away));
        settle();
    }

    void bringBack()
    {
        eval(QStringLiteral("(function () { for (const o of %1) Orders.learn(o) })()").arg(m_away));
        m_away = QStringLiteral("[]");
        settle();
    }

    // The polls of the live orders stopped (and the answer of one on its way taken), or going again.
    void holdPolls(bool hold)
    {
        if (hold) {
            eval(QStringLiteral("Orders.timer.stop(), Orders.refreshSoon.stop()"));
            settle();
        } else {
            eval(QStringLiteral("Orders.timer.running = Qt.binding(() => Orders.running)"));
        }
    }

    // An editor's own message line (a save refused, the connection lost) coming and going: the
    // view's rules hold while it shows, and with the page scrolled to its foot, where the Save
    // button stands at the window's edge, no button moves as it or the window's message comes and
    // goes.
    void checkEditorMessage(const QString &page, const QString &holder)
    {
        const Transient message{QStringLiteral("the editor's message"),
                                [this, holder] {
                                    set(holder, "error", eval(QStringLiteral("I18n.error('Connection problem, check your internet and try again')")));
                                },
                                [this, holder] { return !item(holder)->property("error").toString().isEmpty(); },
                                [this, holder] { set(holder, "error", QString()); },
                                [this, holder] { return item(holder)->property("error").toString().isEmpty(); },
                                {QStringLiteral("staffError"), QStringLiteral("dishError")}};
        runTransient(message, true);
        QQuickItem *flick = item(page);
        if (!flick)
            return;
        flick->setProperty("contentY", std::max<qreal>(0, flick->property("contentHeight").toReal() - flick->height()));
        settle();
        watchMoves(message.name + QStringLiteral(" appeared at the page's foot"), message, message.appear, message.appeared);
        settle();
        watchMoves(message.name + QStringLiteral(" left at the page's foot"), message, message.leave, message.left);
        settle();
        checkBarsAtFoot(flick);
    }

    // The scroll area of a page as a scrollable: itself, or a scroll view's own.
    static QQuickItem *scrollOf(QQuickItem *area)
    {
        if (!area || area->inherits("QQuickFlickable"))
            return area;
        QQuickItem *inner = area->property("contentItem").value<QQuickItem *>();
        return inner && inner->inherits("QQuickFlickable") ? inner : nullptr;
    }

    // Scrolls a scroll area to its end, the room it keeps past its content included.
    void scrollToEnd(QQuickItem *flick)
    {
        const qreal origin = flick->property("originY").toReal();
        const qreal end = origin + flick->property("contentHeight").toReal() + flick->property("bottomMargin").toReal()
                          - flick->height();
        flick->setProperty("contentY", std::max(origin - flick->property("topMargin").toReal(), end));
        settle();
    }

    // A failure of some lines coming over a page scrolled to its end: it covers its own band and
    // moves nothing, and the page, scrolled on to its new end, shows its last row above the bars,
    // none of its controls under them; as the message goes, nothing moves.
    void checkBarsAtFoot(QQuickItem *area)
    {
        QQuickItem *flick = scrollOf(area);
        if (!flick)
            return;
        scrollToEnd(flick);
        const Transient toast = messageTransient(true, 0, true);
        const QString where = QStringLiteral("%1 at its foot with %2 %3x%4 %5")
                                  .arg(m_view, toast.name)
                                  .arg(m_size.width())
                                  .arg(m_size.height())
                                  .arg(m_lang);
        const QList<Pressable> inView = wholeInView();
        watchMoves(toast.name + QStringLiteral(" appeared at the page's foot"), toast, toast.appear, toast.appeared);
        settle();
        checkStillInView(toast.name + QStringLiteral(" at the page's foot"), toast, inView);
        checkBlankOverBand(where);
        // Scrolled on to the end the page has now, to reach what went under the message.
        scrollToEnd(flick);
        {
            // Scrolled by hand to wherever its end lies, the page may rest on a part of a row at
            // its top: only the bars are looked at here.
            QList<QQuickItem *> items;
            collect(scope(), items);
            checkBarsOverBoard(where, items, QRectF(0, 0, m_program.window()->width(), m_program.window()->height()));
            checkBlankOverBand(where);
            shoot(QStringLiteral("%1 at its foot with %2").arg(m_view, toast.name));
        }
        watchMoves(toast.name + QStringLiteral(" left at the page's foot"), toast, toast.leave, toast.left);
        settle();
        flick->setProperty("contentY", flick->property("originY").toReal() - flick->property("topMargin").toReal());
        settle();
    }

    // While the floating bars show, a page that goes on under their band shows itself down to the
    // band: the blank between the last of it shown and the band's top is less than a row.
    void checkBlankOverBand(const QString &where)
    {
        const auto bars = barsShown();
        if (bars.isEmpty() || m_view.startsWith(QLatin1String("kitchen")))
            return;
        qreal bandTop = std::numeric_limits<qreal>::max();
        for (const auto &bar : bars)
            bandTop = std::min(bandTop, bar.second.top() - 8);
        const QRectF bounds(0, 0, m_program.window()->width(), m_program.window()->height());
        for (const char *name : kBarsKeepOff) {
            for (QQuickItem *area : shownNamed(QString::fromLatin1(name))) {
                QQuickItem *flick = scrollOf(area);
                QQuickItem *content = flick ? flick->property("contentItem").value<QQuickItem *>() : nullptr;
                if (!content || !flick->parentItem())
                    continue;
                const QQuickItem *holder = flick->parentItem();
                const QRectF room = holder->mapRectToScene(QRectF(0, 0, holder->width(), holder->height()));
                const QRectF view = flick->mapRectToScene(QRectF(0, 0, flick->width(), flick->height()));
                // A band that does not reach into the page's room.
                if (bandTop >= room.bottom() - 0.5 || bandTop <= view.top())
                    continue;
                QList<QQuickItem *> inside;
                collect(content, inside);
                qreal laid = view.top();
                qreal shown = view.top();
                for (QQuickItem *it : std::as_const(inside)) {
                    if (!effectivelyShown(it) || inScrollBar(it))
                        continue;
                    const Place place = placeOf(it, bounds);
                    laid = std::max(laid, place.rect.bottom());
                    if (!place.shown.isEmpty())
                        shown = std::max(shown, place.shown.bottom());
                }
                // The page's own end above the band: nothing of it lies under the bars.
                if (laid <= bandTop + 1)
                    continue;
                // Its view reaches the band: the page never ends early over a control the band's
                // edge cuts.
                const qreal reach = placeOf(flick, bounds).shown.bottom();
                if (reach < bandTop - 1)
                    m_findings << QStringLiteral("%1: %2 ends at y %3, %4 px above the bars' band (from y %5), with more of it under")
                                      .arg(where, QLatin1String(name))
                                      .arg(reach, 0, 'f', 0)
                                      .arg(bandTop - reach, 0, 'f', 0)
                                      .arg(bandTop, 0, 'f', 0);
                else if (bandTop - shown >= kRowHeight)
                    m_findings << QStringLiteral("%1: %2 shows nothing of itself for %3 px above the bars' band (its last "
                                                 "row shown ends at y %4, the band starts at y %5, more of it lies under)")
                                      .arg(where, QLatin1String(name))
                                      .arg(bandTop - shown, 0, 'f', 0)
                                      .arg(shown, 0, 'f', 0)
                                      .arg(bandTop, 0, 'f', 0);
            }
        }
    }

    // The floating bars shown now at the window's foot (a message, the undo bar, the kitchen's),
    // where they stand.
    QList<QPair<QString, QRectF>> barsShown() const
    {
        QList<QPair<QString, QRectF>> bars;
        for (const char *name : {"toast", "undoBar", "kitchenUndoBar"}) {
            for (QQuickItem *bar : shownNamed(QString::fromLatin1(name))) {
                if (bar->property("shown").isValid() && bar->property("shown").toReal() < 1)
                    continue;
                bars.append({QString::fromLatin1(name), bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()))});
            }
        }
        return bars;
    }

    // The controls taking presses that show whole and under no floating bar now: what a person
    // has in view before a bar comes.
    QList<Pressable> wholeInView() const
    {
        const QRectF bounds(0, 0, m_program.window()->width(), m_program.window()->height());
        const auto bars = barsShown();
        QList<Pressable> found;
        for (const Pressable &p : pressables()) {
            // A mouse area switched off takes nothing (the kitchen's catch-all while it is closed):
            // its own `enabled`, not the item's.
            if (!p.item->property("enabled").toBool())
                continue;
            const Place place = placeOf(p.item, bounds);
            if (place.shown.height() < place.rect.height() - 1 || place.shown.width() < place.rect.width() - 1)
                continue;
            if (std::any_of(bars.cbegin(), bars.cend(), [&](const auto &bar) {
                    const QRectF both = bar.second & place.shown;
                    return both.width() > 2 && both.height() > 2;
                }))
                continue;
            found.append(p);
        }
        return found;
    }

    // A control that a person had in view, whole and uncovered, before a bar came keeps it so while
    // the bar shows, unless it lies in the bars' band: the bars cover their own band and no more,
    // so nothing above the band leaves the view, is cut or goes under a bar because they came.
    // For what comes without a bar (a line of the counter's ticket), a list's row may go whole
    // under the list's end, to be scrolled to; the action rows of the editors never leave view.
    void checkStillInView(const QString &what, const Transient &transient, const QList<Pressable> &before)
    {
        static const QStringList kStaysInView{QStringLiteral("staffSaveButton"), QStringLiteral("staffCancelButton"),
                                              QStringLiteral("dishSave"), QStringLiteral("dishCancel")};
        // The kitchen display keeps a band of its own for its bars, looked at by its own rules.
        if (m_view.startsWith(QLatin1String("kitchen")))
            return;
        const QString where = QStringLiteral("%1 %2x%3 %4").arg(m_view).arg(m_size.width()).arg(m_size.height()).arg(m_lang);
        const QRectF bounds(0, 0, m_program.window()->width(), m_program.window()->height());
        const auto bars = barsShown();
        const bool barCame = transient.own.contains(QStringLiteral("toast")) || transient.own.contains(QStringLiteral("UndoToast"));
        // The band the bars take: from 8 px over them to the foot of the part they stand in.
        qreal bandTop = std::numeric_limits<qreal>::max();
        qreal bandBottom = std::numeric_limits<qreal>::lowest();
        for (const auto &bar : bars) {
            bandTop = std::min(bandTop, bar.second.top() - 8);
            bandBottom = std::max(bandBottom, bar.second.bottom() + 24);
        }
        QStringList lost;
        for (const Pressable &p : before) {
            QQuickItem *it = p.item;
            if (!it || !it->window() || !effectivelyShown(it) || ownItem(it, transient.own))
                continue;
            const bool kept = kStaysInView.contains(it->objectName());
            const bool inBand = p.rect.bottom() > bandTop + 0.5 && p.rect.top() < bandBottom - 0.5;
            // The ticket's lines give way to the line of an order awaiting its answer by their own rules.
            const bool strict = kept || (barCame && !inBand && !namesUp(it).contains(QStringLiteral("posTicket")));
            // The ticket's lines in a room too small for a whole one beside the whole sentence of the
            // line of an order awaiting its answer: they scroll in what it leaves them.
            if (!strict && transient.own.contains(QStringLiteral("posAwaiting")) && !ticketRoomHoldsBoth()
                && namesUp(it).contains(QStringLiteral("posTicketScroll")))
                continue;
            const Place place = placeOf(it, bounds);
            if (place.shown.height() <= 1 || place.shown.width() <= 1) {
                if (strict)
                    lost << QStringLiteral("%1 out of view (it stood at y %2 to %3)")
                                .arg(describe(it))
                                .arg(p.rect.top(), 0, 'f', 0)
                                .arg(p.rect.bottom(), 0, 'f', 0);
                continue;
            }
            if (!kept && inBand)
                continue;
            if (place.shown.height() < place.rect.height() - 1.5) {
                lost << QStringLiteral("%1 cut (%2 of its %3 px high shown)")
                            .arg(describe(it))
                            .arg(place.shown.height(), 0, 'f', 0)
                            .arg(place.rect.height(), 0, 'f', 0);
                continue;
            }
            for (const auto &[name, rect] : bars) {
                const QRectF both = rect & place.shown;
                if (both.width() > 2 && both.height() > 2) {
                    lost << QStringLiteral("%1 under the %2 (%3 x %4 px)")
                                .arg(describe(it), name)
                                .arg(both.width(), 0, 'f', 0)
                                .arg(both.height(), 0, 'f', 0);
                    break;
                }
            }
        }
        if (!lost.isEmpty()) {
            const int shown = std::min<int>(lost.size(), 4);
            m_findings << QStringLiteral("%1: with %2, controls in view before it came: %3%4")
                              .arg(where, what, lost.mid(0, shown).join(QStringLiteral("; ")))
                              .arg(lost.size() > shown ? QStringLiteral(" and %1 more").arg(lost.size() - shown) : QString());
        }
    }

    // A message reads whole while it shows: all its lines at once, none cut to "...", beside a
    // dialog too; and never over the sidebar's controls, under a dialog too. (The kitchen's band
    // keeps room for two lines and shows a longer message two lines at a time.)
    void checkMessageWhole(const QString &where)
    {
        QQuickItem *toast = item(QStringLiteral("toast"));
        if (!toast || !effectivelyShown(toast) || toast->property("shown").toReal() < 1)
            return;
        const QQuickItem *host = toast->parentItem();
        const bool band = host && host->property("messageLines").toInt() > 0;
        const int pages = toast->property("pages").value<QJSValue>().property(QStringLiteral("length")).toInt();
        if (toast->property("truncated").toBool() || (!band && pages > 1))
            m_findings << QStringLiteral("%1: the message \"%2\" shows fewer lines than it takes%3")
                              .arg(where, toast->property("text").toString().left(40),
                                   pages > 1 ? QStringLiteral(" (a page of %1)").arg(pages) : QStringLiteral(", ending in \"...\""));
        // Under the kitchen display, which covers the whole shell, the sidebar is out of sight.
        QQuickItem *sidebar = item(QStringLiteral("sidebar"));
        QQuickItem *kitchen = item(QStringLiteral("kitchenLoader"));
        if (!sidebar || !effectivelyShown(sidebar) || (kitchen && kitchen->property("active").toBool()))
            return;
        const QRectF rect = toast->mapRectToScene(QRectF(0, 0, toast->width(), toast->height()));
        QList<QQuickItem *> inside;
        collect(sidebar, inside);
        QStringList over;
        for (QQuickItem *it : std::as_const(inside)) {
            if (!isControl(it) || !effectivelyShown(it))
                continue;
            const QRectF both = placeOf(it, QRectF(0, 0, m_program.window()->width(), m_program.window()->height())).shown & rect;
            if (both.width() > 2 && both.height() > 2)
                over << describe(it);
        }
        if (!over.isEmpty())
            m_findings << QStringLiteral("%1: the message \"%2\" lies over the sidebar's %3")
                              .arg(where, toast->property("text").toString().left(40), over.join(QStringLiteral(", ")));
    }

    // A failure comes with the page scrolled so that the band it takes cuts a control through its
    // middle: what stands above the band stays in view, and the page shows itself down to the band.
    void checkBandOverCutControl()
    {
        const Transient failure = messageTransient(false, 1, true);
        // Where the band's top comes.
        failure.appear();
        if (!QTest::qWaitFor([&] { return failure.appeared(); }, testlimits::kTryMs))
            return;
        settle();
        const auto bars = barsShown();
        failure.leave();
        QTest::qWaitFor([&] { return failure.left(); }, testlimits::kTryMs);
        settle();
        if (bars.isEmpty())
            return;
        const qreal bandTop = bars.first().second.top() - 8;
        for (const char *name : kBarsKeepOff) {
            for (QQuickItem *area : shownNamed(QString::fromLatin1(name))) {
                QQuickItem *flick = scrollOf(area);
                if (!flick)
                    continue;
                const qreal from = flick->property("contentY").toReal();
                const qreal most = flick->property("originY").toReal() + flick->property("contentHeight").toReal()
                                   + flick->property("bottomMargin").toReal() - flick->height();
                // The lowest control that can be brought there, in view or not.
                QList<QQuickItem *> inside;
                collect(flick, inside);
                QQuickItem *cut = nullptr;
                qreal to = from;
                for (QQuickItem *it : std::as_const(inside)) {
                    if (!takesPresses(it) || !effectivelyShown(it) || it->height() < 16)
                        continue;
                    const QRectF rect = it->mapRectToScene(QRectF(0, 0, it->width(), it->height()));
                    const qreal wanted = from + rect.center().y() - bandTop;
                    if (wanted >= 0 && wanted <= most && (!cut || wanted > to)) {
                        cut = it;
                        to = wanted;
                    }
                }
                if (!cut)
                    continue;
                flick->setProperty("contentY", to);
                settle();
                // Scrolled by hand to there, the page may rest on a part of a row at its top: only
                // what the failure does is looked at.
                const QString what = failure.name + QStringLiteral(" whose band cuts ") + describe(cut);
                const QList<Pressable> inView = wholeInView();
                watchMoves(what + QStringLiteral(" appeared"), failure, failure.appear, failure.appeared);
                settle();
                checkStillInView(what, failure, inView);
                checkBlankOverBand(QStringLiteral("%1 with %2 %3x%4 %5").arg(m_view, what).arg(m_size.width()).arg(m_size.height()).arg(m_lang));
                watchMoves(what + QStringLiteral(" left"), failure, failure.leave, failure.left);
                settle();
                flick->setProperty("contentY", from);
                settle();
            }
        }
    }

    // A page on its own, no dialog over it.
    bool pageView(const QString &view) const
    {
        static const QStringList kPages{QStringLiteral("orders"), QStringLiteral("pos-walkin"), QStringLiteral("reports"),
                                        QStringLiteral("staff"), QStringLiteral("menu"), QStringLiteral("settings")};
        const auto popups = openPopups();
        return (kPages.contains(view) || (view.startsWith(QLatin1String("stock-")) && popups.isEmpty()))
               && std::none_of(popups.cbegin(), popups.cend(), [](const auto &popup) { return popup.first->property("modal").toBool(); });
    }

    // The transients of the view on screen now, each made to appear and leave.
    void checkSteady(const QString &view)
    {
        // Each transient starts from a view without a message.
        if (!toastGone()) {
            hideToast();
        }
        const bool kitchen = view.startsWith(QLatin1String("kitchen"));
        const bool signin = view.startsWith(QLatin1String("signin"));
        runTransient(messageTransient());
        if (signin)
            return;
        runTransient(kitchen ? kitchenUndoTransient() : undoTransient());
        // The undo bar with a message beside it (over a dialog, where one is open).
        runTransient(together(kitchen ? kitchenUndoTransient() : undoTransient(), messageTransient(true)), true);
        // A message of four lines that comes while a dialog is open: the dialog stands clear of it
        // and keeps its buttons where they are.
        const auto popups = openPopups();
        if (std::any_of(popups.cbegin(), popups.cend(), [](const auto &popup) { return popup.first->property("modal").toBool(); }))
            runTransient(messageTransient(false, 4), true);
        if (view.startsWith(QLatin1String("pos")) && !m_program.session()->property("offline").toBool()) {
            runTransient(waitingTransient());
            runTransient(together(waitingTransient(), messageTransient(true)), true);
            // Messages of three and four lines beside the waiting line, over the ticket's lines
            // (or beside the options dialog).
            runTransient(together(waitingTransient(), messageTransient(false, 3)), true);
            runTransient(together(waitingTransient(), messageTransient(false, 4)), true);
        }
        if (view == QLatin1String("staff-new") || view == QLatin1String("staff-permissions") || view == QLatin1String("menu-editor"))
            checkEditorMessage(view.startsWith(QLatin1String("staff")) ? QStringLiteral("staffScroll") : QStringLiteral("menuScroll"),
                               view.startsWith(QLatin1String("staff")) ? QStringLiteral("staffScreen") : QStringLiteral("dishEditor"));
        // A page under failures of one, two and four lines, from its top and from its end: the
        // board, the counter's menu, the stock's tabs, the reports, the staff, the menu and the
        // settings.
        if (pageView(view)) {
            for (const int lines : {1, 2, 4})
                runTransient(messageTransient(false, lines, true), lines == 4);
            checkBandOverCutControl();
            for (const char *name : kBarsKeepOff) {
                for (QQuickItem *area : shownNamed(QString::fromLatin1(name)))
                    checkBarsAtFoot(area);
            }
        }
        if (m_account == QLatin1String("cashier") && (view == QLatin1String("orders") || view == QLatin1String("pos-walkin")))
            runTransient(offlineTransient());
        // The sidebar is the same beside every page: looked at beside the settings, a page quick
        // to look at, while the queue's box takes each state it can show (online or offline, as
        // the walk is), and, where the store answers, while the store closes and while a read of
        // it lacks its open state.
        if (view == QLatin1String("settings")) {
            runTransient(queueTransient(QStringLiteral("empty"), 0, 0, 0));
            runTransient(queueTransient(QStringLiteral("with changes waiting"), 88, 0, 0));
            runTransient(queueTransient(QStringLiteral("with changes waiting for permission alone"), 0, 0, 88));
            runTransient(queueTransient(QStringLiteral("at its largest"), 88, 88, 88), true);
            if (!m_program.session()->property("offline").toBool()) {
                runTransient(storeTransient(QStringLiteral("the store closed by its hours"),
                                            {{"open", false}, {"reason", "schedule"}, {"nextOpen", "2026-03-03T10:30:00.000Z"}}));
                runTransient(storeTransient(QStringLiteral("a read of the store without its open state"), {}));
            }
        }
        // A list of sync problems with rows to lose: some leave while it is open.
        if (view == QLatin1String("sync-problems")
            && eval(QStringLiteral("syncProblemsLoader.item ? syncProblemsLoader.item.rows.length : 0")).toInt() >= 3)
            runTransient(problemsLeaveTransient(), true);
        if (view == QLatin1String("orders") || view == QLatin1String("kitchen") || view == QLatin1String("kitchen-only")) {
            holdPolls(true);
            runTransient(arrivalTransient(QStringLiteral("Pending"), QStringLiteral("a full column")));
            // The kitchen's Ready column, or the whole board, empty.
            putAway(kitchen ? QStringLiteral("Ready") : QStringLiteral("Pending,Preparing,Ready"));
            runTransient(arrivalTransient(QStringLiteral("Ready"), QStringLiteral("an empty column")));
            bringBack();
            holdPolls(false);
        }
    }

    // States of a view that come with use rather than with its opening, each looked at as it is
    // reached: a kitchen column scrolled to a card cut at its foot, the counter's phone order as a
    // pickup and as an empty delivery.
    void checkStates(const QString &view)
    {
        checkKitchenUse(view);
        if (view == QLatin1String("kitchen") || view == QLatin1String("kitchen-only")) {
            // Set there by hand, the column rests on no whole row at its top, and may show no action
            // whole: the cards' own rules.
            if (cutCardAtFoot()) {
                const QString where = QStringLiteral("%1 with a card cut at its column's foot %2x%3 %4")
                                          .arg(view).arg(m_size.width()).arg(m_size.height()).arg(m_lang);
                const QRectF bounds(0, 0, m_program.window()->width(), m_program.window()->height());
                QList<QQuickItem *> items;
                collect(scope(), items);
                checkKitchenDishes(where, items, bounds);
                checkKitchenCards(where, items, bounds);
                checkCutByHolder(where, items, bounds);
                checkHiddenBehind(where, scope(), items, bounds);
            }
            for (QQuickItem *list : shownNamed(QStringLiteral("kitchenList")))
                QMetaObject::invokeMethod(list, "positionViewAtBeginning");
            settle();
        }
        if (view == QLatin1String("pos-delivery")) {
            set(QStringLiteral("posScreen"), "orderType", QStringLiteral("pickup"));
            settle();
            inspect(view + QStringLiteral(" as a pickup"), false);
            call(QStringLiteral("posScreen"), "clear");
            set(QStringLiteral("posScreen"), "orderType", QStringLiteral("delivery"));
            settle();
            inspect(view + QStringLiteral(" with an empty ticket"), false);
        }
    }

    // Controls stand still when another is used: the control used, and every control of the view
    // but those the use brings, takes away or pushes along under what it changed, keep their place
    // (the same frame by frame follow as for a transient). On the sign-in screen the mode switch is
    // used, a click on the other mode; on the counter the ticket fills, line by line, from empty,
    // as a walk-in and as a phone delivery.
    void checkUses(const QString &view)
    {
        if (view == QLatin1String("signin-owner") || view == QLatin1String("signin-staff")) {
            const QString to = view == QLatin1String("signin-owner") ? QStringLiteral("staff") : QStringLiteral("owner");
            QQuickItem *segment = nullptr;
            QList<QQuickItem *> items;
            if (QQuickItem *modes = item(QStringLiteral("modeSwitch")))
                collect(modes, items);
            for (QQuickItem *it : std::as_const(items)) {
                if (it->property("optionValue").toString() == to)
                    segment = it;
            }
            if (!segment) {
                m_findings << QStringLiteral("%1: no segment of the mode switch for %2").arg(m_view, to);
                return;
            }
            // The fields of the other mode come in their place; the error line, the button and the
            // hint under them follow them.
            watchUse(QStringLiteral("the mode switch was used (to %1)").arg(to), [this, segment] { m_program.click(segment); },
                     [this, to] { return signInShown(to).isEmpty(); },
                     {QStringLiteral("errorLine"), QStringLiteral("submitButton"), QStringLiteral("staffHint")});
            settle();
        }
        if (view == QLatin1String("pos-walkin") || view == QLatin1String("pos-delivery")) {
            const bool delivery = view == QLatin1String("pos-delivery");
            // As the transients left it.
            checkTicketRoom(QStringLiteral("%1 %2x%3 %4").arg(view).arg(m_size.width()).arg(m_size.height()).arg(m_lang));
            call(QStringLiteral("posScreen"), "clear");
            set(QStringLiteral("posScreen"), "source", delivery ? QStringLiteral("phone") : QStringLiteral("counter"));
            set(QStringLiteral("posScreen"), "orderType", delivery ? QStringLiteral("delivery") : QStringLiteral("pickup"));
            settle();
            // Dishes the counter adds at a click, without an options dialog.
            QVariantList plain;
            const QVariantList menu = item(QStringLiteral("posScreen"))->property("menu").value<QJSValue>().toVariant().toList();
            for (const QVariant &entry : menu) {
                const QVariantMap dish = entry.toMap();
                const auto none = [&](const char *key) { return dish.value(QLatin1String(key)).toList().isEmpty(); };
                if (none("sizes") && none("sauces") && none("extras") && call(QStringLiteral("posScreen"), "sellable", {entry}).toBool())
                    plain << entry;
            }
            if (plain.isEmpty()) {
                m_findings << QStringLiteral("%1: no dish the counter adds at a click").arg(m_view);
                return;
            }
            // Past what the lines' view shows in the largest window: the ticket scrolls.
            for (int count = 1; count <= std::min<int>(6, plain.size()); ++count) {
                const QVariant dish = plain.at(count - 1);
                watchUse(count == 1 ? QStringLiteral("the first line was added") : QStringLiteral("line %1 was added").arg(count),
                         [this, dish] { call(QStringLiteral("posScreen"), "pick", {dish}); },
                         [this, count] {
                             return item(QStringLiteral("posScreen"))->property("lines").value<QJSValue>().property("length").toInt() == count;
                         },
                         // The lines' scroll area: the lines, and what scrolls under them.
                         {QStringLiteral("posTicketScroll"), QStringLiteral("posTicketScrollBar")});
                settle();
                checkTicketRoom(QStringLiteral("%1 %2x%3 %4 with %5 lines").arg(view).arg(m_size.width()).arg(m_size.height()).arg(m_lang).arg(count));
            }
            // The cash received typed, an amount taken, the field emptied: the change comes and goes.
            if (!delivery) {
                for (const QString &cash : {QStringLiteral("1"), QStringLiteral("1000"), QString()}) {
                    watchUse(cash.isEmpty() ? QStringLiteral("the cash field was emptied") : QStringLiteral("%1 was typed as received").arg(cash),
                             [this, cash] { set(QStringLiteral("posCashField"), "text", cash); },
                             [this, cash] { return item(QStringLiteral("posCashField"))->property("text").toString() == cash; },
                             {QStringLiteral("posTicketScroll"), QStringLiteral("posTicketScrollBar")});
                    settle();
                }
            }
        }
    }

    // The ticket's lines at rest: the room their view leaves blank under its rows is less than each
    // line out of view next to them, so that no line stays out of view that the room would show.
    void checkTicketRoom(const QString &where)
    {
        QQuickItem *scroll = item(QStringLiteral("posTicketScroll"));
        if (!scroll || !effectivelyShown(scroll))
            return;
        const qreal room = scroll->property("room").toReal();
        const qreal top = scroll->property("contentY").toReal();
        const qreal bottom = top + scroll->height();
        QQuickItem *content = scroll->property("contentItem").value<QQuickItem *>();
        // The lines right above the view and right under it, out of view; the smaller of the two.
        qreal above = -1;
        qreal aboveHeight = 0;
        qreal under = -1;
        qreal underHeight = 0;
        for (QQuickItem *line : shownNamed(QStringLiteral("posTicketLine"))) {
            const QRectF at = content->mapRectFromItem(line, QRectF(0, 0, line->width(), line->height()));
            if (at.bottom() <= top + 0.5 && at.bottom() > above) {
                above = at.bottom();
                aboveHeight = at.height();
            } else if (at.top() >= bottom - 0.5 && (under < 0 || at.top() < under)) {
                under = at.top();
                underHeight = at.height();
            }
        }
        const qreal next = aboveHeight > 0 && underHeight > 0 ? std::min(aboveHeight, underHeight) : std::max(aboveHeight, underHeight);
        if (next > 0 && room - scroll->height() >= next - 0.5)
            m_findings << QStringLiteral("%1: the ticket keeps %2 px blank under its lines while a line of %3 px is out of view")
                              .arg(where)
                              .arg(room - scroll->height(), 0, 'f', 0)
                              .arg(next, 0, 'f', 0);
    }

    // Runs `use` and follows the view's controls frame by frame until `done` holds and the window
    // has come to rest: a control that moved is a finding, unless it is one of `own` (object names,
    // or starts of type names) or inside one.
    void watchUse(const QString &what, const std::function<void()> &use, const std::function<bool()> &done, const QStringList &own)
    {
        const Transient used{what, use, done, [] {}, [] { return true; }, own};
        watchMoves(what, used, used.appear, used.appeared);
    }

    // The kitchen as a cook uses it: after a tap on a card drawn without its action (a tap that
    // opens a cut card's order whole over the display, or steps it where the card takes the tap
    // itself), with the order so opened through a resize and back (then closed), after a step
    // made on a card's action, and after a resize of the window with a column so scrolled, every
    // card drawn keeps its number in view and counts what it hides, and the columns use their
    // room. A step made here is taken back, and an undo offer the view showed is shown again.
    void checkKitchenUse(const QString &view)
    {
        if (!view.startsWith(QLatin1String("kitchen")) || !item(QStringLiteral("kitchenScreen")))
            return;
        const QSize size = m_size;
        const auto look = [&](const QString &what) {
            const QString where = QStringLiteral("%1 %2x%3 %4, %5").arg(view).arg(m_size.width()).arg(m_size.height()).arg(m_lang, what);
            const QRectF bounds(0, 0, m_program.window()->width(), m_program.window()->height());
            QList<QQuickItem *> items;
            collect(scope(), items);
            checkKitchenDishes(where, items, bounds);
            checkKitchenCards(where, items, bounds);
            checkKitchenColumns(where, items, bounds);
            checkCutByHolder(where, items, bounds);
        };
        const auto offer = [this] {
            const QVariant undo = item(QStringLiteral("kitchenScreen"))->property("undo");
            return undo.metaType() == QMetaType::fromType<QJSValue>() ? undo.value<QJSValue>().toVariant() : undo;
        };
        const QVariant offered = offer();
        // Takes back a step the last tap made, and shows the view's own offer again.
        const auto undoTap = [&] {
            const QVariant now = offer();
            if (now.isValid() && !now.isNull() && now != offered) {
                call(QStringLiteral("kitchenScreen"), "takeBack");
                settle();
                if (offered.isValid() && !offered.isNull())
                    offerKitchenUndo(offered);
                settle();
            }
        };
        const auto atBeginning = [this] {
            for (QQuickItem *list : shownNamed(QStringLiteral("kitchenList")))
                QMetaObject::invokeMethod(list, "positionViewAtBeginning");
            settle();
        };
        const auto click = [this](const QPointF &at) {
            QTest::mouseClick(m_program.window(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
            settle();
        };
        if (const std::optional<QPointF> at = kitchenCardWithoutAction()) {
            click(*at);
            look(QStringLiteral("after a tap on a card without its action"));
            const QSize other = size == kSizes.first() ? kSizes.at(1) : kSizes.first();
            resize(other);
            look(QStringLiteral("after a resize from %1x%2").arg(size.width()).arg(size.height()));
            resize(size);
            look(QStringLiteral("after a resize back from %1x%2").arg(other.width()).arg(other.height()));
            set(QStringLiteral("kitchenScreen"), "openOrder", QVariant::fromValue(nullptr));
            settle();
            undoTap();
            atBeginning();
        }
        for (QQuickItem *action : shownNamed(QStringLiteral("kitchenAction"))) {
            const QRectF rect = action->mapRectToScene(QRectF(0, 0, action->width(), action->height()));
            const QRectF bounds(0, 0, m_program.window()->width(), m_program.window()->height());
            QQuickItem *card = action;
            while (card && !card->objectName().startsWith(QLatin1String("kitchenCard_")))
                card = card->parentItem();
            // An action that steps (a cut card's steps once its order was seen whole).
            if (!card || !card->isEnabled() || !card->property("actionSteps").toBool()
                || !kitchenViewOf(card, bounds).adjusted(-1, -1, 1, 1).contains(rect))
                continue;
            click(rect.center());
            look(QStringLiteral("after a step"));
            undoTap();
            break;
        }
        set(QStringLiteral("kitchenScreen"), "openOrder", QVariant::fromValue(nullptr));
        settle();
        atBeginning();
    }

    // Where to tap a kitchen card drawn in view without its action: the middle of its shown part's
    // head. None when every card drawn shows its action.
    std::optional<QPointF> kitchenCardWithoutAction()
    {
        const QRectF bounds(0, 0, m_program.window()->width(), m_program.window()->height());
        QList<QQuickItem *> items;
        collect(scope(), items);
        for (QQuickItem *card : std::as_const(items)) {
            if (!card->objectName().startsWith(QLatin1String("kitchenCard_")) || !effectivelyShown(card) || !card->isEnabled())
                continue;
            const QRectF view = kitchenViewOf(card, bounds);
            const QRectF shown = card->mapRectToScene(QRectF(0, 0, card->width(), card->height())) & view;
            if (shown.height() <= 8)
                continue;
            const bool action = std::any_of(items.cbegin(), items.cend(), [&](const QQuickItem *it) {
                return it->objectName() == QLatin1String("kitchenAction") && card->isAncestorOf(it) && effectivelyShown(it)
                       && view.adjusted(-1, -1, 1, 1).contains(it->mapRectToScene(QRectF(0, 0, it->width(), it->height())));
            });
            if (!action)
                return QPointF(shown.center().x(), shown.top() + std::min<qreal>(12, shown.height() / 2));
        }
        return std::nullopt;
    }

    // The items of the window shown now under the object name `name`.
    QList<QQuickItem *> shownNamed(const QString &name) const
    {
        QList<QQuickItem *> items;
        collect(m_program.window()->contentItem(), items);
        items.removeIf([&](const QQuickItem *it) { return it->objectName() != name || !effectivelyShown(it); });
        return items;
    }

    // Scrolls a kitchen column so that a card stands at its foot with three fifths of it in view,
    // cut, as the cook may leave it after scrolling. False when no card of any column can stand so.
    bool cutCardAtFoot()
    {
        for (QQuickItem *list : shownNamed(QStringLiteral("kitchenList"))) {
            const qreal lowest = list->property("originY").toReal();
            const qreal highest = lowest + list->property("contentHeight").toReal() - list->height();
            QList<QQuickItem *> cards;
            collect(list, cards);
            for (QQuickItem *card : std::as_const(cards)) {
                if (!card->objectName().startsWith(QLatin1String("kitchenCard_")) || !effectivelyShown(card))
                    continue;
                // Three fifths of it.
                const qreal shown = std::round(card->height() * 0.6);
                const QString name = card->objectName();
                const qreal top = list->property("contentItem").value<QQuickItem *>()->mapFromItem(card, QPointF()).y();
                const qreal at = top + shown - list->height();
                if (at <= lowest + 1 || at > highest)
                    continue;
                // Placed again once the cards above have taken their room.
                for (int turn = 0; turn < 2; ++turn) {
                    list->setProperty("contentY", at);
                    settle();
                }
                // The card as the column draws it now (a delegate made again is another item).
                for (QQuickItem *found : shownNamed(name)) {
                    if (!found->property("whole").toBool())
                        return true;
                }
            }
        }
        return false;
    }

    // With ZANVO_SHOT_DIR: the view in the light and the dark palette.
    void shoot(const QString &view)
    {
        if (qEnvironmentVariableIsEmpty("ZANVO_SHOT_DIR"))
            return;
        QString name = QStringLiteral("%1-%2x%3-%4").arg(view).arg(m_size.width()).arg(m_size.height()).arg(m_lang);
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9x-]+")), QStringLiteral("-"));
        // One folder per account: the same view of another account keeps its own shots.
        QDir(qEnvironmentVariable("ZANVO_SHOT_DIR")).mkpath(m_account);
        for (const char *theme : {"light", "dark"}) {
            eval(QStringLiteral("Theme.mode = '%1'").arg(QLatin1String(theme)));
            settle();
            m_program.shot(m_account + QLatin1Char('/') + name + QLatin1Char('-') + QLatin1String(theme));
        }
        eval(QStringLiteral("Theme.mode = 'light'"));
        settle();
    }

    // A view of the program: how to show it, how to leave it again, and what shows that it
    // opened (empty when it did, else what is missing).
    struct View
    {
        QString name;
        std::function<void()> show;
        std::function<void()> leave;
        std::function<QString()> opened;
    };

    // A dialog of the given type is open in front.
    QString dialogOpen(const char *type)
    {
        const auto popups = openPopups();
        if (!popups.isEmpty() && QByteArray(popups.last().first->metaObject()->className()).startsWith(type))
            return {};
        return QStringLiteral("no %1 open").arg(QLatin1String(type));
    }

    // The shell shows the page `name`, made.
    QString pageShown(const QString &name)
    {
        QQuickItem *shell = item(QStringLiteral("appShell"));
        if (!shell || shell->property("page").toString() != name)
            return QStringLiteral("the page %1 is not shown").arg(name);
        QQuickItem *slot = item(QStringLiteral("slot-") + name);
        if (!slot || !slot->isVisible() || !slot->property("item").value<QQuickItem *>())
            return QStringLiteral("the page %1 is not made").arg(name);
        return {};
    }

    QString toastShown()
    {
        QQuickItem *toast = item(QStringLiteral("toast"));
        return toast && toast->isVisible() ? QString() : QStringLiteral("no toast shows");
    }

    // The rows of a walk: one per window size and language ("1200x716-fr"), each with Qt Test's
    // time limit of its own, so that a walk on a busy machine stays far from it. All sizes, or the
    // one ZANVO_LAYOUT_SIZE names ("900x596"); a row alone runs as `owner:1200x716-fr`.
    static void walkRows()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("lang");
        const QString only = qEnvironmentVariable("ZANVO_LAYOUT_SIZE");
        for (const QSize &size : kSizes) {
            const QString name = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            if (!only.isEmpty() && only != name)
                continue;
            for (const QString &lang : kLanguages)
                QTest::newRow(qPrintable(name + QLatin1Char('-') + lang)) << size << lang;
        }
    }

    // A first visit of each view, in a window of the largest size in English: it loads the view's data.
    void visitOnce(const QList<View> &views)
    {
        resize(kSizes.last());
        setLanguage(QStringLiteral("en"));
        for (const View &view : views) {
            m_view = view.name;
            view.show();
            settle();
            if (view.leave)
                view.leave();
        }
    }

    // Every view at the row's size in the row's language; fails listing every finding.
    // ZANVO_LAYOUT_VIEWS (names or starts of names, comma-separated) keeps the walk to those views,
    // to look again at a few while mending them. Unless `visited`, a first visit of each view
    // loads its data.
    void walk(QList<View> views, bool visited = false)
    {
        QFETCH(QSize, size);
        QFETCH(QString, lang);
        const QStringList only = qEnvironmentVariable("ZANVO_LAYOUT_VIEWS").split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (!only.isEmpty()) {
            views.removeIf([&](const View &view) {
                return std::none_of(only.cbegin(), only.cend(), [&](const QString &start) { return view.name.startsWith(start); });
            });
            QVERIFY2(!views.isEmpty(), "ZANVO_LAYOUT_VIEWS names no view of this walk");
        }
        if (!visited)
            visitOnce(views);
        setLanguage(lang);
        resizeLookingAtSidebar(size);
        for (const View &view : std::as_const(views)) {
            m_view = view.name;
            view.show();
            settle();
            const QString missing = view.opened ? view.opened() : QString();
            if (missing.isEmpty()) {
                inspect(view.name);
                checkSteady(view.name);
                checkStates(view.name);
                checkUses(view.name);
            } else
                m_findings << QStringLiteral("%1 %2x%3 %4: the view did not open: %5")
                                  .arg(view.name)
                                  .arg(m_size.width())
                                  .arg(m_size.height())
                                  .arg(m_lang, missing);
            if (view.leave) {
                view.leave();
                settle();
            }
        }
        for (const QString &finding : std::as_const(m_findings))
            qWarning().noquote() << finding;
        QVERIFY2(m_findings.isEmpty(), qPrintable(QStringLiteral("%1 layout findings").arg(m_findings.size())));
    }

    // Resizes the window and looks at the sidebar in the first frame drawn at the new size, laid
    // out but before anything the program left for later has run: what a person sees right after
    // the resize.
    void resizeLookingAtSidebar(const QSize &size)
    {
        QQuickWindow *window = m_program.window();
        bool looked = false;
        const auto connection = connect(
            window, &QQuickWindow::beforeSynchronizing, this,
            [&] {
                if (looked || window->size() != size)
                    return;
                looked = true;
                m_size = size;
                lookAtSidebar();
            },
            Qt::DirectConnection);
        resize(size);
        disconnect(connection);
        if (!looked)
            m_findings << QStringLiteral("no frame drawn at %1x%2").arg(size.width()).arg(size.height());
    }

    // The sidebar's list of pages keeps to its own room, never drawn over what stands under it
    // (the sync status, the fold entry, the user row), and its texts of the program's own show
    // whole (the problems button's).
    void lookAtSidebar()
    {
        QQuickItem *sidebar = item(QStringLiteral("sidebar"));
        if (!sidebar || !effectivelyShown(sidebar))
            return;
        const QString where = QStringLiteral("sidebar after a resize to %1x%2 %3").arg(m_size.width()).arg(m_size.height()).arg(m_lang);
        const QRectF side = sidebar->mapRectToScene(QRectF(0, 0, sidebar->width(), sidebar->height()));
        QList<QQuickItem *> inside;
        collect(sidebar, inside);
        for (QQuickItem *flick : std::as_const(inside)) {
            if (!flick->inherits("QQuickFlickable") || !effectivelyShown(flick) || !flick->parentItem())
                continue;
            const QRectF drawn = flick->mapRectToScene(QRectF(0, 0, flick->width(), flick->height())) & side;
            const QQuickItem *room = flick->parentItem();
            const QRectF roomRect = room->mapRectToScene(QRectF(0, 0, room->width(), room->height()));
            if (drawn.bottom() <= roomRect.bottom() + 1)
                continue;
            QStringList over;
            for (QQuickItem *it : std::as_const(inside)) {
                if (flick->isAncestorOf(it) || it->isAncestorOf(flick) || !effectivelyShown(it) || !isControl(it))
                    continue;
                const QRectF both = it->mapRectToScene(QRectF(0, 0, it->width(), it->height())) & drawn;
                if (both.width() > 2 && both.height() > 2)
                    over << describe(it);
            }
            m_findings << QStringLiteral("%1: %2 drawn %3 px past the foot of its room%4")
                              .arg(where, describe(flick))
                              .arg(drawn.bottom() - roomRect.bottom(), 0, 'f', 0)
                              .arg(over.isEmpty() ? QString() : QStringLiteral(", over ") + over.join(QStringLiteral(", ")));
        }
        for (QQuickItem *text : std::as_const(inside)) {
            if (!text->inherits("QQuickText") || !effectivelyShown(text) || !text->property("truncated").toBool())
                continue;
            const QString shown = text->property("text").toString();
            if (std::none_of(g_outside.cbegin(), g_outside.cend(), [&](const QString &part) { return shown.contains(part); })
                && !listed(namesUp(text), std::begin(kMayElide), std::end(kMayElide)))
                m_findings << QStringLiteral("%1: %2 cut").arg(where, describe(text));
        }
    }

    View page(const QString &name)
    {
        return {name, [this, name] { call(QStringLiteral("appShell"), "go", {name}); }, {},
                [this, name] { return pageShown(name); }};
    }

    // A long message as a toast, as the main window shows a change the server refused, for as
    // long as the view is looked at, whatever the program showed before it.
    void showToast()
    {
        eval(QStringLiteral("toast.show(I18n.t('sync.logoutBody').arg(3), false, 60000)"));
        settle();
    }

    void hideToast()
    {
        eval(QStringLiteral("toast.shown = 0"));
        settle();
    }

    // The kitchen display's undo bar, as a step on its first new order offers it, for as long as
    // the view is looked at (with a message beside it when asked); the order itself stays as it is.
    void showKitchenUndo(bool withToast)
    {
        // The live orders come some time after the display opens; without a pending one there
        // is no step to undo, and the check reports the bar missing.
        QVariantMap pending;
        (void)QTest::qWaitFor(
            [&] {
                const QVariantList active = eval(QStringLiteral("Orders.active")).toList();
                for (const QVariant &entry : active) {
                    if (entry.toMap().value(QStringLiteral("status")).toString() == QLatin1String("Pending")) {
                        pending = entry.toMap();
                        return true;
                    }
                }
                return false;
            },
            testlimits::kHangMs);
        if (!pending.isEmpty())
            offerKitchenUndo(QVariantMap{{"order", pending}, {"from", "Pending"}, {"to", "Preparing"}});
        settle();
        if (withToast)
            showToast();
    }

    // Puts the kitchen's undo offer up by hand, for as long as the test looks: the offer's own
    // time (that of a step the view's use made, say) is not what is looked at, and a busy machine
    // can outlast it.
    void offerKitchenUndo(const QVariant &offer)
    {
        set(QStringLiteral("kitchenScreen"), "undo", offer);
        if (QQuickItem *kitchen = item(QStringLiteral("kitchenScreen"))) {
            if (QObject *life = kitchen->findChild<QObject *>(QStringLiteral("kitchenUndoLife")))
                life->setProperty("running", false);
            else
                m_findings << QStringLiteral("%1: the kitchen's undo offer has no time to stop").arg(m_view);
        }
    }

    void hideKitchenUndo()
    {
        set(QStringLiteral("kitchenScreen"), "undo", QVariant::fromValue(nullptr));
        hideToast();
    }

    // The kitchen display at its large texts (scales 1.6 and 2.0, the top of A+), with a message,
    // and with the undo bar and a message: over the shell (`overlay`) or as the kitchen-only screen.
    QList<View> kitchenLargeViews(bool overlay)
    {
        QList<View> views;
        for (const qreal scale : {1.6, 2.0}) {
            for (const bool undo : {false, true}) {
                const QString name = (overlay ? QStringLiteral("kitchen-") : QStringLiteral("kitchen-only-"))
                                     + (scale > 1.9 ? QStringLiteral("largest") : QStringLiteral("large"))
                                     + (undo ? QStringLiteral("-undo-toast") : QString());
                views << View{name,
                              [this, overlay, undo, scale] {
                                  eval(QStringLiteral("Prefs.kitchenScale = %1").arg(scale));
                                  if (overlay) {
                                      call(QStringLiteral("appShell"), "go", {QStringLiteral("kitchen")});
                                      settle();
                                  }
                                  if (undo)
                                      showKitchenUndo(true);
                                  else
                                      showToast();
                              },
                              [this, overlay] {
                                  hideKitchenUndo();
                                  if (overlay)
                                      set(QStringLiteral("kitchenLoader"), "active", false);
                                  eval(QStringLiteral("Prefs.kitchenScale = 1.0"));
                                  settle();
                              },
                              [this, undo, scale] {
                                  if (std::abs(eval(QStringLiteral("Prefs.kitchenScale")).toReal() - scale) > 0.01)
                                      return QStringLiteral("the kitchen's text is not at %1").arg(scale);
                                  return undo ? kitchenUndoShown(true) : toastShown();
                              }};
            }
        }
        return views;
    }

    QString kitchenUndoShown(bool withToast)
    {
        QQuickItem *kitchen = item(QStringLiteral("kitchenScreen"));
        if (!kitchen || !kitchen->isVisible())
            return QStringLiteral("no kitchen display");
        QQuickItem *bar = item(QStringLiteral("kitchenUndoBar"));
        if (!bar || !effectivelyShown(bar) || bar->opacity() < 0.99)
            return QStringLiteral("no undo bar");
        return withToast ? toastShown() : QString();
    }

    // The counter's ticket with more lines than its view shows in any window, one of them a long dish
    // name: they reach the pinned delivery fields and the totals.
    void fillTicket()
    {
        addLines(8, true, [](const QVariant &entry) { return entry.toMap().value(QStringLiteral("available")).toBool(); });
    }

    // The ticket emptied, then up to `most` lines of the menu's dishes that `take` accepts, in the
    // menu's order: one of each, or (`rising`) one more of each than of the one before.
    void addLines(int most, bool rising, const std::function<bool(const QVariant &)> &take)
    {
        call(QStringLiteral("posScreen"), "clear");
        const QVariantList menu = item(QStringLiteral("posScreen"))->property("menu").value<QJSValue>().toVariant().toList();
        int added = 0;
        for (const QVariant &entry : menu) {
            if (added < most && take(entry)) {
                QMetaObject::invokeMethod(item(QStringLiteral("posScreen")), "addLine", Q_ARG(QVariant, entry),
                                          Q_ARG(QVariant, rising ? 1 + added : 1), Q_ARG(QVariant, QString()),
                                          Q_ARG(QVariant, QVariantList()), Q_ARG(QVariant, QVariantList()),
                                          Q_ARG(QVariant, QString()));
                ++added;
            }
        }
    }

    // The counter with a phone delivery up (its address field shows); with `sellable`, one whose
    // dishes can all be sold.
    QString deliveryShown(bool sellable)
    {
        const QString page = pageShown(QStringLiteral("pos"));
        if (!page.isEmpty())
            return page;
        QQuickItem *address = item(QStringLiteral("posAddressField"));
        const bool shown = address && address->isVisible();
        if (!sellable)
            return shown ? QString() : QStringLiteral("no delivery address field");
        const QVariantList sold = item(QStringLiteral("posScreen"))->property("soldOutKeys").value<QJSValue>().toVariant().toList();
        return shown && sold.isEmpty() ? QString() : QStringLiteral("no delivery of dishes that can be sold");
    }

    // The ticket as a phone delivery with its address and phone still to be typed.
    void asPhoneDelivery()
    {
        set(QStringLiteral("posScreen"), "source", QStringLiteral("phone"));
        set(QStringLiteral("posScreen"), "orderType", QStringLiteral("delivery"));
        set(QStringLiteral("posAddressField"), "text", QString());
        set(QStringLiteral("posPhoneField"), "text", QString());
    }

    // The ticket empty again, a walk-in pickup.
    void clearTicket()
    {
        call(QStringLiteral("posScreen"), "clear");
        set(QStringLiteral("posScreen"), "source", QStringLiteral("counter"));
        set(QStringLiteral("posScreen"), "orderType", QStringLiteral("pickup"));
    }

    QList<View> shellViews(bool owner)
    {
        QList<View> views;
        views << page(QStringLiteral("orders"));
        views << View{QStringLiteral("orders-history"),
                      [this] {
                          call(QStringLiteral("appShell"), "go", {QStringLiteral("orders")});
                          call(QStringLiteral("ordersScreen"), "setFilter", {QStringLiteral("All")});
                      },
                      [this] { call(QStringLiteral("ordersScreen"), "setFilter", {QStringLiteral("Active")}); },
                      [this] { return pageShown(QStringLiteral("orders")); }};
        views << View{QStringLiteral("pos-walkin"),
                      [this] {
                          call(QStringLiteral("appShell"), "go", {QStringLiteral("pos")});
                          settle();
                          fillTicket();
                          set(QStringLiteral("posScreen"), "source", QStringLiteral("counter"));
                          // Less than the total: the row says what is missing.
                          set(QStringLiteral("posCashField"), "text", QStringLiteral("100"));
                          showToast();
                      },
                      [this] {
                          set(QStringLiteral("posCashField"), "text", QString());
                          hideToast();
                      },
                      [this] {
                          const QString page = pageShown(QStringLiteral("pos"));
                          return page.isEmpty() ? toastShown() : page;
                      }};
        views << View{QStringLiteral("pos-delivery"),
                      [this] {
                          call(QStringLiteral("appShell"), "go", {QStringLiteral("pos")});
                          settle();
                          fillTicket();
                          asPhoneDelivery();
                      },
                      [this] { clearTicket(); },
                      [this] { return deliveryShown(false); }};
        // A phone delivery of two dishes of short names that can be sold: the ticket without the
        // line that says why it cannot be sent, where its lines have the most room.
        views << View{QStringLiteral("pos-delivery-short"),
                      [this] {
                          call(QStringLiteral("appShell"), "go", {QStringLiteral("pos")});
                          settle();
                          addLines(2, false, [this](const QVariant &entry) {
                              return entry.toMap().value(QStringLiteral("name")).toString().size() <= 16
                                     && call(QStringLiteral("posScreen"), "sellable", {entry}).toBool();
                          });
                          asPhoneDelivery();
                      },
                      [this] { clearTicket(); },
                      [this] { return deliveryShown(true); }};
        views << View{QStringLiteral("pos-options"),
                      [this] {
                          call(QStringLiteral("appShell"), "go", {QStringLiteral("pos")});
                          settle();
                          fillTicket();
                          // A dish that has options: sizes, sauces or extras.
                          const QVariantList menu =
                              item(QStringLiteral("posScreen"))->property("menu").value<QJSValue>().toVariant().toList();
                          for (const QVariant &entry : menu) {
                              const QVariantMap dish = entry.toMap();
                              const auto some = [&](const char *key) { return !dish.value(QLatin1String(key)).toList().isEmpty(); };
                              if (dish.value(QStringLiteral("available")).toBool() && (some("sizes") || some("sauces") || some("extras"))) {
                                  call(QStringLiteral("posScreen"), "pick", {entry});
                                  break;
                              }
                          }
                          settle();
                          showToast();
                      },
                      [this] {
                          closePopups();
                          call(QStringLiteral("posScreen"), "clear");
                          hideToast();
                      },
                      [this] {
                          const QString dialog = dialogOpen("ItemOptionsDialog");
                          return dialog.isEmpty() ? toastShown() : dialog;
                      }};
        views << View{QStringLiteral("kitchen"),
                      [this] {
                          call(QStringLiteral("appShell"), "go", {QStringLiteral("kitchen")});
                          settle();
                          showToast();
                      },
                      [this] {
                          set(QStringLiteral("kitchenLoader"), "active", false);
                          hideToast();
                      },
                      [this] {
                          QQuickItem *kitchen = item(QStringLiteral("kitchenScreen"));
                          return kitchen && kitchen->isVisible() ? toastShown() : QStringLiteral("no kitchen display");
                      }};
        // The overlay's undo bar: the owner's overlay is the cashier's too.
        for (const bool withToast : {false, true}) {
            if (!owner)
                break;
            views << View{withToast ? QStringLiteral("kitchen-undo-toast") : QStringLiteral("kitchen-undo"),
                          [this, withToast] {
                              call(QStringLiteral("appShell"), "go", {QStringLiteral("kitchen")});
                              settle();
                              showKitchenUndo(withToast);
                          },
                          [this] {
                              hideKitchenUndo();
                              set(QStringLiteral("kitchenLoader"), "active", false);
                          },
                          [this, withToast] { return kitchenUndoShown(withToast); }};
        }
        if (owner)
            views << kitchenLargeViews(true);
        if (owner) {
            views << page(QStringLiteral("reports"));
            for (const char *tab : {"stock", "recipes", "history"}) {
                const QString name = QString::fromLatin1(tab);
                views << View{QStringLiteral("stock-") + name,
                              [this, name] {
                                  call(QStringLiteral("appShell"), "go", {QStringLiteral("stock")});
                                  set(QStringLiteral("stockScreen"), "tab", name);
                              },
                              [this] { set(QStringLiteral("stockScreen"), "tab", QStringLiteral("stock")); },
                              [this, name] {
                                  const QString page = pageShown(QStringLiteral("stock"));
                                  return !page.isEmpty() ? page
                                         : item(QStringLiteral("stockScreen"))->property("tab").toString() == name
                                             ? QString()
                                             : QStringLiteral("the tab %1 is not shown").arg(name);
                              }};
            }
            views << View{QStringLiteral("stock-shopping"),
                          [this] {
                              call(QStringLiteral("appShell"), "go", {QStringLiteral("stock")});
                              call(QStringLiteral("stockScreen"), "showShopping");
                              settle();
                          },
                          [this] { call(QStringLiteral("stockScreen"), "closeDialogs"); },
                          [this] { return dialogOpen("ShoppingDialog"); }};
            views << View{QStringLiteral("stock-receive"),
                          [this] {
                              call(QStringLiteral("appShell"), "go", {QStringLiteral("stock")});
                              call(QStringLiteral("stockScreen"), "showShopping");
                              settle();
                              call(QStringLiteral("stockScreen"), "showReceive");
                              settle();
                          },
                          [this] { call(QStringLiteral("stockScreen"), "closeDialogs"); },
                          [this] { return dialogOpen("ReceiveDialog"); }};
            views << View{QStringLiteral("stock-ingredient"),
                          [this] {
                              call(QStringLiteral("appShell"), "go", {QStringLiteral("stock")});
                              openStockDialog(QStringLiteral("openEdit"), {});
                          },
                          [this] { call(QStringLiteral("stockScreen"), "closeDialogs"); },
                          [this] { return dialogOpen("StockIngredientDialog"); }};
            views << View{QStringLiteral("stock-move"),
                          [this] {
                              call(QStringLiteral("appShell"), "go", {QStringLiteral("stock")});
                              openStockDialog(QStringLiteral("openFor"), {QStringLiteral("count")});
                          },
                          [this] { call(QStringLiteral("stockScreen"), "closeDialogs"); },
                          [this] { return dialogOpen("StockMoveDialog"); }};
            views << View{QStringLiteral("stock-recipe"),
                          [this] {
                              call(QStringLiteral("appShell"), "go", {QStringLiteral("stock")});
                              set(QStringLiteral("stockScreen"), "tab", QStringLiteral("recipes"));
                              settle();
                              QObject *dialog = item(QStringLiteral("stockRecipesTab"))
                                                    ->property("recipeDialog").value<QObject *>();
                              if (dialog)
                                  QMetaObject::invokeMethod(dialog, "openFor",
                                                            Q_ARG(QVariant, QStringLiteral("item:Pizza Margherita")),
                                                            Q_ARG(QVariant, QStringLiteral("Pizza Margherita")));
                              settle();
                          },
                          [this] {
                              call(QStringLiteral("stockScreen"), "closeDialogs");
                              set(QStringLiteral("stockScreen"), "tab", QStringLiteral("stock"));
                          },
                          [this] { return dialogOpen("RecipeDialog"); }};
            views << page(QStringLiteral("staff"));
            views << View{QStringLiteral("staff-new"),
                          [this] {
                              call(QStringLiteral("appShell"), "go", {QStringLiteral("staff")});
                              call(QStringLiteral("staffScreen"), "openNew");
                          },
                          [this] { set(QStringLiteral("staffScreen"), "editing", QVariant::fromValue(nullptr)); },
                          [this] { return editorOpen(QStringLiteral("staffScreen")); }};
            views << View{QStringLiteral("staff-permissions"),
                          [this] {
                              call(QStringLiteral("appShell"), "go", {QStringLiteral("staff")});
                              // The page is made as it is gone to; on a busy machine that may take a moment.
                              (void)QTest::qWaitFor([this] { return item(QStringLiteral("staffScreen")) != nullptr; },
                                                    testlimits::kTryMs);
                              QQuickItem *const screen = item(QStringLiteral("staffScreen"));
                              const QVariantList staff =
                                  screen ? screen->property("staff").value<QJSValue>().toVariant().toList()
                                         : QVariantList();
                              if (!staff.isEmpty())
                                  call(QStringLiteral("staffScreen"), "openPermissions", {staff.first()});
                          },
                          [this] { set(QStringLiteral("staffScreen"), "editing", QVariant::fromValue(nullptr)); },
                          [this] { return editorOpen(QStringLiteral("staffScreen")); }};
        }
        views << page(QStringLiteral("menu"));
        if (owner) {
            views << View{QStringLiteral("menu-editor"),
                          [this] {
                              call(QStringLiteral("appShell"), "go", {QStringLiteral("menu")});
                              const QVariantList menu = item(QStringLiteral("menuScreen"))
                                                            ->property("menu").value<QJSValue>().toVariant().toList();
                              if (!menu.isEmpty())
                                  call(QStringLiteral("menuScreen"), "edit", {menu.first()});
                          },
                          [this] { set(QStringLiteral("menuScreen"), "editing", QVariant::fromValue(nullptr)); },
                          [this] { return editorOpen(QStringLiteral("menuScreen")); }};
        }
        views << page(QStringLiteral("settings"));
        views << View{QStringLiteral("sync-problems"),
                      [this] { eval(QStringLiteral("Notify.requestSyncProblems()")); },
                      [this] { closePopups(); },
                      [this] { return dialogOpen("SyncProblemsDialog"); }};
        views << View{QStringLiteral("logout-question"),
                      [this] {
                          // As the window asks it while changes wait, without signing out on yes.
                          eval(QStringLiteral("logoutConfirmLoader.sourceComponent = window.document('components/ConfirmDialog.qml')"));
                          eval(QStringLiteral("logoutConfirm.ask(I18n.t('sync.logoutTitle'), "
                                              "I18n.t('sync.logoutBody').arg(3), I18n.t('sync.logoutAnyway'), true, null)"));
                      },
                      [this] { closePopups(); },
                      [this] {
                          const auto popups = openPopups();
                          return !popups.isEmpty() && popups.last().first->objectName() == QLatin1String("logoutConfirm")
                                     ? QString()
                                     : QStringLiteral("no logout question open");
                      }};
        return views;
    }

    QString signInShown(const QString &mode)
    {
        QQuickItem *screen = m_program.screen();
        return m_program.screenName() == QLatin1String("loginScreen") && screen->property("mode").toString() == mode
                   ? QString()
                   : QStringLiteral("no %1 sign-in").arg(mode);
    }

    QString editorOpen(const QString &screen)
    {
        QQuickItem *page = item(screen);
        return page && page->property("editing").value<QJSValue>().isObject() ? QString()
                                                                             : QStringLiteral("%1 edits nothing").arg(screen);
    }

    void openStockDialog(const QString &function, const QVariantList &before)
    {
        const QVariantList items = eval(QStringLiteral("Stock.items")).toList();
        if (items.isEmpty()) {
            m_findings << QStringLiteral("the stock is empty");
            return;
        }
        // The stock page's dialogs are its children by id; reach them through the page's own
        // opener of each kind.
        QQuickItem *page = item(QStringLiteral("stockScreen"));
        for (QObject *child : page->findChildren<QObject *>()) {
            if (!child->inherits("QQuickPopup"))
                continue;
            const QByteArray cls = child->metaObject()->className();
            const bool ingredient = cls.startsWith("StockIngredientDialog") && function == QLatin1String("openEdit");
            const bool move = cls.startsWith("StockMoveDialog") && function == QLatin1String("openFor");
            if (ingredient)
                QMetaObject::invokeMethod(child, "openEdit", Q_ARG(QVariant, items.first()));
            else if (move)
                QMetaObject::invokeMethod(child, "openFor", Q_ARG(QVariant, before.value(0)),
                                          Q_ARG(QVariant, items.first()));
        }
        settle();
    }

    void closePopups()
    {
        const auto popups = openPopups();
        for (const auto &popup : popups)
            QMetaObject::invokeMethod(popup.first, "close");
        settle();
    }

private slots:
    void initTestCase()
    {
        Program::setUpApplication();
        QVERIFY(m_server.start());
    }

    void init()
    {
        // A layout that runs after itself or a binding that reads itself is a fault of the screen
        // in view, whatever it looks like once it settles.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Polish loop|Binding loop")));
        QVERIFY(Program::freshStart(m_server, layoutSeed()));
        QSettings().setValue("ui/lang", "en");
        QVERIFY(m_program.start(m_server.baseUrl()));
        m_findings.clear();
    }

    void cleanup() { m_program.stop(); }

    void signInScreen_data() { walkRows(); }

    void signInScreen()
    {
        m_account = QStringLiteral("signin");
        walk({View{QStringLiteral("signin-owner"),
                   [this] { QMetaObject::invokeMethod(m_program.screen(), "setMode", Q_ARG(QVariant, QStringLiteral("owner"))); },
                   {},
                   [this] { return signInShown(QStringLiteral("owner")); }},
              View{QStringLiteral("signin-staff"),
                   [this] { QMetaObject::invokeMethod(m_program.screen(), "setMode", Q_ARG(QVariant, QStringLiteral("staff"))); },
                   {},
                   [this] { return signInShown(QStringLiteral("staff")); }}});
    }

    void owner_data() { walkRows(); }

    // The owner offline with changes waiting, so that the sidebar shows its offline box.
    void owner()
    {
        m_account = QStringLiteral("owner");
        signIn(QString(), QStringLiteral("demo1234"));
        QTRY_VERIFY_WITH_TIMEOUT(!m_program.session()->store().isEmpty(), testlimits::kTryMs);
        QList<View> views = shellViews(true);
        // Every page loaded once while online.
        visitOnce(views);
        // Four changes the store refused: the sidebar's problems button names them.
        for (int i = 0; i < 4; ++i) {
            const QString path = QStringLiteral("/api/orders/refused-%1/status").arg(i);
            QVERIFY(m_server.command(QStringLiteral("fail"), {{"path", path}, {"method", "PATCH"}, {"status", 400},
                                                              {"message", "Invalid data"}}));
            m_program.session()->outbox()->add(QStringLiteral("orderStatus"), QStringLiteral("PATCH"), path,
                                               QVariantMap{{"status", "Preparing"}});
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_program.session()->outbox()->property("failedCount").toInt(), 4, testlimits::kTryMs);
        QVERIFY(m_server.goOffline());
        for (int i = 0; i < 3; ++i) {
            m_program.session()->outbox()->add(QStringLiteral("orderStatus"), QStringLiteral("PATCH"),
                                               QStringLiteral("/api/orders/o-%1/status").arg(i),
                                               QVariantMap{{"status", "Preparing"}});
        }
        QTRY_VERIFY_WITH_TIMEOUT(m_program.session()->property("offline").toBool(), testlimits::kTryMs);
        // The queue's next try would change it while a view is looked at, and the list of sync
        // problems closes on such a change when nothing in it was refused: hold the tries.
        if (auto *sendTimer = m_program.session()->outbox()->findChild<QTimer *>(QStringLiteral("sendTimer")))
            sendTimer->stop();
        walk(views, true);
    }

    void cashier_data() { walkRows(); }

    void cashier()
    {
        m_account = QStringLiteral("cashier");
        signIn(QStringLiteral("amina"), QStringLiteral("caisse123"));
        QTRY_VERIFY_WITH_TIMEOUT(!m_program.session()->store().isEmpty(), testlimits::kTryMs);
        walk(shellViews(false));
    }

    void kitchenOnly_data() { walkRows(); }

    void kitchenOnly()
    {
        m_account = QStringLiteral("kitchen");
        signIn(QStringLiteral("yacine"), QStringLiteral("cuisine123"));
        QTRY_COMPARE_WITH_TIMEOUT(m_program.screenName(), QStringLiteral("kitchenScreen"), testlimits::kTryMs);
        walk(QList<View>{View{QStringLiteral("kitchen-only"), [this] { showToast(); }, [this] { hideToast(); },
                   [this] {
                       return m_program.screenName() == QLatin1String("kitchenScreen") ? toastShown()
                                                                                       : QStringLiteral("no kitchen screen");
                   }},
              View{QStringLiteral("kitchen-only-undo"), [this] { showKitchenUndo(false); }, [this] { hideKitchenUndo(); },
                   [this] { return kitchenUndoShown(false); }},
              View{QStringLiteral("kitchen-only-undo-toast"), [this] { showKitchenUndo(true); },
                   [this] { hideKitchenUndo(); }, [this] { return kitchenUndoShown(true); }}}
             + kitchenLargeViews(false));
    }
};

QTEST_MAIN(LayoutTest)
#include "tst_layout.moc"
