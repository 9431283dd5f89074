// account_posix.cpp - the account the check reads with, from /etc/passwd
// and /etc/group, taken with setgroups, setgid and setuid. The files are
// read here rather than through getpwnam: a static program has no NSS
// modules to load.
#include "check_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <grp.h>
#include <unistd.h>
#include <vector>

namespace CheckSystem {

namespace {

// The web servers' account on Debian and its derivatives.
const char WebServerAccount[] = "www-data";

struct Account {
    std::string name;
    uid_t user = 0;
    gid_t group = 0;
};

std::vector<std::string> Split(const std::string& line, char separator)
{
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == separator)
            fields.emplace_back();
        else
            fields.back().push_back(c);
    }
    return fields;
}

std::optional<std::uint32_t> Number(const std::string& text)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return static_cast<std::uint32_t>(std::stoul(text));
}

// The lines of a small system file; none when it cannot be read. Read
// with the C library's streams: iostreams would add a megabyte of locale
// support to the program.
std::vector<std::string> Lines(const char* path)
{
    std::FILE* file = std::fopen(path, "re");
    if (file == nullptr)
        return {};
    std::string text;
    char block[4096];
    for (std::size_t count = 0; (count = std::fread(block, 1, sizeof block, file)) > 0;)
        text.append(block, count);
    std::fclose(file);
    return Split(text, '\n');
}

// name:password:uid:gid:...
std::optional<Account> FindAccount(const std::string& name)
{
    for (const std::string& line : Lines("/etc/passwd")) {
        const std::vector<std::string> fields = Split(line, ':');
        if (fields.size() < 4 || fields[0] != name)
            continue;
        const std::optional<std::uint32_t> user = Number(fields[2]);
        const std::optional<std::uint32_t> group = Number(fields[3]);
        if (user && group)
            return Account{name, *user, *group};
    }
    return std::nullopt;
}

// Its own group and every group that lists it (name:password:gid:members),
// as a login gives them.
std::vector<gid_t> GroupsOf(const Account& account)
{
    std::vector<gid_t> groups{account.group};
    for (const std::string& line : Lines("/etc/group")) {
        const std::vector<std::string> fields = Split(line, ':');
        if (fields.size() < 4)
            continue;
        const std::optional<std::uint32_t> id = Number(fields[2]);
        const std::vector<std::string> members = Split(fields[3], ',');
        if (id && *id != account.group && std::find(members.begin(), members.end(), account.name) != members.end())
            groups.push_back(*id);
    }
    return groups;
}

// Takes the account for good: its groups, its group, then its user; each
// checked, and a way back to root ruled out. The error code of the step
// that failed, or 0.
int TakeAccount(const Account& account)
{
    const std::vector<gid_t> groups = GroupsOf(account);
    if (::setgroups(groups.size(), groups.data()) != 0)
        return errno;
    if (::setgid(account.group) != 0)
        return errno;
    if (::setuid(account.user) != 0)
        return errno;
    if (::getuid() != account.user || ::geteuid() != account.user || ::getgid() != account.group
        || ::getegid() != account.group)
        return EPERM;
    // Taken for good: root's rights must not come back.
    if (account.user != 0 && ::setuid(0) == 0)
        return EPERM;
    return 0;
}

} // namespace

AccountTaken TakeCheckingAccount(const std::optional<std::string>& user)
{
    const std::string name = user.value_or(WebServerAccount);
    const std::optional<Account> account = FindAccount(name);
    if (::geteuid() != 0) {
        // Anyone else checks as themselves, and may name only that account.
        if (!user || (account && ::getuid() == account->user && ::geteuid() == account->user))
            return {};
        return {false, {}, name + ": only root can check as another account; run it as root (sudo) or as that account"};
    }
    if (!account)
        return {false, {},
            name + (user ? ": no such account" : ": no such account; give the web server's account with --user NAME")};
    if (const int error = TakeAccount(*account); error != 0)
        return {false, {}, "cannot take the account " + name + ": " + std::strerror(error)};
    return {true,
        "checking as " + name + " (uid " + std::to_string(account->user) + ")"
            + (user ? ", the account given with --user" : ", the web server's account"),
        {}};
}

} // namespace CheckSystem
