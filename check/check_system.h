// check_system.h - what the check asks the operating system beyond the
// page kit: what a path is, what this account may do with it, and whose
// account that is. Nothing here opens a data file, and nothing writes or
// changes one. check_system_posix.cpp and account_posix.cpp answer on Linux;
// another system answers with files of its own beside them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "findings.h"

namespace CheckSystem {

enum class PathKind : std::uint8_t { Regular, Directory, Other };

struct PathFacts {
    std::int32_t error = 0; // 0, or the system's error code for the path
    PathKind kind = PathKind::Other;
};

// What the path names, links followed; a path holding a NUL byte is
// missing, as the kit's open takes it.
PathFacts Examine(const std::string& path);

// Whether this process's account may search a directory or run a file:
// the rights the web server's account would need, asked for the account
// that runs the check.
bool MaySearch(const std::string& path);
bool MayExecute(const std::string& path);

// An error code of the system or of the kit's open, told apart as the
// sysop's fix needs it, with the system's own words for it.
Failure Describe(std::int32_t error);
bool IsMissing(std::int32_t error);

// The file name of a program's executable: "tembrix", on Windows "tembrix.exe".
std::string ExecutableName(const std::string& program);

// Whether a character ends a directory in a path: on Windows / as well as \.
bool IsSeparator(char c);

// Whether a path is absolute, as the programs take DataPath.
bool IsAbsolute(const std::string& path);

// What the system makes of DataPath's bytes before they reach the file
// system (Windows: the code pages, and drive letters mapped to a share);
// Linux takes them as they are.
struct DataPathFacts {
    bool utf8 = false;        // multi-byte UTF-8 sequences, as an editor saved them
    bool lacksAnsi = false;   // OEM characters without an ANSI one
    std::string mappedDrive;  // "M:" when it lies on a mapped network drive
    std::string share;        // that drive's \\server\share, when the system says
};
DataPathFacts ExamineDataPath(const std::string& dataPath);

// The absolute path of an existing directory, without a trailing
// separator (but "/" for the root); otherwise why there is none.
struct ResolvedDirectory {
    std::string path;
    std::int32_t error = 0;
};
ResolvedDirectory ResolveDirectory(const std::string& path);

// The absolute path of an existing file, links resolved, as the system
// reports a program's own path to it; empty when there is none.
std::string ResolvePath(const std::string& path);

// Makes directory the current one, as web servers do for a CGI program
// before they start it, so that relative data paths name the same files.
bool EnterDirectory(const std::string& directory);

// Whether a web server started this process as a CGI program: any of the
// variables every web server sets for its CGI programs, and no login shell
// does, is enough.
bool StartedAsCgiProgram();

// The whole of bytes to standard output or standard error; a reader that
// has gone away ends nothing.
void WriteOut(std::string_view bytes);
void WriteError(std::string_view bytes);

// The account the check reads with: run by root it takes the web server's
// account, or the one named, for good, so that it sees the files as the
// pages will. What to say first ("checking as ..."), or, for a usage
// error, what went wrong.
struct AccountTaken {
    bool taken = true;
    std::string said;  // the first output line when taken, empty for none
    std::string error; // when not taken
};
AccountTaken TakeCheckingAccount(const std::optional<std::string>& user);

// The command's --help, naming the directory checked without one, and
// the advice on giving the web server's account read access, printed once
// when a finding needs it.
std::string HelpText(const std::string& defaultDirectory);
extern const char ReadAccessAdvice[];

} // namespace CheckSystem
