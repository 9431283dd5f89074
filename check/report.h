// report.h - the check's lines: composed in fixed buffers, one finding per
// line, each program's status line before its findings.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text.h"

// One line of the report, built piece by piece; what does not fit into
// its buffer is dropped, so a line of many long paths is cut, never lost.
class Line {
public:
    Line& Add(const char* text);
    Line& Add(const char* bytes, std::size_t count);
    Line& Add(const Text& text);
    Line& Add(std::uint64_t number);
    // A text from a file, between quotes, with control bytes shown as \xNN
    // so that a stray CR or escape cannot upset the terminal.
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

// What the check found about one program, held until its status is known.
class ProgramReport {
public:
    // Begins the report of a program, forgetting the one before.
    void Start(const char* program)
    {
        program_ = program;
        problems_ = notices_ = 0;
        status_.Clear();
        findingsSize_ = 0;
    }

    // A problem: the page will be empty, cut short or an error message.
    void Problem(const Line& text) { Keep("problem", text); ++problems_; }
    // Worth knowing; the page still comes out whole.
    void Notice(const Line& text) { Keep("notice", text); ++notices_; }
    // What the page will show, in a few words: "ok: 48 callers from ...".
    void Status(const Line& text) { status_ = text; }
    const Line& StatusLine() const { return status_; }

    int Problems() const { return problems_; }
    int Notices() const { return notices_; }

    // The status line, then each finding, one per line.
    void Print() const;

private:
    void Keep(const char* kind, const Line& text);

    const char* program_ = "";
    int problems_ = 0;
    int notices_ = 0;
    Line status_;
    static constexpr std::size_t FindingsCapacity = 32768;
    std::size_t findingsSize_ = 0;
    char findings_[FindingsCapacity];
};

void PrintLine(const Line& line);
