// read_fault.cpp - a fault in a program's reading of a data file, injected
// with ptrace at the system call.
#include "read_fault.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <system_error>

#include "target_platform.h"

namespace PageFixture {

// Sets why only when it returns false.
bool ReadFaultsAvailable(std::string& why)
{
#if defined(__x86_64__)
    // Refused in Windows mode or when an emulator is set.
    if (WindowsMode() || !Emulator().empty()) {
        why = "the fault is injected into this build's own Linux programs only";
        return false;
    }
    return true;
#else
    why = "the fault is injected on x86_64 only";
    return false;
#endif
}

#if defined(__x86_64__)

namespace {

// The child's writes leave the shared file offset at the end, so the memfd is rewound before it is
// read out, then closed.
std::string Captured(int fd)
{
    std::string bytes;
    char piece[65536];
    ::lseek(fd, 0, SEEK_SET);
    for (ssize_t got; (got = ::read(fd, piece, sizeof piece)) > 0;)
        bytes.append(piece, static_cast<std::size_t>(got));
    ::close(fd);
    return bytes;
}

// The file behind the child's descriptor, and where it stands.
bool DescriptorAt(pid_t child, long fd, const std::filesystem::path& file, std::uint64_t& position)
{
    const std::string proc = "/proc/" + std::to_string(child);
    std::error_code error;
    // The /proc link names the file the descriptor is open on. A failed lookup, a pipe or another
    // file gives false, so reads of anything but the faulted file pass untouched.
    const std::filesystem::path target = std::filesystem::read_symlink(proc + "/fd/" + std::to_string(fd), error);
    if (error || target != file)
        return false;
    // fdinfo holds "pos:" followed by the descriptor's current offset; without that key the answer
    // is false.
    std::ifstream info(proc + "/fdinfo/" + std::to_string(fd));
    std::string key;
    while (info >> key) {
        if (key == "pos:")
            return static_cast<bool>(info >> position);
    }
    return false;
}

} // namespace

RunResult RunWithReadFault(const std::filesystem::path& executable, const ReadFault& fault, int& faultsStruck)
{
    RunResult result;
    faultsStruck = 0;
    // canonical resolves links so the path compares equal to the /proc link; it throws if the file
    // does not exist.
    const std::filesystem::path file = std::filesystem::canonical(fault.file);
    // Memory files take all the output, so the child's writes never wait on a reader while the
    // tracer loops.
    const int out = ::memfd_create("stdout", 0);
    const int err = ::memfd_create("stderr", 0);
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0) {
        result.startError = errno;
        return result;
    }
    if (child == 0) {
        int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        ::closefrom(3);
        // Exit code 126 for a failed chdir and 127 for a failed exec tell the two apart in
        // exitCode.
        if (::chdir(executable.parent_path().c_str()) != 0)
            ::_exit(126);
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        char* const argv[] = {const_cast<char*>(executable.c_str()), nullptr};
        char* const envp[] = {nullptr};
        ::execve(executable.c_str(), argv, envp);
        ::_exit(127);
    }

    int status = 0;
    ::waitpid(child, &status, 0); // stopped at the exec
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    bool entering = true;
    bool failThisRead = false;
    bool cut = false;
    int signal = 0;
    // Every stop is a system call's entry or exit, or a signal: a page makes
    // a few hundred; the bound only keeps a runaway from hanging the test.
    for (int stops = 0; stops < 10'000'000; ++stops) {
        if (std::chrono::steady_clock::now() - started > std::chrono::seconds(10)) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            result.ending = RunResult::Ending::TimedOut;
            break;
        }
        // ptrace takes the signal to pass on in the place of its data pointer.
        ::ptrace(PTRACE_SYSCALL, child, nullptr,
            reinterpret_cast<void*>(static_cast<long>(signal))); // NOLINT(performance-no-int-to-ptr)
        // A signal is passed on with one resume only, then cleared.
        signal = 0;
        if (::waitpid(child, &status, 0) != child)
            break;
        if (WIFEXITED(status)) {
            result.ending = RunResult::Ending::Exited;
            result.exitCode = WEXITSTATUS(status);
            break;
        }
        if (WIFSIGNALED(status)) {
            result.ending = RunResult::Ending::Signalled;
            result.signal = WTERMSIG(status);
            break;
        }
        if (!WIFSTOPPED(status))
            continue;
        // Any other stop is a signal for the child; it is kept and delivered at the next resume,
        // not swallowed.
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            signal = WSTOPSIG(status);
            continue;
        }
        user_regs_struct registers{};
        ::ptrace(PTRACE_GETREGS, child, nullptr, &registers);
        if (entering) {
            std::uint64_t position = 0;
            // rdi is the descriptor and rdx the byte count. The read covers the offset when
            // position <= offset < position + count: at position 4096 with count 4096, offset 5000
            // strikes, and offset 8192 does not.
            if (fault.kind != ReadFaultKind::None && registers.orig_rax == SYS_read
                && DescriptorAt(child, static_cast<long>(registers.rdi), file, position)
                && position <= fault.offset && fault.offset < position + registers.rdx) {
                if (fault.kind == ReadFaultKind::Fails) {
                    // No such call: the kernel skips it, and its result is
                    // set at the exit.
                    registers.orig_rax = static_cast<unsigned long long>(-1);
                    ::ptrace(PTRACE_SETREGS, child, nullptr, &registers);
                    failThisRead = true;
                    ++faultsStruck;
                } else if (!cut) {
                    std::filesystem::resize_file(file, fault.offset);
                    cut = true;
                    ++faultsStruck;
                }
            }
        } else if (failThisRead) {
            // At the exit of the skipped read, the result is set to -EIO, which the C library
            // reports as -1 with errno EIO.
            registers.rax = static_cast<unsigned long long>(-EIO);
            ::ptrace(PTRACE_SETREGS, child, nullptr, &registers);
            failThisRead = false;
        }
        // Entry and exit stops alternate, so flipping at each system call stop tracks which one
        // comes next.
        entering = !entering;
    }
    // Reached on every way out of the loop. After a failed waitpid, or once the stop bound runs
    // out, ending keeps its default value.
    result.elapsed = std::chrono::steady_clock::now() - started;
    result.standardOutput = Captured(out);
    result.standardError = Captured(err);
    return result;
}

#else

// Without x86_64 no program runs, and the result keeps its default values.
RunResult RunWithReadFault(const std::filesystem::path&, const ReadFault&, int& faultsStruck)
{
    faultsStruck = 0;
    return {};
}

#endif

} // namespace PageFixture
