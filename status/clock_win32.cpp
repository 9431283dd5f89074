// clock_win32.cpp - the host's zone and the files' times on Windows: the C
// run-time gives the system's zone.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <time.h>

#include "clock.h"

namespace Clock {

void LoadZone()
{
    ::_tzset();
}

std::int64_t Now()
{
    return static_cast<std::int64_t>(::_time64(nullptr));
}

std::int32_t UtcOffsetAt(std::int64_t t)
{
    const __time64_t instant = t;
    struct tm local = {};
    if (::_localtime64_s(&local, &instant) != 0)
        return 0;
    return static_cast<std::int32_t>(SecondsFromCivil(local.tm_year + 1900LL, local.tm_mon + 1LL, local.tm_mday,
                                         local.tm_hour, local.tm_min, local.tm_sec) - t);
}

bool ModificationTime(const Text& path, std::int64_t& seconds)
{
    char name[256];
    if (!TerminatedPath(path, name))
        return false;
    // Configuration text is in the OEM code page, the file system's narrow
    // calls take the ANSI one, as the kit opens the files.
    ::OemToCharBuffA(name, name, path.length);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(name, GetFileExInfoStandard, &data))
        return false;
    // 100 ns ticks since 1601.
    const std::int64_t ticks = static_cast<std::int64_t>(
        static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32 | data.ftLastWriteTime.dwLowDateTime);
    const std::int64_t since1601 = ticks / 10000000;
    seconds = since1601 - 11644473600LL;
    return true;
}

} // namespace Clock
