#include "devtour.h"

#include "session.h"
#include "steprunner.h"
#include "tourconfig.h"
#include "tourdriver.h"
#include "tourscripts.h"

#include <QCoreApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <QTimer>

namespace {

constexpr int kTickMs = 1800;
constexpr int kRefusedExitCode = 2;

} // namespace

void buildTourScript(const TourSteps &steps, const TourDriver &driver, const TourConfig &config)
{
    switch (config.script) {
    case TourScript::Kitchen:
        buildKitchenScript(steps, driver, config);
        break;
    case TourScript::Staff:
        buildStaffScript(steps, driver, config);
        break;
    case TourScript::Default:
        buildDefaultScript(steps, driver, config);
        if (config.offline)
            buildOfflineScript(steps, driver);
        break;
    case TourScript::Batch:
        buildBatchScript(steps, driver, config);
        break;
    }
}

void startDevTour(QQmlApplicationEngine *engine, const QString &outDir)
{
    startDevTour(engine, outDir, kTickMs);
}

void startDevTour(QQmlApplicationEngine *engine, const QString &outDir, int intervalMs)
{
    const TourConfig config = readTourConfig(QProcessEnvironment::systemEnvironment());
    TourDriver driver(engine, outDir);

    const Session *session = driver.session();
    const QString refusal = tourRefusal(config, session ? session->baseUrl() : QString());
    if (!refusal.isEmpty()) {
        tourLog(refusal);
        QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(kRefusedExitCode); });
        return;
    }

    QDir().mkpath(outDir);
    if (sendsCommands(config))
        driver.setCommandTarget(new QNetworkAccessManager(QCoreApplication::instance()), config.commandBase);

    const auto steps = std::make_shared<QList<TourStep>>();
    buildTourScript(steps, driver, config);
    startStepRunner(steps, intervalMs, [] { QCoreApplication::quit(); });
}
