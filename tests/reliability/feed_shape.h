// feed_shape.h - whether an answer of bbs-status is one whole document of
// the sample board's records, when the exact records cannot be known
// because the BBS is writing.
#pragma once

#include <string>

namespace Reliability {

// Empty when the answer is the feed's header and one valid JSON document
// in UTF-8 whose lists hold at most listLimit records each, every one a
// whole record of the sample board; otherwise what is wrong.
std::string ExamineFeed(const std::string& response, int listLimit);

} // namespace Reliability
