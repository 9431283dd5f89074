// record_file_test.cpp - files of fixed-size records as the BBS keeps them.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "io.h"
#include "kit_test_support.h"

namespace {

// Record('a') is "aaaaaaaa".
constexpr std::size_t RecordSize = 8;

std::string Record(char fill)
{
    return std::string(RecordSize, fill);
}

// The buffer is taken as exactly RecordSize bytes, so NULs and unterminated contents compare
// correctly.
std::string BufferText(const unsigned char (&buffer)[RecordSize])
{
    return std::string(reinterpret_cast<const char*>(buffer), RecordSize);
}

class RecordFileTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(TakeIoError(), 0); }
    void TearDown() override { TakeIoError(); }

    // Every call writes the same records.dat and returns its path.
    std::string Write(const std::string& bytes) const { return scratch.Write("records.dat", bytes).string(); }

    // The first byte of each record read, up to the end or a failure, which
    // is left pending.
    std::string FirstBytesOfRecords(RecordFile& file)
    {
        std::string seen;
        while (!AtEndOfFile(file)) {
            ReadRecord(file, buffer);
            // The failing read's buffer is not counted. For example, "a"+"b"+"cd" gives "ab" with
            // ShortRecordRead left pending.
            if (IoErrorPending())
                break;
            seen += static_cast<char>(buffer[0]);
        }
        return seen;
    }

    TemporaryDirectory scratch;
    // The 'z' fill shows which bytes a read wrote. The buffer is shared by all reads within one
    // test, so it keeps earlier contents.
    unsigned char buffer[RecordSize] = {'z', 'z', 'z', 'z', 'z', 'z', 'z', 'z'};
};

TEST_F(RecordFileTest, WholeRecordsInFileOrder)
{
    RecordFile file;
    OpenRecordFile(file, FromStd(Write(Record('a') + Record('b') + Record('c'))), RecordSize);
    ASSERT_EQ(TakeIoError(), 0);
    std::string seen;
    // The guard ends the loop after ten rounds, so an AtEndOfFile that never turns true fails the
    // test instead of hanging it.
    for (int guard = 0; guard < 10 && !AtEndOfFile(file); ++guard) {
        ReadRecord(file, buffer);
        seen += BufferText(buffer);
    }
    EXPECT_EQ(seen, Record('a') + Record('b') + Record('c'));
    EXPECT_EQ(TakeIoError(), 0);
    CloseFile(file);
    EXPECT_EQ(TakeIoError(), 0);
}

TEST_F(RecordFileTest, OneAndAHalfRecords)
{
    const std::string first = "ABCDEFGH";
    RecordFile file;
    OpenRecordFile(file, FromStd(Write(first + "abcd")), RecordSize);
    ASSERT_EQ(TakeIoError(), 0);

    EXPECT_FALSE(AtEndOfFile(file));
    ReadRecord(file, buffer);
    EXPECT_EQ(BufferText(buffer), first);
    EXPECT_EQ(TakeIoError(), 0);

    EXPECT_FALSE(AtEndOfFile(file));
    ReadRecord(file, buffer);
    EXPECT_EQ(TakeIoError(), ShortRecordRead);
    // Only four bytes remain, and they overwrite the first four of the previous record still in
    // the buffer: "abcd" plus "EFGH".
    EXPECT_EQ(BufferText(buffer), "abcdEFGH");
    // After a short read the file is at its end, and asking sets no further code.
    EXPECT_TRUE(AtEndOfFile(file));
    EXPECT_EQ(TakeIoError(), 0);
}

TEST_F(RecordFileTest, EmptyFileIsAtItsEndAtOnce)
{
    RecordFile file;
    OpenRecordFile(file, FromStd(Write("")), RecordSize);
    ASSERT_EQ(TakeIoError(), 0);
    EXPECT_TRUE(AtEndOfFile(file));
    // A read at the end is still tried: it reports ShortRecordRead and copies nothing, so the
    // buffer stays all 'z'.
    ReadRecord(file, buffer);
    EXPECT_EQ(TakeIoError(), ShortRecordRead);
    EXPECT_EQ(BufferText(buffer), Record('z'));
    EXPECT_TRUE(AtEndOfFile(file));
}

// A reading takes the file as it was opened: what the BBS appends later is
// left for the next reading, except the rest of a record it was writing.
TEST_F(RecordFileTest, ReadsTheFileAsOpenedAndFinishesARecordBeingWritten)
{
    // At the open the file is 13 bytes: one whole record and five bytes of the second.
    std::string path = Write(Record('a') + Record('b').substr(0, 5));
    RecordFile file;
    OpenRecordFile(file, FromStd(path), RecordSize);
    // The file grows to three records after the open. The reading finishes the partial 'b' record,
    // ending at 16 bytes, and leaves 'c' for the next opening.
    scratch.Write("records.dat", Record('a') + Record('b') + Record('c'));
    std::string seen;
    while (!AtEndOfFile(file)) {
        ReadRecord(file, buffer);
        seen += BufferText(buffer);
    }
    EXPECT_EQ(TakeIoError(), 0);
    // Finishing the partial record is a whole read, not a short one.
    EXPECT_EQ(seen, Record('a') + Record('b'));
    CloseFile(file);

    OpenRecordFile(file, FromStd(path), RecordSize);
    seen.clear();
    while (!AtEndOfFile(file)) {
        ReadRecord(file, buffer);
        seen += BufferText(buffer);
    }
    EXPECT_EQ(seen, Record('a') + Record('b') + Record('c'));
    CloseFile(file);
}

// Cut between the open and the first read, the file ends where reading it
// record by record would end: at a record's edge quietly, inside a record
// with a short read.
TEST_F(RecordFileTest, FileTruncatedAfterTheOpenEndsWhereItWasCut)
{
    struct Case {
        const char* name;
        std::uintmax_t truncatedTo;
        std::string records;
        std::int32_t error;
    };
    // With 11 bytes, 'a' is whole and three bytes of 'b' remain, so the second read is short. With
    // 16 bytes the end falls on a record's edge and no code is set. With 0 bytes nothing is read
    // and nothing is reported.
    const Case cases[] = {
        {"to nothing", 0, "", 0},
        {"inside the second record", RecordSize + 3, "a", ShortRecordRead},
        {"after the second record", 2 * RecordSize, "ab", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = Write(Record('a') + Record('b') + Record('c') + Record('d'));
        RecordFile file;
        OpenRecordFile(file, FromStd(path), RecordSize);
        // The cut comes after the open and before the first read, so the file's end is seen as it
        // is at reading time, not at the open.
        std::filesystem::resize_file(path, c.truncatedTo);
        EXPECT_EQ(FirstBytesOfRecords(file), c.records);
        EXPECT_EQ(TakeIoError(), c.error);
        CloseFile(file);
    }
}

// The feed's bounded lists: the newest whole records, in file order.
TEST_F(RecordFileTest, NewestRecordsAreTheLastWholeOnesInFileOrder)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::uint64_t count;
        std::string records;
    };
    const std::string abcd = Record('a') + Record('b') + Record('c') + Record('d');
    // ReadNewestRecords leaves the file placed so that the following reads give the last count
    // whole records. A trailing partial record, like "xyz" after four records, is skipped without
    // a short read, and a count above the number held gives all of them.
    const Case cases[] = {
        {"fewer than the file holds", abcd, 2, "cd"},
        {"exactly as many", abcd, 4, "abcd"},
        {"more than it holds", abcd, 9, "abcd"},
        {"one, before a partial record", abcd + "xyz", 1, "d"},
        {"an empty file", "", 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordFile file;
        OpenRecordFile(file, FromStd(Write(c.bytes)), RecordSize);
        ReadNewestRecords(file, c.count);
        EXPECT_EQ(FirstBytesOfRecords(file), c.records);
        EXPECT_EQ(TakeIoError(), 0);
        CloseFile(file);
    }
}

TEST_F(RecordFileTest, FileThisAccountMayNotWriteIsOpened)
{
    // Root may write anything, so the open is tried by an account that may
    // not, as a web server's account would.
    ASSERT_EQ(::chmod(scratch.Path().c_str(), 0755), 0);
    struct Case {
        const char* name;
        mode_t mode;
    };
    const Case cases[] = {
        {"read-only", 0444},
        {"writable by its owner only", 0644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = Write(Record('r'));
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        // Only under root does the child switch to the user and group ids in nobody. Otherwise it
        // runs as this account, and the check for write access is skipped.
        const bool root = ::geteuid() == 0;
        RunOptions nobody;
        if (root) {
            nobody.userId = 65534;
            nobody.groupId = 65534;
        }
        // The exit codes tell the failures apart. 3 means the account could write after all, so
        // the case proves nothing. 4 means the open failed. 5 means the read or close failed, or
        // the record differed.
        RunResult child = RunFunction([&path, root] {
            if (root && ::access(path.c_str(), W_OK) == 0)
                return 3;
            RecordFile file;
            OpenRecordFile(file, FromStd(path), RecordSize);
            if (TakeIoError() != 0)
                return 4;
            unsigned char record[RecordSize] = {};
            ReadRecord(file, record);
            CloseFile(file);
            // The open must succeed without write access, and the record must read back intact.
            return TakeIoError() == 0 && BufferText(record) == Record('r') ? 0 : 5;
        }, nobody);
        EXPECT_TRUE(child.ExitedWith(0)) << Describe(child);
        ::unlink(path.c_str());
    }
}

TEST_F(RecordFileTest, NotOpenSets103AndEndsTheLoop)
{
    RecordFile file;
    EXPECT_TRUE(AtEndOfFile(file));
    EXPECT_EQ(TakeIoError(), FileNotOpen);
    ReadRecord(file, buffer);
    EXPECT_EQ(TakeIoError(), FileNotOpen);
    EXPECT_EQ(BufferText(buffer), Record('z'));
    CloseFile(file);
    EXPECT_EQ(TakeIoError(), FileNotOpen);

    // Opening and closing once makes the file closed again. A second close and a later AtEndOfFile
    // each report FileNotOpen, just as a never-opened file does.
    OpenRecordFile(file, FromStd(Write(Record('a'))), RecordSize);
    CloseFile(file);
    ASSERT_EQ(TakeIoError(), 0);
    CloseFile(file);
    EXPECT_EQ(TakeIoError(), FileNotOpen);
    EXPECT_TRUE(AtEndOfFile(file));
    EXPECT_EQ(TakeIoError(), FileNotOpen);
}

TEST_F(RecordFileTest, FailingFileSystemSetsItsCodeAndEndsTheLoop)
{
    // A descriptor that cannot be read stands for a read that fails.
    RecordFile file;
    OpenRecordFile(file, FromStd(Write(Record('a') + Record('b'))), RecordSize);
    ASSERT_EQ(TakeIoError(), 0);
    ::close(static_cast<int>(file.handle));
    // A directory descriptor makes read() fail with EISDIR, which ReadRecord passes on as its code
    // without touching the buffer.
    file.handle = ::open(scratch.Path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(file.handle, 0);
    ReadRecord(file, buffer);
    EXPECT_EQ(TakeIoError(), EISDIR);
    EXPECT_EQ(BufferText(buffer), Record('z'));
    // After the failed read, AtEndOfFile answers true and sets no code, and CloseFile closes the
    // substitute descriptor without error.
    EXPECT_TRUE(AtEndOfFile(file));
    CloseFile(file);
    EXPECT_EQ(TakeIoError(), 0);

    // And one whose size cannot be had.
    RecordFile lost;
    OpenRecordFile(lost, FromStd(Write(Record('a'))), RecordSize);
    ::close(static_cast<int>(lost.handle));
    // The descriptor is already closed, so finding its size fails with EBADF. AtEndOfFile still
    // answers true, so a reading loop ends.
    EXPECT_TRUE(AtEndOfFile(lost));
    EXPECT_EQ(TakeIoError(), EBADF);
}

// Reading these would block, never end or show what is no BBS data; each
// open must fail at once. An alarm ends the test if an open hangs.
TEST_F(RecordFileTest, SpecialFilesCannotBeOpened)
{
    const std::string existing = Write(Record('a'));
    const std::string fifo = (scratch / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string zeroLink = (scratch / "zero").string();
    std::filesystem::create_symlink("/dev/zero", zeroLink);
    const std::string socketPath = (scratch / "socket").string();
    int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    // The copy includes the terminating NUL, and the size check above keeps room for it.
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    struct Case {
        const char* name;
        std::string path;
    };
    // The NUL case must not quietly open the existing file named by the part before the NUL. Both
    // file kinds are opened for each case, since both must refuse.
    const Case cases[] = {
        {"missing", (scratch / "missing.dat").string()},
        {"directory", scratch.Path().string()},
        {"FIFO with no writer", fifo},
        {"device", "/dev/null"},
        {"symlink to /dev/zero", zeroLink},
        {"socket", socketPath},
        {"NUL byte after an existing name", existing + std::string("\0.other", 7)},
        {"empty path", ""},
    };
    ::alarm(10);
    // If an open blocks, such as on the FIFO, the alarm set above ends the process after ten
    // seconds unless it is cancelled below.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordFile records;
        OpenRecordFile(records, FromStd(c.path), RecordSize);
        EXPECT_NE(TakeIoError(), 0);
        EXPECT_FALSE(records.open);

        TextFile text;
        OpenTextFile(text, FromStd(c.path));
        EXPECT_NE(TakeIoError(), 0);
        EXPECT_EQ(text.state, FileState::Closed);
    }
    ::alarm(0);
    ::close(listening);

    // A missing file reports ENOENT specifically, not merely some nonzero code.
    RecordFile missing;
    OpenRecordFile(missing, FromStd((scratch / "missing.dat").string()), RecordSize);
    EXPECT_EQ(TakeIoError(), ENOENT);
}

} // namespace
