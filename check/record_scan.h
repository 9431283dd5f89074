// record_scan.h - a whole data file read in large blocks: how many records
// a page will show, and which of them carry length bytes beyond their room.
#pragma once

#include <cstddef>
#include <cstdint>

#include "system.h"

// A counted-string field that a page shows: its length byte's offset and
// its room, the bytes up to the next field read or to the record's end.
struct FieldRoom {
    std::size_t offset;
    std::size_t room;
};

struct RecordLayout {
    const char* fileName; // as the page puts it after DataPath
    std::size_t recordSize;
    const FieldRoom* fields;
    std::size_t fieldCount;
};

extern const RecordLayout CallersLayout;  // callers.dat
extern const RecordLayout OnelinersLayout; // oneliner.dat
extern const RecordLayout NodeLayout;      // chat<N>.dat, its first record

// True when a field's length byte asks for more characters than its room
// holds after the length byte: the text then runs on into the fields after
// it and is cut at the record's end.
bool HasLengthBeyondRoom(const RecordLayout& layout, const unsigned char* record);

struct ScanResult {
    std::int32_t error = 0;       // a read that failed: the system's code
    std::uint64_t bytes = 0;      // read before the end or the failure
    std::uint64_t records = 0;    // whole records among them
    std::uint64_t beyondRoom = 0; // whole records with a length beyond its room
    std::uint64_t firstBeyondRoom = 0; // the first of them, counted from 1
};

// Reads the open file from where it stands to its end in blocks of
// blockSize bytes, a whole multiple of the layout's record size, through
// block (at least blockSize bytes).
ScanResult ScanRecords(System::FileHandle handle, const RecordLayout& layout, unsigned char* block,
    std::size_t blockSize);
