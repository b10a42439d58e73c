#pragma once

#include <QString>

class QQmlApplicationEngine;

// The screenshot tour: runs one scripted walk through the screens of the program that `engine`
// has loaded, saving PNG screenshots into `outDir` and writing "[tour] " lines, then quits the
// program. Chooses its script from the environment (ZANVO_TOUR_KITCHEN, ZANVO_TOUR_BATCH,
// ZANVO_TOUR_STAFF) and returns at once; its steps run from the event loop, one every
// `intervalMs`. Only a test server on this computer is toured: with any other store server it
// runs no step and the event loop ends with exit code 2. The program itself never starts it.
void startDevTour(QQmlApplicationEngine *engine, const QString &outDir);
void startDevTour(QQmlApplicationEngine *engine, const QString &outDir, int intervalMs);
