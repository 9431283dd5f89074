// run_program_test.cpp - the runner the end-to-end tests stand on: what the
// child starts with, what comes back, and that no run can hang.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>

#include "program_sandbox.h"
#include "run_program.h"
#include "temporary_directory.h"

using namespace PageFixture;
using namespace std::chrono_literals;

namespace {

// The probe program's path, from a macro set at compile time; its first argument picks what it
// does.
const char* const Probe = RUN_PROBE_PATH;

// Replaces any arguments already in options, so callers fill in only the other fields.
RunResult RunProbe(std::vector<std::string> arguments, RunOptions options = {})
{
    options.arguments = std::move(arguments);
    return RunProgram(Probe, options);
}

} // namespace

TEST(RunProgram, StartsTheChildAsAWebServerWould)
{
    // With no options, argv[0] is the probe's own path, only descriptors 0 to 2 are open and
    // SIGPIPE has its default action, unblocked.
    RunResult result = RunProbe({"report"});
    ASSERT_TRUE(result.ExitedWith(0)) << Describe(result);
    EXPECT_EQ(result.standardOutput,
        std::string("argument ") + Probe + "\nargument report\nopen 0 1 2\nSIGPIPE default unblocked\n");

    RunResult copied = RunProbe({"copy"});
    EXPECT_TRUE(copied.ExitedWith(0)) << Describe(copied);
    EXPECT_EQ(copied.standardOutput, ""); // stdin is /dev/null
    // stderr is captured apart from stdout.
    EXPECT_EQ(copied.standardError, "to stderr\n");
}

TEST(RunProgram, PassesWhatTheOptionsGive)
{
    // The test process's own state must not leak into the child.
    struct sigaction ignore {};
    // SIGPIPE is ignored in the test process itself; the first run below must still report it as
    // default in the child.
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    ::sigaction(SIGPIPE, &ignore, &previous);

    RunOptions options;
    options.argumentZero = "cgi";
    options.environment = {"GATEWAY_INTERFACE=CGI/1.1", "QUERY_STRING=a=1"};
    // argumentZero takes the place of the path as argv[0], and the environment holds exactly the
    // two entries given.
    RunResult result = RunProbe({"report", "extra"}, options);
    EXPECT_EQ(result.standardOutput,
        "argument cgi\nargument report\nargument extra\n"
        "environment GATEWAY_INTERFACE=CGI/1.1\nenvironment QUERY_STRING=a=1\n"
        "open 0 1 2\nSIGPIPE default unblocked\n");

    RunOptions signals;
    signals.ignoredSignals = {SIGPIPE};
    signals.blockedSignals = {SIGPIPE};
    // Closing stdin leaves only descriptors 1 and 2 open in the child.
    signals.standardInputTarget = StreamTarget::Closing();
    // EXPECT rather than ASSERT, so the restore of SIGPIPE that follows is still reached when this
    // check fails.
    EXPECT_EQ(RunProbe({"report"}, signals).standardOutput,
        std::string("argument ") + Probe + "\nargument report\nopen 1 2\nSIGPIPE ignored blocked\n");
    ::sigaction(SIGPIPE, &previous, nullptr);
}

TEST(RunProgram, FeedsStandardInputWhole)
{
    std::string input;
    // One number per line until the input reaches 1 MiB, more than a pipe usually buffers, so the
    // echoed output backs up unless stdout is drained while stdin is still being fed.
    for (int i = 0; input.size() < (1u << 20); ++i)
        input += std::to_string(i) + "\n";
    RunOptions options;
    options.standardInput = input;
    RunResult result = RunProbe({"copy"}, options);
    EXPECT_TRUE(result.ExitedWith(0)) << Describe(result);
    EXPECT_EQ(result.standardOutput, input);

    // A child that never reads must not stop the test with SIGPIPE.
    RunResult ignoring = RunProbe({"exit", "0"}, options);
    // The probe exits without reading, so writing the rest of the input fails; the run must still
    // end as Exited with code 0.
    EXPECT_TRUE(ignoring.ExitedWith(0)) << Describe(ignoring);
}

TEST(RunProgram, SendsStandardOutputToAGivenDescriptor)
{
    TemporaryDirectory directory;
    // O_CLOEXEC does not keep the file from the child: the descriptor dup2 makes as its stdout
    // does not carry that flag.
    int fd = ::open((directory / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    RunOptions options;
    options.standardInput = "to the file";
    options.standardOutputTarget = StreamTarget::To(fd);
    // The descriptor stays open until RunProgram returns, as a Descriptor target requires.
    RunResult result = RunProbe({"copy"}, options);
    ::close(fd);
    EXPECT_TRUE(result.ExitedWith(0)) << Describe(result);
    // Output sent to a given descriptor is not captured.
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(ReadFile(directory / "out"), "to the file");
}

TEST(RunProgram, ReportsHowTheChildEnded)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        RunResult::Ending ending;
        int exitCode;
        int signal;
    };
    const Case cases[] = {
        {"an exit code", {"exit", "7"}, RunResult::Ending::Exited, 7, 0},
        {"a signal", {"signal", std::to_string(SIGTERM)}, RunResult::Ending::Signalled, -1, SIGTERM},
        {"a hang, killed at the time limit", {"hang"}, RunResult::Ending::TimedOut, -1, 0},
        {"endless output, killed at the output limit", {"flood"}, RunResult::Ending::OutputTooLong, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options;
        // Short limits keep the hang and flood cases quick; elapsed under 5s shows that these
        // limits, not the default 5000 ms, ended the runs.
        options.timeLimit = 300ms;
        options.outputLimit = 1000000;
        RunResult result = RunProbe(c.arguments, options);
        EXPECT_EQ(result.ending, c.ending) << Describe(result);
        // Runs killed at a limit report exitCode -1 and signal 0, not the SIGKILL that ended them.
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.signal, c.signal);
        EXPECT_LT(result.elapsed, 5s);
        if (c.ending == RunResult::Ending::OutputTooLong) {
            // Captured output is cut at exactly the limit, 1000000 bytes.
            EXPECT_EQ(result.standardOutput.size(), options.outputLimit);
        }
    }

    // The temporary directory lives to the end of this statement, so the path names a file that
    // does not exist; the failed exec comes back as startError.
    RunResult missing = RunProgram(TemporaryDirectory().Path() / "no-such-program");
    EXPECT_EQ(missing.ending, RunResult::Ending::NotStarted);
    EXPECT_EQ(missing.startError, ENOENT);
}

TEST(ProgramSandbox, RemovesItsDirectory)
{
    std::filesystem::path directory;
    {
        ProgramSandbox sandbox(Tembrix);
        directory = sandbox.Directory();
        std::filesystem::create_directories(directory / "locked" / "inner");
        sandbox.WriteData("locked/inner/file", "x");
        // With no permissions on locked, its contents cannot be listed or reached, so the removal
        // below is tested on a tree it cannot simply walk.
        std::filesystem::permissions(directory / "locked", std::filesystem::perms::none);
        EXPECT_TRUE(std::filesystem::exists(sandbox.Executable()));
    }
    EXPECT_FALSE(std::filesystem::exists(directory));
}
