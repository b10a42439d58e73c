#pragma once

#include <QString>

// The names a process keeps its state under. The organisation and the application name choose the
// settings scope (the registry key on Windows, the settings file elsewhere), the data folder (saved
// accounts, the queue of changes) and the name of the session token in the credential store; PDF
// printing saves into the PDF folder.
struct AppNames
{
    QString organisation;
    QString application;
    QString pdfFolder;
};

// The program's own names; its PDF folder is "Zanvo PDF" in the user's documents.
AppNames programNames();

// Takes `names` for this process: set before anything reads a setting, the token or a saved file.
void applyAppNames(const AppNames &names);

// The PDF folder of this process (the program's until other names are applied).
QString pdfFolder();
