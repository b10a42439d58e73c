#include "tourdriver.h"

#include "session.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QJSValue>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QWindow>
#include <QQmlContext>
#include <QQmlExpression>

#include <array>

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
    if (QQuickWindow *main = window())
        saveGrab(main, m_outDir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

void TourDriver::windowShot(const QString &objectName, const QString &name) const
{
    const QWindowList windows = QGuiApplication::allWindows();
    for (QWindow *candidate : windows) {
        auto *quick = qobject_cast<QQuickWindow *>(candidate);
        if (quick && candidate->objectName() == objectName)
            saveGrab(quick, m_outDir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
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
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text, false, 1);
    QCoreApplication::sendEvent(main, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text, false, 1);
    QCoreApplication::sendEvent(main, &release);
}

void TourDriver::resizeSweep() const
{
    finishSweep();
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(12);
    auto sizes = sweepSizes();
    qsizetype next = 0;
    const TourDriver driver = *this;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, sizes, next, driver]() mutable {
        QQuickWindow *main = driver.window();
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
