// status_feed.h - the BBS's state as one JSON document: the board's name,
// the last callers, the nodes and the oneliners, text in UTF-8.
#pragma once

// The configuration file, read from the executable's directory.
inline constexpr const char* StatusConfigFileName = "bbs-status.cfg";

// Reads bbs-status.cfg beside the executable, or answers the missing
// configuration's error response and ends the program.
void LoadStatusConfig();

// Writes the CGI header and the document from BoardName, DataPath,
// NodeLimit and the BBS's files. A data file that cannot be opened gives an
// empty list; a record cut short at a file's end is left out. The document
// is always whole.
void WriteStatusFeed();
