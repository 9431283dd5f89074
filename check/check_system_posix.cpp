// check_system_posix.cpp - the check's questions to Linux.
#include "check_system.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "system.h"

namespace CheckSystem {

// The path as a C string; false for one holding a NUL byte.
static bool CString(const Text& path, char (&name)[256])
{
    if (std::memchr(path.chars, '\0', path.length) != nullptr)
        return false;
    std::memcpy(name, path.chars, path.length);
    name[path.length] = '\0';
    return true;
}

PathFacts Examine(const char* name)
{
    PathFacts facts;
    // stat never opens the file, so a FIFO cannot make it wait.
    struct stat status;
    if (::stat(name, &status) != 0) {
        facts.error = errno;
        return facts;
    }
    facts.kind = S_ISREG(status.st_mode) ? PathKind::Regular
        : S_ISDIR(status.st_mode)        ? PathKind::Directory
                                         : PathKind::Other;
    facts.size = static_cast<std::uint64_t>(status.st_size);
    return facts;
}

PathFacts Examine(const Text& path)
{
    char name[256];
    if (!CString(path, name)) {
        PathFacts missing;
        missing.error = ENOENT;
        return missing;
    }
    return Examine(name);
}

// Asked with the effective account, which is the one that opens files.
static bool MayAccess(const Text& path, int mode)
{
    char name[256];
    return CString(path, name) && ::faccessat(AT_FDCWD, name, mode, AT_EACCESS) == 0;
}

bool MaySearch(const Text& path)
{
    return MayAccess(path, X_OK);
}

bool MayExecute(const char* path)
{
    return ::faccessat(AT_FDCWD, path, X_OK, AT_EACCESS) == 0;
}

const char* ErrorText(std::int32_t error)
{
    return std::strerror(error);
}

bool ResolveDirectory(const char* path, char* resolved, std::size_t capacity, std::int32_t& error)
{
    char full[PATH_MAX];
    if (::realpath(path, full) == nullptr) {
        error = errno;
        return false;
    }
    struct stat status;
    if (::stat(full, &status) != 0) {
        error = errno;
        return false;
    }
    if (!S_ISDIR(status.st_mode)) {
        error = ENOTDIR;
        return false;
    }
    std::size_t length = std::strlen(full);
    if (length + 1 > capacity) {
        error = ENAMETOOLONG;
        return false;
    }
    std::memcpy(resolved, full, length + 1);
    return true;
}

bool ResolvePath(const char* path, char* resolved, std::size_t capacity)
{
    char full[PATH_MAX];
    if (::realpath(path, full) == nullptr)
        return false;
    std::size_t length = std::strlen(full);
    if (length + 1 > capacity)
        return false;
    std::memcpy(resolved, full, length + 1);
    return true;
}

bool EnterDirectory(const char* directory)
{
    return ::chdir(directory) == 0;
}

static void WriteAll(int descriptor, const char* bytes, std::size_t count)
{
    while (count > 0) {
        ssize_t written = ::write(descriptor, bytes, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
}

bool StartedAsCgiProgram()
{
    static const char* const names[] = {"GATEWAY_INTERFACE", "REQUEST_METHOD", "SERVER_PROTOCOL"};
    for (const char* name : names) {
        if (std::getenv(name) != nullptr)
            return true;
    }
    return false;
}

void WriteOut(const char* bytes, std::size_t count)
{
    // The kit's writer completes partial writes and waits out a full
    // non-blocking pipe; a closed one is only an error code.
    System::WriteStandardOutput(bytes, count);
}

void WriteError(const char* bytes, std::size_t count)
{
    WriteAll(STDERR_FILENO, bytes, count);
}

} // namespace CheckSystem
