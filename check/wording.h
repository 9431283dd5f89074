// wording.h - the check's findings in the sysop's words: what the page
// will do, the file concerned, and how to mend it. Every figure and every
// choice comes decided in the assessment; the words only say them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "findings.h"

// A path or a text from a file, with control bytes shown as \xNN so that a
// stray CR or an escape sequence cannot upset the terminal.
std::string Visible(std::string_view text);

// "1 record", "3 records": the count and the noun that fits it.
std::string Counted(std::uint64_t count, const char* singular, const char* plural);

// What the page will show, in a few words: "ok: 48 callers from ...".
std::string WordStatus(const ProgramAssessment& assessment);

// Which configuration file the program reads, and why there when the
// executable is a link.
std::string WordConfigSource(const ProgramAssessment& assessment);

// One finding: what happens, the file, the fix.
std::string WordFinding(const ProgramAssessment& assessment, const Finding& finding);
