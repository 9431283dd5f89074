// block_floor.cpp - what a last-callers page cannot go below: callers.dat
// read in blocks of 64 KiB and a row of 160 fixed bytes per whole record,
// written 64 KiB at a time. Nothing is parsed, escaped or formatted.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace {

constexpr std::size_t CallerRecordSize = 279;
constexpr std::size_t BlockBytes = 65536 / CallerRecordSize * CallerRecordSize;
constexpr std::size_t RowBytes = 160;

unsigned char block[BlockBytes];
char output[65536];
std::size_t outputSize = 0;

// About as long as a caller's row.
const char Row[] = "<td  align=\"left\">1234</td><td  align=\"left\">Caller Name</td>"
                   "<td  align=\"left\">Far Away, Yonder</td><td  align=\"left\">38400</td>"
                   "<td>3</td><td>1/1/03</td></tr>\r\n";
static_assert(sizeof Row - 1 == RowBytes, "a row of 160 bytes");

bool Flush()
{
    std::size_t done = 0;
    while (done < outputSize) {
        ssize_t written = ::write(STDOUT_FILENO, output + done, outputSize - done);
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    outputSize = 0;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    int fd = ::open(argv[1], O_RDONLY);
    if (fd < 0)
        return 1;
    std::size_t held = 0; // bytes of a record begun in the last block
    for (;;) {
        ssize_t got = ::read(fd, block + held, sizeof block - held);
        if (got <= 0)
            break;
        std::size_t bytes = held + static_cast<std::size_t>(got);
        std::size_t records = bytes / CallerRecordSize;
        for (std::size_t i = 0; i < records; ++i) {
            if (outputSize + RowBytes > sizeof output && !Flush())
                return 1;
            std::memcpy(output + outputSize, Row, RowBytes);
            outputSize += RowBytes;
        }
        held = bytes - records * CallerRecordSize;
        std::memmove(block, block + records * CallerRecordSize, held);
    }
    ::close(fd);
    return Flush() ? 0 : 1;
}
