// status_feed.h - the BBS's state as one JSON document: the board's name,
// when it was made, the newest callers, the nodes and the newest oneliners,
// text in UTF-8, as much of the people on the board as bbs-status.cfg lets
// it publish.
#pragma once

#include "config.h"

// Reads bbs-status.cfg beside the executable into config, or answers the
// missing configuration's error response and ends the program.
void LoadStatusConfig(Configuration& config);

// Writes the CGI header and the document from the configuration and the
// BBS's files. Privacy (line 5) and Hidden (line 6) leave out locations,
// names and hidden people; ListLimit counts what is shown. A data file that cannot be opened gives an empty list and is
// named under "unavailable"; a record cut short at a file's end is left
// out. The document is always whole.
void WriteStatusFeed(const Configuration& config);
