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
extern const ConfigFile StatusFeedConfig;  // bbs-status.cfg: BoardName, DataPath, NodeLimit, ListLimit, Privacy, Hidden

// The line that holds each value, counted from 1: the order in which
// ReadConfigFile reads them, and a ConfigFile's lines count them.
enum ConfigLine : int { BoardNameLine = 1, DataPathLine, NodeLimitLine, ListLimitLine, PrivacyLine, HiddenLine };

// The lines of a configuration file as they were read; a line the file
// lacks, or that its program does not read, is empty.
struct Configuration {
    Text boardName;
    Text dataPath;
    Text nodeLimit;
    Text listLimit;
    Text privacy;
    Text hidden;
};

// How many of the newest callers and oneliners the feed lists: ListLimit
// as a number from 1 to 10,000; anything else (no line, an empty one, no
// number, a number out of range) lists the default.
constexpr std::int32_t DefaultListLimit = 20;
constexpr std::int32_t LargestListLimit = 10000;
std::int32_t ListedRecords(const Text& listLimit);

// What the feed publishes of the people on the board, line 5.
enum class Privacy : std::uint8_t {
    Full,        // names and locations
    NoLocations, // names only
    Initials,    // no locations, names as initials: "J. W."
};

struct PrivacySetting {
    Privacy privacy = Privacy::Full;
    // False for a word other than the three: it is taken as Initials, the
    // most private, so that a typo never publishes more than was meant.
    bool recognised = true;
};

// The word compared ignoring ASCII case and the spaces and tabs around it:
// "full", "no-locations" or "initials"; a missing or empty line is Full.
PrivacySetting ParsePrivacy(const Text& line);

// The setting as the configuration spells it.
const char* PrivacyName(Privacy privacy);

// The names the feed leaves out, line 6: separated by commas, each without
// its pipe codes and the spaces and tabs around it; an empty one is
// ignored. The line is UTF-8 when its bytes are valid UTF-8, otherwise code
// page 437, as BoardName is.
struct HiddenNames {
    // A line of 255 characters holds at most 128 names.
    static constexpr int Most = 128;
    // The names the line gives.
    int count = 0;
    // Those the BBS's records can hold, in code page 437 as they store
    // them; a name with a character the code page lacks can match nothing.
    int kept = 0;
    std::uint8_t start[Most] = {};
    std::uint8_t length[Most] = {};
    char bytes[255] = {};
};

void ParseHiddenNames(const Text& line, HiddenNames& names);

// With hidden names the feed looks back from a file's end over this many
// times ListLimit records at most for ListLimit that are not hidden, so
// that its cost stays that of ListLimit records however large the file;
// a list whose newest records are nearly all hidden shows fewer.
constexpr std::uint64_t HiddenReadBackFactor = 8;

// True when text (code page 437, its pipe codes removed) equals one of the
// names, ignoring ASCII case.
bool IsHiddenName(const HiddenNames& names, const char* text, std::size_t length);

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
