#include "iconprovider.h"

#include <QColor>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPalette>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>
#include <QQuickStyle>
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

} // namespace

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
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->addImageProvider(QStringLiteral("icon"), new IconProvider);
        engine->setNetworkAccessManagerFactory(&m_networkFactory);
        engine->rootContext()->setContextProperty(QStringLiteral("networkLog"), NetworkLog::instance());
        qmlRegisterSingletonInstance("ZanvoTest", 1, 0, "TestSystem", &m_system);
    }

private:
    LoggingNetworkFactory m_networkFactory;
    TestSystem m_system;
};

QUICK_TEST_MAIN_WITH_SETUP(zanvo, Setup)

#include "quicktest_main.moc"
