/*
 * Hands the process's names to Qt and keeps the PDF folder in a function-local static. Reading the
 * folder before any names are applied, or after an empty one was, gives the program's own folder.
 */
#include "appnames.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace {

QString &chosenPdfFolder()
{
    static QString folder;
    return folder;
}

} // namespace

AppNames programNames()
{
    return {QStringLiteral("Zanvo"), QStringLiteral("Zanvo Desktop"),
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Zanvo PDF")};
}

void applyAppNames(const AppNames &names)
{
    QCoreApplication::setOrganizationName(names.organisation);
    QCoreApplication::setApplicationName(names.application);
    chosenPdfFolder() = names.pdfFolder;
}

QString pdfFolder()
{
    const QString &chosen = chosenPdfFolder();
    return chosen.isEmpty() ? programNames().pdfFolder : chosen;
}
