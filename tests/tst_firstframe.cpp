// The way to the sign-in screen's first frame. The window starts as the program starts it, and
// every document the engine compiles is noted; what was noted when the first frame had been drawn
// is what that frame waited for. The screens of a signed-in account are heavy and the sign-in
// screen shows none of them: none may be compiled (let alone made) before that frame, and each is
// compiled soon after it, so that signing in finds it ready.
#include "hanglimit.h"
#include "startup.h"

#include <QMutex>
#include <QMutexLocker>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

namespace {

// Notes the path of every document the engine asks for (from the loader thread too).
class DocumentLog : public QQmlAbstractUrlInterceptor
{
public:
    QUrl intercept(const QUrl &url, DataType type) override
    {
        if (type == QmlFile) {
            const QMutexLocker lock(&m_mutex);
            m_paths << url.path();
        }
        return url;
    }

    QStringList paths() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_paths;
    }

private:
    mutable QMutex m_mutex;
    QStringList m_paths;
};

const QString kModule = QStringLiteral("/qt/qml/Zanvo/");

} // namespace

class FirstFrameTest : public QObject
{
    Q_OBJECT

private:
    DocumentLog m_log;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    // The documents compiled and the screen shown when the first frame had been drawn.
    QStringList m_beforeFrame;
    QString m_firstScreen;
    bool m_drawn = false;

private slots:
    void initTestCase()
    {
        setUpApplication();
        m_engine = std::make_unique<QQmlApplicationEngine>();
        setUpEngine(*m_engine);
        m_engine->addUrlInterceptor(&m_log);
        m_engine->load(mainDocument());
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
        QVERIFY(m_window);
        // Right after the first frame is drawn, before anything waiting for it runs. With the
        // software renderer of the test platform this is the window's own thread.
        connect(
            m_window, &QQuickWindow::afterRendering, this,
            [this] {
                if (m_drawn)
                    return;
                m_drawn = true;
                m_beforeFrame = m_log.paths();
                const QObject *loader = m_window->findChild<QObject *>(QStringLiteral("screenLoader"));
                const auto *screen = loader ? loader->property("item").value<QQuickItem *>() : nullptr;
                m_firstScreen = screen ? screen->objectName() : QString();
            },
            Qt::DirectConnection);
        QTRY_VERIFY_WITH_TIMEOUT(m_drawn, testlimits::kTryMs);
    }

    void cleanupTestCase()
    {
        m_window = nullptr;
        m_engine.reset();
    }

    void firstFrameIsTheSignInScreen()
    {
        QCOMPARE(m_firstScreen, QStringLiteral("loginScreen"));
        QVERIFY2(m_beforeFrame.contains(kModule + QStringLiteral("LoginScreen.qml")),
                 qPrintable(m_beforeFrame.join('\n')));
    }

    void heavyScreensWaitForTheFirstFrame_data()
    {
        QTest::addColumn<QString>("document");
        QTest::newRow("signed-in shell") << "shell/AppShell.qml";
        QTest::newRow("live orders board") << "orders/OrdersScreen.qml";
        QTest::newRow("counter page") << "pos/PosScreen.qml";
        QTest::newRow("reports page") << "reports/ReportsScreen.qml";
        QTest::newRow("stock page") << "stock/StockScreen.qml";
        QTest::newRow("kitchen display") << "orders/KitchenScreen.qml";
        QTest::newRow("customer display") << "orders/CustomerDisplay.qml";
        QTest::newRow("sync problems dialog") << "shell/SyncProblemsDialog.qml";
    }

    void heavyScreensWaitForTheFirstFrame()
    {
        QFETCH(QString, document);
        const QString path = kModule + document;
        QVERIFY2(!m_beforeFrame.contains(path), qPrintable(document + " was compiled before the first frame"));
        // Made, it would have been compiled first; compiled after the frame, so signing in does
        // not wait for it (and the log sees these documents at all).
        QTRY_VERIFY2_WITH_TIMEOUT(m_log.paths().contains(path),
                                  qPrintable(document + " was not compiled after the first frame"), testlimits::kTryMs);
    }
};

QTEST_MAIN(FirstFrameTest)
#include "tst_firstframe.moc"
