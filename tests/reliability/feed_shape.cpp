// feed_shape.cpp - bbs-status's answer examined as a whole document of the
// sample board's records.
#include "feed_shape.h"

#include <array>
#include <nlohmann/json.hpp>

#include "sample_board.h"

namespace Reliability {

namespace {

using nlohmann::json;

// The sample board's texts as the feed shows them: pipe codes gone, the
// rest as it stands (markup is escaped inside the JSON strings only).
const std::array<const char*, 6> Names = {
    "Sysop", "<b>Bold</b>", "Tom & Jerry", "\"Quoted\" Guy", "PipeMan", "a>b<c",
};
const std::array<const char*, 4> Places = {"Ottawa, ON", "<script>x</script>", "Fish & Chips", "Nowhere"};
const std::array<const char*, 4> Words = {"Hello world!", "<img src=x onerror=\"alert(1)\">", "R&D rules", "plain words"};

template <std::size_t N>
int IndexOf(const std::array<const char*, N>& list, const json& text)
{
    if (!text.is_string())
        return -1;
    for (std::size_t i = 0; i < N; ++i) {
        if (text.get<std::string>() == list[i])
            return static_cast<int>(i);
    }
    return -1;
}

// A read that meets the BBS cutting its file gets zeros for the bytes the
// cut takes away: the system's view of the file at that moment, a record of
// nothing rather than a part of one.
bool IsCutAway(const json& record)
{
    for (const auto& [key, value] : record.items()) {
        if (!(value == "" || value == 0 || value.is_null()))
            return false;
    }
    return true;
}

// Every field of caller number i as the sample board made it: a record
// put together from two others shows as a mismatch.
bool IsWholeCaller(const json& caller)
{
    if (!caller.is_object() || caller.size() != 6 || !caller["callNumber"].is_number_integer())
        return false;
    if (IsCutAway(caller))
        return true;
    const long i = caller["callNumber"].get<long>() - 10000;
    if (i < 0)
        return false;
    const auto at = [i](std::size_t size) { return static_cast<int>(i % static_cast<long>(size)); };
    return IndexOf(Names, caller["userName"]) == at(Names.size())
        && IndexOf(Places, caller["location"]) == at(Places.size())
        && caller["baud"] == (i % 2 == 0 ? "33600" : "TELNET") && caller["node"] == 1 + i % 4
        && caller["loggedOn"].is_string();
}

// Oneliner i has words i and the handle of name i + 1.
bool IsWholeOneliner(const json& oneliner)
{
    if (!oneliner.is_object() || oneliner.size() != 2)
        return false;
    if (IsCutAway(oneliner))
        return true;
    const int words = IndexOf(Words, oneliner["words"]);
    const int handle = IndexOf(Names, oneliner["handle"]);
    return words >= 0 && handle >= 0 && (words + 1 - handle) % 2 == 0;
}

bool IsWholeNode(const json& node, int number)
{
    if (!node.is_object() || node["node"] != number || !node["inUse"].is_boolean())
        return false;
    if (!node["inUse"].get<bool>())
        return node.size() == 2;
    return node.size() == 5 && IndexOf(Names, node["handle"]) >= 0 && IndexOf(Places, node["location"]) >= 0
        && node["activity"] == "Reading <mail> & news";
}

} // namespace

std::string ExamineFeed(const std::string& response, int listLimit)
{
    const std::string header = "Content-Type: application/json; charset=utf-8\r\n"
                               "Access-Control-Allow-Origin: *\r\n"
                               "Cache-Control: public, max-age=2\r\n\r\n";
    if (response.compare(0, header.size(), header) != 0)
        return "no feed header: " + response.substr(0, 200);
    // parse() refuses text that is not valid UTF-8, and anything after the
    // document.
    const json document = json::parse(response.substr(header.size()), nullptr, false);
    if (document.is_discarded())
        return "not one JSON document in UTF-8";
    if (!document.is_object() || document.size() != 5 || document["board"] != BoardName
        || !document["callers"].is_array() || !document["nodes"].is_array() || !document["oneliners"].is_array()
        || document["unavailable"] != json::array())
        return "not the board's document: " + document.dump().substr(0, 300);
    if (document["callers"].size() > static_cast<std::size_t>(listLimit)
        || document["oneliners"].size() > static_cast<std::size_t>(listLimit))
        return "a list longer than ListLimit";
    for (const json& caller : document["callers"]) {
        if (!IsWholeCaller(caller))
            return "a caller in part: " + caller.dump();
    }
    for (const json& oneliner : document["oneliners"]) {
        if (!IsWholeOneliner(oneliner))
            return "a oneliner in part: " + oneliner.dump();
    }
    int number = 1;
    for (const json& node : document["nodes"]) {
        if (!IsWholeNode(node, number++))
            return "a node in part or out of order: " + node.dump();
    }
    return "";
}

} // namespace Reliability
