// clock.h - the times the feed writes: the host's zone and clock; the node
// files' modification times come with their opening (node_walk.h).
#pragma once

#include <cstdint>

#include "text.h"

namespace Clock {

// The platform's part.

// Reads the host's time zone as the C library finds it: TZ when set, else
// the system's zone (/etc/localtime; on Windows the system's setting).
void LoadZone();
// Seconds since 1970-01-01T00:00:00Z.
std::int64_t Now();
// The zone's offset from UTC, in seconds east, in force at the instant t.
std::int32_t UtcOffsetAt(std::int64_t t);

} // namespace Clock

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and
// back; any year, before 1970 too.
std::int64_t DaysFromCivil(std::int64_t year, std::uint32_t month, std::uint32_t day);
struct CivilDate {
    std::int64_t year;
    std::uint32_t month;
    std::uint32_t day;
};
CivilDate CivilFromDays(std::int64_t days);

// Seconds since 1970 of a date and time, counted as if in UTC.
std::int64_t SecondsFromCivil(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour,
    std::int64_t minute, std::int64_t second);

// The offset that the host's zone had at a local date and time, given as
// seconds since 1970 counted as if the zone were UTC. A local time that a
// change of offset skips or repeats takes the offset in force before the
// change.
std::int32_t OffsetAtLocalTime(std::int64_t local);
