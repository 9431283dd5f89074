// program_path_test.cpp - the executable's own path and directory.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "config.h"
#include "io.h"
#include "kit_test_support.h"

namespace {

// When this variable is set in the environment, the binary runs as the reporting child described
// below instead of running tests.
constexpr const char* ReportVariable = "KIT_TESTS_REPORT_PROGRAM_PATH";

// Started again by the test below under another path, this binary reports
// what the kit sees there, and ends before any test runs.
const bool reportedForParent = [] {
    if (std::getenv(ReportVariable) == nullptr)
        return false;
    // Path, newline, directory, with no trailing newline. The parent compares its output against
    // exactly this shape.
    std::string report = ToStd(ProgramPath()) + "\n" + ToStd(ProgramDirectory());
    // The raw write and _exit keep gtest and static destructors out of the child. An incomplete
    // write gives exit status 1, which the parent reports as a failure.
    ssize_t written = ::write(STDOUT_FILENO, report.data(), report.size());
    ::_exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
}();

// The test requires the binary to be named kit_tests.
TEST(ProgramPath, NamesThisTestExecutable)
{
    std::string path = ToStd(ProgramPath());
    std::string directory = ToStd(ProgramDirectory());
    const std::string name = "kit_tests";

    // A path longer than the name keeps the substr below from underflowing.
    ASSERT_GT(path.size(), name.size());
    EXPECT_EQ(path.front(), '/');
    EXPECT_EQ(path.substr(path.size() - name.size() - 1), "/" + name);
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    // The directory is the path without the name, with its slash kept: "/build/kit_tests" gives
    // "/build/".
    EXPECT_EQ(directory, path.substr(0, path.size() - name.size()));
    EXPECT_EQ(directory.back(), '/');
    // Asking for the path and directory sets no I/O code.
    EXPECT_EQ(TakeIoError(), 0);
}

TEST(ProgramPath, CutAt255AndWithSymlinksResolved)
{
    TemporaryDirectory scratch;
    // The base is made canonical because the child reports resolved paths. Any symlink in the
    // temporary directory's path would otherwise make the expected text differ.
    const std::string base = std::filesystem::canonical(scratch.Path()).string();
    const std::string name = "kit_tests";

    // Two directory levels that bring the executable's full path to exactly
    // 300 characters.
    const std::size_t fixed = base.size() + 1 + 1 + 1 + name.size();
    // fixed counts the base, three slashes and the name. Each directory level needs at least one
    // character, hence the 2.
    ASSERT_LT(fixed + 2, 300u);
    // For example, fixed = 41 leaves 259 characters: first gets 129 and second gets 130, so any
    // odd character goes to the second level.
    const std::size_t first = (300 - fixed) / 2;
    const std::size_t second = 300 - fixed - first;
    const std::string deepDirectory = base + "/" + std::string(first, 'd') + "/" + std::string(second, 'e');
    std::filesystem::create_directories(deepDirectory);
    const std::string deepCopy = deepDirectory + "/" + name;
    // Confirms the arithmetic: the copy's full path is 300 characters.
    ASSERT_EQ(deepCopy.size(), 300u);

    // /proc/self/exe is resolved to find the running binary on Linux.
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    std::error_code linkError;
    // A hard link avoids copying the binary. When linking fails, the bytes are copied instead.
    std::filesystem::create_hard_link(self, deepCopy, linkError);
    if (linkError)
        std::filesystem::copy_file(self, deepCopy);
    std::filesystem::create_directory(base + "/short");
    const std::string shortCopy = base + "/short/" + name;
    // shortCopy is a real file rather than a link, so resolving the symlink below ends at
    // base/short/kit_tests.
    std::filesystem::copy_file(deepCopy, shortCopy);
    std::filesystem::create_symlink(shortCopy, base + "/link");

    struct Case {
        const char* name;
        std::string started;
        std::string path;
        std::string directory;
    };
    // The expected path is the first 255 characters of the 300-character path. The expected
    // directory is that cut text up to and including its last slash.
    const std::string cutPath = deepCopy.substr(0, 255);
    const Case cases[] = {
        {"300 characters", deepCopy, cutPath, cutPath.substr(0, cutPath.rfind('/') + 1)},
        {"through a symlink", base + "/link", shortCopy, base + "/short/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options;
        // Sets the report variable so the started copy prints its path and directory and exits
        // before any test.
        options.environment = {std::string(ReportVariable) + "=1"};
        RunResult child = RunProgram(c.started, options);
        ASSERT_TRUE(child.ExitedWith(0)) << Describe(child);
        // The started copy's view must match: the cut path for the deep copy, and the resolved
        // target for the symlink.
        EXPECT_EQ(child.standardOutput, c.path + "\n" + c.directory);
    }
}

} // namespace
