#pragma once

#include <QUrl>

// Brings the process up and runs the event loop; returns the exit code. The root document
// is a parameter so that a test can start the program with another one.
int runProgram(int argc, char **argv, const QUrl &rootDocument);

// The main window document of the UI module.
QUrl mainDocument();
