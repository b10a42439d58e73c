/*
 * Walks through the app as one list of steps: sign-in, orders, point of sale, reports, staff,
 * menu, settings, kitchen, customer display and stock. A typical step saves a shot of what earlier
 * steps left on screen, then makes the change that the next step will show, so moving one step
 * alters its neighbours' shots. Where a change takes time, whenReady or shotWhen is given a
 * condition to wait for. Objects are looked up by name when a step runs, not when the list is
 * built. The id of the order confirmed by phone passes between steps in a shared string.
 */
#include "tourscripts.h"

#include "session.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>

namespace {

const QString kCoca = QStringLiteral("Coca 33cl");

void setOn(const TourDriver &driver, const QString &objectName, const char *property, const QVariant &value)
{
    // The lookup happens at each call, so the step acts on the object that exists at that moment,
    // and a missing one is skipped.
    if (QQuickItem *target = driver.item(objectName))
        target->setProperty(property, value);
}

void callOn(const TourDriver &driver, const QString &objectName, const char *function, const QVariantList &arguments = {})
{
    if (QQuickItem *target = driver.item(objectName))
        driver.call(target, function, arguments);
}

// A step that saves `name` first (when given), then does `then`.
TourStep shotThen(const TourDriver &driver, const QString &name, std::function<void()> then = {})
{
    // The shot comes first, so its name describes the state before `then` runs. `then` is
    // optional: a default std::function tests false and is not called.
    return [driver, name, then = std::move(then)] {
        if (!name.isEmpty())
            driver.shot(name);
        if (then)
            then();
    };
}

QVariantMap recipe(const QString &key, const QVariantList &lines)
{
    return {{QStringLiteral("key"), key}, {QStringLiteral("lines"), lines}};
}

// The stock put on the server; the point of sale then goes on.
void seedStock(const TourDriver &driver)
{
    // The import goes through the Stock singleton's own `write`. Nothing here waits for the
    // answer; a later step waits until the seeded drink shows up in the stock list.
    if (QObject *stock = driver.singleton("Stock"))
        driver.call(stock, "write",
                    {QStringLiteral("POST"), QStringLiteral("/api/stock/import"), tourStockSeed(), QVariant(), QVariant()});
}

bool listed(const TourDriver &driver, const QString &objectName, const char *property)
{
    // An empty list counts as not ready, so a page that is open but still loading keeps the step
    // waiting.
    return !TourDriver::readList(driver.item(objectName), property).isEmpty();
}

QString cocaIngredient(const TourDriver &driver)
{
    // The id is looked up by name in the live list and not assumed to be the seed's "coca". An
    // empty result doubles as the sign that the stock has not arrived yet.
    const QVariantList items = TourDriver::readList(driver.singleton("Stock"), "items");
    for (const QVariant &entry : items) {
        const QVariantMap item = entry.toMap();
        if (item.value(QStringLiteral("name")).toString() == kCoca)
            return item.value(QStringLiteral("id")).toString();
    }
    return {};
}

} // namespace

QVariantMap ingredientRecord(const QString &id, const QString &name, const QString &unit, double quantity,
                             double minQuantity, double cost)
{
    // The cover is fixed at 7 days for each record made here; the other values come from the
    // caller.
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("unit"), unit},
            {QStringLiteral("quantity"), quantity},
            {QStringLiteral("minQuantity"), minQuantity},
            {QStringLiteral("coverDays"), 7},
            {QStringLiteral("cost"), cost}};
}

QVariantMap recipeLine(const QString &ingredientId, double quantity)
{
    return {{QStringLiteral("ingredientId"), ingredientId}, {QStringLiteral("quantity"), quantity}};
}

QVariantMap tourStockSeed()
{
    // The figures cover different cases: bread is at 0, under its minimum of 10, while meat and
    // cheese are well above theirs. The drink has 14 against a minimum of 12, so selling three is
    // enough to bring it to 11, under the minimum.
    const QVariantList ingredients{
        ingredientRecord(QStringLiteral("meat"), QStringLiteral("Viande hachée"), QStringLiteral("g"), 4500, 2000, 1.4),
        ingredientRecord(QStringLiteral("bread"), QStringLiteral("Pain burger"), QStringLiteral("pcs"), 0, 10, 20),
        ingredientRecord(QStringLiteral("cheese"), QStringLiteral("Cheddar"), QStringLiteral("g"), 800, 300, 1.8),
        ingredientRecord(QStringLiteral("coca"), kCoca, QStringLiteral("pcs"), 14, 12, 60)};
    // A key is "item:" or "extra:" followed by the name, and a line points to an ingredient by id,
    // so both must match the names and ids used elsewhere. At 150 g a burger, 4500 g of meat is
    // enough for 30.
    const QVariantList recipes{
        recipe(QStringLiteral("item:Burger classique"),
               {recipeLine(QStringLiteral("meat"), 150), recipeLine(QStringLiteral("bread"), 1)}),
        recipe(QStringLiteral("item:Coca 33cl"), {recipeLine(QStringLiteral("coca"), 1)}),
        recipe(QStringLiteral("extra:Cheddar"), {recipeLine(QStringLiteral("cheese"), 20)})};
    return {{QStringLiteral("ingredients"), ingredients}, {QStringLiteral("recipes"), recipes}};
}

QVariantMap tourNewDish()
{
    // A name with a price is the shape of both a size and an extra, so the same helper builds the
    // two.
    const auto size = [](const QString &name, int price) {
        return QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("price"), price}};
    };
    // The dish fills each part of the editor: two sizes, two sauces with a limit of one, and a
    // priced extra.
    return {{QStringLiteral("name"), QStringLiteral("Pizza tour")},
            {QStringLiteral("category"), QStringLiteral("Pizzas")},
            {QStringLiteral("prepCost"), 30},
            {QStringLiteral("sizes"), QVariantList{size(QStringLiteral("L"), 900), size(QStringLiteral("XL"), 1200)}},
            {QStringLiteral("sauces"), QVariantList{QStringLiteral("Harissa"), QStringLiteral("Ketchup")}},
            {QStringLiteral("maxSauces"), 1},
            {QStringLiteral("extras"), QVariantList{size(QStringLiteral("Fromage"), 100)}}};
}

// Gives the statuses, in order, to the first live order that is Pending and accepted by `which`,
// then stops. The status is tested first, so `which` is called with pending orders only. Without
// the singleton or a match nothing changes.
void stepFirstPending(const TourDriver &driver, const std::function<bool(const QVariantMap &)> &which,
                      const QStringList &statuses)
{
    QObject *orders = driver.singleton("Orders");
    if (!orders)
        return;
    // The list is read once into a local copy, so status changes made inside the loop do not
    // disturb the walk over it.
    const QVariantList active = TourDriver::readList(orders, "active");
    for (const QVariant &entry : active) {
        const QVariantMap order = entry.toMap();
        if (order.value(QStringLiteral("status")).toString() != QLatin1String("Pending") || !which(order))
            continue;
        // Every change carries the record as read before the first; the queue folds them.
        for (const QString &status : statuses)
            driver.call(orders, "setStatus", {entry, status, QVariant()});
        return;
    }
}

// Confirms the first live order that the Orders singleton says needs it, and leaves later ones
// alone. `before` may be empty; otherwise it gets the order just ahead of the confirmation, which
// lets the caller note its id. It is not called when no order needs confirming, and callers can
// use that to tell the two cases apart.
void confirmByPhone(const TourDriver &driver, const std::function<void(const QVariantMap &)> &before)
{
    QObject *orders = driver.singleton("Orders");
    if (!orders)
        return;
    const QVariantList active = TourDriver::readList(orders, "active");
    for (const QVariant &order : active) {
        if (!driver.call(orders, "needsConfirm", {order}).toBool())
            continue;
        if (before)
            before(order.toMap());
        driver.call(orders, "confirm", {order, QVariant()});
        return;
    }
}

void stockView(const TourDriver &driver, const QString &tab, const QString &ingredient)
{
    QQuickItem *page = driver.item(QStringLiteral("stockScreen"));
    if (!page)
        return;
    page->setProperty("tab", tab);
    // The ingredient is set on each call, so an empty string replaces a choice left by an earlier
    // step.
    page->setProperty("historyIngredient", ingredient);
}

void counterSale(const TourDriver &driver)
{
    QQuickItem *pos = driver.item(QStringLiteral("posScreen"));
    if (!pos)
        return;
    const QVariantList menu = TourDriver::readList(pos, "menu");
    for (const QVariant &record : menu) {
        if (record.toMap().value(QStringLiteral("name")).toString() != kCoca)
            continue;
        // Three picks go into the form before the single create that follows, so they make one
        // order and not three.
        for (int i = 0; i < 3; ++i)
            driver.call(pos, "pick", {record});
    }
    driver.call(pos, "create");
}

void buildDefaultScript(const TourSteps &steps, const TourDriver &driver, const TourConfig &config)
{
    // These helpers return a step and do nothing by themselves: go("pos") only builds the closure.
    // The page name is copied into it, because the argument is gone by the time the step runs.
    const auto go = [driver](const QString &page) { return [driver, page] { driver.go(page); }; };
    const auto lang = [driver](const QString &code) { return [driver, code] { driver.setLang(code); }; };
    const auto preset = [driver](const QString &name) {
        return [driver, name] { callOn(driver, QStringLiteral("reportsScreen"), "applyPreset", {name}); };
    };
    const auto sweep = [driver] { driver.resizeSweep(); };
    // Passing an empty ingredient means that changing tabs this way also clears the history's
    // ingredient.
    const auto view = [driver](const QString &tab) {
        return [driver, tab] {
            stockView(driver, tab, QString());
        };
    };

    // 1 to 4: signed out, the sign-in page in both languages, the owner signed in.
    steps->append([driver] { driver.reset({{"receiptPrinter", QStringLiteral("pdf")}, {"printer", QStringLiteral("pdf")}}); });
    // The pattern used throughout: 01-login is saved in the starting language, and only then is
    // Arabic set for 02-login-ar.
    steps->append(shotThen(driver, QStringLiteral("01-login"), lang(QStringLiteral("ar"))));
    steps->append(shotThen(driver, QStringLiteral("02-login-ar"), lang(QStringLiteral("en"))));
    // The credentials are copied because `config` is a reference and the step may outlive it.
    steps->append([driver, phone = config.phone, password = config.password] {
        if (Session *session = driver.session())
            session->loginOwner(phone, password);
    });
    // 5 to 13: the board and a phone confirmation, the point of sale, three report periods.
    // The order confirmed by phone, once it is: its shot waits until the order is confirmed here
    // and no longer waits for its call.
    const auto confirmed = std::make_shared<QString>();
    // The condition needs both the Orders singleton and its `loaded` flag, so the shot is not
    // taken of a list that has yet to load.
    steps->append(whenReady(
        steps, QStringLiteral("the live orders"),
        [driver] {
            const QObject *orders = driver.singleton("Orders");
            return orders && orders->property("loaded").toBool();
        },
        shotThen(driver, QStringLiteral("03-orders"), [driver, confirmed] {
            confirmByPhone(driver, [confirmed](const QVariantMap &order) {
                *confirmed = order.value(QStringLiteral("_id")).toString();
            });
        })));
    steps->append(whenReady(
        steps, QStringLiteral("the phone confirmation"),
        [driver, confirmed] {
            // An empty id means that no order needed a call. The step is then ready at once;
            // otherwise it would wait for an id that can never appear.
            if (confirmed->isEmpty())
                return true;
            const QJsonObject shown = driver.state();
            // Both halves matter: the first shows that the confirmation was made here, the second
            // that the order has left the waiting list. With the first alone, the shot could still
            // show it as waiting.
            return shown.value(QStringLiteral("confirmedHere")).toArray().contains(*confirmed)
                   && !shown.value(QStringLiteral("waiting")).toArray().contains(*confirmed);
        },
        shotThen(driver, QStringLiteral("03b-orders-confirmed"), go(QStringLiteral("pos")))));
    steps->append(shotThen(driver, QStringLiteral("04-pos"), go(QStringLiteral("reports"))));
    steps->append(shotThen(driver, QStringLiteral("05-reports"), preset(QStringLiteral("last7"))));
    steps->append(shotThen(driver, QStringLiteral("05b-reports-week"), preset(QStringLiteral("last30"))));
    steps->append(sweep);
    // The window as tall as the page's content, so that the next shot holds the whole page.
    steps->append(shotThen(driver, QStringLiteral("05c-reports-30d"), [driver] {
        // The height that does not fit is added to the usual 716: with 900 hidden the window
        // becomes 1616 high.
        driver.resize(1200, 716 + driver.hiddenHeight(QStringLiteral("reportsScreen")));
    }));
    // Resizing takes effect later than the call, so the shot waits until the page reports nothing
    // hidden. The usual size then comes back before the Arabic shot.
    steps->append(shotWhen(steps, driver, QStringLiteral("05e-reports-30d-full"),
                           {{QStringLiteral("reportsScreen"), QJsonObject{{QStringLiteral("hidden"), 0}}}}, [driver] {
                               driver.resize(1200, 716);
                               driver.setLang(QStringLiteral("ar"));
                           }));
    steps->append(shotThen(driver, QStringLiteral("05d-reports-30d-ar"), [driver] {
        // The opening reset set both printer settings to pdf, so these two print calls come after
        // that choice.
        callOn(driver, QStringLiteral("reportsScreen"), "printClosing");
        driver.call(driver.singleton("Orders"), "printTest");
    }));
    // 14 to 18: the staff page, an account's permissions, the new-account form.
    steps->append([driver] {
        // English is set before the staff page opens, so that its first shot is not in Arabic.
        driver.setLang(QStringLiteral("en"));
        driver.go(QStringLiteral("staff"));
    });
    steps->append(whenReady(steps, QStringLiteral("the staff list"),
                            [driver] { return listed(driver, QStringLiteral("staffScreen"), "staff"); },
                            shotThen(driver, QStringLiteral("06-staff"), [driver] {
                                QQuickItem *page = driver.item(QStringLiteral("staffScreen"));
                                const QVariantList staff = TourDriver::readList(page, "staff");
                                // constFirst() needs a non-empty list, so the test stays although
                                // the step has already waited for one.
                                if (!staff.isEmpty())
                                    driver.call(page, "openPermissions", {staff.constFirst()});
                            })));
    steps->append(shotThen(driver, QStringLiteral("06b-staff-permissions"), lang(QStringLiteral("ar"))));
    steps->append(shotThen(driver, QStringLiteral("06c-staff-permissions-ar"), [driver] {
        driver.setLang(QStringLiteral("en"));
        // The new-account form is opened from the permissions view, without going back to the list
        // in between.
        callOn(driver, QStringLiteral("staffScreen"), "openNew");
    }));
    steps->append(shotThen(driver, QStringLiteral("06d-staff-new"), [driver] {
        // QVariant::fromValue(nullptr) reaches QML as null, whereas an empty QVariant would arrive
        // as undefined. The form is closed this way before the tour leaves the page.
        setOn(driver, QStringLiteral("staffScreen"), "editing", QVariant::fromValue(nullptr));
        driver.go(QStringLiteral("menu"));
    }));
    // 19 to 23: a dish in the editor, then a new dish with a photo, saved.
    steps->append(whenReady(steps, QStringLiteral("the menu"),
                            [driver] { return listed(driver, QStringLiteral("menuScreen"), "menu"); },
                            shotThen(driver, QStringLiteral("07-menu"), [driver] {
                                QQuickItem *page = driver.item(QStringLiteral("menuScreen"));
                                const QVariantList menu = TourDriver::readList(page, "menu");
                                // The first dish is opened just to show the editor with existing
                                // data; the script does not save it.
                                if (!menu.isEmpty())
                                    driver.call(page, "edit", {menu.constFirst()});
                            })));
    steps->append(shotThen(driver, QStringLiteral("07b-dish-edit"), lang(QStringLiteral("ar"))));
    // The photo path is copied into the step for the same lifetime reason as the credentials. When
    // it is empty, the dish is created without a photo.
    steps->append(shotThen(driver, QStringLiteral("07c-dish-edit-ar"), [driver, photo = config.photo] {
        driver.setLang(QStringLiteral("en"));
        callOn(driver, QStringLiteral("menuScreen"), "edit", {tourNewDish()});
        // The editor forgets its photo when it opens, so it is given afterwards.
        if (!photo.isEmpty())
            setOn(driver, QStringLiteral("dishEditor"), "photoFile", photo);
    }));
    // The save starts after the shot, so 07d shows the filled form and 07e the result.
    steps->append(shotThen(driver, QStringLiteral("07d-dish-new"), [driver] {
        callOn(driver, QStringLiteral("dishEditor"), "save");
    }));
    steps->append(whenReady(
        steps, QStringLiteral("the new dish's save"),
        [driver] {
            const QQuickItem *page = driver.item(QStringLiteral("menuScreen"));
            // A null `editing` is read as the end of the save. While the page is missing the
            // condition stays false, so a page that cannot be found does not pass for a finished
            // save.
            return page && page->property("editing").isNull();
        },
        shotThen(driver, QStringLiteral("07e-dish-saved"), [driver] {
            // The saved dish's toast has been seen: it would cover the settings page's last row.
            setOn(driver, QStringLiteral("toast"), "shown", 0);
            driver.go(QStringLiteral("settings"));
        })));
    // 24 to 31: settings, the kitchen overlay, dark pages, Arabic pages.
    // The saved dish's toast gone and no dialog left open.
    steps->append(shotWhen(steps, driver, QStringLiteral("08-settings"),
                           {{QStringLiteral("page"), QStringLiteral("settings")},
                            {QStringLiteral("toast"), false},
                            {QStringLiteral("popups"), QJsonArray()}},
                           go(QStringLiteral("kitchen"))));
    steps->append(shotWhen(steps, driver, QStringLiteral("09-kitchen"), {{QStringLiteral("kitchen"), true}}, [driver] {
        // Switching the loader off removes the kitchen overlay; the next shot waits for `kitchen`
        // to be false, so it cannot catch the overlay on top of the orders.
        setOn(driver, QStringLiteral("kitchenLoader"), "active", false);
        driver.setThemeMode(QStringLiteral("dark"));
        driver.go(QStringLiteral("orders"));
    }));
    steps->append(shotWhen(steps, driver, QStringLiteral("10-orders-dark"),
                           {{QStringLiteral("page"), QStringLiteral("orders")}, {QStringLiteral("kitchen"), false}},
                           go(QStringLiteral("pos"))));
    // No condition is given from here on: these steps count on the page having changed since the
    // step before.
    steps->append(shotThen(driver, QStringLiteral("11-pos-dark"), go(QStringLiteral("reports"))));
    steps->append(shotThen(driver, QStringLiteral("12-reports-dark"), [driver] {
        // Light theme and Arabic are set together after the last dark shot, so the Arabic shots
        // that follow are all light.
        driver.setThemeMode(QStringLiteral("light"));
        driver.setLang(QStringLiteral("ar"));
        driver.go(QStringLiteral("orders"));
    }));
    steps->append(shotThen(driver, QStringLiteral("13-orders-ar"), go(QStringLiteral("pos"))));
    steps->append(shotThen(driver, QStringLiteral("14-pos-ar"), go(QStringLiteral("settings"))));
    steps->append(shotThen(driver, QStringLiteral("16-settings-ar"), [driver] {
        driver.setLang(QStringLiteral("en"));
        driver.go(QStringLiteral("orders"));
    }));
    // 32 to 34: the customer display window in both languages.
    steps->append([driver] { callOn(driver, QStringLiteral("appShell"), "toggleDisplay"); });
    // The previous step only asks for the display. Its window is photographed once the state
    // reports it, since it may not exist before then.
    steps->append(whenReady(
        steps, QStringLiteral("the customer display"),
        [driver] { return driver.shows({{QStringLiteral("display"), true}}); },
        [driver] {
            // The display is a window of its own, so it is named to windowShot instead of being
            // taken with the usual shot.
            driver.windowShot(QStringLiteral("customerDisplay"), QStringLiteral("15-customer-display"));
            driver.setLang(QStringLiteral("ar"));
        }));
    steps->append([driver] {
        driver.windowShot(QStringLiteral("customerDisplay"), QStringLiteral("15b-customer-display-ar"));
        driver.setLang(QStringLiteral("en"));
        // The call that opened the display also closes it. The two calls must stay paired, or the
        // window would be left open for the rest of the tour.
        callOn(driver, QStringLiteral("appShell"), "toggleDisplay");
    });
    // 35 to 41: the stock page's tabs, the seeded stock, a counter sale that starts cooking.
    steps->append(go(QStringLiteral("stock")));
    // The tab is a copy for each round and is copied again into the step, so the three steps keep
    // three different tabs.
    for (const QString tab : {QStringLiteral("stock"), QStringLiteral("recipes"), QStringLiteral("history")}) {
        steps->append([driver, tab] {
            stockView(driver, tab, QString());
            driver.resizeSweep();
        });
    }
    // The stock is sent before the counter sale is made, so that the sale has ingredients and
    // recipes to draw on.
    steps->append([driver] {
        seedStock(driver);
        driver.go(QStringLiteral("pos"));
    });
    // counterSale looks for the drink in the counter's menu, so it must not run while that menu is
    // still empty.
    steps->append(whenReady(steps, QStringLiteral("the counter's menu"),
                            [driver] { return listed(driver, QStringLiteral("posScreen"), "menu"); },
                            [driver] { counterSale(driver); }));
    steps->append([driver] {
        // The first pending counter order (still queued, or the server's) starts cooking.
        stepFirstPending(
            driver,
            [](const QVariantMap &order) {
                // An order marked `local` passes whatever its source, while one without the mark
                // must come from the counter.
                return order.value(QStringLiteral("local")).toBool()
                       || order.value(QStringLiteral("source")).toString() == QLatin1String("counter");
            },
            {QStringLiteral("Preparing")});
        driver.go(QStringLiteral("stock"));
    });
    // 42 to 51: the stock after the sale, its recipes, the history of one ingredient, the
    // shopping list, today's profit.
    steps->append(sweep);
    // The popups condition keeps a dialog from covering the page in the shot.
    steps->append(shotWhen(steps, driver, QStringLiteral("21-stock"),
                           {{QStringLiteral("page"), QStringLiteral("stock")}, {QStringLiteral("popups"), QJsonArray()}},
                           view(QStringLiteral("recipes"))));
    steps->append(sweep);
    steps->append(shotThen(driver, QStringLiteral("22-stock-recipes"), view(QStringLiteral("history"))));
    steps->append(sweep);
    // The history was opened without an ingredient by the step before last; it is narrowed to the
    // drink here. The id exists only once the seeded stock has come back, hence the wait.
    steps->append(whenReady(steps, QStringLiteral("the stock put on the server"),
                            [driver] { return !cocaIngredient(driver).isEmpty(); },
                            [driver] { stockView(driver, QStringLiteral("history"), cocaIngredient(driver)); }));
    steps->append(sweep);
    steps->append(shotThen(driver, QStringLiteral("23-stock-history"), [driver] {
        // The page returns to its stock tab with the ingredient cleared before the shopping list
        // opens over it.
        stockView(driver, QStringLiteral("stock"), QString());
        callOn(driver, QStringLiteral("stockScreen"), "showShopping");
    }));
    steps->append(shotWhen(steps, driver, QStringLiteral("24-stock-shopping"),
                           {{QStringLiteral("popups"), QJsonArray{QStringLiteral("shoppingDialog")}}}, [driver] {
                               // The dialog is closed before the tour leaves the page, and the
                               // last shot waits for an empty popups list, so the profit figures
                               // are not taken with the dialog still showing.
                               callOn(driver, QStringLiteral("stockScreen"), "closeDialogs");
                               driver.go(QStringLiteral("reports"));
                               // The reports page was last left on the 30-day period by this
                               // script, so the day is chosen again for the profit shot.
                               callOn(driver, QStringLiteral("reportsScreen"), "applyPreset", {QStringLiteral("today")});
                           }));
    steps->append(shotWhen(steps, driver, QStringLiteral("25-reports-profit"),
                           {{QStringLiteral("page"), QStringLiteral("reports")}, {QStringLiteral("popups"), QJsonArray()}},
                           go(QStringLiteral("orders"))));
}
