// clock_posix.cpp - the host's zone and clock, through the C library: it
// reads TZ, else /etc/localtime, and maps the zone's file rather than
// allocating for it.
#include <time.h>
#include <unistd.h>

#include <cstring>

#include "clock.h"

namespace Clock {

namespace {

// What the conversions see of the environment: the TZ entry that getenv
// finds, or none.
char* zoneEnvironment[2] = {nullptr, nullptr};

} // namespace

void LoadZone()
{
    // musl looks TZ up in the whole environment on every conversion, and a
    // web server hands a CGI program a long one: each caller's time costs
    // two conversions, four near a change of offset. Nothing after this
    // point reads another variable, so the environment is narrowed to the
    // entry that getenv would find; the C library sees the same zone.
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "TZ=", 3) == 0) {
            zoneEnvironment[0] = *entry;
            break;
        }
    }
    environ = zoneEnvironment;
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
    return static_cast<std::int32_t>(SecondsFromCivil(local.tm_year + 1900LL, local.tm_mon + 1LL, local.tm_mday,
                                         local.tm_hour, local.tm_min, local.tm_sec) - t);
}

} // namespace Clock
