#include "stocklegacy.h"

#include "session.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariantList>
#include <cmath>
#include <optional>

#ifdef ZANVO_SQLITE_PROGRESS
#include <sqlite3.h>
#endif

namespace {

const QString kSuffix = QStringLiteral(".sqlite");
const QString kImportedSuffix = QStringLiteral(".imported.sqlite");

// Reading a sound stock takes milliseconds, even on a slow disk: a file that keeps SQLite busy
// longer than this is no stock of ours. The reading runs on the GUI thread, so this is also the
// longest the window can stall on it.
constexpr int kTimeLimitMs = 5000;

// SQLite asks whether to go on after this many steps of its virtual machine.
constexpr int kStepsPerCheck = 100;

// The columns read of each table, in query order.
const QStringList kIngredientColumns { QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("unit"),
    QStringLiteral("quantity"), QStringLiteral("min_quantity"), QStringLiteral("cover_days") };
const QStringList kRecipeColumns { QStringLiteral("key"), QStringLiteral("ingredient_id"), QStringLiteral("quantity") };

// Stops every statement of one connection once the deadline has passed, through SQLite's
// progress handler: a check inside a single long step, which the row loops cannot see. Qt does
// not wrap the handler, so this talks to the SQLite library itself, and only when that is the
// library Qt's driver runs on (the system's shared library on Debian). Where the driver carries a
// copy of its own, as Qt's Windows builds do, the watch stays off and the checks between rows
// remain.
class StepWatch
{
public:
    StepWatch(QSqlDatabase &db, const QDeadlineTimer &deadline)
    {
#ifdef ZANVO_SQLITE_PROGRESS
        const QVariant handle = db.driver()->handle();
        if (qstrcmp(handle.typeName(), "sqlite3*") != 0 || !sharesLibrary(db))
            return;
        m_db = *static_cast<sqlite3 *const *>(handle.constData());
        if (m_db) {
            sqlite3_progress_handler(
                m_db, kStepsPerCheck, &StepWatch::stop, const_cast<QDeadlineTimer *>(&deadline));
        }
#else
        Q_UNUSED(db);
        Q_UNUSED(deadline);
#endif
    }

    ~StepWatch()
    {
#ifdef ZANVO_SQLITE_PROGRESS
        if (m_db)
            sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
#endif
    }

    StepWatch(const StepWatch &) = delete;
    StepWatch &operator=(const StepWatch &) = delete;

private:
#ifdef ZANVO_SQLITE_PROGRESS
    static int stop(void *deadline) { return static_cast<const QDeadlineTimer *>(deadline)->hasExpired() ? 1 : 0; }

    // Whether the SQLite this program links is the one behind the connection: a setting that is
    // global to a SQLite library, changed through the connection, must show in ours. Two copies
    // of SQLite must never share a connection handle.
    static bool sharesLibrary(QSqlDatabase &db)
    {
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("PRAGMA soft_heap_limit")) || !query.next())
            return false;
        const qint64 before = query.value(0).toLongLong();
        const qint64 probe = before == 987654321 ? 987654322 : 987654321;
        if (!query.exec(QStringLiteral("PRAGMA soft_heap_limit = %1").arg(probe)))
            return false;
        const bool same = sqlite3_soft_heap_limit64(-1) == probe;
        query.exec(QStringLiteral("PRAGMA soft_heap_limit = %1").arg(before));
        return same;
    }

    sqlite3 *m_db = nullptr;
#endif
};

QString textOf(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// A column as a number: NULL and text that is no number read as 0. Nothing for a number the
// server could not take ("nan", "inf", or a value beyond the double range that SQLite keeps as
// infinity): such a row is damaged.
std::optional<double> numberOf(const QVariant &value)
{
    const double number = value.toDouble();
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

enum class Shape { Missing, Ready, Damaged };

// Whether `table` is a real table (neither a view nor a virtual table) holding each of
// `columns` as a stored column (none computed on reading). Anything else counts as no table:
// reading it could run any query the file's author wrote.
Shape shapeOf(QSqlDatabase &db, const QString &table, const QStringList &columns)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT type, sql FROM sqlite_master WHERE name = ? COLLATE NOCASE"));
    query.addBindValue(table);
    if (!query.exec())
        return Shape::Damaged;
    if (!query.next())
        return query.lastError().isValid() ? Shape::Damaged : Shape::Missing;
    if (query.value(0).toString() != QLatin1String("table")
        || query.value(1).toString().trimmed().startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive))
        return Shape::Missing;

    // hidden: 0 for a stored column, 2 or 3 for a computed one.
    query.prepare(QStringLiteral("SELECT lower(name) FROM pragma_table_xinfo(?) WHERE hidden = 0"));
    query.addBindValue(table);
    if (!query.exec())
        return Shape::Damaged;
    QStringList stored;
    while (query.next())
        stored.append(query.value(0).toString());
    if (query.lastError().isValid())
        return Shape::Damaged;
    for (const QString &column : columns) {
        if (!stored.contains(column))
            return Shape::Missing;
    }
    return Shape::Ready;
}

// Runs a query over at most kMaxRows rows and hands each row on; false when the query fails, the
// table holds more rows, or time runs out. `row` returns false for a row it leaves out.
template<typename Row>
bool eachRow(QSqlDatabase &db, const QString &sql, const QDeadlineTimer &deadline, int &skipped, Row row)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(sql + QStringLiteral(" LIMIT %1").arg(StockLegacy::kMaxRows + 1)))
        return false;
    int rows = 0;
    while (query.next()) {
        if (++rows > StockLegacy::kMaxRows || deadline.hasExpired())
            return false;
        if (!row(query))
            ++skipped;
    }
    return !query.lastError().isValid();
}

// Whether `table` and its indexes pass SQLite's full check: a quick one never compares an index
// with its table, and a damaged index can make a query stop at its first row or find no rows at
// all. Only the tables read are checked: the file may hold others of any size (a history of years)
// that the import never reads.
bool tableSound(QSqlDatabase &db, const QString &table)
{
    QSqlQuery check(db);
    return check.exec(QStringLiteral("PRAGMA integrity_check(%1)").arg(table)) && check.next()
           && check.value(0).toString() == QLatin1String("ok");
}

// Reads the two tables of an open database. False when the file is damaged: a table read fails
// the full check, a query on it fails, a table is longer than any stock, or the time runs out. A
// missing table is no damage: it just gives no rows.
bool readTables(QSqlDatabase &db, QVariantList &ingredients, QVariantList &recipes, int &skipped)
{
    const QDeadlineTimer deadline(kTimeLimitMs);
    const StepWatch watch(db, deadline);

    const Shape ingredientTable = shapeOf(db, QStringLiteral("ingredients"), kIngredientColumns);
    const Shape recipeTable = shapeOf(db, QStringLiteral("recipes"), kRecipeColumns);
    if (ingredientTable == Shape::Damaged || recipeTable == Shape::Damaged)
        return false;
    if ((ingredientTable == Shape::Ready && !tableSound(db, QStringLiteral("ingredients")))
        || (recipeTable == Shape::Ready && !tableSound(db, QStringLiteral("recipes"))))
        return false;

    if (ingredientTable == Shape::Ready
        && !eachRow(db, QStringLiteral("SELECT id, name, unit, quantity, min_quantity, cover_days FROM ingredients"),
            deadline, skipped, [&ingredients](const QSqlQuery &query) {
                const auto quantity = numberOf(query.value(3));
                const auto minQuantity = numberOf(query.value(4));
                const auto coverDays = numberOf(query.value(5));
                if (!quantity || !minQuantity || !coverDays)
                    return false;
                ingredients.append(QVariantMap {
                    { QStringLiteral("id"), textOf(query.value(0)) },
                    { QStringLiteral("name"), textOf(query.value(1)) },
                    { QStringLiteral("unit"), textOf(query.value(2)) },
                    { QStringLiteral("quantity"), *quantity },
                    { QStringLiteral("minQuantity"), *minQuantity },
                    { QStringLiteral("coverDays"), query.value(5).toInt() },
                });
                return true;
            }))
        return false;

    QStringList keys;
    QHash<QString, QVariantList> lines;
    if (recipeTable == Shape::Ready
        && !eachRow(db, QStringLiteral("SELECT key, ingredient_id, quantity FROM recipes ORDER BY key"), deadline,
            skipped, [&keys, &lines](const QSqlQuery &query) {
                const auto quantity = numberOf(query.value(2));
                if (!quantity)
                    return false;
                const QString key = textOf(query.value(0));
                if (!lines.contains(key))
                    keys.append(key);
                lines[key].append(QVariantMap {
                    { QStringLiteral("ingredientId"), textOf(query.value(1)) },
                    { QStringLiteral("quantity"), *quantity },
                });
                return true;
            }))
        return false;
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
    return readImport(storeId).value(QStringLiteral("payload")).toMap();
}

QVariantMap StockLegacy::readImport(const QString &storeId) const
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
            int skipped = 0;
            if (readTables(db, ingredients, recipes, skipped) && !ingredients.isEmpty()) {
                result.insert(QStringLiteral("payload"),
                    QVariantMap { { QStringLiteral("ingredients"), ingredients },
                        { QStringLiteral("recipes"), recipes } });
                result.insert(QStringLiteral("skipped"), skipped);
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
