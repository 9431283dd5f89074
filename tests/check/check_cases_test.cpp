// check_cases_test.cpp - the check's cases as one table: each row a fault
// on the healthy board (or none), the findings the check's assessment must
// make, and what the page then does. The row's verdict must be the one the
// assessment gives and the one the real program gives when run as a web
// server runs it on the very same files: its page read with the fixture's
// expected text, the feed's document with a real JSON parser. The whole
// check runs on the directory too, and its exit status must follow.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bbs_records.h"
#include "check_setup.h"
#include "expected_page.h"
#include "io.h"
#include "report.h"

using namespace CheckFixture;
using PageFixture::Morvane;
using PageFixture::Quandelo;
using PageFixture::Tembrix;

namespace {

// Short aliases keep each row's findings on one line: P is a problem and N is a notice.
constexpr Severity P = Severity::Problem;
constexpr Severity N = Severity::Notice;
using K = FindingKind;
// One caller record is 279 bytes, and the partial-record figures below are worked out from it.
constexpr std::uint64_t CallerBytes = 279;

// What a page or the feed does, in the assessment's terms.
struct Verdict {
    // Defaults to Whole, so a row that gives only a count reads as a whole page.
    PageOutcome outcome = PageOutcome::Whole;
    int shown = -1;                  // rows or nodes shown; -1 for none
    int callers = -1, oneliners = -1; // the feed's lists
    // Defaulted equality compares all four fields. A page's verdict must therefore leave the
    // feed's counts at -1, and the feed's verdict must fill them all.
    bool operator==(const Verdict&) const = default;
};

// Prints the outcome as its number, as PageOutcome has no text form here.
std::ostream& operator<<(std::ostream& out, const Verdict& verdict)
{
    return out << "outcome " << static_cast<int>(verdict.outcome) << ", shown " << verdict.shown << ", callers "
               << verdict.callers << ", oneliners " << verdict.oneliners;
}

using Setup = std::function<void(const CheckSetup&)>;
using Figures = std::function<void(const CheckSetup&, const ProgramAssessment&)>;

// The fields in the order a row reads, not the tightest.
struct Row { // NOLINT(clang-analyzer-optin.performance.Padding)
    const char* name;
    // Chooses both the assessment to make and, through PageOf, the program to run as the page.
    ProgramKind program;
    // Null for the healthy board; the test calls it only when it is set.
    Setup setUp;
    std::vector<std::pair<FindingKind, Severity>> findings; // all of them, in order
    // Both the assessment and the real program's answer must equal this.
    Verdict verdict;
    // The named figures the row's findings must carry.
    Figures figures = nullptr;
    std::string boardName = PageFixture::BoardName;
    // The page's rows are the sample board's first ones; else only counted.
    bool healthyRows = true;
    // The feed leaves a list of nodes cut short unsaid: the row says it.
    bool nodesCut = false;
    // The program is missing or may not be run: no page to compare.
    Serving serving = Serving::Served;
};

// Maps a row's kind to the built program that is run as its page. StatusFeed leaves the switch and
// takes the final return, which is the feed's program.
const BuiltProgram* PageOf(ProgramKind kind)
{
    switch (kind) {
    case ProgramKind::LastCallers:
        return &Tembrix;
    case ProgramKind::NodeStatus:
        return &Quandelo;
    case ProgramKind::Oneliners:
        return &Morvane;
    case ProgramKind::StatusFeed:
        break;
    }
    return &PageFixture::BbsStatus;
}

std::string Repeated(char c, std::size_t count)
{
    return std::string(count, c);
}

// Removes a file from the data directory only. A file that is already missing is no error for
// fs::remove, which then returns false.
void Remove(const CheckSetup& setup, const std::string& name)
{
    fs::remove(setup.DataDirectory() / name);
}

// Mode 0000 keeps out everyone but root, and the runs are not root.
void MakeUnreadable(const fs::path& path)
{
    fs::permissions(path, fs::perms::none);
}

// Removes chat1.dat to chat9.dat and then writes the sample nodes 1 to count, so exactly count
// node files remain.
void WriteNodes(const CheckSetup& setup, int count)
{
    for (int node = 1; node <= 9; ++node)
        Remove(setup, "chat" + std::to_string(node) + ".dat");
    for (int node = 1; node <= count; ++node)
        setup.WriteData("chat" + std::to_string(node) + ".dat", EncodeNode(PageFixture::SampleNode(node)));
}

// Captures the file name and lines by value, because the lambda is kept in the Rows table long
// after its arguments are gone.
Setup Config(const std::string& file, const std::vector<std::string>& lines)
{
    return [file, lines](const CheckSetup& s) { s.WriteConfig(file, lines); };
}

// 48 callers, and the feed's configuration with these lines after DataPath.
Setup ManyCallersListed(const std::vector<std::string>& lines)
{
    return [lines](const CheckSetup& s) {
        s.WriteData("callers.dat", PageFixture::CallersFile(48));
        std::vector<std::string> config = {PageFixture::BoardName, "{data}/"};
        config.insert(config.end(), lines.begin(), lines.end());
        s.WriteConfig("bbs-status.cfg", config);
    };
}

// 10 callers Dee, then 20 of the sample board's callers, all hidden, and
// the feed's configuration with this ListLimit.
Setup DeeBehindHiddenCallers(const std::string& listLimit)
{
    // The ten callers Dee come first, as the oldest records. Ten copies of two sample callers
    // follow, and the sixth line hides all 20, so whether Dee shows depends on how far back the
    // feed reads.
    return [listLimit](const CheckSetup& s) {
        std::string callers;
        for (int i = 0; i < 10; ++i)
            callers += EncodeCaller({"Dee", "Oslo", "2400", 0, 1, 104});
        for (int i = 0; i < 10; ++i)
            callers += PageFixture::CallersFile(2);
        s.WriteData("callers.dat", callers);
        s.WriteConfig("bbs-status.cfg", {"Test Board", "{data}/", "4", listLimit, "", "Sysop,<b>Bold</b>,Tom & Jerry"});
    };
}

// The feed's NodeLimit with node files 1 to present, quandelo's the same.
Setup FeedNodes(const std::string& nodeLimit, int present)
{
    // Writes node files 1 to present, the feed's NodeLimit, and quandelo's sample configuration
    // for that many nodes, so the whole check sees both programs on the same board.
    return [nodeLimit, present](const CheckSetup& s) {
        WriteNodes(s, present);
        s.WriteConfig("bbs-status.cfg", {PageFixture::BoardName, "{data}/", nodeLimit});
        s.WriteSampleConfig(Quandelo, present);
    };
}

// A directory beside the CGI directory holding the program the CGI
// directory links to, with a .cfg of its own or none.
fs::path LinkedAway(const CheckSetup& setup, const BuiltProgram& program)
{
    // Leaves elsewhere with no .cfg, for the row's setUp to add one or not.
    fs::path elsewhere = setup.Root() / "elsewhere";
    fs::create_directory(elsewhere);
    fs::permissions(elsewhere, fs::perms(0755));
    PageFixture::InstallProgram(program, elsewhere);
    fs::remove(setup.CgiDirectory() / program.name);
    fs::create_symlink(elsewhere / program.name, setup.CgiDirectory() / program.name);
    return elsewhere;
}

// Looks up the facts of one kind in the assessment. A missing one records a failure and returns a
// default-constructed Facts held in a static, so the expectations that follow still read valid
// fields.
template <typename Facts>
const Facts& FactsOf(const ProgramAssessment& assessment)
{
    const Facts* facts = assessment.Find<Facts>();
    EXPECT_NE(facts, nullptr);
    static const Facts none{};
    return facts != nullptr ? *facts : none;
}

// Does the same for a finding of one kind: a failed lookup is recorded here, and the caller's
// checks then run against an empty Finding.
const Finding& FindingOf(const ProgramAssessment& assessment, FindingKind kind)
{
    const Finding* finding = assessment.Find(kind);
    EXPECT_NE(finding, nullptr);
    static const Finding none{};
    return finding != nullptr ? *finding : none;
}

// Checks that the node list ended at chatN.dat in the data directory, for node N, and with the
// given Fix value.
void ExpectNodeEnd(const CheckSetup& s, const ProgramAssessment& a, std::uint8_t node, Fix fix)
{
    const Finding& end = FindingOf(a, K::NodeFileUnusable);
    EXPECT_EQ(end.path, s.DataDirectory().string() + "/chat" + std::to_string(node) + ".dat");
    EXPECT_EQ(end.fix, fix);
    EXPECT_EQ(FactsOf<Found::NodeFileUnusable>(a).node, node);
}

// Each row gives its name, program, setUp, every finding in order with its severity, and the
// verdict. Then come the optional figures, board name, healthyRows, nodesCut and serving, in that
// order.
const Row Rows[] = {
    // --- Healthy: every page whole ---
    {"healthy last callers", ProgramKind::LastCallers, nullptr, {}, {PageOutcome::Whole, 3}},
    {"healthy nodes", ProgramKind::NodeStatus, nullptr, {}, {PageOutcome::Whole, 3}},
    {"healthy oneliners", ProgramKind::Oneliners, nullptr, {}, {PageOutcome::Whole, 2}},
    {"healthy feed", ProgramKind::StatusFeed, nullptr, {}, {PageOutcome::Whole, 3, 3, 2}},
    {"one node", ProgramKind::NodeStatus, Config("quandelo.cfg", {PageFixture::BoardName, "{data}/", "2"}), {},
        {PageOutcome::Whole, 1}},

    // --- The executable and its configuration ---
    {"tembrix.cfg missing", ProgramKind::LastCallers,
        [](const CheckSetup& s) { fs::remove(s.CgiDirectory() / "tembrix.cfg"); }, {{K::ConfigUnopenable, P}},
        {PageOutcome::ErrorMessage},
            [](const CheckSetup& s, const ProgramAssessment& a) {
                // Missing tells a .cfg that is not there apart from one that exists but cannot be
                // opened; the next two rows give Denied and IsDirectory.
                EXPECT_EQ(FactsOf<Found::ConfigUnopenable>(a).failure.trouble, Trouble::Missing);
                EXPECT_EQ(FindingOf(a, K::ConfigUnopenable).path, s.CgiDirectory().string() + "/tembrix.cfg");
                EXPECT_EQ(FindingOf(a, K::ConfigUnopenable).fix, Fix::WriteConfig);
            }},
    {"quandelo.cfg unreadable", ProgramKind::NodeStatus,
        [](const CheckSetup& s) { MakeUnreadable(s.CgiDirectory() / "quandelo.cfg"); }, {{K::ConfigUnopenable, P}},
        {PageOutcome::ErrorMessage},
            [](const CheckSetup&, const ProgramAssessment& a) {
                EXPECT_EQ(FactsOf<Found::ConfigUnopenable>(a).failure.trouble, Trouble::Denied);
                // A .cfg that exists but is denied gets AllowReading, not WriteConfig.
                EXPECT_EQ(FindingOf(a, K::ConfigUnopenable).fix, Fix::AllowReading);
            }},
    {"5morvane.cfg is a directory", ProgramKind::Oneliners,
        [](const CheckSetup& s) {
            fs::remove(s.CgiDirectory() / "5morvane.cfg");
            fs::create_directory(s.CgiDirectory() / "5morvane.cfg");
        },
        {{K::ConfigUnopenable, P}}, {PageOutcome::ErrorMessage},
            [](const CheckSetup&, const ProgramAssessment& a) {
                EXPECT_EQ(FactsOf<Found::ConfigUnopenable>(a).failure.trouble, Trouble::IsDirectory);
            }},
    {"bbs-status.cfg missing", ProgramKind::StatusFeed,
        [](const CheckSetup& s) { fs::remove(s.CgiDirectory() / "bbs-status.cfg"); }, {{K::ConfigUnopenable, P}},
        {PageOutcome::ErrorMessage}},
    {"executable missing beside its .cfg", ProgramKind::LastCallers,
        [](const CheckSetup& s) { fs::remove(s.CgiDirectory() / "tembrix"); }, {{K::ExecutableMissing, P}},
        {PageOutcome::Whole, 3}, nullptr, PageFixture::BoardName, true, false, Serving::ProgramMissing},
    {"executable that may not be run", ProgramKind::NodeStatus,
        [](const CheckSetup& s) { fs::permissions(s.CgiDirectory() / "quandelo", fs::perms(0644)); },
        {{K::ExecutableNotRunnable, P}}, {PageOutcome::Whole, 3}, nullptr, PageFixture::BoardName, true, false,
        Serving::ProgramNotRunnable},
    {"reached through a link, no .cfg beside its target", ProgramKind::LastCallers,
        [](const CheckSetup& s) { LinkedAway(s, Tembrix); }, {{K::ConfigUnopenable, P}},
        {PageOutcome::ErrorMessage},
            [](const CheckSetup& s, const ProgramAssessment& a) {
                // The link is followed: the .cfg sought is the one beside the target in elsewhere.
                // It is compared under the root's canonical path because the assessment resolves
                // links.
                EXPECT_EQ(a.configPath, fs::canonical(s.Root()).string() + "/elsewhere/tembrix.cfg");
            }},
    {"reached through a link, another .cfg beside its target", ProgramKind::LastCallers,
        [](const CheckSetup& s) {
            const fs::path elsewhere = LinkedAway(s, Tembrix);
            fs::create_directory(s.Root() / "other");
            fs::permissions(s.Root() / "other", fs::perms(0755));
            // One caller record in the other directory gives one row.
            PageFixture::WriteFile(s.Root() / "other" / "callers.dat", PageFixture::CallersFile(1));
            PageFixture::WriteFile(elsewhere / "tembrix.cfg",
                s.Expand(PageFixture::ConfigText({PageFixture::BoardName, "{root}/other/"})));
        },
        {}, {PageOutcome::Whole, 1}},
    {"oneliners through a link to a directory whose .cfg is broken", ProgramKind::Oneliners,
        [](const CheckSetup& s) {
            const fs::path elsewhere = LinkedAway(s, Morvane);
            PageFixture::WriteFile(elsewhere / "5morvane.cfg",
                s.Expand(PageFixture::ConfigText({PageFixture::BoardName, "{root}/nowhere/"})));
        },
        {{K::DataDirectoryUnreachable, P}}, {PageOutcome::Empty}},

    // --- DataPath and its directory ---
    {"DataPath's directory missing", ProgramKind::LastCallers,
        Config("tembrix.cfg", {PageFixture::BoardName, "{root}/nowhere/"}),
        {{K::DataDirectoryUnreachable, P}}, {PageOutcome::Empty},
            [](const CheckSetup& s, const ProgramAssessment& a) {
                // DataPath is the second line, and its directory is reported as written, trailing
                // "/" included.
                const Finding& directory = FindingOf(a, K::DataDirectoryUnreachable);
                EXPECT_EQ(directory.path, s.Root().string() + "/nowhere/");
                EXPECT_EQ(directory.configLine, 2);
                EXPECT_EQ(directory.fix, Fix::WriteDataPath);
                EXPECT_EQ(FactsOf<Found::DataDirectoryUnreachable>(a).failure.trouble, Trouble::Missing);
            }},
    {"DataPath's directory is a file", ProgramKind::Oneliners,
        Config("5morvane.cfg", {PageFixture::BoardName, "{data}/oneliner.dat/"}),
        {{K::DataDirectoryUnreachable, P}}, {PageOutcome::Empty},
            [](const CheckSetup&, const ProgramAssessment& a) {
                // A path that passes through the regular file oneliner.dat has its own trouble,
                // PathThroughFile, not Missing.
                EXPECT_EQ(FactsOf<Found::DataDirectoryUnreachable>(a).failure.trouble, Trouble::PathThroughFile);
            }},
    {"DataPath's directory may not be searched", ProgramKind::NodeStatus,
        [](const CheckSetup& s) { fs::permissions(s.DataDirectory(), fs::perms(0644)); },
        {{K::DataDirectoryNotSearchable, P}}, {PageOutcome::CutShort, 0},
            [](const CheckSetup&, const ProgramAssessment& a) {
                // Mode 0644 leaves the directory readable but not searchable. No node file inside
                // can be opened, so the page stops after its header with 0 nodes.
                EXPECT_EQ(FindingOf(a, K::DataDirectoryNotSearchable).fix, Fix::AllowSearching);
            }},
    {"DataPath without its trailing /", ProgramKind::LastCallers,
        Config("tembrix.cfg", {PageFixture::BoardName, "{data}"}),
        {{K::DataPathWithoutSeparator, N}, {K::DataFileUnopenable, P}}, {PageOutcome::Empty},
            [](const CheckSetup& s, const ProgramAssessment& a) {
                // DataPath is joined to the file name with no separator. A data directory .../bbs
                // gives .../bbscallers.dat, which does not exist; the facts carry both that path
                // and the one meant with "/".
                const auto& separator = FactsOf<Found::DataPathWithoutSeparator>(a);
                EXPECT_EQ(separator.composedPath, s.DataDirectory().string() + "callers.dat");
                EXPECT_EQ(separator.meant, s.DataDirectory().string() + "/");
                EXPECT_EQ(separator.meantPath, s.DataDirectory().string() + "/callers.dat");
                EXPECT_EQ(FindingOf(a, K::DataFileUnopenable).path, s.Root().string() + "/bbscallers.dat");
            }},
    {"DataPath with a trailing space", ProgramKind::Oneliners,
        Config("5morvane.cfg", {PageFixture::BoardName, "{data}/ "}),
        {{K::DataPathSpaces, N}, {K::DataPathWithoutSeparator, N}, {K::DataFileUnopenable, P}}, {PageOutcome::Empty},
            [](const CheckSetup& s, const ProgramAssessment& a) {
                // The trailing space is kept, so the file opened is "/ oneliner.dat" under the
                // data directory, which does not exist.
                EXPECT_EQ(FactsOf<Found::DataPathSpaces>(a).dataPath, s.DataDirectory().string() + "/ ");
                EXPECT_EQ(FindingOf(a, K::DataFileUnopenable).path, s.DataDirectory().string() + "/ oneliner.dat");
            }},
    {"DataPath relative to the CGI directory", ProgramKind::LastCallers,
        [](const CheckSetup& s) {
            // The data directory moves inside the CGI directory as bbs. All three .cfg files are
            // rewritten because the whole check later assesses every program in the directory.
            fs::rename(s.DataDirectory(), s.CgiDirectory() / "bbs");
            s.WriteConfig("tembrix.cfg", {PageFixture::BoardName, "bbs/"});
            s.WriteConfig("quandelo.cfg", {PageFixture::BoardName, "bbs/", "4"});
            s.WriteConfig("5morvane.cfg", {PageFixture::BoardName, "bbs/"});
        },
        {{K::DataPathRelative, N}}, {PageOutcome::Whole, 3},
            [](const CheckSetup& s, const ProgramAssessment& a) {
                // The relative DataPath resolves against the CGI directory.
                EXPECT_EQ(a.status.firstFile, s.CgiDirectory().string() + "/bbs/callers.dat");
            }},
    {"a .cfg saved as UTF-8 with a byte order mark", ProgramKind::LastCallers,
        [](const CheckSetup& s) {
            // The three bytes come before the board name, and the lines here end with a bare LF.
            PageFixture::WriteFile(s.CgiDirectory() / "tembrix.cfg", s.Expand("\xef\xbb\xbf" "Test Board\n{data}/\n"));
        },
        {{K::ConfigByteOrderMark, P}}, {PageOutcome::Whole, 3},
            [](const CheckSetup& s, const ProgramAssessment& a) {
                EXPECT_EQ(FindingOf(a, K::ConfigByteOrderMark).path, (s.CgiDirectory() / "tembrix.cfg").string());
            },
        // The page is whole, but its title starts with the three bytes.
        "\xef\xbb\xbf" "Test Board"},
    // Linux opens DataPath's bytes as they stand: UTF-8 is no fault there.
    {"DataPath in UTF-8", ProgramKind::LastCallers,
        [](const CheckSetup& s) {
            // The data directory is renamed to a name with bytes outside ASCII, and DataPath is
            // written with those bytes unchanged.
            const fs::path books = s.DataDirectory().parent_path() / "B\xc3\xbc" "cher";
            fs::rename(s.DataDirectory(), books);
            s.WriteConfig("tembrix.cfg", {PageFixture::BoardName, books.string() + "/"});
        },
        {}, {PageOutcome::Whole, 3}, nullptr},
    {"lines ending in a lone CR", ProgramKind::LastCallers,
        [](const CheckSetup& s) {
            // With lone CR line ends no line break is found. The first line holds the board name
            // and the data path together, leaving DataPath empty, which resolves to the CGI
            // directory.
            const std::string config = PageFixture::ConfigText({PageFixture::BoardName, "{data}/"}, "\r");
            PageFixture::WriteFile(s.CgiDirectory() / "tembrix.cfg", s.Expand(config));
        },
        {{K::ConfigLoneCarriageReturn, N}, {K::DataPathRelative, N}, {K::DataFileUnopenable, P}},
        {PageOutcome::Empty},
            [](const CheckSetup& s, const ProgramAssessment& a) {
                EXPECT_EQ(FactsOf<Found::ConfigLoneCarriageReturn>(a).boardName,
                    s.Expand(PageFixture::BoardName + "{data}/"));
                // callers.dat is therefore looked for in the CGI directory itself.
                EXPECT_EQ(FindingOf(a, K::DataFileUnopenable).path, s.CgiDirectory().string() + "/callers.dat");
            }},

    // --- BoardName: where each title row is cut ---
    {"BoardName of 184 characters fits the last-callers title", ProgramKind::LastCallers,
        Config("tembrix.cfg", {Repeated('B', 184), "{data}/"}), {}, {PageOutcome::Whole, 3}, nullptr,
        Repeated('B', 184)},
    {"BoardName of 185 characters cuts the last-callers title", ProgramKind::LastCallers,
        Config("tembrix.cfg", {Repeated('B', 185), "{data}/"}), {{K::BoardNameTooLong, N}}, {PageOutcome::Whole, 3},
            [](const CheckSetup&, const ProgramAssessment& a) {
                EXPECT_EQ(FactsOf<Found::BoardNameTooLong>(a).length, 185u);
                EXPECT_EQ(FactsOf<Found::BoardNameTooLong>(a).longest, 184u);
                EXPECT_EQ(FindingOf(a, K::BoardNameTooLong).configLine, 1);
            },
        Repeated('B', 185)},
    {"BoardName of 169 characters cuts the node title", ProgramKind::NodeStatus,
        Config("quandelo.cfg", {Repeated('B', 169), "{data}/", "4"}), {{K::BoardNameTooLong, N}},
        {PageOutcome::Whole, 3},
         [](const CheckSetup&,
                       const ProgramAssessment& a) { EXPECT_EQ(FactsOf<Found::BoardNameTooLong>(a).longest, 168u); },
        Repeated('B', 169)},
    {"BoardName of 177 characters cuts the oneliners title", ProgramKind::Oneliners,
        Config("5morvane.cfg", {Repeated('B', 177), "{data}/"}), {{K::BoardNameTooLong, N}}, {PageOutcome::Whole, 2},
         [](const CheckSetup&,
                       const ProgramAssessment& a) { EXPECT_EQ(FactsOf<Found::BoardNameTooLong>(a).longest, 176u); },
        Repeated('B', 177)},

    // --- callers.dat and oneliner.dat ---
    {"callers.dat missing", ProgramKind::LastCallers, [](const CheckSetup& s) { Remove(s, "callers.dat"); },
        {{K::DataFileUnopenable, P}}, {PageOutcome::Empty},
            [](const CheckSetup&, const ProgramAssessment& a) {
                // A missing file gets CheckDataPath. A denied file gets AllowReading and a
                // directory in its place gets NameDataDirectory, as the next two rows show.
                EXPECT_EQ(FindingOf(a, K::DataFileUnopenable).fix, Fix::CheckDataPath);
                EXPECT_EQ(FactsOf<Found::DataFileUnopenable>(a).fileName, std::string("callers.dat"));
            }},
    {"callers.dat unreadable by the web server's account", ProgramKind::LastCallers,
        [](const CheckSetup& s) { MakeUnreadable(s.DataDirectory() / "callers.dat"); }, {{K::DataFileUnopenable, P}},
        {PageOutcome::Empty},
            [](const CheckSetup&, const ProgramAssessment& a) {
                EXPECT_EQ(FactsOf<Found::DataFileUnopenable>(a).failure.trouble, Trouble::Denied);
                EXPECT_EQ(FindingOf(a, K::DataFileUnopenable).fix, Fix::AllowReading);
            }},
    {"callers.dat is a directory", ProgramKind::LastCallers,
        [](const CheckSetup& s) {
            Remove(s, "callers.dat");
            fs::create_directory(s.DataDirectory() / "callers.dat");
        },
        {{K::DataFileUnopenable, P}}, {PageOutcome::Empty},
            [](const CheckSetup&, const ProgramAssessment& a) {
                EXPECT_EQ(FactsOf<Found::DataFileUnopenable>(a).failure.trouble, Trouble::IsDirectory);
                EXPECT_EQ(FindingOf(a, K::DataFileUnopenable).fix, Fix::NameDataDirectory);
            }},
    {"oneliner.dat is a FIFO", ProgramKind::Oneliners,
        [](const CheckSetup& s) {
            Remove(s, "oneliner.dat");
            // ASSERT_EQ inside the lambda returns only from the lambda. The test checks
            // HasFatalFailure after setUp and stops there.
            ASSERT_EQ(::mkfifo((s.DataDirectory() / "oneliner.dat").c_str(), 0644), 0);
        },
        {{K::DataFileUnopenable, P}}, {PageOutcome::Empty},
            [](const CheckSetup&, const ProgramAssessment& a) {
                // A FIFO is not a regular file, so its trouble is NotRegularFile.
                EXPECT_EQ(FactsOf<Found::DataFileUnopenable>(a).failure.trouble, Trouble::NotRegularFile);
            }},
    {"callers.dat ends inside a record", ProgramKind::LastCallers,
        [](const CheckSetup& s) {
            // Writes three whole records and 100 more bytes, so the page shows 3 rows and no
            // footer.
            s.WriteData("callers.dat", PageFixture::CallersFile(BoardSize.callers) + Repeated('x', 100));
        },
        {{K::DataFilePartialRecord, P}}, {PageOutcome::CutShort, 3},
            [](const CheckSetup& s, const ProgramAssessment& a) {
                const auto& cut = FactsOf<Found::DataFilePartialRecord>(a);
                // 3 × 279 + 100 = 937 bytes. Cutting the file to keepBytes, 837, leaves the three
                // whole records.
                EXPECT_EQ(cut.fileSize, 3 * CallerBytes + 100);
                EXPECT_EQ(cut.recordSize, CallerBytes);
                EXPECT_EQ(cut.wholeRecords, 3u);
                EXPECT_EQ(cut.bytesAfter, 100u);
                EXPECT_EQ(cut.keepBytes, 3 * CallerBytes);
                EXPECT_EQ(FindingOf(a, K::DataFilePartialRecord).path, s.DataDirectory().string() + "/callers.dat");
                EXPECT_EQ(FindingOf(a, K::DataFilePartialRecord).fix, Fix::TruncateToWholeRecords);
            }},
    {"oneliner.dat ends inside a record", ProgramKind::Oneliners,
        [](const CheckSetup& s) {
            s.WriteData("oneliner.dat", PageFixture::OnelinersFile(BoardSize.oneliners) + "ab");
        },
        {{K::DataFilePartialRecord, P}}, {PageOutcome::CutShort, 2},
            [](const CheckSetup&, const ProgramAssessment& a) {
                // With the two oneliners the page shows, 224 = 2 × 111 + 2: two records plus the
                // two bytes "ab".
                EXPECT_EQ(FactsOf<Found::DataFilePartialRecord>(a).fileSize, 224u);
            }},
    {"length bytes beyond their room", ProgramKind::LastCallers,
        [](const CheckSetup& s) {
            // A length byte of 200 is past the room of the user-name field. The page still shows
            // both damaged records, so its rows are only counted (healthyRows false).
            Caller damaged{"Dee", "Oslo", "2400", 0, 1, 104};
            damaged.userName.lengthByte = 200;
            s.WriteData("callers.dat",
                PageFixture::CallersFile(BoardSize.callers) + EncodeCaller(damaged) + EncodeCaller(damaged));
        },
        {{K::LengthBeyondRoom, N}}, {PageOutcome::Whole, 5},
        [](const CheckSetup&, const ProgramAssessment& a) {
            const auto& beyond = FactsOf<Found::LengthBeyondRoom>(a);
            // 2 of the 5 records are damaged, starting at record 4, because they follow the three
            // sample callers.
            EXPECT_EQ(beyond.records, 2u);
            EXPECT_EQ(beyond.ofRecords, 5u);
            EXPECT_EQ(beyond.firstRecord, 4u);
        },
        PageFixture::BoardName, false},
    {"oneliner handle's length byte beyond its room", ProgramKind::Oneliners,
        [](const CheckSetup& s) {
            // Written first, so the damaged record is record 1, and the page shows 3 rows.
            Oneliner damaged{"hi", "Eve"};
            damaged.handle.lengthByte = 31;
            s.WriteData("oneliner.dat", EncodeOneliner(damaged) + PageFixture::OnelinersFile(BoardSize.oneliners));
        },
        {{K::LengthBeyondRoom, N}}, {PageOutcome::Whole, 3},
        [](const CheckSetup&, const ProgramAssessment& a) {
            EXPECT_EQ(FactsOf<Found::LengthBeyondRoom>(a).firstRecord, 1u);
        },
        PageFixture::BoardName, false},

    // --- The node files and NodeLimit ---
    {"chat3.dat missing below NodeLimit 4", ProgramKind::NodeStatus, [](const CheckSetup& s) { Remove(s, "chat3.dat"); },
        {{K::NodeFileUnusable, P}}, {PageOutcome::CutShort, 2},
            [](const CheckSetup& s, const ProgramAssessment& a) {
                ExpectNodeEnd(s, a, 3, Fix::WriteNodeLimit);
                EXPECT_EQ(FactsOf<Found::NodeFileUnusable>(a).lastNodeShown, 2);
                EXPECT_EQ(FindingOf(a, K::NodeFileUnusable).configLine, 3);
            }},
    {"NodeLimit larger than the board", ProgramKind::NodeStatus,
        Config("quandelo.cfg", {PageFixture::BoardName, "{data}/", "9"}),
        {{K::NodeFileUnusable, P}}, {PageOutcome::CutShort, 3},
         [](const CheckSetup& s, const ProgramAssessment& a) { ExpectNodeEnd(s, a, 4, Fix::WriteNodeLimit); }},
    {"chat2.dat unreadable", ProgramKind::NodeStatus,
        [](const CheckSetup& s) { MakeUnreadable(s.DataDirectory() / "chat2.dat"); }, {{K::NodeFileUnusable, P}},
        {PageOutcome::CutShort, 1},
         [](const CheckSetup& s, const ProgramAssessment& a) { ExpectNodeEnd(s, a, 2, Fix::AllowReading); }},
    {"chat2.dat shorter than a record", ProgramKind::NodeStatus,
        [](const CheckSetup& s) { s.WriteData("chat2.dat", EncodeNode(PageFixture::SampleNode(2)).substr(0, 50)); },
        {{K::NodeFileUnusable, P}},
        {PageOutcome::CutShort, 1},
            [](const CheckSetup& s, const ProgramAssessment& a) {
                // Node records are 117 bytes, so 50 bytes read is a short record.
                ExpectNodeEnd(s, a, 2, Fix::CheckAgain);
                EXPECT_TRUE(FactsOf<Found::NodeFileUnusable>(a).shortRecord);
                EXPECT_EQ(FactsOf<Found::NodeFileUnusable>(a).bytesRead, 50u);
                EXPECT_EQ(FactsOf<Found::NodeFileUnusable>(a).recordSize, 117u);
            }},
    {"chat1.dat missing", ProgramKind::NodeStatus, [](const CheckSetup& s) { WriteNodes(s, 0); },
        {{K::NodeFileUnusable, P}}, {PageOutcome::CutShort, 0},
         [](const CheckSetup& s, const ProgramAssessment& a) { ExpectNodeEnd(s, a, 1, Fix::KeepFirstNode); }},
    {"NodeLimit 0", ProgramKind::NodeStatus, Config("quandelo.cfg", {PageFixture::BoardName, "{data}/", "0"}),
        {{K::NodeFileUnusable, P}}, {PageOutcome::CutShort, 3},
            [](const CheckSetup& s, const ProgramAssessment& a) {
                // NodeLimit 0 is read as a number but leaves the loop open-ended. It stops at
                // chat4.dat, the first missing file, after three nodes.
                ExpectNodeEnd(s, a, 4, Fix::WriteNodeLimit);
                EXPECT_TRUE(FactsOf<Found::NodeFileUnusable>(a).loop.openEnded);
                EXPECT_EQ(FactsOf<Found::NodeFileUnusable>(a).loop.reading, NodeLimitReading::Number);
            }},
    {"NodeLimit empty", ProgramKind::NodeStatus, Config("quandelo.cfg", {PageFixture::BoardName, "{data}/", ""}),
        {{K::NodeFileUnusable, P}}, {PageOutcome::CutShort, 3},
         [](const CheckSetup&,
                       const ProgramAssessment& a) {
            // An empty NodeLimit is read as Empty and ends the page the same way as 0.
            EXPECT_EQ(FactsOf<Found::NodeFileUnusable>(a).loop.reading, NodeLimitReading::Empty);
        }},
    {"NodeLimit with a trailing space", ProgramKind::NodeStatus,
        Config("quandelo.cfg", {PageFixture::BoardName, "{data}/", "4 "}),
        {{K::NodeFileUnusable, P}}, {PageOutcome::CutShort, 3},
         [](const CheckSetup&,
                       const ProgramAssessment& a) {
            // The trailing space is reported as its own reading, and the page still stops after
            // node 3.
            EXPECT_EQ(FactsOf<Found::NodeFileUnusable>(a).loop.reading, NodeLimitReading::TrailingSpace);
        }},
    {"NodeLimit out of range", ProgramKind::NodeStatus,
        Config("quandelo.cfg", {PageFixture::BoardName, "{data}/", "256"}),
        {{K::NodeFileUnusable, P}}, {PageOutcome::CutShort, 3},
         [](const CheckSetup&,
                       const ProgramAssessment& a) {
            // 256 is past the node numbers the walk hands on as std::uint8_t, so it is read as
            // OutOfRange.
            EXPECT_EQ(FactsOf<Found::NodeFileUnusable>(a).loop.reading, NodeLimitReading::OutOfRange);
        }},
    {"NodeLimit 1", ProgramKind::NodeStatus, Config("quandelo.cfg", {PageFixture::BoardName, "{data}/", "1"}),
        {{K::NodeFileUnusable, P}}, {PageOutcome::CutShort, 3},
         [](const CheckSetup&,
                       const ProgramAssessment& a) { EXPECT_TRUE(FactsOf<Found::NodeFileUnusable>(a).loop.thenNodeZero); }},

    // --- The feed: one whole document, its lists full, empty or cut ---
    {"feed: callers.dat missing leaves its list empty", ProgramKind::StatusFeed,
        [](const CheckSetup& s) { Remove(s, "callers.dat"); }, {{K::DataFileUnopenable, P}},
        {PageOutcome::Incomplete, 3, 0, 2},
            [](const CheckSetup&, const ProgramAssessment& a) {
                // The facts name which of the feed's lists the missing file empties.
                EXPECT_EQ(FactsOf<Found::DataFileUnopenable>(a).list, FeedList::Callers);
            }},
    {"feed: oneliner.dat a directory", ProgramKind::StatusFeed,
        [](const CheckSetup& s) {
            Remove(s, "oneliner.dat");
            fs::create_directory(s.DataDirectory() / "oneliner.dat");
        },
        {{K::DataFileUnopenable, P}}, {PageOutcome::Incomplete, 3, 3, 0}},
    {"feed: callers.dat ends inside a record, left out", ProgramKind::StatusFeed,
        [](const CheckSetup& s) {
            // For the feed, a cut record is only a notice with no Fix value. The feed leaves the
            // partial record out, and its list of 3 stays whole.
            s.WriteData("callers.dat", PageFixture::CallersFile(BoardSize.callers) + Repeated('x', 100));
        },
        {{K::DataFilePartialRecord, N}}, {PageOutcome::Whole, 3, 3, 2},
            [](const CheckSetup&, const ProgramAssessment& a) {
                EXPECT_EQ(FactsOf<Found::DataFilePartialRecord>(a).list, FeedList::Callers);
                EXPECT_EQ(FindingOf(a, K::DataFilePartialRecord).fix, Fix::None);
            }},
    {"feed: chat2.dat missing ends its nodes", ProgramKind::StatusFeed, [](const CheckSetup& s) { Remove(s, "chat2.dat"); },
        {{K::NodeFileUnusable, P}}, {PageOutcome::Incomplete, 1, 3, 2}, nullptr, PageFixture::BoardName, true, true},
    {"feed: NodeLimit past the board", ProgramKind::StatusFeed, FeedNodes("9", 3), {{K::NodeFileUnusable, P}},
        {PageOutcome::Incomplete, 3, 3, 2},
        [](const CheckSetup& s, const ProgramAssessment& a) { ExpectNodeEnd(s, a, 4, Fix::WriteNodeLimit); },
        PageFixture::BoardName, true, true},
    {"feed: NodeLimit 0 lists the board whole", ProgramKind::StatusFeed, FeedNodes("0", 4), {{K::NodeListEndsOpen, N}},
        {PageOutcome::Whole, 4, 3, 2},
            [](const CheckSetup& s, const ProgramAssessment& a) {
                // With nodes 1 to 4, the open-ended list ends at the missing chat5.dat, and 5 is
                // the NodeLimit that would state that end.
                EXPECT_EQ(FactsOf<Found::NodeListEndsOpen>(a).nodeLimit, 5);
                EXPECT_EQ(FindingOf(a, K::NodeListEndsOpen).path, s.DataDirectory().string() + "/chat5.dat");
                EXPECT_EQ(FindingOf(a, K::NodeListEndsOpen).fix, Fix::StateNodeLimit);
            }},
    {"feed: NodeLimit empty lists the board whole", ProgramKind::StatusFeed, FeedNodes("", 4),
        {{K::NodeListEndsOpen, N}}, {PageOutcome::Whole, 4, 3, 2}},
    {"feed: NodeLimit no number lists the board whole", ProgramKind::StatusFeed, FeedNodes("four", 4),
        {{K::NodeListEndsOpen, N}}, {PageOutcome::Whole, 4, 3, 2}},
    {"feed: NodeLimit 0 and no chat1.dat", ProgramKind::StatusFeed, FeedNodes("0", 0), {{K::NodeFileUnusable, P}},
        {PageOutcome::Incomplete, 0, 3, 2},
        [](const CheckSetup& s, const ProgramAssessment& a) { ExpectNodeEnd(s, a, 1, Fix::KeepFirstNode); },
        PageFixture::BoardName, true, true},

    // --- ListLimit: a line present that falls back to the newest 20 is a
    // notice; the feed lists what it asks of 48 callers ---
    {"ListLimit absent", ProgramKind::StatusFeed, ManyCallersListed({"4"}), {}, {PageOutcome::Whole, 3, 20, 2}},
    {"ListLimit empty", ProgramKind::StatusFeed, ManyCallersListed({"4", ""}), {}, {PageOutcome::Whole, 3, 20, 2}},
    {"ListLimit 1", ProgramKind::StatusFeed, ManyCallersListed({"4", "1"}), {}, {PageOutcome::Whole, 3, 1, 1}},
    {"ListLimit 5", ProgramKind::StatusFeed, ManyCallersListed({"4", "5"}), {}, {PageOutcome::Whole, 3, 5, 2}},
    {"ListLimit with leading spaces", ProgramKind::StatusFeed, ManyCallersListed({"4", "  5"}), {},
        {PageOutcome::Whole, 3, 5, 2}},
    {"ListLimit 10000", ProgramKind::StatusFeed, ManyCallersListed({"4", "10000"}), {}, {PageOutcome::Whole, 3, 48, 2}},
    {"ListLimit 10001", ProgramKind::StatusFeed, ManyCallersListed({"4", "10001"}), {{K::ListLimitFallsBack, N}},
        {PageOutcome::Whole, 3, 20, 2},
            [](const CheckSetup&, const ProgramAssessment& a) {
                EXPECT_EQ(FactsOf<Found::ListLimitFallsBack>(a).listLimit, "10001");
                EXPECT_EQ(FactsOf<Found::ListLimitFallsBack>(a).listed, 20);
                EXPECT_EQ(FindingOf(a, K::ListLimitFallsBack).configLine, 4);
            }},
    {"ListLimit 0", ProgramKind::StatusFeed, ManyCallersListed({"4", "0"}), {{K::ListLimitFallsBack, N}},
        {PageOutcome::Whole, 3, 20, 2}},
    {"ListLimit -1", ProgramKind::StatusFeed, ManyCallersListed({"4", "-1"}), {{K::ListLimitFallsBack, N}},
        {PageOutcome::Whole, 3, 20, 2}},
    {"ListLimit no number", ProgramKind::StatusFeed, ManyCallersListed({"4", "many"}), {{K::ListLimitFallsBack, N}},
        {PageOutcome::Whole, 3, 20, 2}},
    {"ListLimit with a trailing space", ProgramKind::StatusFeed, ManyCallersListed({"4", "5 "}),
        {{K::ListLimitFallsBack, N}}, {PageOutcome::Whole, 3, 20, 2}},

    // --- Privacy and Hidden, lines 5 and 6: the lists count what the feed
    // shows once hidden names are left out; 48 callers are 8 times the
    // sample board's six names, its oneliners those of <b>Bold</b> and
    // Tom & Jerry ---
    {"Privacy absent is full", ProgramKind::StatusFeed, nullptr, {}, {PageOutcome::Whole, 3, 3, 2},
        [](const CheckSetup&, const ProgramAssessment& a) {
            // No Privacy line means Full, and no Hidden line hides nobody.
            EXPECT_EQ(a.status.privacy, Privacy::Full);
            EXPECT_EQ(a.status.hiddenNames, 0);
        }},
    {"Privacy no-locations in another case, spaces around", ProgramKind::StatusFeed,
        ManyCallersListed({"4", "", " No-Locations\t"}), {}, {PageOutcome::Whole, 3, 20, 2},
        [](const CheckSetup&, const ProgramAssessment& a) { EXPECT_EQ(a.status.privacy, Privacy::NoLocations); }},
    {"Privacy an unknown word is taken as initials", ProgramKind::StatusFeed,
        ManyCallersListed({"4", "", "secret"}), {{K::PrivacyUnrecognised, N}}, {PageOutcome::Whole, 3, 20, 2},
        [](const CheckSetup& s, const ProgramAssessment& a) {
            EXPECT_EQ(FactsOf<Found::PrivacyUnrecognised>(a).word, "secret");
            EXPECT_EQ(FactsOf<Found::PrivacyUnrecognised>(a).takenAs, Privacy::Initials);
            EXPECT_EQ(FindingOf(a, K::PrivacyUnrecognised).configLine, 5);
            EXPECT_EQ(FindingOf(a, K::PrivacyUnrecognised).fix, Fix::WritePrivacy);
            EXPECT_EQ(FindingOf(a, K::PrivacyUnrecognised).path, s.CgiDirectory().string() + "/bbs-status.cfg");
            EXPECT_EQ(a.status.privacy, Privacy::Initials);
        }},
    {"Hidden across case and pipe codes: the newest 20 not hidden", ProgramKind::StatusFeed,
        ManyCallersListed({"4", "", "initials", " sysop , |12PIPEMAN,, <B>bold</b>,tom & JERRY"}), {},
        {PageOutcome::Whole, 3, 16, 0},
        [](const CheckSetup&, const ProgramAssessment& a) {
            // Four names remain once the empty entry between ",," is dropped. The 48 callers are 8
            // times six names, so the 2 names not hidden leave 16 to show, fewer than the default
            // 20, and both oneliners' handles are hidden.
            EXPECT_EQ(a.status.privacy, Privacy::Initials);
            EXPECT_EQ(a.status.hiddenNames, 4);
            // All 48 records are whole, though only 16 are listed.
            EXPECT_EQ(a.status.callers.whole, 48u);
        }},
    {"Hidden counts only the names the records can hold", ProgramKind::StatusFeed,
        ManyCallersListed({"4", "", "", "<b>Bold</b>, \xe6\x97\xa5\xe6\x9c\xac"}), {}, {PageOutcome::Whole, 3, 20, 1},
        [](const CheckSetup&, const ProgramAssessment& a) { EXPECT_EQ(a.status.hiddenNames, 1); }},
    // 10 callers Dee, then 20 hidden: ListLimit 2 reads back 16 records and
    // finds none to show; ListLimit 3 reads back 24 and finds Dee.
    {"Hidden beyond the read-back bound shows none", ProgramKind::StatusFeed, DeeBehindHiddenCallers("2"), {},
        {PageOutcome::Whole, 3, 0, 0}, nullptr, "Test Board", false},
    {"Hidden within the read-back bound", ProgramKind::StatusFeed, DeeBehindHiddenCallers("3"), {},
        {PageOutcome::Whole, 3, 3, 0}, nullptr, "Test Board", false},
    // "Tom & Jerry" and 61 names ",Zzz" fill 255 bytes exactly; ",Sysop"
    // after them is cut off, and Sysop shown.
    {"Hidden line of 255 bytes is whole", ProgramKind::StatusFeed,
        [](const CheckSetup& s) {
            // "Tom & Jerry" is 11 bytes and each ",Zzz" is 4, so 11 + 61 × 4 = 255.
            std::string hidden = "Tom & Jerry";
            for (int i = 0; i < 61; ++i)
                hidden += ",Zzz";
            s.WriteConfig("bbs-status.cfg", {"Test Board", "{data}/", "4", "", "", hidden});
        },
        {}, {PageOutcome::Whole, 3, 2, 1},
        [](const CheckSetup&, const ProgramAssessment& a) { EXPECT_EQ(a.status.hiddenNames, 62); }},
    {"Hidden line past 255 bytes is cut, its last names shown", ProgramKind::StatusFeed,
        [](const CheckSetup& s) {
            // The same 255 bytes plus ",Sysop", 6 more, make 261. The cut at 255 drops Sysop, so
            // the counts match the row above.
            std::string hidden = "Tom & Jerry";
            for (int i = 0; i < 61; ++i)
                hidden += ",Zzz";
            s.WriteConfig("bbs-status.cfg", {"Test Board", "{data}/", "4", "", "", hidden + ",Sysop"});
        },
        {{K::ConfigLineCut, N}}, {PageOutcome::Whole, 3, 2, 1},
        [](const CheckSetup&, const ProgramAssessment& a) {
            const auto& cut = FactsOf<Found::ConfigLineCut>(a);
            // 261 bytes are cut to the 255 kept, which still hold all 62 names.
            EXPECT_EQ(cut.length, 261u);
            EXPECT_EQ(cut.lineLimit, 255u);
            EXPECT_EQ(cut.hiddenNames, 62);
            EXPECT_EQ(cut.kept.size(), 255u);
            EXPECT_EQ(FindingOf(a, K::ConfigLineCut).configLine, 6);
            EXPECT_EQ(FindingOf(a, K::ConfigLineCut).fix, Fix::ShortenLine);
        }},
    {"Privacy line past 255 bytes is cut", ProgramKind::StatusFeed,
        ManyCallersListed({"4", "", "initials" + Repeated(' ', 250) + "full"}), {{K::ConfigLineCut, N}},
        {PageOutcome::Whole, 3, 20, 2},
        [](const CheckSetup&, const ProgramAssessment& a) {
            // "initials" (8) + 250 spaces + "full" (4) = 262. The 255 bytes kept end in spaces,
            // and the word left is initials.
            EXPECT_EQ(FactsOf<Found::ConfigLineCut>(a).length, 262u);
            EXPECT_EQ(FindingOf(a, K::ConfigLineCut).configLine, 5);
            EXPECT_EQ(a.status.privacy, Privacy::Initials);
        }},
};

// Counts non-overlapping occurrences, resuming the search just past each one.
std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The page's answer: its error response, nothing, or the header and its
// rows, with the footer or without. The sample board's rows are compared
// byte for byte with the ones the fixture types out.
Verdict PageSaid(const Row& row, const BuiltProgram& program, const std::string& page)
{
    // The error response must match the fixture's byte for byte, not merely start with the 500
    // status.
    if (page == PageFixture::MissingConfigResponse(program))
        return {PageOutcome::ErrorMessage};
    if (page.empty())
        return {PageOutcome::Empty};
    const std::string header = PageFixture::PageHeader(program, row.boardName);
    const std::string footer = PageFixture::PageFooter(program);
    // A wrong header is reported, but the reading goes on. min keeps substr from starting past the
    // end of a page shorter than the header.
    EXPECT_EQ(page.substr(0, header.size()), header);
    std::string rows = page.substr(std::min(header.size(), page.size()));
    const bool whole = rows.size() >= footer.size() && rows.compare(rows.size() - footer.size(), footer.size(), footer) == 0;
    if (whole)
        rows.resize(rows.size() - footer.size());
    // A row ends with one of two spellings of the closing tag, so both spellings are counted.
    const int shown = static_cast<int>(Count(rows, "</td></tr>\r\n") + Count(rows, "</td></TR>\r\n"));
    if (row.healthyRows) {
        // Compares the rows byte for byte with the fixture's first shown rows of the sample board.
        EXPECT_EQ(rows, PageFixture::SampleRows(program, shown));
    }
    return {whole ? PageOutcome::Whole : PageOutcome::CutShort, shown};
}

// The feed's answer: its error, or one JSON document and its lists.
Verdict FeedSaid(const Row& row, const std::string& response)
{
    if (response.rfind("Status: 500", 0) == 0)
        return {PageOutcome::ErrorMessage};
    const std::size_t body = response.find("\r\n\r\n");
    EXPECT_NE(body, std::string::npos) << response;
    const nlohmann::json document = nlohmann::json::parse(response.substr(body + 4));
    const bool whole = document["unavailable"].empty() && !row.nodesCut;
    // shown holds the nodes, followed by callers and oneliners, the order the rows use: {Whole, 3,
    // 3, 2} means 3 nodes, 3 callers and 2 oneliners.
    return {whole ? PageOutcome::Whole : PageOutcome::Incomplete, static_cast<int>(document["nodes"].size()),
        static_cast<int>(document["callers"].size()), static_cast<int>(document["oneliners"].size())};
}

// Puts the assessment's status into the same verdict shape that PageSaid and FeedSaid give for
// each kind.
Verdict AssessmentSaid(const ProgramAssessment& assessment)
{
    const PageStatus& status = assessment.status;
    switch (assessment.program->kind) {
    case ProgramKind::StatusFeed:
        if (status.outcome == PageOutcome::ErrorMessage)
            return {status.outcome};
        // listed is the count after hidden names and ListLimit are applied, as the Hidden rows
        // show with 16 listed of 48 whole.
        return {status.outcome, status.nodesShown, static_cast<int>(status.callers.listed),
            static_cast<int>(status.oneliners.listed)};
    case ProgramKind::NodeStatus:
        if (status.outcome == PageOutcome::ErrorMessage)
            return {status.outcome};
        // An empty node page is reported with its node count, unlike the other pages.
        return {status.outcome, status.nodesShown};
    default:
        // The last-callers and oneliners pages have no rows when empty, so their verdict carries
        // no count.
        if (status.outcome == PageOutcome::ErrorMessage || status.outcome == PageOutcome::Empty)
            return {status.outcome};
        return {status.outcome, static_cast<int>(status.rows)};
    }
}

} // namespace

TEST(CheckCases, AssessmentAndPageAgree)
{
    for (const Row& row : Rows) {
        SCOPED_TRACE(row.name);
        CheckSetup setup;
        // Only the feed's rows place bbs-status in the CGI directory, so the page rows assess a
        // directory without it.
        if (row.program == ProgramKind::StatusFeed) {
            setup.InstallFeed();
        }
        if (row.setUp)
            row.setUp(setup);
        // An ASSERT inside setUp ends only the lambda. This return ends the test before later rows
        // run.
        if (HasFatalFailure())
            return;

        const ProgramAssessment assessment = setup.Assess(row.program);
        // The assessment must take every I/O error it meets and leave none pending for later
        // calls.
        EXPECT_FALSE(IoErrorPending()) << "the assessment left the kit's error pending";
        std::vector<std::pair<FindingKind, Severity>> found;
        for (const Finding& finding : assessment.findings)
            found.emplace_back(finding.Kind(), finding.severity);
        // Findings are compared in order and with their severity, so an extra notice also fails
        // the row.
        EXPECT_EQ(found, row.findings);
        // Programs that are missing or not runnable are assessed but not run.
        EXPECT_EQ(assessment.status.serving, row.serving);
        EXPECT_EQ(AssessmentSaid(assessment), row.verdict);
        if (row.figures)
            row.figures(setup, assessment);

        if (row.serving == Serving::Served) {
            const BuiltProgram& program = *PageOf(row.program);
            const RunResult page = setup.RunPage(program);
            ASSERT_TRUE(page.ExitedWith(0)) << PageFixture::Describe(page);
            const Verdict said = row.program == ProgramKind::StatusFeed ? FeedSaid(row, page.standardOutput)
                                                                        : PageSaid(row, program, page.standardOutput);
            EXPECT_EQ(said, row.verdict) << page.standardOutput;
        }

        // The whole check prints the assessments of the programs in the
        // directory, and a problem in any of them sets its exit status.
        Tally tally;
        std::string report;
        // The expected report is built from the assessment of each program in the directory, in
        // the order AssessAll gives.
        for (const ProgramAssessment& each : setup.AssessAll()) {
            report += ReportLines(each);
            tally.Add(each);
        }
        const std::string directory = fs::canonical(setup.CgiDirectory()).string() + "/";
        const RunResult check = setup.RunCheck({setup.CgiDirectory().string()});
        // The check exits 1 when any program has a problem, and 0 when there are only notices or
        // no findings.
        EXPECT_TRUE(check.ExitedWith(tally.problems > 0 ? 1 : 0)) << PageFixture::Describe(check);
        // The output must be exactly these lines plus the closing summary, for the canonical
        // directory with its trailing "/".
        EXPECT_EQ(check.standardOutput, report + ReportEnd(directory, tally));
        // Nothing may go to standard error, in any row.
        EXPECT_EQ(check.standardError, "");
    }
}

// The programs' own paths are cut at 255 characters: a CGI directory whose
// path leaves no room for "/tembrix.cfg" makes the page an error message,
// and the check says why, not that a right is missing.
TEST(CheckCases, LongDirectoryPaths)
{
    // 255 less the 12 characters of "/tembrix.cfg" gives 243.
    constexpr std::size_t Longest = 255 - std::char_traits<char>::length("/tembrix.cfg");
    for (const std::size_t length : {Longest, Longest + 1, std::size_t{250}, std::size_t{300}}) {
        SCOPED_TRACE(length);
        CheckSetup setup;
        fs::path directory = setup.Root();
        while (directory.string().size() < length) {
            // The -1 leaves room for the "/" that /= adds, so the last step lands on length
            // exactly.
            const std::size_t missing = length - directory.string().size() - 1;
            directory /= std::string(missing < 200 ? missing : 200, 'd');
            fs::create_directory(directory);
            fs::permissions(directory, fs::perms(0755));
        }
        ASSERT_EQ(directory.string().size(), length);
        const fs::path executable = PageFixture::InstallProgram(Tembrix, directory);
        PageFixture::WriteFile(
            directory / "tembrix.cfg", setup.Expand(PageFixture::ConfigText({PageFixture::BoardName, "{data}/"})));

        // Assesses the program in the long directory, not the setup's CGI directory.
        const ProgramAssessment assessment = setup.Assess(ProgramKind::LastCallers, directory);
        const bool cut = length > Longest;
        const Verdict expected = cut ? Verdict{PageOutcome::ErrorMessage} : Verdict{PageOutcome::Whole, 3};
        EXPECT_EQ(AssessmentSaid(assessment), expected);
        // A throwaway row with the default board name and healthyRows set, so PageSaid checks the
        // header and the three sample rows.
        Row row{"long", ProgramKind::LastCallers, nullptr, {}, expected};
        EXPECT_EQ(PageSaid(row, Tembrix, setup.RunPageAt(executable).standardOutput), expected);
        // Below the limit there are no findings; above it there is exactly one,
        // DirectoryPathTooLong.
        ASSERT_EQ(assessment.findings.size(), cut ? 1u : 0u);
        if (cut) {
            EXPECT_EQ(assessment.findings[0].Kind(), K::DirectoryPathTooLong);
            EXPECT_EQ(assessment.findings[0].fix, Fix::ShortenDirectory);
            // directoryLength is the directory's own length, 244, 250 or 300, against the longest
            // allowed, 243.
            EXPECT_EQ(FactsOf<Found::DirectoryPathTooLong>(assessment).directoryLength, length);
            EXPECT_EQ(FactsOf<Found::DirectoryPathTooLong>(assessment).longestDirectory, Longest);
        }
        // The whole check exits 1 only when the path is too long.
        EXPECT_TRUE(setup.RunCheck({directory.string()}).ExitedWith(cut ? 1 : 0));
    }
}
