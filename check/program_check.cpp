// program_check.cpp - one program checked the way it will run.
//
// Every file is opened with the kit's own calls and every path composed as
// the programs compose it, so what the check finds is what the page meets.
// The kit keeps its failures in the pending I/O error; the check takes it
// after every call, so that one finding never hides the next.
#include "program_check.h"

#include <cerrno>
#include <cstring>

#include "caller_record.h"
#include "check_system.h"
#include "config_check.h"
#include "data_files.h"
#include "io.h"
#include "node_record.h"
#include "node_walk.h"
#include "oneliner_record.h"
#include "system.h"

// Each entry pairs a program's configuration description with its kind and its page text. The
// status feed has no page entry (nullptr), so CheckBoardName returns early for it and
// ReportMissingConfig takes its feed branch without reading the page text.
const CheckedProgram CheckedPrograms[4] = {
    {&LastCallersConfig, ProgramKind::LastCallers, &LastCallersProgram},
    {&NodeStatusConfig, ProgramKind::NodeStatus, &NodeStatusProgram},
    {&OnelinersConfig, ProgramKind::Oneliners, &OnelinersProgram},
    {&StatusFeedConfig, ProgramKind::StatusFeed, nullptr},
};

namespace {

// What the check knows while it works on one program.
struct Context {
    // The first three members are references taken from CheckProgram's arguments, so a Context
    // must not outlive the program entry, the directory text or the report it was built from.
    const CheckedProgram& program;
    const Text& directory;
    ProgramReport& report;
    // Composed next to the resolved executable path in CheckProgram. Every "line N of" reference
    // and every configuration finding names this path.
    Text configPath;
    ConfigReading config;
    // Set only by CheckDataDirectory, after it has reported the directory as unusable. The file
    // checks that run later then skip their own open failures, because the directory finding
    // already explains them; read failures are still reported.
    bool dataDirectoryProblem = false;
};

bool IsFeed(const Context& context)
{
    return context.program.kind == ProgramKind::StatusFeed;
}

// A path as the sysop finds it: a relative one is shown from the CGI
// directory, where the program starts.
Line& AddPath(Line& line, const Context& context, const Text& path)
{
    // The CGI directory is put in front of every path that does not start with the separator, and
    // of an empty path too. An empty DataPath therefore shows as the directory alone.
    if (path.length == 0 || path.chars[0] != System::PathSeparator)
        line.Add(context.directory);
    return line.Add(path);
}

Line& AddConfigLine(Line& line, const Context& context, const char* lineNumber)
{
    return AddPath(line.Add("line ").Add(lineNumber).Add(" of "), context, context.configPath);
}

// "is missing", "cannot be read by this account", ...: what kept a file
// from opening, in the sysop's words.
Line& AddOpenError(Line& line, std::int32_t error)
{
    // Only the five codes listed get their own words; any other code falls back to the system's
    // error text in parentheses.
    switch (error) {
    case ENOENT:
        return line.Add("is missing");
    case EACCES:
        return line.Add("cannot be read by this account (permission denied)");
    case EISDIR:
        return line.Add("is a directory, not a file");
    case EINVAL:
        return line.Add("is not a regular file (a FIFO, a device or a socket)");
    case ENOTDIR:
        return line.Add("cannot be reached: a part of its path is a file, not a directory");
    default:
        return line.Add("cannot be opened (").Add(CheckSystem::ErrorText(error)).Add(")");
    }
}

// The fix follows the error. EACCES asks for read rights on the file itself, ENOENT points at
// DataPath and at whether the BBS keeps the file there, and every other code says that DataPath
// must name the BBS's data directory. fileName is used only by the last two.
Line& AddOpenFix(Line& line, const Context& context, std::int32_t error, const Text& path, const char* fileName)
{
    line.Add(" Fix: ");
    if (error == EACCES)
        return AddPath(line.Add("let the web server's account read it (chmod o+r "), context, path)
            .Add(", or give its group the right).");
    if (error == ENOENT)
        return AddConfigLine(line.Add("check DataPath ("), context, "2")
            .Add(") and that the BBS keeps ").Add(fileName).Add(" there.");
    return AddConfigLine(line.Add("DataPath ("), context, "2")
        .Add(") must name the directory that holds the BBS's own ").Add(fileName).Add(".");
}

// --- The executable and the configuration ----------------------------------

enum class Presence : std::uint8_t { Missing, NotRunnable, Runnable };

// The result is Missing only for ENOENT. Any other examine error, a path that is not a regular
// file, or a file this account may not execute counts as NotRunnable.
Presence ExecutablePresence(const Text& path)
{
    CheckSystem::PathFacts facts = CheckSystem::Examine(path);
    if (facts.error == ENOENT)
        return Presence::Missing;
    if (facts.error != 0 || facts.kind != CheckSystem::PathKind::Regular || !CheckSystem::MayExecute(path))
        return Presence::NotRunnable;
    return Presence::Runnable;
}

// Runnable adds nothing. Each of the other two cases adds one Problem that names the HTTP answers
// the web server may give.
void ReportExecutable(Context& context, Presence presence, const Text& path)
{
    if (presence == Presence::Runnable)
        return;
    Line line;
    AddPath(line, context, path);
    if (presence == Presence::Missing)
        line.Add(" is missing beside its ").Add(context.program.config->fileName)
            .Add(": the web server has no program to run and answers 404 or 500. Fix: install it (cmake --install)"
                 " into this directory, or remove the stray .cfg.");
    else
        line.Add(" is not a file this account may run: the web server answers 403 or 500. Fix: chmod 755 ")
            .Add(path).Add(".");
    context.report.Problem(line);
}

void ReportMissingConfig(Context& context)
{
    Line line;
    AddPath(line, context, context.configPath).Add(" ");
    AddOpenError(line, context.config.openError);
    Line status;
    if (IsFeed(context)) {
        line.Add(": the feed answers 500 with a JSON error naming the file.");
        status.Add("error: answers 500 with a JSON error");
    } else {
        line.Add(": the page answers 500 with \"").Add(context.program.page->missingConfigMessage).Add("\".");
        status.Add("error message: answers 500 with \"").Add(context.program.page->missingConfigMessage).Add("\"");
    }
    // A permission failure is fixed with read rights. Any other open error, such as a missing
    // file, is fixed by writing the file, with its lines described.
    if (context.config.openError == EACCES)
        line.Add(" Fix: let the web server's account read it (chmod 644 ").Add(context.configPath).Add(").");
    else
        line.Add(" Fix: write it with the board's name on line 1, its data directory ending in / on line 2")
            .Add(context.program.kind == ProgramKind::NodeStatus || IsFeed(context)
                    ? " and one more than the last node's number on line 3."
                    : ".");
    context.report.Problem(line);
    context.report.Status(status);
}

// --- What the configuration says -------------------------------------------

void CheckBoardName(Context& context)
{
    // The feed has no page frame, so only the HTML pages get the title-length check.
    if (context.program.page == nullptr)
        return;
    const PageFrameText& frame = context.program.page->frame;
    // BoardName's room is 255 minus the title's prefix and suffix. For example, a 10-character
    // prefix and an 8-character suffix leave 237 characters.
    std::size_t longest = 255 - std::strlen(frame.titlePrefix) - std::strlen(frame.titleSuffix);
    // A name exactly as long as the room still fits; only longer names get the Notice.
    if (context.config.lines.boardName.length <= longest)
        return;
    Line line;
    line.Add("BoardName is ").Add(context.config.lines.boardName.length).Add(" characters: the title row is cut at 255"
        " characters and loses its closing markup. Fix: keep it to ").Add(longest).Add(" characters (");
    AddConfigLine(line, context, "1").Add(").");
    context.report.Notice(line);
}

void CheckConfigLineEnds(Context& context)
{
    // The Notice quotes BoardName and DataPath as they were read, so the sysop sees how the lone
    // CR joined the lines together.
    if (!context.config.loneCarriageReturn)
        return;
    Line line;
    AddPath(line, context, context.configPath)
        .Add(" ends its lines in a lone CR: everything up to 255 characters is read as BoardName (")
        .Quoted(context.config.lines.boardName).Add("), and DataPath is ").Quoted(context.config.lines.dataPath)
        .Add(". Fix: end the lines with LF or CR LF.");
    context.report.Notice(line);
}

void CheckDataPathText(Context& context)
{
    const Text& dataPath = context.config.lines.dataPath;
    // An empty DataPath is passed over here and by the separator check below. Only the
    // absolute-path check reports it.
    if (dataPath.length > 0 && (dataPath.chars[0] == ' ' || dataPath.chars[dataPath.length - 1] == ' ')) {
        Line line;
        line.Add("DataPath ").Quoted(dataPath).Add(" has leading or trailing spaces, and they are part of the path.");
        AddConfigLine(line.Add(" Fix: remove them ("), context, "2").Add(").");
        context.report.Notice(line);
    }
    // The file names are appended to DataPath directly, so a missing final separator glues the
    // name onto the last part of the path. The sample name follows the program: the oneliner file,
    // chat1.dat for the node page, and the caller file for the last-callers page and the feed.
    if (dataPath.length > 0 && dataPath.chars[dataPath.length - 1] != System::PathSeparator) {
        const char* fileName = context.program.kind == ProgramKind::Oneliners ? OnelinersFile.fileName
            : context.program.kind == ProgramKind::NodeStatus                 ? "chat1.dat"
                                                                              : CallersFile.fileName;
        Line line;
        line.Add("DataPath ").Quoted(dataPath).Add(" does not end with ").Add(&System::PathSeparator, 1)
            .Add(": the file names are put right after it (").Add(ConcatText(dataPath, fileName)).Add(")");
        // Appends the separator to a copy and probes whether the file exists there. Only an
        // examine error of 0 counts as existing, and only then is the corrected value suggested.
        Text withSeparator = dataPath;
        withSeparator.Append(System::PathSeparator);
        if (CheckSystem::Examine(ConcatText(withSeparator, fileName)).error == 0)
            line.Add("; did you mean ").Quoted(withSeparator).Add("? ").Add(ConcatText(withSeparator, fileName))
                .Add(" exists.");
        else
            line.Add(".");
        context.report.Notice(line);
    }
    // An empty DataPath lands here too, since it does not start with the separator.
    if (dataPath.length == 0 || dataPath.chars[0] != System::PathSeparator) {
        Line line;
        line.Add("DataPath ").Quoted(dataPath).Add(" is not an absolute path: the program opens its files from its"
            " current directory, which web servers commonly make the CGI directory; checked from ")
            .Add(context.directory).Add(". Fix: write the full path of the BBS's data directory.");
        context.report.Notice(line);
    }
}

// The directory that DataPath names, up to its last separator; nothing
// when it names none (the files are then in the current directory).
void CheckDataDirectory(Context& context)
{
    // Cuts back to the last separator. "/bbs/data/x" becomes "/bbs/data/", "/bbs/data/" stays
    // whole, and "data" becomes empty, so nothing is examined.
    Text directory = context.config.lines.dataPath;
    while (directory.length > 0 && directory.chars[directory.length - 1] != System::PathSeparator)
        --directory.length;
    if (directory.length == 0)
        return;
    CheckSystem::PathFacts facts = CheckSystem::Examine(directory);
    Line line;
    line.Add("DataPath's directory ");
    AddPath(line, context, directory);
    // The first matching branch chooses the words. A directory that exists and may be searched
    // returns here with nothing reported.
    if (facts.error == ENOENT)
        line.Add(" does not exist");
    else if (facts.error == ENOTDIR || (facts.error == 0 && facts.kind != CheckSystem::PathKind::Directory))
        line.Add(" is not a directory");
    else if (facts.error == EACCES)
        line.Add(" cannot be reached by this account: a directory on its way may not be searched");
    else if (facts.error != 0)
        line.Add(" cannot be reached (").Add(CheckSystem::ErrorText(facts.error)).Add(")");
    else if (!CheckSystem::MaySearch(directory))
        line.Add(" may not be searched by this account (it lacks the x right)");
    else
        return;

    // The consequence depends on the program: the two record pages answer empty, the node page
    // shows its header only, and the feed empties all three lists.
    switch (context.program.kind) {
    case ProgramKind::LastCallers:
    case ProgramKind::Oneliners:
        line.Add(": the page's response will be empty (web servers answer 500 or 502).");
        break;
    case ProgramKind::NodeStatus:
        line.Add(": the page shows its header and no node, with no footer.");
        break;
    case ProgramKind::StatusFeed:
        line.Add(": the feed's callers, nodes and oneliners will all be empty lists.");
        break;
    }
    // A permission failure, or an existing directory without the search right, is fixed with
    // rights. A missing path, a non-directory or any other error is fixed by rewriting DataPath.
    if (facts.error == EACCES || (facts.error == 0 && facts.kind == CheckSystem::PathKind::Directory))
        line.Add(" Fix: let the web server's account search it and every directory above it (chmod o+x,"
                 " or the group's x right).");
    else
        AddConfigLine(line.Add(" Fix: write the BBS's data directory, ending in /, as DataPath ("), context, "2")
            .Add(").");
    context.report.Problem(line);
    // Set only after the Problem has been added, so the later file checks do not repeat the same
    // cause.
    context.dataDirectoryProblem = true;
}

// --- The record files: callers.dat, oneliner.dat -----------------------------

// What reading a data file as the page reads it met.
struct ScanResult {
    std::int32_t error = 0;       // a read that failed: the system's code
    std::uint64_t bytes = 0;      // read before the end or the failure
    std::uint64_t records = 0;    // whole records among them
    std::uint64_t beyondRoom = 0; // whole records with a length beyond its room
    std::uint64_t firstBeyondRoom = 0; // the first of them, counted from 1
};

// Gathers one data file's path, its open error and what the scan met.
struct RecordFileCheck {
    Text path;
    std::int32_t openError = 0;
    ScanResult scan;
    std::uint64_t leftover = 0; // bytes after the last whole record
};

// A single RecordFile at namespace scope, reused by every OpenAndScan. Each scan opens and closes
// it, so scans run one after another and never overlap.
RecordFile scannedFile;

RecordFileCheck OpenAndScan(const Text& dataPath, const DataFileLayout& layout)
{
    RecordFileCheck check;
    check.path = DataFilePath(dataPath, layout);
    RecordFile& file = scannedFile;
    // A static buffer sized for the larger record. The static_assert keeps it large enough for
    // oneliner records as well.
    static unsigned char record[CallerRecord::Size];
    static_assert(CallerRecord::Size >= OnelinerRecord::Size, "the record buffer holds every record");
    OpenRecordFile(file, check.path, layout.recordSize);
    check.openError = TakeIoError();
    // On an open failure the scan stays all zero and leftover stays 0.
    if (check.openError != 0)
        return check;
    ScanResult& scan = check.scan;
    // The loop ends at end of file, on a short final record, or on a failed read. A short record
    // is not counted as an error here; it shows up through leftover instead.
    for (;;) {
        if (AtEndOfFile(file)) {
            scan.error = TakeIoError();
            break;
        }
        ReadRecord(file, record);
        if (std::int32_t error = TakeIoError(); error != 0) {
            if (error != ShortRecordRead)
                scan.error = error;
            break;
        }
        // A record is counted only after a whole, error-free read.
        ++scan.records;
        if (HasLengthBeyondRoom(layout, record)) {
            // The position is counted from 1. If the third record read is the first one flagged,
            // firstBeyondRoom is 3.
            if (scan.beyondRoom == 0)
                scan.firstBeyondRoom = scan.records;
            ++scan.beyondRoom;
        }
    }
    // leftover is what the file position holds beyond whole records. A position of 340 with
    // 100-byte records gives leftover 40.
    scan.bytes = file.position;
    check.leftover = scan.bytes % layout.recordSize;
    CloseFile(file);
    // The close error is taken and dropped so that it cannot be read as the next call's failure.
    TakeIoError();
    return check;
}

void ReportBeyondRoom(Context& context, const RecordFileCheck& check)
{
    if (check.scan.beyondRoom == 0)
        return;
    Line line;
    // Reads, for example, "2 records of 50 in" followed by the path, with the number of the first
    // flagged record after it.
    AddCount(line, check.scan.beyondRoom, "record", "records").Add(" of ").Add(check.scan.records).Add(" in ");
    AddPath(line, context, check.path).Add(" (the first is number ").Add(check.scan.firstBeyondRoom)
        .Add(") hold a length byte beyond its field's room: the text runs on into the fields after it and is cut"
             " at the record's end.");
    context.report.Notice(line);
}

// tembrix and 5morvane: the whole page is one file's records.
void CheckRecordPage(Context& context, const DataFileLayout& layout, const char* singular, const char* plural)
{
    RecordFileCheck check = OpenAndScan(context.config.lines.dataPath, layout);
    Line status;
    // An open failure always gives an "empty" status. Its Problem is left out when the data
    // directory was already reported.
    if (check.openError != 0) {
        if (!context.dataDirectoryProblem) {
            Line line;
            AddOpenError(AddPath(line, context, check.path).Add(" "), check.openError)
                .Add(": the page's response will be empty (web servers answer 500 or 502).");
            AddOpenFix(line, context, check.openError, check.path, layout.fileName);
            context.report.Problem(line);
        }
        context.report.Status(status.Add("empty: the response will be empty"));
        return;
    }

    const std::uint64_t rows = check.scan.records;
    // Either a failed read or a partial record at the end makes the page stop after the whole
    // rows, without its footer.
    if (check.scan.error != 0 || check.leftover != 0) {
        Line line;
        AddPath(line, context, check.path);
        if (check.scan.error != 0)
            line.Add(": reading fails after ").Add(check.scan.bytes).Add(" bytes (")
                .Add(CheckSystem::ErrorText(check.scan.error)).Add(")");
        else
            line.Add(" is ").Add(check.scan.bytes).Add(" bytes, not a whole number of ").Add(layout.recordSize)
                .Add("-byte records");
        AddCount(line.Add(": the page stops after "), rows, "row", "rows").Add(" with no footer.");
        // The truncate advice is given only for a partial record, not for a read failure. It keeps
        // rows × recordSize bytes: 3 whole 100-byte records give "truncate -s 300".
        if (check.scan.error == 0)
            AddPath(line.Add(" Fix: if the BBS was writing it, check again; if it stays so, its last record is"
                             " damaged: keep the ").Add(rows).Add(" whole records with truncate -s ")
                        .Add(rows * layout.recordSize).Add(" "), context, check.path)
                .Add(" after a backup.");
        context.report.Problem(line);
        AddCount(status.Add("cut short: "), rows, singular, plural).Add(", then no footer");
    } else {
        AddPath(AddCount(status.Add("ok: "), rows, singular, plural).Add(" from "), context, check.path);
    }
    context.report.Status(status);
    // The beyond-room Notice follows the Status, whether the page was whole or cut short.
    ReportBeyondRoom(context, check);
}

// --- The nodes: chat1.dat, chat2.dat, ... -------------------------------------

struct NodeWalk : NodeWalkEnd {
    // Filled only when the walk failed.
    Text failedPath;
    int beyondRoom = 0;
    Text firstBeyondRoom;
};

// The page's own walk, noting the node files whose length bytes run past
// their fields.
NodeWalk WalkNodesOf(const Text& dataPath, std::uint8_t limit)
{
    NodeWalk walk;
    // The lambda writes beyondRoom and firstBeyondRoom through its reference while WalkNodes runs.
    // Afterwards only the NodeWalkEnd part is assigned, so those counts survive. The
    // post-increment tests the old count, so only the first flagged node sets the path. Returning
    // true keeps the walk going.
    static_cast<NodeWalkEnd&>(walk) = WalkNodes(dataPath, limit, [&walk, &dataPath](std::uint8_t node, const NodeRecord& record) {
        if (HasLengthBeyondRoom(NodeFile, record.bytes) && walk.beyondRoom++ == 0)
            walk.firstBeyondRoom = NodeFilePath(dataPath, node);
        return true;
    });
    if (walk.failed)
        walk.failedPath = NodeFilePath(dataPath, walk.failedNode);
    return walk;
}

// "nodes 1 to 4", "node 1", "nodes 1 to 255 and node 0".
Line& AddNodeRange(Line& line, int shown, std::uint8_t lastShown)
{
    // Examples: shown 1 gives "node 1", shown 4 with lastShown 4 gives "nodes 1 to 4", and
    // lastShown 0 means the walk went past 255 on to node 0.
    if (shown == 1)
        return line.Add("node 1");
    if (lastShown == 0)
        return line.Add("nodes 1 to 255 and node 0");
    return line.Add("nodes 1 to ").Add(lastShown);
}

// Why the loop runs to node 255 when NodeLimit asks for no other end.
Line& AddOpenEndedLimit(Line& line, const Text& nodeLimit, std::uint8_t limit, bool feed)
{
    // Called by CheckNodes only when the limit is 0 or 1. It explains the NodeLimit text as empty,
    // as no number (naming a trailing space when there is one), or as out of range. A valid number
    // such as "0" or "1" gets no reason phrase.
    ParsedNumber number = ParseNumber(nodeLimit);
    line.Add("NodeLimit ").Quoted(nodeLimit);
    if (nodeLimit.length == 0)
        line.Add(" is empty");
    else if (number.errorPosition != 0)
        line.Add(nodeLimit.chars[nodeLimit.length - 1] == ' ' ? " is no number (a trailing space makes it none)"
                                                               : " is no number");
    else if (number.value < 0 || number.value > 255)
        line.Add(" is outside 0 to 255");
    line.Add(feed ? ", so the feed visits nodes 1 to 255" : ", so the page visits nodes 1 to 255");
    // A limit of 1 adds "and then node 0" to the range that is named.
    return line.Add(limit == 1 ? " and then node 0; " : "; ");
}

// Shared by the node page and the feed. It writes a short range into summary, reports a failed
// walk and flagged node files, and returns the walk for the caller's status.
NodeWalk CheckNodes(Context& context, Line& summary)
{
    const std::uint8_t limit = NodeLoopLimit(context.config.lines.nodeLimit);
    const bool feed = IsFeed(context);
    NodeWalk walk = WalkNodesOf(context.config.lines.dataPath, limit);
    // There are three summaries: the whole range, no node at all, or the range that was shown
    // before the failure, worded for the feed or for the page.
    if (!walk.failed) {
        AddNodeRange(summary, walk.shown, walk.lastShown);
    } else if (walk.shown == 0) {
        summary.Add(feed ? "no node" : "the header and no node, then no footer");
    } else {
        AddNodeRange(summary, walk.shown, walk.lastShown).Add(feed ? " only" : ", then no footer");
    }

    // An open failure under a known data-directory problem is left to that finding; a read failure
    // is still reported.
    if (walk.failed && !(context.dataDirectoryProblem && walk.openError != 0)) {
        Line line;
        if (limit == 0 || limit == 1)
            AddOpenEndedLimit(line, context.config.lines.nodeLimit, limit, feed);
        AddPath(line, context, walk.failedPath).Add(" ");
        if (walk.openError != 0)
            AddOpenError(line, walk.openError);
        else if (walk.readError == ShortRecordRead)
            line.Add("is ").Add(walk.bytesRead).Add(" bytes, shorter than one ").Add(NodeRecord::Size)
                .Add("-byte record");
        else
            line.Add("cannot be read (").Add(CheckSystem::ErrorText(walk.readError)).Add(")");
        if (feed)
            line.Add(walk.shown == 0 ? ": the feed lists no node." : ": the feed lists ");
        else
            line.Add(walk.shown == 0 ? ": the page shows its header and no node, with no footer."
                                     : ": the page stops after node ");
        // The feed names the range it lists; the page names the last node it shows before it
        // stops.
        if (walk.shown > 0) {
            if (feed)
                AddNodeRange(line, walk.shown, walk.lastShown).Add(" only.");
            else
                line.Add(walk.lastShown).Add(" with no footer.");
        }

        line.Add(" Fix: ");
        // The fix is chosen in this order: permission, short record, node 1, node 0, then any
        // other node. For failedNode 5 it reads "if the board has nodes 1 to 4, write 5 as
        // NodeLimit… otherwise bring back chat5.dat".
        const std::uint8_t node = walk.failedNode;
        if (walk.openError == EACCES)
            AddPath(line.Add("let the web server's account read it (chmod o+r "), context, walk.failedPath)
                .Add(").");
        else if (walk.openError == 0 && walk.readError == ShortRecordRead)
            line.Add("if the BBS was writing it, check again; if it stays short, the node's file is damaged.");
        else if (node == 1)
            line.Add("the program always visits node 1, so chat1.dat must be there; check DataPath.");
        else if (node == 0)
            AddConfigLine(line.Add("write 0 as NodeLimit ("), context, "3").Add(") for nodes 1 to 255.");
        else
            AddConfigLine(line.Add("if the board has nodes 1 to ").Add(node - 1U).Add(", write ").Add(node)
                              .Add(" as NodeLimit ("), context, "3")
                .Add("); otherwise bring back chat").Add(node).Add(".dat.");
        context.report.Problem(line);
    }

    if (walk.beyondRoom > 0) {
        Line line;
        AddCount(line, static_cast<std::uint64_t>(walk.beyondRoom), "node file", "node files")
            .Add(" (the first is ");
        AddPath(line, context, walk.firstBeyondRoom)
            .Add(") hold a length byte beyond its field's room: the text runs on into the fields after it and is"
                 " cut at the record's end.");
        context.report.Notice(line);
    }
    return walk;
}

// A whole walk gives, for example, "ok: nodes 1 to 4 from" followed by the chat1.dat path and "to
// chat4.dat". A single node leaves out the "to" part.
void CheckNodePage(Context& context)
{
    Line range;
    const NodeWalk walk = CheckNodes(context, range);
    Line status;
    if (walk.failed) {
        status.Add("cut short: ").Add(range.Bytes(), range.Size());
    } else {
        status.Add("ok: ").Add(range.Bytes(), range.Size()).Add(" from ");
        AddPath(status, context, NodeFilePath(context.config.lines.dataPath, 1));
        if (walk.shown > 1)
            status.Add(" to chat").Add(walk.lastShown).Add(".dat");
    }
    context.report.Status(status);
}

// --- bbs-status: the three lists of one JSON document -------------------------

// A list that cannot be read is an empty list in the feed: the response is
// whole, the board's state is not, so it counts as a problem.
bool CheckFeedList(Context& context, const DataFileLayout& layout, const char* listName, Line& summary,
    const char* singular, const char* plural)
{
    // Returns false when the list cannot be opened or a read fails. A partial final record is only
    // a Notice and still counts as whole, since the feed leaves that record out.
    RecordFileCheck check = OpenAndScan(context.config.lines.dataPath, layout);
    if (check.openError != 0) {
        if (!context.dataDirectoryProblem) {
            Line line;
            AddOpenError(AddPath(line, context, check.path).Add(" "), check.openError)
                .Add(": the feed's \"").Add(listName).Add("\" list will be empty.");
            AddOpenFix(line, context, check.openError, check.path, layout.fileName);
            context.report.Problem(line);
        }
        summary.Add("no ").Add(plural);
        return false;
    }
    // The count is written before the error check, so after a failed read the summary shows the
    // records read up to that point.
    AddCount(summary, check.scan.records, singular, plural);
    if (check.scan.error != 0) {
        Line line;
        AddPath(line, context, check.path).Add(": reading fails after ").Add(check.scan.bytes).Add(" bytes (")
            .Add(CheckSystem::ErrorText(check.scan.error)).Add("): the feed's \"").Add(listName)
            .Add("\" list ends there.");
        context.report.Problem(line);
        // After a failed read the beyond-room Notice is not reported.
        return false;
    }
    if (check.leftover != 0) {
        Line line;
        AddPath(line, context, check.path).Add(" ends ").Add(check.leftover)
            .Add(" bytes into a record: the feed leaves that partial record out.");
        context.report.Notice(line);
    }
    ReportBeyondRoom(context, check);
    return true;
}

void CheckFeed(Context& context)
{
    Line lists;
    // The summary joins callers, nodes and oneliners with ", " in that order.
    bool whole = CheckFeedList(context, CallersFile, "callers", lists, "caller", "callers");
    lists.Add(", ");
    const bool nodesCut = CheckNodes(context, lists).failed;
    lists.Add(", ");
    // The call comes before "&& whole" so the oneliners are checked even when the callers list
    // already failed.
    whole = CheckFeedList(context, OnelinersFile, "oneliners", lists, "oneliner", "oneliners") && whole;
    Line status;
    // Example: "incomplete: 12 callers, no node, 5 oneliners". Any failed list or a cut node walk
    // makes it incomplete.
    status.Add(whole && !nodesCut ? "ok: " : "incomplete: ").Add(lists.Bytes(), lists.Size());
    context.report.Status(status);
}

} // namespace

// Returns false only when both the executable and its configuration are missing (ENOENT), so there
// is nothing of this program to report. Every other case reports findings and returns true.
bool CheckProgram(const CheckedProgram& program, const Text& directory, ProgramReport& report)
{
    const Text executablePath = ConcatText(directory, program.config->program);
    // The program reads its configuration beside its own path, links
    // resolved; without an executable, beside where it belongs.
    Text resolvedPath;
    // When the links cannot be resolved, the unresolved path is used as it stands.
    if (!CheckSystem::ResolvePath(executablePath, resolvedPath))
        resolvedPath = executablePath;
    // config starts empty here and is read just below, once the configuration path is known.
    Context context{program, directory, report, ConfigFilePath(resolvedPath, *program.config), {}};
    const Presence presence = ExecutablePresence(executablePath);
    context.config = ReadConfiguration(context.configPath, *program.config);
    if (presence == Presence::Missing && context.config.openError == ENOENT)
        return false;

    ReportExecutable(context, presence, executablePath);
    // Without a readable configuration nothing else can be checked, so only the executable and
    // configuration findings are reported.
    if (context.config.openError != 0) {
        ReportMissingConfig(context);
        return true;
    }
    CheckConfigLineEnds(context);
    CheckBoardName(context);
    CheckDataPathText(context);
    // CheckDataDirectory must run before the file checks below, since it sets
    // dataDirectoryProblem, which they read.
    CheckDataDirectory(context);
    switch (program.kind) {
    case ProgramKind::LastCallers:
        CheckRecordPage(context, CallersFile, "caller", "callers");
        break;
    case ProgramKind::Oneliners:
        CheckRecordPage(context, OnelinersFile, "oneliner", "oneliners");
        break;
    case ProgramKind::NodeStatus:
        CheckNodePage(context);
        break;
    case ProgramKind::StatusFeed:
        CheckFeed(context);
        break;
    }
    // The files are checked all the same, for when the program is put back.
    if (presence != Presence::Runnable) {
        Line status;
        status.Add(presence == Presence::Missing ? "not served, the program is missing; its files: "
                                                 : "not served, the program may not be run; its files: ");
        // Reads back the status that the switch above reported and puts it after the "not served"
        // words, so this must come after the switch.
        report.Status(status.Add(report.StatusLine().Bytes(), report.StatusLine().Size()));
    }
    return true;
}
