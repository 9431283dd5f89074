// record_assessment.cpp - callers.dat and oneliner.dat read as the pages
// and the feed read them.
#include <memory>
#include <vector>

#include "assessing.h"
#include "caller_record.h"
#include "check_system.h"
#include "data_files.h"
#include "io.h"
#include "newest_shown.h"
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

RecordScan Scan(const Text& dataPath, const DataFileLayout& layout)
{
    RecordScan scan;
    scan.path = DataFilePath(dataPath, layout);
    const auto file = std::make_unique<RecordFile>();
    std::vector<unsigned char> record(layout.recordSize);
    OpenRecordFile(*file, scan.path, layout.recordSize);
    scan.openError = TakeIoError();
    if (scan.openError != 0)
        return scan;
    for (;;) {
        if (AtEndOfFile(*file)) {
            scan.readError = TakeIoError();
            break;
        }
        ReadRecord(*file, record.data());
        if (std::int32_t error = TakeIoError(); error != 0) {
            if (error != ShortRecordRead)
                scan.readError = error;
            break;
        }
        ++scan.records;
        if (HasLengthBeyondRoom(layout, record.data())) {
            if (scan.beyondRoom == 0)
                scan.firstBeyondRoom = scan.records;
            ++scan.beyondRoom;
        }
    }
    scan.bytes = file->position;
    scan.leftover = scan.bytes % layout.recordSize;
    CloseFile(*file);
    TakeIoError();
    return scan;
}

void AddUnopenable(Assessing& assessing, const RecordScan& scan, const DataFileLayout& layout, FeedList list)
{
    // DataPath's directory's own finding says it already.
    if (assessing.dataDirectoryProblem)
        return;
    const Failure failure = CheckSystem::Describe(scan.openError);
    const Fix fix = failure.trouble == Trouble::Denied ? Fix::AllowReading
        : failure.trouble == Trouble::Missing          ? Fix::CheckDataPath
                                                       : Fix::NameDataDirectory;
    assessing.Add(Severity::Problem, assessing.Shown(scan.path), DataPathLine, fix,
        Found::DataFileUnopenable{failure, list, layout.fileName});
}

void AddBeyondRoom(Assessing& assessing, const RecordScan& scan)
{
    if (scan.beyondRoom > 0)
        assessing.Add(Severity::Notice, assessing.Shown(scan.path), 0, Fix::None,
            Found::LengthBeyondRoom{scan.beyondRoom, scan.records, scan.firstBeyondRoom});
}

void AddReadFails(Assessing& assessing, const RecordScan& scan, FeedList list)
{
    assessing.Add(Severity::Problem, assessing.Shown(scan.path), 0, Fix::None,
        Found::DataFileReadFails{scan.bytes, CheckSystem::Describe(scan.readError), scan.records, list});
}

// A page stops before the partial record, without its footer: a problem;
// the feed leaves it out of a whole document: a notice.
void AddPartialRecord(Assessing& assessing, const RecordScan& scan, const DataFileLayout& layout, FeedList list)
{
    const bool page = list == FeedList::None;
    assessing.Add(page ? Severity::Problem : Severity::Notice, assessing.Shown(scan.path), 0,
        page ? Fix::TruncateToWholeRecords : Fix::None,
        Found::DataFilePartialRecord{scan.bytes, layout.recordSize, scan.records, scan.leftover,
            scan.records * layout.recordSize, list});
}

// How many records of the file the feed shows: the newest ListLimit that
// are not hidden, picked with the feed's own calls.
template <typename Record>
std::uint64_t FeedShows(
    const Assessing& assessing, const DataFileLayout& layout, std::size_t nameOffset, const HiddenNames& hidden)
{
    const Configuration& lines = assessing.config.lines;
    const auto file = std::make_unique<RecordFile>();
    OpenDataFile(*file, lines.dataPath, layout);
    if (TakeIoError() != 0)
        return 0;
    std::uint64_t shown = 0;
    ForEachNewestShown<Record>(*file, hidden, nameOffset, static_cast<std::uint64_t>(ListedRecords(lines.listLimit)),
        [&shown](const Record&) { ++shown; });
    TakeIoError();
    CloseFile(*file);
    TakeIoError();
    return shown;
}

// One of the feed's lists: a file that cannot be opened is an empty list,
// named as unavailable. The response is whole, the board's state is not, so
// that counts as a problem.
template <typename Record>
ListedFile AssessFeedList(Assessing& assessing, const DataFileLayout& layout, std::size_t nameOffset,
    const HiddenNames& hidden, FeedList list)
{
    ListedFile listed;
    const RecordScan scan = Scan(assessing.config.lines.dataPath, layout);
    if (scan.openError != 0) {
        AddUnopenable(assessing, scan, layout, list);
        return listed;
    }
    listed.available = true;
    listed.whole = scan.records;
    listed.listed = FeedShows<Record>(assessing, layout, nameOffset, hidden);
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
    const DataFileLayout& layout = *assessing.program.records;
    const RecordScan scan = Scan(assessing.config.lines.dataPath, layout);
    PageStatus& status = assessing.result.status;
    status.firstFile = assessing.Shown(scan.path);
    if (scan.openError != 0) {
        AddUnopenable(assessing, scan, layout, FeedList::None);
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
    const std::int32_t listed = ListedRecords(listLimit);
    if (listLimit.length > 0 && listed != ParseNumber(listLimit).value)
        assessing.Add(Severity::Notice, assessing.result.configPath, ListLimitLine, Fix::WriteListLimit,
            Found::ListLimitFallsBack{Str(listLimit), LargestListLimit, listed});
    HiddenNames hidden;
    AssessFeedPrivacy(assessing, hidden);
    PageStatus& status = assessing.result.status;
    status.callers =
        AssessFeedList<CallerRecord>(assessing, CallersFile, CallerRecord::UserNameOffset, hidden, FeedList::Callers);
    AssessNodes(assessing);
    status.oneliners = AssessFeedList<OnelinerRecord>(
        assessing, OnelinersFile, OnelinerRecord::HandleOffset, hidden, FeedList::Oneliners);
    if (!status.callers.available || !status.oneliners.available || status.nodesCut)
        status.outcome = PageOutcome::Incomplete;
}
