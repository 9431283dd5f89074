// assessment.cpp - one program assessed the way it will run: its
// executable, where it finds its configuration and what that says; the
// data files follow in record_assessment.cpp and node_assessment.cpp.
#include "assessment.h"

#include <cerrno>
#include <cstring>

#include "assessing.h"
#include "check_system.h"
#include "data_files.h"
#include "system.h"

const CheckedProgram CheckedPrograms[4] = {
    {&LastCallersConfig, ProgramKind::LastCallers, &LastCallersProgram},
    {&NodeStatusConfig, ProgramKind::NodeStatus, &NodeStatusProgram},
    {&OnelinersConfig, ProgramKind::Oneliners, &OnelinersProgram},
    {&StatusFeedConfig, ProgramKind::StatusFeed, nullptr},
};

int ProgramAssessment::Problems() const
{
    int problems = 0;
    for (int i = 0; i < findingCount; ++i)
        problems += findings[i].severity == Severity::Problem ? 1 : 0;
    return problems;
}

int ProgramAssessment::Notices() const
{
    return findingCount - Problems();
}

const Finding* ProgramAssessment::Find(FindingKind kind) const
{
    for (int i = 0; i < findingCount; ++i) {
        if (findings[i].kind == kind)
            return &findings[i];
    }
    return nullptr;
}

Finding& Assessing::Add(FindingKind kind, Severity severity)
{
    // The assessment makes fewer findings than there is room for; should
    // that change, the last one gives way rather than memory outside.
    if (result.findingCount < ProgramAssessment::Capacity)
        ++result.findingCount;
    Finding& finding = result.findings[result.findingCount - 1];
    finding = Finding();
    finding.kind = kind;
    finding.severity = severity;
    return finding;
}

namespace {

// The longest path the kit keeps of the executable's own path, and of any
// path it composes.
constexpr std::size_t LongestPath = 255;

Serving ExecutableServing(const char* path)
{
    CheckSystem::PathFacts facts = CheckSystem::Examine(path);
    if (facts.error == ENOENT)
        return Serving::ProgramMissing;
    if (facts.error != 0 || facts.kind != CheckSystem::PathKind::Regular || !CheckSystem::MayExecute(path))
        return Serving::ProgramNotRunnable;
    return Serving::Served;
}

// Where the program will look for its configuration: beside its own path,
// links resolved and cut as the kit cuts it; without an executable,
// beside where it belongs. True when that is the whole path beside it;
// false when the cut has cost the directory's end or the file's name.
bool FindConfigPath(Assessing& assessing, const char* executable)
{
    ProgramAssessment& result = assessing.result;
    const char* programPath = executable;
    if (CheckSystem::ResolvePath(executable, result.resolvedExecutable, sizeof result.resolvedExecutable))
        programPath = result.resolvedExecutable;
    Text cut;
    cut.Assign(programPath, std::strlen(programPath));
    result.configPath = ConfigFilePath(cut, *assessing.program.config);

    const char* lastSeparator = std::strrchr(programPath, System::PathSeparator);
    const std::size_t directoryLength = lastSeparator == nullptr ? 0 : static_cast<std::size_t>(lastSeparator - programPath) + 1;
    return directoryLength + std::strlen(assessing.program.config->fileName) <= LongestPath;
}

void AssessConfigText(Assessing& assessing)
{
    const Configuration& lines = assessing.config.lines;
    ProgramAssessment& result = assessing.result;
    if (assessing.config.loneCarriageReturn) {
        Finding& finding = assessing.Add(FindingKind::ConfigLoneCarriageReturn, Severity::Notice);
        finding.path = result.configPath;
        finding.text = lines.boardName;
        finding.detail = lines.dataPath;
    }
    if (const ProgramText* page = assessing.program.page; page != nullptr) {
        const std::size_t longest =
            LongestPath - std::strlen(page->frame.titlePrefix) - std::strlen(page->frame.titleSuffix);
        if (lines.boardName.length > longest) {
            Finding& finding = assessing.Add(FindingKind::BoardNameTooLong, Severity::Notice);
            finding.path = result.configPath;
            finding.configLine = 1;
            finding.count = lines.boardName.length;
            finding.suggested = longest;
        }
    }

    const Text& dataPath = lines.dataPath;
    if (dataPath.length > 0 && (dataPath.chars[0] == ' ' || dataPath.chars[dataPath.length - 1] == ' ')) {
        Finding& finding = assessing.Add(FindingKind::DataPathSpaces, Severity::Notice);
        finding.path = result.configPath;
        finding.configLine = 2;
        finding.text = dataPath;
    }
    if (dataPath.length > 0 && dataPath.chars[dataPath.length - 1] != System::PathSeparator) {
        const char* fileName = assessing.program.kind == ProgramKind::Oneliners ? OnelinersFile.fileName
            : assessing.program.kind == ProgramKind::NodeStatus                 ? "chat1.dat"
                                                                                : CallersFile.fileName;
        Finding& finding = assessing.Add(FindingKind::DataPathWithoutSeparator, Severity::Notice);
        finding.path = ConcatText(dataPath, fileName);
        finding.configLine = 2;
        finding.text = dataPath;
        Text withSeparator = dataPath;
        withSeparator.Append(System::PathSeparator);
        if (CheckSystem::Examine(ConcatText(withSeparator, fileName)).error == 0)
            finding.detail = withSeparator;
    }
    if (dataPath.length == 0 || dataPath.chars[0] != System::PathSeparator) {
        Finding& finding = assessing.Add(FindingKind::DataPathRelative, Severity::Notice);
        finding.path = result.configPath;
        finding.configLine = 2;
        finding.text = dataPath;
    }
}

// The directory that DataPath names, up to its last separator; nothing
// when it names none (the files are then in the current directory).
void AssessDataDirectory(Assessing& assessing)
{
    const Text directory = DirectoryOf(assessing.config.lines.dataPath);
    if (directory.length == 0)
        return;
    CheckSystem::PathFacts facts = CheckSystem::Examine(directory);
    if (facts.error == 0 && facts.kind == CheckSystem::PathKind::Directory) {
        if (CheckSystem::MaySearch(directory))
            return;
        assessing.Add(FindingKind::DataDirectoryNotSearchable, Severity::Problem).path = directory;
    } else {
        Finding& finding = assessing.Add(FindingKind::DataDirectoryUnreachable, Severity::Problem);
        finding.path = directory;
        finding.error = facts.error == 0 ? ENOTDIR : facts.error;
        finding.configLine = 2;
    }
    assessing.dataDirectoryProblem = true;
}

void AssessConfigured(Assessing& assessing)
{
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

bool AssessProgram(const CheckedProgram& program, const char* directory, ProgramAssessment& result)
{
    result.program = &program;
    result.directory = directory;
    result.findingCount = 0;
    result.status = PageStatus{};
    result.resolvedExecutable[0] = '\0';
    Assessing assessing{program, result, {}};

    char executable[sizeof result.resolvedExecutable + 64];
    const std::size_t directoryLength = std::strlen(directory);
    const std::size_t nameLength = std::strlen(program.config->program);
    if (directoryLength + nameLength >= sizeof executable)
        return false;
    // The directory's bytes, then the name with its terminating NUL.
    std::memcpy(executable, directory, directoryLength + 1);
    std::memcpy(executable + directoryLength, program.config->program, nameLength);
    executable[directoryLength + nameLength] = '\0';
    result.executablePath.Assign(executable, directoryLength + nameLength);

    const bool pathWhole = FindConfigPath(assessing, executable);
    const Serving serving = ExecutableServing(executable);
    assessing.config = ReadConfiguration(result.configPath, *program.config);
    if (serving == Serving::ProgramMissing && assessing.config.openError == ENOENT)
        return false;

    if (serving == Serving::ProgramMissing)
        assessing.Add(FindingKind::ExecutableMissing, Severity::Problem).path = result.executablePath;
    else if (serving == Serving::ProgramNotRunnable)
        assessing.Add(FindingKind::ExecutableNotRunnable, Severity::Problem).path = result.executablePath;

    if (!pathWhole) {
        Finding& finding = assessing.Add(FindingKind::DirectoryPathTooLong, Severity::Problem);
        finding.path = result.configPath;
        const char* programPath = result.resolvedExecutable[0] != '\0' ? result.resolvedExecutable : executable;
        finding.bytes = static_cast<std::uint64_t>(std::strrchr(programPath, System::PathSeparator) - programPath);
        finding.suggested = LongestPath - std::strlen(program.config->fileName) - 1;
    } else if (assessing.config.openError != 0) {
        Finding& finding = assessing.Add(FindingKind::ConfigUnopenable, Severity::Problem);
        finding.path = result.configPath;
        finding.error = assessing.config.openError;
    }

    if (assessing.config.openError != 0) {
        result.status.outcome = PageOutcome::ErrorMessage;
    } else {
        AssessConfigured(assessing);
    }
    // The files are checked all the same, for when the program is put back.
    result.status.serving = serving;
    return true;
}
