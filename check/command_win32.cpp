// command_win32.cpp - the words of the command that belong to Windows: its
// usage, and how the web server's account is given read access there.
#include "check_system.h"

namespace CheckSystem {

// An empty defaultDirectory is put into words instead, so the line reads "(default: the folder
// bbs-pages-check.exe stands in)". The std::string wrapper gives the conditional's two arms one
// type and lets + join them with the raw literals. Backslashes in the raw literals, as in
// C:\bbs-web-pages and \\server\share\folder\, print as written. The usage has no --user, since
// here the check reads only with the rights of the account that runs it.
std::string HelpText(const std::string& defaultDirectory)
{
    return R"(usage: bbs-pages-check.exe [FOLDER]

Checks the BBS web pages in FOLDER, the programs' folder that holds
tembrix.exe, quandelo.exe, 5morvane.exe, bbs-status.exe and their .cfg
files (default: )"
        + (defaultDirectory.empty() ? std::string("the folder bbs-pages-check.exe stands in") : defaultDirectory)
        + R"(). It reads every configuration and data file as the programs will, and
says what each page will show: one status line per program ("ok", "cut
short", "empty", "error message"; for the feed "ok" or "incomplete"),
the .cfg it read, then one line per finding with the file concerned,
what the page will do and how to mend it. A summary ends it.

    C:\bbs-web-pages\bbs-pages-check.exe

Besides what keeps a page from coming out whole, it finds what Windows
invites: a .cfg saved by Notepad as UTF-8 (with a byte order mark the
board's name shows three stray characters; a DataPath in UTF-8 names a
folder that is not there: save with Encoding: ANSI), a DataPath with
characters the ANSI code page lacks, a DataPath without its trailing \,
and a DataPath on a mapped drive letter, which IIS and Apache's service
do not see (write the UNC path, \\server\share\folder\, instead).

It reads with the rights of the account that runs it, and says whose;
it cannot act as IIS's application pool or Apache's service. See what
they may read with icacls:
    icacls C:\bbs\data
    icacls C:\bbs-web-pages

A problem means a page will be empty, cut short or an error message (for
bbs-status: a list empty or ended early); a notice, that it comes out
whole but something is worth knowing. The check changes no file. Started
by a web server, it answers 403 and checks nothing.

Exit status: 0 when every page checked will come out whole, 1 when at
least one has a problem, 2 for a usage error.

  -h, --help   show this text

Every step, IIS and Apache for Windows: README.txt beside the programs.
)";
}

// Unlike the help text these are ordinary literals, so each backslash is written twice in the
// source: C:\\bbs\\data prints as C:\bbs\data. They join into six lines, each starting "read
// access: " and ending in a line feed. The icacls grants name DefaultAppPool, which the fourth
// line tells the sysop to replace with their own pool and folders.
const char ReadAccessAdvice[] =
    "read access: give the web server's account read access to the BBS's data folder and read and execute on the"
    " programs' folder, for IIS its application pool's identity (anonymous authentication set to the application"
    " pool identity):\n"
    "read access:   icacls C:\\bbs\\data /grant \"IIS AppPool\\DefaultAppPool:(OI)(CI)R\"\n"
    "read access:   icacls C:\\bbs-web-pages /grant \"IIS AppPool\\DefaultAppPool:(OI)(CI)RX\"\n"
    "read access: - with your own folders and pool name; for Apache, the account its service runs as;\n"
    "read access: - for a UNC data folder, the computer's account (DOMAIN\\COMPUTER$) on the share and the folder;\n"
    "read access: - icacls FOLDER shows who may read it now.\n";

} // namespace CheckSystem
