// feed_shape.h - whether an answer of bbs-status is one whole document of
// the sample board's records, when the exact records cannot be known
// because the BBS is writing.
#pragma once

#include <cstddef>
#include <string>

namespace Reliability {

struct FeedShape {
    // Empty when the answer is the feed's header and one valid JSON
    // document in UTF-8, its lists at most listLimit records each, every
    // record whole: all its fields, of their types, nodes 1, 2, ... in order.
    std::string problem;
    // Records whose fields are not all those of one record the sample board
    // wrote: read while the BBS rewrote that record in place or cut the
    // file, which no reader without a lock can rule out.
    std::size_t caughtMidWrite = 0;
    std::size_t records = 0;
};

FeedShape ExamineFeed(const std::string& response, int listLimit);

} // namespace Reliability
