// bbs-pages-check - tells a sysop, before a visitor sees it, what each page
// of the CGI directory will show, and why one would be empty or cut short.
#include <cerrno>
#include <cstring>

#include "check_system.h"
#include "config.h"
#include "program_check.h"
#include "report.h"
#include "system.h"

namespace {

constexpr int Whole = 0;
constexpr int Problems = 1;
constexpr int UsageError = 2;

const char HelpText[] = R"(usage: bbs-pages-check [DIR]

Checks the BBS web pages installed in DIR, the CGI directory that holds the
programs and their .cfg files, and tells what each page will show. Without
DIR it checks the directory of its own executable, so installed beside the
programs it checks them. It reads each configuration and data file exactly
as the programs do, with the rights of the account that runs it; run it as
the web server's account, for example:

    sudo -u www-data bbs-pages-check /usr/lib/cgi-bin/bbs

Each of tembrix (last callers), quandelo (nodes), 5morvane (oneliners) and
bbs-status (the JSON feed) whose executable or .cfg is in DIR is checked.
For each it prints one line of what its page will show ("ok: ...", "cut
short: ...", "empty: ...", "error message: ..."), then one line per finding,
naming the program, the full path of the file concerned, what the page will
do and how to mend it. A summary line ends the output.

Problems (exit status 1): the page will be empty, cut short, or answer with
its missing-configuration message:
  - the .cfg is missing or unreadable;
  - the directory DataPath names is missing, not a directory, or may not be
    searched;
  - a data file is missing, unreadable or not a regular file;
  - callers.dat or oneliner.dat ends inside a record (the page stops after
    its last whole row, without its footer);
  - quandelo: a chat<N>.dat below NodeLimit is missing, unreadable or
    shorter than a record (the page stops at the node before it); when
    NodeLimit is 0, empty, no number or out of range, the page visits nodes
    1 to 255, and the check says what to write instead;
  - a .cfg whose program is missing or may not be run;
  - bbs-status: its answer is always one whole JSON document, but a data
    file it cannot open leaves that list empty, and a node file it cannot
    read ends its list of nodes. These count as problems too: the feed
    would show a board without callers, nodes or oneliners.
Notices (exit status unchanged): a DataPath that does not end with / (with
"did you mean" when the files are there), that is not absolute, or that has
leading or trailing spaces; a BoardName long enough to cut the title row
(more than 184, 168 or 176 characters); a .cfg whose lines end in a lone CR;
records whose length bytes exceed their field's room; for bbs-status, a
data file that ends inside a record (the feed leaves that record out).

The check never writes, creates, locks or changes a file, and never waits
on a FIFO. Started by a web server (GATEWAY_INTERFACE set) it checks
nothing and answers 403: it is a command, not a page. What it finds is the state of the moment: the BBS may be writing
its files while the check reads them.

Exit status: 0 when every page checked will come out whole, 1 when at
least one has a problem, 2 for a usage error (an unknown option, a DIR
that is not a directory, or a DIR that holds none of the programs).

  -h, --help   show this text
)";

void SayUsageError(const char* what, const char* detail)
{
    CheckSystem::WriteError("bbs-pages-check: ", 17);
    CheckSystem::WriteError(what, std::strlen(what));
    CheckSystem::WriteError(detail, std::strlen(detail));
    const char hint[] = "\nTry 'bbs-pages-check --help'.\n";
    CheckSystem::WriteError(hint, sizeof hint - 1);
}

// Program-wide: it holds one program's findings in place, one program at a
// time, and is too large for the stack.
ProgramReport report;

} // namespace

// Installed beside the pages, the check lies in a directory that web
// servers run programs from (Apache runs everything under a ScriptAlias).
// What it would print tells a stranger where the BBS keeps its files.
const char RefusedAsCgi[] = "Status: 403 Forbidden\r\n"
                            "Content-Type: text/plain\r\n"
                            "\r\n"
                            "bbs-pages-check is the sysop's command; it does not answer web requests.\r\n";

int main(int argc, char** argv)
{
    if (CheckSystem::StartedAsCgiProgram()) {
        CheckSystem::WriteOut(RefusedAsCgi, sizeof RefusedAsCgi - 1);
        return Whole;
    }
    const char* given = nullptr;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (!optionsEnded && (std::strcmp(argument, "-h") == 0 || std::strcmp(argument, "--help") == 0)) {
            CheckSystem::WriteOut(HelpText, sizeof HelpText - 1);
            return Whole;
        }
        if (!optionsEnded && std::strcmp(argument, "--") == 0) {
            optionsEnded = true;
        } else if (!optionsEnded && argument[0] == '-' && argument[1] != '\0') {
            SayUsageError("unknown option ", argument);
            return UsageError;
        } else if (given != nullptr) {
            SayUsageError("only one directory can be checked at a time; also given: ", argument);
            return UsageError;
        } else {
            given = argument;
        }
    }

    char programDirectory[256];
    if (given == nullptr) {
        Text directory = ProgramDirectory();
        std::memcpy(programDirectory, directory.chars, directory.length);
        programDirectory[directory.length] = '\0';
        given = directory.length > 0 ? programDirectory : ".";
    }
    static char resolved[4096];
    std::int32_t error = 0;
    if (!CheckSystem::ResolveDirectory(given, resolved, sizeof resolved, error)) {
        SayUsageError(given, error == ENOTDIR ? ": not a directory; give the CGI directory that holds the programs"
                                              : ": no such directory; give the CGI directory that holds the programs");
        return UsageError;
    }
    // The programs start in their own directory, so a relative DataPath is
    // read from there.
    CheckSystem::EnterDirectory(resolved);

    Text directory;
    directory.Assign(resolved, std::strlen(resolved));
    if (directory.length == 0 || directory.chars[directory.length - 1] != System::PathSeparator)
        directory.Append(System::PathSeparator);

    int checked = 0;
    int problems = 0;
    int notices = 0;
    Line names;
    Line troubled;
    for (const CheckedProgram& program : CheckedPrograms) {
        report.Start(program.config->program);
        if (!CheckProgram(program, directory, report))
            continue;
        report.Print();
        names.Add(checked == 0 ? "" : ", ").Add(program.config->program);
        ++checked;
        problems += report.Problems();
        notices += report.Notices();
        if (report.Problems() > 0)
            troubled.Add(troubled.Size() == 0 ? "" : ", ").Add(program.config->program);
    }
    if (checked == 0) {
        SayUsageError(resolved, ": holds none of tembrix, quandelo, 5morvane, bbs-status or their .cfg files;"
                                " give the CGI directory that holds the programs");
        return UsageError;
    }

    Line summary;
    summary.Add("summary: ").Add(directory).Add(": checked ").Add(names.Bytes(), names.Size()).Add("; ");
    AddCount(summary, static_cast<std::uint64_t>(problems), "problem", "problems").Add(", ");
    AddCount(summary, static_cast<std::uint64_t>(notices), "notice", "notices");
    if (problems == 0)
        summary.Add(checked == 1 ? "; the page will come out whole" : "; every page will come out whole");
    else
        summary.Add("; to mend: ").Add(troubled.Bytes(), troubled.Size());
    PrintLine(summary);
    return problems == 0 ? Whole : Problems;
}
