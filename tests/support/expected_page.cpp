// expected_page.cpp - each program's page text, line by line.
#include "expected_page.h"

#include <cstring>
#include <stdexcept>
#include <vector>

namespace PageFixture {

namespace {

// The fixed page text of one program. The title row is held as the parts before and after the
// board name, so TitleRow can put any name between them.
struct ExpectedText {
    const BuiltProgram* program;
    const char* missingConfigMessage;
    const char* title;
    const char* generator;
    const char* formatter;
    const char* tableOpening;
    const char* titlePrefix;
    const char* titleSuffix;
    const char* columnHeadings;
    // The footer lines in order; PageFooter gives each its own line end.
    std::vector<const char*> footer;
};

// Finds the program's entry by comparing names with strcmp, not addresses, so any BuiltProgram
// with the same name finds the same entry. A program with no entry, such as BbsStatus, throws
// invalid_argument instead of yielding an empty page.
const ExpectedText& TextOf(const BuiltProgram& program)
{
    // Built once, on the first call, and kept for the rest of the run, so the references TextOf
    // returns stay valid.
    static const ExpectedText texts[] = {
        {
            &Tembrix,
            "Oh Crap!! VORPA.CFG not found!!!",
            "<title>mystic last callers cgi displayer v1.00 win32</title>",
            R"(<meta name="GENERATOR" content="pralix 1.00">)",
            R"(<meta name="FORMATTER" content="pralix 1.00">)",
            R"(<table  width="60%" border="1" cellspacing="0" cellpadding="0" bgcolor="#808080">)",
            "<TR><TD colspan=6><center><b>",
            " Last Caller 2 html</b></center></TR></TD>",
            "<tr><th>call #</th><th>Users Name </th><th>Location </th><th>Baud </th><th>N </th><th>Date</th></tr>",
            {
                "</tr>",
                "</table>",
                "</center><br><b>mystic last call cgi v1.00 win32 for Mystic 1.07.3<br> by the project's contributors. Compiled 11/01/02</b>",
                "</body>",
                "</html>",
            },
        },
        {
            &Quandelo,
            "Oh Crap!! QUANDELO.CFG not found!!!",
            "<title>mystic online status cgi displayer v1.00 win32</title>",
            R"(<meta name="GENERATOR" content="quendalo 1.00">)",
            R"(<meta name="FORMATTER" content="quandelo 1.00">)",
            R"(<table width="60%" border="1" cellspacing="0" cellpadding="0" bgcolor="#808080">)",
            "<TR><TD colspan=4><center><b> Mystic BBS WhoisOnline 2 html for ",
            "</b></center></TR></TD>",
            "<tr><th>Node #</th><th>Users Handle</th><th>Location</th><th>Node Activity </th></tr>",
            {
                "</tr>",
                "</table>",
                "</center><br><b>mystic whoisonline cgi v1.00  win32 for Mystic 1.07.3<br> by the project's contributors. ",
                "Compiled on 11/01/02</b><br>",
                R"(<A HREF="https://www.example.org/bbs-web-pages/">Other Kessa related products.</A>)",
                "</body>",
                "</html>",
            },
        },
        {
            &Morvane,
            "Oh Crap!! PRALIX.CFG not found!!!",
            "<title>mystic bbs oneliner cgi displayer v1.00 win32</title>",
            R"(<meta name="GENERATOR" content="pralix 1.00">)",
            R"(<meta name="FORMATTER" content="pralix 1.00">)",
            R"(<table  width="60%" border="1" cellspacing="0" cellpadding="0" bgcolor="#808080">)",
            "<TR><TD colspan=5><center><b>",
            " Mystic BBS Oneliner 2 html</b></center></TR></TD>",
            "<tr><th>Users Handle</th><th>Users Words </th></tr>",
            {
                "</tr>",
                "</table>",
                "</center><br><b>mystic oneliners > cgi v1.00 win32 for Mystic 1.07.3<br> by the project's contributors.  Compiled 11/01/02</b>",
                "</body>",
                "</html>",
            },
        },
    };
    // A straight scan; the first entry whose name matches is returned.
    for (const ExpectedText& text : texts) {
        if (std::strcmp(text.program->name, program.name) == 0)
            return text;
    }
    throw std::invalid_argument(std::string("no page text for ") + program.name);
}

// Joins the lines, each followed by LineEnd, so the last line ends in CR LF too and an empty list
// gives an empty string: {"a", "", "b"} gives "a\r\n\r\nb\r\n".
std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + LineEnd;
    return text;
}

} // namespace

// The empty string becomes the bare CR LF that ends the CGI headers, so the message is the whole
// body, itself ended by CR LF.
std::string MissingConfigResponse(const BuiltProgram& program)
{
    return Lines({
        "Status: 500 Internal Server Error",
        "Content-type: text/plain",
        "",
        TextOf(program).missingConfigMessage,
    });
}

// No cut here: prefix, board name and suffix joined as they are, so an empty board name gives
// prefix and suffix side by side.
std::string TitleRow(const BuiltProgram& program, const std::string& boardName)
{
    const ExpectedText& text = TextOf(program);
    return text.titlePrefix + boardName + text.titleSuffix;
}

// The title row goes through Cut before Lines adds its line end. With the 29-character tembrix
// prefix, a 226-character board name brings the row to exactly 255 characters, so the whole suffix
// is dropped and the line ends right after the name.
std::string PageHeader(const BuiltProgram& program, const std::string& boardName)
{
    const ExpectedText& text = TextOf(program);
    return Lines({
        "Content-type: text/html",
        "",
        "<!HTTP/3.2 200 OK>",
        "<!Content-Type: text/html>",
        "<!-- BBS web pages 1.00, made by the project's contributors, 2026 -->",
        "<!-- https://www.example.org/bbs-web-pages/ -->",
        "<!-- Copyright (c) 2026 the project's contributors. Released under the MIT License. -->",
        "<html>",
        "<head>",
        text.title,
        text.generator,
        text.formatter,
        "</head><center>",
        R"(<body bgcolor="#808080" text="#000000" link="#00ffff" vlink="#00ff00" alink="#ff0000">)",
        text.tableOpening,
        Cut(TitleRow(program, boardName)),
        text.columnHeadings,
        "<tr>",
    });
}

// Copies the const char* footer into strings only because Lines takes std::string.
std::string PageFooter(const BuiltProgram& program)
{
    const ExpectedText& text = TextOf(program);
    return Lines(std::vector<std::string>(text.footer.begin(), text.footer.end()));
}

// The rows go in as given between the header's open "<tr>" line and the footer's "</tr>", so they
// must bring their own line ends. Empty rows give the header followed at once by the footer.
std::string WholePage(const BuiltProgram& program, const std::string& boardName, const std::string& rows)
{
    return PageHeader(program, boardName) + rows + PageFooter(program);
}

// substr keeps a shorter string whole, so only writes longer than 255 characters change; the count
// is in bytes.
std::string Cut(const std::string& composed)
{
    return composed.substr(0, 255);
}

// Zero times gives an empty string.
std::string Repeat(const std::string& text, std::size_t times)
{
    std::string repeated;
    for (std::size_t i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

// The first of the three pieces of one tembrix line. None of the pieces adds a line end; CallerRow
// adds one after the third. Cell texts are put in as given, with no escaping.
std::string CallerWrite1(const std::string& callNumber, const std::string& userName)
{
    return R"(<td  align="left">)" + callNumber + R"(</td><td  align="left">)" + userName + "</td>";
}

std::string CallerWrite2(const std::string& location, const std::string& baud)
{
    return R"(<td  align="left">)" + location + R"(</td><td  align="left">)" + baud + "</td>";
}

std::string CallerWrite3(const std::string& node, const std::string& date)
{
    // Only this third piece closes the row, with "</tr>".
    return R"(<td  align="left">)" + node + R"(</td><td  align="center">)" + date + "</td></tr>";
}

std::string CallerRow(const std::string& callNumber, const std::string& userName, const std::string& location,
    const std::string& baud, const std::string& node, const std::string& date)
{
    // The three writes joined in order, then a single line end, making one whole line.
    return CallerWrite1(callNumber, userName) + CallerWrite2(location, baud) + CallerWrite3(node, date) + LineEnd;
}

std::string WaitingRow(int node)
{
    // The node cell keeps a space before its closing tag, and the other three cells hold fixed
    // texts.
    return R"(<td align="left">)" + std::to_string(node)
        + R"( </td><td align="left"> N/A </td><td align="left"> N/A </td><td align="left"> Waiting for call </td></TR>)"
        + LineEnd;
}

// The row without its line end; ActiveRow adds it.
std::string ActiveRowText(int node, const std::string& handle, const std::string& location,
    const std::string& activity)
{
    return R"(<td align="left">)" + std::to_string(node) + R"(</td><td align="left">)" + handle
        + R"(</td><td align="left">)" + location + R"(</td><td align="left">)" + activity + "</td></TR>";
}

std::string ActiveRow(int node, const std::string& handle, const std::string& location,
    const std::string& activity)
{
    return ActiveRowText(node, handle, location, activity) + LineEnd;
}

std::string OnelinerWrite1(const std::string& handle)
{
    return R"(<td  align="left">)" + handle + "</td>";
}

std::string OnelinerWrite2(const std::string& words)
{
    // The second piece closes the row; OnelinerRow then adds the line end.
    return R"(<td  align="left">)" + words + "</td></TR>";
}

std::string OnelinerRow(const std::string& handle, const std::string& words)
{
    return OnelinerWrite1(handle) + OnelinerWrite2(words) + LineEnd;
}

} // namespace PageFixture
