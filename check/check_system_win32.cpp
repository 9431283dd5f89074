// check_system_win32.cpp - the check's questions to Windows. Paths from a
// .cfg are in the OEM code page, as the programs take them, and are asked
// about in the ANSI one, as the page kit opens them.
#include "check_system.h"

#include "windows_api.h"
#include <winnetwk.h>

#include <array>

#include "system.h"

namespace CheckSystem {

namespace {

bool HoldsNul(const std::string& path)
{
    return path.find('\0') != std::string::npos;
}

// The name the file system is asked for, as the kit's open makes it.
std::string AnsiName(const std::string& path)
{
    std::string name = path;
    if (!name.empty())
        ::OemToCharBuffA(name.data(), name.data(), static_cast<DWORD>(name.size()));
    return name;
}

std::int32_t LastError()
{
    return static_cast<std::int32_t>(::GetLastError());
}

// Whether this account may open path with the rights asked: Windows itself
// decides, with every ACL and privilege in play. A directory needs backup
// semantics to be opened at all; nothing is read, and every kind of sharing
// is granted, so the BBS is never in the way or held up.
bool MayOpen(const std::string& path, DWORD access, DWORD flags)
{
    if (HoldsNul(path))
        return false;
    const DWORD sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE handle = ::CreateFileA(AnsiName(path).c_str(), access, sharing, nullptr, OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(handle);
    return true;
}

// Whether text holds a multi-byte UTF-8 sequence, and only whole ones: an
// editor that saved the .cfg as UTF-8. OEM text with two such bytes in a
// row that happen to form one is rare enough to be worth the question.
bool HoldsUtf8(const std::string& text)
{
    bool multiByte = false;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1
            : lead >= 0xc2 && lead <= 0xdf    ? 2
            : lead >= 0xe0 && lead <= 0xef    ? 3
            : lead >= 0xf0 && lead <= 0xf4    ? 4
                                              : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80)
                return false;
        }
        multiByte = multiByte || length > 1;
        i += length;
    }
    return multiByte;
}

// Whether a byte of text, taken in the OEM code page as the programs take
// it, has no character of the ANSI code page, in which the path is opened.
bool LacksAnsi(const std::string& text)
{
    for (char byte : text) {
        if (static_cast<unsigned char>(byte) < 0x80)
            continue;
        wchar_t wide = 0;
        if (::MultiByteToWideChar(CP_OEMCP, MB_ERR_INVALID_CHARS, &byte, 1, &wide, 1) != 1)
            return true;
        char ansi[4];
        BOOL usedDefault = FALSE;
        if (::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &wide, 1, ansi, sizeof ansi, nullptr, &usedDefault) != 1
            || usedDefault)
            return true;
    }
    return false;
}

} // namespace

PathFacts Examine(const std::string& path)
{
    PathFacts facts;
    if (HoldsNul(path)) {
        facts.error = ERROR_INVALID_NAME;
        return facts;
    }
    // Attributes come from the directory entry: the file is not opened, so
    // a pipe or a device cannot make the check wait.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExA(AnsiName(path).c_str(), GetFileExInfoStandard, &data)) {
        facts.error = LastError();
        return facts;
    }
    facts.kind = (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0 ? PathKind::Other
        : (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0     ? PathKind::Directory
                                                                      : PathKind::Regular;
    return facts;
}

bool MaySearch(const std::string& path)
{
    return MayOpen(path, FILE_TRAVERSE | SYNCHRONIZE, FILE_FLAG_BACKUP_SEMANTICS);
}

bool MayExecute(const std::string& path)
{
    return MayOpen(path, FILE_EXECUTE | FILE_READ_DATA, FILE_ATTRIBUTE_NORMAL);
}

Failure Describe(std::int32_t error)
{
    // The kit's open refuses a directory with ERROR_DIRECTORY and anything
    // not on a disk (a pipe, a device such as NUL) with ERROR_NOT_SUPPORTED.
    Trouble trouble = Trouble::Other;
    if (IsMissing(error))
        trouble = Trouble::Missing;
    else if (error == ERROR_ACCESS_DENIED)
        trouble = Trouble::Denied;
    else if (error == ERROR_DIRECTORY)
        trouble = Trouble::IsDirectory;
    else if (error == ERROR_NOT_SUPPORTED)
        trouble = Trouble::NotRegularFile;

    std::array<char, 512> words{};
    DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(error), 0, words.data(), static_cast<DWORD>(words.size()), nullptr);
    // The system's text ends with CR LF and often a full stop.
    while (length > 0 && (words[length - 1] == '\n' || words[length - 1] == '\r' || words[length - 1] == ' '
                             || words[length - 1] == '.'))
        --length;
    std::string text(words.data(), length);
    if (text.empty())
        text = "Windows error " + std::to_string(error);
    return {trouble, text};
}

bool IsMissing(std::int32_t error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return true;
    default:
        return false;
    }
}

// Windows opens C:/bbs/data/callers.dat as it opens C:\bbs\data\callers.dat.
bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

std::string ExecutableName(const std::string& program)
{
    return program + ".exe";
}

bool IsAbsolute(const std::string& path)
{
    // A drive and its root (C:\...), or a UNC path (\\server\share\...).
    // "\data\" and "C:data\" depend on the current drive or folder.
    const bool drive = path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))
        && path[1] == ':' && IsSeparator(path[2]);
    const bool unc = path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
    return drive || unc;
}

ResolvedDirectory ResolveDirectory(const std::string& path)
{
    if (HoldsNul(path))
        return {{}, ERROR_INVALID_NAME};
    // No folder given: the one the check stands in, where the zip puts it
    // beside the programs.
    std::string given = path;
    if (given.empty()) {
        const Text program = System::ExecutablePath();
        given.assign(program.chars, program.length);
        const std::size_t end = given.find_last_of("\\/");
        if (end == std::string::npos)
            return {{}, ERROR_PATH_NOT_FOUND};
        given.resize(end + 1);
    }
    std::array<char, MAX_PATH> full{};
    const DWORD length = ::GetFullPathNameA(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0)
        return {{}, LastError()};
    if (length >= full.size())
        return {{}, ERROR_FILENAME_EXCED_RANGE};
    std::string resolved(full.data(), length);
    const DWORD attributes = ::GetFileAttributesA(resolved.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return {{}, LastError()};
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return {{}, ERROR_DIRECTORY};
    // Without its trailing separator, but a drive's root keeps it.
    while (resolved.size() > 3 && IsSeparator(resolved.back()))
        resolved.pop_back();
    return {resolved, 0};
}

std::string ResolvePath(const std::string& path)
{
    // Windows gives a program the path it was started by: no link is
    // followed, and the kit finds the .cfg beside that path.
    if (HoldsNul(path))
        return {};
    std::array<char, MAX_PATH> full{};
    const DWORD length = ::GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0 || length >= full.size() || ::GetFileAttributesA(full.data()) == INVALID_FILE_ATTRIBUTES)
        return {};
    return {full.data(), length};
}

DataPathFacts ExamineDataPath(const std::string& dataPath)
{
    DataPathFacts facts;
    facts.utf8 = HoldsUtf8(dataPath);
    facts.lacksAnsi = !facts.utf8 && LacksAnsi(dataPath);
    // A drive letter mapped to a share belongs to the logon session that
    // mapped it: a web server's pool or service has none of them, however
    // well the drive answers here.
    if (dataPath.size() >= 2 && dataPath[1] == ':' && ((dataPath[0] >= 'A' && dataPath[0] <= 'Z')
                                                           || (dataPath[0] >= 'a' && dataPath[0] <= 'z'))) {
        const std::string drive = dataPath.substr(0, 2);
        if (::GetDriveTypeA((drive + "\\").c_str()) == DRIVE_REMOTE) {
            facts.mappedDrive = drive;
            std::array<char, 512> share{};
            DWORD length = static_cast<DWORD>(share.size());
            if (::WNetGetConnectionA(drive.c_str(), share.data(), &length) == NO_ERROR)
                facts.share = share.data();
        }
    }
    return facts;
}

bool EnterDirectory(const std::string& directory)
{
    return !HoldsNul(directory) && ::SetCurrentDirectoryA(directory.c_str()) != 0;
}

} // namespace CheckSystem
