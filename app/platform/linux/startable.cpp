// A program file the system can start: a regular file the user may execute that the loader
// takes, an ELF image of this machine, or a script whose first line names an interpreter.
#include "platform/platform.h"

#include <array>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The first bytes of the file; fewer when it is shorter.
std::string head(const std::string &path, std::size_t size)
{
    std::string bytes(size, '\0');
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, bytes.data() + got, size - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    return bytes;
}

bool runnable(const std::string &path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The identity of an ELF header: class, byte order and processor; empty when it is not ELF.
std::string elfIdentity(const std::string &header)
{
    if (header.size() < sizeof(Elf64_Ehdr) && header.size() < sizeof(Elf32_Ehdr))
        return {};
    if (header.compare(0, SELFMAG, ELFMAG) != 0)
        return {};
    const unsigned char elfClass = static_cast<unsigned char>(header[EI_CLASS]);
    std::uint16_t type = 0;
    std::uint16_t machine = 0;
    if (elfClass == ELFCLASS64 && header.size() >= sizeof(Elf64_Ehdr)) {
        Elf64_Ehdr e;
        std::memcpy(&e, header.data(), sizeof e);
        type = e.e_type;
        machine = e.e_machine;
    } else if (elfClass == ELFCLASS32 && header.size() >= sizeof(Elf32_Ehdr)) {
        Elf32_Ehdr e;
        std::memcpy(&e, header.data(), sizeof e);
        type = e.e_type;
        machine = e.e_machine;
    } else {
        return {};
    }
    if (type != ET_EXEC && type != ET_DYN)
        return {};
    return std::string(header, 0, EI_DATA + 1) + std::to_string(machine);
}

// What this machine runs: the identity of the running program's own image.
const std::string &nativeIdentity()
{
    static const std::string identity = elfIdentity(head("/proc/self/exe", sizeof(Elf64_Ehdr)));
    return identity;
}

// An ELF program or shared object of this machine.
bool nativeImage(const std::string &header)
{
    const std::string identity = elfIdentity(header);
    return !identity.empty() && identity == nativeIdentity();
}

// "#!" then the interpreter's path: an image of this machine the user may execute (an interpreter
// that is itself a script, or anything else, the system does not start).
bool hasInterpreter(const std::string &header)
{
    if (header.compare(0, 2, "#!") != 0)
        return false;
    std::size_t start = 2;
    while (start < header.size() && (header[start] == ' ' || header[start] == '\t'))
        ++start;
    std::size_t end = start;
    while (end < header.size() && header[end] != ' ' && header[end] != '\t' && header[end] != '\n')
        ++end;
    if (end == header.size() || start == end || header[start] != '/')
        return false;
    const std::string interpreter = header.substr(start, end - start);
    return runnable(interpreter) && nativeImage(head(interpreter, 256));
}

} // namespace

bool isStartable(const std::string &path)
{
    if (path.empty() || !runnable(path))
        return false;
    const std::string header = head(path, 256);
    return hasInterpreter(header) || nativeImage(header);
}

} // namespace platform
