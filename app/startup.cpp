#include "startup.h"

#include "iconprovider.h"

#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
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

} // namespace

QUrl mainDocument()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zanvo/Main.qml"));
}

int runProgram(int argc, char **argv, const QUrl &rootDocument)
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Zanvo"));
    QCoreApplication::setApplicationName(QStringLiteral("Zanvo Desktop"));

    QGuiApplication::setWindowIcon(windowIcon());

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.addImageProvider(QStringLiteral("icon"), new IconProvider); // the engine owns it
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app,
        [] { QCoreApplication::exit(-1); }, Qt::QueuedConnection);
    engine.load(rootDocument);

    return QGuiApplication::exec();
}
