// output_stream_test.cpp - the gathering output stream on standard
// output, and the end of the program.
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include "io.h"
#include "kit_test_support.h"

namespace {

class OutputStream : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(TakeIoError(), 0); }
    void TearDown() override { TakeIoError(); }
};

TEST_F(OutputStream, WritesBytesUnchangedAndEndsLinesWithCrLf)
{
    std::string everyByte;
    for (int i = 0; i < 256; ++i)
        everyByte += static_cast<char>(i);

    struct Case {
        const char* name;
        void (*write)(const std::string&);
        std::string text;
        std::string expected;
    };
    auto text = [](const std::string& bytes) { WriteText(FromStd(bytes)); };
    auto line = [](const std::string& bytes) { WriteLine(FromStd(bytes)); };
    auto bareLine = [](const std::string&) { WriteLine(); };
    const Case cases[] = {
        {"text ends no line", text, "abc", "abc"},
        {"line adds CR LF", line, "abc", "abc\r\n"},
        {"bare line is CR LF alone", bareLine, "", "\r\n"},
        {"empty text writes nothing", text, "", ""},
        {"empty line", line, "", "\r\n"},
        {"NUL, 0xFF and line ends untranslated", text, std::string("a\0\xFF\n\r\x1A", 6),
            std::string("a\0\xFF\n\r\x1A", 6)},
        {"bytes 0 to 254 in one text", text, everyByte.substr(0, 255), everyByte.substr(0, 255)},
        {"a full text and CR LF", line, std::string(255, 'x'), std::string(255, 'x') + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CapturedOutput capture;
        c.write(c.text);
        EXPECT_EQ(capture.Finish(), c.expected);
        EXPECT_EQ(TakeIoError(), 0);
    }
}

// The stream gathers its bytes and hands them on a full buffer at a time:
// what reaches standard output before the end is always a whole number of
// buffers, and nothing is lost or doubled at their edges.
TEST_F(OutputStream, GoesOutInFullBuffersAndTheRestWhenFlushed)
{
    CapturedOutput capture;
    std::string expected;
    std::string line(200, '.');
    for (int i = 0; i < 1000; ++i) {
        line[0] = static_cast<char>('A' + i % 26);
        WriteLine(FromStd(line));
        expected += line + "\r\n";
    }
    const off_t before = ::lseek(STDOUT_FILENO, 0, SEEK_CUR);
    EXPECT_GT(before, 0);
    EXPECT_EQ(before % 65536, 0) << "a write of less than a full buffer before the end";
    EXPECT_LT(static_cast<std::size_t>(before), expected.size());
    const std::string written = capture.Finish();
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected);
    EXPECT_EQ(TakeIoError(), 0);
}

TEST_F(OutputStream, ClosedStreamSets105AndWritesNothing)
{
    CapturedOutput capture;
    WriteText("before");
    CloseFile(Output);
    EXPECT_EQ(TakeIoError(), 0);
    WriteText("after");
    EXPECT_EQ(TakeIoError(), FileNotOpenForWriting);
    WriteLine("after");
    EXPECT_EQ(TakeIoError(), FileNotOpenForWriting);
    ReadLine(Output);
    EXPECT_EQ(TakeIoError(), FileNotOpenForReading);
    EXPECT_EQ(capture.Finish(), "before");
}

TEST_F(OutputStream, ReaderGoneSetsTheErrorWithoutKillingTheProgram)
{
    RunResult child = RunFunction([] {
        int broken[2];
        if (::pipe(broken) != 0)
            return 2;
        ::close(broken[0]);
        ::dup2(broken[1], STDOUT_FILENO);
        WriteLine("nobody reads this");
        FlushOutput();
        if (TakeIoError() != EPIPE)
            return 3;
        WriteText("nor this");
        return TakeIoError() == EPIPE ? 0 : 4;
    });
    EXPECT_TRUE(child.ExitedWith(0)) << Describe(child);
}

TEST_F(OutputStream, FullNonBlockingPipeIsWaitedOn)
{
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    ASSERT_EQ(::fcntl(pipeEnds[1], F_SETFL, ::fcntl(pipeEnds[1], F_GETFL) | O_NONBLOCK), 0);

    // A slow reader: the pipe fills long before it starts.
    std::string received;
    std::thread reader([&received, readEnd = pipeEnds[0]] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        char piece[1000];
        for (ssize_t got; (got = ::read(readEnd, piece, sizeof piece)) > 0;) {
            received.append(piece, static_cast<std::size_t>(got));
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        ::close(readEnd);
    });

    std::string expected;
    std::string line(255, '.');
    {
        CapturedOutput capture; // puts standard output back afterwards
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        for (int i = 0; i < 1000; ++i) {
            line[0] = static_cast<char>('A' + i % 26);
            WriteLine(FromStd(line));
            expected += line + "\r\n";
        }
        capture.Finish();
    }
    EXPECT_EQ(TakeIoError(), 0);
    ::close(pipeEnds[1]);
    reader.join();
    EXPECT_EQ(received.size(), expected.size());
    EXPECT_TRUE(received == expected);
}

// A pipe of one page with a non-blocking write end takes a write of more
// than a page in part, every time: the write path must go on from the very
// byte where the pipe stopped, in the text and in the line end after it.
TEST_F(OutputStream, PartialWritesAreCompletedFromWhereTheyStopped)
{
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const int capacity = ::fcntl(pipeEnds[1], F_SETPIPE_SZ, 4096);
    ASSERT_GT(capacity, 0);
    ASSERT_EQ(::fcntl(pipeEnds[1], F_SETFL, ::fcntl(pipeEnds[1], F_GETFL) | O_NONBLOCK), 0);
    const auto pageBytes = static_cast<std::size_t>(capacity);

    // That the pipe takes part of a write is what this test stands on.
    const std::string probe(pageBytes + 100, 'p');
    ASSERT_EQ(::write(pipeEnds[1], probe.data(), probe.size()), capacity);
    std::string drained(pageBytes, '\0');
    ASSERT_EQ(::read(pipeEnds[0], drained.data(), drained.size()), capacity);

    // A text of two pages less one byte, with its line end: the first write
    // takes one page, the second one page more, which is the rest of the text
    // and the CR, and the LF is left for a third. No byte repeats its
    // neighbours, so a byte lost, doubled or moved shows.
    std::string text(2 * pageBytes - 1, '\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('!' + (i * 7) % 90);

    // A reader that takes a few bytes at a time, to the end of the pipe.
    std::string received;
    std::thread reader([&received, readEnd = pipeEnds[0]] {
        char piece[7];
        for (ssize_t got; (got = ::read(readEnd, piece, sizeof piece)) > 0;)
            received.append(piece, static_cast<std::size_t>(got));
        ::close(readEnd);
    });
    {
        CapturedOutput capture; // puts standard output back afterwards
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        WriteLine(text.data(), text.size());
        WriteText(text.data(), text.size());
        capture.Finish();
    }
    EXPECT_EQ(TakeIoError(), 0);
    ::close(pipeEnds[1]);
    reader.join();
    const std::string expected = text + "\r\n" + text;
    EXPECT_EQ(received.size(), expected.size());
    EXPECT_TRUE(received == expected);
}

TEST(ExitProgram, PendingErrorLeavesNoTraceAndTheCodeStands)
{
    struct Case {
        const char* name;
        int code;
        std::int32_t pending;
    };
    const Case cases[] = {
        {"error pending, code 0", 0, ENOENT},
        {"nothing pending, code 0", 0, 0},
        {"another code passes through", 3, ShortRecordRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult child = RunFunction([&c]() -> int {
            TakeIoError();
            WriteText("written");
            SetIoError(c.pending);
            WriteLine("held back");
            ExitProgram(c.code);
        });
        EXPECT_TRUE(child.ExitedWith(c.code)) << Describe(child);
        EXPECT_EQ(child.standardOutput, c.pending == 0 ? "writtenheld back\r\n" : "written");
        EXPECT_EQ(child.standardError, "");
    }
}

} // namespace
