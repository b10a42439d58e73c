// The Qt Quick Test runner. A test file whose ctest entry sets ZANVO_TEST_SERVER=1 runs against its
// own local store server, started before the first document and so before Session reads
// ZANVO_BASE_URL. The platform's keep-awake and sound are counting fakes here (this program
// defines them, so the platform library's own versions are not linked in).
#include "fulldisk.h"
#include "iconprovider.h"
#include "platform/platform.h"
#include "testserver.h"
#include "ticketdocument.h"
#include "updater.h"

#include <algorithm>
#include <memory>

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPalette>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>
#include <QQuickWindow>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QThread>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

Q_IMPORT_QML_PLUGIN(ZanvoPlugin)

namespace {

// Every network request the engine makes (images included, which load on their own thread),
// so a test can show that a document asked for nothing. Reached from QML as `networkLog`.
class NetworkLog : public QObject
{
    Q_OBJECT

public:
    static NetworkLog *instance()
    {
        static NetworkLog log;
        return &log;
    }

    void add(const QUrl &url)
    {
        QMutexLocker lock(&m_mutex);
        m_urls.append(url.toString());
    }

    Q_INVOKABLE QStringList urls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_urls;
    }

private:
    mutable QMutex m_mutex;
    QStringList m_urls;
};

class LoggingNetworkAccessManager : public QNetworkAccessManager
{
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *data) override
    {
        NetworkLog::instance()->add(request.url());
        return QNetworkAccessManager::createRequest(op, request, data);
    }
};

class LoggingNetworkFactory : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager *create(QObject *parent) override { return new LoggingNetworkAccessManager(parent); }
};

// Where each part of `text` lands once laid out: parts are found in logical order, one after the
// other, in the text without its format characters (isolates, direction marks); for each, its leftmost and rightmost glyph x and the way its letters run on screen ("ltr"
// when each visible character stands right of the one before, "rtl" the other way, "one" for a
// single visible character, "mixed" otherwise). Spaces and format characters draw nothing and are
// skipped. A part that is not in the text comes back with `missing`.
QVariantList partsOnScreen(const QTextLayout &layout, const QString &text, const QStringList &parts)
{
    QString shown;
    QList<qsizetype> source;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).category() != QChar::Other_Format) {
            shown.append(text.at(i));
            source.append(i);
        }
    }
    QVariantList out;
    qsizetype from = 0;
    for (const QString &part : parts) {
        QVariantMap entry{{QStringLiteral("part"), part}};
        const qsizetype at = shown.indexOf(part, from);
        if (part.isEmpty() || at < 0) {
            entry.insert(QStringLiteral("missing"), true);
            out.append(entry);
            continue;
        }
        from = at + part.size();
        QList<qreal> xs;
        for (qsizetype k = at; k < at + part.size(); ++k) {
            const qsizetype i = source.at(k);
            if (text.at(i).isSpace())
                continue;
            qreal x = 1e9;
            for (const QGlyphRun &run : layout.glyphRuns(int(i), 1))
                for (const QPointF &p : run.positions())
                    x = std::min(x, p.x());
            if (x < 1e9)
                xs.append(x);
        }
        bool up = xs.size() > 1, down = xs.size() > 1;
        for (qsizetype i = 1; i < xs.size(); ++i) {
            up = up && xs[i] >= xs[i - 1];
            down = down && xs[i] <= xs[i - 1];
        }
        if (xs.size() > 1 && xs.first() == xs.last())
            up = down = false;
        entry.insert(QStringLiteral("left"), xs.isEmpty() ? 0.0 : *std::min_element(xs.begin(), xs.end()));
        entry.insert(QStringLiteral("right"), xs.isEmpty() ? 0.0 : *std::max_element(xs.begin(), xs.end()));
        entry.insert(QStringLiteral("order"), xs.size() == 1 ? QStringLiteral("one")
                                              : up ? QStringLiteral("ltr") : down ? QStringLiteral("rtl")
                                                                                 : QStringLiteral("mixed"));
        out.append(entry);
    }
    return out;
}

int soundCount = 0;
int keepAwakeOnCount = 0;
int keepAwakeOffCount = 0;

} // namespace

namespace platform {

void setKeepAwake(bool on)
{
    ++(on ? keepAwakeOnCount : keepAwakeOffCount);
}

void playSound(const std::uint8_t *, std::size_t)
{
    ++soundCount;
}

void stopSound() {}

} // namespace platform

// What the tests may change of the system around the program (import ZanvoTest; TestSystem).
class TestSystem : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Switches the system between a light and a dark scheme the way the platform does: with a new palette.
    Q_INVOKABLE void setDarkScheme(bool dark)
    {
        QPalette palette = QGuiApplication::palette();
        palette.setColor(QPalette::Window, dark ? QColor(0x20, 0x20, 0x20) : QColor(0xef, 0xef, 0xef));
        palette.setColor(QPalette::WindowText, dark ? Qt::white : Qt::black);
        QGuiApplication::setPalette(palette);
    }

    // The local store server of this test file (ZANVO_TEST_SERVER=1); empty without one.
    Q_INVOKABLE QString serverUrl() const { return m_server ? m_server->baseUrl() : QString(); }

    // Sends a control command ("reset", "web", "fail", ...) with an optional JSON body; true when
    // the server answered 2xx.
    Q_INVOKABLE bool mock(const QString &command, const QVariantMap &body = {})
    {
        return m_server && m_server->command(command, QJsonObject::fromVariantMap(body));
    }

    // Every request the server received since the last "log/clear" (or reset), oldest first.
    Q_INVOKABLE QVariantList requestLog() const { return m_server ? m_server->log().toVariantList() : QVariantList(); }
    // The server's in-memory data.
    Q_INVOKABLE QVariantMap serverState() const
    {
        return m_server ? m_server->state().toVariantMap() : QVariantMap();
    }

    // A disk with no room, as this process sees it: while on, no file may grow (a write fails as on
    // a full disk instead of ending the process). True when the system took the change.
    Q_INVOKABLE bool setDiskFull(bool full)
    {
        if (!full) {
            m_fullDisk.reset();
            return true;
        }
        if (!m_fullDisk)
            m_fullDisk = std::make_unique<FullDisk>();
        return m_fullDisk->full();
    }

    // How often the platform was asked to play a sound, or to keep the PC awake (on) and let it sleep (off).
    Q_INVOKABLE int soundCount() const { return ::soundCount; }
    Q_INVOKABLE int keepAwakeOnCount() const { return ::keepAwakeOnCount; }
    Q_INVOKABLE int keepAwakeOffCount() const { return ::keepAwakeOffCount; }
    Q_INVOKABLE void resetCounts()
    {
        ::soundCount = 0;
        ::keepAwakeOnCount = 0;
        ::keepAwakeOffCount = 0;
    }

    // Where to save the screenshot `name` (a PNG under $ZANVO_SHOT_DIR, the folder made when
    // missing); empty when ZANVO_SHOT_DIR is not set.
    Q_INVOKABLE QString shotPath(const QString &name) const
    {
        const QString folder = qEnvironmentVariable("ZANVO_SHOT_DIR");
        if (folder.isEmpty() || !QDir().mkpath(folder))
            return {};
        return folder + QLatin1Char('/') + name + QStringLiteral(".png");
    }

    // Makes the next frame of `window` that is synchronised take `ms` to reach the screen, as a
    // frame of a full board can on a busy PC, in the order a threaded render loop runs it: the note
    // that the frame before was presented reaches the GUI thread only once this frame is
    // synchronised, while it is drawn (a render thread does not wait for the GUI thread to read its
    // notes), then this frame is drawn and presented. `slowFrameShownAt()` tells when (ms since
    // the epoch), 0 until then.
    Q_INVOKABLE void slowNextFrame(QQuickWindow *window, int ms)
    {
        for (const QMetaObject::Connection &c : std::as_const(m_slowFrame))
            disconnect(c);
        m_slowFrame.clear();
        m_slowShownAt = 0;
        if (!window)
            return;
        auto drawing = std::make_shared<bool>(false);
        m_slowFrame << connect(window, &QQuickWindow::beforeSynchronizing, this, [window, drawing] {
            if (*drawing)
                return;
            // The frame before: presented, and its note read late.
            emit window->frameSwapped();
            *drawing = true;
        }, Qt::DirectConnection);
        m_slowFrame << connect(window, &QQuickWindow::afterSynchronizing, this, [drawing, ms] {
            if (!*drawing)
                return;
            QElapsedTimer drawn;
            drawn.start();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            while (drawn.elapsed() < ms)
                QThread::msleep(5);
        }, Qt::DirectConnection);
        m_slowFrame << connect(window, &QQuickWindow::frameSwapped, this, [this, drawing] {
            if (!*drawing || m_slowShownAt > 0)
                return;
            m_slowShownAt = double(QDateTime::currentMSecsSinceEpoch());
            for (const QMetaObject::Connection &c : std::as_const(m_slowFrame))
                disconnect(c);
            m_slowFrame.clear();
        }, Qt::DirectConnection);
    }
    Q_INVOKABLE double slowFrameShownAt() const { return m_slowShownAt; }

    void setServer(TestServer *server) { m_server = server; }
    void setEngine(QQmlEngine *engine) { m_engine = engine; }

    // Puts the updater into a state as its own work would (QML only reads it).
    Q_INVOKABLE void setUpdaterStatus(const QString &status, const QString &pendingVersion)
    {
        const int type = qmlTypeId("Zanvo", 1, 0, "Updater");
        if (auto *updater = m_engine ? m_engine->singletonInstance<Updater *>(type) : nullptr)
            updater->setStatus(status, pendingVersion);
    }

    // Every "tel", "http", "https" and "file" link the program handed to the system, oldest first:
    // the runner takes them in place of a browser, a dialler or a document viewer.
    Q_INVOKABLE QStringList openedLinks() const { return m_links; }
    Q_INVOKABLE void clearLinks() { m_links.clear(); }

    // A shown text without its direction marks and isolates, its no-break spaces read as spaces:
    // its words and figures, for a test that checks what a line says (tst_bidi checks how it lies).
    Q_INVOKABLE QString plain(QString text) const
    {
        text.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
        // The no-break spaces that keep a separator to the part before it read as spaces.
        text.replace(QChar(0x00a0), QLatin1Char(' '));
        return text;
    }

    // The lines a text item breaks its text into: its text laid out in its font at its width,
    // wrapped as the item wraps it.
    Q_INVOKABLE QStringList textLines(QObject *item) const
    {
        const QString text = item->property("text").toString();
        QTextLayout layout(text, item->property("font").value<QFont>());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapMode(item->property("wrapMode").toInt()));
        layout.setTextOption(option);
        QStringList lines;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(item->property("width").toReal());
            lines << text.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        return lines;
    }

    // How a line of plain text shows on screen, laid out as a Text item does (the direction from the
    // text itself, the application's font): see partsOnScreen.
    Q_INVOKABLE QVariantList textParts(const QString &text, const QStringList &parts) const
    {
        QTextLayout layout(text, QGuiApplication::font());
        layout.beginLayout();
        layout.createLine().setLineWidth(100000);
        layout.endLayout();
        return partsOnScreen(layout, text, parts);
    }

    // The same for a printed ticket: the first paragraph or table cell of the HTML that holds every
    // part, laid out by the rich-text engine as the printer lays it out, 1000 px wide (one line a cell).
    Q_INVOKABLE QVariantList htmlParts(const QString &html, const QStringList &parts) const
    {
        QTextDocument doc;
        setTicketHtml(doc, html);
        doc.setTextWidth(1000);
        doc.documentLayout();
        doc.size();
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
            if (!block.layout())
                continue;
            const QVariantList found = partsOnScreen(*block.layout(), block.text(), parts);
            if (std::none_of(found.begin(), found.end(),
                             [](const QVariant &p) { return p.toMap().contains(QStringLiteral("missing")); }))
                return found;
        }
        return {};
    }

    // The same across the cells of a ticket: each part looked for from the paragraph or cell where
    // the one before it was found, and placed in the whole ticket's coordinates.
    Q_INVOKABLE QVariantList htmlPlaces(const QString &html, const QStringList &parts) const
    {
        QTextDocument doc;
        setTicketHtml(doc, html);
        doc.setTextWidth(1000);
        doc.size();
        QVariantList out;
        QTextBlock block = doc.begin();
        for (const QString &part : parts) {
            QVariantMap found{{QStringLiteral("part"), part}, {QStringLiteral("missing"), true}};
            for (; block.isValid(); block = block.next()) {
                if (!block.layout())
                    continue;
                QVariantMap here = partsOnScreen(*block.layout(), block.text(), {part}).value(0).toMap();
                if (here.contains(QStringLiteral("missing")))
                    continue;
                const qreal x = doc.documentLayout()->blockBoundingRect(block).x();
                for (const QString &edge : {QStringLiteral("left"), QStringLiteral("right")})
                    here.insert(edge, here.value(edge).toDouble() + x);
                found = here;
                break;
            }
            out.append(found);
        }
        return out;
    }

    // The lines of a printed ticket as the printer breaks them at `width` px, in document order (a
    // table's cells one after the other), each as the characters it holds.
    Q_INVOKABLE QStringList htmlLines(const QString &html, qreal width) const
    {
        QTextDocument doc;
        setTicketHtml(doc, html);
        doc.setTextWidth(width);
        doc.size();
        QStringList lines;
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
            const QTextLayout *layout = block.layout();
            for (int i = 0; layout && i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                lines.append(block.text().mid(line.textStart(), line.textLength()));
            }
        }
        return lines;
    }

    // The same lines with where each lies on the ticket: { text, left, right, top } in the whole
    // ticket's coordinates, the ink of the line's characters (its leading spaces left out).
    Q_INVOKABLE QVariantList htmlLineBoxes(const QString &html, qreal width) const
    {
        QTextDocument doc;
        setTicketHtml(doc, html);
        doc.setTextWidth(width);
        doc.size();
        QVariantList lines;
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
            const QTextLayout *layout = block.layout();
            const QPointF at = doc.documentLayout()->blockBoundingRect(block).topLeft();
            for (int i = 0; layout && i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const QString text = block.text().mid(line.textStart(), line.textLength());
                int first = line.textStart();
                while (first < line.textStart() + line.textLength() && block.text().at(first).isSpace())
                    ++first;
                int last = line.textStart() + line.textLength();
                while (last > first && block.text().at(last - 1).isSpace())
                    --last;
                const qreal a = line.cursorToX(first), b = line.cursorToX(last);
                lines.append(QVariantMap{{QStringLiteral("text"), text},
                                         {QStringLiteral("left"), at.x() + std::min(a, b)},
                                         {QStringLiteral("right"), at.x() + std::max(a, b)},
                                         {QStringLiteral("top"), at.y() + line.y()}});
            }
        }
        return lines;
    }

    // Where a test saves its screenshots for a look (ZANVO_SHOT_DIR); empty when none is asked for.
    Q_INVOKABLE QString shotDir() const { return qEnvironmentVariable("ZANVO_SHOT_DIR"); }

    // Forgets the copies of the store's answers kept on this PC, as on a PC that never read them.
    Q_INVOKABLE bool forgetCache() const
    {
        return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/cache"))
            .removeRecursively();
    }

public slots:
    void openLink(const QUrl &url) { m_links.append(url.toString(QUrl::FullyEncoded)); }

private:
    std::unique_ptr<FullDisk> m_fullDisk;
    TestServer *m_server = nullptr;
    QQmlEngine *m_engine = nullptr;
    QStringList m_links;
    QList<QMetaObject::Connection> m_slowFrame;
    double m_slowShownAt = 0;
};

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Zanvo"));
        QCoreApplication::setApplicationName(QStringLiteral("Zanvo Desktop"));
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        if (qEnvironmentVariable("ZANVO_TEST_SERVER") == QLatin1String("1")) {
            if (!m_server.start())
                qFatal("The local store server did not start");
            qputenv("ZANVO_BASE_URL", m_server.baseUrl().toUtf8());
            m_system.setServer(&m_server);
        }
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->addImageProvider(QStringLiteral("icon"), new IconProvider);
        engine->setNetworkAccessManagerFactory(&m_networkFactory);
        engine->rootContext()->setContextProperty(QStringLiteral("networkLog"), NetworkLog::instance());
        for (const auto *scheme : {"tel", "http", "https", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_system, "openLink");
        qmlRegisterSingletonInstance("ZanvoTest", 1, 0, "TestSystem", &m_system);
        m_system.setEngine(engine);
    }

    void cleanupTestCase()
    {
        for (const auto *scheme : {"tel", "http", "https", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

private:
    LoggingNetworkFactory m_networkFactory;
    TestServer m_server;
    TestSystem m_system;
};

QUICK_TEST_MAIN_WITH_SETUP(zanvo, Setup)

#include "quicktest_main.moc"
