// page.h - the page frame around every table, and the composition of rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bytes.h"
#include "program.h"
#include "record_fields.h"
#include "text.h"

// The CGI header, the HTML page and the table up to an open row.
void WritePageHeader(const ProgramText& program);

// Closes the open row, the table and the page.
void WritePageFooter(const ProgramText& program);

// A table row's line, composed from fixed markup and from fields out of the
// BBS's files. Callers write these fields, so their characters that HTML
// gives meaning to are written as entities and never become markup.
//
// A line is made of up to three writes. Like any composed text each write
// is cut after its own 255th character, counted as stored before escaping:
// an entity is never split, and the bytes of a write can exceed 255. The
// line's bytes are those of its writes one after another, handed to the
// output stream as one piece.
class RowWrite {
public:
    static constexpr std::size_t MaxWrites = 3;
    static constexpr std::size_t WriteCut = 255;    // stored characters a write keeps
    static constexpr std::size_t LongestEntity = 6; // &quot;, checked where entities are made

    // Provided, so that RowWrite() does not clear the whole buffer first, as
    // value-initialising an object without a constructor of its own would.
    RowWrite() {} // NOLINT(modernize-use-equals-default)

    RowWrite& Markup(const Text& text) { return Add(text.chars, text.length); }
    // Fixed markup, its length known where it is written: copied whole in a
    // few instructions unless the cut falls inside it.
    template <std::size_t N>
    RowWrite& Markup(const char (&literal)[N])
    {
        constexpr std::size_t length = N - 1;
        if (length > WriteCut - stored_)
            return Add(literal, length);
        std::memcpy(bytes_ + size_, literal, length);
        size_ += length;
        stored_ = static_cast<std::uint8_t>(stored_ + length);
        return *this;
    }
    // Decimal, with a minus sign when negative: NumberText's characters.
    RowWrite& Number(std::int32_t value)
    {
        char digits[11];
        char* first = DecimalDigits(Magnitude(value), digits + sizeof digits);
        if (value < 0)
            *--first = '-';
        return Add(first, static_cast<std::size_t>(digits + sizeof digits - first));
    }
    RowWrite& Field(const Text& text) { return AddEscaped(text.chars, text.length); }
    // A field straight from its record, without a copy of its own.
    RowWrite& Field(const StoredChars& field) { return AddEscaped(field.chars, field.length); }
    // The same without its pipe colour codes (StripPipeCodes); a field
    // without a bar has none, and goes as it stands.
    RowWrite& CleanField(const StoredChars& field);

    // Ends the current write and starts the next one, with a cut of its own.
    // Past the last write, what follows counts towards the last write's cut.
    RowWrite& NextWrite();

    const char* Bytes() const { return bytes_; }
    std::size_t Size() const { return size_; }

    // Puts CR LF after the row's bytes, outside every cut, so that the line
    // is one plain write; nothing is added after it.
    void EndLine()
    {
        bytes_[size_++] = '\r';
        bytes_[size_++] = '\n';
    }

private:
    // Counts length characters towards the current write's cut and returns
    // how many of them fit.
    std::size_t Take(std::size_t length)
    {
        std::size_t room = WriteCut - stored_;
        std::size_t count = length < room ? length : room;
        stored_ = static_cast<std::uint8_t>(stored_ + count);
        return count;
    }
    // Markup is copied as it stands, in line: a row has a dozen pieces.
    RowWrite& Add(const char* chars, std::size_t length)
    {
        std::size_t count = Take(length);
        MoveBytes<WriteCut>(bytes_ + size_, chars, count);
        size_ += count;
        return *this;
    }
    RowWrite& AddEscaped(const char* chars, std::size_t length);

    std::uint8_t stored_ = 0; // characters of the current write, as stored
    std::uint8_t writes_ = 1;
    std::size_t size_ = 0;
    char bytes_[MaxWrites * WriteCut * LongestEntity + 2]; // and CR LF
};

void WriteText(const RowWrite& row);
// The row's bytes and CR LF; the row ends there.
void WriteLine(RowWrite& row);
