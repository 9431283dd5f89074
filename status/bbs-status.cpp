// bbs-status - the BBS's live state as JSON for today's web: the last
// callers, the nodes and the oneliners, text decoded to UTF-8.
#include "io.h"
#include "status_feed.h"

int main()
{
    LoadStatusConfig();
    WriteStatusFeed();
    ExitProgram(0);
}
