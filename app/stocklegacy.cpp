#include "stocklegacy.h"

#include "session.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariantList>

namespace {

const QString kSuffix = QStringLiteral(".sqlite");
const QString kImportedSuffix = QStringLiteral(".imported.sqlite");

QString textOf(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// Runs the two queries on an open database. False when the file is damaged or a query stopped on
// an error after rows came (a missing table is no error: it just gives no rows).
bool readTables(QSqlDatabase &db, QVariantList &ingredients, QVariantList &recipes)
{
    {
        QSqlQuery check(db);
        if (!check.exec(QStringLiteral("PRAGMA quick_check")) || !check.next()
            || check.value(0).toString() != QLatin1String("ok"))
            return false;
    }

    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (query.exec(QStringLiteral(
            "SELECT id, name, unit, quantity, min_quantity, cover_days FROM ingredients"))) {
        while (query.next()) {
            ingredients.append(QVariantMap {
                { QStringLiteral("id"), textOf(query.value(0)) },
                { QStringLiteral("name"), textOf(query.value(1)) },
                { QStringLiteral("unit"), textOf(query.value(2)) },
                { QStringLiteral("quantity"), query.value(3).toDouble() },
                { QStringLiteral("minQuantity"), query.value(4).toDouble() },
                { QStringLiteral("coverDays"), query.value(5).toInt() },
            });
        }
        if (query.lastError().isValid())
            return false;
    }

    QStringList keys;
    QHash<QString, QVariantList> lines;
    if (query.exec(QStringLiteral("SELECT key, ingredient_id, quantity FROM recipes ORDER BY key"))) {
        while (query.next()) {
            const QString key = textOf(query.value(0));
            if (!lines.contains(key))
                keys.append(key);
            lines[key].append(QVariantMap {
                { QStringLiteral("ingredientId"), textOf(query.value(1)) },
                { QStringLiteral("quantity"), query.value(2).toDouble() },
            });
        }
        if (query.lastError().isValid())
            return false;
    }
    for (const QString &key : std::as_const(keys))
        recipes.append(QVariantMap { { QStringLiteral("key"), key }, { QStringLiteral("lines"), lines.value(key) } });
    return true;
}

} // namespace

StockLegacy::StockLegacy(QObject *parent)
    : QObject(parent)
{
}

QString StockLegacy::fileFor(const QString &storeId)
{
    if (!Session::isValidStoreId(storeId))
        return {};
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/stock-")
           + storeId + kSuffix;
}

QVariantMap StockLegacy::read(const QString &storeId) const
{
    const QString path = fileFor(storeId);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};

    QVariantMap result;
    const QString connection = QStringLiteral("stock-legacy-") + storeId;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QVariantList ingredients;
            QVariantList recipes;
            if (readTables(db, ingredients, recipes) && !ingredients.isEmpty()) {
                result.insert(QStringLiteral("ingredients"), ingredients);
                result.insert(QStringLiteral("recipes"), recipes);
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return result;
}

bool StockLegacy::markImported(const QString &storeId) const
{
    const QString path = fileFor(storeId);
    if (path.isEmpty())
        return false;
    const QString target = path.left(path.size() - kSuffix.size()) + kImportedSuffix;
    // The database first: its write-ahead log and index move only with it, never beside another.
    if (!QFile::rename(path, target))
        return false;
    for (const QString suffix : { QStringLiteral("-wal"), QStringLiteral("-shm") })
        QFile::rename(path + suffix, target + suffix);
    return true;
}
