// bbs-pages-check - tells a sysop, before a visitor sees it, what each page
// of the CGI directory will show, and why one would be empty or cut short.
#include <cerrno>
#include <cstring>

#include "check_system.h"
#include "config.h"
#include "account.h"
#include "assessment.h"
#include "report.h"
#include "system.h"

namespace {

constexpr int Whole = 0;
constexpr int Problems = 1;
constexpr int UsageError = 2;

const char HelpText[] = R"(usage: bbs-pages-check [--user NAME] [DIR]

Checks the BBS web pages installed in DIR, the CGI directory that holds the
programs and their .cfg files, and tells what each page will show. Without
DIR it checks the package's CGI directory, )" BBS_CGI_DIRECTORY R"(. It
reads each configuration and data file exactly as the programs do: each
program's .cfg beside its own executable, links resolved (a program reached
through a symbolic link reads the .cfg beside the link's target), and each
program's status line is followed by the .cfg it read.

Run by root, it first takes the web server's account, www-data, or the one
given with --user NAME, and says so on its first line, so that it sees the
files as the pages will:

    sudo bbs-pages-check

Run by anyone else, it reads with that account's rights (--user may then
name only that account), as in:

    sudo -u www-data bbs-pages-check

Each of tembrix (last callers), quandelo (nodes), 5morvane (oneliners) and
bbs-status (the JSON feed) whose executable or .cfg is in DIR is checked.
For each it prints one line of what its page will show ("ok: ...", "cut
short: ...", "empty: ...", "error message: ..."; for the feed "ok: 20 of 48
callers, nodes 1 to 4, 20 oneliners" or "incomplete: ..."), the .cfg it
read, then one line per finding, naming the program, the full path of the
file concerned, what the page will do and how to mend it. Paths and texts
from files are printed with control characters shown as \xNN. A summary
line ends the output.

Problems (exit status 1): the page will be empty, cut short, or answer with
its missing-configuration message:
  - the .cfg is missing or unreadable;
  - the CGI directory's path is too long for the programs: their own path
    is cut at 255 characters, so they miss their .cfg and answer 500;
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
    file it cannot open leaves that list empty (and is named under
    "unavailable"), and a node file below NodeLimit that it cannot read
    ends its list of nodes. These count as problems too: the feed would
    show a board without callers, nodes or oneliners.
Notices (exit status unchanged): a DataPath that does not end with / (with
"did you mean" when the files are there), that is not absolute, or that has
leading or trailing spaces; a BoardName long enough to cut the title row
(more than 184, 168 or 176 characters); a .cfg whose lines end in a lone CR;
records whose length bytes exceed their field's room; for bbs-status, a
data file that ends inside a record (the feed leaves that record out), a
ListLimit line (line 4) that is not a number from 1 to 10000 and so lists
the newest 20, and a NodeLimit of 0, empty or no number, with which the
feed lists the nodes up to the first missing node file.

The check never writes, creates, locks or changes a file, and never waits
on a FIFO. Started by a web server (GATEWAY_INTERFACE, REQUEST_METHOD or
SERVER_PROTOCOL set) it checks nothing and answers 403: it is a command,
not a page. What it finds is the state of the moment: the BBS may be
writing its files while the check reads them.

Exit status: 0 when every page checked will come out whole, 1 when at
least one has a problem, 2 for a usage error (an unknown option, an account
that does not exist or that only root may take, a DIR that is not a
directory, or a DIR that holds none of the programs).

  --user NAME  the account to check as when run by root (default www-data)
  -h, --help   show this text
)";

void SayUsageError(const char* what, const char* detail)
{
    Line line;
    line.Add("bbs-pages-check: ").Visible(what).Add(detail).Add("\nTry 'bbs-pages-check --help'.\n");
    CheckSystem::WriteError(line.Bytes(), line.Size());
}

// Program-wide: it holds one program's findings in place, one program at a
// time, and is too large for the stack.
ProgramAssessment assessment;

} // namespace

// A web server that runs the check anyway (it once lay in the CGI
// directory, and a stray copy may) gets nothing of what it would print:
// that tells a stranger where the BBS keeps its files.
const char RefusedAsCgi[] = "Status: 403 Forbidden\r\n"
                            "Content-Type: text/plain\r\n"
                            "\r\n"
                            "bbs-pages-check is the sysop's command; it does not answer web requests.\r\n";

namespace {

struct Options {
    const char* directory = nullptr;
    const char* user = nullptr;
};

// Reads the arguments into options; the exit status to end with, or -1 to
// go on.
int ReadArguments(int argc, char** argv, Options& options)
{
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (!optionsEnded && (std::strcmp(argument, "-h") == 0 || std::strcmp(argument, "--help") == 0)) {
            CheckSystem::WriteOut(HelpText, sizeof HelpText - 1);
            return Whole;
        }
        if (!optionsEnded && std::strcmp(argument, "--") == 0) {
            optionsEnded = true;
        } else if (!optionsEnded && std::strcmp(argument, "--user") == 0) {
            if (i + 1 == argc) {
                SayUsageError("--user needs the name of an account", "");
                return UsageError;
            }
            options.user = argv[++i];
        } else if (!optionsEnded && std::strncmp(argument, "--user=", 7) == 0) {
            options.user = argument + 7;
        } else if (!optionsEnded && argument[0] == '-' && argument[1] != '\0') {
            SayUsageError("unknown option ", argument);
            return UsageError;
        } else if (options.directory != nullptr) {
            SayUsageError("only one directory can be checked at a time; also given: ", argument);
            return UsageError;
        } else {
            options.directory = argument;
        }
    }
    return -1;
}

// Run by root, takes the web server's account (or the one given) before
// anything is read, and says so; run by anyone else, checks as that
// account, which --user may only name. The exit status to end with, or -1
// to go on.
int TakeCheckingAccount(const char* user)
{
    CheckAccount::Account account;
    const char* name = user != nullptr ? user : CheckAccount::WebServerAccount;
    const bool found = CheckAccount::FindAccount(name, account);
    if (!CheckAccount::RunningAsRoot()) {
        if (user == nullptr)
            return -1;
        if (found && CheckAccount::RunningAs(account))
            return -1;
        SayUsageError(name, ": only root can check as another account; run it as root (sudo) or as that account");
        return UsageError;
    }
    if (!found) {
        SayUsageError(name, user != nullptr ? ": no such account"
                                            : ": no such account; give the web server's account with --user NAME");
        return UsageError;
    }
    if (int error = CheckAccount::TakeAccount(account); error != 0) {
        Line line;
        line.Add("bbs-pages-check: cannot take the account ").Visible(name).Add(": ")
            .Add(CheckSystem::ErrorText(error)).Add("\n");
        CheckSystem::WriteError(line.Bytes(), line.Size());
        return UsageError;
    }
    Line line;
    line.Add("checking as ").Visible(account.name).Add(" (uid ").Add(std::uint64_t{account.userId}).Add(")")
        .Add(user != nullptr ? ", the account given with --user" : ", the web server's account");
    PrintLine(line);
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (CheckSystem::StartedAsCgiProgram()) {
        CheckSystem::WriteOut(RefusedAsCgi, sizeof RefusedAsCgi - 1);
        return Whole;
    }
    Options options;
    if (int status = ReadArguments(argc, argv, options); status >= 0)
        return status;
    if (int status = TakeCheckingAccount(options.user); status >= 0)
        return status;

    const char* given = options.directory != nullptr ? options.directory : BBS_CGI_DIRECTORY;
    static char resolved[4096];
    std::int32_t error = 0;
    if (!CheckSystem::ResolveDirectory(given, resolved, sizeof resolved, error)) {
        SayUsageError(given, error == ENOTDIR ? ": not a directory; give the CGI directory that holds the programs"
                : error == EACCES             ? ": cannot be reached by this account (permission denied)"
                                              : ": no such directory; give the CGI directory that holds the programs");
        return UsageError;
    }
    // The programs start in their own directory, so a relative DataPath is
    // read from there.
    CheckSystem::EnterDirectory(resolved);

    // With a trailing separator, as the programs' paths are composed.
    static char directory[sizeof resolved + 1];
    const std::size_t length = std::strlen(resolved);
    std::memcpy(directory, resolved, length + 1);
    if (length == 0 || directory[length - 1] != System::PathSeparator) {
        directory[length] = System::PathSeparator;
        directory[length + 1] = '\0';
    }

    int checked = 0;
    int problems = 0;
    int notices = 0;
    Line names;
    Line troubled;
    for (const CheckedProgram& program : CheckedPrograms) {
        if (!AssessProgram(program, directory, assessment))
            continue;
        PrintAssessment(assessment);
        names.Add(checked == 0 ? "" : ", ").Add(program.config->program);
        ++checked;
        problems += assessment.Problems();
        notices += assessment.Notices();
        if (assessment.Problems() > 0)
            troubled.Add(troubled.Size() == 0 ? "" : ", ").Add(program.config->program);
    }
    if (checked == 0) {
        SayUsageError(resolved, ": holds none of tembrix, quandelo, 5morvane, bbs-status or their .cfg files;"
                                " give the CGI directory that holds the programs");
        return UsageError;
    }

    Line summary;
    summary.Add("summary: ").Visible(directory).Add(": checked ").Add(names.Bytes(), names.Size()).Add("; ");
    AddCount(summary, static_cast<std::uint64_t>(problems), "problem", "problems").Add(", ");
    AddCount(summary, static_cast<std::uint64_t>(notices), "notice", "notices");
    if (problems == 0)
        summary.Add(checked == 1 ? "; the page will come out whole" : "; every page will come out whole");
    else
        summary.Add("; to mend: ").Add(troubled.Bytes(), troubled.Size());
    PrintLine(summary);
    return problems == 0 ? Whole : Problems;
}
