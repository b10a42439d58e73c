// File helpers shared by the tests.
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QStringList>

// Every file below the folder, hidden ones included.
inline QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}
