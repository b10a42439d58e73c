#pragma once

#include "steprunner.h"
#include "tourconfig.h"
#include "tourdriver.h"

// The scripts' step lists, built into `steps` (which the runner then runs).

// Kitchen display against orders that arrive and change on the server; 30 steps.
void buildKitchenScript(const TourSteps &steps, const TourDriver &driver, const TourConfig &config);
// A staff account's pages, one screenshot each; 4 steps, the fourth adds two per page.
void buildStaffScript(const TourSteps &steps, const TourDriver &driver, const TourConfig &config);
