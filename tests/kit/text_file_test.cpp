// text_file_test.cpp - text files read line by line.
#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include "io.h"
#include "kit_test_support.h"

namespace {

// SetUp asserts that nothing is pending at the start, and TearDown takes any code a failing test
// left behind.
class TextFileTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(TakeIoError(), 0); }
    void TearDown() override { TakeIoError(); }

    TemporaryDirectory scratch;
};

TEST_F(TextFileTest, LineEndsCutsAndControlZ)
{
    const std::string line254(254, 'a');
    const std::string line255(255, 'b');
    std::string line300;
    for (int i = 0; i < 300; ++i)
        line300 += static_cast<char>('a' + i % 26);
    const std::string hundredA(100, 'A');
    const std::string hundredB(100, 'B');
    const std::string hundredC(100, 'C');

    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines; // then the empty text for ever
    };
    // A line ends at LF, CR LF, or a CR that comes right after a full 255 bytes; any other CR is
    // dropped but still counts toward the 255. For example, 100 A, CR, 100 B and CR are 202 bytes,
    // so 53 C complete the line. A Ctrl-Z ends the file wherever it stands. In the split case, the
    // CR is the 128th byte and the LF the 129th.
    const Case cases[] = {
        {"CR LF", "name\r\npath\r\n", {"name", "path"}},
        {"lone LF", "name\npath\n", {"name", "path"}},
        {"last line without an end", "name\r\npath", {"name", "path"}},
        {"CR inside a line is dropped", "ab\rcd\n", {"abcd"}},
        {"CR-only file reads as one line", "one\rtwo\rthree\r", {"onetwothree"}},
        {"CR-only file cut at 255 bytes, CRs counted", hundredA + "\r" + hundredB + "\r" + hundredC + "\r\nnext",
            {hundredA + hundredB + hundredC.substr(0, 53), "next"}},
        {"empty lines", "\r\n\nx\r\n", {"", "", "x"}},
        {"LF then CR", "a\n\rb\n", {"a", "b"}},
        {"254 characters", line254 + "\r\nnext\r\n", {line254, "next"}},
        {"255 characters", line255 + "\r\nnext\r\n", {line255, "next"}},
        {"255 characters and a lone LF", line255 + "\nnext", {line255, "next"}},
        {"255 characters and a lone CR", line255 + "\rnext", {line255, "next"}},
        {"a second CR after a full line ends an empty line", line255 + "\r\r\nnext", {line255, "", "next"}},
        {"300 characters", line300 + "\r\nnext\r\n", {line300.substr(0, 255), "next"}},
        {"300 characters at the end of the file", "first\n" + line300, {"first", line300.substr(0, 255)}},
        {"CR LF split over two buffer loads", std::string(127, 'x') + "\r\nnext", {std::string(127, 'x'), "next"}},
        {"Ctrl-Z starts the second line", "first\r\n\x1Asecond\r\nthird\r\n", {"first"}},
        {"Ctrl-Z inside a line", "ab\x1A" "cd\r\nnext\r\n", {"ab"}},
        {"Ctrl-Z in the skipped rest of a long line", line300 + "\x1A\r\nnext", {line300.substr(0, 255)}},
        {"NUL and high bytes kept", std::string("a\0b\xFF\x7F\n", 6), {std::string("a\0b\xFF\x7F", 5)}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextFile file;
        OpenTextFile(file, FromStd(scratch.Write("lines.txt", c.bytes).string()));
        ASSERT_EQ(TakeIoError(), 0);
        for (const std::string& expected : c.lines)
            EXPECT_EQ(ToStd(ReadLine(file)), expected);
        // After the last line, each further read returns empty text and sets no code, so reaching
        // the end is never an error.
        for (int after = 0; after < 3; ++after)
            EXPECT_EQ(ToStd(ReadLine(file)), "") << "call " << after << " after the last line";
        EXPECT_EQ(TakeIoError(), 0);
        CloseFile(file);
        EXPECT_EQ(TakeIoError(), 0);
    }
}

// How much of a line the 255 bytes leave unread, its end aside: what the
// check reports of a configuration line that is cut.
TEST_F(TextFileTest, BytesLostPastTheCut)
{
    std::string line300;
    for (int i = 0; i < 300; ++i)
        line300 += static_cast<char>('a' + i % 26);
    const std::string line255(255, 'b');
    const std::string hundred(100, 'h');

    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::pair<std::string, std::uint64_t>> lines;
    };
    // The lost count excludes the line end. 300 characters keep 255 and lose 45. 100 h, CR, 100 h,
    // CR, 100 h are 302 bytes, so 47 are lost. 254 'c' plus the counted CR fill the 255, so 'd' is
    // lost. A Ctrl-Z in the lost rest still ends the file, so the next read is empty.
    const Case cases[] = {
        {"short lines lose nothing", "name\r\npath", {{"name", 0}, {"path", 0}}},
        {"255 characters and CR LF", line255 + "\r\nnext", {{line255, 0}, {"next", 0}}},
        {"255 characters and a lone CR", line255 + "\rnext", {{line255, 0}, {"next", 0}}},
        {"254 characters and a CR inside", std::string(254, 'c') + "\rd\r\nnext",
            {{std::string(254, 'c'), 1}, {"next", 0}}},
        {"300 characters", line300 + "\r\nnext", {{line300.substr(0, 255), 45}, {"next", 0}}},
        {"300 characters at the end of the file", line300, {{line300.substr(0, 255), 45}}},
        {"CRs counted among the 255", hundred + "\r" + hundred + "\r" + hundred + "\r\nnext",
            {{hundred + hundred + hundred.substr(0, 53), 47}, {"next", 0}}},
        {"Ctrl-Z in the lost rest", line300 + "\x1A\r\nnext", {{line300.substr(0, 255), 45}, {"", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextFile file;
        OpenTextFile(file, FromStd(scratch.Write("lines.txt", c.bytes).string()));
        ASSERT_EQ(TakeIoError(), 0);
        for (const auto& [expected, lost] : c.lines) {
            // Priming with 99 shows that every call writes the count, including a count of 0.
            std::uint64_t measured = 99;
            EXPECT_EQ(ToStd(ReadLine(file, measured)), expected);
            EXPECT_EQ(measured, lost);
        }
        CloseFile(file);
        EXPECT_EQ(TakeIoError(), 0);
    }
}

TEST_F(TextFileTest, MissingFileSetsTheErrorOnce)
{
    TextFile file;
    OpenTextFile(file, FromStd((scratch / "missing.cfg").string()));
    EXPECT_EQ(TakeIoError(), ENOENT);
    EXPECT_EQ(TakeIoError(), 0);
    EXPECT_EQ(file.state, FileState::Closed);
    // The failed open left the file Closed, so ReadLine returns empty text.
    EXPECT_EQ(ToStd(ReadLine(file)), "");
    // Reading a file that is not open for reading reports FileNotOpenForReading, which differs
    // from the FileNotOpen that CloseFile reports.
    EXPECT_EQ(TakeIoError(), FileNotOpenForReading);
}

TEST_F(TextFileTest, ReadingAClosedFileSets104)
{
    TextFile file;
    OpenTextFile(file, FromStd(scratch.Write("two.txt", "one\ntwo\n").string()));
    EXPECT_EQ(ToStd(ReadLine(file)), "one");
    CloseFile(file);
    ASSERT_EQ(TakeIoError(), 0);
    EXPECT_EQ(ToStd(ReadLine(file)), "");
    EXPECT_EQ(TakeIoError(), FileNotOpenForReading);
    // A second close reports FileNotOpen, the code for closing, not the read's code.
    CloseFile(file);
    EXPECT_EQ(TakeIoError(), FileNotOpen);
}

TEST_F(TextFileTest, AFailingReadSetsTheSystemsCode)
{
    // A descriptor that cannot be read stands for a file system that fails.
    TextFile file;
    OpenTextFile(file, FromStd(scratch.Write("any.txt", "text\n").string()));
    ASSERT_EQ(TakeIoError(), 0);
    ::close(static_cast<int>(file.handle));
    // Swapping in a directory descriptor makes the next read() fail with EISDIR.
    file.handle = ::open(scratch.Path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(file.handle, 0);
    // The failed read gives empty text and passes on the system's code.
    EXPECT_EQ(ToStd(ReadLine(file)), "");
    EXPECT_EQ(TakeIoError(), EISDIR);
    // CloseFile still closes the substitute descriptor without setting a code.
    CloseFile(file);
    EXPECT_EQ(TakeIoError(), 0);
}

} // namespace
