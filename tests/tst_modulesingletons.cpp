// The module's singletons side by side with one more that imports the module, as a model of the
// live data does: loading the main window must not print a single QML warning (a type-resolution
// cycle between two singletons that both import the module shows up as one).
#include "iconprovider.h"
#include "program.h"

#include <QDirIterator>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

QStringList g_messages;

void keepMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_messages << message;
}

// A singleton of the module that imports the module and reads the other singletons.
constexpr char importingSingleton[] = R"(pragma Singleton
import QtQuick
import Zanvo

QtObject {
    readonly property color accent: Theme.accent
    readonly property bool dark: Theme.dark
    readonly property string lang: I18n.lang
    readonly property bool owner: Access.owner
    readonly property int state: Session.state
}
)";

} // namespace

class ModuleSingletonsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_imports;

    // A copy of the module's files on disk with `extra` added as the singleton "Probe".
    bool copyModule(const QByteArray &extra)
    {
        const QString target = m_imports.path() + QStringLiteral("/Zanvo");
        QDirIterator files(QStringLiteral(":/qt/qml/Zanvo"), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString source = files.next();
            const QString copy = target + source.mid(QStringLiteral(":/qt/qml/Zanvo").size());
            QDir().mkpath(QFileInfo(copy).path());
            QFile::remove(copy);
            if (!QFile::copy(source, copy))
                return false;
        }
        QFile qmldir(target + QStringLiteral("/qmldir"));
        if (!qmldir.open(QIODevice::ReadOnly))
            return false;
        QByteArrayList lines = qmldir.readAll().split('\n');
        qmldir.close();
        // Without "prefer" the engine reads the copy, not the files compiled into the program.
        lines.removeIf([](const QByteArray &line) { return line.startsWith("prefer "); });
        lines << "singleton Probe 1.0 Probe.qml";
        QFile probe(target + QStringLiteral("/Probe.qml"));
        return qmldir.open(QIODevice::WriteOnly | QIODevice::Truncate) && qmldir.write(lines.join('\n') + '\n') > 0
            && probe.open(QIODevice::WriteOnly | QIODevice::Truncate) && probe.write(extra) == qsizetype(extra.size());
    }

private slots:
    void initTestCase()
    {
        Program::setUpApplication();
        QVERIFY(m_imports.isValid());
        QVERIFY(copyModule(importingSingleton));
    }

    void loadsWithoutWarnings()
    {
        g_messages.clear();
        const auto restore = [](QtMessageHandler previous) { qInstallMessageHandler(previous); };
        const std::unique_ptr<std::remove_pointer_t<QtMessageHandler>, decltype(restore)> handler(
            qInstallMessageHandler(keepMessage), restore);
        QStringList engineWarnings;
        QVariant probeState;
        {
            QQmlApplicationEngine engine;
            QObject::connect(&engine, &QQmlEngine::warnings, [&](const QList<QQmlError> &errors) {
                for (const QQmlError &error : errors)
                    engineWarnings << error.toString();
            });
            engine.addImportPath(m_imports.path());
            engine.addImageProvider(QStringLiteral("icon"), new IconProvider);
            engine.load(QUrl::fromLocalFile(m_imports.path() + QStringLiteral("/Zanvo/Main.qml")));
            QVERIFY(!engine.rootObjects().isEmpty());
            // The stand-in is really reached through the module.
            QQmlComponent reader(&engine);
            reader.setData("import QtQuick\nimport Zanvo\nQtObject { readonly property color accent: Probe.accent }",
                           QUrl::fromLocalFile(m_imports.path() + QStringLiteral("/Reader.qml")));
            std::unique_ptr<QObject> read(reader.create());
            QVERIFY2(read, qPrintable(reader.errorString()));
            probeState = read->property("accent");
            QTest::qWait(50);
        }
        QVERIFY2(engineWarnings.isEmpty(), qPrintable(engineWarnings.join('\n')));
        QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join('\n')));
        QCOMPARE(probeState.value<QColor>(), QColor("#f97316"));
    }
};

QTEST_MAIN(ModuleSingletonsTest)
#include "tst_modulesingletons.moc"
