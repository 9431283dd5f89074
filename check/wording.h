// wording.h - the check's findings in the sysop's words: what the page
// will do, the file concerned, and how to mend it.
#pragma once

#include "findings.h"
#include "report.h"

// What the page will show, in a few words: "ok: 48 callers from ...".
Line& WordStatus(Line& line, const ProgramAssessment& assessment);

// Which configuration file the program reads, and why there when the
// executable is a link.
Line& WordConfigSource(Line& line, const ProgramAssessment& assessment);

// One finding: what happens, the file, the fix.
Line& WordFinding(Line& line, const ProgramAssessment& assessment, const Finding& finding);
