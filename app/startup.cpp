#include "startup.h"

#include "iconprovider.h"
#include "swapjournal.h"
#include "updater.h"

#include <QGuiApplication>
#include <QIcon>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ZanvoPlugin)

namespace {

constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

QIcon windowIcon()
{
    QIcon icon;
    for (int size : kIconSizes)
        icon.addFile(QStringLiteral(":/logo/zanvo-%1.png").arg(size), QSize(size, size), QIcon::Normal, QIcon::Off);
    return icon;
}

bool relaunch()
{
    return QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1),
                                   QString());
}

// Swaps in a staged update; true when it did and a copy of the program, started with the same
// arguments, takes over. A swapped-in program that could not be started, or that started once
// and never came up, is swapped back out: the next start runs the previous version.
bool updatedAndRelaunched(const QByteArray &updateKey)
{
    const QString programDir = QCoreApplication::applicationDirPath();
    if (swapjournal::pending(programDir) && !swapjournal::noteStart(programDir)) {
        qWarning("Start-up: the updated program did not come up last time; going back to the previous version");
        if (swapjournal::rollBack(programDir))
            return relaunch();
        // A record that cannot be read cannot be followed; it must not hold every later start.
        swapjournal::drop(programDir);
        return false;
    }
    const bool swapped = updateKey.isEmpty() ? Updater::applyStaged() : Updater::applyStaged(programDir, updateKey);
    if (!swapped)
        return false;
    if (relaunch())
        return true;
    swapjournal::rollBack(programDir);
    qWarning("Start-up: the updated program could not be started; the previous version is back");
    return false;
}

} // namespace

QUrl mainDocument()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zanvo/Main.qml"));
}

void setUpApplication(const AppNames &names)
{
    applyAppNames(names);
    QGuiApplication::setWindowIcon(windowIcon());
}

void setUpEngine(QQmlApplicationEngine &engine)
{
    // The shared components restyle the Basic controls; popups and tooltips made by the toolkit
    // itself take the same style.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.addImageProvider(QStringLiteral("icon"), new IconProvider); // the engine owns it
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, QCoreApplication::instance(),
        [] { QCoreApplication::exit(-1); }, Qt::QueuedConnection);
}

int runProgram(int argc, char **argv, const QUrl &rootDocument, const QByteArray &updateKey)
{
    QGuiApplication app(argc, argv);
    setUpApplication();

    if (updatedAndRelaunched(updateKey))
        return 0;

    QQmlApplicationEngine engine;
    setUpEngine(engine);
    engine.load(rootDocument);
    // A program that an update put in place is up once its window exists: the update is final.
    if (!engine.rootObjects().isEmpty())
        swapjournal::drop(QCoreApplication::applicationDirPath());

    // Created now so that its update checks run even when no screen reads it.
    if (const int updater = qmlTypeId("Zanvo", 1, 0, "Updater"); updater >= 0)
        engine.singletonInstance<Updater *>(updater);

    return QGuiApplication::exec();
}
