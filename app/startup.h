#pragma once

#include "appnames.h"
#include "handover.h"

#include <QByteArray>
#include <QUrl>

class QQmlApplicationEngine;

// Brings the process up and runs the event loop; returns the exit code. The root document
// is a parameter so that a test can start the program with another one; so are the key that
// staged update lists must be signed with (empty: the release key) and the trial's bound.
int runProgram(int argc, char **argv, const QUrl &rootDocument, const handover::Options &update = {});

// What every process that shows the program's window sets before it loads it: the names its state
// lives under (the program's own unless another run, the tour, gives its own) and the window icon.
void setUpApplication(const AppNames &names = programNames());
// The engine as the program runs it: the Basic style, the module's import path, the "icon" image
// provider; a document that fails to load ends the event loop with -1.
void setUpEngine(QQmlApplicationEngine &engine);

// The main window document of the UI module.
QUrl mainDocument();
