// check_config_fuzzer.cpp - bbs-pages-check reading a configuration of any
// bytes.
//
// The input is the file. The check must read the lines the programs read
// and leave no error pending; and its lone-CR notice must be right: turning
// every CR into an LF shortens BoardName exactly when the notice is given,
// since only then did a CR join what the sysop meant as two lines.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "config.h"
#include "config_check.h"
#include "fuzz_support.h"
#include "io.h"

using namespace FuzzSupport;

namespace {

// The three lines as a program reads them, through the kit's reader.
struct ProgramLines {
    std::string boardName, dataPath, nodeLimit;
};

ProgramLines ReadAsProgram(const Text& path)
{
    TextFile file;
    OpenTextFile(file, path);
    Check(TakeIoError() == 0, "a regular file did not open");
    ProgramLines lines;
    lines.boardName = FromText(ReadLine(file));
    lines.dataPath = FromText(ReadLine(file));
    lines.nodeLimit = FromText(ReadLine(file));
    CloseFile(file);
    Check(TakeIoError() == 0, "reading a regular file set an error");
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path path = ScratchDirectory() / "check.cfg";
    const Text pathText = ToText(path.string());

    WriteFile(path, bytes);
    ConfigReading reading = ReadConfiguration(pathText, NodeStatusConfig);
    Check(!IoErrorPending(), "the check left an error pending");
    Check(reading.openError == 0, "a regular file did not open");
    Check(BoardName.length == 0 && DataPath.length == 0 && NodeLimit.length == 0,
        "the check changed the program's own configuration");

    ProgramLines lines = ReadAsProgram(pathText);
    Check(FromText(reading.lines.boardName) == lines.boardName, "BoardName differs from the program's");
    Check(FromText(reading.lines.dataPath) == lines.dataPath, "DataPath differs from the program's");
    Check(FromText(reading.lines.nodeLimit) == lines.nodeLimit, "NodeLimit differs from the program's");

    std::string lineFeeds = bytes;
    std::replace(lineFeeds.begin(), lineFeeds.end(), '\r', '\n');
    WriteFile(path, lineFeeds);
    const std::size_t split = ReadAsProgram(pathText).boardName.size();
    if (reading.loneCarriageReturn)
        Check(split < lines.boardName.size(), "a lone CR was reported where none joins two lines");
    else
        Check(split == lines.boardName.size(), "a lone CR that joins two lines was not reported");
    return 0;
}
