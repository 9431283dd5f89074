// status_feed.cpp - the BBS's state as one JSON document.
#include "status_feed.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "caller_record.h"
#include "code_page_437.h"
#include "config.h"
#include "data_files.h"
#include "fields.h"
#include "io.h"
#include "json_output.h"
#include "node_walk.h"
#include "oneliner_record.h"
#include "record_fields.h"

namespace {

JsonOutput out;
// The configuration of the document being written.
const Configuration* feed = nullptr;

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

// Hands the newest ListLimit whole records of the data file to show, in
// file order, and nothing of a record cut short at the end; only they are
// read. Reading leaves its failures pending; they are taken at once, so
// that the output stream keeps writing and a pending error can only come
// from the output itself. A file that cannot be opened has no records and
// is named as unavailable.
template <typename Record, typename Show>
void ForEachNewestRecord(const DataFileLayout& layout, const char* listName, Show show)
{
    static Record record;
    RecordFile& file = dataFile;
    OpenDataFile(file, feed->dataPath, layout);
    if (TakeIoError() != 0) {
        unavailable[unavailableCount++] = listName;
        return;
    }
    ReadNewestRecords(file, static_cast<std::uint64_t>(ListedRecords(feed->listLimit)));
    while (!AtEndOfFile(file)) {
        ReadRecord(file, record.bytes);
        if (TakeIoError() != 0)
            break;
        show(record);
    }
    TakeIoError();
    CloseFile(file);
    TakeIoError();
}

// Every text from a record loses its pipe colour codes, then is decoded.
template <std::size_t RecordSize>
void RecordText(const unsigned char (&record)[RecordSize], std::size_t offset)
{
    out.CodePage437String(StripPipeCodes(FieldText(record, offset)));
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

// "YYYY-MM-DDTHH:MM:SS", or null for a date and time the calendar lacks.
void LoggedOn(std::uint32_t packed)
{
    DateTimeParts t = UnpackDateTime(packed);
    if (!IsCalendarDateTime(t)) {
        out.Raw("null");
        return;
    }
    char text[] = "\"YYYY-MM-DDTHH:MM:SS\"";
    FixedDigits(text + 1, t.year, 4);
    FixedDigits(text + 6, t.month, 2);
    FixedDigits(text + 9, t.day, 2);
    FixedDigits(text + 12, t.hour, 2);
    FixedDigits(text + 15, t.minute, 2);
    FixedDigits(text + 18, t.second, 2);
    out.Raw(text);
}

void WriteCallers()
{
    out.Raw("\"callers\":[");
    const char* separator = "\n";
    ForEachNewestRecord<CallerRecord>(CallersFile, "callers", [&separator](const CallerRecord& record) {
        const auto& bytes = record.bytes;
        out.Raw(separator).Raw("{\"callNumber\":");
        out.Number(static_cast<std::int32_t>(FieldUint32(bytes, CallerRecord::CallNumberOffset)));
        out.Raw(",\"userName\":");
        RecordText(bytes, CallerRecord::UserNameOffset);
        out.Raw(",\"location\":");
        RecordText(bytes, CallerRecord::LocationOffset);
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
        if (bytes[NodeRecord::InUseOffset] == 0) {
            out.Raw(",\"inUse\":false}");
        } else {
            out.Raw(",\"inUse\":true,\"handle\":");
            RecordText(bytes, NodeRecord::HandleOffset);
            out.Raw(",\"location\":");
            RecordText(bytes, NodeRecord::LocationOffset);
            out.Raw(",\"activity\":");
            RecordText(bytes, NodeRecord::ActivityOffset);
            out.Raw("}");
        }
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

void WriteOneliners()
{
    out.Raw("\"oneliners\":[");
    const char* separator = "\n";
    ForEachNewestRecord<OnelinerRecord>(OnelinersFile, "oneliners", [&separator](const OnelinerRecord& record) {
        out.Raw(separator).Raw("{\"handle\":");
        RecordText(record.bytes, OnelinerRecord::HandleOffset);
        out.Raw(",\"words\":");
        RecordText(record.bytes, OnelinerRecord::WordsOffset);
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
    out.Raw(JsonHeader).Raw("\r\n");
    out.Raw("{\"board\":").SysopString(config.boardName).Raw(",\n");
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
