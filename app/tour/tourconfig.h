#pragma once

#include "appnames.h"

#include <QProcessEnvironment>
#include <QString>

// What a run of the screenshot tour is told by its environment, read once when it starts.

enum class TourScript { Default, Kitchen, Batch, Staff };

struct StaffLogin
{
    QString username;
    QString password;
};

struct TourConfig
{
    TourScript script = TourScript::Default;
    QString phone;       // owner sign-in
    QString password;
    bool staffSet = false; // ZANVO_TOUR_STAFF present (kitchen script: sign in as that account)
    StaffLogin staff;
    QString store;       // restaurant code of the staff sign-in
    QString commandBase; // test server of the "/_mock/" commands (kitchen, batch, offline part)
    bool offline = false; // the default script goes on with its offline part
    QString photo;        // local picture for the default script's new dish (none: no photo)
};

// ZANVO_TOUR_KITCHEN before ZANVO_TOUR_BATCH before ZANVO_TOUR_STAFF; none of them: the default script.
TourScript chooseTourScript(const QProcessEnvironment &env);
QString tourScriptName(TourScript script);

// "user:password", split at the first colon: user names hold none, passwords may.
StaffLogin splitStaffValue(const QString &value);

// True for an http(s) address whose host is on this computer (127.0.0.0/8, ::1, "localhost"):
// the only servers the tour may sign in to and command.
bool isTestServerUrl(const QString &url);

TourConfig readTourConfig(const QProcessEnvironment &env);

// The names a tour run keeps its state under, none of them the program's: its own settings scope,
// data folder and credential name, and a PDF folder inside the run's `home`. A run on a till so
// leaves the till's session, printers, preferences and saved accounts as they were.
AppNames tourAppNames(const QString &home);

// The kitchen and batch scripts and the default one's offline part command the test server.
bool sendsCommands(const TourConfig &config);

// Why the run must not start, or the empty text when it may: the program's store server
// (`storeServer`) and, for the scripts that command one, the test server must be on this computer.
QString tourRefusal(const TourConfig &config, const QString &storeServer);
