// feed_shape.cpp - bbs-status's answer examined as a whole document of the
// sample board's records.
#include "feed_shape.h"

#include <array>
#include <initializer_list>
#include <utility>
#include <nlohmann/json.hpp>

#include "sample_board.h"

namespace Reliability {

using namespace PageFixture;

namespace {

using nlohmann::json;

// The sample board's texts as the feed shows them: pipe codes gone, the
// rest as it stands (markup is escaped inside the JSON strings only).
const std::array<const char*, 6> Names = {
    "Sysop", "<b>Bold</b>", "Tom & Jerry", "\"Quoted\" Guy", "PipeMan", "a>b<c",
};
// Four places and four words against six names: IsSampleCaller picks a place by i modulo 4 and a
// name by i modulo 6, so a caller's place and name indices need not be equal.
const std::array<const char*, 4> Places = {"Ottawa, ON", "<script>x</script>", "Fish & Chips", "Nowhere"};
const std::array<const char*, 4> Words = {"Hello world!", "<img src=x onerror=\"alert(1)\">", "R&D rules", "plain words"};

// Position of text in the list, or -1 when text is no string or equals no entry. Whole strings are
// compared, so a value spliced from two writes or cut short matches nothing.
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

// Every field of caller number i as the sample board made it.
bool IsSampleCaller(const json& caller)
{
    const long i = caller["callNumber"].get<long>() - 10000;
    // A call number below 10000 cannot be one the sample board wrote.
    if (i < 0)
        return false;
    // Index of caller i in a list of the given size. Example: call number 10007 gives i = 7, so
    // name 1, place 3, baud TELNET (7 is odd) and node 1 + 3 = 4.
    const auto at = [i](std::size_t size) { return static_cast<int>(i % static_cast<long>(size)); };
    return IndexOf(Names, caller["userName"]) == at(Names.size())
        && IndexOf(Places, caller["location"]) == at(Places.size())
        && caller["baud"] == (i % 2 == 0 ? "33600" : "TELNET") && caller["node"] == 1 + i % 4
        && caller["loggedOn"].is_string();
}

// Oneliner i has words i and the handle of name i + 1.
bool IsSampleOneliner(const json& oneliner)
{
    const int words = IndexOf(Words, oneliner["words"]);
    const int handle = IndexOf(Names, oneliner["handle"]);
    // Only parity ties the two together. Both must be sample texts, and words and handle indices
    // must differ by an odd amount: words 1 with handle 0 passes, words 1 with handle 1 does not.
    // A negative odd difference gives -1 here, so it fails as well.
    return words >= 0 && handle >= 0 && (words + 1 - handle) % 2 == 0;
}

bool IsSampleNode(const json& node)
{
    // A waiting node has nothing more to compare; IsWholeNode has already held it to its number
    // and inUse.
    if (!node["inUse"].get<bool>())
        return true;
    // Handle and location only have to be sample texts, not texts of the same serial.
    return IndexOf(Names, node["handle"]) >= 0 && IndexOf(Places, node["location"]) >= 0
        && node["activity"] == "Reading <mail> & news";
}

// A record with exactly these keys, each of its type.
bool HasFields(const json& record, std::initializer_list<std::pair<const char*, json::value_t>> fields)
{
    // The key count must equal the list's length, so an extra key fails just as a missing one
    // does.
    if (!record.is_object() || record.size() != fields.size())
        return false;
    for (const auto& [key, type] : fields) {
        if (!record.contains(key))
            return false;
        const json& value = record[key];
        const bool integer = value.is_number_integer();
        // The parser gives non-negative integers the unsigned type. So number_integer accepts
        // anything is_number_integer() reports, signed or unsigned; every other type must match
        // exactly.
        if (!(value.type() == type || (type == json::value_t::number_integer && integer)))
            return false;
    }
    return true;
}

bool IsWholeCaller(const json& caller)
{
    using Type = json::value_t;
    if (!caller.is_object() || !caller.contains("loggedOn"))
        return false;
    const json& loggedOn = caller["loggedOn"];
    // The expected type follows what loggedOn holds, so null or a string can pass. Any other type
    // is checked as a string and fails in HasFields.
    const Type loggedOnType = loggedOn.is_null() ? Type::null : Type::string;
    // A string loggedOn must be exactly 19 characters long; null is accepted as it is.
    return HasFields(caller, {{"callNumber", Type::number_integer}, {"userName", Type::string},
                                 {"location", Type::string}, {"baud", Type::string},
                                 {"node", Type::number_integer}, {"loggedOn", loggedOnType}})
        && (loggedOn.is_null() || loggedOn.get<std::string>().size() == 19);
}

bool IsWholeNode(const json& node, int number)
{
    using Type = json::value_t;
    // number is the node's expected position, so the feed's nodes must run 1, 2, ... with none
    // skipped or repeated.
    if (!node.is_object() || node["node"] != number || !node["inUse"].is_boolean())
        return false;
    // A waiting node carries just its number and inUse; one in use adds handle, location and
    // activity.
    if (!node["inUse"].get<bool>())
        return HasFields(node, {{"node", Type::number_integer}, {"inUse", Type::boolean}});
    return HasFields(node, {{"node", Type::number_integer}, {"inUse", Type::boolean}, {"handle", Type::string},
                               {"location", Type::string}, {"activity", Type::string}});
}

} // namespace

// Checks stop at the first problem, which is set while the counts gathered so far are returned.
// records stays 0 unless every check passes.
FeedShape ExamineFeed(const std::string& response, int listLimit)
{
    using Type = json::value_t;
    FeedShape shape;
    const std::string header = "Content-Type: application/json; charset=utf-8\r\n"
                               "Access-Control-Allow-Origin: *\r\n"
                               "Cache-Control: public, max-age=2\r\n\r\n";
    // A response shorter than the header compares unequal too; its first 200 bytes go into the
    // problem to show what came instead.
    if (response.compare(0, header.size(), header) != 0) {
        shape.problem = "no feed header: " + response.substr(0, 200);
        return shape;
    }
    // parse() refuses text that is not valid UTF-8, and anything after the
    // document.
    const json document = json::parse(response.substr(header.size()), nullptr, false);
    // With exceptions off, a failed parse yields a discarded value instead of throwing.
    if (document.is_discarded()) {
        shape.problem = "not one JSON document in UTF-8";
        return shape;
    }
    // Exactly five keys, the sample board's name, three arrays and an empty unavailable list:
    // every list file must stay readable while the BBS writes.
    if (!document.is_object() || document.size() != 5 || document["board"] != BoardName
        || !document["callers"].is_array() || !document["nodes"].is_array() || !document["oneliners"].is_array()
        || document["unavailable"] != json::array()) {
        shape.problem = "not the board's document: " + document.dump().substr(0, 300);
        return shape;
    }
    // Only callers and oneliners are bounded by the limit; nodes are not.
    if (document["callers"].size() > static_cast<std::size_t>(listLimit)
        || document["oneliners"].size() > static_cast<std::size_t>(listLimit)) {
        shape.problem = "a list longer than ListLimit";
        return shape;
    }
    for (const json& caller : document["callers"]) {
        if (!IsWholeCaller(caller)) {
            shape.problem = "a caller in part: " + caller.dump();
            return shape;
        }
        // A whole record that no sample serial could have written is counted, not failed, since a
        // reader without a lock can see one.
        shape.caughtMidWrite += IsSampleCaller(caller) ? 0 : 1;
    }
    for (const json& oneliner : document["oneliners"]) {
        if (!HasFields(oneliner, {{"handle", Type::string}, {"words", Type::string}})) {
            shape.problem = "a oneliner in part: " + oneliner.dump();
            return shape;
        }
        shape.caughtMidWrite += IsSampleOneliner(oneliner) ? 0 : 1;
    }
    // number++ advances for every node, so the first node out of place stops the check.
    int number = 1;
    for (const json& node : document["nodes"]) {
        if (!IsWholeNode(node, number++)) {
            shape.problem = "a node in part or out of order: " + node.dump();
            return shape;
        }
        shape.caughtMidWrite += IsSampleNode(node) ? 0 : 1;
    }
    // The sum of the three list lengths, reached only when every record is whole.
    shape.records = document["callers"].size() + document["oneliners"].size() + document["nodes"].size();
    return shape;
}

} // namespace Reliability
