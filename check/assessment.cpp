// assessment.cpp - one program assessed the way it will run: its
// executable, where it finds its configuration and what that says; the
// data files follow in record_assessment.cpp and node_assessment.cpp.
#include "assessment.h"

#include <algorithm>
#include <cstring>

#include "assessing.h"
#include "check_system.h"
#include "node_walk.h"
#include "system.h"

// The four programs in the order they are assessed and reported. quandelo has no records file, so
// its first data file is node 1's. The feed has no page text, so AssessConfigText makes no
// board-name length finding for it.
const CheckedProgram CheckedPrograms[4] = {
    {&LastCallersConfig, ProgramKind::LastCallers, &LastCallersProgram, &CallersFile},
    {&NodeStatusConfig, ProgramKind::NodeStatus, &NodeStatusProgram, nullptr},
    {&OnelinersConfig, ProgramKind::Oneliners, &OnelinersProgram, &OnelinersFile},
    {&StatusFeedConfig, ProgramKind::StatusFeed, nullptr, &CallersFile},
};

// Counts only Severity::Problem findings. Notices subtracts this from the total, so every other
// finding counts as a notice.
int ProgramAssessment::Problems() const
{
    return static_cast<int>(std::count_if(findings.begin(), findings.end(),
        [](const Finding& finding) { return finding.severity == Severity::Problem; }));
}

int ProgramAssessment::Notices() const
{
    return static_cast<int>(findings.size()) - Problems();
}

// Returns the first finding of that kind in list order, so one inserted at the front wins, or null
// when there is none. The pointer is only good while findings is left unchanged.
const Finding* ProgramAssessment::Find(FindingKind kind) const
{
    for (const Finding& finding : findings) {
        if (finding.Kind() == kind)
            return &finding;
    }
    return nullptr;
}

// result.directory ends in a separator, so a relative "data/" read from "/srv/cgi/" is shown as
// "/srv/cgi/data/". An absolute path is shown as written.
std::string Assessing::Shown(const Text& path) const
{
    const std::string text = Str(path);
    return CheckSystem::IsAbsolute(text) ? text : result.directory + text;
}

void Assessing::Add(Severity severity, std::string path, int configLine, Fix fix, FindingFacts facts)
{
    result.findings.push_back({severity, std::move(path), configLine, fix, std::move(facts)});
}

namespace {

// A missing path is told apart first. Anything else that cannot be examined, is not a regular
// file, or may not be executed by this account counts as not runnable.
Serving ExecutableServing(const std::string& path)
{
    const CheckSystem::PathFacts facts = CheckSystem::Examine(path);
    if (CheckSystem::IsMissing(facts.error))
        return Serving::ProgramMissing;
    if (facts.error != 0 || facts.kind != CheckSystem::PathKind::Regular || !CheckSystem::MayExecute(path))
        return Serving::ProgramNotRunnable;
    return Serving::Served;
}

// The first data file the program opens: the one the sysop must find
// where DataPath points.
Text FirstDataFile(const CheckedProgram& program, const Text& dataPath)
{
    return program.records != nullptr ? DataFilePath(dataPath, *program.records) : NodeFilePath(dataPath, 1);
}

// Where the program will look for its configuration: beside its own path,
// links resolved and cut as the kit cuts it; without an executable, beside
// where it belongs. A finding when the cut has cost the directory's end or
// the file's name.
void FindConfigPath(Assessing& assessing)
{
    ProgramAssessment& result = assessing.result;
    result.resolvedExecutable = CheckSystem::ResolvePath(result.executablePath);
    const std::string& programPath =
        result.resolvedExecutable.empty() ? result.executablePath : result.resolvedExecutable;
    result.configPath = Str(ConfigFilePath(ToText(programPath), *assessing.program.config));

    // The last separator's index is also the directory's length without it. For "/a/b/prog" that
    // is 4, and "x.cfg" then needs 4 + 1 + 5 = 10 characters. With no separator, npos + 1 wraps to
    // 0 and only the name's length is compared.
    const std::size_t directoryLength = programPath.rfind(System::PathSeparator);
    const std::size_t nameLength = std::strlen(assessing.program.config->fileName);
    // The last fact is the longest directory that would still leave room for the separator and the
    // name.
    if (directoryLength + 1 + nameLength > TextLimit)
        assessing.Add(Severity::Problem, result.configPath, 0, Fix::ShortenDirectory,
            Found::DirectoryPathTooLong{directoryLength, TextLimit, TextLimit - nameLength - 1});
}

void AssessConfigText(Assessing& assessing)
{
    const Configuration& lines = assessing.config.lines;
    const std::string& configPath = assessing.result.configPath;
    if (assessing.config.loneCarriageReturn)
        assessing.Add(Severity::Notice, configPath, 0, Fix::EndLinesWithLineFeed,
            Found::ConfigLoneCarriageReturn{Str(lines.boardName), Str(lines.dataPath), TextLimit});
    if (const ProgramText* page = assessing.program.page; page != nullptr) {
        // The title is prefix, board name and suffix in one Text. The longest name that fits is
        // TextLimit less both fixed parts: a limit of 255 with 20 bytes of frame leaves 235.
        const std::size_t longest =
            TextLimit - std::strlen(page->frame.titlePrefix) - std::strlen(page->frame.titleSuffix);
        if (lines.boardName.length > longest)
            assessing.Add(Severity::Notice, configPath, BoardNameLine, Fix::ShortenBoardName,
                Found::BoardNameTooLong{lines.boardName.length, TextLimit, longest});
    }

    // Notepad's UTF-8 with a byte order mark: the name's first bytes.
    if (Str(lines.boardName).rfind("\xef\xbb\xbf", 0) == 0)
        assessing.Add(Severity::Problem, configPath, BoardNameLine, Fix::SaveWithoutByteOrderMark,
            Found::ConfigByteOrderMark{});

    const Text& dataPath = lines.dataPath;
    const std::string dataPathText = Str(dataPath);
    const CheckSystem::DataPathFacts dataPathFacts = CheckSystem::ExamineDataPath(dataPathText);
    if (dataPathFacts.utf8 || dataPathFacts.lacksAnsi) {
        // A path that is both UTF-8 and beyond the ANSI code page gets one finding, reported as
        // UTF-8.
        const DataPathCoding coding = dataPathFacts.utf8 ? DataPathCoding::Utf8 : DataPathCoding::LacksAnsi;
        assessing.Add(Severity::Problem, configPath, DataPathLine, Fix::WriteAsciiDataPath,
            Found::DataPathEncoding{dataPathText, coding});
    }
    if (!dataPathFacts.mappedDrive.empty())
        assessing.Add(Severity::Problem, configPath, DataPathLine, Fix::WriteUncPath,
            Found::DataPathMappedDrive{dataPathText, dataPathFacts.mappedDrive,
                dataPathFacts.share.empty() ? std::string() : dataPathFacts.share + dataPathText.substr(2)});
    if (!dataPathText.empty() && (dataPathText.front() == ' ' || dataPathText.back() == ' '))
        assessing.Add(
            Severity::Notice, configPath, DataPathLine, Fix::RemoveSpaces, Found::DataPathSpaces{dataPathText});
    // Without a trailing separator, the path reported is the one composed from DataPath as
    // written. The meant directory and file are named only when the file composed with a separator
    // appended can be examined without error.
    if (!dataPathText.empty() && !CheckSystem::IsSeparator(dataPathText.back())) {
        const Text composed = FirstDataFile(assessing.program, dataPath);
        Text withSeparator = dataPath;
        withSeparator.Append(System::PathSeparator);
        const Text meantFile = FirstDataFile(assessing.program, withSeparator);
        Found::DataPathWithoutSeparator facts{dataPathText, Str(composed), {}, {}};
        if (CheckSystem::Examine(Str(meantFile)).error == 0) {
            facts.meant = Str(withSeparator);
            facts.meantPath = Str(meantFile);
        }
        assessing.Add(Severity::Notice, assessing.Shown(composed), DataPathLine, Fix::None, facts);
    }
    // A relative DataPath is read from the CGI directory, where the program starts, so the finding
    // names that directory.
    if (!CheckSystem::IsAbsolute(dataPathText))
        assessing.Add(Severity::Notice, configPath, DataPathLine, Fix::WriteAbsoluteDataPath,
            Found::DataPathRelative{dataPathText, assessing.result.directory});
}

// The directory that DataPath names, up to its last separator; nothing
// when it names none (the files are then in the current directory).
void AssessDataDirectory(Assessing& assessing)
{
    const Text directory = DirectoryOf(assessing.config.lines.dataPath);
    // DataPath holds no separator, so there is nothing to examine and dataDirectoryProblem stays
    // false.
    if (directory.length == 0)
        return;
    const CheckSystem::PathFacts facts = CheckSystem::Examine(Str(directory));
    if (facts.error == 0 && facts.kind == CheckSystem::PathKind::Directory) {
        if (CheckSystem::MaySearch(Str(directory)))
            return;
        assessing.Add(Severity::Problem, assessing.Shown(directory), 0, Fix::AllowSearching,
            Found::DataDirectoryNotSearchable{});
    } else {
        // An existing path that is not a directory is reported as a path through a file. Denied
        // asks for search rights, and any other failure asks for DataPath to be rewritten.
        const Failure failure =
            facts.error != 0 ? CheckSystem::Describe(facts.error) : Failure{Trouble::PathThroughFile, {}};
        assessing.Add(Severity::Problem, assessing.Shown(directory), DataPathLine,
            failure.trouble == Trouble::Denied ? Fix::AllowSearching : Fix::WriteDataPath,
            Found::DataDirectoryUnreachable{failure});
    }
    // Set after either failure, so the data files' own assessments can leave out what this already
    // says.
    assessing.dataDirectoryProblem = true;
}

void AssessConfigured(Assessing& assessing)
{
    // The configuration text and the directory come first, then the data files, chosen by the
    // program's kind.
    AssessConfigText(assessing);
    AssessDataDirectory(assessing);
    switch (assessing.program.kind) {
    case ProgramKind::LastCallers:
    case ProgramKind::Oneliners:
        AssessRecordPage(assessing);
        break;
    case ProgramKind::NodeStatus:
        AssessNodes(assessing);
        break;
    case ProgramKind::StatusFeed:
        AssessFeedLists(assessing);
        break;
    }
}

} // namespace

std::optional<ProgramAssessment> AssessProgram(const CheckedProgram& program, const std::string& directory)
{
    ProgramAssessment result;
    result.program = &program;
    result.directory = directory;
    result.executablePath = directory + CheckSystem::ExecutableName(program.config->program);
    // config stays empty until ReadConfiguration fills it below. result is held by reference, so
    // findings added through assessing land in this result.
    Assessing assessing{program, result, {}};

    // FindConfigPath must run first: it sets configPath, and its cut finding is the only one that
    // can exist yet. pathWhole therefore means the path survived intact.
    FindConfigPath(assessing);
    const bool pathWhole = result.findings.empty();
    const Serving serving = ExecutableServing(result.executablePath);
    assessing.config = ReadConfiguration(ToText(result.configPath), *program.config);
    const std::int32_t configError = assessing.config.openError;
    // With neither the executable nor its configuration present, nothing is reported and the
    // caller moves on to the next program.
    if (serving == Serving::ProgramMissing && CheckSystem::IsMissing(configError))
        return std::nullopt;

    // Said first: without a program there is no page at all.
    if (serving == Serving::ProgramMissing)
        result.findings.insert(result.findings.begin(), {Severity::Problem, result.executablePath, 0,
            Fix::InstallProgram, Found::ExecutableMissing{program.config->fileName}});
    else if (serving == Serving::ProgramNotRunnable)
        result.findings.insert(result.findings.begin(), {Severity::Problem, result.executablePath, 0,
            Fix::AllowRunning, Found::ExecutableNotRunnable{}});

    // When the path was cut, the open error follows from the cut, and the finding already added
    // says so.
    if (pathWhole && configError != 0) {
        const Failure failure = CheckSystem::Describe(configError);
        assessing.Add(Severity::Problem, result.configPath, 0,
            failure.trouble == Trouble::Denied ? Fix::AllowReading : Fix::WriteConfig,
            Found::ConfigUnopenable{failure});
    }

    // Without a readable configuration the page shows only an error message, and no data file is
    // assessed.
    if (configError != 0)
        result.status.outcome = PageOutcome::ErrorMessage;
    else
        AssessConfigured(assessing);
    // The files are checked all the same, for when the program is put back.
    result.status.serving = serving;
    return result;
}
