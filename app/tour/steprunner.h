#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>

// One step of a tour script: runs to its end on one tick of the step runner.
using TourStep = std::function<void()>;
// The steps still to run, shared by the runner and the steps that add further steps.
using TourSteps = std::shared_ptr<QList<TourStep>>;

// Appends `count` wait steps: each lets one tick pass.
void appendWaits(const TourSteps &steps, int count);

// The exit code of a tour whose step waited in vain for what it needs.
constexpr int kTourFailedExitCode = 3;
// How many ticks a step waits for what it needs: 36 s at the tour's pace.
constexpr int kReadyLimitTicks = 20;

// A step that needs something the program gets from the server (a poll's answer, a page's list):
// it runs `step` at the first tick at which `ready` holds, the steps behind it waiting as long.
// After `limitTicks` ticks without, the tour logs "failed: waited for <what> (n ticks)", runs
// nothing more and ends with kTourFailedExitCode.
TourStep whenReady(const TourSteps &steps, const QString &what, std::function<bool()> ready, TourStep step,
                   int limitTicks = kReadyLimitTicks);

// Appends `last` and runs one step per tick of `intervalMs`, the first one tick after the call;
// the timer belongs to the application object.
void startStepRunner(const TourSteps &steps, int intervalMs, TourStep last);
