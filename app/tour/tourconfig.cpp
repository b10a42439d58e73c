#include "tourconfig.h"

#include <QHostAddress>
#include <QUrl>

namespace {

QString valueOr(const QProcessEnvironment &env, const QString &name, const QString &fallback)
{
    return env.contains(name) ? env.value(name) : fallback;
}

} // namespace

TourScript chooseTourScript(const QProcessEnvironment &env)
{
    if (env.contains(QStringLiteral("ZANVO_TOUR_KITCHEN")))
        return TourScript::Kitchen;
    if (env.contains(QStringLiteral("ZANVO_TOUR_BATCH")))
        return TourScript::Batch;
    if (env.contains(QStringLiteral("ZANVO_TOUR_STAFF")))
        return TourScript::Staff;
    return TourScript::Default;
}

QString tourScriptName(TourScript script)
{
    switch (script) {
    case TourScript::Kitchen:
        return QStringLiteral("kitchen");
    case TourScript::Batch:
        return QStringLiteral("batch");
    case TourScript::Staff:
        return QStringLiteral("staff");
    case TourScript::Default:
        break;
    }
    return QStringLiteral("default");
}

StaffLogin splitStaffValue(const QString &value)
{
    const qsizetype colon = value.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return {value, QString()};
    return {value.left(colon), value.mid(colon + 1)};
}

bool isTestServerUrl(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || (parsed.scheme() != QLatin1String("http") && parsed.scheme() != QLatin1String("https")))
        return false;
    const QString host = parsed.host().toLower();
    if (host.isEmpty())
        return false;
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

TourConfig readTourConfig(const QProcessEnvironment &env)
{
    TourConfig config;
    config.script = chooseTourScript(env);
    config.phone = valueOr(env, QStringLiteral("ZANVO_TOUR_PHONE"), QStringLiteral("0555123456"));
    // No password is built in: the caller hands the test store's one over.
    config.password = env.value(QStringLiteral("ZANVO_TOUR_PASSWORD"));
    config.staffSet = env.contains(QStringLiteral("ZANVO_TOUR_STAFF"));
    config.staff = splitStaffValue(env.value(QStringLiteral("ZANVO_TOUR_STAFF")));
    config.store = valueOr(env, QStringLiteral("ZANVO_TOUR_STORE"), QStringLiteral("varo-grill"));
    const QString fallbackPort = config.script == TourScript::Batch ? QStringLiteral("3100") : QStringLiteral("3999");
    // The control port, when the caller names it, stays up while the store port is offline.
    config.commandBase = valueOr(
        env, QStringLiteral("ZANVO_TOUR_CONTROL"),
        valueOr(env, QStringLiteral("ZANVO_BASE_URL"), QStringLiteral("http://127.0.0.1:") + fallbackPort));
    config.offline = env.contains(QStringLiteral("ZANVO_TOUR_OFFLINE"));
    config.photo = env.value(QStringLiteral("ZANVO_TOUR_PHOTO"));
    return config;
}

AppNames tourAppNames(const QString &home)
{
    return {QStringLiteral("Zanvo Tour"), QStringLiteral("Zanvo Desktop Tour"),
            home + QStringLiteral("/Documents/Zanvo PDF")};
}

bool sendsCommands(const TourConfig &config)
{
    return config.script == TourScript::Kitchen || config.script == TourScript::Batch
           || (config.script == TourScript::Default && config.offline);
}

QString tourRefusal(const TourConfig &config, const QString &storeServer)
{
    QString foreign;
    if (!isTestServerUrl(storeServer))
        foreign = storeServer;
    else if (sendsCommands(config) && !isTestServerUrl(config.commandBase))
        foreign = config.commandBase;
    else
        return {};
    return QStringLiteral("refused: the store server \"%1\" is not a test server on this computer "
                          "(ZANVO_BASE_URL must name http(s) on 127.0.0.0/8, ::1 or localhost)")
        .arg(foreign);
}
