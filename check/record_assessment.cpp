// record_assessment.cpp - callers.dat and oneliner.dat read as the pages
// and the feed read them.
#include <cerrno>

#include "assessing.h"
#include "caller_record.h"
#include "data_files.h"
#include "io.h"
#include "oneliner_record.h"

namespace {

// What reading a data file record by record, as the page does, met.
struct RecordScan {
    Text path;
    std::int32_t openError = 0;
    std::int32_t readError = 0;   // a read that failed: the system's code
    std::uint64_t bytes = 0;      // read before the end or the failure
    std::uint64_t records = 0;    // whole records among them
    std::uint64_t beyondRoom = 0; // whole records with a length beyond its room
    std::uint64_t firstBeyondRoom = 0; // the first of them, counted from 1
    std::uint64_t leftover = 0;   // bytes after the last whole record
};

RecordFile scannedFile;

RecordScan Scan(const Text& dataPath, const DataFileLayout& layout)
{
    RecordScan scan;
    scan.path = DataFilePath(dataPath, layout);
    RecordFile& file = scannedFile;
    static unsigned char record[CallerRecord::Size];
    static_assert(CallerRecord::Size >= OnelinerRecord::Size, "the record buffer holds every record");
    OpenRecordFile(file, scan.path, layout.recordSize);
    scan.openError = TakeIoError();
    if (scan.openError != 0)
        return scan;
    for (;;) {
        if (AtEndOfFile(file)) {
            scan.readError = TakeIoError();
            break;
        }
        ReadRecord(file, record);
        if (std::int32_t error = TakeIoError(); error != 0) {
            if (error != ShortRecordRead)
                scan.readError = error;
            break;
        }
        ++scan.records;
        if (HasLengthBeyondRoom(layout, record)) {
            if (scan.beyondRoom == 0)
                scan.firstBeyondRoom = scan.records;
            ++scan.beyondRoom;
        }
    }
    scan.bytes = file.position;
    scan.leftover = scan.bytes % layout.recordSize;
    CloseFile(file);
    TakeIoError();
    return scan;
}

void AddUnopenable(Assessing& assessing, const RecordScan& scan, FeedList list)
{
    // DataPath's directory's own finding says it already.
    if (assessing.dataDirectoryProblem)
        return;
    Finding& finding = assessing.Add(FindingKind::DataFileUnopenable, Severity::Problem);
    finding.path = scan.path;
    finding.error = scan.openError;
    finding.configLine = 2;
    finding.list = list;
}

void AddBeyondRoom(Assessing& assessing, const RecordScan& scan)
{
    if (scan.beyondRoom == 0)
        return;
    Finding& finding = assessing.Add(FindingKind::LengthBeyondRoom, Severity::Notice);
    finding.path = scan.path;
    finding.count = scan.beyondRoom;
    finding.records = scan.records;
    finding.first = scan.firstBeyondRoom;
}

void AddReadFails(Assessing& assessing, const RecordScan& scan, FeedList list)
{
    Finding& finding = assessing.Add(FindingKind::DataFileReadFails, Severity::Problem);
    finding.path = scan.path;
    finding.bytes = scan.bytes;
    finding.error = scan.readError;
    finding.records = scan.records;
    finding.list = list;
}

// A page stops before the partial record, without its footer: a problem;
// the feed leaves it out of a whole document: a notice.
void AddPartialRecord(Assessing& assessing, const RecordScan& scan, const DataFileLayout& layout, FeedList list)
{
    Finding& finding = assessing.Add(FindingKind::DataFilePartialRecord,
        list == FeedList::None ? Severity::Problem : Severity::Notice);
    finding.path = scan.path;
    finding.bytes = scan.bytes;
    finding.records = scan.records;
    finding.count = scan.leftover;
    finding.recordSize = layout.recordSize;
    finding.suggested = scan.records * layout.recordSize;
    finding.list = list;
}

// One of the feed's lists: a file that cannot be opened is an empty list,
// named as unavailable. The response is whole, the board's state is not, so
// that counts as a problem.
ListedFile AssessFeedList(Assessing& assessing, const DataFileLayout& layout, FeedList list)
{
    ListedFile listed;
    const RecordScan scan = Scan(assessing.config.lines.dataPath, layout);
    if (scan.openError != 0) {
        AddUnopenable(assessing, scan, list);
        return listed;
    }
    listed.available = true;
    listed.whole = scan.records;
    const auto limit = static_cast<std::uint64_t>(ListedRecords(assessing.config.lines.listLimit));
    listed.listed = scan.records < limit ? scan.records : limit;
    if (scan.readError != 0) {
        AddReadFails(assessing, scan, list);
        listed.available = false;
        return listed;
    }
    if (scan.leftover != 0)
        AddPartialRecord(assessing, scan, layout, list);
    AddBeyondRoom(assessing, scan);
    return listed;
}

} // namespace

void AssessRecordPage(Assessing& assessing)
{
    const DataFileLayout& layout =
        assessing.program.kind == ProgramKind::Oneliners ? OnelinersFile : CallersFile;
    const RecordScan scan = Scan(assessing.config.lines.dataPath, layout);
    PageStatus& status = assessing.result.status;
    status.firstFile = scan.path;
    if (scan.openError != 0) {
        AddUnopenable(assessing, scan, FeedList::None);
        status.outcome = PageOutcome::Empty;
        return;
    }
    status.rows = scan.records;
    if (scan.readError != 0) {
        AddReadFails(assessing, scan, FeedList::None);
        status.outcome = PageOutcome::CutShort;
    } else if (scan.leftover != 0) {
        AddPartialRecord(assessing, scan, layout, FeedList::None);
        status.outcome = PageOutcome::CutShort;
    }
    AddBeyondRoom(assessing, scan);
}

void AssessFeedLists(Assessing& assessing)
{
    const Text& listLimit = assessing.config.lines.listLimit;
    const std::int32_t asked = ParseNumber(listLimit).value;
    if (listLimit.length > 0 && ListedRecords(listLimit) != asked) {
        Finding& finding = assessing.Add(FindingKind::ListLimitFallsBack, Severity::Notice);
        finding.path = assessing.result.configPath;
        finding.configLine = 4;
        finding.text = listLimit;
        finding.suggested = DefaultListLimit;
    }
    PageStatus& status = assessing.result.status;
    status.callers = AssessFeedList(assessing, CallersFile, FeedList::Callers);
    AssessNodes(assessing);
    status.oneliners = AssessFeedList(assessing, OnelinersFile, FeedList::Oneliners);
    if (!status.callers.available || !status.oneliners.available || status.nodesCut)
        status.outcome = PageOutcome::Incomplete;
}
