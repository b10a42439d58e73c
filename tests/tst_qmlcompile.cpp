// Every document of the UI module compiles when the engine compiles it from its source, as it does
// when the copies compiled ahead of time are turned off (QML_DISABLE_DISK_CACHE) or refused by the
// Qt it runs on. The build's own compiler accepts some texts the engine's refuses: a window that
// opens only thanks to those copies is a window that may not open at all.
#include "hanglimit.h"
#include "program.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

class QmlCompileTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Program::setUpApplication(); }

    void compilesFromSource_data()
    {
        QTest::addColumn<QString>("path");
        QDirIterator documents(QStringLiteral(":/qt/qml/Zanvo"), {QStringLiteral("*.qml"), QStringLiteral("*.js")},
                               QDir::Files, QDirIterator::Subdirectories);
        QStringList paths;
        while (documents.hasNext())
            paths << documents.next();
        paths.sort();
        // The module's documents are there to compile, the main window's among them.
        QVERIFY2(paths.size() >= 50, qPrintable(QStringLiteral("only %1 documents in the module").arg(paths.size())));
        QVERIFY(paths.contains(QStringLiteral(":/qt/qml/Zanvo/Main.qml")));
        for (const QString &path : std::as_const(paths))
            QTest::newRow(qPrintable(path.mid(QStringLiteral(":/qt/qml/Zanvo/").size()))) << path;
    }

    // Each document on its own, in an engine of its own: a document refused is named with the
    // engine's reason, not only the documents that use it.
    void compilesFromSource()
    {
        QFETCH(QString, path);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        const QUrl url(QStringLiteral("qrc") + path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QQmlComponent component(&engine);
        if (path.endsWith(QLatin1String(".js"))) {
            // A script compiles as the documents that import it load it.
            component.setData(QStringLiteral("import QtQml\nimport \"%1\" as Script\nQtObject {}\n").arg(url.toString()).toUtf8(),
                              QUrl(QStringLiteral("qrc:/qt/qml/Zanvo/ScriptHolder.qml")));
        } else if (text.contains("pragma Singleton")) {
            // A singleton makes no component of its own: it compiles as a document that names it
            // loads it, unmade.
            component.setData(QStringLiteral("import QtQml\nimport Zanvo\nQtObject { function held() { return %1 } }\n")
                                  .arg(QFileInfo(path).baseName())
                                  .toUtf8(),
                              QUrl(QStringLiteral("qrc:/qt/qml/Zanvo/SingletonHolder.qml")));
        } else {
            component.loadUrl(url, QQmlComponent::PreferSynchronous);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!component.isLoading(), testlimits::kTryMs);
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    }
};

int main(int argc, char *argv[])
{
    // Before any engine reads it: every document is compiled from its text.
    qputenv("QML_DISABLE_DISK_CACHE", "1");
    QGuiApplication app(argc, argv);
    QmlCompileTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_qmlcompile.moc"
