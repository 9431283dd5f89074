// findings.h - what the check finds out about one program, as data: what
// its page will do, and each thing worth the sysop's attention with its
// file and figures. Nothing here is worded; wording.h turns it into the
// sysop's sentences.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text.h"

struct CheckedProgram;

enum class Severity : std::uint8_t {
    Problem, // the page will be empty, cut short or an error message
    Notice,  // worth knowing; the page still comes out whole
};

enum class FindingKind : std::uint8_t {
    ExecutableMissing,        // path: the executable; a .cfg lies there without it
    ExecutableNotRunnable,    // path: the executable
    ConfigUnopenable,         // path: the .cfg; error
    DirectoryPathTooLong,     // path: the .cfg the program looks for; bytes: the directory's length; suggested: the longest that works
    ConfigLoneCarriageReturn, // path: the .cfg; text: BoardName and detail: DataPath as read
    BoardNameTooLong,         // path: the .cfg; count: its length; suggested: the longest that fits
    DataPathSpaces,           // path: the .cfg; text: DataPath
    DataPathWithoutSeparator, // path: the first data file as composed; text: DataPath; detail: DataPath with / when that file exists there
    DataPathRelative,         // text: DataPath; from the CGI directory
    DataDirectoryUnreachable, // path: DataPath's directory; error (ENOENT, ENOTDIR, EACCES or another)
    DataDirectoryNotSearchable, // path: DataPath's directory
    DataFileUnopenable,       // path: the data file; error
    DataFileReadFails,        // path; bytes read before the failure; error; records: whole records before it
    DataFilePartialRecord,    // path; bytes: the file's size; records: whole records; count: bytes after them; suggested: the size to keep
    LengthBeyondRoom,         // path; count: such records; records: all of them; first: the first such, from 1
    NodeFileUnusable,         // path; node; error (of the open, or of reading its record: ShortRecordRead or the system's); bytes read
    NodeListEndsOpen,         // the feed with an open-ended NodeLimit: path: the first missing node file; node
    NodeFilesBeyondRoom,      // path: the first such node file; count
    ListLimitFallsBack,       // path: the .cfg; text: ListLimit
};

// The feed's lists, and which of them a finding is about.
enum class FeedList : std::uint8_t { None, Callers, Nodes, Oneliners };

struct Finding {
    FindingKind kind = FindingKind::ExecutableMissing;
    Severity severity = Severity::Problem;
    Text path;                  // the file or directory concerned
    std::int32_t error = 0;     // the system's error code, or the kit's ShortRecordRead
    std::uint64_t bytes = 0;
    std::uint64_t records = 0;
    std::uint64_t count = 0;
    std::uint64_t first = 0;
    std::uint64_t suggested = 0; // the value to write or keep instead
    std::size_t recordSize = 0;
    int configLine = 0;          // the .cfg's line concerned, 1 to 4; 0 for none
    std::uint8_t node = 0;       // the node file concerned
    bool openFailed = false;     // NodeFileUnusable: the file did not open (error is the open's)
    FeedList list = FeedList::None;
    Text text;                   // a line of the .cfg as read
    Text detail;
    // NodeFileUnusable, NodeListEndsOpen: the walk that ended there.
    int nodesShown = 0;
    std::uint8_t lastNodeShown = 0;
    std::uint8_t nodeLoopLimit = 0; // 0 or 1 when NodeLimit asks for no other end than node 255
};

enum class PageOutcome : std::uint8_t {
    Whole,        // header, every row, footer
    CutShort,     // header and some rows, no footer
    Empty,        // no response at all
    ErrorMessage, // the 500 answer with the program's message
    Incomplete,   // the feed: one whole document, but a list empty or ended early
};

enum class Serving : std::uint8_t { Served, ProgramMissing, ProgramNotRunnable };

// One of the feed's record lists: how many records it will list of how many.
struct ListedFile {
    bool available = false; // the file opens
    std::uint64_t listed = 0;
    std::uint64_t whole = 0; // whole records in the file
};

struct PageStatus {
    PageOutcome outcome = PageOutcome::Whole;
    Serving serving = Serving::Served;
    std::uint64_t rows = 0;  // tembrix, 5morvane: the rows shown
    Text firstFile;          // the data file shown, or chat1.dat
    int nodesShown = 0;      // quandelo, the feed
    std::uint8_t lastNodeShown = 0;
    bool nodesCut = false;
    ListedFile callers;      // the feed
    ListedFile oneliners;
};

// Everything the check found about one program.
struct ProgramAssessment {
    static constexpr int Capacity = 24;

    const CheckedProgram* program = nullptr;
    const char* directory = "";   // the CGI directory, with a trailing separator
    Text executablePath;          // in the CGI directory
    // The executable's own path, links resolved, as the system reports it;
    // empty when the executable is missing.
    char resolvedExecutable[4096] = {};
    Text configPath;              // the .cfg the program reads
    PageStatus status;
    Finding findings[Capacity];
    int findingCount = 0;

    int Problems() const;
    int Notices() const;
    // The finding of that kind, or none.
    const Finding* Find(FindingKind kind) const;
};
