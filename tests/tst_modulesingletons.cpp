// The module's singletons side by side with the one that imports the module (the live orders
// model): loading the main window and reading them all must not print a single QML warning (a
// type-resolution cycle between two singletons that both import the module shows up as one).
#include "iconprovider.h"
#include "program.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QtTest>
#include <memory>

namespace {

QStringList g_messages;

void keepMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_messages << message;
}

} // namespace

class ModuleSingletonsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Program::setUpApplication(); }

    void loadsWithoutWarnings()
    {
        g_messages.clear();
        const auto restore = [](QtMessageHandler previous) { qInstallMessageHandler(previous); };
        const std::unique_ptr<std::remove_pointer_t<QtMessageHandler>, decltype(restore)> handler(
            qInstallMessageHandler(keepMessage), restore);
        QStringList engineWarnings;
        QVariant accent;
        QVariant running;
        QVariant stockRunning;
        QVariant stockHasSession;
        {
            QQmlApplicationEngine engine;
            QObject::connect(&engine, &QQmlEngine::warnings, [&](const QList<QQmlError> &errors) {
                for (const QQmlError &error : errors)
                    engineWarnings << error.toString();
            });
            engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
            engine.addImageProvider(QStringLiteral("icon"), new IconProvider);
            engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Zanvo/Main.qml")));
            QVERIFY(!engine.rootObjects().isEmpty());
            QQmlComponent reader(&engine);
            reader.setData("import QtQuick\nimport Zanvo\nQtObject {\n"
                           "    readonly property color accent: Theme.accent\n"
                           "    readonly property bool owner: Access.owner\n"
                           "    readonly property string lang: I18n.lang\n"
                           "    readonly property bool running: Orders.running\n"
                           "    readonly property int pending: Orders.pendingCount\n"
                           "    readonly property bool stockRunning: Stock.running\n"
                           "    readonly property bool stockHasSession: Stock.session !== null\n}",
                           QUrl(QStringLiteral("qrc:/Reader.qml")));
            std::unique_ptr<QObject> read(reader.create());
            QVERIFY2(read, qPrintable(reader.errorString()));
            accent = read->property("accent");
            running = read->property("running");
            stockRunning = read->property("stockRunning");
            stockHasSession = read->property("stockHasSession");
            QTest::qWait(50);
        }
        QVERIFY2(engineWarnings.isEmpty(), qPrintable(engineWarnings.join('\n')));
        QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join('\n')));
        QCOMPARE(accent.value<QColor>(), QColor("#f97316"));
        QCOMPARE(running.toBool(), false);
        // The main window handed the session to the stock model, which waits for a sign-in.
        QCOMPARE(stockHasSession.toBool(), true);
        QCOMPARE(stockRunning.toBool(), false);
    }
};

QTEST_MAIN(ModuleSingletonsTest)
#include "tst_modulesingletons.moc"
