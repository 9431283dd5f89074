// wording_test.cpp - a few of the check's sentences, whole, as the sysop
// reads them: each made from an assessment of a board written by the
// fixture code.
#include <gtest/gtest.h>

#include <string>

#include "check_setup.h"
#include "wording.h"

using namespace CheckFixture;

namespace {

// Assesses the board into a local copy and words the finding of the given kind. If there is none,
// the failure is recorded and an empty sentence is returned, so the caller's comparison fails too
// and shows the expected text.
std::string Sentence(const CheckSetup& setup, ProgramKind program, FindingKind kind)
{
    const ProgramAssessment assessment = setup.Assess(program);
    const Finding* finding = assessment.Find(kind);
    EXPECT_NE(finding, nullptr);
    return finding != nullptr ? WordFinding(assessment, *finding) : "";
}

} // namespace

TEST(CheckWording, Samples)
{
    struct Sample {
        const char* name;
        ProgramKind program;
        FindingKind kind;
        void (*setUp)(const CheckSetup&);
        const char* sentence; // "{cgi}", "{data}" and "{root}" stand for the directories
    };
    // Each sample is one fault on the fixture board, made by its setUp, paired with the whole
    // sentence the check should say about it.
    const Sample samples[] = {
        {"a node file missing below NodeLimit", ProgramKind::NodeStatus, FindingKind::NodeFileUnusable,
            [](const CheckSetup& s) { fs::remove(s.DataDirectory() / "chat3.dat"); },
            "{data}/chat3.dat is missing: the page stops after node 2 with no footer. Fix: if the board has nodes 1 to"
            " 2, write 3 as NodeLimit (line 3 of {cgi}/quandelo.cfg); otherwise bring back {data}/chat3.dat."},
        {"NodeLimit no number", ProgramKind::NodeStatus, FindingKind::NodeFileUnusable,
            [](const CheckSetup& s) { s.WriteConfig("quandelo.cfg", {PageFixture::BoardName, "{data}/", "4 "}); },
            "NodeLimit \"4 \" is no number (a trailing space makes it none), so the page visits nodes 1 to 255;"
            " {data}/chat4.dat is missing: the page stops after node 3 with no footer. Fix: if the board has nodes 1"
            " to 3, write 4 as NodeLimit (line 3 of {cgi}/quandelo.cfg); otherwise bring back {data}/chat4.dat."},
        {"a record file cut inside a record", ProgramKind::LastCallers, FindingKind::DataFilePartialRecord,
            [](const CheckSetup& s) {
                // The fixture's 3 callers of 279 bytes plus 100 stray bytes make the 937 bytes in
                // the sentence. 3 × 279 = 837 is the length truncate keeps.
                s.WriteData("callers.dat", PageFixture::CallersFile(BoardSize.callers) + std::string(100, 'x'));
            },
            "{data}/callers.dat is 937 bytes, not a whole number of 279-byte records: the page stops after 3 rows with"
            " no footer. Fix: if the BBS was writing it, check again; if it stays so, its last record is damaged:"
            " keep the 3 whole records with truncate -s 837 {data}/callers.dat after a backup."},
        {"a data file this account may not read", ProgramKind::LastCallers, FindingKind::DataFileUnopenable,
            [](const CheckSetup& s) { fs::permissions(s.DataDirectory() / "callers.dat", fs::perms::none); },
            "{data}/callers.dat cannot be read by this account (permission denied): the page's response will be empty"
            " (web servers answer 500 or 502). Fix: give the web server's account read access to it (see \"read"
            " access\" below)."},
        {"DataPath without its separator", ProgramKind::LastCallers, FindingKind::DataPathWithoutSeparator,
            [](const CheckSetup& s) { s.WriteConfig("tembrix.cfg", {PageFixture::BoardName, "{data}"}); },
            "DataPath \"{data}\" does not end with /: the file names are put right after it ({data}callers.dat); did"
            " you mean \"{data}/\"? {data}/callers.dat exists."},
        {"ListLimit that falls back", ProgramKind::StatusFeed, FindingKind::ListLimitFallsBack,
            [](const CheckSetup& s) {
                s.InstallStandInFeed();
                s.WriteConfig("bbs-status.cfg", {PageFixture::BoardName, "{data}/", "4", "many"});
            },
            "ListLimit \"many\" is not a number from 1 to 10000, so the feed lists the newest 20 callers and"
            " oneliners. Fix: write a number from 1 to 10000 (line 4 of {cgi}/bbs-status.cfg), or leave the line"
            " out for 20."},
        {"a missing .cfg", ProgramKind::NodeStatus, FindingKind::ConfigUnopenable,
            [](const CheckSetup& s) { fs::remove(s.CgiDirectory() / "quandelo.cfg"); },
            "{cgi}/quandelo.cfg is missing: the page answers 500 with \"Oh Crap!! QUANDELO.CFG not found!!!\". Fix:"
            " write it with the board's name on line 1, its data directory ending in / on line 2 and one more than"
            " the last node's number on line 3."},
    };
    // A fresh CheckSetup per sample keeps each fault from reaching the next. Expand puts the
    // setup's directories in place of the placeholders before comparing.
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.name);
        CheckSetup setup;
        sample.setUp(setup);
        EXPECT_EQ(Sentence(setup, sample.program, sample.kind), setup.Expand(sample.sentence));
    }
}

// Every path and text from a file with its control characters made
// visible, an escape sequence included.
TEST(CheckWording, ControlCharactersAreMadeVisible)
{
    CheckSetup setup;
    // The DataPath holds an escape sequence and a BEL, which the sentence must show as \x1b and
    // \x07.
    setup.WriteConfig("tembrix.cfg", {PageFixture::BoardName, "{root}/\x1b[2Jgone\x07/"});
    const ProgramAssessment assessment = setup.Assess(ProgramKind::LastCallers);
    const Finding* directory = assessment.Find(FindingKind::DataDirectoryUnreachable);
    ASSERT_NE(directory, nullptr);
    const std::string sentence = WordFinding(assessment, *directory);
    EXPECT_NE(sentence.find(setup.Root().string() + "/\\x1b[2Jgone\\x07/ does not exist"), std::string::npos)
        << sentence;
    // Each byte of the finding, the status line and the configuration-source sentence must be
    // printable: none below 32 and no DEL.
    for (char c : sentence + WordStatus(assessment) + WordConfigSource(assessment))
        EXPECT_FALSE(static_cast<unsigned char>(c) < 32 || c == 127) << sentence;
}

TEST(CheckWording, FeedStatusCountsWhatItLists)
{
    CheckSetup setup;
    // The feed's status counts what it will list, 20 of the 48 callers written here, not the whole
    // file.
    PageFixture::WriteSampleData(setup.DataDirectory(), {.callers = 48, .nodes = 4, .oneliners = 2});
    setup.InstallStandInFeed();
    setup.WriteSampleConfig(PageFixture::BbsStatus, 4);
    EXPECT_EQ(WordStatus(setup.Assess(ProgramKind::StatusFeed)),
        "ok: 20 of 48 callers, nodes 1 to 4, 2 oneliners; full, no hidden names");

    // Removing oneliner.dat makes the status incomplete. The finding's sentence says the feed's
    // oneliners list will be empty and its unavailable list will name the file.
    fs::remove(setup.DataDirectory() / "oneliner.dat");
    // Each result is held in its own local, so a later assessment does not change it.
    const ProgramAssessment assessment = setup.Assess(ProgramKind::StatusFeed);
    EXPECT_EQ(WordStatus(assessment), "incomplete: 20 of 48 callers, nodes 1 to 4, no oneliners; full, no hidden names");
    const Finding* missing = assessment.Find(FindingKind::DataFileUnopenable);
    ASSERT_NE(missing, nullptr);
    EXPECT_NE(WordFinding(assessment, *missing).find("the feed's \"oneliners\" list will be empty, and its"
                                                     " \"unavailable\" list names it"),
        std::string::npos);
}

// The feed's line ends with what it publishes of people and how many names
// it hides; lines 5 and 6 have sentences of their own.
TEST(CheckWording, FeedPrivacy)
{
    CheckSetup setup;
    setup.InstallStandInFeed();
    setup.WriteConfig("bbs-status.cfg", {"Test Board", "{data}/", "4", "", "initials", "<B>bold</b>,|12Tom & Jerry"});
    EXPECT_EQ(WordStatus(setup.Assess(ProgramKind::StatusFeed)),
        "ok: 1 of 3 callers, nodes 1 to 3, 0 of 2 oneliners; initials, 2 hidden names");

    // "Tom & Jerry" is 11 bytes and each ",Zzz" adds 4, so the loop stops at 11 + 4 × 73 = 303
    // bytes. The first 255 bytes hold 11 + 4 × 61, that is 62 whole names, the count both
    // sentences give.
    std::string hidden = "Tom & Jerry";
    while (hidden.size() < 300)
        hidden += ",Zzz";
    setup.WriteConfig("bbs-status.cfg", {"Test Board", "{data}/", "4", "", "Initial", hidden});
    const ProgramAssessment assessment = setup.Assess(ProgramKind::StatusFeed);
    EXPECT_EQ(WordStatus(assessment), "ok: 2 of 3 callers, nodes 1 to 3, 1 of 2 oneliners; initials, 62 hidden names");
    const Finding* word = assessment.Find(FindingKind::PrivacyUnrecognised);
    const Finding* cut = assessment.Find(FindingKind::ConfigLineCut);
    ASSERT_NE(word, nullptr);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(WordFinding(assessment, *word),
        setup.Expand("Privacy \"Initial\" is not full, no-locations or initials, so the feed takes it as initials, the"
                     " most private: it publishes no locations, and names as initials. Fix: write full, no-locations"
                     " or initials (line 5 of {cgi}/bbs-status.cfg)."));
    EXPECT_EQ(WordFinding(assessment, *cut),
        setup.Expand("line 6 of {cgi}/bbs-status.cfg is 303 bytes long: the feed reads its first 255 bytes only, so"
                     " it hides 62 names from them and shows the people named after them; the last name read may be"
                     " cut. Fix: keep the line to 255 bytes."));
}
