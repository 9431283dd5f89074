// assessment.h - one program of the CGI directory assessed the way it will
// run: its executable, its configuration, its data files. The result is
// data (findings.h); wording.h puts it into words.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "config.h"
#include "data_files.h"
#include "findings.h"
#include "program.h"

enum class ProgramKind : std::uint8_t { LastCallers, NodeStatus, Oneliners, StatusFeed };

struct CheckedProgram {
    const ConfigFile* config; // its name, and its configuration file's
    ProgramKind kind;
    const ProgramText* page;        // the page's fixed text; none for the feed
    const DataFileLayout* records;  // the file of the page's rows, or the feed's first; none for the nodes
};

// tembrix, quandelo, 5morvane and bbs-status, the JSON feed.
extern const CheckedProgram CheckedPrograms[4];

// Assesses the program in directory (its absolute path with a trailing
// separator, the current directory of the check, as the web server makes
// it for the program). None when neither its executable nor its
// configuration is there: nothing to check.
std::optional<ProgramAssessment> AssessProgram(const CheckedProgram& program, const std::string& directory);
