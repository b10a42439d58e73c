// Processes and files of a swap on Windows.
#include "platform/platform.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace platform {

namespace {

std::wstring wide(const std::string &utf8)
{
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                                           nullptr, 0);
    if (utf8.empty() || length <= 0)
        return {};
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), text.data(), length);
    return text;
}

} // namespace

bool moveIntoPlace(const std::string &from, const std::string &to, const std::string &previous)
{
    const std::wstring source = wide(from);
    const std::wstring target = wide(to);
    if (source.empty() || target.empty())
        return false;
    const bool hadFile = GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (previous.empty() || !hadFile)
        return MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    // A program or library in use cannot be replaced, only renamed: the gap between the two renames
    // is all that Windows leaves.
    const std::wstring kept = wide(previous);
    if (kept.empty() || !MoveFileExW(target.c_str(), kept.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return false;
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
        return true;
    MoveFileExW(kept.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    return false;
}

bool processRunning(std::int64_t id)
{
    if (id <= 0)
        return false;
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}

bool endProcess(std::int64_t id)
{
    if (!processRunning(id))
        return true;
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, static_cast<DWORD>(id));
    if (!process)
        return false;
    TerminateProcess(process, 1);
    const bool ended = WaitForSingleObject(process, 5000) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

FileLock takeFileLock(const std::string &path)
{
    FileLock lock;
    const std::wstring name = wide(path);
    if (name.empty()) {
        lock.error = "no path";
        return lock;
    }
    // Deleted when its last handle closes, the holder's own at its end however it ends; every
    // opener shares deletion, so a file on its way out is opened anew a moment later. Once a taker
    // has closed its handle, the file is on its way out until the holder's closes too: opening it
    // is refused all that time, as it is where no file may be made.
    HANDLE file = INVALID_HANDLE_VALUE;
    DWORD error = ERROR_SUCCESS;
    for (int attempt = 0; attempt < 20 && file == INVALID_HANDLE_VALUE; ++attempt) {
        file = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        error = file == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
        if (file == INVALID_HANDLE_VALUE && error != ERROR_ACCESS_DENIED)
            break;
        if (file == INVALID_HANDLE_VALUE)
            Sleep(5);
    }
    if (file == INVALID_HANDLE_VALUE) {
        // Refused: a lock file on its way out still stands in its folder; where none stands (or a
        // folder does), none could be made.
        WIN32_FIND_DATAW found = {};
        const HANDLE look = error == ERROR_ACCESS_DENIED ? FindFirstFileW(name.c_str(), &found) : INVALID_HANDLE_VALUE;
        if (look != INVALID_HANDLE_VALUE) {
            FindClose(look);
            lock.heldByAnother = !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
        }
        if (!lock.heldByAnother)
            lock.error = "Windows error " + std::to_string(error);
        return lock;
    }
    OVERLAPPED whole = {};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
        error = GetLastError();
        CloseHandle(file);
        if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING)
            lock.heldByAnother = true;
        else
            lock.error = "Windows error " + std::to_string(error);
        return lock;
    }
    lock.handle = static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(file));
    return lock;
}

void releaseFileLock(std::int64_t lock, const std::string &)
{
    if (lock < 0)
        return;
    HANDLE file = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(lock));
    OVERLAPPED whole = {};
    UnlockFileEx(file, 0, 1, 0, &whole);
    CloseHandle(file);
}

void allowForegroundHandOff()
{
    AllowSetForegroundWindow(ASFW_ANY);
}

} // namespace platform
