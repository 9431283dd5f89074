// page.cpp - the page frame and the escaped composition of row writes.
#include "page.h"

#include <cstdint>
#include <cstring>

#include "config.h"
#include "fields.h"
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
    for (const HeaderLine& line : HeaderLines)
        WriteLine(HeaderLineText(line, program.frame));
}

void WritePageFooter(const ProgramText& program)
{
    for (int i = 0; i < program.frame.footerLines && i < static_cast<int>(CountOf(program.frame.footer)); ++i)
        WriteLine(program.frame.footer[i]);
}

// The entities that stand for the characters HTML gives meaning to, and
// for each byte the number of its entity, 0 for none: one look-up tells a
// plain character, the common case, from one to escape.
struct Entity {
    const char* text;
    std::size_t length;
};

static constexpr Entity Entities[] = {{"", 0}, {"&amp;", 5}, {"&lt;", 4}, {"&gt;", 4}, {"&quot;", 6}};

// The row buffer holds every write cut with every character escaped.
static constexpr bool EntitiesFitTheRowBuffer()
{
    for (const Entity& entity : Entities) {
        std::size_t length = 0;
        while (entity.text[length] != '\0')
            ++length;
        if (length != entity.length || length > RowWrite::LongestEntity)
            return false;
    }
    return true;
}
static_assert(EntitiesFitTheRowBuffer(), "an entity's length is wrong or longer than the row buffer allows for");
static_assert(RowWrite::WriteCut <= UINT8_MAX, "a write's stored characters are counted in a byte");

static constexpr auto EntityNumbers = [] {
    struct {
        std::uint8_t of[256];
    } table = {};
    table.of[static_cast<unsigned char>('&')] = 1;
    table.of[static_cast<unsigned char>('<')] = 2;
    table.of[static_cast<unsigned char>('>')] = 3;
    table.of[static_cast<unsigned char>('"')] = 4;
    return table;
}();

// The position of the first character of chars that has an entity, or
// count. Most fields have none: eight characters are looked at in a few
// instructions, as one word in which a byte equal to one of the four shows.
static std::size_t FirstToEscape(const char* chars, std::size_t count)
{
    constexpr std::uint64_t Ones = 0x0101010101010101u;
    constexpr std::uint64_t Highs = 0x8080808080808080u;
    auto holds = [](std::uint64_t word, unsigned char byte) {
        std::uint64_t x = word ^ (Ones * byte);
        return (x - Ones) & ~x & Highs;
    };
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, chars + i, 8);
        if ((holds(word, '&') | holds(word, '<') | holds(word, '>') | holds(word, '"')) != 0)
            break;
    }
    while (i < count && EntityNumbers.of[static_cast<unsigned char>(chars[i])] == 0)
        ++i;
    return i;
}

RowWrite& RowWrite::AddEscaped(const char* chars, std::size_t length)
{
    // The cut counts characters as stored, so it is known before any of
    // them is escaped.
    std::size_t count = Take(length);
    std::size_t plain = 0; // start of the characters not yet copied
    for (std::size_t i = FirstToEscape(chars, count); i < count; ++i) {
        std::uint8_t number = EntityNumbers.of[static_cast<unsigned char>(chars[i])];
        if (number == 0)
            continue;
        const Entity& entity = Entities[number];
        MoveBytes<255>(bytes_ + size_, chars + plain, i - plain);
        size_ += i - plain;
        MoveBytes<LongestEntity>(bytes_ + size_, entity.text, entity.length);
        size_ += entity.length;
        plain = i + 1;
    }
    MoveBytes<255>(bytes_ + size_, chars + plain, count - plain);
    size_ += count - plain;
    return *this;
}

RowWrite& RowWrite::CleanField(const StoredChars& field)
{
    if (field.length == 0 || std::memchr(field.chars, '|', field.length) == nullptr)
        return AddEscaped(field.chars, field.length);
    Text text;
    text.Assign(field.chars, field.length);
    return Field(StripPipeCodes(text));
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

void WriteLine(RowWrite& row)
{
    row.EndLine();
    WriteText(row.Bytes(), row.Size());
}
