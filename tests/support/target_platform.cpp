// target_platform.cpp - running the programs of the Linux build, or of the Windows build under Wine.
#include "target_platform.h"

#include <cstdio>
#include <cstdlib>

namespace PageFixture {

namespace {

const char* Variable(const char* name)
{
    const char* value = std::getenv(name);
    // A variable set to the empty string counts as unset, so each caller below falls back to its
    // default.
    return value != nullptr && *value != '\0' ? value : nullptr;
}

} // namespace

bool WindowsMode()
{
    return Variable("PAGE_TESTS_WINDOWS_BUILD") != nullptr;
}

bool SkippedUnderWine(const std::string& caseName, const char* reason)
{
    // Outside Windows mode, or with no reason given, the case runs.
    if (!WindowsMode() || reason == nullptr)
        return false;
    // Printed in the same form as Google Test's own status lines.
    std::printf("[ SKIPPED  ] %s: not under Wine: %s\n", caseName.c_str(), reason);
    return true;
}

std::filesystem::path WindowsBuild()
{
    const char* build = Variable("PAGE_TESTS_WINDOWS_BUILD");
    return build != nullptr ? build : "";
}

std::string WineLoader()
{
    const char* wine = Variable("PAGE_TESTS_WINE");
    return wine != nullptr ? wine : "/usr/bin/wine";
}

std::vector<std::string> WineEnvironment()
{
    std::vector<std::string> environment;
    // Only these four pass on from the test's environment, and only when set and not empty; the
    // child otherwise gets only what the options give.
    for (const char* name : {"WINEPREFIX", "WINESERVER", "WINELOADER", "HOME"}) {
        if (const char* value = Variable(name))
            environment.push_back(std::string(name) + "=" + value);
    }
    // Unix file names in UTF-8, as Linux writes them.
    environment.push_back("LANG=C.UTF-8");
    // Turns off Wine's debug output, so the captured stderr holds only the program's own.
    environment.push_back("WINEDEBUG=-all");
    return environment;
}

std::string ExecutableName(const std::string& program)
{
    return WindowsMode() ? program + ".exe" : program;
}

std::filesystem::path BuiltExecutable(const std::string& program, const char* linuxBuiltPath)
{
    // Windows mode wins over PAGE_TESTS_PROGRAMS, which wins over this build's own path.
    if (WindowsMode())
        return WindowsBuild() / ExecutableName(program);
    if (const char* programs = Variable("PAGE_TESTS_PROGRAMS"))
        return std::filesystem::path(programs) / program;
    return linuxBuiltPath;
}

std::string Emulator()
{
    const char* emulator = Variable("PAGE_TESTS_EMULATOR");
    return emulator != nullptr ? emulator : "";
}

std::string TargetPath(const std::filesystem::path& path)
{
    if (!WindowsMode())
        return path.string();
    // Made absolute first, so a relative path still names the right file: /tmp/d/callers.dat
    // becomes Z:\tmp\d\callers.dat.
    std::string windows = "Z:" + std::filesystem::absolute(path).string();
    for (char& c : windows) {
        if (c == '/')
            c = '\\';
    }
    return windows;
}

char TargetSeparator()
{
    return WindowsMode() ? '\\' : '/';
}

RunResult RunOnTarget(const std::filesystem::path& executable, const RunOptions& options)
{
    // Neither Wine nor an emulator: the executable is run directly.
    if (!WindowsMode() && Emulator().empty())
        return RunProgram(executable, options);

    if (!WindowsMode()) {
        // qemu-user gives the program the arguments after its path, and
        // the environment it was started with.
        RunOptions emulated = options;
        // The executable becomes the emulator's first argument, ahead of the options' own
        // arguments, with the emulator itself as argv[0].
        emulated.arguments.insert(emulated.arguments.begin(), executable.string());
        emulated.argumentZero = Emulator();
        // Ten seconds more to allow for the emulator's start.
        emulated.timeLimit += std::chrono::seconds(10);
        return RunProgram(Emulator(), emulated);
    }

    // The program itself reads no environment and no arguments; what is
    // added here is Wine's alone.
    RunOptions underWine = options;
    underWine.arguments.insert(underWine.arguments.begin(), executable.string());
    underWine.argumentZero = WineLoader();
    // Wine's variables are added after the caller's own entries.
    for (std::string& variable : WineEnvironment())
        underWine.environment.push_back(variable);
    underWine.timeLimit += std::chrono::seconds(10);
    return RunProgram(WineLoader(), underWine);
}

} // namespace PageFixture
