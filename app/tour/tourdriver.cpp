#include "tourdriver.h"

#include "session.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJSValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaMethod>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTimer>
#include <QWindow>
#include <QQmlContext>
#include <QQmlExpression>
#include <QtMath>

#include <algorithm>
#include <array>

// Qt GUI's synchronous entry for a key event of the window system (exported by Qt GUI, and the one
// its test library drives windows through); it has no header outside the private ones.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow *window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                                    const QString &text = QString(), bool autorepeat = false, ushort count = 1);

namespace {

QQuickItem *findDepthFirst(QQuickItem *item, const QString &objectName)
{
    if (item->objectName() == objectName)
        return item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findDepthFirst(child, objectName))
            return found;
    }
    return nullptr;
}

QVariant plain(QVariant value)
{
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return value.value<QJSValue>().toVariant();
    return value;
}

void saveGrab(QQuickWindow *window, const QString &path)
{
    window->grabWindow().save(path);
}

void collectItems(QQuickItem *item, QList<QQuickItem *> &items)
{
    items << item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collectItems(child, items);
}

// The object names (else the titles) of the popups of the window that are open, sorted. A popup
// is found as a child object of the window or of any of its items.
QJsonArray openPopups(QQuickWindow *main, const QList<QQuickItem *> &items)
{
    QSet<QObject *> seen;
    QStringList names;
    const auto consider = [&](QObject *object) {
        if (!object || seen.contains(object))
            return;
        seen.insert(object);
        if (!object->inherits("QQuickPopup") || !object->property("opened").toBool())
            return;
        const QString name = object->objectName();
        names << (name.isEmpty() ? object->property("title").toString() : name);
    };
    const QList<QObject *> owned = main->findChildren<QObject *>();
    for (QObject *object : owned)
        consider(object);
    for (QQuickItem *item : items) {
        const QObjectList children = item->children();
        for (QObject *child : children)
            consider(child);
    }
    names.sort();
    return QJsonArray::fromStringList(names);
}

// Whether the head of `item` (its top 60 px, where a card shows its number) is on view: inside
// the window and inside every ancestor that clips.
bool headOnView(QQuickItem *item, const QRectF &windowRect)
{
    if (!item->isVisible() || item->width() <= 0 || item->height() <= 0)
        return false;
    const QPointF head = item->mapToScene(QPointF(item->width() / 2, std::min(item->height(), 60.0) / 2));
    if (!windowRect.contains(head))
        return false;
    for (QQuickItem *above = item->parentItem(); above; above = above->parentItem()) {
        if (above->clip() && !above->mapRectToScene(QRectF(0, 0, above->width(), above->height())).contains(head))
            return false;
    }
    return true;
}

// The first flickable of `page`, itself included, depth first.
QQuickItem *firstFlickable(QQuickItem *page)
{
    if (page->inherits("QQuickFlickable"))
        return page;
    const QList<QQuickItem *> children = page->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = firstFlickable(child))
            return found;
    }
    return nullptr;
}

QJsonValue recordSummary(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QJsonValue::Null;
    const QVariantMap record = value.toMap();
    QJsonObject summary;
    for (const char *field : {"_id", "name", "username"}) {
        const QString key = QString::fromLatin1(field);
        if (record.contains(key))
            summary.insert(key, record.value(key).toString());
    }
    return summary;
}

QString orderId(const QVariant &order)
{
    return order.toMap().value(QStringLiteral("_id")).toString();
}

QList<QSize> sweepSizes()
{
    QList<QSize> sizes;
    for (int width = 860; width <= 1920; width += 20)
        sizes << QSize(width, 716);
    for (int height = 480; height <= 1080; height += 15)
        sizes << QSize(1400, height);
    sizes << QSize(1200, 716);
    return sizes;
}

} // namespace

void tourLog(const QString &line)
{
    qInfo("[tour] %s", line.toLocal8Bit().constData());
}

TourDriver::TourDriver(QQmlApplicationEngine *engine, const QString &outDir) : m_engine(engine), m_outDir(outDir) {}

void TourDriver::setCommandTarget(QNetworkAccessManager *network, const QString &base)
{
    m_network = network;
    m_commandBase = base;
}

QQuickWindow *TourDriver::window() const
{
    if (!m_engine || m_engine->rootObjects().isEmpty())
        return nullptr;
    return qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
}

QQuickItem *TourDriver::item(const QString &objectName) const
{
    QQuickWindow *main = window();
    return main ? findDepthFirst(main->contentItem(), objectName) : nullptr;
}

QObject *TourDriver::singleton(const char *typeName) const
{
    if (!m_engine)
        return nullptr;
    const int type = qmlTypeId("Zanvo", 1, 0, typeName);
    if (type >= 0)
        return m_engine->singletonInstance<QJSValue>(type).toQObject();
    // The module's documents are not registered by type id in this Qt; the main window's
    // document imports the module, so the name resolves there.
    QQuickWindow *main = window();
    QQmlContext *context = main ? qmlContext(main) : nullptr;
    if (!context)
        return nullptr;
    QQmlExpression lookup(context, main, QString::fromLatin1(typeName));
    const QVariant value = lookup.evaluate();
    return lookup.hasError() ? nullptr : qvariant_cast<QObject *>(plain(value));
}

Session *TourDriver::session() const
{
    return qobject_cast<Session *>(singleton("Session"));
}

QVariant TourDriver::call(QObject *target, const char *function, const QVariantList &arguments) const
{
    if (!target || arguments.size() > 10)
        return {};
    const QMetaObject *meta = target->metaObject();
    for (int i = meta->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != function || method.parameterCount() != arguments.size())
            continue;
        // Each argument converted to the parameter's type; kept here while the call runs.
        std::array<QVariant, 10> values;
        std::array<QJSValue, 10> scriptValues;
        std::array<QGenericArgument, 10> passed;
        for (qsizetype p = 0; p < arguments.size(); ++p) {
            const QMetaType type = method.parameterMetaType(int(p));
            if (type == QMetaType::fromType<QVariant>()) {
                values[p] = arguments[p];
                passed[p] = QGenericArgument("QVariant", &values[p]);
            } else if (type == QMetaType::fromType<QJSValue>()) {
                scriptValues[p] = arguments[p].isValid() && m_engine ? m_engine->toScriptValue(arguments[p])
                                                                     : QJSValue(QJSValue::UndefinedValue);
                passed[p] = QGenericArgument("QJSValue", &scriptValues[p]);
            } else {
                values[p] = arguments[p];
                if (!values[p].convert(type))
                    values[p] = QVariant(type);
                passed[p] = QGenericArgument(type.name(), values[p].constData());
            }
        }
        QVariant result;
        QGenericReturnArgument returned;
        const QMetaType returnType = method.returnMetaType();
        if (returnType == QMetaType::fromType<QVariant>()) {
            returned = QGenericReturnArgument("QVariant", &result);
        } else if (returnType.isValid() && returnType.id() != QMetaType::Void) {
            result = QVariant(returnType);
            returned = QGenericReturnArgument(returnType.name(), result.data());
        }
        method.invoke(target, Qt::DirectConnection, returned, passed[0], passed[1], passed[2], passed[3], passed[4],
                      passed[5], passed[6], passed[7], passed[8], passed[9]);
        return plain(result);
    }
    qWarning("tour: %s has no function %s taking %d arguments", target->metaObject()->className(), function,
             int(arguments.size()));
    return {};
}

QVariant TourDriver::read(const QObject *target, const char *property)
{
    return target ? plain(target->property(property)) : QVariant();
}

QVariantList TourDriver::readList(const QObject *target, const char *property)
{
    return read(target, property).toList();
}

void TourDriver::shot(const QString &name) const
{
    finishSweep();
    if (QQuickWindow *main = window()) {
        saveGrab(main, m_outDir + QLatin1Char('/') + name + QStringLiteral(".png"));
        saveState(name);
    }
}

void TourDriver::windowShot(const QString &objectName, const QString &name) const
{
    const QWindowList windows = QGuiApplication::allWindows();
    bool saved = false;
    for (QWindow *candidate : windows) {
        auto *quick = qobject_cast<QQuickWindow *>(candidate);
        if (quick && candidate->objectName() == objectName) {
            saveGrab(quick, m_outDir + QLatin1Char('/') + name + QStringLiteral(".png"));
            saved = true;
        }
    }
    if (saved)
        saveState(name);
}

void TourDriver::saveState(const QString &name) const
{
    QFile file(m_outDir + QLatin1Char('/') + name + QStringLiteral(".json"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QJsonDocument(state()).toJson(QJsonDocument::Indented));
}

QJsonObject TourDriver::state() const
{
    QJsonObject state;
    QQuickWindow *main = window();
    if (!main)
        return state;
    QList<QQuickItem *> items;
    collectItems(main->contentItem(), items);
    const QRectF windowRect(0, 0, main->width(), main->height());
    const auto visibleItem = [this](const QString &objectName) -> QQuickItem * {
        QQuickItem *found = item(objectName);
        return found && found->isVisible() ? found : nullptr;
    };

    state.insert(QStringLiteral("size"), QJsonArray{main->width(), main->height()});
    const QQuickItem *loader = item(QStringLiteral("screenLoader"));
    const auto *screen = loader ? loader->property("item").value<QQuickItem *>() : nullptr;
    state.insert(QStringLiteral("screen"), screen ? screen->objectName() : QString());
    const QQuickItem *shell = visibleItem(QStringLiteral("appShell"));
    state.insert(QStringLiteral("page"), shell ? QJsonValue(shell->property("page").toString()) : QJsonValue());
    state.insert(QStringLiteral("kitchen"), visibleItem(QStringLiteral("kitchenScreen")) != nullptr);
    bool display = false;
    const QWindowList windows = QGuiApplication::allWindows();
    for (const QWindow *candidate : windows)
        display = display || (candidate->objectName() == QLatin1String("customerDisplay") && candidate->isVisible());
    state.insert(QStringLiteral("display"), display);
    state.insert(QStringLiteral("lang"), read(singleton("I18n"), "lang").toString());
    state.insert(QStringLiteral("theme"), read(singleton("Theme"), "mode").toString());
    state.insert(QStringLiteral("popups"), openPopups(main, items));
    state.insert(QStringLiteral("toast"), visibleItem(QStringLiteral("toast")) != nullptr);
    if (const Session *current = session())
        state.insert(QStringLiteral("offline"), current->offline());

    if (QObject *orders = singleton("Orders")) {
        QJsonArray active;
        QJsonArray waiting;
        const QVariantList list = readList(orders, "active");
        for (const QVariant &order : list) {
            const QVariantMap record = order.toMap();
            active.append(QJsonObject{{QStringLiteral("_id"), record.value(QStringLiteral("_id")).toString()},
                                      {QStringLiteral("status"), record.value(QStringLiteral("status")).toString()},
                                      {QStringLiteral("source"), record.value(QStringLiteral("source")).toString()}});
            if (call(orders, "needsConfirm", {order}).toBool())
                waiting.append(orderId(order));
        }
        state.insert(QStringLiteral("active"), active);
        state.insert(QStringLiteral("waiting"), waiting);
        state.insert(QStringLiteral("confirmedHere"),
                     QJsonArray::fromStringList(read(orders, "ownConfirmed").toMap().keys()));
        const auto *outbox = qvariant_cast<QObject *>(read(orders, "outbox"));
        state.insert(QStringLiteral("queued"), outbox ? outbox->property("pendingCount").toInt() : 0);
    }

    QStringList onView;
    const QList<QQuickItem *> cards = cardHolders();
    for (QQuickItem *candidate : cards) {
        const QString id = orderId(read(candidate, "order"));
        if (!id.isEmpty() && !onView.contains(id) && headOnView(candidate, windowRect))
            onView << id;
    }
    onView.sort();
    state.insert(QStringLiteral("inView"), QJsonArray::fromStringList(onView));

    // The pages on view and what each shows.
    const QList<std::pair<const char *, QList<const char *>>> pages{
        {"ordersScreen", {"filter", "query"}},
        {"reportsScreen", {"preset", "from", "to"}},
        {"staffScreen", {"editing"}},
        {"menuScreen", {"editing"}},
        {"stockScreen", {"tab", "historyIngredient"}},
        {"posScreen", {"lines", "source", "orderType"}}};
    for (const auto &[objectName, properties] : pages) {
        QQuickItem *page = visibleItem(QString::fromLatin1(objectName));
        if (!page)
            continue;
        QJsonObject shown;
        for (const char *property : properties) {
            const QVariant value = read(page, property);
            const QString key = QString::fromLatin1(property);
            if (key == QLatin1String("editing"))
                shown.insert(key, recordSummary(value));
            else if (key == QLatin1String("lines"))
                shown.insert(key, int(value.toList().size()));
            else
                shown.insert(key, value.toString());
        }
        shown.insert(QStringLiteral("hidden"), hiddenHeight(QString::fromLatin1(objectName)));
        state.insert(QString::fromLatin1(objectName), shown);
    }
    return state;
}

namespace {

bool matchesPattern(const QJsonValue &actual, const QJsonValue &pattern)
{
    if (!pattern.isObject() || pattern.toObject().isEmpty())
        return actual == pattern;
    if (!actual.isObject())
        return false;
    const QJsonObject fields = pattern.toObject();
    const QJsonObject shown = actual.toObject();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (!matchesPattern(shown.value(it.key()), it.value()))
            return false;
    }
    return true;
}

} // namespace

bool TourDriver::shows(const QJsonObject &fields) const
{
    if (!window())
        return false;
    return matchesPattern(state(), fields);
}

QList<QQuickItem *> TourDriver::cardHolders() const
{
    QList<QQuickItem *> items;
    QQuickWindow *main = window();
    if (!main)
        return items;
    QQuickItem *kitchen = item(QStringLiteral("kitchenScreen"));
    collectItems(kitchen && kitchen->isVisible() ? kitchen : main->contentItem(), items);
    return items;
}

int TourDriver::hiddenHeight(const QString &objectName) const
{
    QQuickItem *page = item(objectName);
    QQuickItem *flickable = page ? firstFlickable(page) : nullptr;
    if (!flickable)
        return 0;
    return qCeil(std::max<qreal>(0, flickable->property("contentHeight").toReal() - flickable->height()));
}

bool TourDriver::bringOrderIntoView(const QString &id) const
{
    QQuickItem *card = nullptr;
    // A list makes only the cards near its view, and lays out a change that moved the order at
    // the next frame: the list that holds the order goes to its card first and lays it out now.
    for (QQuickItem *list : cardHolders()) {
        if (!list->inherits("QQuickListView"))
            continue;
        QObject *model = list->property("model").value<QObject *>();
        int index = -1;
        if (model && model->metaObject()->indexOfMethod("indexOf(QString)") >= 0)
            QMetaObject::invokeMethod(model, "indexOf", Q_RETURN_ARG(int, index), Q_ARG(QString, id));
        QMetaObject::invokeMethod(list, "forceLayout");
        if (index >= 0) {
            QQuickItem *made = nullptr;
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, made), Q_ARG(int, index));
            if (!made) {
                QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 0));
                QMetaObject::invokeMethod(list, "forceLayout");
            }
        }
    }
    const QList<QQuickItem *> cards = cardHolders();
    for (QQuickItem *candidate : cards) {
        if (candidate->isVisible() && orderId(read(candidate, "order")) == id) {
            card = candidate;
            break;
        }
    }
    if (!card)
        return false;
    for (QQuickItem *above = card->parentItem(); above; above = above->parentItem()) {
        if (!above->inherits("QQuickFlickable"))
            continue;
        // The card's place in the list's content, and the span of the content on view.
        const QQuickItem *content = above->property("contentItem").value<QQuickItem *>();
        if (!content)
            break;
        const qreal top = card->mapToItem(content, QPointF(0, 0)).y();
        const qreal viewY = above->property("contentY").toReal();
        const qreal height = above->height();
        // A card below the view comes to stand with its head at the top, as a cook's scroll
        // leaves a column: whole where it fits, and no card above it cut through its head.
        qreal wanted = viewY;
        if (top + card->height() > viewY + height || top < viewY)
            wanted = top;
        // Twice: a list makes the cards it nears, and its end may lie further once they are.
        for (int pass = 0; pass < 2; ++pass) {
            const qreal origin = above->property("originY").toReal();
            const qreal lowest = origin + std::max<qreal>(0, above->property("contentHeight").toReal()
                                                                 + above->property("bottomMargin").toReal() - height);
            above->setProperty("contentY", std::clamp<qreal>(wanted, origin, lowest));
            if (above->metaObject()->indexOfMethod("forceLayout()") >= 0)
                QMetaObject::invokeMethod(above, "forceLayout");
        }
        // A list that comes to rest on a card's head after a scroll (the kitchen's columns) does so
        // now too, as after a cook's scroll the same way: near its end no card above stands cut
        // through its head over a blank.
        if (above->metaObject()->indexOfMethod("restOnACard()") >= 0) {
            above->setProperty("movedFrom", viewY);
            QMetaObject::invokeMethod(above, "restOnACard");
        }
        break;
    }
    return true;
}

void TourDriver::go(const QString &page) const
{
    call(item(QStringLiteral("appShell")), "go", {page});
}

void TourDriver::setLang(const QString &code) const
{
    call(singleton("I18n"), "setLang", {code});
}

void TourDriver::setThemeMode(const QString &mode) const
{
    if (QObject *theme = singleton("Theme"))
        theme->setProperty("mode", mode);
}

void TourDriver::key(int key, Qt::KeyboardModifiers modifiers, const QString &text) const
{
    QQuickWindow *main = window();
    if (!main)
        return;
    // Through the window system's own entry, delivered before it returns: the application's
    // shortcut map sees the press first, as it does a real one.
    qt_handleKeyEvent(main, QEvent::KeyPress, key, modifiers, text, false, 1);
    qt_handleKeyEvent(main, QEvent::KeyRelease, key, modifiers, text, false, 1);
}

void TourDriver::resizeSweep() const
{
    finishSweep();
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(12);
    auto sizes = sweepSizes();
    qsizetype next = 0;
    int waited = 0;
    const TourDriver driver = *this;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, sizes, next, waited, driver]() mutable {
        QQuickWindow *main = driver.window();
        // Each size is laid out before the next: on a busy machine the window system could
        // otherwise take two requests at once and one size would never be seen. The window's own
        // size changes as soon as it is asked for; the scene has taken it when the content item
        // has. A size the scene does not take is given up after a quarter of a second.
        if (main && next > 0 && main->contentItem()->size() != QSizeF(sizes[next - 1]) && ++waited < 20)
            return;
        waited = 0;
        if (!main || next >= sizes.size()) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        main->resize(sizes[next++]);
    });
    *m_sweep = timer;
    timer->start();
}

void TourDriver::finishSweep() const
{
    QTimer *running = m_sweep->data();
    if (!running || !running->isActive())
        return;
    running->stop();
    running->deleteLater();
    *m_sweep = nullptr;
    if (QQuickWindow *main = window()) {
        main->resize(sweepSizes().constLast());
        // The platform reports the new size as an event: take it now, so that a screenshot that
        // follows at once shows the pages laid out at that size, not at the sweep's last one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void TourDriver::resize(int width, int height) const
{
    finishSweep();
    if (QQuickWindow *main = window())
        main->resize(width, height);
}

void TourDriver::post(const QString &command) const
{
    if (!m_network)
        return;
    // Tolerant: a command may carry a query with percent-escapes. No body and no content type.
    QNetworkRequest request(QUrl(m_commandBase + QStringLiteral("/_mock/") + command, QUrl::TolerantMode));
    QNetworkReply *reply = m_network->sendCustomRequest(request, QByteArrayLiteral("POST"));
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

void TourDriver::command(const QString &name, const QJsonObject &body,
                         const std::function<void(const QJsonObject &)> &answered) const
{
    if (!m_network)
        return;
    QNetworkRequest request(QUrl(m_commandBase + QStringLiteral("/_mock/") + name));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply *reply = m_network->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, answered] {
        reply->deleteLater();
        const QJsonObject answer = reply->error() == QNetworkReply::NoError
                                       ? QJsonDocument::fromJson(reply->readAll()).object()
                                       : QJsonObject();
        if (answered)
            answered(answer);
    });
}

void TourDriver::mockStep(const QString &command) const
{
    tourLog(QStringLiteral("step: mock ") + command);
    post(command);
}

void TourDriver::mock(const QString &command) const
{
    tourLog(QStringLiteral("mock ") + command);
    post(command);
}

void TourDriver::reset(const QList<QPair<const char *, QVariant>> &prefs) const
{
    if (Session *current = session())
        current->logout();
    setThemeMode(QStringLiteral("light"));
    setLang(QStringLiteral("en"));
    if (QObject *preferences = singleton("Prefs")) {
        for (const auto &[name, value] : prefs)
            preferences->setProperty(name, value);
    }
}
