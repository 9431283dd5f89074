// page.cpp - the page frame and the escaped composition of row writes.
#include "page.h"

#include <cstring>

#include "config.h"
#include "io.h"

// Credit, address and rights notice, as HTML comments.
static const char* const CommentLines[] = {
    "<!-- BBS web pages 1.00, made by the project's contributors, 2026 -->",
    "<!-- https://www.example.org/bbs-web-pages/ -->",
    "<!-- Copyright (c) 2026 the project's contributors. Released under the MIT License. -->",
};

// The frame's lines, gathered so that they reach standard output in one
// write: the same bytes as line by line, at the cost of one system call.
class FrameLines {
public:
    void Line(const Text& text)
    {
        std::memcpy(bytes_ + size_, text.chars, text.length);
        size_ += text.length;
        bytes_[size_++] = '\r';
        bytes_[size_++] = '\n';
    }
    void Write() const { WriteText(bytes_, size_); }

private:
    static constexpr int MaxLines = 18;
    std::size_t size_ = 0;
    char bytes_[MaxLines * (255 + 2)];
};

void WritePageHeader(const ProgramText& program)
{
    const PageFrameText& frame = program.frame;
    FrameLines lines;
    lines.Line("Content-type: text/html");
    lines.Line("");
    lines.Line("<!HTTP/3.2 200 OK>");
    lines.Line("<!Content-Type: text/html>");
    for (const char* comment : CommentLines)
        lines.Line(comment);
    lines.Line("<html>");
    lines.Line("<head>");
    lines.Line(frame.title);
    lines.Line(frame.generator);
    lines.Line(frame.formatter);
    lines.Line("</head><center>");
    lines.Line("<body bgcolor=\"#808080\" text=\"#000000\" link=\"#00ffff\" vlink=\"#00ff00\" alink=\"#ff0000\">");
    lines.Line(frame.tableOpening);
    // The sysop's own board name is written as it stands, markup and all.
    lines.Line(ConcatText(ConcatText(frame.titlePrefix, BoardName), frame.titleSuffix));
    lines.Line(frame.columnHeadings);
    lines.Line("<tr>");
    lines.Write();
}

void WritePageFooter(const ProgramText& program)
{
    FrameLines lines;
    for (int i = 0; i < program.frame.footerLines; ++i)
        lines.Line(program.frame.footer[i]);
    lines.Write();
}

// The entities that stand for the characters HTML gives meaning to, and
// for each byte the number of its entity, 0 for none: one look-up tells a
// plain character, the common case, from one to escape.
struct Entity {
    const char* text;
    std::size_t length;
};

static constexpr Entity Entities[] = {{"", 0}, {"&amp;", 5}, {"&lt;", 4}, {"&gt;", 4}, {"&quot;", 6}};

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

RowWrite& RowWrite::AddEscaped(const char* chars, std::size_t length)
{
    // The cut counts characters as stored, so it is known before any of
    // them is escaped.
    std::size_t count = Take(length);
    std::size_t plain = 0; // start of the characters not yet copied
    for (std::size_t i = 0; i < count; ++i) {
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
