// read_fault_test.cpp - a data file that fails or is cut short while the page
// reads it: the page ends where reading it record by record would end.
//
// Reading one record per read, a page shows every record before the one
// whose bytes the fault lies in, and then stops without its footer: a read
// that fails fails that record's read, and a file cut inside a record gives
// a short one. The pages read many records per read; the expected pages
// here are made the record-by-record way, for faults at the start of the
// file, inside the first block, at a block's first record, and in a later
// block.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bbs_records.h"
#include "expected_page.h"
#include "page_case.h"
#include "read_fault.h"

using namespace PageFixture;

namespace {

constexpr std::size_t CallerSize = 279;
constexpr std::size_t OnelinerSize = 111;
// Records that fill more than two reads of 64 KiB.
constexpr int Records = 600;
const std::string Board = "Fault Board";

struct PageUnderFault {
    const BuiltProgram* program;
    const char* fileName;
    std::size_t recordSize;
    std::string bytes;
    std::vector<std::string> rows; // record by record
};

PageUnderFault LastCallers()
{
    PageUnderFault page{&Tembrix, "callers.dat", CallerSize, "", {}};
    for (int i = 0; i < Records; ++i) {
        const std::string n = std::to_string(i);
        page.bytes += EncodeCaller({"Caller " + n, "Town " + n, "2400", PackDateTime(2004, 8, 15), 1, i});
        page.rows.push_back(CallerRow(n, "Caller " + n, "Town " + n, "2400", "1", "08/15/04"));
    }
    return page;
}

PageUnderFault Oneliners()
{
    PageUnderFault page{&Morvane, "oneliner.dat", OnelinerSize, "", {}};
    for (int i = 0; i < Records; ++i) {
        const std::string n = std::to_string(i);
        page.bytes += EncodeOneliner({"Words " + n, "Handle " + n});
        page.rows.push_back(OnelinerRow("Handle " + n, "Words " + n));
    }
    return page;
}

struct FaultCase {
    const char* name;
    ReadFaultKind kind;
    int record;           // the record the fault lies in
    std::size_t intoRecord; // bytes into it
};

// The response that reading record by record gives: the rows before the
// faulty record, no footer; without a fault, the whole page.
std::string RecordByRecordPage(const PageUnderFault& page, const FaultCase& c)
{
    std::string response = PageHeader(*page.program, Board);
    const int shown = c.kind == ReadFaultKind::None ? Records : c.record;
    for (int i = 0; i < shown; ++i)
        response += page.rows[static_cast<std::size_t>(i)];
    if (c.kind == ReadFaultKind::None)
        response += PageFooter(*page.program);
    return response;
}

} // namespace

TEST(ReadFaults, PageEndsAtTheRecordThatReadingRecordByRecordEndsAt)
{
    std::string why;
    if (!ReadFaultsAvailable(why))
        GTEST_SKIP() << why;
    const FaultCase cases[] = {
        {"no fault", ReadFaultKind::None, 0, 0},
        {"the first byte fails", ReadFaultKind::Fails, 0, 0},
        {"a read fails inside the first block", ReadFaultKind::Fails, 100, 50},
        {"a read fails at the last byte of a record", ReadFaultKind::Fails, 150, 0 - std::size_t{1}},
        {"a read fails at the first record of the second block", ReadFaultKind::Fails, -1, 3},
        {"a read fails in the third block", ReadFaultKind::Fails, 530, 7},
        {"the file is cut inside the first block", ReadFaultKind::CutShort, 100, 50},
        {"the file is cut at the first record of the second block", ReadFaultKind::CutShort, -1, 3},
        {"the file is cut in the third block", ReadFaultKind::CutShort, 530, 7},
    };
    for (const PageUnderFault& page : {LastCallers(), Oneliners()}) {
        // A read of 64 KiB holds this many whole records.
        const int blockRecords = static_cast<int>(65536 / page.recordSize);
        for (FaultCase c : cases) {
            if (c.record < 0)
                c.record = blockRecords;
            if (c.intoRecord == 0 - std::size_t{1})
                c.intoRecord = page.recordSize - 1;
            SCOPED_TRACE(std::string(page.program->name) + ": " + c.name);
            ProgramSandbox sandbox(*page.program);
            sandbox.WriteConfig({Board, sandbox.DataPrefix()});
            sandbox.WriteData(page.fileName, page.bytes);
            const ReadFault fault{sandbox.Directory() / page.fileName,
                static_cast<std::uint64_t>(c.record) * page.recordSize + c.intoRecord, c.kind};
            int struck = 0;
            const RunResult result = RunWithReadFault(sandbox.Executable(), fault, struck);
            if (c.kind != ReadFaultKind::None) {
                EXPECT_GT(struck, 0) << "the fault never struck";
            }
            EXPECT_TRUE(result.ExitedWith(0)) << Describe(result);
            EXPECT_EQ(result.standardError, "");
            const std::string expected = RecordByRecordPage(page, c);
            EXPECT_EQ(result.standardOutput.size(), expected.size());
            EXPECT_TRUE(result.standardOutput == expected)
                << "ends with: " << result.standardOutput.substr(result.standardOutput.size() > 300
                           ? result.standardOutput.size() - 300 : 0);
        }
    }
}
