// clock_win32.cpp - the host's zone and clock on Windows: the C run-time
// gives the system's zone.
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

} // namespace Clock
