// check_system.h - what the check asks the operating system beyond the
// page kit: what a path is, and what this account may do with it. Nothing
// here opens a file, and nothing writes or changes one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text.h"

namespace CheckSystem {

enum class PathKind : std::uint8_t { Regular, Directory, Other };

struct PathFacts {
    std::int32_t error = 0; // 0, or the system's error code for the path
    PathKind kind = PathKind::Other;
    std::uint64_t size = 0;
};

// What the path names, links followed; a path holding a NUL byte is
// missing, as the kit's open takes it.
PathFacts Examine(const Text& path);
PathFacts Examine(const char* path);

// Whether this process's account may search a directory or run a file:
// the rights the web server's account would need, asked for the account
// that runs the check.
bool MaySearch(const Text& path);
bool MayExecute(const char* path);

// The system's own words for an error code.
const char* ErrorText(std::int32_t error);

// The absolute path of an existing directory, without a trailing
// separator (but "/" for the root); false, with error set, when there is
// none.
bool ResolveDirectory(const char* path, char* resolved, std::size_t capacity, std::int32_t& error);

// The absolute path of an existing file, links resolved, whole, as the
// system reports a program's own path to it; false when there is none or
// it does not fit.
bool ResolvePath(const char* path, char* resolved, std::size_t capacity);

// Makes directory the current one, as web servers do for a CGI program
// before they start it, so that relative data paths name the same files.
bool EnterDirectory(const char* directory);

// Whether a web server started this process as a CGI program: any of the
// variables every web server sets for its CGI programs, and no login shell
// does, is enough.
bool StartedAsCgiProgram();

// The whole of bytes to standard output or standard error; a reader that
// has gone away ends nothing.
void WriteOut(const char* bytes, std::size_t count);
void WriteError(const char* bytes, std::size_t count);

} // namespace CheckSystem
