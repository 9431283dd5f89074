// clock_posix.cpp - the host's zone and the files' times, through the C
// library: it reads TZ, else /etc/localtime, and maps the zone's file
// rather than allocating for it.
#include <sys/stat.h>
#include <time.h>

#include <cstring>

#include "clock.h"

namespace Clock {

void LoadZone()
{
    ::tzset();
}

std::int64_t Now()
{
    return static_cast<std::int64_t>(::time(nullptr));
}

std::int32_t UtcOffsetAt(std::int64_t t)
{
    const auto instant = static_cast<time_t>(t);
    struct tm local = {};
    if (static_cast<std::int64_t>(instant) != t || ::localtime_r(&instant, &local) == nullptr)
        return 0;
    const std::int64_t seconds = DaysFromCivil(local.tm_year + 1900LL, static_cast<std::uint32_t>(local.tm_mon + 1),
                                     static_cast<std::uint32_t>(local.tm_mday)) * 86400
        + local.tm_hour * 3600LL + local.tm_min * 60LL + local.tm_sec;
    return static_cast<std::int32_t>(seconds - t);
}

bool ModificationTime(const Text& path, std::int64_t& seconds)
{
    // A NUL would cut the path short and ask about another file.
    if (std::memchr(path.chars, '\0', path.length) != nullptr)
        return false;
    char name[256];
    std::memcpy(name, path.chars, path.length);
    name[path.length] = '\0';
    struct stat status = {};
    if (::stat(name, &status) != 0)
        return false;
    seconds = static_cast<std::int64_t>(status.st_mtime);
    return true;
}

} // namespace Clock
