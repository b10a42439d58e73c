// Renders the gallery of shared components to PNG files, in the light and dark palettes and in
// English and Arabic, with a toast and undo bar, an open dialog, an open drop-down list, and one
// order card of each kind.
//
//     zanvo-gallery <output folder>
//
// Runs headless (QT_QPA_PLATFORM=offscreen) and keeps its settings in a throw-away folder.

#include "iconprovider.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(ZanvoPlugin)

namespace {

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: zanvo-gallery <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral(".")))
        return 1;

    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    QCoreApplication::setOrganizationName(QStringLiteral("Zanvo"));
    QCoreApplication::setApplicationName(QStringLiteral("Zanvo Gallery"));
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    int written = 0;
    for (const char *scene : {"page", "dialog", "combo", "cards"}) {
        for (const char *mode : {"light", "dark"}) {
            for (const char *lang : {"en", "ar"}) {
                QQmlApplicationEngine engine;
                engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
                engine.addImageProvider(QStringLiteral("icon"), new IconProvider);
                engine.load(QUrl(QStringLiteral("qrc:/gallery/Gallery.qml")));
                if (engine.rootObjects().isEmpty())
                    return 1;
                auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
                window->setProperty("scene", QString::fromLatin1(scene));
                QMetaObject::invokeMethod(window, "setLook", Q_ARG(QVariant, QString::fromLatin1(mode)),
                                          Q_ARG(QVariant, QString::fromLatin1(lang)));
                settle(200);
                QMetaObject::invokeMethod(window, "showScene");
                settle(600);
                const QString file = out.filePath(QStringLiteral("gallery-%1-%2-%3.png").arg(scene, mode, lang));
                if (!window->grabWindow().save(file))
                    return 1;
                std::printf("%s\n", qPrintable(file));
                ++written;
            }
        }
    }
    return written == 16 ? 0 : 1;
}
