/*
 * Runs the checks with no setup of its own, reads the keep-awake state of the calling thread, and
 * finds and starts the test's own program through the Win32 calls.
 */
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
    // A path too long for the buffer is cut and reported with the buffer's size, so that length
    // counts as a failure too.
    if (length == 0 || length >= MAX_PATH)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, path, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, path, static_cast<int>(length), utf8.data(), size, nullptr, nullptr);
    return utf8;
}

std::int64_t startOwnProgram(const char *argument)
{
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return 0;
    std::wstring command = L"\"" + std::wstring(path) + L"\" ";
    for (const char *c = argument; *c; ++c)
        command += static_cast<wchar_t>(*c);
    // CreateProcessW may write into the command line, which is why it gets the string's own
    // buffer.
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    if (!CreateProcessW(path, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return 0;
    // Closing the handles does not end the process; its id is all the caller gets.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return process.dwProcessId;
}
