// clock.cpp - calendar arithmetic, and the offset of a local time.
#include "clock.h"

std::int64_t DaysFromCivil(std::int64_t year, std::uint32_t month, std::uint32_t day)
{
    // Years counted from March, so that the leap day ends a year; eras of
    // 400 years repeat exactly.
    const std::int64_t y = month <= 2 ? year - 1 : year;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t monthFromMarch = month > 2 ? month - 3 : month + 9;
    const std::int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CivilDate CivilFromDays(std::int64_t days)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    const auto day = static_cast<std::uint32_t>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    const auto month = static_cast<std::uint32_t>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day};
}

std::int64_t SecondsFromCivil(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour,
    std::int64_t minute, std::int64_t second)
{
    return DaysFromCivil(year, static_cast<std::uint32_t>(month), static_cast<std::uint32_t>(day)) * 86400
        + hour * 3600 + minute * 60 + second;
}

std::int32_t OffsetAtLocalTime(std::int64_t local)
{
    // The offsets a day before and a day after. Where they agree, no change
    // lies near. Where they differ, the local time is read with the earlier
    // offset if that reading falls before the change (which takes in the
    // first pass of a repeated hour), else with the later one if that
    // reading falls after it; a skipped hour fits neither and keeps the
    // earlier one.
    const std::int32_t before = Clock::UtcOffsetAt(local - 86400);
    const std::int32_t after = Clock::UtcOffsetAt(local + 86400);
    if (before == after)
        return before;
    if (Clock::UtcOffsetAt(local - before) == before)
        return before;
    if (Clock::UtcOffsetAt(local - after) == after)
        return after;
    return before;
}
