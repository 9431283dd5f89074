// findings_test.cpp - the check's assessment as data: for one fault at a
// time on a board written by the fixture code, what the check says the
// page will do and which findings it makes, with their files and figures.
// The figures expected are worked out from the records' sizes here.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "assessment.h"
#include "bbs_records.h"
#include "check_setup.h"
#include "io.h"
#include "report.h"
#include "wording.h"

using namespace CheckFixture;

namespace {

// Size in bytes of one callers.dat record. Three healthy callers plus 100 stray bytes make 3 × 279
// + 100 = 937 bytes, and 3 × 279 = 837 keeps the whole records.
constexpr std::uint64_t CallerBytes = 279;

// Finds the entry for the kind by a linear scan. A kind not in the table falls back to the first
// entry rather than failing.
const CheckedProgram& Program(ProgramKind kind)
{
    for (const CheckedProgram& program : CheckedPrograms) {
        if (program.kind == kind)
            return program;
    }
    return CheckedPrograms[0];
}

// Too large for the stack, as in the command.
ProgramAssessment assessment;

// Every call refills the one file-scope assessment, so a reference returned earlier now shows the
// newest result: read each one before assessing again. The directory is kept in a static string so
// the pointer handed to AssessProgram stays valid after this returns.
const ProgramAssessment& Assess(const CheckSetup& setup, ProgramKind kind)
{
    static std::string directory;
    directory = setup.CgiDirectory().string() + "/";
    EXPECT_TRUE(AssessProgram(Program(kind), directory.c_str(), assessment));
    return assessment;
}

// Copies exactly length bytes, so the text needs no terminator and keeps any NUL or control byte
// it holds.
std::string Str(const Text& text)
{
    return {text.chars, text.length};
}

std::string Worded(const ProgramAssessment& result, const Finding& finding)
{
    Line line;
    WordFinding(line, result, finding);
    return {line.Bytes(), line.Size()};
}

std::string WordedStatus(const ProgramAssessment& result)
{
    Line line;
    WordStatus(line, result);
    return {line.Bytes(), line.Size()};
}

// The feed program is installed before its configuration is written. The lines are the board name,
// the data path with its {data} placeholder, NodeLimit and, optionally, ListLimit as the fourth.
void UseFeed(const CheckSetup& setup, const std::vector<std::string>& config)
{
    setup.InstallStandInFeed();
    setup.WriteConfig("bbs-status.cfg", config);
}

} // namespace

TEST(CheckFindings, HealthyBoardHasNone)
{
    CheckSetup setup;
    UseFeed(setup, {"Test Board", "{data}/", "4"});
    for (const CheckedProgram& program : CheckedPrograms) {
        SCOPED_TRACE(program.config->program);
        const ProgramAssessment& result = Assess(setup, program.kind);
        EXPECT_EQ(result.findingCount, 0);
        EXPECT_NE(result.status.outcome, PageOutcome::CutShort);
        EXPECT_EQ(result.status.serving, Serving::Served);
        EXPECT_EQ(Str(result.configPath), setup.CgiDirectory().string() + "/" + program.config->fileName);
    }
    // The fixture writes three callers and nodes 1 to 3. NodeLimit 4 stops the walk right after
    // node 3.
    EXPECT_EQ(Assess(setup, ProgramKind::LastCallers).status.rows, 3u);
    EXPECT_EQ(Assess(setup, ProgramKind::NodeStatus).status.nodesShown, 3);
}

TEST(CheckFindings, RecordFileEndingInsideARecord)
{
    CheckSetup setup;
    // Three whole records are followed by 100 bytes of a fourth. The finding carries the file size
    // (937), the whole records (3), the leftover (100) and the size to truncate to (837).
    setup.WriteData("callers.dat", HealthyCallers() + std::string(100, 'x'));
    UseFeed(setup, {"Test Board", "{data}/", "4"});

    const ProgramAssessment& page = Assess(setup, ProgramKind::LastCallers);
    EXPECT_EQ(page.status.outcome, PageOutcome::CutShort);
    EXPECT_EQ(page.status.rows, 3u);
    ASSERT_EQ(page.findingCount, 1);
    const Finding& cut = page.findings[0];
    EXPECT_EQ(cut.kind, FindingKind::DataFilePartialRecord);
    EXPECT_EQ(cut.severity, Severity::Problem);
    EXPECT_EQ(Str(cut.path), setup.DataDirectory().string() + "/callers.dat");
    EXPECT_EQ(cut.bytes, 3 * CallerBytes + 100);
    EXPECT_EQ(cut.records, 3u);
    EXPECT_EQ(cut.count, 100u);
    EXPECT_EQ(cut.suggested, 3 * CallerBytes);

    // The feed leaves the partial record out: a notice, the feed whole.
    const ProgramAssessment& feed = Assess(setup, ProgramKind::StatusFeed);
    // The same file read by the feed is only a notice: the feed leaves the partial record out,
    // lists the three whole callers and stays whole.
    EXPECT_EQ(feed.status.outcome, PageOutcome::Whole);
    EXPECT_EQ(feed.Problems(), 0);
    ASSERT_NE(feed.Find(FindingKind::DataFilePartialRecord), nullptr);
    EXPECT_EQ(feed.Find(FindingKind::DataFilePartialRecord)->severity, Severity::Notice);
    EXPECT_EQ(feed.status.callers.listed, 3u);
}

TEST(CheckFindings, NodeWalkEnds)
{
    struct Case {
        const char* name;
        const char* nodeLimit;
        int present;           // chat1.dat to chat<present>.dat
        ProgramKind program;
        int nodesShown;
        bool problem;          // else the notice of a list that ends open
        std::uint8_t failedNode;
    };
    // NodeLimit 9 with chat1 to chat3 present makes the page open the missing chat4.dat, a problem
    // at node 4. NodeLimit 0, empty or not a number makes the feed walk to the first missing file;
    // with four present that is chat5.dat, only a notice. With no chat1.dat, the walk stops at
    // node 1 with a problem.
    const Case cases[] = {
        {"page, NodeLimit past the board", "9", 3, ProgramKind::NodeStatus, 3, true, 4},
        {"page, NodeLimit 0", "0", 3, ProgramKind::NodeStatus, 3, true, 4},
        {"page, chat1.dat missing", "4", 0, ProgramKind::NodeStatus, 0, true, 1},
        {"feed, NodeLimit past the board", "9", 3, ProgramKind::StatusFeed, 3, true, 4},
        {"feed, NodeLimit 0 lists the board whole", "0", 4, ProgramKind::StatusFeed, 4, false, 5},
        {"feed, NodeLimit empty lists the board whole", "", 4, ProgramKind::StatusFeed, 4, false, 5},
        {"feed, NodeLimit no number lists the board whole", "four", 4, ProgramKind::StatusFeed, 4, false, 5},
        {"feed, NodeLimit 0 and no chat1.dat", "0", 0, ProgramKind::StatusFeed, 0, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckSetup setup;
        // The fixture's chat1.dat to chat4.dat are removed first, so exactly the case's present
        // files exist.
        for (int node = 1; node <= 4; ++node)
            std::filesystem::remove(setup.DataDirectory() / ("chat" + std::to_string(node) + ".dat"));
        for (int node = 1; node <= c.present; ++node)
            setup.WriteData("chat" + std::to_string(node) + ".dat", HealthyNode(node));
        setup.WriteConfig("quandelo.cfg", {"Test Board", "{data}/", c.nodeLimit});
        UseFeed(setup, {"Test Board", "{data}/", c.nodeLimit});

        const ProgramAssessment& result = Assess(setup, c.program);
        EXPECT_EQ(result.status.nodesShown, c.nodesShown);
        EXPECT_EQ(result.status.nodesCut, c.problem);
        EXPECT_EQ(result.Problems(), c.problem ? 1 : 0);
        // A problem is reported as an unusable node file and an open end as a notice. Either must
        // name the node where the walk stopped, and its file.
        const Finding* end = result.Find(c.problem ? FindingKind::NodeFileUnusable : FindingKind::NodeListEndsOpen);
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(end->node, c.failedNode);
        EXPECT_EQ(Str(end->path), setup.DataDirectory().string() + "/chat" + std::to_string(c.failedNode) + ".dat");
        if (c.problem) {
            EXPECT_TRUE(end->openFailed);
            EXPECT_EQ(end->error, ENOENT);
        }
    }
}

TEST(CheckFindings, ConfigurationText)
{
    CheckSetup setup;
    // The board name is 185 bytes, one over the 184 the check suggests. The DataPath lacks its
    // trailing separator.
    setup.WriteConfig("tembrix.cfg", {std::string(185, 'B'), "{data}"});
    const ProgramAssessment& result = Assess(setup, ProgramKind::LastCallers);

    const Finding* name = result.Find(FindingKind::BoardNameTooLong);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->count, 185u);
    EXPECT_EQ(name->suggested, 184u);
    EXPECT_EQ(name->configLine, 1);

    const Finding* separator = result.Find(FindingKind::DataPathWithoutSeparator);
    ASSERT_NE(separator, nullptr);
    EXPECT_EQ(separator->severity, Severity::Notice);
    // The separator finding is only a notice; its detail offers the data directory with the slash
    // added.
    EXPECT_EQ(Str(separator->detail), setup.DataDirectory().string() + "/");

    // The files named right after it are not there.
    const Finding* missing = result.Find(FindingKind::DataFileUnopenable);
    // Without the slash the file name is joined straight onto the directory's name, giving
    // <root>/bbscallers.dat. That file does not exist, so the page comes out empty.
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(Str(missing->path), setup.Root().string() + "/bbscallers.dat");
    EXPECT_EQ(missing->error, ENOENT);
    EXPECT_EQ(result.status.outcome, PageOutcome::Empty);
}

TEST(CheckFindings, LengthBytesBeyondTheirRoom)
{
    CheckSetup setup;
    // This caller's user-name length byte says 200, beyond the room its field has. Two such
    // records follow the three healthy ones.
    Caller damaged{"Dee", "Oslo", "2400", 0, 1, 104};
    damaged.userName.lengthByte = 200;
    setup.WriteData("callers.dat", HealthyCallers() + EncodeCaller(damaged) + EncodeCaller(damaged));
    const ProgramAssessment& result = Assess(setup, ProgramKind::LastCallers);
    // The page still comes out whole. One finding counts 2 damaged records of 5, the first being
    // record 4, counted from 1.
    EXPECT_EQ(result.status.outcome, PageOutcome::Whole);
    ASSERT_EQ(result.findingCount, 1);
    EXPECT_EQ(result.findings[0].kind, FindingKind::LengthBeyondRoom);
    EXPECT_EQ(result.findings[0].count, 2u);
    EXPECT_EQ(result.findings[0].records, 5u);
    EXPECT_EQ(result.findings[0].first, 4u);
}

TEST(CheckFindings, MissingConfiguration)
{
    CheckSetup setup;
    // Without the Oneliners page's configuration, the page answers with an error message. The only
    // finding is the failed open, with ENOENT.
    std::filesystem::remove(setup.CgiDirectory() / "5morvane.cfg");
    const ProgramAssessment& result = Assess(setup, ProgramKind::Oneliners);
    EXPECT_EQ(result.status.outcome, PageOutcome::ErrorMessage);
    ASSERT_EQ(result.findingCount, 1);
    EXPECT_EQ(result.findings[0].kind, FindingKind::ConfigUnopenable);
    EXPECT_EQ(result.findings[0].error, ENOENT);
    EXPECT_EQ(Str(result.findings[0].path), setup.CgiDirectory().string() + "/5morvane.cfg");
    EXPECT_FALSE(IoErrorPending());
}

// A few of the sentences: every path and text from a file with its control
// characters made visible, an escape sequence included.
TEST(CheckWording, ControlCharactersAreMadeVisible)
{
    CheckSetup setup;
    // The DataPath holds an escape sequence and a BEL. The sentence must show them as \x1b and
    // \x07.
    setup.WriteConfig("tembrix.cfg", {"Test Board", "{root}/\x1b[2Jgone\x07/"});
    const ProgramAssessment& result = Assess(setup, ProgramKind::LastCallers);
    const Finding* directory = result.Find(FindingKind::DataDirectoryUnreachable);
    ASSERT_NE(directory, nullptr);
    const std::string sentence = Worded(result, *directory);
    EXPECT_NE(sentence.find(setup.Root().string() + "/\\x1b[2Jgone\\x07/ does not exist"), std::string::npos)
        << sentence;
    // Every byte of the finding's sentence and of the status line is checked: none may be below 32
    // or be DEL.
    for (char c : sentence + WordedStatus(result))
        EXPECT_FALSE(static_cast<unsigned char>(c) < 32 || c == 127) << sentence;
}

// ListLimit: a line present that falls back to the newest 20 is a notice
// naming it; the status counts what the feed will list.
TEST(CheckFindings, ListLimit)
{
    struct Case {
        std::vector<std::string> lines; // bbs-status.cfg's third and fourth lines
        std::uint64_t listed;           // of 48 callers
        bool notice;
    };
    // Of 48 callers: no fourth line, or an empty one, gives 20 without a notice. Values 1 to 10000
    // are taken as written, leading blanks allowed, and 10000 lists all 48. The values 10001, 0
    // and -1, a word or a trailing blank fall back to 20 with a notice.
    const Case cases[] = {
        {{"4"}, 20, false},
        {{"4", ""}, 20, false},
        {{"4", "1"}, 1, false},
        {{"4", "5"}, 5, false},
        {{"4", "  5"}, 5, false},
        {{"4", "10000"}, 48, false},
        {{"4", "10001"}, 20, true},
        {{"4", "0"}, 20, true},
        {{"4", "-1"}, 20, true},
        {{"4", "many"}, 20, true},
        {{"4", "5 "}, 20, true},
    };
    for (const Case& c : cases) {
        const std::string fourth = c.lines.size() > 1 ? c.lines[1] : "(none)";
        SCOPED_TRACE("ListLimit " + fourth);
        CheckSetup setup;
        std::string callers;
        // Sixteen copies of the three healthy callers make 48 records, more than the default 20.
        for (int i = 0; i < 16; ++i)
            callers += HealthyCallers();
        setup.WriteData("callers.dat", callers);
        std::vector<std::string> config = {"Test Board", "{data}/"};
        config.insert(config.end(), c.lines.begin(), c.lines.end());
        UseFeed(setup, config);

        const ProgramAssessment& result = Assess(setup, ProgramKind::StatusFeed);
        EXPECT_EQ(result.Problems(), 0);
        EXPECT_EQ(result.status.callers.whole, 48u);
        EXPECT_EQ(result.status.callers.listed, c.listed);
        // The fixture has two oneliners, so the oneliners list is the limit capped at 2.
        EXPECT_EQ(result.status.oneliners.listed, std::min<std::uint64_t>(c.listed, 2));
        const Finding* fallBack = result.Find(FindingKind::ListLimitFallsBack);
        ASSERT_EQ(fallBack != nullptr, c.notice);
        if (fallBack != nullptr) {
            EXPECT_EQ(fallBack->configLine, 4);
            EXPECT_EQ(Str(fallBack->text), c.lines[1]);
            const std::string sentence = Worded(result, *fallBack);
            EXPECT_NE(sentence.find("ListLimit \"" + c.lines[1] + "\""), std::string::npos) << sentence;
            EXPECT_NE(sentence.find("line 4 of " + setup.CgiDirectory().string() + "/bbs-status.cfg"),
                std::string::npos) << sentence;
        }
    }
}

TEST(CheckWording, FeedStatusCountsWhatItLists)
{
    CheckSetup setup;
    std::string callers;
    for (int i = 0; i < 16; ++i)
        callers += HealthyCallers();
    setup.WriteData("callers.dat", callers);
    setup.WriteData("chat4.dat", HealthyNode(4));
    UseFeed(setup, {"Test Board", "{data}/", "5"});
    EXPECT_EQ(WordedStatus(Assess(setup, ProgramKind::StatusFeed)), "ok: 20 of 48 callers, nodes 1 to 4, 2 oneliners");

    // With oneliner.dat gone, the status turns incomplete. The finding is tied to the feed's
    // Oneliners list, which its sentence calls unavailable.
    fs::remove(setup.DataDirectory() / "oneliner.dat");
    const ProgramAssessment& result = Assess(setup, ProgramKind::StatusFeed);
    EXPECT_EQ(WordedStatus(result), "incomplete: 20 of 48 callers, nodes 1 to 4, no oneliners");
    const Finding* missing = result.Find(FindingKind::DataFileUnopenable);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->list, FeedList::Oneliners);
    EXPECT_NE(Worded(result, *missing).find("\"unavailable\""), std::string::npos);
}
