/*
 * Drives the real main window in-process for tests: wipe local state, optionally save a login
 * token, load the QML, then find, click and photograph items. A run goes through freshStart,
 * perhaps saveOwnerSession, then start, and the lookups and waits work on the window that start
 * stored. The engine owns that window, so pointers handed out here die with stop or the next
 * start. Lookups walk the visual tree anew on each call, so they reflect what exists at that
 * moment.
 */
#include "program.h"

#include "hanglimit.h"
#include "iconprovider.h"
#include "offlineaccounts.h"
#include "session.h"
#include "testserver.h"
#include "tokenstore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickStyle>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

// Must run before anything touches settings or app data: QSettings and AppLocalDataLocation derive
// their paths from these names. The style has to be chosen before QML that imports Qt Quick
// Controls is loaded.
void Program::setUpApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Zanvo"));
    QCoreApplication::setApplicationName(QStringLiteral("Zanvo Desktop"));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
}

void Program::addShotRows()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("theme");
    // Gives the rows ar-light, ar-dark, en-light and en-dark, in that order.
    for (const char *lang : {"ar", "en"}) {
        for (const char *theme : {"light", "dark"})
            QTest::addRow("%s-%s", lang, theme) << QString::fromLatin1(lang) << QString::fromLatin1(theme);
    }
}

void Program::forgetEverything()
{
    TokenStore::remove();
    QSettings().clear();
    OfflineAccounts::clear();
    // Saved accounts, the GET cache and the stores' queues of changes.
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).removeRecursively();
}

bool Program::freshStart(TestServer &server, const QJsonObject &seed)
{
    if (!server.command(QStringLiteral("online")))
        return false;
    if (!seed.isEmpty() && !server.command(QStringLiteral("reset"), {{"seed", seed}}))
        return false;
    // Local state is wiped only once the server took its commands, so a false return leaves this
    // PC's data as it was.
    forgetEverything();
    return true;
}

bool Program::saveOwnerSession(TestServer &server)
{
    QNetworkAccessManager net;
    QNetworkRequest request(QUrl(server.baseUrl() + QStringLiteral("/api/auth/login")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const QJsonObject body{{"phone", "0550123456"}, {"password", "demo1234"}};
    QNetworkReply *reply = net.post(request, QJsonDocument(body).toJson());
    // Waiting this way keeps the event loop running, which the reply needs in order to finish.
    if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, testlimits::kHangMs))
        return false;
    // A body that is not JSON or has no token falls through to an empty string, so nothing is
    // written and the result is false.
    const QString token = QJsonDocument::fromJson(reply->readAll()).object().value("token").toString();
    reply->deleteLater();
    return !token.isEmpty() && TokenStore::write(token);
}

bool Program::start(const QString &baseUrl)
{
    // The previous engine goes first, and the address is set before the new one loads, because
    // Session reads it from the environment.
    stop();
    qputenv("ZANVO_BASE_URL", baseUrl.toUtf8());
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The engine takes ownership of the provider.
    m_engine->addImageProvider(QStringLiteral("icon"), new IconProvider);
    m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Zanvo/Main.qml")));
    m_window = m_engine->rootObjects().isEmpty() ? nullptr
                                                 : qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
    if (!m_window || !QTest::qWaitForWindowExposed(m_window, testlimits::kHangMs))
        return false;
    m_window->requestActivate();
    return QTest::qWaitForWindowActive(m_window, testlimits::kHangMs);
}

void Program::stop()
{
    m_window = nullptr;
    m_engine.reset();
}

Session *Program::session() const
{
    return m_engine ? m_engine->singletonInstance<Session *>(qmlTypeId("Zanvo", 1, 0, "Session")) : nullptr;
}

QQuickItem *Program::screen() const
{
    const QQuickItem *loader = item(QStringLiteral("screenLoader"));
    return loader ? loader->property("item").value<QQuickItem *>() : nullptr;
}

QString Program::screenName() const
{
    const QQuickItem *current = screen();
    return current ? current->objectName() : QString();
}

namespace {

// Every item below `parent` in the visual tree (delegates and popups included, which have no
// QObject parent to find them by).
void collect(QQuickItem *parent, QList<QQuickItem *> &items)
{
    // Depth first, a parent before its children: A holding B, followed by sibling C, gives A, B,
    // C. The starting item itself is not added.
    const QList<QQuickItem *> children = parent->childItems();
    for (QQuickItem *child : children) {
        items << child;
        collect(child, items);
    }
}

} // namespace

QList<QQuickItem *> Program::items() const
{
    QList<QQuickItem *> all;
    if (m_window)
        collect(m_window->contentItem(), all);
    return all;
}

// Hidden items match too, and when several share a name the first in tree order wins.
QQuickItem *Program::item(const QString &objectName) const
{
    const QList<QQuickItem *> all = items();
    for (QQuickItem *candidate : all) {
        if (candidate->objectName() == objectName)
            return candidate;
    }
    return nullptr;
}

QString Program::plain(QString text)
{
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
    text.replace(QChar(0x00a0), QLatin1Char(' '));
    return text;
}

QQuickItem *Program::itemWithText(const QString &text) const
{
    const QString wanted = plain(text);
    const QList<QQuickItem *> all = items();
    for (QQuickItem *candidate : all) {
        // The whole text must match, not a part of it.
        if (candidate->isVisible() && plain(candidate->property("text").toString()) == wanted)
            return candidate;
    }
    return nullptr;
}

QVariant Program::eval(const QString &expression) const
{
    QQmlExpression script(qmlContext(m_window), m_window, expression);
    QVariant value = script.evaluate();
    if (script.hasError())
        qWarning() << "eval" << expression << script.error().toString();
    // JavaScript arrays and objects arrive wrapped in a QJSValue; unwrapping gives callers
    // ordinary lists and maps.
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        value = value.value<QJSValue>().toVariant();
    return value;
}

// True means the click was sent, not that the target received it: an item lying on top may take
// it.
bool Program::click(QQuickItem *target) const
{
    if (!target || !target->isVisible() || !target->isEnabled())
        return false;
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
    return true;
}

bool Program::nextFrame() const
{
    if (!m_window)
        return false;
    // The spy exists before the update is requested so the frame cannot be missed; an idle window
    // might otherwise draw none.
    QSignalSpy frames(m_window, &QQuickWindow::frameSwapped);
    m_window->update();
    return frames.wait(testlimits::kHangMs);
}

bool Program::settled(QQuickItem *item) const
{
    if (!item)
        return false;
    QDeadlineTimer deadline(testlimits::kHangMs);
    QRectF before = item->mapRectToScene(item->boundingRect());
    while (!deadline.hasExpired()) {
        if (!nextFrame())
            return false;
        // With x at 0, then 8, 16 and 16 after successive frames, the third frame is the first to
        // match its predecessor and ends the wait.
        const QRectF now = item->mapRectToScene(item->boundingRect());
        if (now == before)
            return true;
        before = now;
    }
    return false;
}

void Program::shot(const QString &name) const
{
    const QString folder = qEnvironmentVariable("ZANVO_SHOT_DIR");
    if (folder.isEmpty() || !m_window)
        return;
    QDir().mkpath(folder);
    m_window->grabWindow().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

QJsonObject demoSeed(const QString &lang)
{
    QFile file(QStringLiteral(ZANVO_SOURCE_DIR "/tools/testserver/fixtures/demo-store.json"));
    // An unreadable file gives an empty object, which freshStart takes as no seed and so skips the
    // reset.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QJsonObject seed = QJsonDocument::fromJson(file.readAll()).object();
    QJsonObject store = seed["store"].toObject();
    // Replaces the whole prefs object, so its other entries are dropped. The store is a copy and
    // has to be put back into the seed.
    store["prefs"] = QJsonObject{{"lang", lang}};
    seed["store"] = store;
    return seed;
}
