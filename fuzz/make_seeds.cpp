// make_seeds.cpp - writes the fuzzers' starting inputs that hold record
// bytes or control characters, made with the project's record encoder, so
// that no opaque binary has to be kept in the repository.
//
// Usage: make_seeds DIRECTORY; writes DIRECTORY/<fuzzer>/<seed>.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bbs_records.h"

namespace {

// Set once by main before any seed is written; every seed lands beneath it.
std::filesystem::path outputRoot;

// Creates DIRECTORY/fuzzer as needed and replaces any seed of the same name.
void Seed(const char* fuzzer, const char* name, const std::string& bytes)
{
    std::filesystem::path directory = outputRoot / fuzzer;
    std::filesystem::create_directories(directory);
    std::ofstream file(directory / name, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Repeat(const std::string& piece, int count)
{
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += piece;
    return bytes;
}

// Fields vary with the number so the records differ: number 7 gives node 7 % 4 + 1 = 4 and call
// number 1007.
Caller SampleCaller(int number)
{
    Caller caller;
    caller.userName = "Caller " + std::to_string(number);
    caller.location = "|07Springfield, |15US";
    caller.baud = "33600";
    caller.dateTime = PackDateTime(2003, 11, 1, 21, 4, 30);
    caller.node = static_cast<std::uint8_t>(number % 4 + 1);
    caller.callNumber = 1000 + number;
    return caller;
}

void CallerSeeds()
{
    std::string three;
    for (int i = 0; i < 3; ++i)
        three += EncodeCaller(SampleCaller(i));
    Seed("last_callers", "empty", "");
    Seed("last_callers", "one", EncodeCaller(SampleCaller(1)));
    Seed("last_callers", "three", three);
    // The first 279 × 2 + 140 = 698 bytes of the three encoded callers, which the seed's name
    // counts as two and a half records.
    Seed("last_callers", "two-and-a-half", three.substr(0, 279 * 2 + 140));

    // Extreme values: every bit of the date set, node 255, and the lowest 32-bit call number,
    // spelled -2147483647 - 1 because the literal 2147483648 does not fit an int.
    Caller hostile;
    hostile.userName = "<script>alert(\"x\")</script> & co";
    hostile.location = StoredText("|a5|x|y12 <b>", 255);
    hostile.baud = StoredText("&quot;", 255);
    hostile.dateTime = 0xFFFFFFFFu;
    hostile.node = 255;
    hostile.callNumber = -2147483647 - 1;
    Seed("last_callers", "hostile", EncodeCaller(hostile));

    Caller longName;
    // A 255-character name of '<', followed by an ordinary caller record.
    longName.userName = StoredText(std::string(255, '<'), 255);
    Seed("last_callers", "cut-name", EncodeCaller(longName) + EncodeCaller(SampleCaller(2)));
}

void OnelinerSeeds()
{
    Oneliner plain{"Hello |07world|15!", "Sysop"};
    Oneliner hostile{StoredText("<img src=x onerror=\"alert(1)\"> & |1", 255), StoredText("\"Q\" <&>", 255)};
    Seed("oneliners", "empty", "");
    Seed("oneliners", "one", EncodeOneliner(plain));
    Seed("oneliners", "hostile", EncodeOneliner(hostile) + EncodeOneliner(plain));
    // Fifty stray bytes after two whole records leave a partial one at the end.
    Seed("oneliners", "two-and-fifty", EncodeOneliner(plain) + EncodeOneliner(hostile) + std::string(50, 'x'));
}

// A node file as the fuzzer reads it: a length byte, then the bytes.
std::string Piece(const std::string& bytes)
{
    // The length becomes one char, so only its low eight bits survive: a 300-byte piece would
    // announce 44.
    return std::string(1, static_cast<char>(bytes.size())) + bytes;
}

void NodeSeeds()
{
    Node waiting;
    Node active{1, "Caller", "Reading |07messages", "|14Ottawa, ON"};
    Node hostile{255, StoredText("<b>\"Nick\"</b> &", 255), StoredText("<i>", 255), StoredText("|0|12|", 255)};
    std::string waitingPiece = Piece(EncodeNode(waiting));
    std::string activePiece = Piece(EncodeNode(active));

    Seed("node_status", "four-nodes", "5\n" + activePiece + waitingPiece + Piece(EncodeNode(hostile)) + waitingPiece);
    Seed("node_status", "third-missing", "5\n" + activePiece + waitingPiece);
    // Only the first 60 bytes of the second node's encoding, between two whole ones, under a limit
    // line of 0.
    Seed("node_status", "second-short", "0\n" + activePiece + Piece(EncodeNode(active).substr(0, 60)) + activePiece);
    Seed("node_status", "one-node", "2\n" + Piece(EncodeNode(hostile) + "trailing bytes"));
    // The limit lines from here on try spaces, a $ prefix, values above 255 and a negative number.
    Seed("node_status", "blank-limit", " 3 \n" + activePiece + activePiece + activePiece);
    Seed("node_status", "hex-limit", "$4\n" + activePiece + waitingPiece + activePiece);
    // Limits the 8-bit counter never reaches count as 0.
    Seed("node_status", "limit-above-255", "256\n" + activePiece + waitingPiece + activePiece);
    Seed("node_status", "negative-limit", "-7\n" + waitingPiece + activePiece);
    // Limit 1 visits every node and then chat0.dat.
    Seed("node_status", "every-node", "1\n" + Repeat(waitingPiece, 255) + activePiece);
}

void ConfigSeeds()
{
    Seed("config_reader", "crlf", "My BBS\r\n/srv/bbs/data/\r\n5\r\n");
    Seed("config_reader", "cr-only", "My BBS\r/srv/bbs/data/\r5\r");
    Seed("config_reader", "ctrl-z", "My BBS\r\n\x1a/srv/bbs/data/\r\n");
    Seed("config_reader", "cr-in-line", "ab\rcd\nef\r\r\ngh");
    // Lines of 254, 255 and 300 characters sit under, at and past 255; in the refill-boundary seed
    // after this, the CR at offset 127 ends the first 128-byte block and its LF at 128 opens the
    // second.
    Seed("config_reader", "long-lines",
        std::string(254, 'a') + "\r\n" + std::string(255, 'b') + "\r\n" + std::string(300, 'c') + "\r\nnext\r\n");
    // A line end split across the reader's 128-byte refills.
    Seed("config_reader", "refill-boundary", std::string(127, 'x') + "\r\n" + std::string(126, 'y') + "\r\r\n");
}

// The check's inputs: its configuration reading takes the config seeds;
// its record scan a kind-and-block byte before the file.
void CheckSeeds()
{
    Seed("check_config", "crlf", "My BBS\r\n/srv/bbs/data/\r\n5\r\n");
    Seed("check_config", "cr-only", "My BBS\r/srv/bbs/data/\r5\r");
    Seed("check_config", "cr-runs", "My BBS\r\r\n/srv/bbs/\r\rx\n");
    // 254 letters put the CR at the 255th byte.
    Seed("check_config", "cr-at-the-cut", std::string(254, 'a') + "\rb\r\n");

    Caller longName = SampleCaller(7);
    longName.userName = StoredText("Name", 31);
    std::string callers;
    for (int i = 0; i < 5; ++i)
        callers += EncodeCaller(SampleCaller(i));
    // Kind byte 0x0c is 12: 12 % 3 = 0 picks the callers layout, and 1 + (12 >> 2) % 8 = 4 newest
    // records are kept.
    Seed("record_file", "callers-newest-4", std::string(1, '\x0c') + callers + EncodeCaller(longName) + "tail");
    Oneliner words;
    words.words = StoredText("said", 80);
    words.handle = "Eve";
    // 0x01 gives 1 % 3 = 1, oneliners, with 1 + 0 = 1 newest record kept; 0x02 below picks the
    // node layout the same way.
    Seed("record_file", "oneliners", std::string(1, '\x01') + EncodeOneliner(words) + EncodeOneliner(words));
    Node node;
    node.inUse = 1;
    node.location = StoredText("Far away", 44);
    Seed("record_file", "node", std::string(1, '\x02') + EncodeNode(node));
}

} // namespace

int main(int argc, char** argv)
{
    // Any argument count but one directory prints the usage and exits with status 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    outputRoot = argv[1];
    CallerSeeds();
    OnelinerSeeds();
    NodeSeeds();
    ConfigSeeds();
    CheckSeeds();
    return 0;
}
