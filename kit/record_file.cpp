// record_file.cpp - files of fixed-size records, read in blocks: the BBS's
// data files.
#include <cstring>

#include "io.h"
#include "system.h"

void OpenRecordFile(RecordFile& file, const Text& path, std::size_t recordSize)
{
    // Read-only: a page that only shows the BBS's files needs no right to
    // write them.
    System::FileHandle handle;
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    std::int32_t error = System::OpenForReading(path, handle, size, modified);
    if (error != 0) {
        SetIoError(error);
        return;
    }
    file.name = path;
    file.handle = handle;
    file.open = true;
    file.exhausted = false;
    file.recordByRecord = false;
    file.failure = 0;
    file.recordSize = recordSize;
    file.position = 0;
    file.readOffset = 0;
    file.unread = size;
    file.modified = modified;
    file.recordsLeft = UINT64_MAX;
    file.next = 0;
    file.end = 0;
}

void ReadNewestRecords(RecordFile& file, std::uint64_t count)
{
    if (!file.open || file.recordSize == 0)
        return;
    const std::uint64_t whole = file.unread / file.recordSize;
    if (whole > count) {
        const std::uint64_t start = (whole - count) * file.recordSize;
        std::int32_t error = System::Seek(file.handle, start);
        if (error != 0) {
            SetIoError(error);
            file.exhausted = true;
            return;
        }
        file.position = file.readOffset = start;
        file.unread -= start;
    }
    // A record the BBS is still writing at the end is no whole record yet.
    file.recordsLeft = whole < count ? whole : count;
}

// The bytes still to be read: the file as it was at the open, up to the end
// of the record its last byte belonged to, so that a record the BBS was
// still writing then is read whole if it has been finished since.
static std::uint64_t BytesToRead(const RecordFile& file)
{
    const std::size_t recordSize = file.recordSize;
    std::uint64_t want = file.unread + (recordSize - file.unread % recordSize) % recordSize;
    const std::uint64_t blockRecords = file.recordByRecord ? 1 : RecordFile::BlockBytes / recordSize;
    const std::uint64_t records = blockRecords < file.recordsLeft ? blockRecords : file.recordsLeft;
    return want < records * recordSize ? want : records * recordSize;
}

// Reads the next block: whole records, and the start of a record that the
// file cuts short. Answers false when no byte more is to be had.
static bool ReadBlock(RecordFile& file)
{
    for (;;) {
        const std::uint64_t want = BytesToRead(file);
        if (want == 0) {
            file.exhausted = true;
            return false;
        }
        auto count = static_cast<std::size_t>(want);
        std::int32_t error = System::Read(file.handle, file.block, count);
        const std::size_t whole = count - count % file.recordSize;
        if (error != 0 && !file.recordByRecord) {
            // Another read of the same bytes may fail at another place:
            // they are read again one record at a time, from the first
            // record this block did not hold whole.
            file.recordByRecord = true;
            error = System::Seek(file.handle, file.readOffset + whole);
            count = whole;
            if (error == 0 && whole == 0)
                continue;
        }
        if (error != 0) {
            // Raised once the whole records before it have been handed out.
            file.failure = error;
            file.exhausted = true;
            count = whole;
        } else if (count < want) {
            file.exhausted = true; // the file is shorter than at the open
        }
        file.readOffset += count;
        file.unread = file.unread > count ? file.unread - count : 0;
        file.next = 0;
        file.end = count;
        return count > 0;
    }
}

// True when the block holds no more bytes and none can be read; raises a
// read's failure once the records before it have all been handed out.
static bool NothingLeft(RecordFile& file)
{
    if (file.next < file.end)
        return false;
    if (!file.exhausted && file.recordsLeft > 0 && ReadBlock(file))
        return false;
    if (file.failure != 0) {
        SetIoError(file.failure);
        file.failure = 0;
    }
    return true;
}

bool AtEndOfFile(RecordFile& file)
{
    if (!file.open) {
        SetIoError(FileNotOpen);
        return true;
    }
    return NothingLeft(file);
}

void ReadRecord(RecordFile& file, unsigned char* record)
{
    if (!file.open) {
        SetIoError(FileNotOpen);
        return;
    }
    if (NothingLeft(file)) {
        if (!IoErrorPending())
            SetIoError(ShortRecordRead);
        return;
    }
    const std::size_t available = file.end - file.next;
    const std::size_t count = available < file.recordSize ? available : file.recordSize;
    std::memcpy(record, file.block + file.next, count);
    file.next += count;
    file.position += count;
    if (count < file.recordSize) {
        SetIoError(ShortRecordRead);
        file.exhausted = true;
    } else {
        --file.recordsLeft;
    }
}

void CloseFile(RecordFile& file)
{
    if (!file.open) {
        SetIoError(FileNotOpen);
        return;
    }
    std::int32_t error = System::Close(file.handle);
    file.open = false;
    file.handle = System::NoHandle;
    if (error != 0)
        SetIoError(error);
}
