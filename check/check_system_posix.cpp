// check_system_posix.cpp - the check's questions to Linux.
#include "check_system.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "system.h"

namespace CheckSystem {

namespace {

// c_str() stops at the first NUL, so a path holding one would be asked about as a shorter path
// than the one given; every question here tests this first.
bool HoldsNul(const std::string& path)
{
    return path.find('\0') != std::string::npos;
}

// Asked with the effective account, which is the one that opens files.
bool MayAccess(const std::string& path, int mode)
{
    return !HoldsNul(path) && ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
}

} // namespace

PathFacts Examine(const std::string& path)
{
    PathFacts facts;
    if (HoldsNul(path)) {
        facts.error = ENOENT;
        return facts;
    }
    // stat never opens the file, so a FIFO cannot make it wait.
    struct stat status {};
    // stat follows links, so a link to a directory counts as a Directory; on failure kind stays
    // Other and error holds errno.
    if (::stat(path.c_str(), &status) != 0) {
        facts.error = errno;
        return facts;
    }
    facts.kind = S_ISREG(status.st_mode) ? PathKind::Regular
        : S_ISDIR(status.st_mode)        ? PathKind::Directory
                                         : PathKind::Other;
    return facts;
}

// For a directory the execute bit is the search right, so this and MayExecute ask the same X_OK.
bool MaySearch(const std::string& path)
{
    return MayAccess(path, X_OK);
}

bool MayExecute(const std::string& path)
{
    return MayAccess(path, X_OK);
}

Failure Describe(std::int32_t error)
{
    // The kit's open refuses anything but a regular file with EINVAL.
    const Trouble trouble = error == ENOENT ? Trouble::Missing
        : error == EACCES                   ? Trouble::Denied
        : error == EISDIR                   ? Trouble::IsDirectory
        : error == EINVAL                   ? Trouble::NotRegularFile
        : error == ENOTDIR                  ? Trouble::PathThroughFile
                                            : Trouble::Other;
    // Any code not listed, such as ENAMETOOLONG or ELOOP, falls to Other, and strerror supplies
    // the words.
    return {trouble, std::strerror(error)};
}

bool IsMissing(std::int32_t error)
{
    return error == ENOENT;
}

std::string ExecutableName(const std::string& program)
{
    return program;
}

bool IsSeparator(char c)
{
    return c == System::PathSeparator;
}

bool IsAbsolute(const std::string& path)
{
    return !path.empty() && path[0] == System::PathSeparator;
}

DataPathFacts ExamineDataPath(const std::string& /*dataPath*/)
{
    // Every field stays at its default: both flags false, drive and share empty.
    return {};
}

ResolvedDirectory ResolveDirectory(const std::string& path)
{
    char full[PATH_MAX];
    if (HoldsNul(path))
        return {{}, ENOENT};
    // realpath writes the absolute path, links and . and .. resolved, without a trailing slash
    // except for the root, into a PATH_MAX buffer; an empty path fails with ENOENT.
    if (::realpath(path.c_str(), full) == nullptr)
        return {{}, errno};
    struct stat status {};
    if (::stat(full, &status) != 0)
        return {{}, errno};
    // realpath accepts a file as well, so a file's path is refused here with ENOTDIR.
    if (!S_ISDIR(status.st_mode))
        return {{}, ENOTDIR};
    return {full, 0};
}

std::string ResolvePath(const std::string& path)
{
    char full[PATH_MAX];
    if (HoldsNul(path) || ::realpath(path.c_str(), full) == nullptr)
        return {};
    return full;
}

bool EnterDirectory(const std::string& directory)
{
    // A failed chdir leaves the current directory as it was and returns false.
    return ::chdir(directory.c_str()) == 0;
}

} // namespace CheckSystem
