/*
 * Takes the stock page through its shopping list and its receipt form, and logs the stock before
 * and after a delivery is received. The dialogs are opened and closed through the page's own
 * functions, and each dialog shot is given the open popups to wait for. The receipt is saved
 * through the dialog itself, after its first line has been unticked from here. Comparing the
 * "before" and "after" log lines shows what the receipt changed.
 */
#include "batchlogs.h"
#include "tourscripts.h"

#include <QJSValue>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QtMath>

namespace {

const QString kStockScreen = QStringLiteral("stockScreen");
const QString kReceiveList = QStringLiteral("receiveList");

QJSValue scriptValue(const QObject *target, const char *property)
{
    const QVariant value = target->property(property);
    // A property that does not hold a QJSValue gives an undefined one, for which isArray() is
    // false, so the caller's array test covers that case too.
    return value.metaType() == QMetaType::fromType<QJSValue>() ? value.value<QJSValue>() : QJSValue();
}

// Texts of the receipt form's list, "-" each without it.
QString listFigure(const QQuickItem *list, const char *property)
{
    return list ? list->property(property).toString() : QStringLiteral("-");
}

// The delivery as received: the first line unticked, every other chosen line restocked through the
// dialog's own save, whatever its save button shows.
void receiveAllButFirst(const TourDriver &driver)
{
    QQuickItem *page = driver.item(kStockScreen);
    QObject *dialog = page ? page->property("receive").value<QObject *>() : nullptr;
    if (!dialog)
        return;
    const QJSValue entries = scriptValue(dialog, "entries");
    // A QJSValue refers to the dialog's own array, not to a copy, so clearing `on` here changes
    // the entry that the dialog will save.
    if (entries.isArray() && entries.property(QStringLiteral("length")).toInt() > 0)
        entries.property(0).setProperty(QStringLiteral("on"), false);
    // Changing a field inside a JavaScript object sends no change signal for `entries`. Raising
    // `revision`, say from 3 to 4, does signal, so bindings that read it are worked out again
    // before `chosen` is read below.
    dialog->setProperty("revision", dialog->property("revision").toInt() + 1);
    tourLog(QStringLiteral("receive: %1 line(s) chosen").arg(asList(dialog->property("chosen")).size()));
    driver.call(dialog, "save");
}

} // namespace

void stockLog(const TourDriver &driver, const QString &tag)
{
    const QVariantList items = TourDriver::readList(driver.singleton("Stock"), "items");
    double total = 0;
    int toBuy = 0;
    for (const QVariant &entry : items) {
        const QVariantMap item = entry.toMap();
        // Quantities are added whatever their unit: 800 g and 14 pieces make 814.0. The sum is
        // meant for comparing two log lines, not as a real amount.
        total += item.value(QStringLiteral("quantity")).toDouble();
        if (item.value(QStringLiteral("toBuy")).toDouble() > 0)
            ++toBuy;
    }
    tourLog(QString::asprintf("stock %s: %lld ingredients, %d to buy, total quantity %.1f", tag.toUtf8().constData(),
        static_cast<long long>(items.size()), toBuy, total));
}

void appendBatchStockPhase(const TourSteps &steps, const TourDriver &driver)
{
    const auto onPage = [driver](const char *function) { driver.call(driver.item(kStockScreen), function); };

    steps->append([driver] { driver.go(QStringLiteral("stock")); });
    appendWaits(steps, 2);
    steps->append([driver, onPage] {
        stockLog(driver, QStringLiteral("before"));
        onPage("showShopping");
    });
    // Each dialog's shot once it is open, the last once it has closed.
    const auto popups = [](const QString &name) {
        // The name "shoppingDialog" gives {"popups": ["shoppingDialog"]}; an empty name gives an
        // empty array, the state with no dialog open.
        return QJsonObject{{QStringLiteral("popups"), name.isEmpty() ? QJsonArray() : QJsonArray{name}}};
    };
    steps->append(shotWhen(steps, driver, QStringLiteral("b20-shopping-list"), popups(QStringLiteral("shoppingDialog")),
                           [driver, onPage] {
                               if (driver.item(kStockScreen)) {
                                   // The shopping list closes before the receipt form opens,
                                   // because the next shot's condition names receiveDialog alone.
                                   onPage("closeDialogs");
                                   onPage("showReceive");
                               }
                           }, kStockScreen));
    const auto receiveForm = [driver] {
        QQuickItem *list = driver.item(kReceiveList);
        // The room the window leaves the list below its title bar, from the dialog that holds it.
        const QObject *dialog = list;
        // An undeclared property reads as an invalid variant, so the walk up the parents stops at
        // the first object that has `listRoom`. If none has it, the pointer ends null and the room
        // is left out of the log.
        while (dialog && !dialog->property("listRoom").isValid())
            dialog = dialog->parent();
        const QString room = dialog ? QStringLiteral(", room %1").arg(qFloor(dialog->property("listRoom").toReal()))
                                    : QString();
        tourLog(QStringLiteral("receive form rows: %1, list height %2 of content %3%4")
                    .arg(listFigure(list, "count"), listFigure(list, "height"), listFigure(list, "contentHeight"), room));
        // The list is scrolled after the form's shot, ready for the next step's shot of its last
        // rows.
        driver.call(list, "positionViewAtEnd");
    };
    steps->append(shotWhen(steps, driver, QStringLiteral("b21-receive-form"), popups(QStringLiteral("receiveDialog")),
                           receiveForm, kStockScreen));
    steps->append([driver] {
        driver.shot(QStringLiteral("b22-receive-form-scrolled"));
        driver.setLang(QStringLiteral("ar"));
    });
    steps->append([driver] {
        driver.shot(QStringLiteral("b23-receive-form-ar"));
        driver.setLang(QStringLiteral("en"));
        driver.setThemeMode(QStringLiteral("dark"));
    });
    steps->append([driver] {
        driver.shot(QStringLiteral("b24-receive-form-dark"));
        // The light theme returns before the save, so the closing shot is not dark.
        driver.setThemeMode(QStringLiteral("light"));
        receiveAllButFirst(driver);
    });
    appendWaits(steps, 2);
    steps->append(shotWhen(steps, driver, QStringLiteral("b25-after-receive"), popups(QString()),
                           [driver] { stockLog(driver, QStringLiteral("after")); }, kStockScreen));
}
