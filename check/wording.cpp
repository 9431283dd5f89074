// wording.cpp - the sentences of the check's report, made from its
// findings.
#include "wording.h"

#include <cerrno>
#include <cstring>

#include "assessment.h"
#include "check_system.h"
#include "data_files.h"
#include "io.h"
#include "node_record.h"
#include "system.h"

namespace {

bool IsFeed(const ProgramAssessment& assessment)
{
    return assessment.program->kind == ProgramKind::StatusFeed;
}

// A path as the sysop finds it: a relative one is shown from the CGI
// directory, where the program starts.
Line& AddPath(Line& line, const ProgramAssessment& assessment, const Text& path)
{
    if (path.length == 0 || path.chars[0] != System::PathSeparator)
        line.Visible(assessment.directory);
    return line.Visible(path);
}

Line& AddConfigLine(Line& line, const ProgramAssessment& assessment, int number)
{
    line.Add("line ").Add(static_cast<std::uint64_t>(number)).Add(" of ");
    return AddPath(line, assessment, assessment.configPath);
}

// "is missing", "cannot be read by this account", ...: what kept a file
// from opening.
Line& AddOpenError(Line& line, std::int32_t error)
{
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

Line& AddOpenFix(Line& line, const ProgramAssessment& assessment, const Finding& finding, const char* fileName)
{
    line.Add(" Fix: ");
    if (finding.error == EACCES)
        return AddPath(line.Add("let the web server's account read it (chmod o+r "), assessment, finding.path)
            .Add(", or give its group the right).");
    if (finding.error == ENOENT)
        return AddConfigLine(line.Add("check DataPath ("), assessment, 2)
            .Add(") and that the BBS keeps ").Add(fileName).Add(" there.");
    return AddConfigLine(line.Add("DataPath ("), assessment, 2)
        .Add(") must name the directory that holds the BBS's own ").Add(fileName).Add(".");
}

const char* ListName(FeedList list)
{
    switch (list) {
    case FeedList::Callers:
        return "callers";
    case FeedList::Nodes:
        return "nodes";
    case FeedList::Oneliners:
        return "oneliners";
    case FeedList::None:
        break;
    }
    return "";
}

// "nodes 1 to 4", "node 1", "nodes 1 to 255 and node 0".
Line& AddNodeRange(Line& line, int shown, std::uint8_t lastShown)
{
    if (shown == 1)
        return line.Add("node 1");
    if (lastShown == 0)
        return line.Add("nodes 1 to 255 and node 0");
    return line.Add("nodes 1 to ").Add(lastShown);
}

// Why NodeLimit asks for no end before node 255.
Line& AddOpenEndedLimit(Line& line, const Text& nodeLimit)
{
    ParsedNumber number = ParseNumber(nodeLimit);
    line.Add("NodeLimit ").Quoted(nodeLimit);
    if (nodeLimit.length == 0)
        line.Add(" is empty");
    else if (number.errorPosition != 0)
        line.Add(nodeLimit.chars[nodeLimit.length - 1] == ' ' ? " is no number (a trailing space makes it none)"
                                                               : " is no number");
    else if (number.value < 0 || number.value > 255)
        line.Add(" is outside 0 to 255");
    return line;
}

// --- What the page will show -------------------------------------------------

Line& AddRecordCount(Line& line, const ProgramAssessment& assessment, std::uint64_t count)
{
    return assessment.program->kind == ProgramKind::Oneliners ? AddCount(line, count, "oneliner", "oneliners")
                                                              : AddCount(line, count, "caller", "callers");
}

Line& AddFeedList(Line& line, const ListedFile& file, const char* singular, const char* plural)
{
    if (!file.available && file.whole == 0)
        return line.Add("no ").Add(plural);
    if (file.listed < file.whole)
        return line.Add(file.listed).Add(" of ").Add(file.whole).Add(" ").Add(plural);
    return AddCount(line, file.listed, singular, plural);
}

Line& AddPageStatus(Line& line, const ProgramAssessment& assessment)
{
    const PageStatus& status = assessment.status;
    const ProgramKind kind = assessment.program->kind;
    if (status.outcome == PageOutcome::ErrorMessage) {
        if (kind == ProgramKind::StatusFeed)
            return line.Add("error: answers 500 with a JSON error");
        return line.Add("error message: answers 500 with \"").Add(assessment.program->page->missingConfigMessage)
            .Add("\"");
    }
    if (kind == ProgramKind::StatusFeed) {
        line.Add(status.outcome == PageOutcome::Incomplete ? "incomplete: " : "ok: ");
        AddFeedList(line, status.callers, "caller", "callers").Add(", ");
        if (status.nodesShown == 0)
            line.Add("no node");
        else
            AddNodeRange(line, status.nodesShown, status.lastNodeShown).Add(status.nodesCut ? " only" : "");
        return AddFeedList(line.Add(", "), status.oneliners, "oneliner", "oneliners");
    }
    if (kind == ProgramKind::NodeStatus) {
        if (status.outcome == PageOutcome::CutShort) {
            line.Add("cut short: ");
            if (status.nodesShown == 0)
                return line.Add("the header and no node, then no footer");
            return AddNodeRange(line, status.nodesShown, status.lastNodeShown).Add(", then no footer");
        }
        AddPath(AddNodeRange(line.Add("ok: "), status.nodesShown, status.lastNodeShown).Add(" from "), assessment,
            status.firstFile);
        if (status.nodesShown > 1)
            line.Add(" to chat").Add(status.lastNodeShown).Add(".dat");
        return line;
    }
    switch (status.outcome) {
    case PageOutcome::Empty:
        return line.Add("empty: the response will be empty");
    case PageOutcome::CutShort:
        return AddRecordCount(line.Add("cut short: "), assessment, status.rows).Add(", then no footer");
    default:
        return AddPath(AddRecordCount(line.Add("ok: "), assessment, status.rows).Add(" from "), assessment,
            status.firstFile);
    }
}

// --- The executable and the configuration ------------------------------------

void WordConfigUnopenable(Line& line, const ProgramAssessment& assessment, const Finding& finding)
{
    AddOpenError(AddPath(line, assessment, finding.path).Add(" "), finding.error);
    if (IsFeed(assessment))
        line.Add(": the feed answers 500 with a JSON error naming the file.");
    else
        line.Add(": the page answers 500 with \"").Add(assessment.program->page->missingConfigMessage).Add("\".");
    if (finding.error == EACCES) {
        AddPath(line.Add(" Fix: let the web server's account read it (chmod 644 "), assessment, finding.path)
            .Add(").");
        return;
    }
    line.Add(" Fix: write it with the board's name on line 1, its data directory ending in / on line 2");
    if (IsFeed(assessment))
        line.Add(", one more than the last node's number on line 3 and, if you like, how many callers and oneliners"
                 " to list on line 4 (1 to 10000, 20 without it).");
    else if (assessment.program->kind == ProgramKind::NodeStatus)
        line.Add(" and one more than the last node's number on line 3.");
    else
        line.Add(".");
}

void WordDirectoryPathTooLong(Line& line, const ProgramAssessment& assessment, const Finding& finding)
{
    line.Add("the path of the program's directory is ").Add(finding.bytes)
        .Add(" characters long: the program's own path is cut at 255 characters, so it looks for its configuration"
             " at ");
    AddPath(line, assessment, finding.path);
    if (IsFeed(assessment))
        line.Add(" and answers 500 with a JSON error.");
    else
        line.Add(" and answers 500 with \"").Add(assessment.program->page->missingConfigMessage).Add("\".");
    line.Add(" Fix: install the programs in a directory whose path has at most ").Add(finding.suggested)
        .Add(" characters.");
}

// --- Callers, oneliners and nodes ---------------------------------------------

const char* DataFileName(const ProgramAssessment& assessment, const Finding& finding)
{
    if (finding.list == FeedList::Oneliners || assessment.program->kind == ProgramKind::Oneliners)
        return OnelinersFile.fileName;
    return CallersFile.fileName;
}

void WordDataDirectory(Line& line, const ProgramAssessment& assessment, const Finding& finding)
{
    AddPath(line.Add("DataPath's directory "), assessment, finding.path);
    if (finding.kind == FindingKind::DataDirectoryNotSearchable)
        line.Add(" may not be searched by this account (it lacks the x right)");
    else if (finding.error == ENOENT)
        line.Add(" does not exist");
    else if (finding.error == ENOTDIR)
        line.Add(" is not a directory");
    else if (finding.error == EACCES)
        line.Add(" cannot be reached by this account: a directory on its way may not be searched");
    else
        line.Add(" cannot be reached (").Add(CheckSystem::ErrorText(finding.error)).Add(")");

    switch (assessment.program->kind) {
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
    if (finding.kind == FindingKind::DataDirectoryNotSearchable || finding.error == EACCES)
        line.Add(" Fix: let the web server's account search it and every directory above it (chmod o+x,"
                 " or the group's x right).");
    else
        AddConfigLine(line.Add(" Fix: write the BBS's data directory, ending in /, as DataPath ("), assessment, 2)
            .Add(").");
}

void WordDataFileUnopenable(Line& line, const ProgramAssessment& assessment, const Finding& finding)
{
    AddOpenError(AddPath(line, assessment, finding.path).Add(" "), finding.error);
    if (finding.list == FeedList::None)
        line.Add(": the page's response will be empty (web servers answer 500 or 502).");
    else
        line.Add(": the feed's \"").Add(ListName(finding.list)).Add("\" list will be empty, and its \"unavailable\""
            " list names it.");
    AddOpenFix(line, assessment, finding, DataFileName(assessment, finding));
}

void WordReadFails(Line& line, const ProgramAssessment& assessment, const Finding& finding)
{
    AddPath(line, assessment, finding.path).Add(": reading fails after ").Add(finding.bytes).Add(" bytes (")
        .Add(CheckSystem::ErrorText(finding.error)).Add(")");
    if (finding.list == FeedList::None)
        AddCount(line.Add(": the page stops after "), finding.records, "row", "rows").Add(" with no footer.");
    else
        line.Add(": the feed's \"").Add(ListName(finding.list)).Add("\" list ends there.");
}

void WordPartialRecord(Line& line, const ProgramAssessment& assessment, const Finding& finding)
{
    if (finding.list != FeedList::None) {
        AddPath(line, assessment, finding.path).Add(" ends ").Add(finding.count)
            .Add(" bytes into a record: the feed leaves that partial record out.");
        return;
    }
    AddPath(line, assessment, finding.path).Add(" is ").Add(finding.bytes).Add(" bytes, not a whole number of ")
        .Add(static_cast<std::uint64_t>(finding.recordSize)).Add("-byte records");
    AddCount(line.Add(": the page stops after "), finding.records, "row", "rows").Add(" with no footer.");
    AddPath(line.Add(" Fix: if the BBS was writing it, check again; if it stays so, its last record is damaged: keep"
                     " the ").Add(finding.records).Add(" whole records with truncate -s ").Add(finding.suggested)
                .Add(" "), assessment, finding.path)
        .Add(" after a backup.");
}

void WordNodeFileUnusable(Line& line, const ProgramAssessment& assessment, const Finding& finding)
{
    const bool feed = IsFeed(assessment);
    if (finding.nodeLoopLimit == 0 || finding.nodeLoopLimit == 1) {
        AddOpenEndedLimit(line, finding.text);
        line.Add(feed ? ", so the feed visits nodes 1 to 255" : ", so the page visits nodes 1 to 255");
        line.Add(finding.nodeLoopLimit == 1 ? " and then node 0; " : "; ");
    }
    AddPath(line, assessment, finding.path).Add(" ");
    if (finding.openFailed)
        AddOpenError(line, finding.error);
    else if (finding.error == ShortRecordRead)
        line.Add("is ").Add(finding.bytes).Add(" bytes, shorter than one ")
            .Add(static_cast<std::uint64_t>(NodeRecord::Size)).Add("-byte record");
    else
        line.Add("cannot be read (").Add(CheckSystem::ErrorText(finding.error)).Add(")");
    if (finding.nodesShown == 0)
        line.Add(feed ? ": the feed lists no node." : ": the page shows its header and no node, with no footer.");
    else if (feed)
        AddNodeRange(line.Add(": the feed lists "), finding.nodesShown, finding.lastNodeShown).Add(" only.");
    else
        line.Add(": the page stops after node ").Add(finding.lastNodeShown).Add(" with no footer.");

    line.Add(" Fix: ");
    const std::uint8_t node = finding.node;
    if (finding.openFailed && finding.error == EACCES)
        AddPath(line.Add("let the web server's account read it (chmod o+r "), assessment, finding.path).Add(").");
    else if (!finding.openFailed && finding.error == ShortRecordRead)
        line.Add("if the BBS was writing it, check again; if it stays short, the node's file is damaged.");
    else if (node == 1)
        line.Add("the program always visits node 1, so chat1.dat must be there; check DataPath.");
    else if (node == 0)
        AddConfigLine(line.Add("write 0 as NodeLimit ("), assessment, 3).Add(") for nodes 1 to 255.");
    else
        AddConfigLine(line.Add("if the board has nodes 1 to ").Add(node - 1U).Add(", write ").Add(node)
                          .Add(" as NodeLimit ("), assessment, 3)
            .Add("); otherwise bring back chat").Add(node).Add(".dat.");
}

void WordNodeListEndsOpen(Line& line, const ProgramAssessment& assessment, const Finding& finding)
{
    AddOpenEndedLimit(line, finding.text).Add(", so the feed lists the nodes up to the first node file that is"
                                                  " missing, ");
    AddPath(line, assessment, finding.path).Add(": ");
    AddNodeRange(line, finding.nodesShown, finding.lastNodeShown).Add(".");
    AddConfigLine(line.Add(" To say so, write ").Add(finding.suggested).Add(" as NodeLimit ("), assessment, 3)
        .Add(").");
}

} // namespace

Line& WordStatus(Line& line, const ProgramAssessment& assessment)
{
    switch (assessment.status.serving) {
    case Serving::ProgramMissing:
        line.Add("not served, the program is missing; its files: ");
        break;
    case Serving::ProgramNotRunnable:
        line.Add("not served, the program may not be run; its files: ");
        break;
    case Serving::Served:
        break;
    }
    return AddPageStatus(line, assessment);
}

Line& WordConfigSource(Line& line, const ProgramAssessment& assessment)
{
    AddPath(line.Add("configuration: "), assessment, assessment.configPath);
    const char* resolved = assessment.resolvedExecutable;
    const Text& executable = assessment.executablePath;
    if (resolved[0] != '\0' && (std::strlen(resolved) != executable.length
                                   || std::memcmp(resolved, executable.chars, executable.length) != 0))
        line.Add(", beside ").Visible(resolved).Add(", where ").Visible(executable).Add(" leads");
    return line;
}

Line& WordFinding(Line& line, const ProgramAssessment& assessment, const Finding& finding)
{
    switch (finding.kind) {
    case FindingKind::ExecutableMissing:
        AddPath(line, assessment, finding.path).Add(" is missing beside its ").Add(assessment.program->config->fileName)
            .Add(": the web server has no program to run and answers 404 or 500. Fix: install it (cmake --install)"
                 " into this directory, or remove the stray .cfg.");
        break;
    case FindingKind::ExecutableNotRunnable:
        AddPath(line, assessment, finding.path)
            .Add(" is not a file this account may run: the web server answers 403 or 500. Fix: chmod 755 ");
        AddPath(line, assessment, finding.path).Add(".");
        break;
    case FindingKind::ConfigUnopenable:
        WordConfigUnopenable(line, assessment, finding);
        break;
    case FindingKind::DirectoryPathTooLong:
        WordDirectoryPathTooLong(line, assessment, finding);
        break;
    case FindingKind::ConfigLoneCarriageReturn:
        AddPath(line, assessment, finding.path)
            .Add(" ends its lines in a lone CR: everything up to 255 characters is read as BoardName (")
            .Quoted(finding.text).Add("), and DataPath is ").Quoted(finding.detail)
            .Add(". Fix: end the lines with LF or CR LF.");
        break;
    case FindingKind::BoardNameTooLong:
        line.Add("BoardName is ").Add(finding.count).Add(" characters: the title row is cut at 255"
            " characters and loses its closing markup. Fix: keep it to ").Add(finding.suggested).Add(" characters (");
        AddConfigLine(line, assessment, 1).Add(").");
        break;
    case FindingKind::DataPathSpaces:
        line.Add("DataPath ").Quoted(finding.text).Add(" has leading or trailing spaces, and they are part of the path.");
        AddConfigLine(line.Add(" Fix: remove them ("), assessment, 2).Add(").");
        break;
    case FindingKind::DataPathWithoutSeparator:
        line.Add("DataPath ").Quoted(finding.text).Add(" does not end with ").Add(&System::PathSeparator, 1)
            .Add(": the file names are put right after it (").Visible(finding.path).Add(")");
        if (finding.detail.length > 0)
            line.Add("; did you mean ").Quoted(finding.detail).Add("? ").Visible(finding.detail)
                .Visible(finding.path.chars + finding.text.length, finding.path.length - finding.text.length)
                .Add(" exists.");
        else
            line.Add(".");
        break;
    case FindingKind::DataPathRelative:
        line.Add("DataPath ").Quoted(finding.text).Add(" is not an absolute path: the program opens its files from its"
            " current directory, which web servers commonly make the CGI directory; checked from ")
            .Visible(assessment.directory).Add(". Fix: write the full path of the BBS's data directory.");
        break;
    case FindingKind::DataDirectoryUnreachable:
    case FindingKind::DataDirectoryNotSearchable:
        WordDataDirectory(line, assessment, finding);
        break;
    case FindingKind::DataFileUnopenable:
        WordDataFileUnopenable(line, assessment, finding);
        break;
    case FindingKind::DataFileReadFails:
        WordReadFails(line, assessment, finding);
        break;
    case FindingKind::DataFilePartialRecord:
        WordPartialRecord(line, assessment, finding);
        break;
    case FindingKind::LengthBeyondRoom:
        AddCount(line, finding.count, "record", "records").Add(" of ").Add(finding.records).Add(" in ");
        AddPath(line, assessment, finding.path).Add(" (the first is number ").Add(finding.first)
            .Add(") hold a length byte beyond its field's room: the text runs on into the fields after it and is cut"
                 " at the record's end.");
        break;
    case FindingKind::NodeFileUnusable:
        WordNodeFileUnusable(line, assessment, finding);
        break;
    case FindingKind::NodeListEndsOpen:
        WordNodeListEndsOpen(line, assessment, finding);
        break;
    case FindingKind::NodeFilesBeyondRoom:
        AddCount(line, finding.count, "node file", "node files").Add(" (the first is ");
        AddPath(line, assessment, finding.path)
            .Add(") hold a length byte beyond its field's room: the text runs on into the fields after it and is"
                 " cut at the record's end.");
        break;
    case FindingKind::ListLimitFallsBack:
        line.Add("ListLimit ").Quoted(finding.text).Add(" is not a number from 1 to 10000, so the feed lists the newest ")
            .Add(finding.suggested).Add(" callers and oneliners.");
        AddConfigLine(line.Add(" Fix: write a number from 1 to 10000 ("), assessment, 4)
            .Add("), or leave the line out for 20.");
        break;
    }
    return line;
}
