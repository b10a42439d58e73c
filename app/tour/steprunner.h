#pragma once

#include <QList>

#include <functional>
#include <memory>

// One step of a tour script: runs to its end on one tick of the step runner.
using TourStep = std::function<void()>;
// The steps still to run, shared by the runner and the steps that add further steps.
using TourSteps = std::shared_ptr<QList<TourStep>>;

// Appends `count` wait steps: each lets one tick pass.
void appendWaits(const TourSteps &steps, int count);

// Appends `last` and runs one step per tick of `intervalMs`, the first one tick after the call;
// the timer belongs to the application object.
void startStepRunner(const TourSteps &steps, int intervalMs, TourStep last);
