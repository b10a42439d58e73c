#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// Reads the older per-PC stock database once, for the import into the server's stock, and gives
// it its "imported" name afterwards. The file is only ever read: opened read-only, never written.
class StockLegacy : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The most rows read of a table. A real stock holds a few hundred ingredients and a few
    // thousand recipe lines; a longer table is not one, and is not sent cut short either.
    static constexpr int kMaxRows = 100000;

    explicit StockLegacy(QObject *parent = nullptr);

    // The import payload ("ingredients" and "recipes"), or an empty map when there is nothing
    // sound to send: no valid store id, no file, not a database, a damaged one (a table read that
    // fails SQLite's full check, a query that fails, a table longer than kMaxRows, more than a few
    // seconds of work), no ingredient row. Only real tables with the columns read are read: a
    // view, a virtual table or one without those stored columns counts as no table. Tables the
    // import does not read are neither checked nor read. A row holding a number that is not finite
    // ("nan", "inf") is left out.
    Q_INVOKABLE QVariantMap read(const QString &storeId) const;

    // The same read with its report: "payload", the map `read` gives, and "skipped", the number
    // of rows left out for a number that is not finite; an empty map when `read` gives one.
    Q_INVOKABLE QVariantMap readImport(const QString &storeId) const;

    // Renames the database to its ".imported.sqlite" name, then its "-wal" and "-shm" companions;
    // true when the database itself took the new name. Nothing is ever overwritten.
    Q_INVOKABLE bool markImported(const QString &storeId) const;

    // The database's path in the local data folder; empty for an id that is not a store id.
    static QString fileFor(const QString &storeId);
};
