// bbs-status - the BBS's live state as JSON for today's web: the newest
// callers, the nodes and the newest oneliners, text decoded to UTF-8.
#include "config.h"
#include "io.h"
#include "status_feed.h"

static Configuration config;

int main()
{
    LoadStatusConfig(config);
    WriteStatusFeed(config);
    ExitProgram(0);
}
