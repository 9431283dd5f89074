// sample_board.cpp - the healthy board's records, installation and rows.
#include "sample_board.h"

#include <array>
#include <cstdio>

#include "expected_page.h"

namespace PageFixture {

namespace {

// Callers write their own names and words: markup, entities and quotes
// must reach the page escaped, pipe codes removed where they are cleaned.
// Each text beside the cell it makes: names are escaped only, places and
// words also lose their pipe codes.
struct Shown {
    // What a record field holds; cell is what the page shows for it: escaped, and for places and
    // words also stripped of pipe codes.
    const char* stored;
    const char* cell;
};
// Six names, so caller i and caller i + 6 share one; the pipe-code entry shows that names keep
// their pipe codes in the cell.
const std::array<Shown, 6> Names = {{
    {"Sysop", "Sysop"},
    {"<b>Bold</b>", "&lt;b&gt;Bold&lt;/b&gt;"},
    {"Tom & Jerry", "Tom &amp; Jerry"},
    {"\"Quoted\" Guy", "&quot;Quoted&quot; Guy"},
    {"|07Pipe|15Man", "|07Pipe|15Man"},
    {"a>b<c", "a&gt;b&lt;c"},
}};
const std::array<Shown, 4> Places = {{
    {"|14Ottawa, ON", "Ottawa, ON"},
    {"<script>x</script>", "&lt;script&gt;x&lt;/script&gt;"},
    {"Fish & Chips", "Fish &amp; Chips"},
    {"Nowhere", "Nowhere"},
}};
// The second entry also has its double quotes escaped to &quot; in the cell.
const std::array<Shown, 4> Words = {{
    {"Hello |07world|15!", "Hello world!"},
    {"<img src=x onerror=\"alert(1)\">", "&lt;img src=x onerror=&quot;alert(1)&quot;&gt;"},
    {"R&D rules", "R&amp;D rules"},
    {"plain words", "plain words"},
}};
// The activity every in-use node shows; its pipe code stays in the cell while the markup and
// ampersand are escaped.
const Shown Activity = {"Reading <mail> & |07news", "Reading &lt;mail&gt; &amp; |07news"};

// Cycles through a list by record number: Pick(Names, 7) takes entry 7 % 6 = 1, "<b>Bold</b>".
const Shown& Pick(const auto& list, int i)
{
    return list[static_cast<std::size_t>(i) % list.size()];
}

// The moment of caller i, and the date the page shows for it.
int Month(int i)
{
    // Months run 1 to 12 and days 1 to 28, so every record's date exists in any month: record 13
    // has month 2 and day 14.
    return 1 + i % 12;
}
int Day(int i)
{
    return 1 + i % 28;
}

} // namespace

Caller SampleCaller(int i)
{
    Caller caller;
    caller.userName = Pick(Names, i).stored;
    caller.location = Pick(Places, i).stored;
    caller.baud = i % 2 == 0 ? "33600" : "TELNET";
    // The hour comes from i % 24, and the minute and second both from i % 60, so each stays in
    // range for any i of zero or more.
    caller.dateTime = PackDateTime(2003, Month(i), Day(i), i % 24, i % 60, i % 60);
    // Nodes 1 to 4 in turn; SampleRows prints the same 1 + i % 4 in row i.
    caller.node = static_cast<std::uint8_t>(1 + i % 4);
    // The call number is the first cell of row i on the callers page.
    caller.callNumber = 10000 + i;
    return caller;
}

Node SampleNode(int i)
{
    Node node;
    // Only even-numbered nodes get fields; odd ones keep Node's defaults and show as waiting.
    if (i % 2 == 0) {
        node.inUse = 1;
        node.handle = Pick(Names, i).stored;
        node.activity = Activity.stored;
        node.location = Pick(Places, i).stored;
    }
    return node;
}

Oneliner SampleOneliner(int i)
{
    Oneliner oneliner;
    oneliner.words = Pick(Words, i).stored;
    // The handle is one step ahead of the words, so a oneliner's name and text come from different
    // places in their lists; SampleRows uses the same i + 1.
    oneliner.handle = Pick(Names, i + 1).stored;
    return oneliner;
}

std::string CallersFile(int count)
{
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += EncodeCaller(SampleCaller(i));
    return bytes;
}

std::string OnelinersFile(int count)
{
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += EncodeOneliner(SampleOneliner(i));
    return bytes;
}

void WriteSampleData(const std::filesystem::path& directory, int recordCount, int nodeCount)
{
    WriteFile(directory / "callers.dat", CallersFile(recordCount));
    WriteFile(directory / "oneliner.dat", OnelinersFile(recordCount));
    for (int node = 1; node <= nodeCount; ++node)
        WriteFile(directory / ("chat" + std::to_string(node) + ".dat"), EncodeNode(SampleNode(node)));
}

std::vector<std::string> SampleConfigLines(const BuiltProgram& program, const std::string& dataPath, int nodeCount)
{
    std::vector<std::string> config = {BoardName, dataPath};
    // Programs are told apart by the address of their BuiltProgram object; only these two get a
    // third line, "5" for the default four nodes.
    if (&program == &Quandelo || &program == &BbsStatus)
        config.push_back(std::to_string(nodeCount + 1));
    return config;
}

void WriteSampleConfig(const ProgramSandbox& sandbox, const std::string& dataPath, int nodeCount)
{
    sandbox.WriteConfig(SampleConfigLines(sandbox.Program(), dataPath, nodeCount));
}

void InstallSampleBoard(const ProgramSandbox& sandbox, int recordCount, int nodeCount)
{
    WriteSampleConfig(sandbox, sandbox.DataPrefix(), nodeCount);
    WriteSampleData(sandbox.Directory(), recordCount, nodeCount);
}

std::string FirstDataFile(const BuiltProgram& program)
{
    // Compared by address as above; any other program reads oneliner.dat first.
    if (&program == &Tembrix)
        return "callers.dat";
    if (&program == &Quandelo)
        return "chat1.dat";
    return "oneliner.dat";
}

std::string SampleRows(const BuiltProgram& program, int count)
{
    std::string rows;
    for (int i = 0; i < count; ++i) {
        if (&program == &Tembrix) {
            char date[16];
            // %02d keeps each part two digits wide; the year is fixed as 03 to match the 2003 that
            // SampleCaller packs.
            std::snprintf(date, sizeof date, "%02d/%02d/03", Month(i), Day(i));
            rows += CallerRow(std::to_string(10000 + i), Pick(Names, i).cell, Pick(Places, i).cell,
                i % 2 == 0 ? "33600" : "TELNET", std::to_string(1 + i % 4), date);
        } else if (&program == &Quandelo) {
            const int node = i + 1;
            // Odd node numbers are waiting, as SampleNode left them; even ones show a name, a
            // place and the shared activity.
            rows += node % 2 == 1 ? WaitingRow(node)
                                  : ActiveRow(node, Pick(Names, node).cell, Pick(Places, node).cell, Activity.cell);
        } else {
            rows += OnelinerRow(Pick(Names, i + 1).cell, Pick(Words, i).cell);
        }
    }
    return rows;
}

} // namespace PageFixture
