// Runs the main window the way the program does (same module, style, image provider), against the
// local store server, and reaches into it for the window tests.
#pragma once

#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QVariant>

#include <memory>

class Session;
class TestServer;

class Program
{
public:
    // Per test process: organisation and application names, the Basic style.
    static void setUpApplication();
    // Forgets everything a run leaves on this PC: settings, token, saved accounts, cache.
    static void forgetEverything();
    // Before each window test: the server online again, reset to `seed` when one is given, and
    // this PC holding nothing; false when the server did not take a command.
    static bool freshStart(TestServer &server, const QJsonObject &seed = {});
    // Signs in over HTTP and keeps the token as a run of the program would have saved it.
    static bool saveOwnerSession(TestServer &server);
    // The rows of a screenshot test: "lang" and "theme" columns, both languages in both palettes.
    static void addShotRows();

    // Points the session at the server and loads the main window; false when it failed.
    bool start(const QString &baseUrl);
    void stop();

    QQuickWindow *window() const { return m_window; }
    Session *session() const;
    // The loaded screen and its object name ("loginScreen", "restoringScreen", ...).
    QQuickItem *screen() const;
    QString screenName() const;
    // Every item of the window (screens, title bar, dialogs), front to back in tree order.
    QList<QQuickItem *> items() const;
    // An item of the window by object name.
    QQuickItem *item(const QString &objectName) const;
    // The first visible item of the window whose "text" property says `text`: its words and figures,
    // without the direction marks and isolates that keep them in order.
    QQuickItem *itemWithText(const QString &text) const;
    // `text` without its format characters (direction marks, isolates), its no-break spaces (which
    // keep a separator to the part before it) read as spaces.
    static QString plain(QString text);
    // Evaluates a JavaScript expression in the main window's document (its ids and imports).
    QVariant eval(const QString &expression) const;
    bool click(QQuickItem *item) const;
    // Waits until the window has drawn its next frame: every item whose place changed has been
    // laid out (polished) before it. False when no frame came.
    bool nextFrame() const;
    // Waits until `item` keeps its place on the window through a frame: its layouts are done and
    // nothing moves it any more, so that a click at its centre lands on it. False when it never did.
    bool settled(QQuickItem *item) const;
    // Saves the window as PNG under $ZANVO_SHOT_DIR when that is set; a no-op otherwise.
    void shot(const QString &name) const;

private:
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
};

// The demo store as the server starts with it, its language set to `lang` (the demo's own is
// "ar"); change it and hand it to /_mock/reset as "seed".
QJsonObject demoSeed(const QString &lang = QStringLiteral("ar"));
