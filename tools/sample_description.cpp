// sample_description.cpp - reads the sample BBS's text description.
#include "sample_description.h"

#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>

// A carriage return counts as a blank, which strips the CR that getline leaves on CRLF lines. An
// all-blank string gives an empty result.
static std::string Trimmed(const std::string& text)
{
    const char* blanks = " \t\r";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Splits into at most count fields; the last one takes the rest of the
// line, so words may hold the separator.
static std::vector<std::string> Fields(const std::string& text, std::size_t count)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Example: Fields("a; b; c", 2) gives "a" and "b; c". With fewer separators there are fewer
    // fields, so callers check the count. Empty text gives one empty field.
    while (fields.size() + 1 < count) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos)
            break;
        fields.push_back(Trimmed(text.substr(start, end - start)));
        start = end + 1;
    }
    fields.push_back(Trimmed(text.substr(start)));
    return fields;
}

static bool ParseInteger(const std::string& text, long low, long high, long& value)
{
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    // strtol reads nothing from empty text, so empty text is refused here before the end pointer
    // is trusted.
    return !text.empty() && *end == '\0' && value >= low && value <= high;
}

static bool ParseDate(const std::string& text, std::uint32_t& packed)
{
    int year, month, day, hour, minute;
    char tail;
    // The trailing %c matches only when something follows the minutes, which raises the count to 6
    // and refuses the date. The widths limit how many digits each part may take.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d%c", &year, &month, &day, &hour, &minute, &tail) != 5)
        return false;
    // The year range matches the seven bits that DateText reads back from bit 25, counting from
    // 1980. Day is not checked against the month.
    if (year < 1980 || year > 2107 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59)
        return false;
    packed = PackDateTime(year, month, day, hour, minute);
    return true;
}

// Fields longer than their room would run into the next field; the BBS
// never writes such a record, so the description may not hold one either.
static bool Fits(const std::string& text, std::size_t room)
{
    return text.size() <= room;
}

static const char* ReadCaller(const std::string& rest, SampleBbs& bbs)
{
    // Only the date, as the last of the six fields, takes the rest of the line; a separator inside
    // a name or location shifts the fields along.
    std::vector<std::string> fields = Fields(rest, 6);
    if (fields.size() != 6)
        return "a caller needs: call number; name; location; baud; node; date";
    Caller caller;
    long callNumber, node;
    if (!ParseInteger(fields[0], INT32_MIN, INT32_MAX, callNumber))
        return "the call number is not a 32-bit number";
    if (!ParseInteger(fields[4], 0, 255, node))
        return "the node is not a number from 0 to 255";
    if (!ParseDate(fields[5], caller.dateTime))
        return "the date is not YYYY-MM-DD HH:MM from 1980 to 2107";
    // The text is already in code page 437 here, one byte a character, so byte counts are
    // character counts.
    if (!Fits(fields[1], 30) || !Fits(fields[2], 56) || !Fits(fields[3], 6))
        return "name, location or baud longer than 30, 56 or 6 characters";
    caller.callNumber = static_cast<std::int32_t>(callNumber);
    caller.node = static_cast<std::uint8_t>(node);
    caller.userName = fields[1];
    caller.location = fields[2];
    caller.baud = fields[3];
    bbs.callers.push_back(caller);
    return nullptr;
}

static const char* ReadNode(const std::string& rest, SampleBbs& bbs)
{
    // A waiting node splits into two fields ("3; waiting"). A busy node splits into five, and the
    // activity takes the rest of the line.
    std::vector<std::string> fields = Fields(rest, 5);
    NodeState node;
    long number;
    if (fields.size() < 2 || !ParseInteger(fields[0], 0, 255, number))
        return "a node needs its number from 0 to 255, then waiting or busy";
    node.number = static_cast<int>(number);
    // Node numbers are not checked for duplicates; each node line adds one entry.
    if (fields.size() == 2 && fields[1] == "waiting") {
        bbs.nodes.push_back(node);
        return nullptr;
    }
    if (fields.size() != 5 || fields[1] != "busy")
        return "a busy node needs: number; busy; handle; location; activity";
    if (!Fits(fields[2], 30) || !Fits(fields[3], 43) || !Fits(fields[4], 40))
        return "handle, location or activity longer than 30, 43 or 40 characters";
    node.record.inUse = 1;
    node.record.handle = fields[2];
    node.record.location = fields[3];
    node.record.activity = fields[4];
    bbs.nodes.push_back(node);
    return nullptr;
}

// The target list is a parameter so that oneliner and chatter lines share this parser.
static const char* ReadOneliner(const std::string& rest, std::vector<Oneliner>& list)
{
    std::vector<std::string> fields = Fields(rest, 2);
    if (fields.size() != 2)
        return "a oneliner needs: handle; words";
    if (!Fits(fields[0], 30) || !Fits(fields[1], 79))
        return "handle or words longer than 30 or 79 characters";
    Oneliner oneliner;
    oneliner.handle = fields[0];
    oneliner.words = fields[1];
    list.push_back(oneliner);
    return nullptr;
}

// The text from one character set into another, in a buffer of room bytes
// a character of the input. False when a character has no place in the
// other set.
static bool Convert(const char* to, const char* from, std::size_t room, const std::string& text, std::string& converted)
{
    iconv_t converter = iconv_open(to, from);
    // iconv_open signals failure by returning (iconv_t)-1.
    if (reinterpret_cast<std::intptr_t>(converter) == -1)
        return false;
    std::string in = text;
    // Room bytes are reserved for each input byte. Example: "é" is two UTF-8 bytes and one IBM437
    // byte, so a room of 1 leaves enough space in that direction.
    converted.assign(in.size() * room, '\0');
    char* inAt = in.data();
    char* outAt = converted.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = converted.size();
    // One call converts the whole text and fails on an unconvertible or malformed sequence. The
    // resize keeps whatever output was produced, even on failure.
    bool done = iconv(converter, &inAt, &inLeft, &outAt, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(converter);
    converted.resize(converted.size() - outLeft);
    return done;
}

// The description is UTF-8; the BBS stores its text in code page 437, one
// byte a character. False when a character has no place in code page 437.
static bool ToCodePage437(const std::string& utf8, std::string& stored)
{
    return Convert("IBM437", "UTF-8", 1, utf8, stored);
}

static const char* ReadLine(const std::string& line, SampleBbs& bbs)
{
    // The keyword ends at the first space or tab. A bare keyword gets an empty rest, which the
    // line readers refuse for lack of fields.
    std::size_t split = line.find_first_of(" \t");
    std::string keyword = line.substr(0, split);
    std::string rest = split == std::string::npos ? std::string() : line.substr(split + 1);
    if (keyword == "caller")
        return ReadCaller(rest, bbs);
    if (keyword == "node")
        return ReadNode(rest, bbs);
    if (keyword == "oneliner")
        return ReadOneliner(rest, bbs.oneliners);
    if (keyword == "chatter")
        return ReadOneliner(rest, bbs.chatter);
    if (keyword == "activity") {
        std::string activity = Trimmed(rest);
        if (activity.empty() || !Fits(activity, 40))
            return "an activity needs from 1 to 40 characters";
        bbs.activities.push_back(activity);
        return nullptr;
    }
    return "unknown keyword (caller, node, oneliner, activity, chatter)";
}

bool ReadSampleDescription(const std::string& path, SampleBbs& bbs, std::string& error)
{
    std::ifstream file(path);
    if (!file) {
        error = path + ": cannot be read";
        return false;
    }
    std::string line;
    // Every physical line is counted, including blank and comment lines, so an error names the
    // line as it stands in the file.
    for (int lineNumber = 1; std::getline(file, line); ++lineNumber) {
        std::string content = Trimmed(line);
        // Comments are recognised after trimming and skipped before conversion, so they may hold
        // any UTF-8 text.
        if (content.empty() || content[0] == '#')
            continue;
        std::string stored;
        // The whole line is converted first, so keyword matching and the length checks see the
        // bytes as stored.
        const char* fault = ToCodePage437(content, stored)
            ? ReadLine(stored, bbs)
            : "a character that code page 437 lacks, or text that is not UTF-8 (the BBS stores code page 437)";
        if (fault != nullptr) {
            error = path + ":" + std::to_string(lineNumber) + ": " + fault;
            return false;
        }
    }
    // Without a node, live mode would have no node to choose, and NodeLimitFor would return 1 for
    // no reason.
    if (bbs.nodes.empty()) {
        error = path + ": no node line; a BBS has at least one node";
        return false;
    }
    return true;
}

int NodeLimitFor(const SampleBbs& bbs)
{
    // Example: nodes 1 and 4 give 5. Numbering starts at 0, so the limit is one more than the
    // highest number.
    int highest = 0;
    for (const NodeState& node : bbs.nodes)
        highest = node.number > highest ? node.number : highest;
    return highest + 1;
}

// A stored text back in UTF-8, as a JSON string.
static std::string JsonText(const StoredText& stored)
{
    std::string utf8;
    // Every byte has its place in code page 437; UTF-8 takes at most three
    // bytes for any of them.
    Convert("UTF-8", "IBM437", 3, stored.text, utf8);
    std::string json = "\"";
    for (char c : utf8) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            json += escaped;
        } else {
            json += c;
        }
    }
    return json + "\"";
}

// The packed date as the description writes it.
static std::string DateText(std::uint32_t packed)
{
    char text[32];
    // The fields are read from bit 25 for the year, 4 bits at 21 for the month, 5 bits at 16 for
    // the day, 5 bits at 11 for the hour and 6 bits at 5 for the minute. The bits below 5 are not
    // printed.
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u", (packed >> 25) + 1980, packed >> 21 & 0xF,
        packed >> 16 & 0x1F, packed >> 11 & 0x1F, packed >> 5 & 0x3F);
    return text;
}

template <typename Item, typename Write>
static std::string JsonList(const std::vector<Item>& items, Write write)
{
    std::string json = "[";
    for (const Item& item : items) {
        // A size above 1 means an item already follows "[", so every item but the first gets a
        // leading comma.
        json += json.size() > 1 ? ",\n    " : "\n    ";
        json += write(item);
    }
    // An empty list gives "[]"; otherwise the bracket closes on its own line.
    return json + (items.empty() ? "]" : "\n  ]");
}

static std::string OnelinerJson(const Oneliner& oneliner)
{
    return "{\"handle\": " + JsonText(oneliner.handle) + ", \"words\": " + JsonText(oneliner.words) + "}";
}

std::string DescriptionJson(const SampleBbs& bbs)
{
    std::string json = "{\n  \"nodeLimit\": " + std::to_string(NodeLimitFor(bbs)) + ",\n  \"callers\": ";
    json += JsonList(bbs.callers, [](const Caller& caller) {
        return "{\"callNumber\": " + std::to_string(caller.callNumber) + ", \"name\": " + JsonText(caller.userName)
            + ", \"location\": " + JsonText(caller.location) + ", \"baud\": " + JsonText(caller.baud)
            + ", \"node\": " + std::to_string(caller.node) + ", \"date\": \"" + DateText(caller.dateTime) + "\"}";
    });
    json += ",\n  \"nodes\": ";
    json += JsonList(bbs.nodes, [](const NodeState& node) {
        std::string item = "{\"number\": " + std::to_string(node.number);
        // A node that is not in use shows only its number and busy: false.
        if (node.record.inUse == 0)
            return item + ", \"busy\": false}";
        return item + ", \"busy\": true, \"handle\": " + JsonText(node.record.handle)
            + ", \"location\": " + JsonText(node.record.location) + ", \"activity\": " + JsonText(node.record.activity)
            + "}";
    });
    json += ",\n  \"oneliners\": " + JsonList(bbs.oneliners, OnelinerJson);
    json += ",\n  \"activities\": ";
    json += JsonList(bbs.activities, [](const std::string& activity) { return JsonText(activity); });
    json += ",\n  \"chatter\": " + JsonList(bbs.chatter, OnelinerJson);
    return json + "\n}\n";
}
