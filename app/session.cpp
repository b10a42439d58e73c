#include "session.h"

#include "outbox.h"

#include <QRegularExpression>

Session::Session(QObject *parent)
    : QObject(parent)
    , m_outbox(new Outbox(this))
{
}

void Session::refreshStore() {}

QString Session::errorFor(const Result &result)
{
    if (result.status == 0)
        return QStringLiteral("Connection problem, check your internet and try again");
    if (!result.message.isEmpty())
        return result.message;
    return QStringLiteral("Server error, please try again");
}

void Session::call(const QByteArray &, const QString &, const QJsonObject &, const QByteArray &, Callback) {}

bool Session::isValidStoreId(const QString &id)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return pattern.match(id).hasMatch();
}
