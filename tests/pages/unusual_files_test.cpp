// unusual_files_test.cpp - what every page does with a data or configuration
// path that names no regular file, and with data files the web server's
// account may read but not write, or not read at all.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "expected_page.h"
#include "page_case.h"
#include "program_sandbox.h"
#include "run_program.h"
#include "sample_board.h"
#include "target_platform.h"

using namespace PageFixture;
namespace fs = std::filesystem;

namespace {

struct SpecialFile {
    const char* name;
    void (*make)(const fs::path& path);
    const char* notUnderWine = nullptr;
};

// A FIFO with no writer would block a plain open; /dev/zero never ends.
const SpecialFile SpecialFiles[] = {
    {"FIFO without a writer", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
    {"directory", [](const fs::path& path) { fs::create_directory(path); }},
    {"symlink to /dev/zero", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); },
        "a link to one of Linux's devices means nothing to a Windows program"},
};

// The board's records, three of each; nodes 1 to 4.
constexpr int Records = 3;

RunOptions Bounded()
{
    RunOptions options;
    options.timeLimit = std::chrono::seconds(5);
    return options;
}

// Every account may pass through the directories above path.
bool OthersCanReach(const fs::path& path)
{
    for (fs::path at = path.parent_path(); !at.empty() && at != at.root_path(); at = at.parent_path()) {
        if ((fs::status(at).permissions() & fs::perms::others_exec) == fs::perms::none)
            return false;
    }
    return true;
}

} // namespace

// Not a regular file counts as a file that cannot be opened, wherever it
// stands: the pages that open their file before the header answer nothing,
// the node page stops where the node walk meets it.
TEST(UnusualFiles, DataFileThatIsNoRegularFileCannotBeOpened)
{
    struct Place {
        const BuiltProgram* program;
        const char* file;
        std::string expected;
    };
    const Place places[] = {
        {&Tembrix, "callers.dat", ""},
        {&Morvane, "oneliner.dat", ""},
        {&Quandelo, "chat1.dat", PageHeader(Quandelo, BoardName)},
        {&Quandelo, "chat2.dat", PageHeader(Quandelo, BoardName) + SampleRows(Quandelo, 1)},
    };
    for (const SpecialFile& special : SpecialFiles) {
        for (const Place& place : places) {
            const std::string name = std::string(special.name) + " as " + place.file;
            if (SkippedUnderWine(name, special.notUnderWine))
                continue;
            SCOPED_TRACE(name);
            ProgramSandbox sandbox(*place.program);
            InstallSampleBoard(sandbox, Records);
            const fs::path dataFile = sandbox.Directory() / place.file;
            fs::remove(dataFile);
            special.make(dataFile);

            RunResult result = sandbox.Run(Bounded());
            EXPECT_TRUE(result.ExitedWith(0)) << Describe(result);
            EXPECT_EQ(result.standardError, "");
            EXPECT_EQ(result.standardOutput, place.expected);
        }
    }
}

TEST(UnusualFiles, ConfigurationThatIsNoRegularFileIsMissing)
{
    for (const SpecialFile& special : SpecialFiles) {
        for (const BuiltProgram* program : AllPrograms) {
            const std::string name = std::string(special.name) + ", " + program->name;
            if (SkippedUnderWine(name, special.notUnderWine))
                continue;
            SCOPED_TRACE(name);
            ProgramSandbox sandbox(*program);
            special.make(sandbox.Directory() / program->configFileName);

            RunResult result = sandbox.Run(Bounded());
            EXPECT_TRUE(result.ExitedWith(0)) << Describe(result);
            EXPECT_EQ(result.standardError, "");
            EXPECT_EQ(result.standardOutput, MissingConfigResponse(*program));
        }
    }
}

// The web server's account may read the board's files but not write them:
// the page is the whole page. Root may write any file, so a root test would
// pass even with a read-write open: as root the program runs as nobody,
// over files root owns, and a file nobody may not read silences the page
// from where it is opened.
TEST(UnusualFiles, ReadOnlyDataIsShownUnreadableDataIsNot)
{
    SKIP_IN_WINDOWS_MODE("Wine runs only as the owner of its prefix, who may write these files");
    const bool root = ::geteuid() == 0;
    constexpr unsigned Nobody = 65534;
    if (root && !OthersCanReach(fs::temp_directory_path() / "sandbox"))
        GTEST_SKIP() << "the temporary directory is out of reach of other accounts";
    // The programs run as another account, and so does an emulator that runs them.
    const std::string emulator = Emulator();
    if (root && emulator.find('/') != std::string::npos && !OthersCanReach(fs::absolute(emulator)))
        GTEST_SKIP() << "the emulator " << emulator << " is out of reach of other accounts";
    struct Case {
        const char* name;
        fs::perms mode;
        bool needsRoot; // a file of another owner
        bool shown;
    };
    const Case cases[] = {
        {"every file mode 0444", fs::perms(0444), false, true},
        {"another owner's files, mode 0644", fs::perms(0644), true, true},
        {"another owner's files, mode 0600: not readable", fs::perms(0600), true, false},
    };
    for (const Case& c : cases) {
        if (c.needsRoot && !root)
            continue;
        for (const BuiltProgram* program : AllPrograms) {
            SCOPED_TRACE(std::string(program->name) + ": " + c.name);
            ProgramSandbox sandbox(*program);
            InstallSampleBoard(sandbox, Records);
            for (const fs::directory_entry& entry : fs::directory_iterator(sandbox.Directory())) {
                // The program and its configuration stay as they were: only
                // the BBS's files change.
                const fs::path name = entry.path().filename();
                if (entry.path() != sandbox.Executable() && name != program->configFileName)
                    fs::permissions(entry.path(), c.mode);
            }
            fs::permissions(sandbox.Directory(), fs::perms(0755));

            RunOptions options = Bounded();
            if (root) {
                options.userId = Nobody;
                options.groupId = Nobody;
            }
            const int nodes = 4;
            const std::string expected = c.shown
                ? WholePage(*program, BoardName, SampleRows(*program, program == &Quandelo ? nodes : Records))
                : program == &Quandelo ? PageHeader(Quandelo, BoardName)
                                       : "";
            ExpectResponse(sandbox.Run(options), expected);
        }
    }
}
