// account_win32.cpp - whose rights the check reads with on Windows: always
// the account that runs it. It cannot act as IIS's application pool or
// Apache's service, so it says whose rights it used and how to see theirs.
#include "check_system.h"

#include "windows_api.h"

#include <array>
#include <cstring>
#include <vector>

namespace CheckSystem {

namespace {

// DOMAIN\name of the account this process runs as; empty if Windows does
// not say.
std::string ProcessAccount()
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    std::string account;
    if (size > 0 && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        TOKEN_USER user{};
        std::memcpy(&user, buffer.data(), sizeof user);
        std::array<char, 256> name{};
        std::array<char, 256> domain{};
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD domainLength = static_cast<DWORD>(domain.size());
        SID_NAME_USE use{};
        // The lengths returned are not the same on every system: the
        // strings end at their NUL.
        if (::LookupAccountSidA(nullptr, user.User.Sid, name.data(), &nameLength, domain.data(), &domainLength, &use)) {
            const std::string domainName = domain.data();
            account = (domainName.empty() ? "" : domainName + "\\") + std::string(name.data());
        }
    }
    ::CloseHandle(token);
    return account;
}

} // namespace

AccountTaken TakeCheckingAccount(const std::optional<std::string>& user)
{
    if (user)
        return {false, {},
            "--user " + *user + ": on Windows the check cannot take another account's rights; it checks with"
                " yours. See what the web server's account may read with icacls (bbs-pages-check --help)"};
    std::string account = ProcessAccount();
    if (account.empty())
        account = "the account running this check";
    return {true,
        "checking with the rights of " + account
            + ", who runs this check, not the web server's: IIS runs the pages as its application pool's identity"
              " (IIS AppPool\\DefaultAppPool unless changed), Apache as its service's account. What they may read,"
              " icacls shows: icacls C:\\bbs\\data (the data folder) and icacls C:\\bbs-web-pages (this folder)",
        {}};
}

} // namespace CheckSystem
