// The tour tests' environments, written as "NAME=value" entries (no "=": an empty value).
#pragma once

#include <QProcessEnvironment>
#include <QStringList>

inline QProcessEnvironment environment(const QStringList &entries)
{
    QProcessEnvironment env;
    for (const QString &entry : entries) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        env.insert(entry.left(equals), equals < 0 ? QString() : entry.mid(equals + 1));
    }
    return env;
}
