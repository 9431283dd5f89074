// syscall_floor.cpp - the system calls of the last-callers page and nothing else: what its rows cannot go below.
//
// Per record one size query, one read of a record and one write of a row's
// fixed bytes, as the page makes them (a row's three cells reach standard
// output in one write); nothing is parsed, escaped or formatted.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>

namespace {

constexpr std::size_t CallerRecordSize = 279;

// About as long as a caller's row.
const char Row[] = "<td  align=\"left\">1234</td><td  align=\"left\">Caller Name</td>"
                   "<td  align=\"left\">Somewhere, Some Place</td><td  align=\"left\">38400</td>"
                   "<td  align=\"left\">3</td><td  align=\"center\">11/01/03</td></tr>\r\n";

bool WriteAll(const char* bytes, std::size_t count)
{
    return ::write(STDOUT_FILENO, bytes, count) == static_cast<ssize_t>(count);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    int fd = ::open(argv[1], O_RDONLY);
    if (fd < 0)
        return 1;
    unsigned char record[CallerRecordSize];
    off_t position = 0;
    for (;;) {
        struct stat status;
        if (::fstat(fd, &status) != 0 || position >= status.st_size)
            break;
        ssize_t got = ::read(fd, record, sizeof record);
        if (got <= 0)
            break;
        position += got;
        if (!WriteAll(Row, sizeof Row - 1))
            break;
    }
    ::close(fd);
    return 0;
}
