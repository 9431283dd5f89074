// read_fault.h - a program run as a web server runs it, with a fault in the
// reading of one of its data files at a chosen offset: a read that fails, or
// the file cut short at the moment the reader reaches that offset.
//
// The program runs under ptrace: at the entry of each read of the file
// whose bytes cover the offset, the fault strikes. A failing read fails
// every time it covers the offset, as a bad sector does; a cut happens once.
// Linux on x86_64 only, for this build's own programs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "run_program.h"

namespace PageFixture {

enum class ReadFaultKind {
    None,     // the run as it would be without a fault
    Fails,    // every read that covers the offset fails with EIO
    CutShort, // the file is cut to the offset when a read first covers it
};

struct ReadFault {
    std::filesystem::path file;
    std::uint64_t offset = 0;
    ReadFaultKind kind = ReadFaultKind::None;
};

// True where the fault can be injected; otherwise why not.
bool ReadFaultsAvailable(std::string& why);

// Runs executable in its own directory, stdin /dev/null, an empty
// environment, stdout and stderr captured, killed after ten seconds.
// faultsStruck counts the reads that the fault changed.
RunResult RunWithReadFault(const std::filesystem::path& executable, const ReadFault& fault, int& faultsStruck);

} // namespace PageFixture
