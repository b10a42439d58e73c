#pragma once

#include <QJsonObject>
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
// How many ticks a step waits for what it needs: 90 s at the tour's pace, room enough for a busy
// machine; only a step whose effect never comes waits that long.
constexpr int kReadyLimitTicks = 50;

// A step that needs something the program gets from the server (a poll's answer, a page's list):
// it runs `step` at the first tick at which `ready` holds, the steps behind it waiting as long.
// After `limitTicks` ticks without, the tour logs "failed: waited for <what> (n ticks)", runs
// nothing more and ends with kTourFailedExitCode.
TourStep whenReady(const TourSteps &steps, const QString &what, std::function<bool()> ready, TourStep step,
                   int limitTicks = kReadyLimitTicks);

class TourDriver;

// A step that saves the shot `name` once the program shows what `fields` names (a pattern of
// TourDriver::state(): see TourDriver::shows), then does `then`; it waits as whenReady does. With
// `page` given, it waits only while the window holds an item of that object name (without the
// page there is nothing to wait for, as every operation does nothing without what it needs).
TourStep shotWhen(const TourSteps &steps, const TourDriver &driver, const QString &name, const QJsonObject &fields,
                  std::function<void()> then = {}, const QString &page = QString());

// Appends `last` and runs one step per tick of `intervalMs`, the first one tick after the call;
// the timer belongs to the application object.
void startStepRunner(const TourSteps &steps, int intervalMs, TourStep last);
