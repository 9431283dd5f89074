// config.h - each program's configuration file, beside its executable.
#pragma once

#include <cstdint>

#include "program.h"
#include "text.h"

// Set once by LoadConfig, empty before. NodeLimit is read by the node
// status page only.
extern Text BoardName;
extern Text DataPath;
extern Text NodeLimit;

// A program's configuration file: its name, and how many of its lines the
// program reads. One value per line, in this order.
struct ConfigFile {
    const char* program;  // the executable's file name, without ".exe"
    const char* fileName; // beside the executable
    int lines;
};

extern const ConfigFile LastCallersConfig; // tembrix.cfg: BoardName, DataPath
extern const ConfigFile NodeStatusConfig;  // quandelo.cfg: BoardName, DataPath, NodeLimit
extern const ConfigFile OnelinersConfig;   // 5morvane.cfg: BoardName, DataPath
extern const ConfigFile StatusFeedConfig;  // bbs-status.cfg: BoardName, DataPath, NodeLimit, ListLimit

// The line that holds each value, counted from 1: the order in which
// ReadConfigFile reads them, and a ConfigFile's lines count them.
enum ConfigLine : int { BoardNameLine = 1, DataPathLine, NodeLimitLine, ListLimitLine };

// The lines of a configuration file as they were read; a line the file
// lacks, or that its program does not read, is empty.
struct Configuration {
    Text boardName;
    Text dataPath;
    Text nodeLimit;
    Text listLimit;
};

// How many of the newest callers and oneliners the feed lists: ListLimit
// as a number from 1 to 10,000; anything else (no line, an empty one, no
// number, a number out of range) lists the default.
constexpr std::int32_t DefaultListLimit = 20;
constexpr std::int32_t LargestListLimit = 10000;
std::int32_t ListedRecords(const Text& listLimit);

// The directory of a path, up to and including its last separator; empty
// when the path has none.
Text DirectoryOf(const Text& path);

// The executable's directory.
Text ProgramDirectory();

// Where the program whose executable lies at executablePath (its full path,
// links resolved, as the system reports it to the program) reads its
// configuration file.
Text ConfigFilePath(const Text& executablePath, const ConfigFile& config);

// Reads the lines that config names from the file at path into lines.
// Answers 0, or the error that kept the file from opening (lines are then
// left as they were). Errors while reading are left pending, and the lines
// read before them kept.
std::int32_t ReadConfigFile(const Text& path, const ConfigFile& config, Configuration& lines);

// Reads the program's configuration lines into BoardName, DataPath and
// NodeLimit. When the file cannot be opened, answers with an error response
// carrying the program's message and ends the program.
void LoadConfig(const ProgramText& program);
