// sample_board.h - the healthy board every test that needs one sets up: its
// records, with text that needs escaping and pipe codes, a program set up
// to show them, and the rows each page shows for them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "bbs_records.h"
#include "program_sandbox.h"

namespace PageFixture {

inline const std::string BoardName = "Reliable BBS";

// Record number i of each file; every field stays within its room.
Caller SampleCaller(int i);
Node SampleNode(int i); // waiting for odd i, in use for even i
Oneliner SampleOneliner(int i);

std::string CallersFile(int count);
std::string OnelinersFile(int count);

// callers.dat and oneliner.dat of recordCount records each, chat1.dat up to
// chat<nodeCount>.dat, in directory.
void WriteSampleData(const std::filesystem::path& directory, int recordCount, int nodeCount = 4);

// A program's configuration lines: BoardName, dataPath and, for the node
// page and the feed, nodeCount + 1 as the limit. For a directory of
// several programs, each .cfg written from its own lines.
std::vector<std::string> SampleConfigLines(const BuiltProgram& program, const std::string& dataPath,
    int nodeCount = 4);
void WriteSampleConfig(const ProgramSandbox& sandbox, const std::string& dataPath, int nodeCount = 4);

// Both, with the sandbox's own directory holding the data.
void InstallSampleBoard(const ProgramSandbox& sandbox, int recordCount, int nodeCount = 4);

// The data file a program reads first: callers.dat, chat1.dat, oneliner.dat.
std::string FirstDataFile(const BuiltProgram& program);

// The rows one of the three pages shows for the board (whole lines, CR LF
// included): the first count callers or oneliners, or nodes 1 to count.
// Their cells are typed out here as a visitor's browser gets them, escaped
// and cleaned, not made by the pages' code.
std::string SampleRows(const BuiltProgram& program, int count);

} // namespace PageFixture
