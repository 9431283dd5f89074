// check_command_test.cpp - bbs-pages-check as a command: the healthy
// board line by line, its usage, and that it changes nothing and ends on
// any input.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <string>

#include "check_setup.h"
#include "expected_page.h"

using namespace CheckFixture;

namespace {

// Runs bbs-pages-check, installed beside the pages, against a board built per test by CheckSetup,
// and checks several things: its report line by line, its exit status (0 clean, 1 findings, 2
// usage errors), its refusal of CGI requests, which account it reads as, that it leaves every
// file's bytes, mode and time unchanged, and that it ends on FIFOs, devices, link loops and noise.
// RunCheck runs it as a web server would, which means as nobody when the tests run as root, while
// RunCheckAsTester keeps the test's own rights. OutputLines splits standard output into lines, and
// Snapshot records the whole tree so a test can compare before and after.
std::vector<std::string> OutputLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Each line end closes one line, so text after the last '\n' is left out and flagged below;
    // "a\nb" gives {"a"} and a failure, while empty output gives no lines and passes.
    for (std::size_t end = output.find('\n'); end != std::string::npos; end = output.find('\n', start)) {
        lines.push_back(output.substr(start, end - start));
        start = end + 1;
    }
    EXPECT_EQ(start, output.size()) << "the output's last line has no line end";
    return lines;
}

// Every file under the directory with its bytes, mode and modification
// time, to show that nothing changed.
std::map<std::string, std::string> Snapshot(const fs::path& directory)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(directory)) {
        // lstat rather than stat, so a symlink's own mode and time are recorded and a link to a
        // device or to itself is never followed.
        struct stat status {};
        ::lstat(entry.path().c_str(), &status);
        std::string facts;
        // The mode, then the seconds and nanoseconds of the modification time, each followed by a
        // space; this way a file rewritten with the same bytes still shows as changed.
        for (long long number : {static_cast<long long>(status.st_mode), static_cast<long long>(status.st_mtim.tv_sec),
                 static_cast<long long>(status.st_mtim.tv_nsec)}) {
            facts.append(std::to_string(number));
            facts.push_back(' ');
        }
        // Only regular files add their bytes; directories, links and FIFOs are compared by the
        // three numbers alone.
        if (entry.is_regular_file())
            facts.append(PageFixture::ReadFile(entry.path()));
        // Keyed by full path, so a file added or removed also makes the maps differ.
        files[entry.path().string()] = facts;
    }
    return files;
}

} // namespace

TEST(BbsPagesCheck, HealthyBoardChecksClean)
{
    CheckSetup setup;
    // bbs-status must be present and runnable for the check to report it; a copy of tembrix under
    // that name is enough for this run.
    setup.InstallStandInFeed();
    RunResult result = setup.RunCheck({setup.CgiDirectory().string()});
    ASSERT_TRUE(result.ExitedWith(0)) << PageFixture::Describe(result) << result.standardOutput;
    EXPECT_EQ(result.standardError, "");
    // An ok line and then a configuration line for each program, with the counts of the healthy
    // board; {cgi} and {data} are expanded to this setup's paths before comparing.
    const std::vector<std::string> expected = {
        "tembrix: ok: 3 callers from {data}/callers.dat",
        "tembrix: configuration: {cgi}/tembrix.cfg",
        "quandelo: ok: nodes 1 to 3 from {data}/chat1.dat to chat3.dat",
        "quandelo: configuration: {cgi}/quandelo.cfg",
        "5morvane: ok: 2 oneliners from {data}/oneliner.dat",
        "5morvane: configuration: {cgi}/5morvane.cfg",
        "bbs-status: ok: 3 callers, nodes 1 to 3, 2 oneliners; full, no hidden names",
        "bbs-status: configuration: {cgi}/bbs-status.cfg",
        std::string("summary: {cgi}/: checked tembrix, quandelo, 5morvane, bbs-status; 0 problems, 0 notices;")
            + " every page will come out whole",
    };
    std::vector<std::string> lines = OutputLines(result.standardOutput);
    // Counts first, so an extra or missing line fails once instead of shifting every comparison,
    // and lines[i] never runs past expected.
    ASSERT_EQ(lines.size(), expected.size()) << result.standardOutput;
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], setup.Expand(expected[i]));

    // And the pages agree: each is whole.
    for (const BuiltProgram* program : PageFixture::AllPrograms) {
        SCOPED_TRACE(program->name);
        // Only 5morvane has two rows, its two oneliners; every other page is expected with three.
        const int rows = program == &PageFixture::Morvane ? 2 : 3;
        // Each page runs as the web server would, on the same files, so the check's "every page
        // will come out whole" is confirmed against real output.
        EXPECT_EQ(setup.RunPage(*program).standardOutput,
            PageFixture::WholePage(*program, PageFixture::BoardName, PageFixture::SampleRows(*program, rows)));
    }
}

TEST(BbsPagesCheck, UsageErrorsExitWithTwo)
{
    CheckSetup setup;
    // An existing, searchable directory holding none of the programs, for the "holds none of"
    // case.
    fs::create_directory(setup.Root() / "empty");
    fs::permissions(setup.Root() / "empty", fs::perms(0755));
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* says;
    };
    // Each case must exit 2, print nothing on standard output, and name both its problem and
    // --help on standard error; says is matched as a substring after expansion, so it may be only
    // the message's leading part.
    const Case cases[] = {
        {"unknown option", {"--frobnicate"}, "unknown option --frobnicate"},
        {"directory that does not exist", {"{root}/nowhere"}, "{root}/nowhere: no such directory"},
        {"a file, not a directory", {"{cgi}/tembrix.cfg"}, "{cgi}/tembrix.cfg: not a directory"},
        {"directory without the programs", {"{root}/empty"}, "{root}/empty: holds none of"},
        {"two directories", {"{cgi}", "{root}"}, "only one directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments;
        for (const std::string& argument : c.arguments)
            arguments.push_back(setup.Expand(argument));
        RunResult result = setup.RunCheck(arguments);
        EXPECT_TRUE(result.ExitedWith(2)) << PageFixture::Describe(result);
        EXPECT_EQ(result.standardOutput, "");
        EXPECT_NE(result.standardError.find(setup.Expand(c.says)), std::string::npos) << result.standardError;
        EXPECT_NE(result.standardError.find("--help"), std::string::npos);
    }

    RunResult help = setup.RunCheck({"--help"});
    EXPECT_TRUE(help.ExitedWith(0));
    // --help exits 0 and its text must hold each piece; below, it must also fit in 30 lines and
    // end with a line end.
    for (const char* part : {"usage: bbs-pages-check [--user NAME] [DIR]", "sudo -u www-data", "Exit status: 0", "bbs-status",
             "--user NAME", "bbs-pages-check(1)"})
        EXPECT_NE(help.standardOutput.find(part), std::string::npos) << part;
    EXPECT_LE(OutputLines(help.standardOutput).size(), 30u) << help.standardOutput;
}

// A file or a directory the web server's account may not use: the advice
// on read access follows the findings once, the group and the ACL first,
// chmod o+r last with its cost.
TEST(BbsPagesCheck, AdvisesOnReadAccessOnce)
{
    // RunCheck drops to nobody only when the tests run as root, and the unreadable files below
    // must stay unreadable to the check.
    if (!RunningAsRoot())
        GTEST_SKIP() << "runs the check as nobody, which needs root";
    CheckSetup setup;
    // Two unreadable files, one for tembrix and one for quandelo, yet the advice must be printed
    // only once.
    fs::permissions(setup.DataDirectory() / "callers.dat", fs::perms::none);
    fs::permissions(setup.DataDirectory() / "chat2.dat", fs::perms::none);
    RunResult result = setup.RunCheck({setup.CgiDirectory().string()});
    EXPECT_TRUE(result.ExitedWith(1)) << PageFixture::Describe(result);
    const std::vector<std::string> lines = OutputLines(result.standardOutput);
    std::vector<std::string> advice;
    for (const std::string& line : lines) {
        // rfind at position 0 is a prefix test: it only finds a match starting at index 0.
        if (line.rfind("read access: ", 0) == 0)
            advice.push_back(line);
    }
    // advice[0] is only placed; advice[1] to advice[4] are checked in order: group membership,
    // ACLs, a filesystem note, then chmod o+r.
    ASSERT_EQ(advice.size(), 5u) << result.standardOutput;
    // lines.end()[-6] is the sixth line from the end, which leaves room after advice[0] for
    // exactly the other four advice lines and the summary.
    EXPECT_EQ(lines.end()[-6], advice[0]) << "the advice comes last, before the summary";
    EXPECT_NE(advice[1].find("usermod -aG GROUP www-data"), std::string::npos) << advice[1];
    EXPECT_NE(advice[1].find("restart the web server, and fcgiwrap"), std::string::npos) << advice[1];
    EXPECT_NE(advice[2].find("setfacl -R -m u:www-data:rX"), std::string::npos) << advice[2];
    EXPECT_NE(advice[2].find("setfacl -d -m u:www-data:rX"), std::string::npos) << advice[2];
    EXPECT_NE(advice[3].find("FAT or exFAT"), std::string::npos) << advice[3];
    EXPECT_NE(advice[4].find("chmod o+r"), std::string::npos) << advice[4];
    EXPECT_NE(advice[4].find("every local account"), std::string::npos) << advice[4];
    // find returns the first occurrence in the whole output, so the two positions are equal only
    // if no line before advice[4] mentions chmod o+r.
    EXPECT_EQ(result.standardOutput.find("chmod o+r"), result.standardOutput.find(advice[4]) + advice[4].find("chmod o+r"))
        << "chmod o+r is advised nowhere else";
}

// Started by a web server (a copy may lie in a CGI directory), the check
// tells a visitor nothing of the board's files: any one of the variables a
// web server sets for a CGI program is enough.
TEST(BbsPagesCheck, RefusesAWebRequest)
{
    CheckSetup setup;
    // Each variable alone, in an otherwise empty environment, must bring the refusal: exit 0 and a
    // complete CGI reply with CR LF line ends, a status, a content type, a blank line and the
    // body.
    for (const char* variable : {"GATEWAY_INTERFACE=CGI/1.1", "REQUEST_METHOD=GET", "SERVER_PROTOCOL=HTTP/1.1"}) {
        SCOPED_TRACE(variable);
        RunResult result = setup.RunCheck({setup.CgiDirectory().string()}, {variable});
        EXPECT_TRUE(result.ExitedWith(0)) << PageFixture::Describe(result);
        EXPECT_EQ(result.standardOutput,
            "Status: 403 Forbidden\r\nContent-Type: text/plain\r\n\r\n"
            "bbs-pages-check is the sysop's command; it does not answer web requests.\r\n");
    }
}

// Run by root, the check reads with the web server's account: a data file
// only root may read is a problem, and the page run as that account agrees.
TEST(BbsPagesCheck, RootChecksAsTheWebServersAccount)
{
    if (!RunningAsRoot())
        GTEST_SKIP() << "needs root";
    const struct passwd* webServer = ::getpwnam("www-data");
    if (webServer == nullptr)
        GTEST_SKIP() << "no www-data account";
    // The uid comes from the password database, so the expected first line matches this system's
    // www-data.
    const std::string identity = "www-data (uid " + std::to_string(webServer->pw_uid) + ")";
    CheckSetup setup;
    // Owned by root with 0600, callers.dat can be read only by root, so the check reading as
    // www-data must find it unreadable.
    fs::permissions(setup.DataDirectory() / "callers.dat", fs::perms(0600));

    // RunCheckAsTester keeps root's rights; without --user the check itself switches to www-data,
    // as the first line must say.
    RunResult result = setup.RunCheckAsTester({setup.CgiDirectory().string()});
    EXPECT_TRUE(result.ExitedWith(1)) << PageFixture::Describe(result) << result.standardOutput;
    const std::vector<std::string> lines = OutputLines(result.standardOutput);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "checking as " + identity + ", the web server's account");
    EXPECT_NE(result.standardOutput.find("tembrix: empty: "), std::string::npos) << result.standardOutput;
    EXPECT_NE(result.standardOutput.find(setup.Expand("tembrix: problem: {data}/callers.dat cannot be read")),
        std::string::npos) << result.standardOutput;

    PageFixture::RunOptions asWebServer;
    asWebServer.workingDirectory = setup.CgiDirectory();
    asWebServer.userId = webServer->pw_uid;
    asWebServer.groupId = webServer->pw_gid;
    // The page run as www-data prints nothing at all, which agrees with the check's "tembrix:
    // empty" finding.
    EXPECT_EQ(PageFixture::RunProgram(setup.CgiDirectory() / "tembrix", asWebServer).standardOutput, "");

    // Another account by name; root itself only when asked for.
    RunResult asNobody = setup.RunCheckAsTester({"--user", "nobody", setup.CgiDirectory().string()});
    EXPECT_TRUE(asNobody.ExitedWith(1));
    EXPECT_EQ(OutputLines(asNobody.standardOutput).at(0), "checking as nobody (uid 65534), the account given with --user");
    // --user=root, with '=', is accepted too; as root the 0600 file is readable, so this run finds
    // nothing and exits 0.
    RunResult asRoot = setup.RunCheckAsTester({"--user=root", setup.CgiDirectory().string()});
    EXPECT_TRUE(asRoot.ExitedWith(0)) << asRoot.standardOutput;

    // An unknown account is a usage error: exit 2, a message on standard error and nothing on
    // standard output.
    RunResult unknown = setup.RunCheckAsTester({"--user", "no-such-account", setup.CgiDirectory().string()});
    EXPECT_TRUE(unknown.ExitedWith(2));
    EXPECT_NE(unknown.standardError.find("no-such-account: no such account"), std::string::npos) << unknown.standardError;
    EXPECT_EQ(unknown.standardOutput, "");
}

// Anyone else checks as themselves; --user may name only that account.
TEST(BbsPagesCheck, OthersCheckAsThemselves)
{
    if (!RunningAsRoot())
        GTEST_SKIP() << "runs the check as nobody, which needs root";
    CheckSetup setup;
    // RunCheck runs as nobody here, so --user nobody names the caller's own account: it is
    // allowed, and no "checking as" line is printed.
    RunResult self = setup.RunCheck({"--user", "nobody", setup.CgiDirectory().string()});
    EXPECT_TRUE(self.ExitedWith(0)) << self.standardOutput << self.standardError;
    EXPECT_EQ(self.standardOutput.find("checking as"), std::string::npos);
    // Naming any other account without being root is a usage error with exit 2.
    RunResult other = setup.RunCheck({"--user", "www-data", setup.CgiDirectory().string()});
    EXPECT_TRUE(other.ExitedWith(2));
    EXPECT_NE(other.standardError.find("www-data: only root can check as another account"), std::string::npos)
        << other.standardError;
    EXPECT_EQ(other.standardOutput, "");
}

TEST(BbsPagesCheck, ChangesNothing)
{
    CheckSetup setup;
    // A callers file with extra bytes after its records and a missing chat file give findings, so
    // the check must do its full reporting, and still alter nothing.
    setup.WriteData("callers.dat", PageFixture::CallersFile(BoardSize.callers) + "partial");
    fs::remove(setup.DataDirectory() / "chat2.dat");
    // The whole root is recorded, so the programs and configs count as well as the data.
    const auto before = Snapshot(setup.Root());
    RunResult result = setup.RunCheck({setup.CgiDirectory().string()});
    EXPECT_TRUE(result.ExitedWith(1)) << PageFixture::Describe(result);
    EXPECT_EQ(Snapshot(setup.Root()), before);
}

// FIFOs without a writer, devices, directories and random bytes where the
// files should be: the check reports and ends, well inside the runner's
// time limit.
TEST(BbsPagesCheck, EndsOnStrangeFiles)
{
    CheckSetup setup;
    // A fixed seed gives the same noise on every run, so a failure repeats.
    std::mt19937 random(14);
    std::string noise(4096, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    PageFixture::WriteFile(setup.CgiDirectory() / "tembrix.cfg", noise);
    fs::remove(setup.CgiDirectory() / "quandelo.cfg");
    // A FIFO with no writer, where a blocking open for reading would never return; the check must
    // report it as not a regular file instead.
    ASSERT_EQ(::mkfifo((setup.CgiDirectory() / "quandelo.cfg").c_str(), 0644), 0);
    fs::remove(setup.DataDirectory() / "oneliner.dat");
    // A link to /dev/zero, a device that reads without end.
    fs::create_symlink("/dev/zero", setup.DataDirectory() / "oneliner.dat");
    fs::remove(setup.DataDirectory() / "chat2.dat");
    ASSERT_EQ(::mkfifo((setup.DataDirectory() / "chat2.dat").c_str(), 0644), 0);
    // A link to itself cannot be resolved, so opening it fails and the check must say it cannot be
    // opened.
    fs::create_symlink("bbs-status.cfg", setup.CgiDirectory() / "bbs-status.cfg"); // a loop
    // Fifty stray files, stray0 to stray49, holding the first 0, 7, up to 343 bytes of the noise.
    for (std::size_t i = 0; i < 50; ++i)
        PageFixture::WriteFile(setup.CgiDirectory() / ("stray" + std::to_string(i)), noise.substr(0, i * 7));

    RunResult result = setup.RunCheck({setup.CgiDirectory().string()});
    // Exiting at all, and with 1 for the findings, shows the check did not wait on a FIFO or read
    // /dev/zero without end.
    EXPECT_TRUE(result.ExitedWith(1)) << PageFixture::Describe(result) << result.standardOutput;
    const std::string& output = result.standardOutput;
    EXPECT_NE(output.find(setup.Expand("quandelo: problem: {cgi}/quandelo.cfg is not a regular file")),
        std::string::npos) << output;
    EXPECT_NE(output.find(setup.Expand("5morvane: problem: {data}/oneliner.dat is not a regular file")),
        std::string::npos) << output;
    EXPECT_NE(output.find(setup.Expand("bbs-status: problem: {cgi}/bbs-status.cfg cannot be opened")),
        std::string::npos) << output;
    EXPECT_NE(output.find("summary: "), std::string::npos);
}
