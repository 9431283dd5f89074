// report.h - the check's output: each program's status line, the
// configuration it reads and one line per finding, then, once, the advice
// on read access when a finding calls for it, and the summary.
#pragma once

#include <string>
#include <vector>

#include "findings.h"

// "tembrix: ok: ...", "tembrix: configuration: ...", then
// "tembrix: problem: ..." or "tembrix: notice: ..." for each finding.
std::string ReportLines(const ProgramAssessment& assessment);

// What the programs checked came to, gathered for the summary.
struct Tally {
    std::vector<std::string> checked;
    std::vector<std::string> troubled; // with a problem
    int problems = 0;
    int notices = 0;
    bool readAccess = false; // a finding's fix is read or search access

    void Add(const ProgramAssessment& assessment);
};

// The advice on read access, when asked for, and the summary line.
std::string ReportEnd(const std::string& directory, const Tally& tally);
