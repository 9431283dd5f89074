// status_feed_test.cpp - bbs-status end to end: the BBS's files as one JSON
// document, read back with a real JSON parser.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bbs_records.h"
#include "page_case.h"

using namespace PageFixture;
using nlohmann::json;

namespace {

// Public data that a cache in front may keep for a moment, and that pages
// on other sites may read.
const std::string JsonHeader = "Content-Type: application/json; charset=utf-8\r\n"
                               "Access-Control-Allow-Origin: *\r\n"
                               "Cache-Control: public, max-age=2\r\n\r\n";
// An error is no state of the board: nothing to share or keep.
const std::string ErrorHeader = "Status: 500 Internal Server Error\r\n"
                                "Content-Type: application/json; charset=utf-8\r\n\r\n";

// nlohmann json objects compare by key, not by order. loggedOn is json so a case can give null for
// a date the feed cannot show.
json CallerJson(std::int64_t callNumber, const std::string& userName, const std::string& location,
    const std::string& baud, int node, const json& loggedOn)
{
    return {{"callNumber", callNumber}, {"userName", userName}, {"location", location}, {"baud", baud},
        {"node", node}, {"loggedOn", loggedOn}};
}

// Every chat<N>.dat is given this modification time unless a case sets
// another: 2024-03-16T10:40:00Z.
constexpr std::int64_t NodeFileTime = 1710585600;
// NodeFileTime as the feed writes it in since. WaitingJson and ActiveJson default to it, which
// holds because RunFeedCase and WriteBusyBoard give each chat file that time.
const char* const NodeFileSince = "2024-03-16T10:40:00Z";

// A waiting node shows only its number, inUse and since, whatever its record still holds.
json WaitingJson(int node, const json& since = NodeFileSince)
{
    return {{"node", node}, {"inUse", false}, {"since", since}};
}

// Arguments run handle, location, activity, while a Node record lists in-use, handle, activity,
// location. So NodeFile(1, {1, "H", "A", "L"}) becomes ActiveJson(1, "H", "L", "A").
json ActiveJson(int node, const std::string& handle, const std::string& location, const std::string& activity,
    const json& since = NodeFileSince)
{
    return {{"node", node}, {"inUse", true}, {"since", since}, {"handle", handle}, {"location", location},
        {"activity", activity}};
}

json OnelinerJson(const std::string& handle, const std::string& words)
{
    return {{"handle", handle}, {"words", words}};
}

// One node record with nothing after it; a case that wants a short or longer file writes its own
// name and bytes.
DataFile NodeFile(int node, const Node& record)
{
    return {"chat" + std::to_string(node) + ".dat", EncodeNode(record)};
}

// Records are joined in order and tail is added raw, so a cut record leaves a trailing partial
// one. A Caller lists name, location, baud, packed date, node and call number, in that order.
DataFile CallersFile(const std::vector<Caller>& callers, const std::string& tail = "")
{
    std::string bytes;
    for (const Caller& caller : callers)
        bytes += EncodeCaller(caller);
    return {"callers.dat", bytes + tail};
}

// A Oneliner lists its words before its handle, the reverse of OnelinerJson's arguments.
DataFile OnelinersFile(const std::vector<Oneliner>& oneliners, const std::string& tail = "")
{
    std::string bytes;
    for (const Oneliner& oneliner : oneliners)
        bytes += EncodeOneliner(oneliner);
    return {"oneliner.dat", bytes + tail};
}

// A case: the files and configuration, and the document the feed must be.
// The node limit defaults to 2 and no chat1.dat, so "nodes" is empty. The
// two list files are there, empty, unless the case writes them or asks for
// none; the configuration has three lines unless a ListLimit, a privacy
// setting or hidden names are given (the lines before a given one are
// then empty). The feed runs in UTC unless the case names a zone.
struct FeedCase {
    const char* name = "";
    std::string board = "Test Board";
    std::vector<DataFile> files = {};
    std::string nodeLimit = "2";
    std::optional<std::string> listLimit = std::nullopt;
    std::optional<std::string> privacy = std::nullopt;
    std::optional<std::string> hidden = std::nullopt;
    std::string zone = "UTC";
    bool noListFiles = false;
    // Runs after the files are written and their times set, so it can replace a file, change its
    // permissions or override a time.
    void (*setUp)(const ProgramSandbox&) = nullptr;
    // What the document must show for the board. It is kept apart from board because the feed
    // decodes the configured name.
    json expectedBoard = "Test Board";
    json callers = json::array();
    json nodes = json::array();
    json oneliners = json::array();
    // The list files the feed must name as unreadable.
    json unavailable = json::array();
};

// The response as a web server would take it: exit 0, nothing on stderr,
// the header, and a body that is one JSON document. No < anywhere, so the
// document can stand inside a script element.
json RunFeed(const ProgramSandbox& sandbox, const std::string& header, const RunOptions& options = {})
{
    // Each check is an EXPECT, so one run reports every fault it has before the header check
    // decides what to return.
    RunResult result = sandbox.Run(options);
    EXPECT_TRUE(result.ExitedWith(0)) << Describe(result);
    EXPECT_EQ(result.standardError, "");
    const std::string& out = result.standardOutput;
    // The check covers header and body together, before the header is split off.
    EXPECT_EQ(out.find('<'), std::string::npos) << out;
    if (out.compare(0, header.size(), header) != 0) {
        ADD_FAILURE() << "header missing:\n" << out;
        // A null document then fails the caller's comparison with any expected object.
        return nullptr;
    }
    // parse() also rejects text that is not valid UTF-8.
    return json::parse(out.substr(header.size()), nullptr, false);
}

void SetModificationTime(const std::filesystem::path& path, std::int64_t seconds)
{
    // Index 0 is the access time and index 1 the modification time; both take the given seconds
    // with zero nanoseconds.
    const struct timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Seconds since 1970 of "YYYY-MM-DDTHH:MM:SSZ", or -1 when it is not that.
std::int64_t UtcSeconds(const json& text)
{
    // Exactly 20 characters and seven fields, the seventh a literal Z; an offset in place of Z, or
    // a missing Z, returns -1.
    if (!text.is_string() || text.get<std::string>().size() != 20)
        return -1;
    struct tm t = {};
    char zulu = 0;
    if (std::sscanf(text.get<std::string>().c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &t.tm_year, &t.tm_mon, &t.tm_mday,
            &t.tm_hour, &t.tm_min, &t.tm_sec, &zulu) != 7 || zulu != 'Z')
        return -1;
    // struct tm counts years from 1900 and months from 0; timegm reads the fields as UTC, not the
    // local zone.
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    return static_cast<std::int64_t>(::timegm(&t));
}

// The document, its "generated" checked against the clock around the run
// and then taken out.
json RunFeedAndCheckGenerated(const ProgramSandbox& sandbox, const RunOptions& options)
{
    // The precise clock; a program whose C library reads a coarse one for
    // time() may be a tick, and so a second, behind it.
    const auto now = [] {
        // Whole seconds, truncated, to match the feed's timestamp, which has no fractions.
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    const std::int64_t before = now();
    json document = RunFeed(sandbox, JsonHeader, options);
    const std::int64_t after = now();
    if (!document.is_object() || !document.contains("generated")) {
        ADD_FAILURE() << "no \"generated\": " << document;
        return document;
    }
    const std::int64_t generated = UtcSeconds(document["generated"]);
    // The window is [before - 1, after]: one second of slack below for a coarse clock, none above.
    // A generated that is not in the expected form makes UtcSeconds return -1 and fails.
    EXPECT_TRUE(generated >= before - 1 && generated <= after) << document["generated"];
    // Erased so each expected document can be fixed text while the clock moves.
    document.erase("generated");
    return document;
}

void RunFeedCase(const FeedCase& c)
{
    SCOPED_TRACE(c.name);
    ProgramSandbox sandbox(BbsStatus);
    std::vector<std::string> lines = {c.board, Expand("{dir}/", sandbox), c.nodeLimit};
    const std::optional<std::string> optional[] = {c.listLimit, c.privacy, c.hidden};
    const auto given = std::find_if(std::rbegin(optional), std::rend(optional),
        [](const std::optional<std::string>& line) { return line.has_value(); });
    // given.base() is one past the found line in forward order; when no line is given it equals
    // begin(), so nothing is pushed.
    for (auto line = std::begin(optional); line != given.base(); ++line)
        lines.push_back(line->value_or(""));
    sandbox.WriteConfig(lines);
    // Empty list files by default, so unavailable stays empty unless a case opts out or replaces
    // them.
    if (!c.noListFiles) {
        sandbox.WriteData("callers.dat", "");
        sandbox.WriteData("oneliner.dat", "");
    }
    for (const DataFile& file : c.files) {
        sandbox.WriteData(file.first, file.second);
        // Only chat files get NodeFileTime, so their since matches the default in WaitingJson and
        // ActiveJson.
        if (file.first.rfind("chat", 0) == 0)
            SetModificationTime(sandbox.Directory() / file.first, NodeFileTime);
    }
    if (c.setUp != nullptr)
        c.setUp(sandbox);
    // Five keys only: generated has already been checked and erased by RunFeedAndCheckGenerated.
    json expected = {{"board", c.expectedBoard}, {"callers", c.callers}, {"nodes", c.nodes},
        {"oneliners", c.oneliners}, {"unavailable", c.unavailable}};
    RunOptions options;
    // Only TZ is passed, so loggedOn's offset follows the case's zone.
    options.environment = {"TZ=" + c.zone};
    EXPECT_EQ(RunFeedAndCheckGenerated(sandbox, options), expected);
}

// Every third node, node 0 included, has a caller on it; the others wait.
Node BusyBoardNode(int node)
{
    // Nodes divisible by three, node 0 included, are in use; the others get the default record,
    // which the cases expect to show as waiting.
    std::string n = std::to_string(node);
    if (node % 3 != 0)
        return {};
    return {1, "Handle " + n, "Activity " + n, "Location " + n};
}

json BusyBoardJson(int node)
{
    std::string n = std::to_string(node);
    // Must agree with BusyBoardNode: node 6 is in use as "Handle 6" at "Location 6" doing
    // "Activity 6", while node 7 waits.
    return node % 3 != 0 ? WaitingJson(node) : ActiveJson(node, "Handle " + n, "Location " + n, "Activity " + n);
}

void WriteBusyBoard(const ProgramSandbox& sandbox)
{
    // Writes all 256 files, chat0.dat to chat255.dat, each with NodeFileTime, so any NodeLimit
    // finds every file it may visit.
    for (int node = 0; node <= 255; ++node) {
        DataFile file = NodeFile(node, BusyBoardNode(node));
        sandbox.WriteData(file.first, file.second);
        SetModificationTime(sandbox.Directory() / file.first, NodeFileTime);
    }
}

// Expected nodes from first to last, both included, in that order.
json BusyBoardNodes(int first, int last)
{
    json nodes = json::array();
    for (int node = first; node <= last; ++node)
        nodes.push_back(BusyBoardJson(node));
    return nodes;
}

void DirectoryAsCallersFile(const ProgramSandbox& sandbox)
{
    // RunFeedCase has already written an empty callers.dat, and it must go before a directory can
    // take its name.
    std::filesystem::remove(sandbox.Directory() / "callers.dat");
    std::filesystem::create_directory(sandbox.Directory() / "callers.dat");
}

// The system's own code page 437 converter, for the expected text of all
// 128 upper bytes.
std::string SystemCodePage437ToUtf8(const std::string& bytes)
{
    // iconv_open returns (iconv_t)-1 on failure, checked here through an integer cast; the case
    // then fails with an empty expected text.
    iconv_t converter = iconv_open("UTF-8", "IBM437");
    if (reinterpret_cast<std::intptr_t>(converter) == -1) {
        ADD_FAILURE() << "iconv has no IBM437";
        return {};
    }
    std::string in = bytes;
    // UTF-8 takes at most four bytes per character, so the output cannot run out of room.
    std::string out(bytes.size() * 4, '\0');
    char* inAt = in.data();
    char* outAt = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    // iconv moves inAt and outAt forward and counts inLeft and outLeft down; it needs writable
    // input, hence the copy.
    std::size_t converted = iconv(converter, &inAt, &inLeft, &outAt, &outLeft);
    iconv_close(converter);
    EXPECT_NE(converted, static_cast<std::size_t>(-1));
    // outLeft is the room left unused, so this keeps just the bytes written.
    out.resize(out.size() - outLeft);
    return out;
}

// Bytes from first to last, both included: 0x80 to 0xBF gives 64 bytes.
std::string UpperBytes(int first, int last)
{
    std::string bytes;
    for (int byte = first; byte <= last; ++byte)
        bytes += static_cast<char>(byte);
    return bytes;
}

// The expected baud is 1 + 9 + 1 + 4 + 175 = 190 characters, the record's length from the baud
// onward, as the case name gives.
std::string DamagedBaud()
{
    std::string baud = "B";
    baud.append(5 + 4, '\0');
    baud += '\x01';
    baud += "\u00A0\u00A0\u00A0\u00A0";
    baud.append(175, '\0');
    return baud;
}

} // namespace

TEST(StatusFeed, TextDecodedFromCodePage437)
{
    // The upper bytes go through two records: 0x80 to 0xBF as words with 0xC0 to 0xDD as handle,
    // then 0xDE to 0xFF as words with an empty handle. The last three cases read the configured
    // board name: valid UTF-8 is kept, and a name that is not valid UTF-8 is read byte by byte as
    // code page 437.
    const FeedCase cases[] = {
        {.name = "accented letters and box drawing in every text field",
            .files = {CallersFile({{"J\x81rgen", "K\x94ln", "\xC9\xCD\xBB", PackDateTime(2024, 3, 14, 21, 7), 1, 7}}),
                NodeFile(1, {1, "Fran\x87oise", "\xB0\xB1\xB2\xDB Stra\xE1" "e", "M\x81nchen"}),
                OnelinersFile({{"\xDA\xC4\xC4\xBF \xE0\xE1\xE3 \xF1\xF8 \x9C", "Ren\x82" "e"}})},
            .nodeLimit = "2",
            .callers = {CallerJson(7, "Jürgen", "Köln", "╔═╗", 1, "2024-03-14T21:07:00+00:00")},
            .nodes = {ActiveJson(1, "Françoise", "München", "░▒▓█ Straße")},
            .oneliners = {OnelinerJson("Renée", "┌──┐ αßπ ±° £")}},
        {.name = "all 128 upper bytes, as the system's converter has them",
            .files = {OnelinersFile({{UpperBytes(0x80, 0xBF), UpperBytes(0xC0, 0xDD)}, {UpperBytes(0xDE, 0xFF), ""}})},
            .oneliners = {OnelinerJson(SystemCodePage437ToUtf8(UpperBytes(0xC0, 0xDD)),
                              SystemCodePage437ToUtf8(UpperBytes(0x80, 0xBF))),
                OnelinerJson("", SystemCodePage437ToUtf8(UpperBytes(0xDE, 0xFF)))}},
        {.name = "a board name in UTF-8 stays as it is",
            .board = "Caf\xC3\xA9 \xE2\x94\x80 Nord",
            .expectedBoard = "Café ─ Nord"},
        {.name = "a board name that is no UTF-8 is code page 437",
            .board = "Caf\x82 \xC4 Nord",
            .expectedBoard = "Café ─ Nord"},
        {.name = "an overlong UTF-8 form is no UTF-8",
            .board = "\xC0\xBC",
            .expectedBoard = "└╝"},
    };
    for (const FeedCase& c : cases)
        RunFeedCase(c);
}

TEST(StatusFeed, PipeCodesMarkupAndControlBytes)
{
    // Built with an explicit length so the NUL after A stays in the string. The cases expect every
    // control byte back unchanged in the decoded text, escaped only by JSON.
    const std::string control = std::string("A\0B", 3) + "\x01\x07\x08\t\n\x0B\x0C\r\x1B\x1F\x7F" + "Z";
    // In the first case, lone |1 and |3 and a trailing |0 stay, while two-digit codes such as |23,
    // |09 and |00 go, and a field of only codes becomes empty.
    const FeedCase cases[] = {
        {.name = "pipe codes leave every text field, before decoding",
            .files = {CallersFile({{"|09Ann|15", "|1|23Oslo|3", "|07|08", 0, 2, 1}}),
                NodeFile(1, {1, "|14Bo", "|01Chat|0", "|00Lund"}),
                OnelinersFile({{"\x81|\x94" "1x |ab", "|12Cy"}})},
            .callers = {CallerJson(1, "Ann", "|1Oslo|3", "", 2, nullptr)},
            .nodes = {ActiveJson(1, "Bo", "Lund", "Chat|0")},
            .oneliners = {OnelinerJson("Cy", "üx |ab")}},
        {.name = "markup characters, quotes and backslashes are text",
            .board = "<b>Board</b> & \"Co\"",
            .files = {CallersFile({{"<script>alert(1)</script>", "a & b > c", "\"\\", 0, 1, 2}}),
                NodeFile(1, {1, "</script>", "<!--", "&amp;"}),
                OnelinersFile({{"<img src=x onerror=alert(1)>", "<b>"}})},
            .expectedBoard = "<b>Board</b> & \"Co\"",
            .callers = {CallerJson(2, "<script>alert(1)</script>", "a & b > c", "\"\\", 1, nullptr)},
            .nodes = {ActiveJson(1, "</script>", "&amp;", "<!--")},
            .oneliners = {OnelinerJson("<b>", "<img src=x onerror=alert(1)>")}},
        {.name = "NUL and other control bytes",
            .board = "Tab\there",
            .files = {CallersFile({{control, control, "\x00\x01", 0, 1, 3}}),
                OnelinersFile({{control, "\x7F"}})},
            .expectedBoard = "Tab\there",
            .callers = {CallerJson(3, control, control, "", 1, nullptr)},
            .oneliners = {OnelinerJson("\x7F", control)}},
    };
    for (const FeedCase& c : cases)
        RunFeedCase(c);
}

TEST(StatusFeed, LengthBytesBeyondTheirRoom)
{
    // A name whose length byte says 255 runs on through the fields after
    // it, up to 255 of the record's bytes.
    const Caller damaged = {{"Name", 255}, "Place", "2400", 0, 1, 7};
    const std::string record = EncodeCaller(damaged);
    const FeedCase cases[] = {
        {.name = "a caller's name of 255",
            .files = {CallersFile({damaged})},
            .callers = {CallerJson(7, record.substr(1, 255), "Place", "2400", 1, nullptr)}},
        {.name = "words of 90 run into the handle's length byte and the handle",
            .files = {OnelinersFile({{{std::string(80, 'w'), 90}, "Bob"}})},
            .oneliners = {OnelinerJson("Bob", std::string(79, 'w') + "\x03" "Bob" + std::string(7, '\0'))}},
        {.name = "a node's location of 200 stops at the record's end (43 bytes)",
            .files = {NodeFile(1, {1, "H", "A", {"L\x81", 200}})},
            .nodes = {ActiveJson(1, "H", "Lü" + std::string(41, '\0'), "A")}},
        // The baud's room, the zero date, node 1, call number -1 (four
        // bytes 0xFF, code page 437's no-break space), then zeros.
        {.name = "a baud of 255 stops at the record's end (190 bytes)",
            .files = {CallersFile({{"N", "P", {"B", 255}, 0, 1, -1}})},
            .callers = {CallerJson(-1, "N", "P", DamagedBaud(), 1, nullptr)}},
    };
    for (const FeedCase& c : cases)
        RunFeedCase(c);
}

TEST(StatusFeed, DatesAndCallNumbers)
{
    struct DateCase {
        const char* name;
        std::uint32_t packed;
        json loggedOn;
    };
    // Each date becomes one caller named after its case, so a mismatch names the date at fault.
    // Dates that cannot exist, fields out of range, and the zero and all-ones words are all
    // expected as null.
    const DateCase dates[] = {
        {"the zero date", 0, nullptr},
        {"all ones", 0xFFFFFFFFu, nullptr},
        {"29 Feb 2024, leap year", PackDateTime(2024, 2, 29, 23, 59, 58), "2024-02-29T23:59:58+00:00"},
        {"29 Feb 2000, leap year", PackDateTime(2000, 2, 29), "2000-02-29T00:00:00+00:00"},
        {"29 February 2023", PackDateTime(2023, 2, 29, 12), nullptr},
        {"29 Feb 2100, no leap year", PackDateTime(2100, 2, 29), nullptr},
        {"31 April", PackDateTime(2001, 4, 31), nullptr},
        {"month 13", PackDateTime(2001, 13, 1), nullptr},
        {"day 0", PackDateTime(2001, 1, 0), nullptr},
        {"hour 24", PackDateTime(2001, 1, 1, 24), nullptr},
        {"minute 60", PackDateTime(2001, 1, 1, 0, 60), nullptr},
        {"seconds 60", PackDateTime(2001, 1, 1, 0, 0, 60), nullptr},
        {"the first moment", PackDateTime(1980, 1, 1), "1980-01-01T00:00:00+00:00"},
        {"the last moment", PackDateTime(2107, 12, 31, 23, 59, 58), "2107-12-31T23:59:58+00:00"},
    };
    std::vector<Caller> callers;
    json expected = json::array();
    for (const DateCase& d : dates) {
        // Every caller has call number 1 and node 1, so only the name and loggedOn differ.
        callers.push_back({d.name, "", "", d.packed, 1, 1});
        expected.push_back(CallerJson(1, d.name, "", "", 1, d.loggedOn));
    }
    // Call numbers at both ends of the 32-bit signed range, with nodes 0 and 255, are expected
    // back unchanged.
    const std::int32_t least = std::numeric_limits<std::int32_t>::min();
    const std::int32_t most = std::numeric_limits<std::int32_t>::max();
    RunFeedCase({.name = "dates", .files = {CallersFile(callers)}, .callers = expected});
    RunFeedCase({.name = "extreme call numbers and nodes",
        .files = {CallersFile({{"a", "", "", 0, 0, least}, {"b", "", "", 0, 255, most}, {"c", "", "", 0, 1, 0}})},
        .callers = {CallerJson(least, "a", "", "", 0, nullptr), CallerJson(most, "b", "", "", 255, nullptr),
            CallerJson(0, "c", "", "", 1, nullptr)}});
}

TEST(StatusFeed, NodesAsTheNodePageVisitsThem)
{
    // A NodeLimit N from 2 to 255 lists nodes 1 to N - 1. Zero, or anything outside 0 to 255 or
    // not a number, lists 1 to 255, and 1 adds node 0 after them.
    const json allNodes = BusyBoardNodes(1, 255);
    json allThenZero = allNodes;
    allThenZero.push_back(BusyBoardJson(0));
    // The node list stops at the first missing or short chat file: with chat3.dat gone, chat4.dat
    // never shows, and a chat2.dat cut to 116 bytes ends the list at node 1.
    const FeedCase cases[] = {
        {.name = "0: nodes 1 to 255", .nodeLimit = "0", .setUp = WriteBusyBoard, .nodes = allNodes},
        {.name = "1: nodes 1 to 255, then node 0", .nodeLimit = "1", .setUp = WriteBusyBoard, .nodes = allThenZero},
        {.name = "2: node 1", .nodeLimit = "2", .setUp = WriteBusyBoard, .nodes = BusyBoardNodes(1, 1)},
        {.name = "5: nodes 1 to 4", .nodeLimit = "5", .setUp = WriteBusyBoard, .nodes = BusyBoardNodes(1, 4)},
        {.name = "255: nodes 1 to 254", .nodeLimit = "255", .setUp = WriteBusyBoard, .nodes = BusyBoardNodes(1, 254)},
        {.name = "256 counts as 0", .nodeLimit = "256", .setUp = WriteBusyBoard, .nodes = allNodes},
        {.name = "-1 counts as 0", .nodeLimit = "-1", .setUp = WriteBusyBoard, .nodes = allNodes},
        {.name = "text counts as 0", .nodeLimit = "five", .setUp = WriteBusyBoard, .nodes = allNodes},
        {.name = "empty counts as 0", .nodeLimit = "", .setUp = WriteBusyBoard, .nodes = allNodes},
        {.name = "chat3.dat missing: nodes 1 and 2",
            .files = {NodeFile(1, {}), NodeFile(2, {}), NodeFile(4, {})},
            .nodeLimit = "5",
            .nodes = {WaitingJson(1), WaitingJson(2)}},
        {.name = "chat2.dat shorter than a record: node 1",
            .files = {NodeFile(1, {}), {"chat2.dat", EncodeNode({1, "Al", "Chat", "Rome"}).substr(0, 116)},
                NodeFile(3, {})},
            .nodeLimit = "5",
            .nodes = {WaitingJson(1)}},
        {.name = "a waiting node hides what its record still holds; any other in-use byte is in use",
            .files = {NodeFile(1, {0, "Gone", "Left", "Away"}), NodeFile(2, {2, "Two", "Chat", "Here"}),
                {"chat3.dat", EncodeNode({255, "Max", "Doors", "There"}) + "more bytes after the record"}},
            .nodeLimit = "4",
            .nodes = {WaitingJson(1), ActiveJson(2, "Two", "Here", "Chat"), ActiveJson(3, "Max", "There", "Doors")}},
    };
    for (const FeedCase& c : cases)
        RunFeedCase(c);
}

TEST(StatusFeed, EmptyMissingAndPartialDataFiles)
{
    // Caller fields in record order: name, location, baud, date 0, node, call number.
    const Caller ann = {"Ann", "Oslo", "2400", 0, 1, 1};
    const Caller bob = {"Bob", "Rome", "9600", 0, 2, 2};
    const Oneliner hello = {"hello", "Ann"};
    // Only missing files are named unavailable; empty files, or files holding only a partial
    // record, give empty lists. 278 bytes is one short of a caller record, so the third case's
    // tail is dropped.
    const FeedCase cases[] = {
        {.name = "no data files at all", .noListFiles = true, .unavailable = {"callers", "oneliners"}},
        {.name = "empty files", .files = {{"callers.dat", ""}, {"oneliner.dat", ""}, {"chat1.dat", ""}}},
        {.name = "a trailing partial record is left out",
            .files = {CallersFile({ann, bob}, EncodeCaller(ann).substr(0, 278)),
                OnelinersFile({hello}, "x"), NodeFile(1, {})},
            .callers = {CallerJson(1, "Ann", "Oslo", "2400", 1, nullptr), CallerJson(2, "Bob", "Rome", "9600", 2, nullptr)},
            .nodes = {WaitingJson(1)},
            .oneliners = {OnelinerJson("Ann", "hello")}},
        {.name = "only a partial record",
            .files = {{"callers.dat", EncodeCaller(ann).substr(0, 100)}, {"oneliner.dat", "partial"}}},
        {.name = "callers.dat is a directory; the others still show",
            .files = {OnelinersFile({hello}), NodeFile(1, {})},
            .setUp = DirectoryAsCallersFile,
            .nodes = {WaitingJson(1)},
            .oneliners = {OnelinerJson("Ann", "hello")},
            .unavailable = {"callers"}},
    };
    for (const FeedCase& c : cases)
        RunFeedCase(c);
}

TEST(StatusFeed, MissingConfigurationIsAnErrorNamingTheFile)
{
    // No configuration is written, so the feed must answer with the error header and a body naming
    // bbs-status.cfg.
    ProgramSandbox sandbox(BbsStatus);
    sandbox.WriteData("callers.dat", EncodeCaller({"Ann", "Oslo", "2400", 0, 1, 1}));
    json body = RunFeed(sandbox, ErrorHeader);
    ASSERT_TRUE(body.is_object()) << body;
    ASSERT_TRUE(body.contains("error") && body["error"].is_string()) << body;
    EXPECT_NE(body["error"].get<std::string>().find("bbs-status.cfg"), std::string::npos) << body;
    EXPECT_FALSE(body.contains("callers"));
}

TEST(StatusFeed, UnreadableConfigurationIsAnError)
{
    // A process running as root can read the file anyway, so the case would not hold.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads any file";
    ProgramSandbox sandbox(BbsStatus);
    sandbox.WriteConfig({"Board", sandbox.DataPrefix(), "2"});
    // With no permissions the file exists but cannot be opened for reading.
    std::filesystem::permissions(sandbox.Directory() / "bbs-status.cfg", std::filesystem::perms::none);
    json body = RunFeed(sandbox, ErrorHeader);
    EXPECT_TRUE(body.is_object() && body.contains("error")) << body;
}

namespace {

// Callers numbered 1 to 30 and oneliners "words 1" to "words 25", oldest
// first, as the BBS appends them.
std::vector<Caller> NumberedCallers(int count)
{
    // Call number i with the name "Caller i"; date 0, so loggedOn is null in CallersJson.
    std::vector<Caller> callers;
    for (int i = 1; i <= count; ++i)
        callers.push_back({"Caller " + std::to_string(i), "Town", "2400", 0, 1, i});
    return callers;
}

std::vector<Oneliner> NumberedOneliners(int count)
{
    std::vector<Oneliner> oneliners;
    for (int i = 1; i <= count; ++i)
        oneliners.push_back({"words " + std::to_string(i), "Handle"});
    return oneliners;
}

// The documents' lists of the callers and oneliners from..to.
json CallersJson(int from, int to)
{
    // Must match NumberedCallers field for field, with date 0 giving null.
    json list = json::array();
    for (int i = from; i <= to; ++i)
        list.push_back(CallerJson(i, "Caller " + std::to_string(i), "Town", "2400", 1, nullptr));
    return list;
}

json OnelinersJson(int from, int to)
{
    json list = json::array();
    for (int i = from; i <= to; ++i)
        list.push_back(OnelinerJson("Handle", "words " + std::to_string(i)));
    return list;
}

} // namespace

// ListLimit, the fourth line, is a number as NodeLimit is; from 1 to 10,000
// the feed lists that many of the newest, otherwise the newest 20. Always in
// file order, the newest last.
TEST(StatusFeed, ListLimitKeepsTheNewestRecordsInFileOrder)
{
    const std::vector<DataFile> files = {CallersFile(NumberedCallers(30)), OnelinersFile(NumberedOneliners(25))};
    struct Limit {
        const char* name;
        std::optional<std::string> line;
        int listed; // of each list, at most what it holds
    };
    // listed is the limit before capping by list length: 10,000 allows all 30 callers and 25
    // oneliners. Leading spaces are skipped when reading the number, but a trailing character
    // makes the line no number, so "5 " falls back to 20.
    const Limit limits[] = {
        {"absent", std::nullopt, 20},
        {"1", "1", 1},
        {"5", "5", 5},
        {"10,000", "10000", 30},
        {"10,001 falls back", "10001", 20},
        {"0 falls back", "0", 20},
        {"-1 falls back", "-1", 20},
        {"empty falls back", "", 20},
        {"text falls back", "ten", 20},
        {"leading spaces are allowed", "  5", 5},
        {"a trailing space makes no number", "5 ", 20},
    };
    for (const Limit& limit : limits) {
        // Example: listed 20 gives callers 11 to 30 and oneliners 6 to 25; listed 1 gives caller
        // 30 and oneliner 25.
        const int callers = std::min(limit.listed, 30);
        const int oneliners = std::min(limit.listed, 25);
        RunFeedCase({.name = limit.name,
            .files = files,
            .listLimit = limit.line,
            .callers = CallersJson(30 - callers + 1, 30),
            .oneliners = OnelinersJson(25 - oneliners + 1, 25)});
    }
    // The 31st caller is cut to 200 bytes; under limit 3 the list still ends at 30, so the partial
    // record neither shows nor takes a place.
    RunFeedCase({.name = "a partial record at the end stays out under a limit",
        .files = {CallersFile(NumberedCallers(30), EncodeCaller(NumberedCallers(31).back()).substr(0, 200)),
            OnelinersFile(NumberedOneliners(25), "partial")},
        .listLimit = "3",
        .callers = CallersJson(28, 30),
        .oneliners = OnelinersJson(23, 25)});
}

void UnreadableCallersFile(const ProgramSandbox& sandbox)
{
    // Applied after RunFeedCase writes the file; the directory itself stays reachable.
    std::filesystem::permissions(sandbox.Directory() / "callers.dat", std::filesystem::perms::none);
}

void FifoAsOnelinersFile(const ProgramSandbox& sandbox)
{
    // Removed first because mkfifo fails on an existing path; the case expects the FIFO named
    // unavailable while callers still show.
    std::filesystem::remove(sandbox.Directory() / "oneliner.dat");
    ASSERT_EQ(::mkfifo((sandbox.Directory() / "oneliner.dat").c_str(), 0644), 0);
}

// A list file that cannot be opened is named, so that a page can tell a
// board without callers from one whose callers cannot be read.
TEST(StatusFeed, ListFilesThatCannotBeOpenedAreNamedUnavailable)
{
    const Caller ann = {"Ann", "Oslo", "2400", 0, 1, 1};
    const Oneliner hello = {"hello", "Ann"};
    const FeedCase cases[] = {
        {.name = "both there and empty", .unavailable = json::array()},
        {.name = "callers.dat missing", .files = {OnelinersFile({hello})}, .noListFiles = true,
            .oneliners = {OnelinerJson("Ann", "hello")}, .unavailable = {"callers"}},
        {.name = "oneliner.dat missing", .files = {CallersFile({ann})}, .noListFiles = true,
            .callers = {CallerJson(1, "Ann", "Oslo", "2400", 1, nullptr)}, .unavailable = {"oneliners"}},
        {.name = "callers.dat a directory", .files = {OnelinersFile({hello})}, .setUp = DirectoryAsCallersFile,
            .oneliners = {OnelinerJson("Ann", "hello")}, .unavailable = {"callers"}},
        {.name = "oneliner.dat a FIFO", .files = {CallersFile({ann})}, .setUp = FifoAsOnelinersFile,
            .callers = {CallerJson(1, "Ann", "Oslo", "2400", 1, nullptr)}, .unavailable = {"oneliners"}},
    };
    for (const FeedCase& c : cases)
        RunFeedCase(c);

    // Unreadable: root reads any file, so the feed runs as nobody then.
    SCOPED_TRACE("callers.dat unreadable");
    ProgramSandbox sandbox(BbsStatus);
    sandbox.WriteConfig({"Test Board", sandbox.DataPrefix(), "2"});
    sandbox.WriteData("callers.dat", EncodeCaller(ann));
    sandbox.WriteData("oneliner.dat", EncodeOneliner(hello));
    UnreadableCallersFile(sandbox);
    RunOptions options;
    if (::geteuid() == 0) {
        // The unprivileged run must still reach the sandbox directory, so it becomes readable and
        // searchable by all.
        std::filesystem::permissions(sandbox.Directory(), std::filesystem::perms(0755));
        // Both ids are set so the run leaves root, and the callers.dat with no permissions cannot
        // be read.
        options.userId = options.groupId = 65534;
    }
    RunResult result = sandbox.Run(options);
    ASSERT_TRUE(result.ExitedWith(0)) << Describe(result);
    ASSERT_EQ(result.standardOutput.compare(0, JsonHeader.size(), JsonHeader), 0) << result.standardOutput;
    // generated is not checked here; only the three keys the case is about are compared.
    json body = json::parse(result.standardOutput.substr(JsonHeader.size()), nullptr, false);
    EXPECT_EQ(body["unavailable"], json({"callers"})) << body;
    EXPECT_EQ(body["callers"], json::array());
    EXPECT_EQ(body["oneliners"], json({OnelinerJson("Ann", "hello")}));
}

namespace {

// One of each kind of record, for the privacy settings: a caller, a node in
// use and a oneliner, with pipe codes, accents and no-name names.
const std::vector<DataFile> PeopleFiles = {
    CallersFile({{"J\x81rgen |12Wei\xE1", "K\x94ln", "2400", 0, 1, 1}, {"  |07 ", "Nowhere", "9600", 0, 2, 2},
        {"\x8Eke <b>  x", "Lund", "TELNET", 0, 3, 3}}),
    NodeFile(1, {1, "|09Ann  Marie|07 ", "Chat", "Oslo"}),
    OnelinersFile({{"hej", "Fran\x87oise"}}),
};

json PeopleDocumentCallers(bool locations, bool initials)
{
    // In full, pipe codes go and spaces stay, so "  |07 " becomes three spaces. Initials take the
    // first character of each space-separated word with a dot: "Äke <b>  x" gives "Ä. <. x.", and
    // a name of only spaces gives "".
    json callers = {
        {{"callNumber", 1}, {"userName", initials ? "J. W." : "Jürgen Weiß"}, {"location", "Köln"}},
        {{"callNumber", 2}, {"userName", initials ? "" : "   "}, {"location", "Nowhere"}},
        {{"callNumber", 3}, {"userName", initials ? "Ä. <. x." : "Äke <b>  x"}, {"location", "Lund"}},
    };
    const char* bauds[] = {"2400", "9600", "TELNET"};
    for (std::size_t i = 0; i < callers.size(); ++i) {
        callers[i]["baud"] = bauds[i];
        callers[i]["node"] = static_cast<int>(i + 1);
        callers[i]["loggedOn"] = nullptr;
        // Without locations the key is gone, not empty.
        if (!locations)
            callers[i].erase("location");
    }
    return callers;
}

FeedCase PeopleCase(const char* name, std::optional<std::string> line, bool locations, bool initials)
{
    // The handle keeps its double and trailing spaces in full and becomes "A. M." under initials.
    // The initials cases pass locations as false, so initials hides locations too.
    json node = ActiveJson(1, initials ? "A. M." : "Ann  Marie ", "Oslo", "Chat");
    if (!locations)
        node.erase("location");
    return {.name = name,
        .files = PeopleFiles,
        .privacy = std::move(line),
        .callers = PeopleDocumentCallers(locations, initials),
        .nodes = {node},
        .oneliners = {OnelinerJson(initials ? "F." : "Françoise", "hej")}};
}

} // namespace

// Line 5: what the feed publishes of the people on the board. A word it
// does not know is the most private setting.
TEST(StatusFeed, PrivacySettings)
{
    // Words match ignoring case and surrounding spaces or tabs. Any other word gives initials,
    // including a near miss, a control character or a line cut at 255.
    const FeedCase cases[] = {
        PeopleCase("no line 5: full", std::nullopt, true, false),
        PeopleCase("an empty line: full", "", true, false),
        PeopleCase("full", "full", true, false),
        PeopleCase("FULL with spaces around", "  FULL ", true, false),
        PeopleCase("no-locations", "no-locations", false, false),
        PeopleCase("No-Locations", "No-Locations", false, false),
        PeopleCase("initials", "initials", false, true),
        PeopleCase("Initials with a tab", "\tInitials", false, true),
        PeopleCase("an unknown word: initials", "nolocations", false, true),
        PeopleCase("a typo: initials", "ful", false, true),
        PeopleCase("a control character: initials", std::string("full\x01"), false, true),
        PeopleCase("a line cut at 255: initials", std::string(300, 'f'), false, true),
    };
    for (const FeedCase& c : cases)
        RunFeedCase(c);
}

namespace {

// A hidden node still shows that it is in use and since when, but no handle, location or activity.
json HiddenNodeJson(int node)
{
    return {{"node", node}, {"inUse", true}, {"since", NodeFileSince}};
}

} // namespace

// Line 6: the names left out, matched ignoring ASCII case after pipe codes
// leave both sides; ListLimit counts what is shown.
TEST(StatusFeed, HiddenNames)
{
    const std::vector<DataFile> board = {
        CallersFile({{"SysOp", "Here", "2400", 0, 1, 1}, {"Ann", "Oslo", "2400", 0, 1, 2},
            {"|09sysop|07", "Here", "2400", 0, 1, 3}, {"J\x81rgen WEI\xE1", "K\x94ln", "2400", 0, 1, 4},
            {"J\x9Argen Wei\xE1", "K\x94ln", "2400", 0, 1, 5}, {"bobby", "Rome", "2400", 0, 1, 6},
            {"Bob", "Rome", "2400", 0, 1, 7}}),
        NodeFile(1, {1, "SYSOP", "Chat", "Here"}), NodeFile(2, {0, "Bob", "Left", "Rome"}),
        NodeFile(3, {1, "Ann", "Chat", "Oslo"}),
        OnelinersFile({{"first", "bob"}, {"second", "Ann"}, {"third", "|12Sysop"}}),
    };
    // Callers 1, 3, 4 and 7 are hidden: pipe codes and ASCII case are ignored, so caller 4's
    // upper-case surname matches. bobby stays because only whole names match.
    const json shown = {CallerJson(2, "Ann", "Oslo", "2400", 1, nullptr),
        CallerJson(5, "JÜrgen Weiß", "Köln", "2400", 1, nullptr), CallerJson(6, "bobby", "Rome", "2400", 1, nullptr)};
    // Node 1's SYSOP is hidden; node 2 waits, so its handle is never shown; node 3 shows.
    const json nodes = {HiddenNodeJson(1), WaitingJson(2), ActiveJson(3, "Ann", "Oslo", "Chat")};
    // Names on the line are trimmed and empty entries skipped. A line that is not UTF-8 is read as
    // code page 437 first. Under initials, matching uses the full names and the names shown are
    // then shortened. A control character must match exactly, with only the letters' case ignored.
    const FeedCase cases[] = {
        // Ü is no ASCII letter: "JÜrgen" stays.
        {.name = "UTF-8 names, pipe codes, spaces and empty names",
            .files = board,
            .nodeLimit = "4",
            .hidden = "sysop, |12Bob|07 ,,  ,Jürgen Weiß,",
            .callers = shown,
            .nodes = nodes,
            .oneliners = {OnelinerJson("Ann", "second")}},
        {.name = "a line that is no UTF-8 is code page 437",
            .files = board,
            .nodeLimit = "4",
            .hidden = "SYSOP,bob,j\x81rgen wei\xE1",
            .callers = shown,
            .nodes = nodes,
            .oneliners = {OnelinerJson("Ann", "second")}},
        {.name = "a name the code page cannot hold matches nothing; the others still do",
            .files = board,
            .nodeLimit = "4",
            .hidden = "\xC5\x81ukasz,sysop",
            .callers = {CallerJson(2, "Ann", "Oslo", "2400", 1, nullptr),
                CallerJson(4, "Jürgen WEIß", "Köln", "2400", 1, nullptr),
                CallerJson(5, "JÜrgen Weiß", "Köln", "2400", 1, nullptr),
                CallerJson(6, "bobby", "Rome", "2400", 1, nullptr), CallerJson(7, "Bob", "Rome", "2400", 1, nullptr)},
            .nodes = nodes,
            .oneliners = {OnelinerJson("bob", "first"), OnelinerJson("Ann", "second")}},
        {.name = "a hidden name under initials",
            .files = board,
            .nodeLimit = "4",
            .privacy = "initials",
            .hidden = "sysop,bob,Jürgen Weiß",
            .callers = {{{"callNumber", 2}, {"userName", "A."}, {"baud", "2400"}, {"node", 1}, {"loggedOn", nullptr}},
                {{"callNumber", 5}, {"userName", "J. W."}, {"baud", "2400"}, {"node", 1}, {"loggedOn", nullptr}},
                {{"callNumber", 6}, {"userName", "b."}, {"baud", "2400"}, {"node", 1}, {"loggedOn", nullptr}}},
            .nodes = {HiddenNodeJson(1), WaitingJson(2),
                {{"node", 3}, {"inUse", true}, {"since", NodeFileSince}, {"handle", "A."}, {"activity", "Chat"}}},
            .oneliners = {OnelinerJson("A.", "second")}},
        {.name = "control characters in a name",
            .files = {CallersFile({{"Bo\x07" "b", "", "", 0, 1, 1}, {"Bob", "", "", 0, 1, 2}})},
            .hidden = "bo\x07" "B",
            .callers = {CallerJson(2, "Bob", "", "", 1, nullptr)}},
    };
    for (const FeedCase& c : cases)
        RunFeedCase(c);
}

namespace {

// Callers 1 to count; those for which hiddenAt says so are the sysop.
std::vector<Caller> CallersWithSysop(int count, bool (*hiddenAt)(int))
{
    // A caller for which hiddenAt returns true is named Sysop, so hiding sysop removes it; the
    // others are "Caller i" with call number i.
    std::vector<Caller> callers;
    for (int i = 1; i <= count; ++i)
        callers.push_back({hiddenAt(i) ? "Sysop" : "Caller " + std::to_string(i), "Town", "2400", 0, 1, i});
    return callers;
}

// Expected callers by call number; each must be one that CallersWithSysop did not name Sysop.
json CallersListed(std::initializer_list<int> numbers)
{
    json list = json::array();
    for (int i : numbers)
        list.push_back(CallerJson(i, "Caller " + std::to_string(i), "Town", "2400", 1, nullptr));
    return list;
}

} // namespace

// The newest ListLimit that are not hidden, in file order; looking back 8 x
// ListLimit records at most.
TEST(StatusFeed, ListLimitCountsWhatIsShown)
{
    // everyOther hides odd numbers, so only even callers can show.
    const auto everyOther = [](int i) { return i % 2 == 1; };
    const auto allButFifthAndTwentieth = [](int i) { return i != 5 && i != 20; };
    const auto allButFourthAndTwentieth = [](int i) { return i != 4 && i != 20; };
    const auto all = [](int) { return true; };
    // The look-back covers 8 x ListLimit records. With limit 2 that is the newest 16, records 5 to
    // 20 of 20, so caller 5 shows, while caller 4 would be the 17th and stays out. With the
    // default of 20 it covers 160, more than all 60 callers, so all 20 even ones show.
    const FeedCase cases[] = {
        {.name = "every other call hidden",
            .files = {CallersFile(CallersWithSysop(30, everyOther)),
                OnelinersFile({{"1", "Sysop"}, {"2", "Ann"}, {"3", "Sysop"}, {"4", "Bo"}, {"5", "Sysop"}, {"6", "Cy"}})},
            .listLimit = "2",
            .hidden = "sysop",
            .callers = CallersListed({28, 30}),
            .oneliners = {OnelinerJson("Bo", "4"), OnelinerJson("Cy", "6")}},
        {.name = "with the default of 20",
            .files = {CallersFile(CallersWithSysop(60, everyOther))},
            .hidden = "sysop",
            .callers = CallersListed({22, 24, 26, 28, 30, 32, 34, 36, 38, 40, 42, 44, 46, 48, 50, 52, 54, 56, 58, 60})},
        {.name = "the sixteenth newest is looked at",
            .files = {CallersFile(CallersWithSysop(20, allButFifthAndTwentieth))},
            .listLimit = "2",
            .hidden = "sysop",
            .callers = CallersListed({5, 20})},
        {.name = "the seventeenth newest is not",
            .files = {CallersFile(CallersWithSysop(20, allButFourthAndTwentieth))},
            .listLimit = "2",
            .hidden = "sysop",
            .callers = CallersListed({20})},
        {.name = "everything hidden",
            .files = {CallersFile(CallersWithSysop(100, all))},
            .listLimit = "3",
            .hidden = "sysop"},
        {.name = "a partial record at the end stays out",
            .files = {CallersFile(CallersWithSysop(10, everyOther), EncodeCaller({"Caller 11", "", "", 0, 1, 11}).substr(0, 100))},
            .listLimit = "3",
            .hidden = "sysop",
            .callers = CallersListed({6, 8, 10})},
    };
    for (const FeedCase& c : cases)
        RunFeedCase(c);

    // More records than one read of the file's block holds (65536 / 279 =
    // 234): ListLimit 50 looks at the newest 400, 1601 to 2000, in two
    // reads, and finds 40 shown; 1590 to 1599 lie beyond.
    RunFeedCase({.name = "across blocks",
        .files = {CallersFile(CallersWithSysop(2000, [](int i) { return i % 100 < 90; }))},
        .listLimit = "50",
        .hidden = "sysop",
        .callers = [] {
            // In each hundred only 90 to 99 are not Sysop, and for each hundred from 1600 those
            // ten lie inside the 400 looked at.
            json list = json::array();
            for (int hundred : {1600, 1700, 1800, 1900}) {
                for (int i = hundred + 90; i < hundred + 100; ++i)
                    list.push_back(CallerJson(i, "Caller " + std::to_string(i), "Town", "2400", 1, nullptr));
            }
            return list;
        }()});
}

// A line 6 that names as many as it can, and one cut at 255: bounded
// answers, and the names before the cut still hide.
TEST(StatusFeed, HiddenLinesAtTheirLimits)
{
    std::string everyLetter;
    // Each name is one character, '!' plus i modulo 90, so the characters run from ! to z and then
    // repeat. 128 names and 127 commas make 255 bytes, the line's limit. ! and z are among them
    // and hide; Zed is not.
    for (int i = 0; i < 128; ++i)
        everyLetter += std::string(i == 0 ? "" : ",") + static_cast<char>('!' + i % 90);
    // 4 + 260 + 4 = 268 bytes. Cut at 255 the line ends inside the x's, so Ann still hides and
    // Bob, past the cut, shows.
    std::string cut = "Ann," + std::string(260, 'x') + ",Bob";
    const FeedCase cases[] = {
        {.name = "128 names",
            .files = {CallersFile({{"!", "", "", 0, 1, 1}, {"Zed", "", "", 0, 1, 2}, {"z", "", "", 0, 1, 3}})},
            .hidden = everyLetter,
            .callers = {CallerJson(2, "Zed", "", "", 1, nullptr)}},
        {.name = "a line cut at 255",
            .files = {CallersFile({{"Ann", "", "", 0, 1, 1}, {"Bob", "", "", 0, 1, 2}})},
            .hidden = cut,
            .callers = {CallerJson(2, "Bob", "", "", 1, nullptr)}},
    };
    for (const FeedCase& c : cases)
        RunFeedCase(c);
}

// loggedOn carries the offset the host's zone had at that local time; a
// skipped or repeated hour takes the offset before the change.
TEST(StatusFeed, LoggedOnWithTheZonesOffset)
{
    struct ZoneCase {
        const char* zone;
        std::uint32_t packed;
        const char* loggedOn;
    };
    const ZoneCase times[] = {
        {"UTC", PackDateTime(2024, 7, 1, 12), "2024-07-01T12:00:00+00:00"},
        {"Europe/Berlin", PackDateTime(2003, 11, 1, 4), "2003-11-01T04:00:00+01:00"},
        {"Europe/Berlin", PackDateTime(2024, 7, 1, 12), "2024-07-01T12:00:00+02:00"},
        {"Europe/Berlin", PackDateTime(2024, 3, 31, 1, 59, 58), "2024-03-31T01:59:58+01:00"},
        {"Europe/Berlin", PackDateTime(2024, 3, 31, 2, 30), "2024-03-31T02:30:00+01:00"}, // skipped
        {"Europe/Berlin", PackDateTime(2024, 3, 31, 3), "2024-03-31T03:00:00+02:00"},
        {"Europe/Berlin", PackDateTime(2024, 10, 27, 1, 59, 58), "2024-10-27T01:59:58+02:00"},
        {"Europe/Berlin", PackDateTime(2024, 10, 27, 2, 30), "2024-10-27T02:30:00+02:00"}, // repeated
        {"Europe/Berlin", PackDateTime(2024, 10, 27, 3), "2024-10-27T03:00:00+01:00"},
        {"Europe/Berlin", PackDateTime(2040, 7, 1, 12), "2040-07-01T12:00:00+02:00"},
        {"Europe/Berlin", PackDateTime(2107, 12, 31, 23, 59, 58), "2107-12-31T23:59:58+01:00"},
        {"Europe/Berlin", PackDateTime(1980, 1, 1), "1980-01-01T00:00:00+01:00"},
        {"America/St_Johns", PackDateTime(2024, 1, 15, 8), "2024-01-15T08:00:00-03:30"},
        {"America/St_Johns", PackDateTime(2024, 7, 15, 8), "2024-07-15T08:00:00-02:30"},
        {"Asia/Kolkata", PackDateTime(2024, 7, 15, 8), "2024-07-15T08:00:00+05:30"},
    };
    // Each time runs on its own, because TZ is set per case.
    for (const ZoneCase& t : times) {
        RunFeedCase({.name = t.zone,
            .files = {CallersFile({{"Ann", "", "", t.packed, 1, 1}})},
            .zone = t.zone,
            .callers = {CallerJson(1, "Ann", "", "", 1, t.loggedOn)}});
    }
}

namespace {

void NodeFilesOfManyTimes(const ProgramSandbox& sandbox)
{
    // setUp runs after RunFeedCase has given every chat file NodeFileTime, so these times replace
    // it, reaching both far back and far ahead.
    SetModificationTime(sandbox.Directory() / "chat1.dat", 1710585600);  // 2024-03-16T10:40:00Z
    SetModificationTime(sandbox.Directory() / "chat2.dat", 170726400);   // 1975-05-31T00:00:00Z
    SetModificationTime(sandbox.Directory() / "chat3.dat", 7258118400);  // 2200-01-01T00:00:00Z
    SetModificationTime(sandbox.Directory() / "chat4.dat", 2240611199);  // 2040-12-31T23:59:59Z
}

} // namespace

// "since": each node file's last change, in UTC whatever the zone, before
// 1980 and in the future as it is.
TEST(StatusFeed, SinceOnEveryNode)
{
    // The zone has an offset, yet every since is expected with Z: since does not follow TZ.
    RunFeedCase({.name = "in use and waiting, in Berlin",
        .files = {NodeFile(1, {1, "Ann", "Chat", "Oslo"}), NodeFile(2, {}), NodeFile(3, {1, "Bo", "Doors", "Rome"}),
            NodeFile(4, {})},
        .nodeLimit = "5",
        .zone = "Europe/Berlin",
        .setUp = NodeFilesOfManyTimes,
        .nodes = {ActiveJson(1, "Ann", "Oslo", "Chat", "2024-03-16T10:40:00Z"), WaitingJson(2, "1975-05-31T00:00:00Z"),
            ActiveJson(3, "Bo", "Rome", "Doors", "2200-01-01T00:00:00Z"), WaitingJson(4, "2040-12-31T23:59:59Z")}});
}

namespace {

json ColourRunJson(const std::string& text, int fg = -1, int bg = -1)
{
    // fg and bg appear only when given; a run with neither is text under no colour code.
    json run = {{"text", text}};
    if (fg >= 0)
        run["fg"] = fg;
    if (bg >= 0)
        run["bg"] = bg;
    return run;
}

json ColouredJson(const std::string& handle, const std::string& words, const json& runs)
{
    // Only a oneliner whose words held a colour code has wordsColours; OnelinerJson has none.
    return {{"handle", handle}, {"words", words}, {"wordsColours", runs}};
}

} // namespace

// A oneliner whose words held a colour code gets them as runs of colour.
TEST(StatusFeed, WordsColours)
{
    // The cases expect codes up to |15 to set the foreground, and |16 to |23 to set background 0
    // to 7, kept into later runs. With no text between codes the last one wins, and equal colours
    // merge runs, so y and z form one run. Words with a colour code get runs even when it is
    // trailing; |24 and |99 vanish without colour, and |12 alone gives no runs.
    RunFeedCase({.name = "colour runs",
        .files = {OnelinersFile({
            {"|12red |07grey", "A"},
            {"|17|15on blue", "B"},
            {"|04|20both", "C"},
            {"plain|12", "D"},
            {"no |ab colour |99here|3", "E"},
            {"|1|23x|12|12y|07|12z", "F"},
            {"|12|07k \x81", "G"},
            {"|24x|16y", "H"},
            {"plain", "I"},
            {"|12", "J"},
        })},
        .oneliners = {
            ColouredJson("A", "red grey", {ColourRunJson("red ", 12), ColourRunJson("grey", 7)}),
            ColouredJson("B", "on blue", json::array({ColourRunJson("on blue", 15, 1)})),
            ColouredJson("C", "both", json::array({ColourRunJson("both", 4, 4)})),
            ColouredJson("D", "plain", json::array({ColourRunJson("plain")})),
            OnelinerJson("E", "no |ab colour here|3"),
            ColouredJson("F", "|1xyz", {ColourRunJson("|1"), ColourRunJson("x", -1, 7), ColourRunJson("yz", 12, 7)}),
            ColouredJson("G", "k ü", json::array({ColourRunJson("k ü", 7)})),
            ColouredJson("H", "xy", {ColourRunJson("x"), ColourRunJson("y", -1, 0)}),
            OnelinerJson("I", "plain"),
            ColouredJson("J", "", json::array()),
        }});
}
