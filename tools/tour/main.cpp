// Runs the screenshot tour: the program's main window, as the program sets it up, walked through
// one script against a test server on this computer, its screenshots saved into the output folder.
//
//     zanvo-tour <output folder>
//
// The script and the accounts come from the environment (ZANVO_TOUR_KITCHEN, ZANVO_TOUR_BATCH,
// ZANVO_TOUR_STAFF, ZANVO_TOUR_PHONE, ZANVO_TOUR_PASSWORD, ZANVO_TOUR_STORE, ZANVO_TOUR_OFFLINE,
// ZANVO_TOUR_PHOTO: the default script's dish picture, else one drawn into the output folder) and
// the store server from ZANVO_BASE_URL, which must be a test server on this computer; scripts/tour
// starts one and sets them. The run keeps its settings, token, saved accounts and queue under names
// of its own, never the program's, and its printed files in a new folder inside the output folder;
// a run that would reach another server is refused before the program loads anything.

#include "devtour.h"
#include "serverurl.h"
#include "startup.h"
#include "tourconfig.h"
#include "tourdriver.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// HOME and the XDG folders of this run: a new folder under `out`, kept after the run; its path,
// or an empty text when it cannot be made.
QString isolateFolders(const QString &out)
{
    QTemporaryDir home(out + QStringLiteral("/home-XXXXXX"));
    if (!home.isValid())
        return {};
    home.setAutoRemove(false);
    const QDir root(home.path());
    const QList<QPair<const char *, QString>> folders{{"XDG_CONFIG_HOME", QStringLiteral("config")},
                                                      {"XDG_DATA_HOME", QStringLiteral("data")},
                                                      {"XDG_CACHE_HOME", QStringLiteral("cache")},
                                                      {"XDG_RUNTIME_DIR", QStringLiteral("runtime")}};
    for (const auto &[variable, name] : folders) {
        if (!root.mkpath(name))
            return {};
        qputenv(variable, QFile::encodeName(root.filePath(name)));
    }
    QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", QFile::encodeName(root.path()));
    return root.path();
}

// A dish picture larger than the upload keeps (2000 x 1500), so that its shrinking shows: a pizza
// on a board. Returns its path, or an empty text when it cannot be saved.
QString drawDishPhoto(const QString &out)
{
    QImage image(2000, 1500, QImage::Format_RGB32);
    image.fill(QColor(0x6b, 0x44, 0x23));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xd9, 0xa0, 0x5b));
    painter.drawEllipse(QPointF(1000, 750), 640, 640);
    QRadialGradient sauce(QPointF(1000, 750), 560);
    sauce.setColorAt(0, QColor(0xe0, 0x3a, 0x1e));
    sauce.setColorAt(1, QColor(0xb3, 0x24, 0x10));
    painter.setBrush(sauce);
    painter.drawEllipse(QPointF(1000, 750), 560, 560);
    painter.setBrush(QColor(0xf6, 0xe7, 0xb0));
    const QList<QPointF> cheese{{820, 560}, {1180, 600}, {1000, 760}, {760, 900}, {1230, 930}, {1000, 1080}};
    for (const QPointF &spot : cheese)
        painter.drawEllipse(spot, 120, 95);
    painter.setBrush(QColor(0x2f, 0x7d, 0x32));
    const QList<QPointF> basil{{900, 680}, {1110, 820}, {880, 1000}, {1140, 520}};
    for (const QPointF &leaf : basil)
        painter.drawEllipse(leaf, 45, 28);
    painter.end();
    const QString path = QDir(out).absoluteFilePath(QStringLiteral("dish-photo.jpg"));
    return image.save(path, "JPEG", 90) ? path : QString();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zanvo-tour <output folder>\n");
        return 64;
    }
    const QString out = QFile::decodeName(argv[1]);
    const QString home = QDir().mkpath(out) ? isolateFolders(QDir(out).absolutePath()) : QString();
    if (home.isEmpty()) {
        std::fprintf(stderr, "zanvo-tour: cannot make a folder in %s\n", argv[1]);
        return 1;
    }
    // Chimes are logged, saved PDFs stay shut, and no update is looked for.
    qputenv("ZANVO_DEV_TOUR", "1");
    qputenv("ZANVO_NO_UPDATE", "1");

    QGuiApplication app(argc, argv);
    // The run's names before anything is read: the settings, the token and the files that the
    // program finds below are the tour's own, on every platform.
    setUpApplication(tourAppNames(home));
    const QString refusal
        = tourRefusal(readTourConfig(QProcessEnvironment::systemEnvironment()), storeServerBaseUrl());
    if (!refusal.isEmpty()) {
        tourLog(refusal);
        return 2;
    }
    QQmlApplicationEngine engine;
    setUpEngine(engine);
    engine.load(mainDocument());
    auto *window = engine.rootObjects().isEmpty() ? nullptr
                                                  : qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window) {
        std::fprintf(stderr, "zanvo-tour: the main window did not load\n");
        return 1;
    }
    // The program opens maximised; the tour's screenshots are of a window of a known size.
    window->showNormal();
    window->resize(1200, 716);
    window->requestActivate();

    if (chooseTourScript(QProcessEnvironment::systemEnvironment()) == TourScript::Default
        && !qEnvironmentVariableIsSet("ZANVO_TOUR_PHOTO")) {
        const QString photo = drawDishPhoto(out);
        if (!photo.isEmpty())
            qputenv("ZANVO_TOUR_PHOTO", QFile::encodeName(photo));
    }
    startDevTour(&engine, out);
    return QGuiApplication::exec();
}
