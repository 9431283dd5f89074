// page.cpp - the page frame and the escaped composition of row writes.
#include "page.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "config.h"
#include "io.h"

// Where each line of the page header comes from: fixed text, or the
// program's own frame text.
enum class HeaderSource : std::uint8_t { Fixed, Title, Generator, Formatter, TableOpening, TitleRow, ColumnHeadings };

struct HeaderLine {
    HeaderSource source;
    const char* text = nullptr; // for Fixed
};

static constexpr HeaderLine HeaderLines[] = {
    {HeaderSource::Fixed, "Content-type: text/html"},
    {HeaderSource::Fixed, ""},
    {HeaderSource::Fixed, "<!HTTP/3.2 200 OK>"},
    {HeaderSource::Fixed, "<!Content-Type: text/html>"},
    // Credit, address and rights notice, as HTML comments.
    {HeaderSource::Fixed, "<!-- BBS web pages 1.00, made by the project's contributors, 2026 -->"},
    {HeaderSource::Fixed, "<!-- https://www.example.org/bbs-web-pages/ -->"},
    {HeaderSource::Fixed, "<!-- Copyright (c) 2026 the project's contributors. Released under the MIT License. -->"},
    {HeaderSource::Fixed, "<html>"},
    {HeaderSource::Fixed, "<head>"},
    {HeaderSource::Title},
    {HeaderSource::Generator},
    {HeaderSource::Formatter},
    {HeaderSource::Fixed, "</head><center>"},
    {HeaderSource::Fixed,
        "<body bgcolor=\"#808080\" text=\"#000000\" link=\"#00ffff\" vlink=\"#00ff00\" alink=\"#ff0000\">"},
    {HeaderSource::TableOpening},
    // The sysop's own board name is written as it stands, markup and all.
    {HeaderSource::TitleRow},
    {HeaderSource::ColumnHeadings},
    {HeaderSource::Fixed, "<tr>"},
};

// The frame's lines, gathered so that they reach standard output in one
// write: the same bytes as line by line, at the cost of one system call.
class FrameLines {
public:
    // Room for the header's lines or the longest footer, each a whole text
    // and its line end.
    static constexpr std::size_t MaxLines = std::max(std::size(HeaderLines), std::extent_v<decltype(PageFrameText::footer)>);
    static constexpr std::size_t LineBytes = sizeof(Text::chars) + 2;

    void Line(const Text& text)
    {
        std::memcpy(bytes_ + size_, text.chars, text.length);
        size_ += text.length;
        bytes_[size_++] = '\r';
        bytes_[size_++] = '\n';
    }
    void Write() const { WriteText(bytes_, size_); }

private:
    std::size_t size_ = 0;
    char bytes_[MaxLines * LineBytes];
};

static Text HeaderLineText(const HeaderLine& line, const PageFrameText& frame)
{
    switch (line.source) {
    case HeaderSource::Fixed:
        return line.text;
    case HeaderSource::Title:
        return frame.title;
    case HeaderSource::Generator:
        return frame.generator;
    case HeaderSource::Formatter:
        return frame.formatter;
    case HeaderSource::TableOpening:
        return frame.tableOpening;
    case HeaderSource::TitleRow:
        return ConcatText(ConcatText(frame.titlePrefix, BoardName), frame.titleSuffix);
    case HeaderSource::ColumnHeadings:
        return frame.columnHeadings;
    }
    return Text();
}

void WritePageHeader(const ProgramText& program)
{
    FrameLines lines;
    for (const HeaderLine& line : HeaderLines)
        lines.Line(HeaderLineText(line, program.frame));
    lines.Write();
}

void WritePageFooter(const ProgramText& program)
{
    FrameLines lines;
    for (int i = 0; i < program.frame.footerLines && i < static_cast<int>(std::size(program.frame.footer)); ++i)
        lines.Line(program.frame.footer[i]);
    lines.Write();
}

// The entity that stands for a character HTML gives meaning to, or null.
static constexpr const char* Entity(char c)
{
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    default:
        return nullptr;
    }
}

// The most bytes any one character becomes.
static constexpr std::size_t LongestEscape()
{
    std::size_t longest = 1;
    for (int c = 0; c < 256; ++c) {
        const char* entity = Entity(static_cast<char>(c));
        std::size_t length = 1;
        if (entity != nullptr) {
            length = 0;
            while (entity[length] != '\0')
                ++length;
        }
        longest = length > longest ? length : longest;
    }
    return longest;
}

RowWrite& RowWrite::Add(const char* chars, std::size_t length, bool escape)
{
    // The buffer holds every write cut and every character escaped.
    static_assert(LongestEscape() <= LongestEntity, "an entity is longer than the row buffer allows for");
    static_assert(WriteCut <= UINT8_MAX, "a write's stored characters are counted in a byte");

    // The cut counts characters as stored, so it is known before any of
    // them is escaped.
    std::size_t room = WriteCut - stored_;
    std::size_t count = length < room ? length : room;
    stored_ = static_cast<std::uint8_t>(stored_ + count);
    std::size_t plain = 0; // start of the characters not yet copied
    for (std::size_t i = 0; escape && i < count; ++i) {
        const char* entity = Entity(chars[i]);
        if (entity == nullptr)
            continue;
        std::memcpy(bytes_ + size_, chars + plain, i - plain);
        size_ += i - plain;
        std::size_t entityLength = std::strlen(entity);
        std::memcpy(bytes_ + size_, entity, entityLength);
        size_ += entityLength;
        plain = i + 1;
    }
    std::memcpy(bytes_ + size_, chars + plain, count - plain);
    size_ += count - plain;
    return *this;
}

RowWrite& RowWrite::NextWrite()
{
    if (writes_ < MaxWrites) {
        ++writes_;
        stored_ = 0;
    }
    return *this;
}

void WriteText(const RowWrite& row)
{
    WriteText(row.Bytes(), row.Size());
}

void WriteLine(const RowWrite& row)
{
    WriteLine(row.Bytes(), row.Size());
}
