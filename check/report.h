// report.h - the check's lines: composed in fixed buffers and printed, each
// program's status line, the configuration it reads, then one line per
// finding.
#pragma once

#include <cstddef>
#include <cstdint>

#include "findings.h"
#include "text.h"

// One line of the report, built piece by piece; what does not fit into
// its buffer is dropped, so a line of many long paths is cut, never lost.
class Line {
public:
    Line& Add(const char* text);
    Line& Add(const char* bytes, std::size_t count);
    Line& Add(const Text& text);
    Line& Add(std::uint64_t number);
    // A path or a text from a file, with control bytes shown as \xNN so
    // that a stray CR or an escape sequence cannot upset the terminal.
    Line& Visible(const char* bytes, std::size_t count);
    Line& Visible(const char* text);
    Line& Visible(const Text& text);
    // The same between quotes.
    Line& Quoted(const Text& text);

    const char* Bytes() const { return bytes_; }
    std::size_t Size() const { return size_; }
    void Clear() { size_ = 0; }

private:
    static constexpr std::size_t Capacity = 3072;
    std::size_t size_ = 0;
    char bytes_[Capacity];
};

// "1 record", "3 records": the count and the noun that fits it.
Line& AddCount(Line& line, std::uint64_t count, const char* singular, const char* plural);

void PrintLine(const Line& line);

// "tembrix: ok: ...", "tembrix: configuration: ...", then
// "tembrix: problem: ..." or "tembrix: notice: ..." for each finding.
void PrintAssessment(const ProgramAssessment& assessment);
