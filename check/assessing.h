// assessing.h - what the parts of the assessment share while they work on
// one program: its configuration as read, and the findings so far.
//
// Every file is opened with the kit's own calls and every path composed as
// the programs compose it, so what the check finds is what the page meets.
// The kit keeps its failures in the pending I/O error; the check takes it
// after every call, so that one finding never hides the next.
#pragma once

#include "assessment.h"
#include "config_check.h"
#include "findings.h"

struct Assessing {
    const CheckedProgram& program;
    ProgramAssessment& result;
    ConfigReading config;
    // DataPath's directory cannot be used: the data files' own findings
    // would only repeat it.
    bool dataDirectoryProblem = false;

    bool IsFeed() const { return program.kind == ProgramKind::StatusFeed; }

    // A new finding; when the list is full, the last one is overwritten, so
    // that counting problems stays right.
    Finding& Add(FindingKind kind, Severity severity);
};

// tembrix and 5morvane: the whole page is one file's records.
void AssessRecordPage(Assessing& assessing);
// The feed's callers and oneliners lists.
void AssessFeedLists(Assessing& assessing);
// quandelo's page, and the feed's nodes list.
void AssessNodes(Assessing& assessing);
