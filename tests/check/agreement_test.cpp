// agreement_test.cpp - what bbs-pages-check says a page will do, against
// what the real program answers on the very same directory, both run as a
// web server runs a CGI program. The page's answer is read with the
// expected page text of the fixture code and the feed's with a real JSON
// parser; the check's from its status line.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "check_setup.h"
#include "expected_page.h"

using namespace CheckFixture;

namespace {

// What a page does, in the terms the check uses.
struct PageVerdict {
    // PageSaid and CheckSaid both fill this with the same words. Text that either one cannot read
    // becomes "unknown: " followed by that text, which matches no expected verdict, so the failed
    // comparison prints what was seen.
    std::string outcome; // "ok", "cut short", "empty", "error message"
    // A verdict built from an outcome alone, such as {"empty"}, keeps -1. An error or empty answer
    // therefore equals only another answer that has no count.
    int rows = -1;       // records or nodes shown; -1 when none apply

    // EXPECT_EQ compares the expected verdict, the page's verdict and the check's verdict with
    // this, so both the outcome and the count must agree.
    bool operator==(const PageVerdict& other) const { return outcome == other.outcome && rows == other.rows; }
};

// Lets GoogleTest print a verdict in a failed comparison, for example "cut short (3 rows)".
std::ostream& operator<<(std::ostream& out, const PageVerdict& verdict)
{
    return out << verdict.outcome << " (" << verdict.rows << " rows)";
}

// Counts CRLF pairs, since each page row is one line. The search resumes two bytes on, so
// "a\r\nb\r\n" gives 2, and a final fragment without its CRLF is not counted.
std::size_t CountLines(const std::string& text)
{
    std::size_t lines = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++lines;
    return lines;
}

// The page's answer: an error response, nothing, or the header with rows
// of one line each and the footer or not.
PageVerdict PageSaid(const BuiltProgram& program, const std::string& page)
{
    // rfind with position 0 is a starts-with test. The 500 response is recognised before anything
    // else because it carries no page header.
    if (page.rfind("Status: 500", 0) == 0)
        return {"error message"};
    if (page.empty())
        return {"empty"};
    // "Test Board" is the board name in the fixture's configurations, so the expected header is
    // built for it.
    const std::string header = PageFixture::PageHeader(program, "Test Board");
    const std::string footer = PageFixture::PageFooter(program);
    // A page that starts with neither the error status nor this header yields its first 80
    // characters, enough to see what came instead.
    if (page.rfind(header, 0) != 0)
        return {"unknown: " + page.substr(0, 80)};
    std::string rest = page.substr(header.size());
    // The size test comes first so that rest.size() - footer.size() cannot wrap around. A page
    // whose rows end in the footer is whole, and the footer's own lines are left out of the count.
    if (rest.size() >= footer.size() && rest.compare(rest.size() - footer.size(), footer.size(), footer) == 0)
        return {"ok", static_cast<int>(CountLines(rest.substr(0, rest.size() - footer.size())))};
    // Without the footer, every line after the header counts except a last row cut before its
    // CRLF. For example, callers.dat with "partial" after three records gives "cut short" with 3.
    return {"cut short", static_cast<int>(CountLines(rest))};
}

// The program's status line: "tembrix: ok: 3 callers from ...".
std::string StatusLine(const std::string& output, const std::string& program)
{
    // The check prints one line per program, beginning with the program's name and ": ". Only the
    // part after that prefix is returned.
    const std::string start = program + ": ";
    // Walks the output line by line. The last line may lack a newline, so end falls back to the
    // output's size and at then passes it, ending the loop. No matching line gives "", which
    // CheckSaid reads as unknown.
    for (std::size_t at = 0; at < output.size();) {
        std::size_t end = output.find('\n', at);
        if (end == std::string::npos)
            end = output.size();
        if (output.compare(at, start.size(), start) == 0)
            return output.substr(at + start.size(), end - at - start.size());
        at = end + 1;
    }
    return "";
}

// Takes word at at, moving past it; false, leaving at, when it is not there.
bool Take(const std::string& text, std::size_t& at, const std::string& word)
{
    // On a mismatch at stays where it was, so callers can try one wording after another from the
    // same place.
    if (text.compare(at, word.size(), word) != 0)
        return false;
    at += word.size();
    return true;
}

// The decimal number at at, moving past it; -1 when there is none.
int NumberAt(const std::string& text, std::size_t& at)
{
    // Only the digits 0 to 9 count. A sign or a space before the number gives -1 and leaves at
    // unchanged.
    std::size_t end = at;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    if (end == at)
        return -1;
    const int number = std::stoi(text.substr(at, end - at));
    at = end;
    return number;
}

// "ok: 3 callers from ...", "cut short: nodes 1 to 4, then no footer",
// "empty: ...": the outcome and the rows or nodes it counts.
PageVerdict CheckSaid(const std::string& status)
{
    // Reads the check's wording back into a PageVerdict. "ok: 3 callers from ..." becomes {"ok",
    // 3}, and "cut short: nodes 1 to 4, then no footer" becomes {"cut short", 4}.
    std::size_t at = 0;
    std::string outcome;
    if (Take(status, at, "ok: "))
        outcome = "ok";
    else if (Take(status, at, "cut short: "))
        outcome = "cut short";
    if (!outcome.empty()) {
        // The three counted forms are each tried from this same position, and at is reset before
        // each new try.
        const std::size_t counted = at;
        const int rows = NumberAt(status, at);
        // " caller" and " oneliner" match the singular and the plural alike, because the rest of
        // the line is ignored.
        if (rows >= 0 && (Take(status, at, " caller") || Take(status, at, " oneliner")))
            return {outcome, rows};
        at = counted;
        // A list of nodes is counted by its last node: "nodes 1 to 4" is four nodes.
        if (Take(status, at, "nodes 1 to ")) {
            const int nodes = NumberAt(status, at);
            if (nodes >= 0)
                return {outcome, nodes};
        }
        at = counted;
        if (Take(status, at, "node 1"))
            return {outcome, 1};
    }
    // A header with no node row after it is a cut-short page of zero rows, which is the form the
    // node page takes when chat1.dat is missing.
    if (status.rfind("cut short: the header and no node", 0) == 0)
        return {"cut short", 0};
    // "empty" and "error message" carry no count, matching PageSaid's verdicts for an empty answer
    // and for the 500 response.
    for (const char* bare : {"empty", "error message"}) {
        if (status.rfind(std::string(bare) + ":", 0) == 0)
            return {bare};
    }
    return {"unknown: " + status};
}

// The feed: one JSON document, or its error; the lists' lengths.
struct FeedVerdict {
    // The outcome is "unknown" when the response has no blank line ending its header. It is
    // "unknown: " plus the line when the check's wording cannot be read.
    std::string outcome; // "ok", "incomplete", "error"
    // These stay -1 for an error response, which has no lists. The order here is callers, nodes,
    // oneliners.
    int callers = -1, nodes = -1, oneliners = -1;

    bool operator==(const FeedVerdict& other) const
    {
        return outcome == other.outcome && callers == other.callers && nodes == other.nodes
            && oneliners == other.oneliners;
    }
};

std::ostream& operator<<(std::ostream& out, const FeedVerdict& verdict)
{
    return out << verdict.outcome << ": " << verdict.callers << " callers, " << verdict.nodes << " nodes, "
               << verdict.oneliners << " oneliners";
}

// The JSON alone cannot show that the nodes stopped early. So nodesCut comes from the case, and it
// turns an otherwise whole document into "incomplete".
FeedVerdict FeedSaid(const std::string& response, bool nodesCut)
{
    if (response.rfind("Status: 500", 0) == 0)
        return {"error"};
    // The CGI header ends at the first blank line, and the body starts four bytes after it.
    const std::size_t body = response.find("\r\n\r\n");
    if (body == std::string::npos)
        return {"unknown"};
    // A body that is not one whole JSON document makes parse throw, which GoogleTest reports as a
    // failure of the test.
    const nlohmann::json document = nlohmann::json::parse(response.substr(body + 4));
    // Any name under "unavailable" makes the feed incomplete. A data file that could not be opened
    // leaves its list empty instead of failing the document.
    const bool whole = document["unavailable"].empty() && !nodesCut;
    return {whole ? "ok" : "incomplete", static_cast<int>(document["callers"].size()),
        static_cast<int>(document["nodes"].size()), static_cast<int>(document["oneliners"].size())};
}

// "ok: 20 of 48 callers, nodes 1 to 4, 2 oneliners", "incomplete: no
// callers, node 1 only, no oneliners", "error: ...".
FeedVerdict FeedCheckSaid(const std::string& status)
{
    // Reads "ok: 20 of 48 callers, nodes 1 to 4, 2 oneliners" back as {"ok", 20, 4, 2}. Any step
    // that does not match returns the outcome with all three counts at 0.
    std::size_t at = 0;
    std::string outcome;
    for (const char* word : {"ok", "incomplete", "error"}) {
        if (Take(status, at, word)) {
            outcome = word;
            break;
        }
    }
    if (outcome.empty())
        return {"unknown: " + status};
    if (outcome == "error")
        return {"error"};
    // A count, or "no" for none.
    auto count = [&status, &at]() { return Take(status, at, "no") ? 0 : NumberAt(status, at); };
    // This fallback for wording the parser does not follow equals an expected verdict only when
    // all three of its lists are empty.
    FeedVerdict verdict{outcome, 0, 0, 0};
    if (!Take(status, at, ": "))
        return verdict;
    // "no callers" counts 0. "20 of 48 callers" counts the 20 listed, and the total after " of "
    // is read and dropped.
    const int callers = count();
    if (callers < 0)
        return verdict;
    if (Take(status, at, " of "))
        NumberAt(status, at);
    int nodes = -1;
    // After the count, " caller" followed by "s, " or ", " accepts both "1 caller, " and "3
    // callers, ".
    if (!Take(status, at, " caller") || !(Take(status, at, "s, ") || Take(status, at, ", ")))
        return verdict;
    // "nodes 1 to 4" is 4, "node 1" is 1 and "no node" is 0. Any other wording leaves nodes at -1,
    // and the parse ends below.
    if (Take(status, at, "nodes 1 to "))
        nodes = NumberAt(status, at);
    else if (Take(status, at, "node 1"))
        nodes = 1;
    else if (Take(status, at, "no node"))
        nodes = 0;
    // " only" follows a node list the feed cut short, as in "node 1 only". It is optional and does
    // not change the count.
    Take(status, at, " only");
    if (nodes < 0 || !Take(status, at, ", "))
        return verdict;
    const int oneliners = count();
    if (oneliners < 0 || !Take(status, at, " oneliner"))
        return verdict;
    // The plural "s" is optional. After it the whole line must have been read, so trailing words
    // give the fallback verdict.
    Take(status, at, "s");
    if (at != status.size())
        return verdict;
    return {outcome, callers, nodes, oneliners};
}

std::string Digits(int node)
{
    return std::to_string(node);
}

// Removes chat1.dat to chat9.dat first, so no healthy node file is left past count. A count of 0
// leaves no node file at all.
void WriteNodes(const CheckSetup& setup, int count)
{
    for (int node = 1; node <= 9; ++node)
        fs::remove(setup.DataDirectory() / ("chat" + Digits(node) + ".dat"));
    for (int node = 1; node <= count; ++node)
        setup.WriteData("chat" + Digits(node) + ".dat", HealthyNode(node));
}

// A directory beside the CGI directory holding the program the CGI
// directory links to, with a .cfg of its own or none.
fs::path LinkedAway(const CheckSetup& setup, const BuiltProgram& program)
{
    // elsewhere sits under the setup's root, beside the CGI directory. Mode 0755 lets the runs
    // enter it and read the program installed there.
    fs::path elsewhere = setup.Root() / "elsewhere";
    fs::create_directory(elsewhere);
    fs::permissions(elsewhere, fs::perms(0755));
    PageFixture::InstallProgram(program, elsewhere);
    // The program in the CGI directory is replaced by a symbolic link to the copy in elsewhere.
    // The cases below expect the .cfg beside the link's target to be read, not the one beside the
    // link.
    fs::remove(setup.CgiDirectory() / program.name);
    fs::create_symlink(elsewhere / program.name, setup.CgiDirectory() / program.name);
    return elsewhere;
}

struct PageCase {
    const char* name;
    const BuiltProgram* program;
    void (*setUp)(const CheckSetup&);
    PageVerdict expected; // what both must say
};

// Each case runs the check on the whole CGI directory and then one page, and both must give the
// expected verdict.
const PageCase PageCases[] = {
    {"healthy last callers", &PageFixture::Tembrix, [](const CheckSetup&) {}, {"ok", 3}},
    {"callers.dat ends inside a record", &PageFixture::Tembrix,
        [](const CheckSetup& s) { s.WriteData("callers.dat", HealthyCallers() + "partial"); }, {"cut short", 3}},
    {"callers.dat missing", &PageFixture::Tembrix, [](const CheckSetup& s) { fs::remove(s.DataDirectory() / "callers.dat"); },
        {"empty"}},
    {"tembrix.cfg missing", &PageFixture::Tembrix,
        [](const CheckSetup& s) { fs::remove(s.CgiDirectory() / "tembrix.cfg"); }, {"error message"}},
    {"reached through a link, no .cfg beside its target", &PageFixture::Tembrix,
        [](const CheckSetup& s) { LinkedAway(s, PageFixture::Tembrix); }, {"error message"}},
    {"reached through a link, another .cfg beside its target", &PageFixture::Tembrix,
        [](const CheckSetup& s) {
            // The target's own .cfg names a second data directory holding one caller record of 279
            // bytes. The page then shows one row where the healthy board would show three.
            const fs::path elsewhere = LinkedAway(s, PageFixture::Tembrix);
            fs::create_directory(s.Root() / "other");
            fs::permissions(s.Root() / "other", fs::perms(0755));
            PageFixture::WriteFile(s.Root() / "other" / "callers.dat", HealthyCallers().substr(0, 279));
            // There is no NodeLimit line, since the last-callers page reads only the board name
            // and DataPath. Expand puts the setup's root in place of {root}.
            PageFixture::WriteFile(elsewhere / "tembrix.cfg", s.Expand("Test Board\r\n{root}/other/\r\n"));
        },
        {"ok", 1}},
    {"oneliners through a link to a directory whose .cfg is broken", &PageFixture::Morvane,
        [](const CheckSetup& s) {
            // The .cfg beside the target names a directory that does not exist, which gives an
            // empty page, not an error message.
            const fs::path elsewhere = LinkedAway(s, PageFixture::Morvane);
            PageFixture::WriteFile(elsewhere / "5morvane.cfg", s.Expand("Test Board\r\n{root}/nowhere/\r\n"));
        },
        {"empty"}},
    {"healthy oneliners", &PageFixture::Morvane, [](const CheckSetup&) {}, {"ok", 2}},
    {"oneliner.dat ends inside a record", &PageFixture::Morvane,
        [](const CheckSetup& s) { s.WriteData("oneliner.dat", HealthyOneliners() + "ab"); }, {"cut short", 2}},
    {"healthy nodes", &PageFixture::Quandelo, [](const CheckSetup&) {}, {"ok", 3}},
    {"NodeLimit past the board", &PageFixture::Quandelo,
        [](const CheckSetup& s) { s.WriteConfig("quandelo.cfg", {"Test Board", "{data}/", "9"}); }, {"cut short", 3}},
    {"NodeLimit 0", &PageFixture::Quandelo,
        [](const CheckSetup& s) { s.WriteConfig("quandelo.cfg", {"Test Board", "{data}/", "0"}); }, {"cut short", 3}},
    {"chat1.dat missing", &PageFixture::Quandelo, [](const CheckSetup& s) { WriteNodes(s, 0); }, {"cut short", 0}},
    {"one node", &PageFixture::Quandelo,
        [](const CheckSetup& s) { s.WriteConfig("quandelo.cfg", {"Test Board", "{data}/", "2"}); }, {"ok", 1}},
};

struct FeedCase {
    const char* name;
    void (*setUp)(const CheckSetup&);
    FeedVerdict expected;
    bool nodesCut = false; // the check's "only": the feed cannot tell by itself
    int exitCode = 0;      // the check's, on the whole directory
};

// The Feed test writes bbs-status.cfg with NodeLimit 4 before each setUp, which shows the healthy
// board's three nodes. A setUp that writes the file again replaces it.
const FeedCase FeedCases[] = {
    {"healthy", [](const CheckSetup&) {}, {"ok", 3, 3, 2}},
    {"NodeLimit 0, nodes 1 to 4",
        [](const CheckSetup& s) {
            // With four node files, NodeLimit 0 lists nodes until one is missing. That gives four
            // nodes, and the document is still ok.
            WriteNodes(s, 4);
            s.WriteConfig("bbs-status.cfg", {"Test Board", "{data}/", "0"});
            s.WriteConfig("quandelo.cfg", {"Test Board", "{data}/", "5"});
        },
        {"ok", 3, 4, 2}},
    {"NodeLimit empty, nodes 1 to 4",
        [](const CheckSetup& s) {
            WriteNodes(s, 4);
            // An empty NodeLimit gives the same four nodes as 0.
            s.WriteConfig("bbs-status.cfg", {"Test Board", "{data}/", ""});
            s.WriteConfig("quandelo.cfg", {"Test Board", "{data}/", "5"});
        },
        {"ok", 3, 4, 2}},
    {"NodeLimit no number, nodes 1 to 4",
        [](const CheckSetup& s) {
            WriteNodes(s, 4);
            // A NodeLimit that is not a number also gives the same four nodes as 0.
            s.WriteConfig("bbs-status.cfg", {"Test Board", "{data}/", "all"});
            s.WriteConfig("quandelo.cfg", {"Test Board", "{data}/", "5"});
        },
        {"ok", 3, 4, 2}},
    {"NodeLimit past the board", [](const CheckSetup& s) { s.WriteConfig("bbs-status.cfg", {"Test Board", "{data}/", "6"}); },
        {"incomplete", 3, 3, 2}, true, 1},
    {"ListLimit 2", [](const CheckSetup& s) { s.WriteConfig("bbs-status.cfg", {"Test Board", "{data}/", "4", "2"}); },
        {"ok", 2, 3, 2}},
    {"ListLimit no number", [](const CheckSetup& s) { s.WriteConfig("bbs-status.cfg", {"Test Board", "{data}/", "4", "x"}); },
        {"ok", 3, 3, 2}},
    {"callers.dat missing", [](const CheckSetup& s) { fs::remove(s.DataDirectory() / "callers.dat"); },
        {"incomplete", 0, 3, 2}, false, 1},
    {"oneliner.dat a directory",
        [](const CheckSetup& s) {
            // A directory named oneliner.dat cannot be opened as a data file. The oneliners list
            // is empty and named under "unavailable", and the check exits 1.
            fs::remove(s.DataDirectory() / "oneliner.dat");
            fs::create_directory(s.DataDirectory() / "oneliner.dat");
        },
        {"incomplete", 3, 3, 0}, false, 1},
    {"bbs-status.cfg missing", [](const CheckSetup& s) { fs::remove(s.CgiDirectory() / "bbs-status.cfg"); }, {"error"},
        false, 1},
};

} // namespace

TEST(CheckAgreesWithThePage, PageByPage)
{
    for (const PageCase& c : PageCases) {
        SCOPED_TRACE(c.name);
        CheckSetup setup;
        c.setUp(setup);
        // The check's status line is picked out by the program's name, so the other programs'
        // lines in the same output are ignored.
        const RunResult check = setup.RunCheck({setup.CgiDirectory().string()});
        const RunResult page = setup.RunPage(*c.program);
        // The page must exit 0 even when it answers with its error message.
        ASSERT_TRUE(page.ExitedWith(0)) << PageFixture::Describe(page);
        const PageVerdict pageSaid = PageSaid(*c.program, page.standardOutput);
        EXPECT_EQ(pageSaid, c.expected) << page.standardOutput;
        // Compared with the page's verdict, not the expected one, so a failure shows where the two
        // disagree even when the page itself is wrong.
        EXPECT_EQ(CheckSaid(StatusLine(check.standardOutput, c.program->name)), pageSaid) << check.standardOutput;
    }
}

TEST(CheckAgreesWithThePage, Feed)
{
    for (const FeedCase& c : FeedCases) {
        SCOPED_TRACE(c.name);
        CheckSetup setup;
        // Places bbs-status in the CGI directory beside the pages, so the check assesses the feed
        // too.
        setup.InstallFeed();
        setup.WriteConfig("bbs-status.cfg", {"Test Board", "{data}/", "4"});
        c.setUp(setup);
        const RunResult check = setup.RunCheck({setup.CgiDirectory().string()});
        const RunResult feed = setup.RunPage(PageFixture::BbsStatus);
        ASSERT_TRUE(feed.ExitedWith(0)) << PageFixture::Describe(feed);
        const FeedVerdict feedSaid = FeedSaid(feed.standardOutput, c.nodesCut);
        EXPECT_EQ(feedSaid, c.expected) << feed.standardOutput;
        EXPECT_EQ(FeedCheckSaid(StatusLine(check.standardOutput, "bbs-status")), feedSaid) << check.standardOutput;
        // The check exits 1 in the cases where a list is incomplete or the configuration is
        // missing, and 0 otherwise.
        EXPECT_TRUE(check.ExitedWith(c.exitCode)) << check.standardOutput;
    }
}

// The programs' own paths are cut at 255 characters: a CGI directory whose
// path leaves no room for "/tembrix.cfg" makes the page an error message,
// and the check says why, not that a right is missing.
TEST(CheckAgreesWithThePage, LongDirectoryPaths)
{
    // 255 less the 12 characters of "/tembrix.cfg" is 243, the longest directory whose .cfg path
    // still fits.
    constexpr std::size_t Longest = 255 - std::char_traits<char>::length("/tembrix.cfg");
    // 243 and 244 lie on either side of the limit, and 250 and 300 lie further past it.
    for (const std::size_t length : {Longest, Longest + 1, std::size_t{250}, std::size_t{300}}) {
        SCOPED_TRACE(length);
        CheckSetup setup;
        fs::path directory = setup.Root();
        while (directory.string().size() < length) {
            // Each step adds "/" and up to 200 'd's, so no single name grows too long, and the -1
            // leaves room for that separator. From a root of 40 characters to 243, a name of 200
            // gives 241, then a name of 1 gives 243.
            const std::size_t missing = length - directory.string().size() - 1;
            directory /= std::string(missing < 200 ? missing : 200, 'd');
            fs::create_directory(directory);
            fs::permissions(directory, fs::perms(0755));
        }
        ASSERT_EQ(directory.string().size(), length);
        const fs::path executable = PageFixture::InstallProgram(PageFixture::Tembrix, directory);
        PageFixture::WriteFile(directory / "tembrix.cfg", setup.Expand("Test Board\r\n{data}/\r\n"));

        const RunResult check = setup.RunCheck({directory.string()});
        const RunResult page = setup.RunPageAt(executable);
        const PageVerdict pageSaid = PageSaid(PageFixture::Tembrix, page.standardOutput);
        // Up to 243 characters the page shows the three sample callers. Past that it answers with
        // its error message.
        const PageVerdict expected = length <= Longest ? PageVerdict{"ok", 3} : PageVerdict{"error message"};
        EXPECT_EQ(pageSaid, expected);
        EXPECT_EQ(CheckSaid(StatusLine(check.standardOutput, "tembrix")), pageSaid) << check.standardOutput;
        if (length > Longest) {
            // Past the limit the check must state the longest usable length and must not suggest
            // chmod, because permissions are not the cause.
            EXPECT_NE(check.standardOutput.find("in a directory whose path has at most " + std::to_string(Longest)
                          + " characters"),
                std::string::npos)
                << check.standardOutput;
            EXPECT_EQ(check.standardOutput.find("chmod"), std::string::npos) << check.standardOutput;
        }
    }
}
