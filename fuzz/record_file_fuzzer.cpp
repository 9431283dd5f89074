// record_file_fuzzer.cpp - a data file of any bytes read through the kit's
// record reader, as the pages, the feed and the check read it.
//
// The first input byte picks the file's layout and how many of the newest
// records a bounded reading keeps; the rest is the file. A whole reading
// must hand out every whole record in file order, byte for byte, and then
// the record cut short at the end with ShortRecordRead; a bounded one the
// newest records only. The check's length-beyond-room rule must agree with
// the page's own field reading.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "caller_record.h"
#include "data_files.h"
#include "fuzz_support.h"
#include "io.h"
#include "node_record.h"
#include "oneliner_record.h"
#include "record_fields.h"

using namespace FuzzSupport;

namespace {

template <std::size_t Size>
bool TextBeyondRoom(const unsigned char (&record)[Size], const DataFileLayout& layout)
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

RecordFile file;

// Every record the reader hands out, and the bytes of a short one after
// them; the error it ends with.
template <typename Record>
std::string ReadAll(const Text& path, const DataFileLayout& layout, std::uint64_t newest, std::int32_t& error)
{
    Record record;
    OpenRecordFile(file, path, Record::Size);
    Check(TakeIoError() == 0, "a regular file did not open");
    if (newest > 0)
        ReadNewestRecords(file, newest);
    std::string seen;
    error = 0;
    while (error == 0 && !AtEndOfFile(file)) {
        std::memset(record.bytes, 0, sizeof record.bytes);
        ReadRecord(file, record.bytes);
        error = TakeIoError();
        const std::size_t got = error == ShortRecordRead ? static_cast<std::size_t>(file.position % Record::Size)
                                                         : Record::Size;
        seen.append(reinterpret_cast<const char*>(record.bytes), got);
        if (error == 0)
            Check(HasLengthBeyondRoom(layout, record.bytes) == TextBeyondRoom(record.bytes, layout),
                "the length-beyond-room rule disagrees with the page's field reading");
    }
    error = error != 0 ? error : TakeIoError();
    CloseFile(file);
    Check(TakeIoError() == 0, "closing set an error");
    return seen;
}

template <typename Record>
void CheckReadings(std::string_view bytes, const Text& path, const DataFileLayout& layout, std::uint64_t newest)
{
    std::int32_t error = 0;
    const std::string all = ReadAll<Record>(path, layout, 0, error);
    Check(all == bytes, "the whole reading differs from the file");
    Check(error == (bytes.size() % Record::Size == 0 ? 0 : ShortRecordRead), "the whole reading ended wrongly");

    const std::size_t whole = bytes.size() / Record::Size;
    const std::size_t kept = newest < whole ? static_cast<std::size_t>(newest) : whole;
    const std::string bounded = ReadAll<Record>(path, layout, newest, error);
    Check(bounded == bytes.substr((whole - kept) * Record::Size, kept * Record::Size),
        "the bounded reading is not the newest whole records");
    Check(error == 0, "the bounded reading ended with an error");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint64_t newest = 1 + (data[0] >> 2) % 8;
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::filesystem::path path = ScratchDirectory() / "records.dat";
    WriteFile(path, bytes);
    const Text pathText = ToText(path.string());
    switch (data[0] % 3) {
    case 0:
        CheckReadings<CallerRecord>(bytes, pathText, CallersFile, newest);
        break;
    case 1:
        CheckReadings<OnelinerRecord>(bytes, pathText, OnelinersFile, newest);
        break;
    default:
        CheckReadings<NodeRecord>(bytes, pathText, NodeFile, newest);
        break;
    }
    return 0;
}
