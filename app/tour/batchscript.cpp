/*
 * Builds the batch tour by appending its phases to one step list: point of sale, board, stock,
 * history. The steps are closures that hold their own copy of the driver and act when they are
 * run, not when they are appended. In the point-of-sale phase a step usually logs or photographs
 * what the step before it set up, then prepares the next one, so steps cannot be moved singly. The
 * logging and list helpers defined here are also used by other phases.
 */
#include "tourscripts.h"

#include "session.h"

#include <QJSValue>
#include <QJsonObject>
#include <QQuickItem>

namespace {

const QString kBurger = QStringLiteral("Burger classique");
const QString kCoca = QStringLiteral("Coca 33cl");

void setText(const TourDriver &driver, const QString &objectName, const QString &text)
{
    if (QQuickItem *field = driver.item(objectName))
        field->setProperty("text", text);
}

void createOrder(const TourDriver &driver)
{
    if (QQuickItem *pos = driver.item(QStringLiteral("posScreen")))
        driver.call(pos, "create");
}

// The newest phone delivery of the live list, as it stands: the local copy or the server's order.
void logPhoneDelivery(const TourDriver &driver)
{
    // The first match in list order is logged and ends the search; without a match nothing is
    // logged.
    const QVariantList active = TourDriver::readList(driver.singleton("Orders"), "active");
    for (const QVariant &entry : active) {
        const QVariantMap order = entry.toMap();
        if (order.value(QStringLiteral("type")).toString() != QLatin1String("delivery")
            || order.value(QStringLiteral("source")).toString() != QLatin1String("phone"))
            continue;
        // The log says whether the address survived, not what it is, so a local copy and the
        // server's order can be compared by one word.
        const bool kept = !order.value(QStringLiteral("address")).toString().isEmpty();
        tourLog(QStringLiteral("created phone delivery %1 fee=%2 total=%3 address=%4")
                    .arg(order.value(QStringLiteral("_id")).toString(),
                         order.value(QStringLiteral("deliveryFee")).toString(),
                         order.value(QStringLiteral("totalPrice")).toString(),
                         kept ? QStringLiteral("kept") : QStringLiteral("missing")));
        return;
    }
}

void keyDigit(const TourDriver &driver, int key, const QString &digit)
{
    driver.key(key, Qt::NoModifier, digit);
}

} // namespace

QVariantList asList(const QVariant &value)
{
    // A QML `var` property can hand back a JavaScript array wrapped in a QJSValue, which is
    // unwrapped to plain variants first. A value that cannot become a list gives an empty one, so
    // callers may loop without a check.
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return value.value<QJSValue>().toVariant().toList();
    return value.toList();
}

void posLog(const TourDriver &driver, const QString &tag)
{
    QQuickItem *pos = driver.item(QStringLiteral("posScreen"));
    if (!pos)
        return;
    const QVariantList lines = asList(pos->property("lines"));
    const QString lastQty =
        lines.isEmpty() ? QStringLiteral("-") : lines.constLast().toMap().value(QStringLiteral("quantity")).toString();
    const QQuickItem *cash = driver.item(QStringLiteral("posCashField"));
    const QString cashText = cash ? cash->property("text").toString() : QString();
    // The strings go to a single arg() call, which replaces the markers in one pass. With chained
    // calls, a "%1" inside the tag or the cash text would be taken for a marker.
    tourLog(QStringLiteral("pos %1: lines=%2 lastQty=%3 cash='%4' total=%5 canCreate=%6")
                .arg(tag, QString::number(qlonglong(lines.size())), lastQty, cashText,
                     TourDriver::read(pos, "total").toString(),
                     pos->property("canCreate").toBool() ? QStringLiteral("yes") : QStringLiteral("no")));
}

void pickDish(const TourDriver &driver, const QString &name)
{
    QQuickItem *pos = driver.item(QStringLiteral("posScreen"));
    if (!pos)
        return;
    const QVariantList menu = asList(pos->property("menu"));
    // The menu record itself is handed to `pick`, so the dish must be in the menu the screen holds
    // at that moment. A name that matches no dish adds nothing. The comparison is exact, including
    // case.
    for (const QVariant &dish : menu) {
        if (dish.toMap().value(QStringLiteral("name")).toString() == name)
            driver.call(pos, "pick", {dish});
    }
}

void buildBatchScript(const TourSteps &steps, const TourDriver &driver, const TourConfig &config)
{
    // The strings are shared pointers because steps read and write them after this function has
    // returned; the closures that capture them keep them alive.
    const auto stepOrderId = std::make_shared<QString>();
    const auto searchTerm = std::make_shared<QString>();
    appendBatchPosPhase(steps, driver, config);
    appendBatchBoardPhase(steps, driver, stepOrderId);
    appendBatchStockPhase(steps, driver);
    appendBatchHistoryPhase(steps, driver, searchTerm);
}

void appendBatchPosPhase(const TourSteps &steps, const TourDriver &driver, const TourConfig &config)
{
    // 1 to 5: signed out with receipts off and the chime on, the owner signed in, the point of sale.
    steps->append([driver] { driver.reset({{"autoPrint", false}, {"sound", true}}); });
    // The phone and password are copied into the step, since `config` is a reference that may no
    // longer be valid when the step runs.
    steps->append([driver, phone = config.phone, password = config.password] {
        if (Session *session = driver.session())
            session->loginOwner(phone, password);
    });
    appendWaits(steps, 1);
    steps->append([driver] { driver.go(QStringLiteral("pos")); });
    appendWaits(steps, 1);

    // 6 to 9: two burgers delivered by phone, the form empty, filled, in Arabic, then created.
    steps->append([driver] {
        // Two picks of the same dish ask for two burgers; the log's lastQty shows whether they
        // were joined in one line.
        pickDish(driver, kBurger);
        pickDish(driver, kBurger);
        if (QQuickItem *pos = driver.item(QStringLiteral("posScreen"))) {
            pos->setProperty("source", QStringLiteral("phone"));
            pos->setProperty("orderType", QStringLiteral("delivery"));
        }
    });
    // This shot and log come before the fields are filled, so canCreate is recorded for a delivery
    // without address or phone. The next step logs it again with both given.
    steps->append([driver] {
        driver.shot(QStringLiteral("b01-pos-delivery-empty"));
        posLog(driver, QStringLiteral("delivery, empty fields"));
        setText(driver, QStringLiteral("posAddressField"), QStringLiteral("12 rue des Oliviers, Sétif"));
        setText(driver, QStringLiteral("posPhoneField"), QStringLiteral("0661 23 45 67"));
    });
    steps->append([driver] {
        driver.shot(QStringLiteral("b02-pos-delivery-filled"));
        posLog(driver, QStringLiteral("delivery, filled"));
        driver.setLang(QStringLiteral("ar"));
    });
    steps->append([driver] {
        driver.shot(QStringLiteral("b03-pos-delivery-ar"));
        // English is restored before the order is created, so the steps that follow start from the
        // same language as before the Arabic shot.
        driver.setLang(QStringLiteral("en"));
        createOrder(driver);
    });
    // Each wait counts as a step: these two are steps 10 and 11 in the numbering of the comments,
    // which is why the next block starts at 12. Adding or removing a step shifts the later ranges.
    appendWaits(steps, 2);

    // 12 to 17: the delivery as the live list holds it; a walk-in Coca with the cash typed, short.
    steps->append([driver] {
        logPhoneDelivery(driver);
        // The script last set the source to phone, so it is put back to counter before the drink
        // is picked.
        if (QQuickItem *pos = driver.item(QStringLiteral("posScreen")))
            pos->setProperty("source", QStringLiteral("counter"));
        pickDish(driver, kCoca);
    });
    steps->append([driver] {
        // The digits below are sent as key presses that name no field, so the cash field has to
        // take the focus first.
        if (QQuickItem *cash = driver.item(QStringLiteral("posCashField")))
            driver.call(cash, "focusInput");
        posLog(driver, QStringLiteral("before typing"));
        keyDigit(driver, Qt::Key_5, QStringLiteral("5"));
        // posLog prints the last line's quantity beside the cash text, so a digit that changed the
        // line instead of the field would show here, after a single key.
        posLog(driver, QStringLiteral("after typing 5 into Received"));
        keyDigit(driver, Qt::Key_0, QStringLiteral("0"));
        keyDigit(driver, Qt::Key_0, QStringLiteral("0"));
        posLog(driver, QStringLiteral("after typing 500"));
    });
    steps->append([driver] {
        driver.shot(QStringLiteral("b04-pos-cash"));
        driver.setLang(QStringLiteral("ar"));
    });
    steps->append([driver] {
        driver.shot(QStringLiteral("b05-pos-cash-ar"));
        driver.setLang(QStringLiteral("en"));
        // Setting the text replaces the typed 500 instead of adding to it, which leaves 50 in the
        // field.
        setText(driver, QStringLiteral("posCashField"), QStringLiteral("50"));
    });
    steps->append([driver] {
        driver.shot(QStringLiteral("b06-pos-missing"));
        posLog(driver, QStringLiteral("cash 50"));
        driver.key(Qt::Key_Return, Qt::ControlModifier, QString());
        // Logged straight after the shortcut: the line count and the cash text show whether the
        // form kept its order or was cleared.
        posLog(driver, QStringLiteral("after Ctrl+Enter"));
    });
    appendWaits(steps, 1);

    // 18 to 21: a burger picked at 400 while the server's price becomes 450; its toast; 400 again.
    steps->append([driver] {
        pickDish(driver, kBurger);
        // The dish is picked before the price changes on the mock server, so the form and the
        // server disagree when the order is created.
        driver.mock(QStringLiteral("price?name=Burger%20classique&price=450"));
        // 1000 covers the order at either price: 600 over at 400, 550 over at 450, so the cash is
        // not short whichever total counts.
        setText(driver, QStringLiteral("posCashField"), QStringLiteral("1000"));
    });
    steps->append([driver] {
        posLog(driver, QStringLiteral("cash 1000, preview 400"));
        createOrder(driver);
    });
    appendWaits(steps, 1);
    // The server's answer shows as a toast.
    steps->append(shotWhen(steps, driver, QStringLiteral("b07-pos-server-total-toast"), {{QStringLiteral("toast"), true}},
                           [driver] { driver.mock(QStringLiteral("price?name=Burger%20classique&price=400")); }));
}
