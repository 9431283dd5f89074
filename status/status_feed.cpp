// status_feed.cpp - the BBS's state as one JSON document.
#include "status_feed.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "caller_record.h"
#include "code_page_437.h"
#include "config.h"
#include "fields.h"
#include "io.h"
#include "json_output.h"
#include "node_limit.h"
#include "node_record.h"
#include "oneliner_record.h"
#include "record_fields.h"

namespace {

JsonOutput out;

constexpr const char* JsonHeader = "Content-Type: application/json; charset=utf-8\r\n";

// Reading a data file leaves its failures pending; the feed looks at each
// one at once and clears it, so that the output stream keeps writing and a
// pending error can only come from the output itself.
bool TookReadError()
{
    return TakeIoError() != 0;
}

void CloseData(RecordFile& file)
{
    CloseFile(file);
    TakeIoError();
}

// Hands each whole record of DataPath + name to show, in file order, and
// nothing of a record cut short at the end. The records are read a batch
// at a time, one system call for many records; a read that comes up short
// has met the file's end. A file that cannot be opened has no records.
template <typename Record, typename Show>
void ForEachWholeRecord(const char* name, Show show)
{
    constexpr std::size_t Batch = 64;
    static unsigned char batch[Batch * Record::Size];
    static Record record;
    RecordFile file;
    OpenRecordFile(file, ConcatText(DataPath, name), sizeof batch);
    if (TookReadError())
        return;
    bool more = true;
    while (more) {
        const std::uint64_t before = file.position;
        ReadRecord(file, batch);
        more = !TookReadError();
        const auto got = static_cast<std::size_t>(file.position - before);
        for (std::size_t at = 0; at + Record::Size <= got && at + Record::Size <= sizeof batch; at += Record::Size) {
            std::memcpy(record.bytes, batch + at, Record::Size);
            show(record);
        }
    }
    CloseData(file);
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

void PutDigits(char* at, std::uint32_t value, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        at[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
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
    PutDigits(text + 1, t.year, 4);
    PutDigits(text + 6, t.month, 2);
    PutDigits(text + 9, t.day, 2);
    PutDigits(text + 12, t.hour, 2);
    PutDigits(text + 15, t.minute, 2);
    PutDigits(text + 18, t.second, 2);
    out.Raw(text);
}

void WriteCallers()
{
    out.Raw("\"callers\":[");
    const char* separator = "\n";
    ForEachWholeRecord<CallerRecord>("callers.dat", [&separator](const CallerRecord& record) {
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

// The nodes the node status page visits: 1 up to the limit minus one, the
// counter wrapping from 255 to 0, until a node file is missing or short.
void WriteNodes()
{
    out.Raw("\"nodes\":[");
    const std::uint8_t limit = NodeLoopLimit(NodeLimit);
    static NodeRecord record;
    const auto& bytes = record.bytes;
    const char* separator = "\n";
    std::uint8_t node = 1;
    do {
        RecordFile file;
        OpenRecordFile(file, NodeFilePath(DataPath, node), NodeRecord::Size);
        if (TookReadError())
            break;
        ReadRecord(file, record.bytes);
        bool whole = !TookReadError();
        CloseData(file);
        if (!whole)
            break;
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
        ++node;
    } while (node != limit);
    out.Raw("]");
}

void WriteOneliners()
{
    out.Raw("\"oneliners\":[");
    const char* separator = "\n";
    ForEachWholeRecord<OnelinerRecord>("oneliner.dat", [&separator](const OnelinerRecord& record) {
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

void LoadStatusConfig()
{
    if (ReadConfigFile(ConcatText(ProgramDirectory(), StatusConfigFileName), 3) == 0) {
        // A failed read inside the file leaves what was read so far.
        TakeIoError();
        return;
    }
    out.Raw("Status: 500 Internal Server Error\r\n").Raw(JsonHeader).Raw("\r\n");
    out.Raw("{\"error\":")
        .String("bbs-status.cfg cannot be read: it belongs in the directory of the bbs-status program, "
                "readable by the web server, with the board's name, its data path and its node limit")
        .Raw("}\n");
    out.Flush();
    ExitProgram(0);
}

void WriteStatusFeed()
{
    out.Raw(JsonHeader).Raw("\r\n");
    out.Raw("{\"board\":").SysopString(BoardName).Raw(",\n");
    WriteCallers();
    out.Raw(",\n");
    WriteNodes();
    out.Raw(",\n");
    WriteOneliners();
    out.Raw("}\n");
    out.Flush();
}
