// pending_error_test.cpp - what each operation does while an I/O error is
// pending, and which code it leaves behind.
#include <cerrno>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "io.h"
#include "kit_test_support.h"
#include "page.h"

namespace {

// Four bytes per record makes records.dat ("abcd") exactly one whole record and half.dat ("ab")
// half of one.
constexpr std::size_t RecordSize = 4;
// Each case sets EIO before it runs, so a case's expected code tells whether the operation left
// this code alone, replaced it or cleared it.
constexpr std::int32_t Pending = EIO;

// SetUp asserts that nothing is pending, so a code left by an earlier test cannot pass for one set
// here, and TearDown takes any code still pending so the next test starts with none.
class PendingError : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(TakeIoError(), 0); }
    void TearDown() override { TakeIoError(); }

    TemporaryDirectory scratch;
};

TEST_F(PendingError, WritesAndLineReadsStopOtherOperationsWork)
{
    const Text lines = FromStd(scratch.Write("lines.txt", "first\nsecond\n").string());
    const Text records = FromStd(scratch.Write("records.dat", "abcd").string());
    const Text halfRecord = FromStd(scratch.Write("half.dat", "ab").string());
    const Text missing = FromStd((scratch / "missing").string());

    // The operate function runs with Pending already set. codeAfter is what TakeIoError must then
    // return: Pending if the operation kept it, its own code if it failed, or 0 if it cleared the
    // code.
    struct Case {
        const char* name;
        std::function<void()> operate;
        std::int32_t codeAfter;
    };
    const Case cases[] = {
        {"WriteText writes nothing", [] { WriteText("x"); }, Pending},
        {"WriteLine writes neither text nor CR LF", [] { WriteLine("x"); }, Pending},
        {"bare WriteLine writes nothing", [] { WriteLine(); }, Pending},
        {"a row writes nothing", [] { WriteLine(RowWrite().Markup("<td>").Field("x")); }, Pending},
        {"ReadLine reads nothing",
            [&] {
                TextFile file;
                OpenTextFile(file, lines);
                // The file was opened with the error pending, yet ReadLine hands back empty text.
                EXPECT_EQ(ToStd(ReadLine(file)), "");
                // The descriptor's offset is still 0, which shows the read was never attempted,
                // rather than made and thrown away.
                EXPECT_EQ(::lseek(static_cast<int>(file.handle), 0, SEEK_CUR), 0);
                CloseFile(file);
            },
            Pending},
        {"OpenTextFile opens",
            [&] {
                TextFile file;
                OpenTextFile(file, lines);
                // Unlike writes and line reads, an open is carried out while an error is pending.
                EXPECT_EQ(file.state, FileState::Reading);
                CloseFile(file);
                EXPECT_EQ(file.state, FileState::Closed);
            },
            Pending},
        {"OpenTextFile that fails puts its code in place",
            [&] {
                TextFile file;
                // A failing open puts its own code in place of the pending one, so TakeIoError
                // afterwards yields ENOENT and not EIO.
                OpenTextFile(file, missing);
                EXPECT_EQ(file.state, FileState::Closed);
            },
            ENOENT},
        {"OpenRecordFile, AtEndOfFile, ReadRecord and CloseFile work",
            [&] {
                RecordFile file;
                OpenRecordFile(file, records, RecordSize);
                EXPECT_TRUE(file.open);
                EXPECT_FALSE(AtEndOfFile(file));
                unsigned char buffer[RecordSize] = {};
                ReadRecord(file, buffer);
                EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), RecordSize), "abcd");
                // The file holds one record, so after one read the end is reached.
                EXPECT_TRUE(AtEndOfFile(file));
                CloseFile(file);
                EXPECT_FALSE(file.open);
            },
            Pending},
        {"OpenRecordFile that fails puts its code in place",
            [&] {
                RecordFile file;
                OpenRecordFile(file, missing, RecordSize);
                EXPECT_FALSE(file.open);
            },
            ENOENT},
        {"short ReadRecord puts 100 in place",
            [&] {
                RecordFile file;
                OpenRecordFile(file, halfRecord, RecordSize);
                // The 'z' fill shows which bytes the short read wrote. Only the two bytes in the
                // file are copied, and the last two stay 'z'.
                unsigned char buffer[RecordSize] = {'z', 'z', 'z', 'z'};
                ReadRecord(file, buffer);
                EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), RecordSize), "abzz");
                CloseFile(file);
            },
            ShortRecordRead},
        {"AtEndOfFile of a closed file puts 103 in place",
            [] {
                RecordFile file;
                // A default RecordFile is not open. AtEndOfFile answers true, so a reading loop
                // ends, and it replaces the pending code with FileNotOpen.
                EXPECT_TRUE(AtEndOfFile(file));
            },
            FileNotOpen},
        {"ReadRecord of a closed file puts 103 in place",
            [] {
                RecordFile file;
                unsigned char buffer[RecordSize] = {'z', 'z', 'z', 'z'};
                ReadRecord(file, buffer);
                // Reading a file that is not open leaves the buffer exactly as it was.
                EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), RecordSize), "zzzz");
            },
            FileNotOpen},
        {"CloseFile of a closed file puts 103 in place",
            [] {
                TextFile file;
                CloseFile(file);
            },
            FileNotOpen},
        {"TakeIoError returns the code and clears it", [] { EXPECT_EQ(TakeIoError(), Pending); }, 0},
    };
    // Every case starts from the same state: the previous case's code is taken, Pending is set,
    // and output is captured. Every case must then write nothing, whether or not it writes at all.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TakeIoError();
        SetIoError(Pending);
        CapturedOutput capture;
        c.operate();
        EXPECT_EQ(capture.Finish(), "");
        // TakeIoError both returns the code and clears it, so the next case starts clean.
        EXPECT_EQ(TakeIoError(), c.codeAfter);
    }
}

// A page that writes a header, then a data file's rows, then a footer. The failed open mutes
// everything after the header until the code is taken.
TEST_F(PendingError, FailedDataFileSilencesThePageUntilTaken)
{
    CapturedOutput capture;
    WriteText("header ");
    RecordFile file;
    // callers.dat is never written into scratch, so this open fails and leaves a code pending.
    OpenRecordFile(file, FromStd((scratch / "callers.dat").string()), RecordSize);
    WriteLine("row");
    // The loop over a file that failed to open ends at once.
    EXPECT_TRUE(AtEndOfFile(file));
    // The buffer keeps its 'z' fill because ReadRecord of a file that is not open copies nothing.
    unsigned char buffer[RecordSize] = {'z', 'z', 'z', 'z'};
    ReadRecord(file, buffer);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), RecordSize), "zzzz");
    WriteLine("footer");
    // The code taken is the last one set, FileNotOpen from the reads of the unopened file, not the
    // open's own code.
    EXPECT_EQ(TakeIoError(), FileNotOpen);
    EXPECT_EQ(TakeIoError(), 0);
    WriteLine("again");
    // "header " has no line end, so "again" continues that line. Its CR LF comes from WriteLine,
    // and "row" and "footer" never appear.
    EXPECT_EQ(capture.Finish(), "header again\r\n");
}

} // namespace
