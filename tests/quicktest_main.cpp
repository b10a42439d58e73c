#include "iconprovider.h"

#include <QColor>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

Q_IMPORT_QML_PLUGIN(ZanvoPlugin)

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
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        qmlRegisterSingletonInstance("ZanvoTest", 1, 0, "TestSystem", &m_system);
        engine->addImageProvider(QStringLiteral("icon"), new IconProvider);
    }

private:
    TestSystem m_system;
};

QUICK_TEST_MAIN_WITH_SETUP(zanvo, Setup)

#include "quicktest_main.moc"
