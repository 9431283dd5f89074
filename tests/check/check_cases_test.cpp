// check_cases_test.cpp - bbs-pages-check on a healthy board and on one
// fault at a time; for every problem the page itself runs on the same
// files and must come out as the check said.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "bbs_records.h"
#include "check_setup.h"
#include "expected_page.h"
#include "program_sandbox.h"

using namespace CheckFixture;
using PageFixture::Morvane;
using PageFixture::Quandelo;
using PageFixture::Tembrix;

namespace {

// What the page writes on the case's files.
enum class Response {
    Whole,         // header, the healthy rows, footer
    Framed,        // header and footer, whatever the rows
    Empty,         // nothing at all
    MissingConfig, // the 500 answer with the program's message
    CutAfter,      // header and the first `rows` healthy rows, no footer
    NotRun,        // no page to run (bbs-status, a missing executable)
};

struct CheckCase {
    const char* name;
    const BuiltProgram* program = nullptr; // whose page is run; none for the feed
    // Changes the healthy board; may be left out.
    void (*setUp)(const CheckSetup&) = nullptr;
    int exitCode = 0;
    // Each must be in the check's output ("{cgi}", "{data}", "{root}"
    // stand for the directories).
    std::vector<std::string> output = {};
    Response response = Response::Whole;
    int rows = 0;                       // for CutAfter
    std::string boardName = "Test Board"; // as the page's title must show it
};

void Remove(const CheckSetup& setup, const char* name)
{
    fs::remove(setup.DataDirectory() / name);
}

void MakeUnreadable(const fs::path& path)
{
    // Mode 0000 keeps out everyone but root, and the runs are not root.
    fs::permissions(path, fs::perms::none);
}

std::string Repeated(char c, std::size_t count)
{
    return std::string(count, c);
}

std::string ExpectedRows(const BuiltProgram& program, int count)
{
    if (&program == &Tembrix)
        return HealthyCallerRows(count);
    if (&program == &Quandelo)
        return HealthyNodeRows(count);
    return HealthyOnelinerRows(count);
}

int HealthyRowCount(const BuiltProgram& program)
{
    return &program == &Morvane ? 2 : 3;
}

void ExpectPage(const CheckSetup& setup, const CheckCase& c)
{
    const BuiltProgram& program = *c.program;
    RunResult result = setup.RunPage(program);
    ASSERT_TRUE(result.ExitedWith(0)) << PageFixture::Describe(result);
    const std::string& page = result.standardOutput;
    const std::string header = PageFixture::PageHeader(program, c.boardName);
    const std::string footer = PageFixture::PageFooter(program);
    switch (c.response) {
    case Response::Whole:
        EXPECT_EQ(page, header + ExpectedRows(program, HealthyRowCount(program)) + footer);
        break;
    case Response::Framed:
        EXPECT_EQ(page.substr(0, header.size()), header);
        EXPECT_GE(page.size(), header.size() + footer.size());
        EXPECT_EQ(page.substr(page.size() - std::min(page.size(), footer.size())), footer);
        break;
    case Response::Empty:
        EXPECT_EQ(page, "");
        break;
    case Response::MissingConfig:
        EXPECT_EQ(page, PageFixture::MissingConfigResponse(program));
        break;
    case Response::CutAfter:
        EXPECT_EQ(page, header + ExpectedRows(program, c.rows));
        break;
    case Response::NotRun:
        break;
    }
}

const CheckCase Cases[] = {
    // --- Problems: the page is empty, cut short or an error message ---
    {.name = "tembrix.cfg missing",
        .program = &Tembrix,
        .setUp = [](const CheckSetup& s) { fs::remove(s.CgiDirectory() / "tembrix.cfg"); },
        .exitCode = 1,
        .output = {"tembrix: error message:", "tembrix: problem: {cgi}/tembrix.cfg is missing",
            "Oh Crap!! VORPA.CFG not found!!!"},
        .response = Response::MissingConfig},
    {.name = "quandelo.cfg unreadable",
        .program = &Quandelo,
        .setUp = [](const CheckSetup& s) { MakeUnreadable(s.CgiDirectory() / "quandelo.cfg"); },
        .exitCode = 1,
        .output = {"quandelo: problem: {cgi}/quandelo.cfg cannot be read by this account"},
        .response = Response::MissingConfig},
    {.name = "5morvane.cfg is a directory",
        .program = &Morvane,
        .setUp = [](const CheckSetup& s) {
            fs::remove(s.CgiDirectory() / "5morvane.cfg");
            fs::create_directory(s.CgiDirectory() / "5morvane.cfg");
        },
        .exitCode = 1,
        .output = {"5morvane: problem: {cgi}/5morvane.cfg is a directory"},
        .response = Response::MissingConfig},
    {.name = "DataPath's directory missing",
        .program = &Tembrix,
        .setUp = [](const CheckSetup& s) { s.WriteConfig("tembrix.cfg", {"Test Board", "{root}/nowhere/"}); },
        .exitCode = 1,
        .output = {"tembrix: empty:", "tembrix: problem: DataPath's directory {root}/nowhere/ does not exist",
            "line 2 of {cgi}/tembrix.cfg"},
        .response = Response::Empty},
    {.name = "DataPath's directory is a file",
        .program = &Morvane,
        .setUp = [](const CheckSetup& s) {
            s.WriteConfig("5morvane.cfg", {"Test Board", "{data}/oneliner.dat/"});
        },
        .exitCode = 1,
        .output = {"5morvane: problem: DataPath's directory {data}/oneliner.dat/ is not a directory"},
        .response = Response::Empty},
    {.name = "DataPath's directory may not be searched",
        .program = &Quandelo,
        .setUp = [](const CheckSetup& s) { fs::permissions(s.DataDirectory(), fs::perms(0644)); },
        .exitCode = 1,
        .output = {"quandelo: cut short: the header and no node",
            "quandelo: problem: DataPath's directory {data}/ may not be searched by this account"},
        .response = Response::CutAfter,
        .rows = 0},
    {.name = "callers.dat missing",
        .program = &Tembrix,
        .setUp = [](const CheckSetup& s) { Remove(s, "callers.dat"); },
        .exitCode = 1,
        .output = {"tembrix: empty:", "tembrix: problem: {data}/callers.dat is missing"},
        .response = Response::Empty},
    {.name = "callers.dat unreadable by the web server's account",
        .program = &Tembrix,
        .setUp = [](const CheckSetup& s) { MakeUnreadable(s.DataDirectory() / "callers.dat"); },
        .exitCode = 1,
        .output = {"tembrix: problem: {data}/callers.dat cannot be read by this account",
            "chmod o+r {data}/callers.dat"},
        .response = Response::Empty},
    {.name = "callers.dat is a directory",
        .program = &Tembrix,
        .setUp = [](const CheckSetup& s) {
            Remove(s, "callers.dat");
            fs::create_directory(s.DataDirectory() / "callers.dat");
        },
        .exitCode = 1,
        .output = {"tembrix: problem: {data}/callers.dat is a directory"},
        .response = Response::Empty},
    {.name = "oneliner.dat is a FIFO",
        .program = &Morvane,
        .setUp = [](const CheckSetup& s) {
            Remove(s, "oneliner.dat");
            ASSERT_EQ(::mkfifo((s.DataDirectory() / "oneliner.dat").c_str(), 0644), 0);
        },
        .exitCode = 1,
        .output = {"5morvane: problem: {data}/oneliner.dat is not a regular file"},
        .response = Response::Empty},
    {.name = "callers.dat ends inside a record",
        .program = &Tembrix,
        .setUp = [](const CheckSetup& s) { s.WriteData("callers.dat", HealthyCallers() + Repeated('x', 100)); },
        .exitCode = 1,
        .output = {"tembrix: cut short: 3 callers, then no footer",
            "tembrix: problem: {data}/callers.dat is 937 bytes, not a whole number of 279-byte records",
            "stops after 3 rows with no footer", "truncate -s 837 {data}/callers.dat"},
        .response = Response::CutAfter,
        .rows = 3},
    {.name = "oneliner.dat ends inside a record",
        .program = &Morvane,
        .setUp = [](const CheckSetup& s) { s.WriteData("oneliner.dat", HealthyOneliners() + "ab"); },
        .exitCode = 1,
        .output = {"5morvane: cut short: 2 oneliners", "{data}/oneliner.dat is 224 bytes",
            "stops after 2 rows with no footer"},
        .response = Response::CutAfter,
        .rows = 2},
    {.name = "chat3.dat missing below NodeLimit 4",
        .program = &Quandelo,
        .setUp = [](const CheckSetup& s) { Remove(s, "chat3.dat"); },
        .exitCode = 1,
        .output = {"quandelo: cut short: nodes 1 to 2, then no footer",
            "quandelo: problem: {data}/chat3.dat is missing: the page stops after node 2 with no footer",
            "write 3 as NodeLimit (line 3 of {cgi}/quandelo.cfg)"},
        .response = Response::CutAfter,
        .rows = 2},
    {.name = "NodeLimit larger than the board",
        .program = &Quandelo,
        .setUp = [](const CheckSetup& s) { s.WriteConfig("quandelo.cfg", {"Test Board", "{data}/", "9"}); },
        .exitCode = 1,
        .output = {"{data}/chat4.dat is missing: the page stops after node 3", "write 4 as NodeLimit"},
        .response = Response::CutAfter,
        .rows = 3},
    {.name = "chat2.dat unreadable",
        .program = &Quandelo,
        .setUp = [](const CheckSetup& s) { MakeUnreadable(s.DataDirectory() / "chat2.dat"); },
        .exitCode = 1,
        .output = {"{data}/chat2.dat cannot be read by this account (permission denied): the page stops after node 1"},
        .response = Response::CutAfter,
        .rows = 1},
    {.name = "chat2.dat shorter than a record",
        .program = &Quandelo,
        .setUp = [](const CheckSetup& s) { s.WriteData("chat2.dat", HealthyNode(2).substr(0, 50)); },
        .exitCode = 1,
        .output = {"{data}/chat2.dat is 50 bytes, shorter than one 117-byte record", "stops after node 1"},
        .response = Response::CutAfter,
        .rows = 1},
    {.name = "chat1.dat missing",
        .program = &Quandelo,
        .setUp = [](const CheckSetup& s) { Remove(s, "chat1.dat"); },
        .exitCode = 1,
        .output = {"{data}/chat1.dat is missing: the page shows its header and no node"},
        .response = Response::CutAfter,
        .rows = 0},
    {.name = "NodeLimit 0",
        .program = &Quandelo,
        .setUp = [](const CheckSetup& s) { s.WriteConfig("quandelo.cfg", {"Test Board", "{data}/", "0"}); },
        .exitCode = 1,
        .output = {"NodeLimit \"0\", so the page visits nodes 1 to 255; {data}/chat4.dat is missing",
            "write 4 as NodeLimit"},
        .response = Response::CutAfter,
        .rows = 3},
    {.name = "NodeLimit empty",
        .program = &Quandelo,
        .setUp = [](const CheckSetup& s) { s.WriteConfig("quandelo.cfg", {"Test Board", "{data}/", ""}); },
        .exitCode = 1,
        .output = {"NodeLimit \"\" is empty, so the page visits nodes 1 to 255", "write 4 as NodeLimit"},
        .response = Response::CutAfter,
        .rows = 3},
    {.name = "NodeLimit with a trailing space",
        .program = &Quandelo,
        .setUp = [](const CheckSetup& s) { s.WriteConfig("quandelo.cfg", {"Test Board", "{data}/", "4 "}); },
        .exitCode = 1,
        .output = {"NodeLimit \"4 \" is no number (a trailing space makes it none)", "write 4 as NodeLimit"},
        .response = Response::CutAfter,
        .rows = 3},
    {.name = "NodeLimit out of range",
        .program = &Quandelo,
        .setUp = [](const CheckSetup& s) { s.WriteConfig("quandelo.cfg", {"Test Board", "{data}/", "256"}); },
        .exitCode = 1,
        .output = {"NodeLimit \"256\" is outside 0 to 255, so the page visits nodes 1 to 255"},
        .response = Response::CutAfter,
        .rows = 3},
    {.name = "NodeLimit 1",
        .program = &Quandelo,
        .setUp = [](const CheckSetup& s) { s.WriteConfig("quandelo.cfg", {"Test Board", "{data}/", "1"}); },
        .exitCode = 1,
        .output = {"the page visits nodes 1 to 255 and then node 0"},
        .response = Response::CutAfter,
        .rows = 3},
    {.name = "executable missing beside its .cfg",
        .program = nullptr,
        .setUp = [](const CheckSetup& s) { fs::remove(s.CgiDirectory() / "tembrix"); },
        .exitCode = 1,
        .output = {"tembrix: not served, the program is missing",
            "tembrix: problem: {cgi}/tembrix is missing beside its tembrix.cfg"},
        .response = Response::NotRun},
    {.name = "executable that may not be run",
        .program = nullptr,
        .setUp = [](const CheckSetup& s) { fs::permissions(s.CgiDirectory() / "quandelo", fs::perms(0644)); },
        .exitCode = 1,
        .output = {"quandelo: problem: {cgi}/quandelo is not a file this account may run"},
        .response = Response::NotRun},
    {.name = "bbs-status: callers.dat missing leaves its list empty",
        .program = nullptr,
        .setUp = [](const CheckSetup& s) {
            s.InstallStandInFeed();
            s.WriteConfig("bbs-status.cfg", {"Test Board", "{data}/", "4"});
            Remove(s, "callers.dat");
        },
        .exitCode = 1,
        .output = {"bbs-status: incomplete: no callers, nodes 1 to 3, 2 oneliners",
            "bbs-status: problem: {data}/callers.dat is missing: the feed's \"callers\" list will be empty"},
        .response = Response::NotRun},
    {.name = "bbs-status: missing .cfg",
        .program = nullptr,
        .setUp = [](const CheckSetup& s) { s.InstallStandInFeed(); },
        .exitCode = 1,
        .output = {"bbs-status: error: answers 500 with a JSON error",
            "bbs-status: problem: {cgi}/bbs-status.cfg is missing"},
        .response = Response::NotRun},
    {.name = "bbs-status: chat2.dat missing ends its nodes",
        .program = nullptr,
        .setUp = [](const CheckSetup& s) {
            s.InstallStandInFeed();
            s.WriteConfig("bbs-status.cfg", {"Test Board", "{data}/", "4"});
            Remove(s, "chat2.dat");
        },
        .exitCode = 1,
        .output = {"bbs-status: problem: {data}/chat2.dat is missing: the feed lists node 1 only"},
        .response = Response::NotRun},

    // --- Notices: the page still comes out whole, or the notice explains
    // a problem reported beside it ---
    {.name = "DataPath without its trailing /",
        .program = &Tembrix,
        .setUp = [](const CheckSetup& s) { s.WriteConfig("tembrix.cfg", {"Test Board", "{data}"}); },
        .exitCode = 1,
        .output = {"tembrix: notice: DataPath \"{data}\" does not end with /",
            "did you mean \"{data}/\"? {data}/callers.dat exists", "tembrix: problem: {root}/bbscallers.dat is missing"},
        .response = Response::Empty},
    {.name = "BoardName of 184 characters fits the last-callers title",
        .program = &Tembrix,
        .setUp = [](const CheckSetup& s) { s.WriteConfig("tembrix.cfg", {Repeated('B', 184), "{data}/"}); },
        .exitCode = 0,
        .output = {"tembrix: ok: 3 callers"},
        .response = Response::Whole,
        .boardName = Repeated('B', 184)},
    {.name = "BoardName of 185 characters cuts the last-callers title",
        .program = &Tembrix,
        .setUp = [](const CheckSetup& s) { s.WriteConfig("tembrix.cfg", {Repeated('B', 185), "{data}/"}); },
        .exitCode = 0,
        .output = {"tembrix: notice: BoardName is 185 characters", "keep it to 184 characters"},
        .response = Response::Whole,
        .boardName = Repeated('B', 185)},
    {.name = "BoardName of 169 characters cuts the node title",
        .program = &Quandelo,
        .setUp = [](const CheckSetup& s) {
            s.WriteConfig("quandelo.cfg", {Repeated('B', 169), "{data}/", "4"});
        },
        .exitCode = 0,
        .output = {"quandelo: notice: BoardName is 169 characters", "keep it to 168 characters"},
        .response = Response::Whole,
        .boardName = Repeated('B', 169)},
    {.name = "BoardName of 177 characters cuts the oneliners title",
        .program = &Morvane,
        .setUp = [](const CheckSetup& s) { s.WriteConfig("5morvane.cfg", {Repeated('B', 177), "{data}/"}); },
        .exitCode = 0,
        .output = {"5morvane: notice: BoardName is 177 characters", "keep it to 176 characters"},
        .response = Response::Whole,
        .boardName = Repeated('B', 177)},
    {.name = "lines ending in a lone CR",
        .program = &Tembrix,
        .setUp = [](const CheckSetup& s) {
            PageFixture::WriteFile(s.CgiDirectory() / "tembrix.cfg", s.Expand("Test Board\r{data}/\r"));
        },
        .exitCode = 1,
        .output = {"tembrix: notice: {cgi}/tembrix.cfg ends its lines in a lone CR",
            "BoardName (\"Test Board{data}/\")", "tembrix: problem: {cgi}/callers.dat is missing"},
        .response = Response::Empty},
    {.name = "length bytes beyond their room",
        .program = &Tembrix,
        .setUp = [](const CheckSetup& s) {
            Caller damaged{"Dee", "Oslo", "2400", 0, 1, 104};
            damaged.userName.lengthByte = 200;
            s.WriteData("callers.dat", HealthyCallers() + EncodeCaller(damaged) + EncodeCaller(damaged));
        },
        .exitCode = 0,
        .output = {"tembrix: ok: 5 callers", "tembrix: notice: 2 records of 5 in {data}/callers.dat (the first is"
                   " number 4) hold a length byte beyond its field's room"},
        .response = Response::Framed},
    {.name = "oneliner handle's length byte beyond its room",
        .program = &Morvane,
        .setUp = [](const CheckSetup& s) {
            Oneliner damaged{"hi", "Eve"};
            damaged.handle.lengthByte = 31;
            s.WriteData("oneliner.dat", EncodeOneliner(damaged) + HealthyOneliners());
        },
        .exitCode = 0,
        .output = {"5morvane: notice: 1 record of 3 in {data}/oneliner.dat (the first is number 1)"},
        .response = Response::Framed},
    {.name = "DataPath with a trailing space",
        .program = &Morvane,
        .setUp = [](const CheckSetup& s) { s.WriteConfig("5morvane.cfg", {"Test Board", "{data}/ "}); },
        .exitCode = 1,
        .output = {"5morvane: notice: DataPath \"{data}/ \" has leading or trailing spaces",
            "5morvane: problem: {data}/ oneliner.dat is missing"},
        .response = Response::Empty},
    {.name = "DataPath relative to the CGI directory",
        .program = &Tembrix,
        .setUp = [](const CheckSetup& s) {
            fs::rename(s.DataDirectory(), s.CgiDirectory() / "bbs");
            s.WriteConfig("tembrix.cfg", {"Test Board", "bbs/"});
            s.WriteConfig("quandelo.cfg", {"Test Board", "bbs/", "4"});
            s.WriteConfig("5morvane.cfg", {"Test Board", "bbs/"});
        },
        .exitCode = 0,
        .output = {"tembrix: ok: 3 callers from {cgi}/bbs/callers.dat",
            "tembrix: notice: DataPath \"bbs/\" is not an absolute path"},
        .response = Response::Whole},
};

} // namespace

TEST(BbsPagesCheck, EachCaseSaysWhatThePageThenShows)
{
    for (const CheckCase& c : Cases) {
        SCOPED_TRACE(c.name);
        CheckSetup setup;
        if (c.setUp != nullptr)
            c.setUp(setup);
        if (HasFatalFailure())
            return;
        RunResult result = setup.RunCheck({setup.CgiDirectory().string()});
        const std::string& output = result.standardOutput;
        EXPECT_TRUE(result.ExitedWith(c.exitCode)) << PageFixture::Describe(result) << "\n" << output;
        EXPECT_EQ(result.standardError, "");
        for (const std::string& expected : c.output)
            EXPECT_NE(output.find(setup.Expand(expected)), std::string::npos)
                << "missing: " << setup.Expand(expected) << "\nin:\n" << output;
        // A problem is exactly what sets the exit status.
        EXPECT_EQ(output.find(": problem: ") != std::string::npos, c.exitCode == 1) << output;
        const char* summaryKey = c.exitCode == 0 ? " 0 problems" : "; to mend: ";
        EXPECT_NE(output.find(summaryKey), std::string::npos) << output;
        if (c.program != nullptr && c.response != Response::NotRun)
            ExpectPage(setup, c);
    }
}
