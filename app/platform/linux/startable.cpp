// A program file the system can start: a regular file the user may execute.
#include "platform/platform.h"

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool isStartable(const std::string &path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace platform
