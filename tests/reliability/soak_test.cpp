// soak_test.cpp - the three pages and the feed served over and over while
// the BBS writes their files as fast as it can.
//
// Bounded in count and time: RELIABILITY_SOAK_RUNS rounds of the four
// programs (300 by default) or RELIABILITY_SOAK_SECONDS (60), whichever
// ends first.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#include "feed_shape.h"
#include "live_bbs.h"
#include "page_shape.h"
#include "program_sandbox.h"
#include "sample_board.h"
#include "temporary_directory.h"

namespace Reliability {
namespace {

using namespace PageFixture;

// Reads a positive whole number from the environment. An unset variable, zero, a negative value or
// text that atol reads as 0 gives the fallback: "-5" or "abc" gives 300 for the runs.
long Setting(const char* name, long fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && std::atol(value) > 0 ? std::atol(value) : fallback;
}

// Tallies for one program across all its runs. failures counts every bad response, though only the
// first five are reported.
struct Served {
    long requests = 0;
    long complete = 0; // footer reached
    long rows = 0;
    long failures = 0;
};

TEST(Soak, EveryResponseIsWellFormedWhileTheBbsWrites)
{
    const long rounds = Setting("RELIABILITY_SOAK_RUNS", 300);
    const auto timeBound = std::chrono::seconds(Setting("RELIABILITY_SOAK_SECONDS", 60));
    const int nodeCount = 4;
    // The pass bound for each response; the ten-second timeLimit below only stops a run that
    // hangs.
    const auto responseTime = std::chrono::seconds(5);
    // Fewer than the files hold, so that the feed's lists are bounded.
    const int listLimit = 7;

    TemporaryDirectory data;
    WriteSampleData(data.Path(), 100, nodeCount);
    constexpr int Programs = 4;
    ProgramSandbox sandboxes[Programs] = {ProgramSandbox(Tembrix), ProgramSandbox(Quandelo), ProgramSandbox(Morvane),
        ProgramSandbox(BbsStatus)};
    // The first three sandboxes are the pages and take the sample configuration; the fourth is the
    // feed and gets its own.
    for (int p = 0; p < 3; ++p)
        WriteSampleConfig(sandboxes[p], data.Path().string() + "/", nodeCount);
    const ProgramSandbox& feed = sandboxes[3];
    // A NodeLimit of nodeCount + 1 lists nodes 1 to nodeCount, as the status tests' NodeLimit
    // cases expect.
    feed.WriteConfig({BoardName, data.Path().string() + "/", std::to_string(nodeCount + 1), std::to_string(listLimit)});

    Served served[Programs];
    long feedRecordsMidWrite = 0;
    // The writer is created only after the sample data and every configuration are in place, and
    // it writes until Stop.
    LiveBbs bbs(data.Path(), nodeCount);
    const auto start = std::chrono::steady_clock::now();
    bbs.Start();
    // Time is checked only between rounds, so a round begun just before the bound still runs all
    // four programs.
    for (long round = 0; round < rounds && std::chrono::steady_clock::now() - start < timeBound; ++round) {
        for (int p = 0; p < Programs; ++p) {
            const ProgramSandbox& sandbox = sandboxes[p];
            RunOptions options;
            options.timeLimit = std::chrono::seconds(10);
            RunResult result = sandbox.Run(options);
            PageShape shape;
            // The feed is told apart by address, as sandboxes[3].
            if (&sandbox == &feed) {
                // The feed's document is always whole.
                const FeedShape feedShape = ExamineFeed(result.standardOutput, listLimit);
                shape.problem = feedShape.problem;
                // The feed has no footer, so its document counts as complete whenever ExamineFeed
                // found no problem.
                shape.complete = shape.problem.empty();
                shape.rows = feedShape.records;
                feedRecordsMidWrite += static_cast<long>(feedShape.caughtMidWrite);
            } else {
                shape = ExaminePage(sandbox.Program(), BoardName, result.standardOutput);
            }
            Served& counts = served[p];
            ++counts.requests;
            counts.rows += static_cast<long>(shape.rows);
            counts.complete += shape.complete ? 1 : 0;
            // A response can fail on exit status, stderr output, time or shape, even when the
            // program itself reported nothing.
            const bool good = result.ExitedWith(0) && result.standardError.empty() && result.elapsed < responseTime
                && shape.problem.empty();
            // ++ runs only for a bad response, by short-circuit evaluation. After one program's
            // fifth failure, further failures are counted but not reported.
            if (!good && ++counts.failures <= 5) {
                ADD_FAILURE() << sandbox.Program().name << " request " << counts.requests << ": "
                              << Describe(result) << " in "
                              << std::chrono::duration_cast<std::chrono::milliseconds>(result.elapsed).count()
                              << " ms; stderr: " << result.standardError << "; " << shape.problem;
            }
        }
    }
    // Stop joins the writer and returns its tally; it comes before the summary so the counts are
    // final.
    const BbsWrites writes = bbs.Stop();
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    long requests = 0;
    long failures = 0;
    std::cout << "soak: " << seconds << " s\n";
    for (int p = 0; p < Programs; ++p) {
        requests += served[p].requests;
        failures += served[p].failures;
        std::cout << "soak: " << sandboxes[p].Program().name << ": " << served[p].requests << " requests, "
                  << served[p].complete << " whole pages, " << served[p].requests - served[p].complete
                  << " stopped at a torn or cut record, " << served[p].rows << " rows, " << served[p].failures
                  << " failures\n";
    }
    std::cout << "soak: " << requests << " requests served, " << failures << " failures; " << writes.Total()
              << " concurrent writes (" << writes.appends << " appends, " << writes.rewrites << " rewrites in place, "
              << writes.tornAppends << " torn appends, " << writes.truncations << " truncations, "
              << writes.nodeChanges << " node changes)" << std::endl;
    // Records caught mid-write are reported, not asserted: a reader without a lock may see them at
    // any time.
    std::cout << "soak: bbs-status: " << feedRecordsMidWrite
              << " records read while the BBS rewrote or cut them (their fields of two writes, or zeros)" << std::endl;

    // Any failed response fails the test, however many programs passed.
    EXPECT_EQ(failures, 0);
    // More writes than requests shows the board really changed under the programs; otherwise the
    // soak proves little.
    EXPECT_GT(writes.Total(), static_cast<std::uint64_t>(requests)) << "the BBS hardly wrote while the pages ran";
    for (int p = 0; p < Programs; ++p)
        EXPECT_GT(served[p].complete, 0) << sandboxes[p].Program().name << " never showed a whole page";
}

} // namespace
} // namespace Reliability
