// record_layout_test.cpp - the three record layouts, pinned by bytes typed
// out here.
//
// The other page tests write their records with the encoder in tools/, which
// takes its offsets from the same place the programs read them: a slip in a
// layout would be made on both sides alike and go unseen. Here every record
// is laid out by hand, offset by offset as the BBS writes it, every field the
// page shows holds a value that no other field holds, and the rows are typed
// out. A wrong offset or record size shows as a named field that is wrong.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "expected_page.h"
#include "page_case.h"
#include "program_sandbox.h"

using namespace PageFixture;
using namespace std::string_literals;

namespace {

// A field's bytes as stored, at its offset in the record.
struct Placed {
    std::size_t offset;
    std::string bytes;
};

// One record of the given size: the bytes placed, and every byte no field
// covers set to 0xEE, a value none of the shown fields holds. A counted
// string read from the wrong place shows as 0xEE characters, a number as a
// value no field was given.
std::string Record(std::size_t size, const std::vector<Placed>& fields)
{
    std::string record(size, '\xEE');
    for (const Placed& field : fields)
        record.replace(field.offset, field.bytes.size(), field.bytes);
    return record;
}

// The text of each cell of one row line: what stands between a cell's
// opening tag and its "</td>".
std::vector<std::string> Cells(const std::string& line)
{
    std::vector<std::string> cells;
    for (std::size_t open = line.find("<td"); open != std::string::npos; open = line.find("<td", open + 1)) {
        std::size_t start = line.find('>', open);
        std::size_t end = line.find("</td>", open);
        if (start == std::string::npos || end == std::string::npos || end < start)
            break;
        cells.push_back(line.substr(start + 1, end - start - 1));
    }
    return cells;
}

// A cell as it must show, and the record field it comes from.
struct ExpectedCell {
    const char* field; // "CallNumber (offset 100, 4 bytes)"
    std::string text;
};

struct ExpectedRow {
    const char* record; // "callers.dat record 1"
    std::vector<ExpectedCell> cells;
};

// Checks the response's rows cell by cell, naming the field of each cell
// that is wrong or missing, and then the whole response byte for byte.
void ExpectRows(const BuiltProgram& program, const RunResult& result, const std::vector<ExpectedRow>& rows,
    const std::string& wholeRows)
{
    ASSERT_TRUE(result.ExitedWith(0)) << Describe(result);
    const std::string header = PageHeader(program, TestBoard);
    ASSERT_EQ(result.standardOutput.substr(0, header.size()), header) << "the page header";
    std::vector<std::string> lines;
    for (std::size_t start = header.size(), end; (end = result.standardOutput.find(LineEnd, start)) != std::string::npos;
         start = end + LineEnd.size())
        lines.push_back(result.standardOutput.substr(start, end - start));

    for (std::size_t r = 0; r < rows.size(); ++r) {
        const ExpectedRow& row = rows[r];
        if (r >= lines.size() || Cells(lines[r]).empty()) {
            ADD_FAILURE() << row.record << ": no row for it (the record size read is not the file's: "
                          << "the last whole record came up short)";
            continue;
        }
        const std::vector<std::string> cells = Cells(lines[r]);
        for (std::size_t c = 0; c < row.cells.size(); ++c) {
            const ExpectedCell& cell = row.cells[c];
            if (c >= cells.size())
                ADD_FAILURE() << row.record << ", field " << cell.field << ": its cell is missing from \"" << lines[r]
                              << "\"";
            else if (cells[c] != cell.text)
                ADD_FAILURE() << row.record << ", field " << cell.field << ": shows \"" << cells[c]
                              << "\", expected \"" << cell.text << "\"";
        }
    }
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(result.standardOutput, header + wholeRows + PageFooter(program)) << "the whole response";
}

RunResult RunWith(const BuiltProgram& program, const std::vector<DataFile>& files, const char* nodeLimit = nullptr)
{
    ProgramSandbox sandbox(program);
    std::vector<std::string> config = {TestBoard, sandbox.DataPrefix()};
    if (nodeLimit != nullptr)
        config.push_back(nodeLimit);
    sandbox.WriteConfig(config);
    for (const DataFile& file : files)
        sandbox.WriteData(file.first, file.second);
    return sandbox.Run();
}

} // namespace

// callers.dat: 279-byte records. Offset 0 user name (length byte, room 31),
// 31 location (room 57), 88 baud (room 7), 95 packed date and time (4 bytes,
// little-endian), 99 node (1 byte), 100 call number (signed, 4 bytes,
// little-endian).
TEST(RecordLayout, CallersDat)
{
    const std::string first = Record(279, {
        {0, "\x05Ulrik"},
        {31, "\x06Lisbon"},
        {88, "\x05" "28800"},
        {95, "\x4C\x6A\x0F\x31"}, // 0x310F6A4C: 2004-08-15 13:18:24
        {99, "\x2A"},             // node 42
        {100, "\x67\x12\x00\x00"s}, // call 4711
    });
    const std::string second = Record(279, {
        {0, "\x05Wanda"},
        {31, "\x06Tromso"},
        {88, "\x05" "14400"},
        {95, "\xA2\x30\x69\x22"}, // 0x226930A2: 1997-03-09 06:05:04
        {99, "\x07"},             // node 7
        {100, "\x9E\x9F\xFE\xFF"}, // call -90210
    });
    ASSERT_EQ(first.size() + second.size(), 558u);

    const std::vector<ExpectedRow> rows = {
        {"callers.dat record 1",
            {{"CallNumber (offset 100, 4 bytes)", "4711"},
                {"UserName (offset 0, room 31)", "Ulrik"},
                {"Location (offset 31, room 57)", "Lisbon"},
                {"Baud (offset 88, room 7)", "28800"},
                {"Node (offset 99, 1 byte)", "42"},
                {"DateTime (offset 95, 4 bytes)", "08/15/04"}}},
        {"callers.dat record 2 (bytes 279 to 557, records of 279 bytes)",
            {{"CallNumber (offset 100, 4 bytes)", "-90210"},
                {"UserName (offset 0, room 31)", "Wanda"},
                {"Location (offset 31, room 57)", "Tromso"},
                {"Baud (offset 88, room 7)", "14400"},
                {"Node (offset 99, 1 byte)", "7"},
                {"DateTime (offset 95, 4 bytes)", "03/09/97"}}},
    };
    const std::string wholeRows =
        R"(<td  align="left">4711</td><td  align="left">Ulrik</td><td  align="left">Lisbon</td>)"
        R"(<td  align="left">28800</td><td  align="left">42</td><td  align="center">08/15/04</td></tr>)"
        "\r\n"
        R"(<td  align="left">-90210</td><td  align="left">Wanda</td><td  align="left">Tromso</td>)"
        R"(<td  align="left">14400</td><td  align="left">7</td><td  align="center">03/09/97</td></tr>)"
        "\r\n";
    ExpectRows(Tembrix, RunWith(Tembrix, {{"callers.dat", first + second}}), rows, wholeRows);
}

// chat<N>.dat: the file's first 117-byte record. Offset 0 in use (1 byte,
// 0 while the node waits), 1 handle (length byte, room 31), 32 activity
// (room 41), 73 location (room 44, to the record's end). The page shows the
// handle, the location and then the activity.
TEST(RecordLayout, ChatDat)
{
    const std::string active = Record(117, {
        {0, "\x01"},
        {1, "\x04Kato"},
        {32, "\x0CReading mail"},
        {73, "\x06Quebec"},
    });
    // A waiting node's fields hold text too, which its row must not show.
    const std::string waiting = Record(117, {
        {0, "\x00"s},
        {1, "\x04Lena"},
        {32, "\x07Uploads"},
        {73, "\x05Perth"},
    });
    ASSERT_EQ(active.size(), 117u);

    const std::vector<ExpectedRow> rows = {
        {"chat1.dat (one record of 117 bytes, a caller on the node)",
            {{"the node number", "1"},
                {"Handle (offset 1, room 31)", "Kato"},
                {"Location (offset 73, room 44)", "Quebec"},
                {"Activity (offset 32, room 41)", "Reading mail"}}},
        {"chat2.dat (one record of 117 bytes, InUse 0 at offset 0)",
            {{"the node number", "2 "}, {"Handle", " N/A "}, {"Location", " N/A "}, {"Activity", " Waiting for call "}}},
    };
    const std::string wholeRows =
        R"(<td align="left">1</td><td align="left">Kato</td><td align="left">Quebec</td>)"
        R"(<td align="left">Reading mail</td></TR>)"
        "\r\n"
        R"(<td align="left">2 </td><td align="left"> N/A </td><td align="left"> N/A </td>)"
        R"(<td align="left"> Waiting for call </td></TR>)"
        "\r\n";
    ExpectRows(Quandelo, RunWith(Quandelo, {{"chat1.dat", active}, {"chat2.dat", waiting}}, "3"), rows, wholeRows);
}

// oneliner.dat: 111-byte records. Offset 0 the words (length byte, room 80),
// 80 the handle (room 31). The page shows the handle first.
TEST(RecordLayout, OnelinerDat)
{
    const std::string first = Record(111, {
        {0, "\x12Keep the lights on"},
        {80, "\x05Nadia"},
    });
    const std::string second = Record(111, {
        {0, "\x0BSee you all"},
        {80, "\x04Olaf"},
    });
    ASSERT_EQ(first.size() + second.size(), 222u);

    const std::vector<ExpectedRow> rows = {
        {"oneliner.dat record 1",
            {{"Handle (offset 80, room 31)", "Nadia"}, {"Words (offset 0, room 80)", "Keep the lights on"}}},
        {"oneliner.dat record 2 (bytes 111 to 221, records of 111 bytes)",
            {{"Handle (offset 80, room 31)", "Olaf"}, {"Words (offset 0, room 80)", "See you all"}}},
    };
    const std::string wholeRows = R"(<td  align="left">Nadia</td><td  align="left">Keep the lights on</td></TR>)"
                                  "\r\n"
                                  R"(<td  align="left">Olaf</td><td  align="left">See you all</td></TR>)"
                                  "\r\n";
    ExpectRows(Morvane, RunWith(Morvane, {{"oneliner.dat", first + second}}), rows, wholeRows);
}
