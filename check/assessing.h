// assessing.h - what the parts of the assessment share while they work on
// one program: its configuration as read, and the findings so far.
//
// Every file is opened with the kit's own calls and every path composed as
// the programs compose it, so what the check finds is what the page meets.
// The kit keeps its failures in the pending I/O error; the check takes it
// after every call, so that one finding never hides the next.
#pragma once

#include <string>

#include "assessment.h"
#include "config_check.h"
#include "findings.h"
#include "text.h"

// Where the kit cuts every text it composes, the program's own path and a
// page's lines among them.
constexpr std::size_t TextLimit = sizeof(Text::chars);

inline std::string Str(const Text& text)
{
    return {text.chars, text.length};
}

inline Text ToText(const std::string& text)
{
    Text result;
    result.Assign(text.data(), text.size());
    return result;
}

struct Assessing {
    const CheckedProgram& program;
    ProgramAssessment& result;
    ConfigReading config;
    // DataPath's directory cannot be used: the data files' own findings
    // would only repeat it.
    bool dataDirectoryProblem = false;

    bool IsFeed() const { return program.kind == ProgramKind::StatusFeed; }

    // A path as the sysop finds it: a relative one from the CGI directory,
    // where the program starts.
    std::string Shown(const Text& path) const;

    void Add(Severity severity, std::string path, int configLine, Fix fix, FindingFacts facts);
};

// tembrix and 5morvane: the whole page is one file's records.
void AssessRecordPage(Assessing& assessing);
// The feed's callers and oneliners lists.
void AssessFeedLists(Assessing& assessing);
// The feed's privacy setting and hidden names, lines 5 and 6; hidden is
// set to the names as the feed takes them.
void AssessFeedPrivacy(Assessing& assessing, HiddenNames& hidden);
// quandelo's page, and the feed's nodes list.
void AssessNodes(Assessing& assessing);
