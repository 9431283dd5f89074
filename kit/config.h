// config.h - the configuration file next to the executable.
#pragma once

#include <cstdint>

#include "program.h"
#include "text.h"

// Set once by LoadConfig, empty before. NodeLimit is read by the node
// status page only.
extern Text BoardName;
extern Text DataPath;
extern Text NodeLimit;

// The executable's directory, up to and including its last separator;
// empty when the path has none.
Text ProgramDirectory();

// Reads BoardName, DataPath and, when lines is 3 or more, NodeLimit from the
// configuration file at path. Answers 0, or the error that kept the file
// from opening (the values are then left as they were).
std::int32_t ReadConfigFile(const Text& path, int lines);

// Reads the program's configuration lines. When the file cannot be opened,
// answers with an error response carrying the program's message and ends
// the program.
void LoadConfig(const ProgramText& program);
