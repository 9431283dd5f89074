// status_feed.cpp - the BBS's state as one JSON document.
#include "status_feed.h"

#include <cstddef>
#include <cstdint>

#include "caller_record.h"
#include "clock.h"
#include "config.h"
#include "data_files.h"
#include "fields.h"
#include "io.h"
#include "json_output.h"
#include "newest_shown.h"
#include "node_walk.h"
#include "oneliner_record.h"
#include "pipe_colours.h"
#include "record_fields.h"

namespace {

JsonOutput out;
// The configuration of the document being written, and what it asks to
// leave out.
const Configuration* feed = nullptr;
PrivacySetting privacy;
HiddenNames hidden;

// Its data is public, as the pages are: other sites may read it from a
// browser, and a cache in front may keep it for a moment.
constexpr const char* JsonHeader = "Content-Type: application/json; charset=utf-8\r\n"
                                   "Access-Control-Allow-Origin: *\r\n"
                                   "Cache-Control: public, max-age=2\r\n";

// The data files that could not be opened, in the order they are read.
const char* unavailable[2];
int unavailableCount = 0;

// callers.dat, then oneliner.dat: one at a time.
RecordFile dataFile;

// Every text from a record loses its pipe colour codes, then is decoded.
template <std::size_t RecordSize>
Text CleanText(const unsigned char (&record)[RecordSize], std::size_t offset)
{
    return StripPipeCodes(FieldText(record, offset));
}

template <std::size_t RecordSize>
void RecordText(const unsigned char (&record)[RecordSize], std::size_t offset)
{
    out.CodePage437String(CleanText(record, offset));
}

// A caller's name or a handle, as the privacy setting shows it.
template <std::size_t RecordSize>
void PersonText(const unsigned char (&record)[RecordSize], std::size_t offset)
{
    if (privacy.privacy == Privacy::Initials)
        out.CodePage437Initials(CleanText(record, offset));
    else
        RecordText(record, offset);
}

// A location, under the key given, when the privacy setting shows them.
template <std::size_t RecordSize, std::size_t N>
void LocationText(const char (&key)[N], const unsigned char (&record)[RecordSize], std::size_t offset)
{
    if (privacy.privacy != Privacy::Full)
        return;
    out.Raw(key);
    RecordText(record, offset);
}

// Hands the newest ListLimit whole records that are not hidden to show, in
// file order (see ForEachNewestShown). Reading's failures are taken at
// once, so that the output stream keeps writing and a pending error can
// only come from the output itself. A file that cannot be opened has no
// records and is named as unavailable.
template <typename Record, typename Show>
void ForEachNewestRecord(const DataFileLayout& layout, std::size_t nameOffset, const char* listName, Show show)
{
    RecordFile& file = dataFile;
    OpenDataFile(file, feed->dataPath, layout);
    if (TakeIoError() != 0) {
        unavailable[unavailableCount++] = listName;
        return;
    }
    const auto limit = static_cast<std::uint64_t>(ListedRecords(feed->listLimit));
    ForEachNewestShown<Record>(file, hidden, nameOffset, limit, show);
    TakeIoError();
    CloseFile(file);
    TakeIoError();
}

bool IsLeapYear(std::uint32_t year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

bool IsCalendarDateTime(const DateTimeParts& t)
{
    static const std::uint32_t monthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.month < 1 || t.month > 12 || t.day < 1)
        return false;
    std::uint32_t days = monthDays[t.month - 1] + (t.month == 2 && IsLeapYear(t.year) ? 1 : 0);
    return t.day <= days && t.hour < 24 && t.minute < 60 && t.second < 60;
}

// "YYYY-MM-DDTHH:MM:SS" at text.
void DateAndTime(char* text, std::uint32_t year, std::uint32_t month, std::uint32_t day, std::int64_t secondOfDay)
{
    FixedDigits(text, year, 4);
    text[4] = '-';
    FixedDigits(text + 5, month, 2);
    text[7] = '-';
    FixedDigits(text + 8, day, 2);
    text[10] = 'T';
    FixedDigits(text + 11, static_cast<std::uint32_t>(secondOfDay / 3600), 2);
    text[13] = ':';
    FixedDigits(text + 14, static_cast<std::uint32_t>(secondOfDay / 60 % 60), 2);
    text[16] = ':';
    FixedDigits(text + 17, static_cast<std::uint32_t>(secondOfDay % 60), 2);
}

// The BBS's local time with the offset the host's zone had then,
// "YYYY-MM-DDTHH:MM:SS+01:00", or null for a date and time the calendar
// lacks.
void LoggedOn(std::uint32_t packed)
{
    DateTimeParts t = UnpackDateTime(packed);
    if (!IsCalendarDateTime(t)) {
        out.Raw("null");
        return;
    }
    const std::int64_t secondOfDay = t.hour * 3600LL + t.minute * 60LL + t.second;
    const std::int32_t offset = OffsetAtLocalTime(SecondsFromCivil(t.year, t.month, t.day, t.hour, t.minute, t.second));
    const std::uint64_t minutes = Magnitude(offset) / 60;
    char text[] = "\"YYYY-MM-DDTHH:MM:SS+hh:mm\"";
    DateAndTime(text + 1, t.year, t.month, t.day, secondOfDay);
    text[20] = offset < 0 ? '-' : '+';
    FixedDigits(text + 21, static_cast<std::uint32_t>(minutes / 60), 2);
    FixedDigits(text + 24, static_cast<std::uint32_t>(minutes % 60), 2);
    out.Raw(text);
}

// An instant in UTC, "YYYY-MM-DDTHH:MM:SSZ"; null outside the years 0 to
// 9999, which the form cannot hold.
void UtcTime(std::int64_t seconds)
{
    const std::int64_t days = (seconds >= 0 ? seconds : seconds - 86399) / 86400;
    const CivilDate date = CivilFromDays(days);
    if (date.year < 0 || date.year > 9999) {
        out.Raw("null");
        return;
    }
    char text[] = "\"YYYY-MM-DDTHH:MM:SSZ\"";
    DateAndTime(text + 1, static_cast<std::uint32_t>(date.year), date.month, date.day, seconds - days * 86400);
    out.Raw(text);
}

void WriteCallers()
{
    out.Raw("\"callers\":[");
    const char* separator = "\n";
    ForEachNewestRecord<CallerRecord>(CallersFile, CallerRecord::UserNameOffset, "callers",
        [&separator](const CallerRecord& record) {
        const auto& bytes = record.bytes;
        out.Raw(separator).Raw("{\"callNumber\":");
        out.Number(static_cast<std::int32_t>(FieldUint32(bytes, CallerRecord::CallNumberOffset)));
        out.Raw(",\"userName\":");
        PersonText(bytes, CallerRecord::UserNameOffset);
        LocationText(",\"location\":", bytes, CallerRecord::LocationOffset);
        out.Raw(",\"baud\":");
        RecordText(bytes, CallerRecord::BaudOffset);
        out.Raw(",\"node\":").Number(bytes[CallerRecord::NodeOffset]);
        out.Raw(",\"loggedOn\":");
        LoggedOn(FieldUint32(bytes, CallerRecord::DateTimeOffset));
        out.Raw("}");
        separator = ",\n";
    });
    out.Raw("]");
}

// The nodes the node status page shows, ending where it ends.
void WriteNodes()
{
    out.Raw("\"nodes\":[");
    const char* separator = "\n";
    WalkNodes(feed->dataPath, NodeLoopLimit(feed->nodeLimit), [&separator](std::uint8_t node, const NodeRecord& record) {
        const auto& bytes = record.bytes;
        out.Raw(separator).Raw("{\"node\":").Number(node);
        out.Raw(bytes[NodeRecord::InUseOffset] == 0 ? ",\"inUse\":false" : ",\"inUse\":true");
        // When the node file was opened: taken with its size, no call of its own.
        out.Raw(",\"since\":");
        UtcTime(LastNodeFileModified());
        if (bytes[NodeRecord::InUseOffset] != 0 && !IsHiddenRecord(hidden, bytes, NodeRecord::HandleOffset)) {
            out.Raw(",\"handle\":");
            PersonText(bytes, NodeRecord::HandleOffset);
            LocationText(",\"location\":", bytes, NodeRecord::LocationOffset);
            out.Raw(",\"activity\":");
            RecordText(bytes, NodeRecord::ActivityOffset);
        }
        out.Raw("}");
        separator = ",\n";
        return true;
    });
    out.Raw("]");
}

void WriteUnavailable()
{
    out.Raw("\"unavailable\":[");
    for (int i = 0; i < unavailableCount; ++i)
        out.Raw(i == 0 ? "" : ",").String(unavailable[i]);
    out.Raw("]");
}

// The words without their codes, and with their colours as runs when a
// colour code was among them.
ColouredText coloured;

void WordsAndColours(const Text& stored)
{
    SplitColours(stored, coloured);
    out.CodePage437String(coloured.text);
    if (!coloured.hasColourCode)
        return;
    out.Raw(",\"wordsColours\":[");
    for (int i = 0; i < coloured.runCount; ++i) {
        const ColourRun& run = coloured.runs[i];
        out.Raw(i == 0 ? "{\"text\":" : ",{\"text\":").CodePage437String(coloured.text.chars + run.start, run.length);
        if (run.foreground >= 0)
            out.Raw(",\"fg\":").Number(run.foreground);
        if (run.background >= 0)
            out.Raw(",\"bg\":").Number(run.background);
        out.Raw("}");
    }
    out.Raw("]");
}

void WriteOneliners()
{
    out.Raw("\"oneliners\":[");
    const char* separator = "\n";
    ForEachNewestRecord<OnelinerRecord>(OnelinersFile, OnelinerRecord::HandleOffset, "oneliners",
        [&separator](const OnelinerRecord& record) {
        out.Raw(separator).Raw("{\"handle\":");
        PersonText(record.bytes, OnelinerRecord::HandleOffset);
        out.Raw(",\"words\":");
        WordsAndColours(FieldText(record.bytes, OnelinerRecord::WordsOffset));
        out.Raw("}");
        separator = ",\n";
    });
    out.Raw("]");
}

} // namespace

void LoadStatusConfig(Configuration& config)
{
    if (ReadConfigFile(ConfigFilePath(ProgramPath(), StatusFeedConfig), StatusFeedConfig, config) == 0) {
        // A failed read inside the file leaves what was read so far.
        TakeIoError();
        return;
    }
    out.Raw("Status: 500 Internal Server Error\r\nContent-Type: application/json; charset=utf-8\r\n\r\n");
    out.Raw("{\"error\":")
        .String("bbs-status.cfg cannot be read: it belongs in the directory of the bbs-status program, "
                "readable by the web server, with the board's name, its data path and its node limit")
        .Raw("}\n");
    out.Flush();
    ExitProgram(0);
}

void WriteStatusFeed(const Configuration& config)
{
    feed = &config;
    unavailableCount = 0;
    privacy = ParsePrivacy(config.privacy);
    ParseHiddenNames(config.hidden, hidden);
    Clock::LoadZone();
    out.Raw(JsonHeader).Raw("\r\n");
    out.Raw("{\"board\":").SysopString(config.boardName).Raw(",\n");
    out.Raw("\"generated\":");
    UtcTime(Clock::Now());
    out.Raw(",\n");
    WriteCallers();
    out.Raw(",\n");
    WriteNodes();
    out.Raw(",\n");
    WriteOneliners();
    out.Raw(",\n");
    WriteUnavailable();
    out.Raw("}\n");
    out.Flush();
}
