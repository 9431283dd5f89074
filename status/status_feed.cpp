// status_feed.cpp - the BBS's state as one JSON document.
#include "status_feed.h"

#include <cstdint>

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

bool OpenData(RecordFile& file, const char* name, std::size_t recordSize)
{
    OpenRecordFile(file, ConcatText(DataPath, name), recordSize);
    return !TookReadError();
}

// True when a whole record was read; a record cut short ends the file.
bool ReadWholeRecord(RecordFile& file, unsigned char* record)
{
    if (AtEndOfFile(file)) {
        TakeIoError();
        return false;
    }
    ReadRecord(file, record);
    return !TookReadError();
}

void CloseData(RecordFile& file)
{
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
    RecordFile file;
    if (OpenData(file, "callers.dat", CallerRecord::Size)) {
        static CallerRecord record;
        const auto& bytes = record.bytes;
        const char* separator = "\n";
        while (ReadWholeRecord(file, record.bytes)) {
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
        }
        CloseData(file);
    }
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
        OpenRecordFile(file, ConcatText(ConcatText(ConcatText(DataPath, "chat"), NumberText(node)), ".dat"),
            NodeRecord::Size);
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
    RecordFile file;
    if (OpenData(file, "oneliner.dat", OnelinerRecord::Size)) {
        static OnelinerRecord record;
        const auto& bytes = record.bytes;
        const char* separator = "\n";
        while (ReadWholeRecord(file, record.bytes)) {
            out.Raw(separator).Raw("{\"handle\":");
            RecordText(bytes, OnelinerRecord::HandleOffset);
            out.Raw(",\"words\":");
            RecordText(bytes, OnelinerRecord::WordsOffset);
            out.Raw("}");
            separator = ",\n";
        }
        CloseData(file);
    }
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
