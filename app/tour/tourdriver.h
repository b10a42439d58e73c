#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QObject;
class QQmlApplicationEngine;
class QQuickItem;
class QQuickWindow;
class Session;

// The operations every tour script drives the running program with: items of the main window
// by object name, the module's singletons by type name, properties and functions by name,
// screenshots, keys, window sizes and the test server's commands. Copied into each step that
// uses it; every operation does nothing when what it needs is not there.
class TourDriver
{
public:
    TourDriver(QQmlApplicationEngine *engine, const QString &outDir);

    // Commands to the test server go through `network` to `base` + "/_mock/" + command.
    void setCommandTarget(QNetworkAccessManager *network, const QString &base);

    QQuickWindow *window() const;
    // The first item of the main window's tree with that object name, depth first.
    QQuickItem *item(const QString &objectName) const;
    // A singleton of the module "Zanvo" by type name, or null.
    QObject *singleton(const char *typeName) const;
    Session *session() const;

    // Calls a function of `target` by name; each argument arrives as the matching script value
    // (an invalid variant as undefined). A script value that comes back is made a plain variant.
    QVariant call(QObject *target, const char *function, const QVariantList &arguments = {}) const;
    // A property as a plain variant (script arrays and objects converted).
    static QVariant read(const QObject *target, const char *property);
    static QVariantList readList(const QObject *target, const char *property);

    // The main window saved as `name`.png, and beside it `name`.json: what the program holds at
    // that moment (see state()).
    void shot(const QString &name) const;
    // Every window of the program with that object name, saved under one name, with the state.
    void windowShot(const QString &objectName, const QString &name) const;
    // What a screenshot shows, read from the program rather than its pixels: the screen, page,
    // kitchen and customer display, language and theme, the open popups and toast, the live
    // orders (those waiting for their call, those confirmed here, those whose card is in view, of
    // the kitchen alone while it is open),
    // and the state of each page on view (filters, report period, account or dish being edited,
    // stock tab, cart).
    QJsonObject state() const;
    // Whether state() matches `fields`: each key's value equal to the one given, an object given
    // naming the keys of that object that must be equal (an empty one: no popup, no editing).
    bool shows(const QJsonObject &fields) const;
    // Scrolls the list that holds the card of order `id` so that the card shows; false when no
    // card of that order is there.
    bool bringOrderIntoView(const QString &id) const;
    // How much of the content of the page with that object name lies below its view, in pixels
    // (0 when it all shows or there is no such page).
    int hiddenHeight(const QString &objectName) const;
    void go(const QString &page) const;
    void setLang(const QString &code) const;
    void setThemeMode(const QString &mode) const;
    // One press and its release in the main window, delivered before it returns.
    void key(int key, Qt::KeyboardModifiers modifiers, const QString &text) const;
    // 96 window sizes, 12 ms apart; ends at 1200 x 716. Returns at once.
    void resizeSweep() const;
    // The main window resized, after a sweep still running has been brought to its end.
    void resize(int width, int height) const;
    void mockStep(const QString &command) const; // logs "[tour] step: mock ..."
    void mock(const QString &command) const;     // logs "[tour] mock ..."
    // A command with a JSON body; `answered` gets the server's JSON answer once it is there, or
    // an empty object when none came or it was not a success. Never called without a server.
    void command(const QString &name, const QJsonObject &body,
                 const std::function<void(const QJsonObject &)> &answered) const;

    // The reset step every script begins with: signed out, light theme, English, then the
    // script's preferences, in order.
    void reset(const QList<QPair<const char *, QVariant>> &prefs) const;

private:
    void post(const QString &command) const;
    void saveState(const QString &name) const;
    // The items that may show an order's card: the kitchen's alone while it covers the window.
    QList<QQuickItem *> cardHolders() const;

    QPointer<QQmlApplicationEngine> m_engine;
    QString m_outDir;
    QPointer<QNetworkAccessManager> m_network;
    QString m_commandBase;
    // The sweep under way, shared by every copy: a window that lays out slowly can keep it going
    // past the next tick, and a screenshot or a resize then finishes it first.
    std::shared_ptr<QPointer<QTimer>> m_sweep = std::make_shared<QPointer<QTimer>>();

    void finishSweep() const;
};

// Writes one "[tour] " line at the info level, the text in the local 8-bit encoding.
void tourLog(const QString &line);
