// record_scan.cpp - reading a data file in large blocks.
#include "record_scan.h"

#include "caller_record.h"
#include "node_record.h"
#include "oneliner_record.h"

// Each field's room runs to the next field the page reads, or to the end.
static const FieldRoom CallerFields[] = {
    {CallerRecord::UserNameOffset, CallerRecord::LocationOffset - CallerRecord::UserNameOffset},
    {CallerRecord::LocationOffset, CallerRecord::BaudOffset - CallerRecord::LocationOffset},
    {CallerRecord::BaudOffset, CallerRecord::DateTimeOffset - CallerRecord::BaudOffset},
};
static const FieldRoom OnelinerFields[] = {
    {OnelinerRecord::WordsOffset, OnelinerRecord::HandleOffset - OnelinerRecord::WordsOffset},
    {OnelinerRecord::HandleOffset, OnelinerRecord::Size - OnelinerRecord::HandleOffset},
};
static const FieldRoom NodeFields[] = {
    {NodeRecord::HandleOffset, NodeRecord::ActivityOffset - NodeRecord::HandleOffset},
    {NodeRecord::ActivityOffset, NodeRecord::LocationOffset - NodeRecord::ActivityOffset},
    {NodeRecord::LocationOffset, NodeRecord::Size - NodeRecord::LocationOffset},
};

const RecordLayout CallersLayout = {"callers.dat", CallerRecord::Size, CallerFields, 3};
const RecordLayout OnelinersLayout = {"oneliner.dat", OnelinerRecord::Size, OnelinerFields, 2};
const RecordLayout NodeLayout = {"chat<N>.dat", NodeRecord::Size, NodeFields, 3};

bool HasLengthBeyondRoom(const RecordLayout& layout, const unsigned char* record)
{
    for (std::size_t i = 0; i < layout.fieldCount; ++i) {
        const FieldRoom& field = layout.fields[i];
        if (record[field.offset] > field.room - 1)
            return true;
    }
    return false;
}

ScanResult ScanRecords(System::FileHandle handle, const RecordLayout& layout, unsigned char* block,
    std::size_t blockSize)
{
    ScanResult result;
    // The kit's read fills the whole block unless the file ends, so every
    // block but the last starts and ends on a record's edge.
    for (;;) {
        std::size_t count = blockSize;
        std::int32_t error = System::Read(handle, block, count);
        result.bytes += count;
        for (std::size_t at = 0; at + layout.recordSize <= count; at += layout.recordSize) {
            ++result.records;
            if (HasLengthBeyondRoom(layout, block + at)) {
                if (result.beyondRoom == 0)
                    result.firstBeyondRoom = result.records;
                ++result.beyondRoom;
            }
        }
        if (error != 0) {
            result.error = error;
            return result;
        }
        if (count < blockSize)
            return result;
    }
}
