// program_check.h - one program of the CGI directory checked the way it
// will run: its executable, its configuration, its data files.
#pragma once

#include <cstdint>

#include "config.h"
#include "program.h"
#include "report.h"
#include "text.h"

enum class ProgramKind : std::uint8_t { LastCallers, NodeStatus, Oneliners, StatusFeed };

struct CheckedProgram {
    const ConfigFile* config; // its name, and its configuration file's
    ProgramKind kind;
    const ProgramText* page;    // the page's fixed text; none for the feed
};

// tembrix, quandelo, 5morvane and bbs-status, the JSON feed.
extern const CheckedProgram CheckedPrograms[4];

// Checks the program in directory (its absolute path with a trailing
// separator, the current directory of the check) into report. False when
// neither its executable nor its configuration is there: nothing to check.
bool CheckProgram(const CheckedProgram& program, const Text& directory, ProgramReport& report);
