// kit_test_support.cpp - texts and captured output for the kit's unit tests.
#include "kit_test_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

std::string ToStd(const Text& text)
{
    return std::string(text.chars, text.length);
}

// Assign stores at most 255 bytes, so a longer string comes back cut.
Text FromStd(const std::string& bytes)
{
    Text text;
    text.Assign(bytes.data(), bytes.size());
    return text;
}

// Flushes stdio, keeps a duplicate of descriptor 1 and points descriptor 1 at an unlinked
// temporary file that vanishes once closed. The kit's Output stream is saved for Finish to
// restore.
CapturedOutput::CapturedOutput() : savedStream_(Output)
{
    std::fflush(stdout);
    savedOutput_ = ::dup(STDOUT_FILENO);
    std::string name = (std::filesystem::temp_directory_path() / "kit_tests_output.XXXXXX").string();
    captureFile_ = ::mkstemp(name.data());
    if (savedOutput_ < 0 || captureFile_ < 0)
        throw std::runtime_error("cannot capture standard output");
    ::unlink(name.c_str());
    ::dup2(captureFile_, STDOUT_FILENO);
}

CapturedOutput::~CapturedOutput()
{
    if (!finished_)
        Finish();
}

// The kit's stream and stdio are flushed before descriptor 1 is put back; otherwise their buffered
// bytes would reach the real output. The file is then read from its start.
std::string CapturedOutput::Finish()
{
    FlushOutput();
    std::fflush(stdout);
    ::dup2(savedOutput_, STDOUT_FILENO);
    ::close(savedOutput_);
    Output = savedStream_;
    finished_ = true;

    std::string bytes;
    char piece[4096];
    ::lseek(captureFile_, 0, SEEK_SET);
    for (ssize_t got; (got = ::read(captureFile_, piece, sizeof piece)) > 0;)
        bytes.append(piece, static_cast<std::size_t>(got));
    ::close(captureFile_);
    return bytes;
}
