// sample_bbs.cpp - writes a sample BBS's data files from its description,
// and in live mode keeps them changing the way a running BBS does.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

#include "bbs_records.h"
#include "caller_record.h"
#include "sample_description.h"

// Turns a text description into a BBS's data files and, in live mode, keeps rewriting them on a
// timer. main checks the command and options, reads the description through ReadDescription, then
// either writes every file once with WriteAll or hands over to Live. Live installs signal handlers
// and loops Pause then Tick; each tick appends a caller, overwrites two node files and may append
// a oneliner. All writes go through WriteFile, so readers see the files change in place. The
// Interrupted flag is set only by OnInterrupt and is read by Live and Pause to end the loop within
// a fraction of a second. describe writes nothing and prints JSON or a node limit.
static const char* const Usage =
    "usage: sample_bbs write DESCRIPTION DIRECTORY\n"
    "       sample_bbs live DESCRIPTION DIRECTORY [--interval SECONDS] [--ticks COUNT]\n"
    "       sample_bbs describe DESCRIPTION [--node-limit]\n"
    "\n"
    "write     creates callers.dat, chat<N>.dat and oneliner.dat in DIRECTORY.\n"
    "live      then keeps them live: every interval (5 seconds unless told) a\n"
    "          caller logs on, nodes change state and a oneliner is added; it\n"
    "          stops when interrupted or after COUNT ticks.\n"
    "describe  prints the description as JSON, text in UTF-8, for scripts and\n"
    "          tests; with --node-limit only the NodeLimit that shows every\n"
    "          node, for a quandelo.cfg or bbs-status.cfg.\n";

// Create truncates to the new bytes, Append adds at the end, and Overwrite writes from offset zero
// without truncating, so any bytes past the new length stay in the file.
enum class WriteMode { Create, Append, Overwrite };

// The pages may be reading these files at any moment, so each is written
// where it lies (open, write, close), never replaced by a rename.
static bool WriteFile(const std::string& path, const std::string& bytes, WriteMode mode)
{
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
    if (mode == WriteMode::Create)
        flags |= O_TRUNC;
    if (mode == WriteMode::Append)
        flags |= O_APPEND;
    // The 0644 mode applies only when the file is created; an existing file keeps its mode.
    int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        std::fprintf(stderr, "sample_bbs: %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked, so the loop resumes at done until all are
        // written. The EINTR retry matters because the handlers are installed without SA_RESTART.
        ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0) {
            std::fprintf(stderr, "sample_bbs: %s: %s\n", path.c_str(), std::strerror(errno));
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    // A failed close also counts as failure, though no message is printed for it.
    return ::close(fd) == 0;
}

static std::string NodeFile(const std::string& directory, int number)
{
    // For directory "/tmp/x" and node 3 this gives "/tmp/x/chat3.dat".
    return directory + "/chat" + std::to_string(number) + ".dat";
}

// Stops at the first file that fails and leaves the files already written as they are. Empty
// caller or oneliner lists still produce empty files.
static bool WriteAll(const SampleBbs& bbs, const std::string& directory)
{
    std::string callers;
    for (const Caller& caller : bbs.callers)
        callers += EncodeCaller(caller);
    std::string oneliners;
    for (const Oneliner& oneliner : bbs.oneliners)
        oneliners += EncodeOneliner(oneliner);
    if (!WriteFile(directory + "/callers.dat", callers, WriteMode::Create)
        || !WriteFile(directory + "/oneliner.dat", oneliners, WriteMode::Create))
        return false;
    for (const NodeState& node : bbs.nodes)
        if (!WriteFile(NodeFile(directory, node.number), EncodeNode(node.record), WriteMode::Create))
            return false;
    return true;
}

// The call number after the last one in callers.dat, so a restarted live
// BBS carries on counting; the description's callers when there is none.
static std::int32_t NextCallNumber(const SampleBbs& bbs, const std::string& directory)
{
    // This fallback is used when callers.dat cannot be opened, cannot be read, or is shorter than
    // one record.
    std::int32_t next = bbs.callers.empty() ? 1 : bbs.callers.back().callNumber + 1;
    std::FILE* file = std::fopen((directory + "/callers.dat").c_str(), "rb");
    if (file == nullptr)
        return next;
    unsigned char bytes[4];
    // Seeking this many bytes back from the end lands on the call-number field of the last whole
    // record.
    long last = -static_cast<long>(CallerRecord::Size) + static_cast<long>(CallerRecord::CallNumberOffset);
    // The length check keeps the backward seek inside the file.
    if (std::fseek(file, 0, SEEK_END) == 0 && std::ftell(file) >= static_cast<long>(CallerRecord::Size)
        && std::fseek(file, last, SEEK_END) == 0 && std::fread(bytes, 1, 4, file) == 4) {
        std::uint32_t stored = 0;
        // The four bytes are read little-endian: bytes 01 00 00 00 give 1, so the next call number
        // is 2.
        for (int i = 3; i >= 0; --i)
            stored = stored << 8 | static_cast<std::uint32_t>(bytes[i]);
        next = static_cast<std::int32_t>(stored) + 1;
    }
    std::fclose(file);
    return next;
}

static std::uint32_t PackedNow()
{
    // Local time, since the packed stamp holds no zone. tm_year counts from 1900 and tm_mon from
    // zero, hence the two additions.
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    return PackDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

// A volatile sig_atomic_t is what a signal handler may set; the loops only read it.
static volatile std::sig_atomic_t Interrupted = 0;

static void OnInterrupt(int)
{
    Interrupted = 1;
}

// Sleeps in short steps, so an interrupt ends the wait at once.
static void Pause(double seconds)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!Interrupted && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::min<std::chrono::duration<double>>(end - std::chrono::steady_clock::now(), std::chrono::milliseconds(100)));
}

// One tick: a caller logs on to the next node in turn, which becomes busy,
// the node after it hangs up and waits, and a oneliner is added.
static bool Tick(const SampleBbs& bbs, const std::string& directory, std::size_t tick, std::int32_t callNumber)
{
    // With no callers nothing is written, and the tick still counts as a success.
    if (bbs.callers.empty())
        return true;
    // Example: with 3 callers and 2 nodes, tick 4 takes caller 1, makes node index 0 busy and
    // clears node index 1.
    Caller caller = bbs.callers[tick % bbs.callers.size()];
    // ReadSampleDescription refuses a description without nodes, so this divisor is never zero.
    const NodeState& busy = bbs.nodes[tick % bbs.nodes.size()];
    const NodeState& hangingUp = bbs.nodes[(tick + 1) % bbs.nodes.size()];
    caller.callNumber = callNumber;
    caller.node = static_cast<std::uint8_t>(busy.number);
    caller.dateTime = PackedNow();
    if (!WriteFile(directory + "/callers.dat", EncodeCaller(caller), WriteMode::Append))
        return false;

    Node online;
    online.inUse = 1;
    online.handle = caller.userName;
    online.location = caller.location;
    online.activity = bbs.activities.empty() ? "Logged on" : bbs.activities[tick % bbs.activities.size()];
    // Overwrite rather than Create keeps the file from ever being seen empty between truncation
    // and write.
    if (!WriteFile(NodeFile(directory, busy.number), EncodeNode(online), WriteMode::Overwrite))
        return false;
    // With a single node, busy and hangingUp are the same node; the check keeps the caller just
    // written from being cleared at once.
    if (hangingUp.number != busy.number
        && !WriteFile(NodeFile(directory, hangingUp.number), EncodeNode(Node {}), WriteMode::Overwrite))
        return false;

    std::string said;
    if (!bbs.chatter.empty()) {
        const Oneliner& oneliner = bbs.chatter[tick % bbs.chatter.size()];
        if (!WriteFile(directory + "/oneliner.dat", EncodeOneliner(oneliner), WriteMode::Append))
            return false;
        said = ", " + oneliner.handle.text + " wrote a oneliner";
    }
    // Printed only after every write of the tick has succeeded.
    std::printf("call %d: %s on node %d, node %d waits%s\n", callNumber, caller.userName.text.c_str(), busy.number,
        hangingUp.number, said.c_str());
    std::fflush(stdout);
    return true;
}

static int Live(const SampleBbs& bbs, const std::string& directory, double interval, long ticks)
{
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    // The flags are left at zero, so interrupted system calls return EINTR instead of restarting.
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    // Read from the file once; each later tick increments it in memory.
    std::int32_t callNumber = NextCallNumber(bbs, directory);
    // A negative ticks means no limit. The pause comes first, so the first caller appears one
    // interval after start.
    for (long tick = 0; !Interrupted && (ticks < 0 || tick < ticks); ++tick) {
        Pause(interval);
        if (Interrupted)
            break;
        if (!Tick(bbs, directory, static_cast<std::size_t>(tick), callNumber++))
            return 1;
    }
    return 0;
}

static bool ParseOption(const char* text, double low, double& value)
{
    char* end = nullptr;
    value = std::strtod(text, &end);
    // The whole text must be a number of at least low, so "5x" and "" fail. value is assigned even
    // when the text is refused.
    return end != text && *end == '\0' && value >= low;
}

// Reads the description at path, or says what is wrong with it.
static bool ReadDescription(const char* path, SampleBbs& bbs)
{
    std::string error;
    if (ReadSampleDescription(path, bbs, error))
        return true;
    std::fprintf(stderr, "sample_bbs: %s\n", error.c_str());
    return false;
}

// describe DESCRIPTION [--node-limit]
static int Describe(int argc, char** argv)
{
    // describe takes exactly the description path, or the path followed by --node-limit and
    // nothing else.
    bool nodeLimitOnly = argc == 4 && std::strcmp(argv[3], "--node-limit") == 0;
    if (argc != 3 && !nodeLimitOnly) {
        std::fputs(Usage, stderr);
        return 2;
    }
    SampleBbs bbs;
    if (!ReadDescription(argv[2], bbs))
        return 1;
    if (nodeLimitOnly)
        std::printf("%d\n", NodeLimitFor(bbs));
    else
        std::fputs(DescriptionJson(bbs).c_str(), stdout);
    // A failed flush of the output gives exit status 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int main(int argc, char** argv)
{
    // Checked before the argc < 4 test because describe needs no directory.
    if (argc >= 3 && std::strcmp(argv[1], "describe") == 0)
        return Describe(argc, argv);
    if (argc < 4) {
        std::fputs(Usage, stderr);
        return 2;
    }
    std::string command = argv[1];
    double interval = 5;
    // Parsed as a double and then required to be whole: 3 passes, 2.5 fails. The -1 default means
    // run until interrupted.
    double ticks = -1;
    for (int i = 4; i < argc; ++i) {
        std::string option = argv[i];
        // Options count only for live and only when a value follows, so "--ticks" as the last
        // argument is reported as bad.
        bool known = i + 1 < argc && command == "live";
        if (known && option == "--interval")
            known = ParseOption(argv[++i], 0, interval);
        else if (known && option == "--ticks")
            known = ParseOption(argv[++i], 0, ticks) && ticks == static_cast<double>(static_cast<long>(ticks));
        else
            known = false;
        if (!known) {
            std::fprintf(stderr, "sample_bbs: bad option %s\n%s", option.c_str(), Usage);
            return 2;
        }
    }
    // Options are checked before the command, so an unknown command that has options is reported
    // as a bad option.
    if (command != "write" && command != "live") {
        std::fputs(Usage, stderr);
        return 2;
    }

    SampleBbs bbs;
    if (!ReadDescription(argv[2], bbs))
        return 1;
    std::string directory = argv[3];
    if (command == "write")
        return WriteAll(bbs, directory) ? 0 : 1;
    return Live(bbs, directory, interval, static_cast<long>(ticks));
}
