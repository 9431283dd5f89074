// record_scan_fuzzer.cpp - bbs-pages-check scanning a data file of any
// bytes, in blocks of any whole number of records.
//
// The first input byte picks the file's kind and the block's size, the rest
// is the file. The scan must count the bytes and whole records the page
// shows, and flag exactly the records in which the page's own field reading
// gives a text longer than its field's room or cut at the record's end; the
// block size changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "caller_record.h"
#include "fuzz_support.h"
#include "io.h"
#include "node_record.h"
#include "oneliner_record.h"
#include "record_fields.h"
#include "record_scan.h"

using namespace FuzzSupport;

namespace {

template <std::size_t Size>
bool TextBeyondRoom(const unsigned char (&record)[Size], const RecordLayout& layout)
{
    // Longer than the room, or cut at the record's end: the last field's
    // room ends with the record, so its overlong text shows as a cut.
    for (std::size_t i = 0; i < layout.fieldCount; ++i) {
        const std::size_t offset = layout.fields[i].offset;
        const std::size_t length = FieldText(record, offset).length;
        if (length > layout.fields[i].room - 1 || length < record[offset])
            return true;
    }
    return false;
}

// The records one by one, as a page reads their fields.
template <typename Record>
std::uint64_t ModelBeyondRoom(std::string_view bytes, const RecordLayout& layout)
{
    Record record;
    std::uint64_t count = 0;
    for (std::size_t at = 0; at + Record::Size <= bytes.size(); at += Record::Size) {
        std::memcpy(record.bytes, bytes.data() + at, Record::Size);
        count += TextBeyondRoom(record.bytes, layout) ? 1 : 0;
    }
    return count;
}

ScanResult Scan(const Text& path, const RecordLayout& layout, std::size_t blockRecords)
{
    static unsigned char block[CallerRecord::Size * 64];
    RecordFile file;
    OpenRecordFile(file, path, layout.recordSize);
    Check(TakeIoError() == 0, "a regular file did not open");
    ScanResult result = ScanRecords(file.handle, layout, block, layout.recordSize * blockRecords);
    CloseFile(file);
    Check(TakeIoError() == 0, "closing set an error");
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const RecordLayout* const layouts[] = {&CallersLayout, &OnelinersLayout, &NodeLayout};
    const RecordLayout& layout = *layouts[data[0] % 3];
    const std::size_t blockRecords = 1 + (data[0] >> 2) % 4;
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::filesystem::path path = ScratchDirectory() / "records.dat";
    WriteFile(path, bytes);
    const Text pathText = ToText(path.string());

    ScanResult result = Scan(pathText, layout, blockRecords);
    Check(result.error == 0, "reading a regular file failed");
    Check(result.bytes == bytes.size(), "the scan did not read the whole file");
    Check(result.records == bytes.size() / layout.recordSize, "whole records miscounted");

    std::uint64_t expected = &layout == &CallersLayout ? ModelBeyondRoom<CallerRecord>(bytes, layout)
        : &layout == &OnelinersLayout                  ? ModelBeyondRoom<OnelinerRecord>(bytes, layout)
                                                       : ModelBeyondRoom<NodeRecord>(bytes, layout);
    Check(result.beyondRoom == expected, "records with a length beyond the room miscounted");
    Check((result.beyondRoom == 0) == (result.firstBeyondRoom == 0), "the first such record is off");
    Check(result.firstBeyondRoom <= result.records, "the first such record lies past the end");

    ScanResult large = Scan(pathText, layout, 64);
    Check(large.records == result.records && large.beyondRoom == result.beyondRoom
            && large.firstBeyondRoom == result.firstBeyondRoom,
        "the block size changed the result");
    return 0;
}
