// program.cpp - the fixed text of each program, byte for byte as the pages
// have always carried it, irregular markup included.
#include "program.h"

#include "config.h"

// The last-callers page: its configuration, the message shown when that file is missing, and its
// page frame. The board's name goes between titlePrefix, which ends inside the bold centred cell,
// and titleSuffix. The header cell spans 6 columns, one for each of the six headings. footerLines
// is 5, so only the first five of the seven footer slots are filled, and the last two are null
// pointers by aggregate initialization.
const ProgramText LastCallersProgram = {
    &LastCallersConfig,
    "Oh Crap!! VORPA.CFG not found!!!",
    {
        "<title>mystic last callers cgi displayer v1.00 win32</title>",
        "<meta name=\"GENERATOR\" content=\"pralix 1.00\">",
        "<meta name=\"FORMATTER\" content=\"pralix 1.00\">",
        "<table  width=\"60%\" border=\"1\" cellspacing=\"0\" cellpadding=\"0\" bgcolor=\"#808080\">",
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
        5,
    },
};

// The who-is-online page. Here the board's name comes after the title prefix "... 2 html for ",
// and the suffix only closes the cell. The header spans 4 columns for its four headings. All seven
// footer slots are used, so footerLines is 7. The credit line ends in a space, and the compile
// date follows it as a separate footer entry.
const ProgramText NodeStatusProgram = {
    &NodeStatusConfig,
    "Oh Crap!! QUANDELO.CFG not found!!!",
    {
        "<title>mystic online status cgi displayer v1.00 win32</title>",
        "<meta name=\"GENERATOR\" content=\"quendalo 1.00\">",
        "<meta name=\"FORMATTER\" content=\"quandelo 1.00\">",
        "<table width=\"60%\" border=\"1\" cellspacing=\"0\" cellpadding=\"0\" bgcolor=\"#808080\">",
        "<TR><TD colspan=4><center><b> Mystic BBS WhoisOnline 2 html for ",
        "</b></center></TR></TD>",
        "<tr><th>Node #</th><th>Users Handle</th><th>Location</th><th>Node Activity </th></tr>",
        {
            "</tr>",
            "</table>",
            "</center><br><b>mystic whoisonline cgi v1.00  win32 for Mystic 1.07.3<br> by the project's contributors. ",
            "Compiled on 11/01/02</b><br>",
            "<A HREF=\"https://www.example.org/bbs-web-pages/\">Other Kessa related products.</A>",
            "</body>",
            "</html>",
        },
        7,
    },
};

// The oneliners page, laid out like the last-callers one: a prefix ending in the open bold cell,
// then the board's name, then a suffix naming the page. It has five footer lines, leaving two null
// slots, and its column headings name two columns.
const ProgramText OnelinersProgram = {
    &OnelinersConfig,
    "Oh Crap!! PRALIX.CFG not found!!!",
    {
        "<title>mystic bbs oneliner cgi displayer v1.00 win32</title>",
        "<meta name=\"GENERATOR\" content=\"pralix 1.00\">",
        "<meta name=\"FORMATTER\" content=\"pralix 1.00\">",
        "<table  width=\"60%\" border=\"1\" cellspacing=\"0\" cellpadding=\"0\" bgcolor=\"#808080\">",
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
        5,
    },
};
