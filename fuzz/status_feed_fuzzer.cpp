// status_feed_fuzzer.cpp - the JSON feed over any configuration and any
// data files.
//
// The input is taken apart with FuzzedDataProvider: the configuration
// file's bytes, whether its DataPath is kept or replaced by the scratch
// directory (so that the data files are found), then callers.dat,
// oneliner.dat, chat0.dat to chat3.dat, each present or missing. Whatever
// they hold, the response is the CGI header and one JSON document (RFC
// 8259, valid UTF-8, by nlohmann's parser) with its six keys, and no <.
// What lines 5 and 6 ask to leave out is left out: no location unless all
// is published, names as initials under "initials", no hidden name. Times
// have their forms, and colour runs join up to the words they colour.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "code_page_437.h"
#include "config.h"
#include "fuzz_support.h"
#include "io.h"
#include "status_feed.h"

using namespace FuzzSupport;

namespace {

constexpr std::string_view Header = "Content-Type: application/json; charset=utf-8\r\n"
                                    "Access-Control-Allow-Origin: *\r\n"
                                    "Cache-Control: public, max-age=2\r\n\r\n";

void PutOrRemove(FuzzedDataProvider& input, const char* name, std::size_t longest)
{
    std::filesystem::path path = ScratchDirectory() / name;
    if (input.ConsumeBool()) {
        WriteFile(path, input.ConsumeRandomLengthString(longest));
    } else {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
}

bool IsDigits(const std::string& text, std::size_t at, std::size_t count)
{
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return true;
}

// "YYYY-MM-DDTHH:MM:SS" followed by what ends, of length size.
bool IsTime(const nlohmann::json& value, std::size_t size)
{
    if (!value.is_string())
        return false;
    const std::string text = value.get<std::string>();
    return text.size() == size && IsDigits(text, 0, 4) && text[4] == '-' && IsDigits(text, 5, 2) && text[7] == '-'
        && IsDigits(text, 8, 2) && text[10] == 'T' && IsDigits(text, 11, 2) && text[13] == ':'
        && IsDigits(text, 14, 2) && text[16] == ':' && IsDigits(text, 17, 2);
}

bool IsUtcTime(const nlohmann::json& value)
{
    return IsTime(value, 20) && value.get<std::string>()[19] == 'Z';
}

bool IsTimeWithOffset(const nlohmann::json& value)
{
    if (!IsTime(value, 25))
        return false;
    const std::string text = value.get<std::string>();
    return (text[19] == '+' || text[19] == '-') && IsDigits(text, 20, 2) && text[22] == ':' && IsDigits(text, 23, 2);
}

// "J. W.": words of one character and a full stop, one space between.
bool IsInitials(const nlohmann::json& value)
{
    if (!value.is_string())
        return false;
    const std::string text = value.get<std::string>();
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t at = 0;
    while (at < text.size()) {
        if (at > 0 && bytes[at++] != ' ')
            return false;
        std::uint32_t character = 0;
        const std::size_t length = DecodeUtf8(bytes + at, text.size() - at, character);
        if (length == 0 || character == ' ' || at + length >= text.size() || bytes[at + length] != '.')
            return false;
        at += length + 1;
    }
    return true;
}

// A name shown that line 6 hides: back in code page 437, as the records
// hold it.
bool IsHidden(const HiddenNames& hidden, const nlohmann::json& value)
{
    const std::string text = value.get<std::string>();
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::string stored;
    for (std::size_t at = 0; at < text.size();) {
        std::uint32_t character = 0;
        const std::size_t length = DecodeUtf8(bytes + at, text.size() - at, character);
        unsigned char byte = 0;
        if (length == 0 || !CodePage437Byte(character, byte))
            return false;
        stored += static_cast<char>(byte);
        at += length;
    }
    return IsHiddenName(hidden, stored.data(), stored.size());
}

bool IsColourRuns(const nlohmann::json& oneliner)
{
    if (!oneliner.contains("wordsColours"))
        return true;
    const nlohmann::json& runs = oneliner["wordsColours"];
    if (!runs.is_array())
        return false;
    std::string joined;
    for (const nlohmann::json& run : runs) {
        if (!run.is_object() || !run.contains("text") || !run["text"].is_string() || run["text"] == "")
            return false;
        if (run.contains("fg") && !(run["fg"].is_number_integer() && run["fg"] >= 0 && run["fg"] <= 15))
            return false;
        if (run.contains("bg") && !(run["bg"].is_number_integer() && run["bg"] >= 0 && run["bg"] <= 7))
            return false;
        joined += run["text"].get<std::string>();
    }
    return joined == oneliner["words"];
}

// A person (a caller, a node in use, a oneliner's author) as line 5 and 6
// let the feed show them.
void CheckPerson(const nlohmann::json& record, const char* nameKey, const PrivacySetting& privacy,
    const HiddenNames& hidden, const std::string& body)
{
    Check(record.is_object() && record.contains(nameKey) && record[nameKey].is_string(), "a record without its name",
        body);
    Check(privacy.privacy == Privacy::Full || !record.contains("location"), "a location that line 5 keeps out", body);
    if (privacy.privacy == Privacy::Initials)
        Check(IsInitials(record[nameKey]), "a name that is not initials", body);
    else
        Check(!IsHidden(hidden, record[nameKey]), "a hidden name is shown", body);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::filesystem::path config = ScratchDirectory() / StatusFeedConfig.fileName;
    WriteFile(config, input.ConsumeRandomLengthString(600));
    bool keepDataPath = input.ConsumeBool();
    PutOrRemove(input, "callers.dat", 4 * 279 + 100);
    PutOrRemove(input, "oneliner.dat", 4 * 111 + 50);
    for (const char* node : {"chat0.dat", "chat1.dat", "chat2.dat", "chat3.dat"})
        PutOrRemove(input, node, 2 * 117);

    Configuration lines;
    Check(ReadConfigFile(ToText(config.string()), StatusFeedConfig, lines) == 0, "the configuration cannot be read");
    TakeIoError();
    if (!keepDataPath)
        lines.dataPath = ScratchDataPath();

    BeginCapture();
    WriteStatusFeed(lines);
    Check(!IoErrorPending(), "an I/O error is left pending");
    std::string response = TakeCapture();

    Check(response.compare(0, Header.size(), Header) == 0, "no JSON header", response);
    Check(response.find('<') == std::string::npos, "a < in the response", response);
    std::string body = response.substr(Header.size());
    Check(nlohmann::json::accept(body), "the body is not one JSON document", body);
    nlohmann::json document = nlohmann::json::parse(body, nullptr, false);
    Check(document.is_object() && document.size() == 6 && document["board"].is_string()
            && IsUtcTime(document["generated"]) && document["callers"].is_array() && document["nodes"].is_array() && document["oneliners"].is_array()
            && document["unavailable"].is_array(),
        "the document is not board, generated, callers, nodes, oneliners and unavailable", body);
    const std::size_t limit = static_cast<std::size_t>(ListedRecords(lines.listLimit));
    Check(document["callers"].size() <= limit && document["oneliners"].size() <= limit,
        "a list is longer than ListLimit allows", body);

    const PrivacySetting privacy = ParsePrivacy(lines.privacy);
    static HiddenNames hidden;
    ParseHiddenNames(lines.hidden, hidden);
    for (const nlohmann::json& caller : document["callers"]) {
        CheckPerson(caller, "userName", privacy, hidden, body);
        Check(caller["loggedOn"].is_null() || IsTimeWithOffset(caller["loggedOn"]), "a loggedOn of no form", body);
    }
    for (const nlohmann::json& node : document["nodes"]) {
        Check(node.is_object() && (node["since"].is_null() || IsUtcTime(node["since"])), "a node's since", body);
        if (node["inUse"] == true && node.contains("handle"))
            CheckPerson(node, "handle", privacy, hidden, body);
        else
            Check(!node.contains("location") && !node.contains("activity"), "a node shows more than its state", body);
    }
    for (const nlohmann::json& oneliner : document["oneliners"]) {
        CheckPerson(oneliner, "handle", privacy, hidden, body);
        Check(IsColourRuns(oneliner), "colour runs that are not the words", body);
    }
    return 0;
}
