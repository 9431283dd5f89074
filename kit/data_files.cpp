// data_files.cpp - the BBS's data files and their records' layouts.
#include "data_files.h"

#include "bytes.h"
#include "caller_record.h"
#include "node_record.h"
#include "oneliner_record.h"

// Each field's room runs to the next field that is read, or to the end.
static constexpr FieldRoom CallerFields[] = {
    {CallerRecord::UserNameOffset, CallerRecord::LocationOffset - CallerRecord::UserNameOffset},
    {CallerRecord::LocationOffset, CallerRecord::BaudOffset - CallerRecord::LocationOffset},
    {CallerRecord::BaudOffset, CallerRecord::DateTimeOffset - CallerRecord::BaudOffset},
};
// The handle is the last field read, so its room runs to the record's end.
static constexpr FieldRoom OnelinerFields[] = {
    {OnelinerRecord::WordsOffset, OnelinerRecord::HandleOffset - OnelinerRecord::WordsOffset},
    {OnelinerRecord::HandleOffset, OnelinerRecord::Size - OnelinerRecord::HandleOffset},
};
// Each node field's room likewise runs to the next field read, and the location's runs to the
// record's end.
static constexpr FieldRoom NodeFields[] = {
    {NodeRecord::HandleOffset, NodeRecord::ActivityOffset - NodeRecord::HandleOffset},
    {NodeRecord::ActivityOffset, NodeRecord::LocationOffset - NodeRecord::ActivityOffset},
    {NodeRecord::LocationOffset, NodeRecord::Size - NodeRecord::LocationOffset},
};

const DataFileLayout CallersFile = {"callers.dat", CallerRecord::Size, CallerFields, CountOf(CallerFields)};
const DataFileLayout OnelinersFile = {"oneliner.dat", OnelinerRecord::Size, OnelinerFields, CountOf(OnelinerFields)};
// This file name is never opened: NodeFilePath builds each node's name, and OpenNodeFile takes
// only the record size from here.
const DataFileLayout NodeFile = {"chat<N>.dat", NodeRecord::Size, NodeFields, CountOf(NodeFields)};

// Nothing is put between the two, so DataPath must end in its separator: "/bbs/" gives
// "/bbs/callers.dat", but "/bbs" gives "/bbscallers.dat".
Text DataFilePath(const Text& dataPath, const DataFileLayout& file)
{
    return ConcatText(dataPath, file.fileName);
}

Text NodeFilePath(const Text& dataPath, std::uint8_t node)
{
    return ConcatText(ConcatText(ConcatText(dataPath, "chat"), NumberText(node)), ".dat");
}

void OpenDataFile(RecordFile& file, const Text& dataPath, const DataFileLayout& layout)
{
    OpenRecordFile(file, DataFilePath(dataPath, layout), layout.recordSize);
}

void OpenNodeFile(RecordFile& file, const Text& dataPath, std::uint8_t node)
{
    OpenRecordFile(file, NodeFilePath(dataPath, node), NodeFile.recordSize);
}

// Only each field's length byte is read, and room counts that byte too, so the caller's user name,
// room 31, may hold 30 characters, and a length byte of 31 or more is flagged.
bool HasLengthBeyondRoom(const DataFileLayout& file, const unsigned char* record)
{
    for (std::size_t i = 0; i < file.fieldCount; ++i) {
        const FieldRoom& field = file.fields[i];
        if (record[field.offset] > field.room - 1)
            return true;
    }
    return false;
}
