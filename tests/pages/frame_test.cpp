// frame_test.cpp - each program's configuration and page frame, run end to end.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "bbs_records.h"
#include "expected_page.h"
#include "page_case.h"
#include "program_sandbox.h"
#include "target_platform.h"

using namespace PageFixture;
using namespace std::string_literals;

namespace {

// Each DataFile pairs a name relative to the sandbox directory with the bytes to store. The parent
// directories are made first, so names with a directory part, such as " sub/callers.dat", can be
// written.
void WriteFiles(const ProgramSandbox& sandbox, const std::vector<DataFile>& files)
{
    for (const DataFile& file : files) {
        std::filesystem::create_directories((sandbox.Directory() / file.first).parent_path());
        sandbox.WriteData(file.first, file.second);
    }
}

// The frame with the least data, for a given configuration.
RunResult RunFrame(const ProgramSandbox& sandbox, const std::string& boardName)
{
    // The configuration is read by line position: the board name first, then the data prefix, then
    // whatever lines MinimalData gives this program after the data path.
    FrameData data = MinimalData(sandbox.Program());
    std::vector<std::string> lines = {boardName, sandbox.DataPrefix()};
    lines.insert(lines.end(), data.configAfterDataPath.begin(), data.configAfterDataPath.end());
    sandbox.WriteConfig(lines);
    WriteFiles(sandbox, data.files);
    return sandbox.Run();
}

// Keeps only text that a LineEnd closes and drops anything after the last one. So "A" + LineEnd +
// "B" gives just {"A"}, and text with no LineEnd gives an empty vector.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find(LineEnd); end != std::string::npos; end = text.find(LineEnd, start)) {
        lines.push_back(text.substr(start, end - start));
        // The next search starts after the whole separator, which may be longer than one
        // character.
        start = end + LineEnd.size();
    }
    return lines;
}

} // namespace

// For every program, each way of lacking a configuration where the program looks must give the
// same answer, MissingConfigResponse. The last case runs with "cwd" as the working directory and a
// configuration inside it, yet still expects that answer, so the program does not take its
// configuration from the current directory.
TEST(MissingConfig, AnswersWithAnErrorStatusAndTheMessageOnly)
{
    struct Case {
        const char* name;
        void (*setUp)(const ProgramSandbox&);
        // When set, the case is skipped under Wine, and this text gives the reason.
        const char* notUnderWine = nullptr;
    };
    const Case cases[] = {
        // A FIFO, a directory or a device in its place: UnusualFiles.
        {"no file at all", [](const ProgramSandbox&) {}},
        {"only the name in upper case",
            [](const ProgramSandbox& sandbox) {
                // Only the case of the name differs, so on a file system that tells case apart the
                // program must not take this file as its configuration.
                std::string upper = sandbox.Program().configFileName;
                for (char& c : upper)
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                sandbox.WriteData(upper, "Board\r\n" + sandbox.DataPrefix() + "\r\n2\r\n");
            },
            "Windows file names ignore case, so there this is the configuration"},
        {"only in the current directory",
            [](const ProgramSandbox& sandbox) {
                std::filesystem::create_directory(sandbox.Directory() / "cwd");
                // The DataPath line in this configuration is empty.
                sandbox.WriteData("cwd/"s + sandbox.Program().configFileName, "Board\r\n\r\n2\r\n");
            }},
    };
    for (const BuiltProgram* program : AllPrograms) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(program->name) + ": " + c.name);
            // The same program and case name as the trace is passed, so each skip is reported per
            // program and case.
            if (SkippedUnderWine(std::string(program->name) + ": " + c.name, c.notUnderWine))
                continue;
            ProgramSandbox sandbox(*program);
            c.setUp(sandbox);
            RunOptions options;
            // Only the last case creates "cwd"; for the other cases the working directory is
            // cleared and left empty.
            options.workingDirectory = sandbox.Directory() / "cwd";
            if (!std::filesystem::exists(options.workingDirectory))
                options.workingDirectory.clear();
            ExpectResponse(sandbox.Run(options), MissingConfigResponse(*program));
        }
    }
}

// Each program, given only the data its page needs, must write its header with the board name, the
// rows MinimalData expects, and its footer.
TEST(PageFrame, HeaderAndFooterAroundTheLeastData)
{
    for (const BuiltProgram* program : AllPrograms) {
        SCOPED_TRACE(program->name);
        ProgramSandbox sandbox(*program);
        ExpectResponse(RunFrame(sandbox, "Test Board"), WholePage(*program, "Test Board", MinimalData(*program).rows));
    }
}

// The title row is the 16th output line (index 15) and is cut after character 255. Without a name
// it is 71 characters for Tembrix, 87 for Quandelo and 79 for Morvane, so names of 184, 168 and
// 176 fill it exactly, and one more character loses the final '>'. With a 255-character name, 226
// characters fit after the 29 that precede the name for Tembrix and Morvane, and 191 after the 64
// for Quandelo.
TEST(PageFrame, TitleRowIsCutAfterItsCharacter255)
{
    struct Case {
        const BuiltProgram* program;
        std::size_t boardNameLength;
        std::size_t titleRowLength;
        std::string titleRowEnd;
    };
    const Case cases[] = {
        {&Tembrix, 0, 71, "<TR><TD colspan=6><center><b> Last Caller 2 html</b></center></TR></TD>"},
        {&Tembrix, 184, 255, "</center></TR></TD>"},
        {&Tembrix, 185, 255, "</center></TR></TD"},
        {&Tembrix, 255, 255, "<b>" + NameOfLength(226)},
        {&Quandelo, 0, 87, " Mystic BBS WhoisOnline 2 html for </b></center></TR></TD>"},
        {&Quandelo, 168, 255, "</center></TR></TD>"},
        {&Quandelo, 169, 255, "</center></TR></TD"},
        {&Quandelo, 255, 255, "html for " + NameOfLength(191)},
        {&Morvane, 0, 79, "<TR><TD colspan=5><center><b> Mystic BBS Oneliner 2 html</b></center></TR></TD>"},
        {&Morvane, 176, 255, "</center></TR></TD>"},
        {&Morvane, 177, 255, "</center></TR></TD"},
        {&Morvane, 255, 255, "<b>" + NameOfLength(226)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program->name) + " with a name of " + std::to_string(c.boardNameLength));
        ProgramSandbox sandbox(*c.program);
        std::string boardName = NameOfLength(c.boardNameLength);
        RunResult result = RunFrame(sandbox, boardName);
        ExpectResponse(result, WholePage(*c.program, boardName, MinimalData(*c.program).rows));

        // The title row on its own, so that the cut is checked apart from
        // the expected page's own composition.
        std::vector<std::string> lines = SplitLines(result.standardOutput);
        // This guards the index, so a short output fails here rather than reading past the vector.
        ASSERT_GT(lines.size(), 15u);
        const std::string& titleRow = lines[15];
        EXPECT_EQ(titleRow.size(), c.titleRowLength);
        const std::string& end = c.titleRowEnd;
        ASSERT_GE(titleRow.size(), end.size());
        // Only the row's end is compared, because that is where a cut shows.
        EXPECT_EQ(titleRow.substr(titleRow.size() - end.size()), end);
    }
}

// Each configuration line gives its value exactly as stored. CR LF, LF or no final line end all
// close a line, but a lone CR does not, so "Board\r{dir}/\r" is a single line: BoardName shows as
// "Board{dir}/" and DataPath is empty. Spaces and markup are kept. A line longer than 255
// characters gives its first 255, and the next line still becomes DataPath. A NUL in DataPath
// makes Tembrix and Morvane write nothing and Quandelo write only its header.
TEST(Configuration, ValuesAreTheLinesAsStored)
{
    // One caller record and the row it must produce, shared by the Tembrix cases; the packed date
    // of 2003, month 11, day 1 shows as 11/01/03.
    const std::string record = EncodeCaller({"Ann", "Oslo", "33600", PackDateTime(2003, 11, 1), 1, 42});
    const DataFile callers = {"callers.dat", record};
    const std::string recordRow = CallerRow("42", "Ann", "Oslo", "33600", "1", "11/01/03");
    const DataFile emptyWall = {"oneliner.dat", ""};
    struct Case {
        const char* name = "";
        const BuiltProgram* program = &Tembrix;
        // Expand replaces "{dir}" with the sandbox directory in both the config and the boardName.
        std::string config = {}; // "{dir}" stands for the case's directory
        std::vector<DataFile> files = {};
        std::string boardName = {}; // as the title row must show it
        std::string rows = {};
        // Cases whose DataPath ends up empty rely on this to find their data file.
        bool inDirectory = false; // run with the case's directory as the current one
        bool header = true;
        bool footer = true;
    };
    // The line is 300 characters long, so 45 of them lie past the 255 that are kept, and they must
    // not be read as the DataPath line.
    const std::string longLine = NameOfLength(300);
    const Case cases[] = {
        {.name = "CR LF line ends", .config = "Board\r\n{dir}/\r\n", .files = {callers}, .boardName = "Board",
            .rows = recordRow},
        {.name = "LF line ends", .config = "Board\n{dir}/\n", .files = {callers}, .boardName = "Board",
            .rows = recordRow},
        {.name = "no line end after the last line", .config = "Board\r\n{dir}/", .files = {callers},
            .boardName = "Board", .rows = recordRow},
        {.name = "CR-only line ends read as one line, DataPath empty",
            .config = "Board\r{dir}/\r",
            .files = {callers},
            .boardName = "Board{dir}/",
            .rows = recordRow,
            .inDirectory = true},
        {.name = "CR-only line ends, oneliners",
            .program = &Morvane,
            .config = "Board\r{dir}/\r",
            .files = {emptyWall},
            .boardName = "Board{dir}/",
            .inDirectory = true},
        {.name = "CR-only line ends, NodeLimit empty: nodes from 1 until one is missing",
            .program = &Quandelo,
            .config = "Board\r{dir}/\r2\r",
            .files = {{"chat1.dat", EncodeNode({})}},
            .boardName = "Board{dir}/2",
            .rows = WaitingRow(1),
            .inDirectory = true,
            .footer = false},
        {.name = "one line: DataPath empty, data from the current directory",
            .config = "Board\r\n",
            .files = {callers},
            .boardName = "Board",
            .rows = recordRow,
            .inDirectory = true},
        {.name = "an empty file: every value empty", .program = &Morvane, .files = {emptyWall}, .inDirectory = true},
        {.name = "two lines: NodeLimit empty",
            .program = &Quandelo,
            .config = "Board\r\n{dir}/\r\n",
            .files = {{"chat1.dat", EncodeNode({})}, {"chat2.dat", EncodeNode({})}},
            .boardName = "Board",
            .rows = WaitingRow(1) + WaitingRow(2),
            .footer = false},
        {.name = "leading and trailing spaces of BoardName kept",
            .program = &Morvane,
            .config = "  Board  \r\n{dir}/\r\n",
            .files = {emptyWall},
            .boardName = "  Board  "},
        {.name = "a trailing space of DataPath kept",
            .config = "Board\r\n{dir}/ \r\n",
            .files = {{" callers.dat", record}},
            .boardName = "Board",
            .rows = recordRow},
        {.name = "a leading space of DataPath kept",
            .config = "Board\r\n sub/\r\n",
            .files = {{" sub/callers.dat", record}},
            .boardName = "Board",
            .rows = recordRow,
            .inDirectory = true},
        {.name = "a line past 255 characters: its first 255, then the next line",
            .config = longLine + "\r\n{dir}/\r\n",
            .files = {callers},
            .boardName = longLine.substr(0, 255),
            .rows = recordRow},
        {.name = "markup and a NUL byte in BoardName written as stored",
            .program = &Quandelo,
            .config = "<i>Tom & \"Jerry\"</i>\0!\r\n{dir}/\r\n2\r\n"s,
            .files = {{"chat1.dat", EncodeNode({})}},
            .boardName = "<i>Tom & \"Jerry\"</i>\0!"s,
            .rows = WaitingRow(1)},
        {.name = "a NUL byte in DataPath: nothing opened, nothing written",
            .config = "Board\r\n{dir}/callers.dat\0\r\n"s,
            .files = {callers},
            .header = false,
            .footer = false},
        {.name = "a NUL byte in DataPath, oneliners",
            .program = &Morvane,
            .config = "Board\r\n{dir}/oneliner.dat\0\r\n"s,
            .files = {{"oneliner.dat", EncodeOneliner({"hi", "Ann"})}},
            .header = false,
            .footer = false},
        {.name = "a NUL byte in DataPath, nodes: the header only",
            .program = &Quandelo,
            .config = "Board\r\n{dir}/chat1.dat\0\r\n2\r\n"s,
            .files = {{"chat1.dat", EncodeNode({})}},
            .boardName = "Board",
            .footer = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramSandbox sandbox(*c.program);
        // The bytes are stored as given, so lone CRs, missing line ends and NUL bytes reach the
        // program exactly as written.
        sandbox.WriteConfigBytes(Expand(c.config, sandbox));
        WriteFiles(sandbox, c.files);
        RunOptions options;
        if (c.inDirectory)
            options.workingDirectory = sandbox.Directory();
        // The header and footer flags let cases that stop early or write nothing expect only part
        // of the page.
        std::string expected = (c.header ? PageHeader(*c.program, Expand(c.boardName, sandbox)) : "") + c.rows
            + (c.footer ? PageFooter(*c.program) : "");
        ExpectResponse(sandbox.Run(options), expected);
    }
}
