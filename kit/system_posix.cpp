// system_posix.cpp - the operating system calls of the kit, for Linux.
#include "system.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace System {

std::int32_t OpenForReading(const Text& path, FileHandle& handle)
{
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    return OpenForReading(path, handle, size, modified);
}

std::int32_t OpenForReading(const Text& path, FileHandle& handle, std::uint64_t& size, std::int64_t& modified)
{
    handle = NoHandle;
    size = 0;
    modified = 0;
    char name[256];
    if (!CopyAsPath(path, name))
        return ENOENT;

    // O_NONBLOCK keeps a FIFO without a writer from blocking the open; it
    // changes nothing for the regular files that are accepted. No
    // O_CLOEXEC: a page starts no other program, and musl makes it a
    // system call (fcntl) of its own after every open.
    int fd;
    do
        fd = ::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno;

    struct stat status;
    std::int32_t error = 0;
    if (::fstat(fd, &status) != 0)
        error = errno;
    else if (S_ISDIR(status.st_mode))
        error = EISDIR;
    else if (!S_ISREG(status.st_mode))
        error = EINVAL;
    if (error != 0) {
        ::close(fd);
        return error;
    }
    handle = fd;
    size = static_cast<std::uint64_t>(status.st_size);
    modified = static_cast<std::int64_t>(status.st_mtime);
    return 0;
}

std::int32_t Read(FileHandle handle, void* buffer, std::size_t& count)
{
    std::size_t wanted = count;
    count = 0;
    // A regular file gives less than asked only at its end, or when a
    // signal cuts the read short; go on until one of those is certain.
    while (count < wanted) {
        ssize_t got = ::read(static_cast<int>(handle), static_cast<char*>(buffer) + count, wanted - count);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            break;
        count += static_cast<std::size_t>(got);
    }
    return 0;
}

std::int32_t Seek(FileHandle handle, std::uint64_t offset)
{
    if (offset > static_cast<std::uint64_t>(INT64_MAX))
        return EINVAL;
    return ::lseek(static_cast<int>(handle), static_cast<off_t>(offset), SEEK_SET) < 0 ? errno : 0;
}

std::int32_t Close(FileHandle handle)
{
    // Linux releases the descriptor even when close fails; never retry.
    return ::close(static_cast<int>(handle)) == 0 ? 0 : errno;
}

// A web server that closes its end of the pipe must not kill the page with
// SIGPIPE: the write then fails with EPIPE like any other. Done on the first
// write, so a run that writes nothing makes no call for it.
static void IgnoreBrokenPipe()
{
    static bool ignored = false;
    if (!ignored) {
        ::signal(SIGPIPE, SIG_IGN);
        ignored = true;
    }
}

static bool WaitUntilWritable(int descriptor)
{
    struct pollfd target = {descriptor, POLLOUT, 0};
    for (;;) {
        int ready = ::poll(&target, 1, -1);
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

std::int32_t WriteStandardStream(StandardStream stream, const char* bytes, std::size_t count)
{
    const int descriptor = stream == StandardStream::Output ? STDOUT_FILENO : STDERR_FILENO;
    IgnoreBrokenPipe();
    while (count > 0) {
        ssize_t written = ::write(descriptor, bytes, count);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            if ((errno == EAGAIN || errno == EWOULDBLOCK) && WaitUntilWritable(descriptor))
                continue;
            return errno;
        }
        if (written == 0)
            return EIO;
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return 0;
}

Text ExecutablePath()
{
    // The kernel's own record of the executable, with symlinks resolved;
    // readlink fills at most the buffer, which is all that is kept anyway.
    char path[255];
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    Text result;
    if (length > 0)
        result.Assign(path, static_cast<std::size_t>(length));
    return result;
}

void Exit(int code)
{
    ::_exit(code);
}

} // namespace System
