// status_feed_fuzzer.cpp - the JSON feed over any configuration and any
// data files.
//
// The input is taken apart with FuzzedDataProvider: the configuration
// file's bytes, whether its DataPath is kept or replaced by the scratch
// directory (so that the data files are found), then callers.dat,
// oneliner.dat, chat0.dat to chat3.dat, each present or missing. Whatever
// they hold, the response is the CGI header and one JSON document (RFC
// 8259, valid UTF-8, by nlohmann's parser) with the four keys, and no <.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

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
    Check(document.is_object() && document.size() == 5 && document["board"].is_string()
            && document["callers"].is_array() && document["nodes"].is_array() && document["oneliners"].is_array()
            && document["unavailable"].is_array(),
        "the document is not board, callers, nodes, oneliners and unavailable", body);
    const std::size_t limit = static_cast<std::size_t>(ListedRecords(lines.listLimit));
    Check(document["callers"].size() <= limit && document["oneliners"].size() <= limit,
        "a list is longer than ListLimit allows", body);
    return 0;
}
