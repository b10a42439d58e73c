#include "contract.h"

#include <windows.h>

int runWithPlatform(int, char **, int (*checks)())
{
    return checks();
}

// The execution state can only be read by setting it: read it, then put it back.
int heldKeepAwake()
{
    const EXECUTION_STATE held = SetThreadExecutionState(ES_CONTINUOUS);
    if (held == 0)
        return -1;
    SetThreadExecutionState(held);
    const EXECUTION_STATE awake = ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED;
    return (held & awake) == awake ? 1 : 0;
}
