#pragma once

#include <QByteArray>
#include <QUrl>

// Brings the process up and runs the event loop; returns the exit code. The root document
// is a parameter so that a test can start the program with another one; so is the key that
// staged update lists must be signed with (empty: the release key).
int runProgram(int argc, char **argv, const QUrl &rootDocument, const QByteArray &updateKey = {});

// The main window document of the UI module.
QUrl mainDocument();
