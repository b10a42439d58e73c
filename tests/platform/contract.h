// The system-specific steps of the platform contract test: whatever the implementation needs
// around the checks (on Linux the application's names, which fix its data folders), and what the
// system lets a test observe of a request it cannot otherwise see.
#pragma once

#include <cstdint>
#include <string>

// Runs `checks` inside that setting and returns its result.
int runWithPlatform(int argc, char **argv, int (*checks)());

// The keep-awake request of this thread as the system holds it: 1 when the system and the
// display are kept awake, 0 when not, -1 when the system does not show it.
int heldKeepAwake();

// The path (UTF-8) of this test's own executable, as the system names it.
std::string ownProgramPath();

// Starts this test's own program again with the one argument, not waiting for it; its process id,
// or 0 when it could not be started. The test's main answers "--linger" by waiting 30 s and
// "--end" by ending at once.
std::int64_t startOwnProgram(const char *argument);
