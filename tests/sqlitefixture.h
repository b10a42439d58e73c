// SQLite fixture files for the tests of the older stock import.
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

// Runs statements on a fixture database through a fresh connection, and gives the first column
// of the first row of the last one.
inline QVariant queryDatabase(const QString &path, const QStringList &statements)
{
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            for (const QString &statement : statements)
                query.exec(statement);
            if (query.next())
                value = query.value(0);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("probe"));
    return value;
}

// Gives two indexes each other's pages, as a damaged root page can: every page stays well formed
// (a quick check passes) while neither index holds what its table holds.
inline void swapIndexPages(const QString &path, const QString &a, const QString &b)
{
    const auto rootOf = [&path](const QString &name) {
        const QString sql = QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '%1'").arg(name);
        return queryDatabase(path, { sql }).toInt();
    };
    const int pageA = rootOf(a);
    const int pageB = rootOf(b);
    const QString update = QStringLiteral("UPDATE sqlite_master SET rootpage = %1 WHERE name = '%2'");
    queryDatabase(path, { QStringLiteral("PRAGMA writable_schema = ON"), update.arg(pageB).arg(a),
                            update.arg(pageA).arg(b) });
}

