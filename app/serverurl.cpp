/*
 * Works out the store server's address anew on each call; with trailing slashes cut, a caller can
 * append a path such as "/api/store" without doubling the slash.
 */
#include "serverurl.h"

#include <QSettings>

namespace {

const QString kDefaultBaseUrl = QStringLiteral("https://api.zanvo.app");

} // namespace

QString storeServerBaseUrl()
{
    QString url = qEnvironmentVariableIsSet("ZANVO_BASE_URL")
                      ? qEnvironmentVariable("ZANVO_BASE_URL")
                      : QSettings().value(QStringLiteral("server/baseUrl"), kDefaultBaseUrl).toString();
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}
