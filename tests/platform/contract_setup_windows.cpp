#include "contract.h"

int runWithPlatform(int, char **, int (*checks)())
{
    return checks();
}
