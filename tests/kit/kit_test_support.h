// kit_test_support.h - what the kit's unit tests share: texts from standard
// strings and captured standard output. Temporary directories, child
// processes and expected text come from the end-to-end tests' support.
#pragma once

#include <string>

#include "expected_page.h"
#include "io.h"
#include "run_program.h"
#include "temporary_directory.h"
#include "text.h"

using PageFixture::Describe;
using PageFixture::Repeat;
using PageFixture::RunFunction;
using PageFixture::RunOptions;
using PageFixture::RunProgram;
using PageFixture::RunResult;
using PageFixture::TemporaryDirectory;

std::string ToStd(const Text& text);

// Cut at 255 characters, as storing into a text cuts.
Text FromStd(const std::string& bytes);

// Everything written to file descriptor 1 while it lives; the output stream
// is put back as it was, even when a test closed it.
class CapturedOutput {
public:
    CapturedOutput();
    ~CapturedOutput();
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    // Restores standard output and returns what reached it.
    std::string Finish();

private:
    int savedOutput_;
    int captureFile_;
    TextFile savedStream_;
    bool finished_ = false;
};
