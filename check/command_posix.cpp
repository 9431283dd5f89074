// command_posix.cpp - the words of the command that belong to Linux: its
// usage, and how the web server's account is given read access there.
#include "check_system.h"

namespace CheckSystem {

// The directory is put between two raw literals, so it lands right after "(default:" at the start
// of the next line: given /srv/cgi-bin, the text reads "(default: /srv/cgi-bin). It reads ...".
// The raw literals keep the quotes and the sudo lines as written, and the text ends with a line
// feed.
std::string HelpText(const std::string& defaultDirectory)
{
    return R"(usage: bbs-pages-check [--user NAME] [DIR]

Checks the BBS web pages installed in DIR, the CGI directory that holds
tembrix, quandelo, 5morvane, bbs-status and their .cfg files (default:
)" + defaultDirectory + R"(). It reads every configuration and data file as
the programs will, and says what each page will show: one status line per
program ("ok", "cut short", "empty", "error message"; for the feed "ok" or
"incomplete"), the .cfg it read, then one line per finding with the file
concerned, what the page will do and how to mend it. A summary ends it.

Run by root, it first takes the web server's account, www-data, or the
one named with --user, so that it sees the files as the pages will:
    sudo bbs-pages-check
Run by anyone else, it reads with that account's rights:
    sudo -u www-data bbs-pages-check

A problem means a page will be empty, cut short or an error message (for
bbs-status: a list empty or ended early); a notice, that it comes out
whole but something is worth knowing. The check changes no file.

Exit status: 0 when every page checked will come out whole, 1 when at
least one has a problem, 2 for a usage error.

  --user NAME  the account to check as when run by root (default www-data)
  -h, --help   show this text

Every finding, and how to give the web server read access: bbs-pages-check(1).
)";
}

// Adjacent literals join into five lines, each beginning "read access: " and ending in a line
// feed, so the advice reads as report lines of one kind. DIR stands for the BBS's data directory,
// as the first line tells the sysop, and the commands name www-data, the same default account the
// help text gives for --user.
const char ReadAccessAdvice[] =
    "read access: let the web server's account (www-data) read the BBS's files without opening them to every"
    " account (DIR: the BBS's data directory):\n"
    "read access: - through a group: usermod -aG GROUP www-data puts it in the BBS's group, chmod -R g+rX DIR lets"
    " the group read, and new files keep that through a setgid DIR (chmod g+s DIR) or the BBS's umask (027);"
    " restart the web server, and fcgiwrap, to pick up the new group;\n"
    "read access: - or through an ACL: apt install acl; setfacl -R -m u:www-data:rX DIR, and the default ACL"
    " setfacl -d -m u:www-data:rX DIR, so that files the BBS writes anew keep it;\n"
    "read access: - data on a FAT or exFAT stick takes its rights from the mount options (uid, gid, umask), not"
    " from chmod;\n"
    "read access: - chmod o+r only as the last resort: every local account can then read the files, and the BBS"
    " loses the right whenever it rewrites a file.\n";

} // namespace CheckSystem
