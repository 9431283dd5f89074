// findings.h - what the check finds out about one program, as data: what
// its page will do, and each thing worth the sysop's attention with its
// file, its figures and the fix it calls for. Everything here is decided by
// the assessment; wording.h only puts it into words.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "config.h"

struct CheckedProgram;

enum class Severity : std::uint8_t {
    Problem, // the page will be empty, cut short or an error message
    Notice,  // worth knowing; the page still comes out whole
};

// Why a file or a directory could not be used, as the system layer tells
// its error codes apart.
enum class Trouble : std::uint8_t {
    Missing,
    Denied,         // this account may not read or search it
    IsDirectory,    // a directory where a file belongs
    NotRegularFile, // a FIFO, a device or a socket
    PathThroughFile, // a part of its path is a file, not a directory
    Other,          // the system's own words say what
};

struct Failure {
    Trouble trouble = Trouble::Other;
    std::string systemWords; // the system's text for the error
};

// The feed's lists, and which of them a finding is about; None for a page.
enum class FeedList : std::uint8_t { None, Callers, Nodes, Oneliners };

// What NodeLimit asks for, when it asks for no end before node 255.
enum class NodeLimitReading : std::uint8_t {
    Number,        // a number from 0 to 255
    Empty,
    NoNumber,
    TrailingSpace, // a number but for a trailing space, which makes it none
    OutOfRange,    // a number outside 0 to 255
};

// The node loop NodeLimit makes, as the node walk takes it.
struct NodeLoop {
    std::string nodeLimit;     // the line as read
    NodeLimitReading reading = NodeLimitReading::Number;
    bool openEnded = false;    // visits nodes 1 to 255
    bool thenNodeZero = false; // and node 0 after them
};

// What makes DataPath's bytes another path than the sysop wrote (Windows):
// UTF-8, as an editor saved it, or characters of the OEM code page, in
// which the programs take it, that the ANSI one, in which it is opened, lacks.
enum class DataPathCoding : std::uint8_t { Utf8, LacksAnsi };

// What the sysop does about a finding.
enum class Fix : std::uint8_t {
    None,
    InstallProgram,        // install it into the directory, or remove the stray .cfg
    AllowRunning,          // chmod 755 the executable
    AllowReading,          // read access for the web server's account
    AllowSearching,        // search access to the directory and those above it
    WriteConfig,           // write the .cfg, line by line
    ShortenDirectory,      // install the programs in a shorter directory
    EndLinesWithLineFeed,
    ShortenBoardName,
    RemoveSpaces,
    WriteAbsoluteDataPath,
    WriteDataPath,         // write the data directory as DataPath
    CheckDataPath,         // DataPath, and that the BBS keeps the file there
    NameDataDirectory,     // DataPath must name the directory of the BBS's own file
    TruncateToWholeRecords,
    CheckAgain,            // the BBS may have been writing it
    KeepFirstNode,         // node 1 is always visited
    WriteNodeLimit,        // NodeLimit to end before the missing node, or bring it back
    WriteNodeLimitZero,    // NodeLimit 0 for nodes 1 to 255
    StateNodeLimit,        // NodeLimit that says where the board ends
    WriteListLimit,
    SaveWithoutByteOrderMark, // Notepad: Encoding ANSI
    WriteAsciiDataPath,       // a DataPath of plain ASCII: the folder's short name
    WriteUncPath,             // the share's UNC path in place of a mapped drive letter
    WritePrivacy,          // full, no-locations or initials
    ShortenLine,           // keep the .cfg's line to the bytes the program reads
};

// Each kind of finding with the figures it needs; Finding::path is the
// file or directory concerned, shown as the sysop finds it.
namespace Found {
struct ExecutableMissing {
    std::string configFileName; // the .cfg that lies there without it
};
struct ExecutableNotRunnable {};
struct ConfigUnopenable {
    Failure failure;
};
struct DirectoryPathTooLong { // path: the .cfg the program looks for instead
    std::uint64_t directoryLength = 0;
    std::uint64_t pathLimit = 0; // where the program's own path is cut
    std::uint64_t longestDirectory = 0;
};
struct ConfigLoneCarriageReturn {
    std::string boardName; // as the program reads them
    std::string dataPath;
    std::uint64_t lineLimit = 0;
};
struct BoardNameTooLong {
    std::uint64_t length = 0;
    std::uint64_t lineLimit = 0; // where the title row is cut
    std::uint64_t longest = 0;   // that keeps the row whole
};
struct DataPathSpaces {
    std::string dataPath;
};
struct DataPathWithoutSeparator {
    std::string dataPath;
    std::string composedPath; // the first data file's path as the program composes it
    std::string meant;        // DataPath with the separator, when that file is there; else empty
    std::string meantPath;    // that file
};
struct DataPathRelative {
    std::string dataPath;
    std::string readFrom; // the CGI directory
};
struct DataDirectoryUnreachable {
    Failure failure;
};
struct DataDirectoryNotSearchable {};
struct DataFileUnopenable {
    Failure failure;
    FeedList list = FeedList::None;
    std::string fileName; // the BBS's own name for it
};
struct DataFileReadFails {
    std::uint64_t bytesRead = 0;
    Failure failure;
    std::uint64_t rowsShown = 0; // whole records before the failure
    FeedList list = FeedList::None;
};
struct DataFilePartialRecord {
    std::uint64_t fileSize = 0;
    std::uint64_t recordSize = 0;
    std::uint64_t wholeRecords = 0;
    std::uint64_t bytesAfter = 0; // after the last whole record
    std::uint64_t keepBytes = 0;  // the size that keeps the whole records
    FeedList list = FeedList::None;
};
struct LengthBeyondRoom {
    std::uint64_t records = 0; // with a length beyond its field's room
    std::uint64_t ofRecords = 0;
    std::uint64_t firstRecord = 0; // counted from 1
};
struct NodeFileUnusable {
    NodeLoop loop;
    std::uint8_t node = 0;
    bool opened = false;  // else failure is the open's
    Failure failure;      // when it did not open, or its read failed
    bool shortRecord = false; // opened, but shorter than a record
    std::uint64_t bytesRead = 0;
    std::uint64_t recordSize = 0;
    int nodesShown = 0;
    std::uint8_t lastNodeShown = 0;
};
struct NodeListEndsOpen { // path: the first node file the board lacks
    NodeLoop loop;
    int nodesShown = 0;
    std::uint8_t lastNodeShown = 0;
    std::uint8_t nodeLimit = 0; // that says so
};
struct NodeFilesBeyondRoom { // path: the first such node file
    std::uint64_t nodeFiles = 0;
};
struct ConfigByteOrderMark {}; // path: the .cfg, whose BoardName starts with it
struct DataPathEncoding {
    std::string dataPath;
    DataPathCoding coding = DataPathCoding::Utf8;
};
struct DataPathMappedDrive { // Windows: a drive letter mapped to a network share
    std::string dataPath;
    std::string drive;   // "M:"
    std::string uncPath; // DataPath on the share, when the system names it; else empty
};
struct ListLimitFallsBack {
    std::string listLimit;
    std::int32_t largest = 0; // what ListLimit may ask for, from 1
    std::int32_t listed = 0;  // what the feed lists instead
};
struct PrivacyUnrecognised {
    std::string word;                   // the line as read
    Privacy takenAs = Privacy::Initials; // what the feed publishes instead
};
struct ConfigLineCut { // configLine: the line cut
    std::uint64_t length = 0;    // the line's bytes in the file, its end aside
    std::uint64_t lineLimit = 0; // the bytes the program reads of it
    std::string kept;            // the line as read
    int hiddenNames = 0;         // Hidden: the names the feed applies from what it reads
};
} // namespace Found

// The kinds, in the order of FindingFacts' alternatives.
enum class FindingKind : std::uint8_t {
    ExecutableMissing,
    ExecutableNotRunnable,
    ConfigUnopenable,
    DirectoryPathTooLong,
    ConfigLoneCarriageReturn,
    BoardNameTooLong,
    DataPathSpaces,
    DataPathWithoutSeparator,
    DataPathRelative,
    DataDirectoryUnreachable,
    DataDirectoryNotSearchable,
    DataFileUnopenable,
    DataFileReadFails,
    DataFilePartialRecord,
    LengthBeyondRoom,
    NodeFileUnusable,
    NodeListEndsOpen,
    NodeFilesBeyondRoom,
    ListLimitFallsBack,
    ConfigByteOrderMark,
    DataPathEncoding,
    DataPathMappedDrive,
    PrivacyUnrecognised,
    ConfigLineCut,
};

using FindingFacts = std::variant<Found::ExecutableMissing, Found::ExecutableNotRunnable, Found::ConfigUnopenable,
    Found::DirectoryPathTooLong, Found::ConfigLoneCarriageReturn, Found::BoardNameTooLong, Found::DataPathSpaces,
    Found::DataPathWithoutSeparator, Found::DataPathRelative, Found::DataDirectoryUnreachable,
    Found::DataDirectoryNotSearchable, Found::DataFileUnopenable, Found::DataFileReadFails,
    Found::DataFilePartialRecord, Found::LengthBeyondRoom, Found::NodeFileUnusable, Found::NodeListEndsOpen,
    Found::NodeFilesBeyondRoom, Found::ListLimitFallsBack, Found::ConfigByteOrderMark, Found::DataPathEncoding,
    Found::DataPathMappedDrive, Found::PrivacyUnrecognised, Found::ConfigLineCut>;

static_assert(std::variant_size_v<FindingFacts> == static_cast<std::size_t>(FindingKind::ConfigLineCut) + 1,
    "one kind for each alternative");

struct Finding {
    Severity severity = Severity::Problem;
    std::string path; // the file or directory concerned, as the sysop finds it
    int configLine = 0; // the .cfg's line concerned (kit's ConfigLine); 0 for none
    Fix fix = Fix::None;
    FindingFacts facts;

    FindingKind Kind() const { return static_cast<FindingKind>(facts.index()); }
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
    bool available = false; // the file opens and reads to its end
    std::uint64_t listed = 0;
    std::uint64_t whole = 0; // whole records in the file
};

struct PageStatus {
    PageOutcome outcome = PageOutcome::Whole;
    Serving serving = Serving::Served;
    std::uint64_t rows = 0;   // tembrix, 5morvane: the rows shown
    std::string firstFile;    // the data file shown, or node 1's
    std::string lastNodeFile; // the last node file shown, by its name only
    int nodesShown = 0;       // quandelo, the feed
    std::uint8_t lastNodeShown = 0;
    bool nodesCut = false;
    ListedFile callers;       // the feed
    ListedFile oneliners;
    Privacy privacy = Privacy::Full; // the feed: what it publishes of people, as it takes line 5
    int hiddenNames = 0;             // the feed: the names of line 6 it can match
};

// Everything the check found about one program.
struct ProgramAssessment {
    const CheckedProgram* program = nullptr;
    std::string directory;          // the CGI directory, with a trailing separator
    std::string executablePath;     // in the CGI directory
    // The executable's own path, links resolved, as the system reports it;
    // empty when the executable is missing.
    std::string resolvedExecutable;
    std::string configPath;         // the .cfg the program reads
    PageStatus status;
    std::vector<Finding> findings;

    int Problems() const;
    int Notices() const;
    // The first finding of that kind, or none.
    const Finding* Find(FindingKind kind) const;
    template <typename Facts>
    const Facts* Find() const
    {
        for (const Finding& finding : findings) {
            if (const Facts* facts = std::get_if<Facts>(&finding.facts))
                return facts;
        }
        return nullptr;
    }
};
