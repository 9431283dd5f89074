// config.cpp - finding and reading the configuration file.
#include "config.h"

#include "io.h"
#include "system.h"

Text BoardName;
Text DataPath;
Text NodeLimit;

const ConfigFile LastCallersConfig = {"tembrix", "tembrix.cfg", 2};
const ConfigFile NodeStatusConfig = {"quandelo", "quandelo.cfg", 3};
const ConfigFile OnelinersConfig = {"5morvane", "5morvane.cfg", 2};
const ConfigFile StatusFeedConfig = {"bbs-status", "bbs-status.cfg", 4};

std::int32_t ListedRecords(const Text& listLimit)
{
    std::int32_t limit = ParseNumber(listLimit).value;
    return limit >= 1 && limit <= LargestListLimit ? limit : DefaultListLimit;
}

Text DirectoryOf(const Text& path)
{
    Text directory = path;
    while (directory.length > 0 && directory.chars[directory.length - 1] != System::PathSeparator)
        --directory.length;
    return directory;
}

Text ProgramDirectory()
{
    return DirectoryOf(ProgramPath());
}

Text ConfigFilePath(const Text& executablePath, const ConfigFile& config)
{
    return ConcatText(DirectoryOf(executablePath), config.fileName);
}

std::int32_t ReadConfigFile(const Text& path, const ConfigFile& config, Configuration& lines)
{
    TextFile file;
    OpenTextFile(file, path);
    if (std::int32_t error = TakeIoError(); error != 0)
        return error;

    Text* const order[] = {&lines.boardName, &lines.dataPath, &lines.nodeLimit, &lines.listLimit};
    static_assert(sizeof order / sizeof order[0] == ListLimitLine, "one value for each line");
    for (int line = 0; line < static_cast<int>(CountOf(order)); ++line)
        *order[line] = line < config.lines ? ReadLine(file) : Text();
    CloseFile(file);
    return 0;
}

// Without a header the web server cannot pass the message on as an error,
// so it comes as a plain-text error response.
[[noreturn]] static void AnswerMissingConfig(const char* message)
{
    WriteLine("Status: 500 Internal Server Error");
    WriteLine("Content-type: text/plain");
    WriteLine();
    WriteLine(message);
    ExitProgram(0);
}

static Configuration lines;

void LoadConfig(const ProgramText& program)
{
    if (ReadConfigFile(ConfigFilePath(ProgramPath(), *program.config), *program.config, lines) != 0)
        AnswerMissingConfig(program.missingConfigMessage);
    // Errors while reading are not looked at: a failed read leaves the
    // error pending, and the page that follows stays empty.
    BoardName = lines.boardName;
    DataPath = lines.dataPath;
    NodeLimit = lines.nodeLimit;
}
