// account_posix.cpp - accounts from /etc/passwd and /etc/group, and taking
// one with setgroups, setgid and setuid.
#include "account.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <unistd.h>

namespace CheckAccount {

namespace {

// Hands the lines of a file to visit, one at a time and without their line
// end, until visit answers false; a line longer than the buffer is passed
// over. False when the file cannot be read.
template <typename Visit> // bool visit(const char* line, std::size_t length)
bool ForEachLine(const char* path, Visit visit)
{
    static char buffer[16384];
    const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    std::size_t held = 0;
    bool skipping = false; // inside a line too long to hold
    bool going = true;
    while (going) {
        const ssize_t count = ::read(descriptor, buffer + held, sizeof buffer - held);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            if (held > 0 && !skipping)
                visit(buffer, held);
            break;
        }
        held += static_cast<std::size_t>(count);
        std::size_t start = 0;
        for (const char* end = static_cast<const char*>(std::memchr(buffer, '\n', held)); end != nullptr && going;
             end = static_cast<const char*>(std::memchr(buffer + start, '\n', held - start))) {
            const auto length = static_cast<std::size_t>(end - (buffer + start));
            if (!skipping)
                going = visit(buffer + start, length);
            skipping = false;
            start += length + 1;
        }
        std::memmove(buffer, buffer + start, held - start);
        held -= start;
        if (held == sizeof buffer) {
            skipping = true;
            held = 0;
        }
    }
    ::close(descriptor);
    return true;
}

// The field-th colon-separated field of a line, from 0.
bool Field(const char* line, std::size_t length, int field, const char*& start, std::size_t& size)
{
    std::size_t at = 0;
    for (int i = 0; i < field; ++i) {
        const void* colon = std::memchr(line + at, ':', length - at);
        if (colon == nullptr)
            return false;
        at = static_cast<std::size_t>(static_cast<const char*>(colon) - line) + 1;
    }
    const void* colon = std::memchr(line + at, ':', length - at);
    start = line + at;
    size = colon == nullptr ? length - at : static_cast<std::size_t>(static_cast<const char*>(colon) - start);
    return true;
}

bool Number(const char* text, std::size_t size, std::uint32_t& value)
{
    if (size == 0 || size > 9)
        return false;
    value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
    }
    return true;
}

bool Equals(const char* text, std::size_t size, const char* name)
{
    return std::strlen(name) == size && std::memcmp(text, name, size) == 0;
}

// Whether a comma-separated member list names the account.
bool ListsMember(const char* members, std::size_t size, const char* name)
{
    std::size_t start = 0;
    while (start <= size) {
        const void* comma = std::memchr(members + start, ',', size - start);
        const std::size_t end = comma == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(comma) - members);
        if (Equals(members + start, end - start, name))
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

bool FindAccount(const char* name, Account& account)
{
    if (std::strlen(name) >= sizeof account.name)
        return false;
    bool found = false;
    ForEachLine("/etc/passwd", [&](const char* line, std::size_t length) {
        const char* text = nullptr;
        std::size_t size = 0;
        if (!Field(line, length, 0, text, size) || !Equals(text, size, name))
            return true;
        const char* user = nullptr;
        const char* group = nullptr;
        std::size_t userSize = 0;
        std::size_t groupSize = 0;
        found = Field(line, length, 2, user, userSize) && Field(line, length, 3, group, groupSize)
            && Number(user, userSize, account.userId) && Number(group, groupSize, account.groupId);
        return !found;
    });
    if (found)
        std::memcpy(account.name, name, std::strlen(name) + 1);
    return found;
}

bool RunningAsRoot()
{
    return ::geteuid() == 0;
}

bool RunningAs(const Account& account)
{
    return ::getuid() == account.userId && ::geteuid() == account.userId;
}

int TakeAccount(const Account& account)
{
    // Its own group and every group that lists it, as a login gives them.
    static gid_t groups[256];
    int count = 0;
    groups[count++] = account.groupId;
    ForEachLine("/etc/group", [&](const char* line, std::size_t length) {
        const char* text = nullptr;
        std::size_t size = 0;
        std::uint32_t group = 0;
        if (Field(line, length, 3, text, size) && ListsMember(text, size, account.name)) {
            const char* number = nullptr;
            std::size_t numberSize = 0;
            if (Field(line, length, 2, number, numberSize) && Number(number, numberSize, group)
                && group != account.groupId)
                groups[count++] = group;
        }
        return count < static_cast<int>(sizeof groups / sizeof groups[0]);
    });
    if (::setgroups(static_cast<std::size_t>(count), groups) != 0)
        return errno;
    if (::setgid(account.groupId) != 0)
        return errno;
    if (::setuid(account.userId) != 0)
        return errno;
    if (::getuid() != account.userId || ::geteuid() != account.userId || ::getgid() != account.groupId
        || ::getegid() != account.groupId)
        return EPERM;
    // Taken for good: root's rights must not come back.
    if (account.userId != 0 && ::setuid(0) == 0)
        return EPERM;
    return 0;
}

} // namespace CheckAccount
