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

std::string ownProgramPath()
{
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, path, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, path, static_cast<int>(length), utf8.data(), size, nullptr, nullptr);
    return utf8;
}
