// wording.cpp - the sentences of the check's report: one entry for each
// kind of finding, each choosing among fixed phrases by the finding's
// fields. Nothing here reads a file or a configuration, or works out a
// figure.
#include "wording.h"

#include "assessment.h"
#include "config.h"
#include "system.h"

namespace {

// An overload set made of the lambdas: std::visit calls the entry whose parameter type matches the
// finding's facts. Every alternative needs an entry, and every entry must return std::string, or
// the call does not compile.
template <typename... Entries>
struct Table : Entries... {
    using Entries::operator()...;
};
// This deduction guide lets Table{...} take its base classes from the lambdas given to it.
template <typename... Entries>
Table(Entries...) -> Table<Entries...>;

// Windows has no chmod, and the sysop no cmake --install: other words.
constexpr bool OnWindows = System::PathSeparator == '\\';

// The text goes through Visible first, so control characters appear as \xNN inside the quotes.
std::string Quoted(std::string_view text)
{
    return "\"" + Visible(text) + "\"";
}

std::string Number(std::uint64_t number)
{
    return std::to_string(number);
}

bool IsFeed(const ProgramAssessment& assessment)
{
    return assessment.program->kind == ProgramKind::StatusFeed;
}

std::string LineOf(const ProgramAssessment& assessment, int line)
{
    return "line " + Number(static_cast<std::uint64_t>(line)) + " of " + Visible(assessment.configPath);
}

// What kept a file from opening: "is missing", ...
std::string TroubleWords(const Failure& failure)
{
    // Each known trouble has fixed words. Other leaves the switch and falls back on the system's
    // own words in parentheses.
    switch (failure.trouble) {
    case Trouble::Missing:
        return "is missing";
    case Trouble::Denied:
        return "cannot be read by this account (permission denied)";
    case Trouble::IsDirectory:
        return "is a directory, not a file";
    case Trouble::NotRegularFile:
        return "is not a regular file (a FIFO, a device or a socket)";
    case Trouble::PathThroughFile:
        return "cannot be reached: a part of its path is a file, not a directory";
    case Trouble::Other:
        break;
    }
    return "cannot be opened (" + failure.systemWords + ")";
}

// Both begin with a space because they are appended straight after a sentence's full stop. Their
// "read access" points to the advice that ReportEnd prints before the summary when a finding's fix
// is AllowReading or AllowSearching.
const char ReadFix[] = " Fix: give the web server's account read access to it (see \"read access\" below).";
const char SearchFix[] = " Fix: give the web server's account the right to search it and every directory above it"
                         " (see \"read access\" below).";

std::string MissingConfigAnswer(const ProgramAssessment& assessment)
{
    // This test must come before the page is used: the feed has no page text.
    if (IsFeed(assessment))
        return "answers 500 with a JSON error";
    return "answers 500 with \"" + std::string(assessment.program->page->missingConfigMessage) + "\"";
}

// The lines of the .cfg, for one written anew.
std::string ConfigLines(const ProgramAssessment& assessment)
{
    // The advice grows with the number of lines the program reads. Below NodeLimitLine it asks for
    // the board's name and DataPath. Below ListLimitLine it adds NodeLimit. Otherwise it also
    // offers the optional ListLimit, with its range and default.
    const int lines = assessment.program->config->lines;
    std::string words = "write it with the board's name on line " + Number(BoardNameLine);
    const std::string dataPath =
        "its data directory ending in " + std::string(1, System::PathSeparator) + " on line " + Number(DataPathLine);
    const std::string nodeLimit = "one more than the last node's number on line " + Number(NodeLimitLine);
    if (lines < NodeLimitLine)
        return words + " and " + dataPath + ".";
    if (lines < ListLimitLine)
        return words + ", " + dataPath + " and " + nodeLimit + ".";
    return words + ", " + dataPath + ", " + nodeLimit + " and, if you like, how many callers and oneliners to list on"
        " line " + Number(ListLimitLine) + " (1 to " + Number(LargestListLimit) + ", " + Number(DefaultListLimit)
        + " without it).";
}

const char* ListName(FeedList list)
{
    // FeedList::None, the mark of a page rather than a feed list, gets an empty name.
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
std::string NodeRange(int shown, std::uint8_t lastShown)
{
    // Nodes start at 1, so one node shown is always node 1. A last node of 0 with more than one
    // shown means the visit ran through 255 and then on to node 0.
    if (shown == 1)
        return "node 1";
    if (lastShown == 0)
        return "nodes 1 to 255 and node 0";
    return "nodes 1 to " + Number(lastShown);
}

// NodeLimit, and why it asks for no end before node 255.
std::string NodeLimitWords(const NodeLoop& loop)
{
    std::string limit = "NodeLimit " + Quoted(loop.nodeLimit);
    // A Number reading adds nothing. Every other reading says why the setting gave the loop no end
    // before node 255.
    switch (loop.reading) {
    case NodeLimitReading::Number:
        break;
    case NodeLimitReading::Empty:
        return limit + " is empty";
    case NodeLimitReading::NoNumber:
        return limit + " is no number";
    case NodeLimitReading::TrailingSpace:
        return limit + " is no number (a trailing space makes it none)";
    case NodeLimitReading::OutOfRange:
        return limit + " is outside 0 to 255";
    }
    return limit;
}

// What a data directory that cannot be used does to the program.
std::string WithoutDataDirectory(const ProgramAssessment& assessment)
{
    // LastCallers and Oneliners leave the switch and get the empty response. Each result begins
    // with ": " so that it continues the sentence about the directory.
    switch (assessment.program->kind) {
    case ProgramKind::LastCallers:
    case ProgramKind::Oneliners:
        break;
    case ProgramKind::NodeStatus:
        return ": the page shows its header and no node, with no footer.";
    case ProgramKind::StatusFeed:
        return ": the feed's callers, nodes and oneliners will all be empty lists.";
    }
    return ": the page's response will be empty (web servers answer 500 or 502).";
}

std::string DataDirectoryFix(const ProgramAssessment& assessment, const Finding& finding)
{
    // AllowSearching gets the advice on search rights. Any other fix asks for DataPath to be
    // rewritten on the finding's line.
    if (finding.fix == Fix::AllowSearching)
        return SearchFix;
    return " Fix: write the BBS's data directory, ending in " + std::string(1, System::PathSeparator)
        + ", as DataPath (" + LineOf(assessment, finding.configLine) + ").";
}

// What the feed publishes of the people on the board under a setting.
const char* PublishedWords(Privacy privacy)
{
    // Initials leaves the switch and gets the last words.
    switch (privacy) {
    case Privacy::Full:
        return "names and locations";
    case Privacy::NoLocations:
        return "names and no locations";
    case Privacy::Initials:
        break;
    }
    return "no locations, and names as initials";
}

// "initials, 2 hidden names": what the feed publishes and whom it leaves out.
std::string PrivacyWords(const PageStatus& status)
{
    // With 2 hidden names this reads "<privacy name>, 2 hidden names"; with none it reads
    // "<privacy name>, no hidden names".
    const auto hidden = static_cast<std::uint64_t>(status.hiddenNames);
    return std::string(PrivacyName(status.privacy)) + ", "
        + (hidden == 0 ? std::string("no hidden names") : Counted(hidden, "hidden name", "hidden names"));
}

std::string Worded(const ProgramAssessment& a, const Finding& f)
{
    // The finding's path is made visible once, for every entry. Each sentence says what was found
    // and what the program then does, and ends with "Fix: ..." where there is one.
    const std::string path = Visible(f.path);
    return std::visit(
        Table{
            [&](const Found::ExecutableMissing& x) {
                // Only the advice differs by platform: unzipping on Windows, cmake --install
                // elsewhere.
                return path + " is missing beside its " + x.configFileName
                    + ": the web server has no program to run and answers 404 or 500."
                    + (OnWindows ? " Fix: unzip it into this folder, or remove the stray .cfg."
                                 : " Fix: install it (cmake --install) into this directory, or remove the stray .cfg.");
            },
            [&](const Found::ExecutableNotRunnable&) {
                // The visible path is put inside the suggested icacls or chmod command, so it can
                // be copied as shown.
                return path + " is not a file this account may run: the web server answers 403 or 500."
                    + (OnWindows ? " Fix: let the web server's account read and execute it (icacls " + path + ")."
                                 : " Fix: chmod 755 " + path + ".");
            },
            [&](const Found::ConfigUnopenable& x) {
                // The feed and the pages give different answers. An AllowReading fix gets ReadFix;
                // any other fix gets the advice to write the .cfg anew, shaped by ConfigLines.
                return path + " " + TroubleWords(x.failure)
                    + (IsFeed(a) ? ": the feed answers 500 with a JSON error naming the file."
                                 : ": the page " + MissingConfigAnswer(a) + ".")
                    + (f.fix == Fix::AllowReading ? ReadFix : " Fix: " + ConfigLines(a));
            },
            [&](const Found::DirectoryPathTooLong& x) {
                // All three numbers come from the finding itself; nothing is computed here.
                return "the path of the program's directory is " + Number(x.directoryLength)
                    + " characters long: the program's own path is cut at " + Number(x.pathLimit)
                    + " characters, so it looks for its configuration at " + path + " and " + MissingConfigAnswer(a)
                    + ". Fix: install the programs in a directory whose path has at most " + Number(x.longestDirectory)
                    + " characters.";
            },
            [&](const Found::ConfigLoneCarriageReturn& x) {
                // Both values are quoted through Visible, so the carriage returns inside BoardName
                // show as \x0d.
                return path + " ends its lines in a lone CR: everything up to " + Number(x.lineLimit)
                    + " characters is read as BoardName (" + Quoted(x.boardName) + "), and DataPath is "
                    + Quoted(x.dataPath) + ". Fix: end the lines with LF or CR LF.";
            },
            [&](const Found::BoardNameTooLong& x) {
                return "BoardName is " + Number(x.length) + " characters: the title row is cut at "
                    + Number(x.lineLimit) + " characters and loses its closing markup. Fix: keep it to "
                    + Number(x.longest) + " characters (" + LineOf(a, f.configLine) + ").";
            },
            [&](const Found::DataPathSpaces& x) {
                return "DataPath " + Quoted(x.dataPath)
                    + " has leading or trailing spaces, and they are part of the path. Fix: remove them ("
                    + LineOf(a, f.configLine) + ").";
            },
            [&](const Found::DataPathWithoutSeparator& x) {
                // System::PathSeparator is a single char appended to the string. The "did you
                // mean" part appears only when the finding carries a meant path, which then
                // exists.
                return "DataPath " + Quoted(x.dataPath) + " does not end with " + System::PathSeparator
                    + ": the file names are put right after it (" + Visible(x.composedPath) + ")"
                    + (x.meant.empty() ? "." : "; did you mean " + Quoted(x.meant) + "? " + Visible(x.meantPath)
                            + " exists.");
            },
            [&](const Found::ConfigByteOrderMark&) {
                // The Notepad hint is added only on Windows.
                return path + " starts with a UTF-8 byte order mark, as an editor saving UTF-8 writes it: the page"
                              " shows it as three stray characters before the board's name. Fix: save it without"
                              " one"
                    + std::string(OnWindows ? " (Notepad: File, Save As..., Encoding: ANSI)" : "")
                    + ".";
            },
            [&](const Found::DataPathEncoding& x) {
                // The two codings get different explanations but share the same fix, which ends
                // with the configuration line.
                return "DataPath " + Quoted(x.dataPath)
                    + (x.coding == DataPathCoding::Utf8
                            ? " was saved in UTF-8: the program takes its bytes in the OEM code page, so each letter"
                              " beyond A to Z becomes two others and the folder is not found"
                            : " holds a character of the OEM code page that the ANSI code page lacks: the program"
                              " cannot open a folder of that name")
                    + ". Fix: write DataPath in plain ASCII: the folder's short name (dir /x shows it), or a"
                      " folder renamed ("
                    + LineOf(a, f.configLine) + "), and save the .cfg with Notepad's Encoding: ANSI.";
            },
            [&](const Found::DataPathMappedDrive& x) {
                return "DataPath " + Quoted(x.dataPath) + " is on " + Visible(x.drive)
                    + ", a drive letter mapped to a network share: it belongs to the logon that mapped it, and"
                      " IIS's application pool and Apache's service do not see it, even when it answers here."
                      " Fix: write the share's UNC path"
                    + (x.uncPath.empty() ? std::string(" (\\\\server\\share\\folder\\; net use shows it)")
                                         : ", " + Quoted(x.uncPath) + ",")
                    + " as DataPath (" + LineOf(a, f.configLine)
                    + "), and give the computer's account (DOMAIN\\COMPUTER$) read access to the share and the folder.";
            },
            [&](const Found::DataPathRelative& x) {
                return "DataPath " + Quoted(x.dataPath)
                    + " is not an absolute path: the program opens its files from its current directory, which web"
                      " servers commonly make the CGI directory; checked from "
                    + Visible(x.readFrom) + ". Fix: write the full path of the BBS's data directory ("
                    + LineOf(a, f.configLine) + ").";
            },
            [&](const Found::DataDirectoryUnreachable& x) {
                // For a trouble other than these three, what stays null and the system's own words
                // are used instead.
                const char* what = x.failure.trouble == Trouble::Missing ? " does not exist"
                    : x.failure.trouble == Trouble::PathThroughFile       ? " is not a directory"
                    : x.failure.trouble == Trouble::Denied
                    ? " cannot be reached by this account: a directory on its way may not be searched"
                    : nullptr;
                return "DataPath's directory " + path
                    + (what != nullptr ? what : " cannot be reached (" + x.failure.systemWords + ")")
                    + WithoutDataDirectory(a) + DataDirectoryFix(a, f);
            },
            [&](const Found::DataDirectoryNotSearchable&) {
                return "DataPath's directory " + path + " may not be searched by this account (it lacks the x right)"
                    + WithoutDataDirectory(a) + DataDirectoryFix(a, f);
            },
            [&](const Found::DataFileUnopenable& x) {
                // The three fixes follow the choice made when the finding is added: denied reading
                // gives AllowReading, a missing file gives CheckDataPath, anything else gives
                // NameDataDirectory.
                const std::string fix = f.fix == Fix::AllowReading ? std::string(ReadFix)
                    : f.fix == Fix::CheckDataPath
                    ? " Fix: check DataPath (" + LineOf(a, f.configLine) + ") and that the BBS keeps " + x.fileName
                        + " there."
                    : " Fix: DataPath (" + LineOf(a, f.configLine)
                        + ") must name the directory that holds the BBS's own " + x.fileName + ".";
                // FeedList::None means a page, whose response is then empty. A feed list instead
                // becomes empty and is named as unavailable.
                return path + " " + TroubleWords(x.failure)
                    + (x.list == FeedList::None
                            ? ": the page's response will be empty (web servers answer 500 or 502)."
                            : ": the feed's \"" + std::string(ListName(x.list))
                                + "\" list will be empty, and its \"unavailable\" list names it.")
                    + fix;
            },
            [&](const Found::DataFileReadFails& x) {
                // A page names how many rows it showed before stopping; a feed list only ends
                // there.
                return path + ": reading fails after " + Number(x.bytesRead) + " bytes (" + x.failure.systemWords + ")"
                    + (x.list == FeedList::None
                            ? ": the page stops after " + Counted(x.rowsShown, "row", "rows") + " with no footer."
                            : ": the feed's \"" + std::string(ListName(x.list)) + "\" list ends there.");
            },
            [&](const Found::DataFilePartialRecord& x) {
                // For example, 250 bytes of 100-byte records gives 2 whole records, 50 bytes after
                // them and 200 to keep. The feed sentence names the 50; the page sentence names
                // the 250, 2 rows and "truncate -s 200".
                if (x.list != FeedList::None)
                    return path + " ends " + Number(x.bytesAfter)
                        + " bytes into a record: the feed leaves that partial record out.";
                return path + " is " + Number(x.fileSize) + " bytes, not a whole number of " + Number(x.recordSize)
                    + "-byte records: the page stops after " + Counted(x.wholeRecords, "row", "rows")
                    + " with no footer. Fix: if the BBS was writing it, check again; if it stays so, its last record"
                      " is damaged: keep the "
                    + Number(x.wholeRecords) + " whole records with truncate -s " + Number(x.keepBytes) + " " + path
                    + " after a backup.";
            },
            [&](const Found::LengthBeyondRoom& x) {
                // The first record is counted from 1, as the scan counts it.
                return Counted(x.records, "record", "records") + " of " + Number(x.ofRecords) + " in " + path
                    + " (the first is number " + Number(x.firstRecord)
                    + ") hold a length byte beyond its field's room: the text runs on into the fields after it and is"
                      " cut at the record's end.";
            },
            [&](const Found::NodeFileUnusable& x) {
                // The sentence is built in steps. First come the NodeLimit words, only when the
                // loop has no end. Then the path and why the file failed: not opened, shorter than
                // one record, or unreadable. Then what is listed or shown, and last the fix.
                const bool feed = IsFeed(a);
                std::string words;
                if (x.loop.openEnded)
                    words = NodeLimitWords(x.loop) + (feed ? ", so the feed visits" : ", so the page visits")
                        + " nodes 1 to 255" + (x.loop.thenNodeZero ? " and then node 0; " : "; ");
                words += path + " ";
                if (!x.opened)
                    words += TroubleWords(x.failure);
                else if (x.shortRecord)
                    words += "is " + Number(x.bytesRead) + " bytes, shorter than one " + Number(x.recordSize)
                        + "-byte record";
                else
                    words += "cannot be read (" + x.failure.systemWords + ")";
                // No node shown reads the same whatever the fix. Otherwise the feed names the
                // range it lists, and a page names the node it stopped after.
                if (x.nodesShown == 0)
                    words += feed ? ": the feed lists no node."
                                  : ": the page shows its header and no node, with no footer.";
                else if (feed)
                    words += ": the feed lists " + NodeRange(x.nodesShown, x.lastNodeShown) + " only.";
                else
                    words += ": the page stops after node " + Number(x.lastNodeShown) + " with no footer.";
                switch (f.fix) {
                case Fix::AllowReading:
                    return words + ReadFix;
                case Fix::CheckAgain:
                    return words + " Fix: if the BBS was writing it, check again; if it stays short, the node's file is"
                                   " damaged.";
                case Fix::KeepFirstNode:
                    return words + " Fix: the program always visits node 1, so " + path
                        + " must be there; check DataPath (" + LineOf(a, DataPathLine) + ").";
                case Fix::WriteNodeLimitZero:
                    return words + " Fix: write 0 as NodeLimit (" + LineOf(a, f.configLine) + ") for nodes 1 to 255.";
                // Any other fix names x.node as NodeLimit. For example, lastNodeShown 4 and node 5
                // give "if the board has nodes 1 to 4, write 5 as NodeLimit".
                default:
                    return words + " Fix: if the board has nodes 1 to " + Number(x.lastNodeShown) + ", write "
                        + Number(x.node) + " as NodeLimit (" + LineOf(a, f.configLine) + "); otherwise bring back "
                        + path + ".";
                }
            },
            [&](const Found::NodeListEndsOpen& x) {
                // The feed stops at the first node file that is missing. The sentence suggests
                // writing that finding's nodeLimit, which ends the loop in the same place.
                return NodeLimitWords(x.loop)
                    + ", so the feed lists the nodes up to the first node file that is missing, " + path + ": "
                    + NodeRange(x.nodesShown, x.lastNodeShown) + ". To say so, write " + Number(x.nodeLimit)
                    + " as NodeLimit (" + LineOf(a, f.configLine) + ").";
            },
            [&](const Found::NodeFilesBeyondRoom& x) {
                return Counted(x.nodeFiles, "node file", "node files") + " (the first is " + path
                    + ") hold a length byte beyond its field's room: the text runs on into the fields after it and is"
                      " cut at the record's end.";
            },
            [&](const Found::ListLimitFallsBack& x) {
                // The range and the count are worked out once because each appears twice in the
                // sentence.
                const std::string range = "a number from 1 to " + Number(static_cast<std::uint64_t>(x.largest));
                const std::string listed = Number(static_cast<std::uint64_t>(x.listed));
                return "ListLimit " + Quoted(x.listLimit) + " is not " + range + ", so the feed lists the newest "
                    + listed + " callers and oneliners. Fix: write " + range + " (" + LineOf(a, f.configLine)
                    + "), or leave the line out for " + listed + ".";
            },
            [&](const Found::PrivacyUnrecognised& x) {
                // The taken setting is named through PrivacyName and described through
                // PublishedWords.
                return "Privacy " + Quoted(x.word) + " is not full, no-locations or initials, so the feed takes it as "
                    + PrivacyName(x.takenAs) + ", the most private: it publishes " + PublishedWords(x.takenAs)
                    + ". Fix: write full, no-locations or initials (" + LineOf(a, f.configLine) + ").";
            },
            [&](const Found::ConfigLineCut& x) {
                // HiddenLine gets the sentence about hidden names. Any other cut line is worded as
                // the privacy setting.
                const std::string cut = LineOf(a, f.configLine) + " is " + Number(x.length)
                    + " bytes long: the feed reads its first " + Number(x.lineLimit) + " bytes only";
                const std::string fix = " Fix: keep the line to " + Number(x.lineLimit) + " bytes.";
                if (f.configLine == HiddenLine)
                    return cut + ", so it hides "
                        + Counted(static_cast<std::uint64_t>(x.hiddenNames), "name", "names")
                        + " from them and shows the people named after them; the last name read may be cut." + fix;
                return cut + " as the privacy setting." + fix;
            },
        },
        f.facts);
}

// Only a Oneliners page counts oneliners; any other kind counts callers.
std::string RecordCount(const ProgramAssessment& assessment, std::uint64_t count)
{
    return assessment.program->kind == ProgramKind::Oneliners ? Counted(count, "oneliner", "oneliners")
                                                              : Counted(count, "caller", "callers");
}

std::string FeedList(const ListedFile& file, const char* singular, const char* plural)
{
    // A list that could not be opened has no whole records and reads "no callers". After a failed
    // read, the list keeps its counts, so "3 of 10 callers" still appears when fewer were listed
    // than the file holds.
    if (!file.available && file.whole == 0)
        return std::string("no ") + plural;
    if (file.listed < file.whole)
        return Number(file.listed) + " of " + Number(file.whole) + " " + plural;
    return Counted(file.listed, singular, plural);
}

std::string PageStatusWords(const ProgramAssessment& assessment)
{
    const PageStatus& status = assessment.status;
    const ProgramKind kind = assessment.program->kind;
    // The error outcome is checked first, for every kind, before the feed, the node page and the
    // record pages each get their own wording.
    if (status.outcome == PageOutcome::ErrorMessage)
        return (kind == ProgramKind::StatusFeed ? "error: " : "error message: ") + MissingConfigAnswer(assessment);
    if (kind == ProgramKind::StatusFeed) {
        // For example: "ok: 10 callers, nodes 1 to 4, 5 oneliners; " followed by the privacy
        // words.
        return (status.outcome == PageOutcome::Incomplete ? "incomplete: " : "ok: ")
            + FeedList(status.callers, "caller", "callers") + ", "
            + (status.nodesShown == 0
                    ? "no node"
                    : NodeRange(status.nodesShown, status.lastNodeShown) + (status.nodesCut ? " only" : ""))
            + ", " + FeedList(status.oneliners, "oneliner", "oneliners") + "; " + PrivacyWords(status);
    }
    if (kind == ProgramKind::NodeStatus) {
        if (status.outcome == PageOutcome::CutShort)
            return status.nodesShown == 0
                ? "cut short: the header and no node, then no footer"
                : "cut short: " + NodeRange(status.nodesShown, status.lastNodeShown) + ", then no footer";
        // The last node's file is named only when more than one node was shown.
        return "ok: " + NodeRange(status.nodesShown, status.lastNodeShown) + " from " + Visible(status.firstFile)
            + (status.nodesShown > 1 ? " to " + Visible(status.lastNodeFile) : "");
    }
    switch (status.outcome) {
    case PageOutcome::Empty:
        return "empty: the response will be empty";
    case PageOutcome::CutShort:
        return "cut short: " + RecordCount(assessment, status.rows) + ", then no footer";
    // Any outcome other than Empty and CutShort is worded as ok.
    default:
        return "ok: " + RecordCount(assessment, status.rows) + " from " + Visible(status.firstFile);
    }
}

} // namespace

std::string Visible(std::string_view text)
{
    static const char hexDigits[] = "0123456789abcdef";
    std::string visible;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes below 32, and 127, become \x and two lowercase hex digits: a tab becomes "\x09"
        // and a CR "\x0d". Bytes from 128 up pass unchanged.
        if (byte < 32 || byte == 127)
            visible += {'\\', 'x', hexDigits[byte >> 4], hexDigits[byte & 15]};
        else
            visible += c;
    }
    return visible;
}

std::string Counted(std::uint64_t count, const char* singular, const char* plural)
{
    // Only a count of 1 takes the singular; 0 takes the plural, as in "0 notices".
    return Number(count) + " " + (count == 1 ? singular : plural);
}

std::string WordStatus(const ProgramAssessment& assessment)
{
    // A program that is not served still has its files described after the reason.
    switch (assessment.status.serving) {
    case Serving::ProgramMissing:
        return "not served, the program is missing; its files: " + PageStatusWords(assessment);
    case Serving::ProgramNotRunnable:
        return "not served, the program may not be run; its files: " + PageStatusWords(assessment);
    case Serving::Served:
        break;
    }
    return PageStatusWords(assessment);
}

std::string WordConfigSource(const ProgramAssessment& assessment)
{
    std::string words = "configuration: " + Visible(assessment.configPath);
    // The resolved executable is named only when it is known and differs from the executable's
    // path.
    if (!assessment.resolvedExecutable.empty() && assessment.resolvedExecutable != assessment.executablePath)
        words += ", beside " + Visible(assessment.resolvedExecutable) + ", where " + Visible(assessment.executablePath)
            + " leads";
    return words;
}

std::string WordFinding(const ProgramAssessment& assessment, const Finding& finding)
{
    return Worded(assessment, finding);
}
