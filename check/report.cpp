// report.cpp - the check's lines, put together from the words of each
// program's assessment.
#include "report.h"

#include "assessment.h"
#include "check_system.h"
#include "wording.h"

namespace {

// Names are joined with ", " and nothing goes before the first, so {"tembrix", "quandelo"} gives
// "tembrix, quandelo" and an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

} // namespace

std::string ReportLines(const ProgramAssessment& assessment)
{
    const std::string program = std::string(assessment.program->config->program) + ": ";
    // Every line opens with the program's name and ": ". The status line and the configuration
    // line come first, then one line per finding in the findings' own order.
    std::string lines = program + WordStatus(assessment) + "\n" + program + WordConfigSource(assessment) + "\n";
    for (const Finding& finding : assessment.findings)
        lines += program + (finding.severity == Severity::Problem ? "problem: " : "notice: ")
            + WordFinding(assessment, finding) + "\n";
    return lines;
}

void Tally::Add(const ProgramAssessment& assessment)
{
    const std::string name = assessment.program->config->program;
    checked.push_back(name);
    problems += assessment.Problems();
    notices += assessment.Notices();
    // A program goes into the troubled list only for a problem; notices alone leave it out.
    if (assessment.Problems() > 0)
        troubled.push_back(name);
    // Once set, readAccess stays set for every later program.
    for (const Finding& finding : assessment.findings)
        readAccess = readAccess || finding.fix == Fix::AllowReading || finding.fix == Fix::AllowSearching;
}

std::string ReportEnd(const std::string& directory, const Tally& tally)
{
    // The advice is printed once, before the summary, whichever program's finding asked for it.
    // For example, checked {tembrix, bbs-status} with 1 problem in tembrix ends "checked tembrix,
    // bbs-status; 1 problem, 0 notices; to mend: tembrix".
    std::string end = tally.readAccess ? CheckSystem::ReadAccessAdvice : "";
    end += "summary: " + Visible(directory) + ": checked " + Joined(tally.checked) + "; "
        + Counted(static_cast<std::uint64_t>(tally.problems), "problem", "problems") + ", "
        + Counted(static_cast<std::uint64_t>(tally.notices), "notice", "notices");
    if (tally.problems > 0)
        end += "; to mend: " + Joined(tally.troubled);
    else
        end += tally.checked.size() == 1 ? "; the page will come out whole" : "; every page will come out whole";
    return end + "\n";
}
