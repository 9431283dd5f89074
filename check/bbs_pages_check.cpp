// bbs-pages-check - tells a sysop, before a visitor sees it, what each page
// of the CGI directory will show, and why one would be empty or cut short.
#include <optional>
#include <string>
#include <vector>

#include "assessment.h"
#include "check_system.h"
#include "report.h"
#include "system.h"
#include "wording.h"

namespace {

constexpr int Whole = 0;
constexpr int Problems = 1;
constexpr int UsageError = 2;

// A web server that runs the check anyway (it once lay in the CGI
// directory, and a stray copy may) gets nothing of what it would print:
// that tells a stranger where the BBS keeps its files.
const char RefusedAsCgi[] = "Status: 403 Forbidden\r\n"
                            "Content-Type: text/plain\r\n"
                            "\r\n"
                            "bbs-pages-check is the sysop's command; it does not answer web requests.\r\n";

int SayUsageError(const std::string& what)
{
    CheckSystem::WriteError("bbs-pages-check: " + Visible(what) + "\nTry 'bbs-pages-check --help'.\n");
    return UsageError;
}

struct Options {
    std::optional<std::string> directory;
    std::optional<std::string> user;
    bool help = false;
};

// The options, or the usage error to end with.
std::optional<Options> ReadArguments(const std::vector<std::string>& arguments)
{
    Options options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool option = !optionsEnded && argument.size() > 1 && argument[0] == '-';
        if (option && (argument == "-h" || argument == "--help")) {
            options.help = true;
            return options;
        }
        if (option && argument == "--") {
            optionsEnded = true;
        } else if (option && argument == "--user") {
            if (i + 1 == arguments.size()) {
                SayUsageError("--user needs the name of an account");
                return std::nullopt;
            }
            options.user = arguments[++i];
        } else if (option && argument.rfind("--user=", 0) == 0) {
            options.user = argument.substr(7);
        } else if (option) {
            SayUsageError("unknown option " + argument);
            return std::nullopt;
        } else if (options.directory) {
            SayUsageError("only one directory can be checked at a time; also given: " + argument);
            return std::nullopt;
        } else {
            options.directory = argument;
        }
    }
    return options;
}

std::string ProgramNames()
{
    std::string names;
    for (const CheckedProgram& program : CheckedPrograms)
        names += (names.empty() ? "" : ", ") + std::string(program.config->program);
    return names;
}

} // namespace

int main(int argc, char** argv)
{
    if (CheckSystem::StartedAsCgiProgram()) {
        CheckSystem::WriteOut(RefusedAsCgi);
        return Whole;
    }
    const std::optional<Options> options = ReadArguments({argv + 1, argv + argc});
    if (!options)
        return UsageError;
    if (options->help) {
        CheckSystem::WriteOut(CheckSystem::HelpText(BBS_CGI_DIRECTORY));
        return Whole;
    }
    // Run by root, the web server's account (or the one given) is taken
    // before anything is read.
    const CheckSystem::AccountTaken account = CheckSystem::TakeCheckingAccount(options->user);
    if (!account.taken)
        return SayUsageError(account.error);
    if (!account.said.empty())
        CheckSystem::WriteOut(Visible(account.said) + "\n");

    const std::string given = options->directory.value_or(BBS_CGI_DIRECTORY);
    const CheckSystem::ResolvedDirectory resolved = CheckSystem::ResolveDirectory(given);
    if (resolved.error != 0) {
        const Trouble trouble = CheckSystem::Describe(resolved.error).trouble;
        const char* why = trouble == Trouble::PathThroughFile ? ": not a directory"
            : trouble == Trouble::Denied ? ": cannot be reached by this account (permission denied)"
                                         : ": no such directory";
        return SayUsageError(given + why + "; give the CGI directory that holds the programs");
    }
    // The programs start in their own directory, so a relative DataPath is
    // read from there.
    CheckSystem::EnterDirectory(resolved.path);
    // With a trailing separator, as the programs' paths are composed.
    const std::string directory =
        resolved.path.back() == System::PathSeparator ? resolved.path : resolved.path + System::PathSeparator;

    Tally tally;
    for (const CheckedProgram& program : CheckedPrograms) {
        const std::optional<ProgramAssessment> assessment = AssessProgram(program, directory);
        if (!assessment)
            continue;
        CheckSystem::WriteOut(ReportLines(*assessment));
        tally.Add(*assessment);
    }
    if (tally.checked.empty())
        return SayUsageError(resolved.path + ": holds none of " + ProgramNames()
            + " or their .cfg files; give the CGI directory that holds the programs");
    CheckSystem::WriteOut(ReportEnd(directory, tally));
    return tally.problems == 0 ? Whole : Problems;
}
