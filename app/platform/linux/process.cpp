// Processes and files of a swap on Linux.
#include "platform/platform.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace platform {

bool moveIntoPlace(const std::string &from, const std::string &to, const std::string &previous)
{
    if (from.empty() || to.empty())
        return false;
    if (!previous.empty() && ::access(to.c_str(), F_OK) == 0) {
        ::unlink(previous.c_str());
        if (::link(to.c_str(), previous.c_str()) != 0) {
            // A file system without second names: a copy, with the mode, keeps the previous file.
            std::error_code error;
            std::filesystem::copy_file(to, previous, std::filesystem::copy_options::overwrite_existing, error);
            if (error)
                return false;
            std::filesystem::permissions(previous, std::filesystem::status(to).permissions(), error);
        }
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool processRunning(std::int64_t id)
{
    if (id <= 0)
        return false;
    if (::kill(static_cast<pid_t>(id), 0) != 0 && errno != EPERM)
        return false;
    // An ended process nobody has reaped yet still answers; its state says so.
    std::FILE *stat = std::fopen(("/proc/" + std::to_string(id) + "/stat").c_str(), "r");
    if (!stat)
        return true;
    char line[512] = {};
    const std::size_t got = std::fread(line, 1, sizeof line - 1, stat);
    std::fclose(stat);
    const std::string text(line, got);
    const std::size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size()
           || (text[close + 2] != 'Z' && text[close + 2] != 'X');
}

bool endProcess(std::int64_t id)
{
    if (!processRunning(id))
        return true;
    ::kill(static_cast<pid_t>(id), SIGKILL);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (processRunning(id)) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

FileLock takeFileLock(const std::string &path)
{
    FileLock lock;
    if (path.empty()) {
        lock.error = "no path";
        return lock;
    }
    // A holder removes the file as it lets go: a lock taken on a file that is no longer at the
    // path (or another file since) is not the lock, and the file at the path is tried again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            lock.error = std::strerror(errno);
            return lock;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                lock.heldByAnother = true;
            else
                lock.error = std::strerror(error);
            return lock;
        }
        struct stat held = {};
        struct stat atPath = {};
        if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &atPath) == 0 && held.st_dev == atPath.st_dev
            && held.st_ino == atPath.st_ino) {
            lock.handle = fd;
            return lock;
        }
        ::close(fd);
    }
    // Taken and let go by others all the while: held, for the moment.
    lock.heldByAnother = true;
    return lock;
}

void releaseFileLock(std::int64_t lock, const std::string &path)
{
    if (lock < 0)
        return;
    // Removed while still held, so that nobody takes the lock on the file on its way out.
    if (!path.empty())
        ::unlink(path.c_str());
    ::close(static_cast<int>(lock));
}

void allowForegroundHandOff() {}

} // namespace platform
