// newest_shown.h - which of a record file's newest records the feed shows
// once its hidden names are left out. The feed lists them and the check
// counts them with these same calls, so the two cannot disagree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "config.h"
#include "fields.h"
#include "io.h"
#include "record_fields.h"
#include "system.h"

// True when the record's name or handle at nameOffset, its pipe codes
// removed, is one of the hidden names.
template <std::size_t RecordSize>
bool IsHiddenRecord(const HiddenNames& hidden, const unsigned char (&record)[RecordSize], std::size_t nameOffset)
{
    if (hidden.kept == 0)
        return false;
    const Text name = StripPipeCodes(FieldText(record, nameOffset));
    return IsHiddenName(hidden, name.chars, name.length);
}

// How many of the newest whole records hold the newest `limit` that are
// not hidden, looking at HiddenReadBackFactor * limit records at most. Read from
// the end a block at a time into the file's own block, before the records
// are read in file order; a read that fails or comes up short leaves the
// rest to that reading, which meets the same failure.
template <typename Record>
std::uint64_t NewestWindow(RecordFile& file, const HiddenNames& hidden, std::size_t nameOffset, std::uint64_t limit)
{
    static Record record;
    const std::uint64_t whole = file.unread / Record::Size;
    const std::uint64_t bound = HiddenReadBackFactor * limit;
    const std::uint64_t blockRecords = RecordFile::BlockBytes / Record::Size;
    std::uint64_t oldest = whole; // the oldest record looked at
    std::uint64_t shown = 0;
    bool failed = false;
    while (oldest > 0 && whole - oldest < bound && shown < limit) {
        std::uint64_t first = oldest > blockRecords ? oldest - blockRecords : 0;
        if (oldest - first > bound - (whole - oldest))
            first = oldest - (bound - (whole - oldest));
        const auto bytes = static_cast<std::size_t>((oldest - first) * Record::Size);
        std::size_t count = bytes;
        if (System::Seek(file.handle, first * Record::Size) != 0 || System::Read(file.handle, file.block, count) != 0
            || count != bytes) {
            failed = true;
            break;
        }
        for (std::uint64_t r = oldest; r > first && shown < limit; --r) {
            std::memcpy(record.bytes, file.block + (r - 1 - first) * Record::Size, Record::Size);
            oldest = r - 1;
            if (!IsHiddenRecord(hidden, record.bytes, nameOffset))
                ++shown;
        }
    }
    // The records are read from the start when the window takes them all.
    System::Seek(file.handle, 0);
    const std::uint64_t window = whole - oldest;
    return failed && window < limit ? limit : window;
}

// Hands the newest `limit` whole records of the open file that are not
// hidden to show, in file order, and nothing of a record cut short at the
// end; only they, and with hidden names a bounded stretch before them, are
// read. Reading leaves its failures pending; they are taken at once, so
// that a caller's output stream keeps writing.
template <typename Record, typename Show>
void ForEachNewestShown(
    RecordFile& file, const HiddenNames& hidden, std::size_t nameOffset, std::uint64_t limit, Show show)
{
    static Record record;
    ReadNewestRecords(file, hidden.kept == 0 ? limit : NewestWindow<Record>(file, hidden, nameOffset, limit));
    std::uint64_t shown = 0;
    while (shown < limit && !AtEndOfFile(file)) {
        ReadRecord(file, record.bytes);
        if (TakeIoError() != 0)
            break;
        if (IsHiddenRecord(hidden, record.bytes, nameOffset))
            continue;
        show(record);
        ++shown;
    }
}
