// account.h - the account the check reads with. Run by root, it takes the
// web server's account first, so that it sees what the pages will see.
// The account files are read with fixed buffers: the check, like the
// programs, never grows a heap.
#pragma once

#include <cstdint>

namespace CheckAccount {

struct Account {
    char name[64] = {};
    std::uint32_t userId = 0;
    std::uint32_t groupId = 0;
};

// The web servers' account on Debian and its derivatives.
constexpr const char* WebServerAccount = "www-data";

// The account of that name in the system's list of accounts; false when
// there is none.
bool FindAccount(const char* name, Account& account);

// Whether this process runs as root, and so must take another account.
bool RunningAsRoot();

// Whether the process runs as the account of that name.
bool RunningAs(const Account& account);

// Takes the account for good: its supplementary groups, its group, then its
// user; each checked, and a way back to root ruled out. The error code of
// the step that failed, or 0.
int TakeAccount(const Account& account);

} // namespace CheckAccount
