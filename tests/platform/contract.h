// The one system-specific step of the platform contract test: whatever the implementation needs
// around the checks (on Linux the application's names, which fix its data folders).
#pragma once

// Runs `checks` inside that setting and returns its result.
int runWithPlatform(int argc, char **argv, int (*checks)());
