// config.cpp - finding and reading the configuration file.
#include "config.h"

#include "io.h"
#include "system.h"

Text BoardName;
Text DataPath;
Text NodeLimit;

Text ProgramDirectory()
{
    Text path = ProgramPath();
    while (path.length > 0 && path.chars[path.length - 1] != System::PathSeparator)
        --path.length;
    return path;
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

std::int32_t ReadConfigFile(const Text& path, int lines)
{
    TextFile file;
    OpenTextFile(file, path);
    if (std::int32_t error = TakeIoError(); error != 0)
        return error;

    // Errors while reading are not looked at: a failed read leaves the
    // error pending, and the page that follows stays empty.
    BoardName = ReadLine(file);
    DataPath = ReadLine(file);
    if (lines >= 3)
        NodeLimit = ReadLine(file);
    CloseFile(file);
    return 0;
}

void LoadConfig(const ProgramText& program)
{
    if (ReadConfigFile(ConcatText(ProgramDirectory(), program.configFileName), program.configLines) != 0)
        AnswerMissingConfig(program.missingConfigMessage);
}
