/*
 * Runs programs as child processes and measures their CPU and wall time. A CChild starts its
 * program on construction; it can then be sampled through /proc while it runs or waited for until
 * it ends. m_pid is nonzero only while there is a child to reap: CpuSeconds and Wait reset it once
 * they have reaped, so that the destructor does not signal a number the system may have given to
 * another process. BestProcessTimes starts a fresh child for each run and keeps the lowest times.
 */
#include "BenchProcess.h"

#include "BenchSupport.h"
#include "ProcessRunner.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// User plus system CPU seconds of all the process's threads so far, from /proc/<pid>/stat.
std::optional<double> ProcessCpuSeconds(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(file, text))
        return std::nullopt;
    // The command name in parentheses may hold spaces or parentheses itself; what follows the
    // last one is a fixed list of numbers, from field 3 (the state) on.
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream fields(text.substr(close + 1));
    std::string skipped;
    // Skips fields 3 to 13, eleven in all, so that the next two read are 14 and 15, the user and
    // system ticks.
    for (int field = 3; field < 14; ++field)
        fields >> skipped;
    unsigned long long userTicks = 0, systemTicks = 0;
    if (!(fields >> userTicks >> systemTicks))
        return std::nullopt;
    // The counts are in clock ticks: at 100 ticks a second, 250 of them are 2.5 seconds.
    return static_cast<double>(userTicks + systemTicks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Expects the status of a child that has ended; one that did not exit was then killed by a signal.
std::string StatusText(int status) {
    return WIFEXITED(status) ? "exit code " + std::to_string(WEXITSTATUS(status))
                             : "signal " + std::to_string(WTERMSIG(status));
}

} // namespace

void KeepBestTimes(CChildEnd& best, const CChildEnd& run) {
    // The two minima may come from different runs: CPU 5 with wall 9, then CPU 6 with wall 8, give
    // 5 and 8.
    best.cpuNs = best.cpuNs == 0 ? run.cpuNs : std::min(best.cpuNs, run.cpuNs);
    best.wallNs = best.wallNs == 0 ? run.wallNs : std::min(best.wallNs, run.wallNs);
}

CChild::CChild(std::vector<std::string> argv, std::vector<std::string> environment,
               const std::string& logPath, int passFd)
    : m_name(argv.front()), m_logPath(logPath) {
    const std::vector<char*> argvPointers = ArgumentPointers(argv);
    const std::vector<char*> envPointers = ArgumentPointers(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries these actions out in the order they are added. Descriptor 1 must lead to
    // the log before 2 is made a copy of it, or the error output would go elsewhere.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (passFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, passFd, kPassedFd);
    m_start = Clock::now();
    // posix_spawn does not search PATH, so the first argument has to be a path. It returns the
    // error number itself, and after a failure the pid is unspecified.
    const int failed =
        posix_spawn(&m_pid, argvPointers[0], &actions, nullptr, argvPointers.data(), envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        m_pid = 0;
        throw std::runtime_error("cannot start " + m_name);
    }
}

CChild::~CChild() {
    if (m_pid == 0)
        return;
    ::kill(m_pid, SIGTERM);
    // SIGTERM leaves the program five seconds to end in its own way, checked every 20 ms. SIGKILL,
    // which it cannot catch, then lets the blocking wait finish.
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline) {
        const pid_t reaped = ::waitpid(m_pid, nullptr, WNOHANG);
        // An error other than an interruption, such as ECHILD, means there is no child left to
        // wait for.
        if (reaped == m_pid || (reaped < 0 && errno != EINTR))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(m_pid, SIGKILL);
    while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

std::string CChild::EndOfLog() const {
    std::ifstream log(m_logPath);
    std::string text{std::istreambuf_iterator<char>(log), {}};
    if (text.size() > 400)
        text = "..." + text.substr(text.size() - 400);
    return text;
}

double CChild::CpuSeconds() {
    int status = 0;
    // Has to come before the reading: an ended child that is not yet reaped keeps its /proc entry,
    // and its CPU time would simply stop rising. With WNOHANG the call returns 0 while the child
    // runs.
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = 0;
        throw std::runtime_error(m_name + " ended (" + StatusText(status) + "): " + EndOfLog());
    }
    const std::optional<double> seconds = ProcessCpuSeconds(m_pid);
    if (!seconds)
        throw std::runtime_error("cannot read the CPU time of " + m_name + " from /proc");
    return *seconds;
}

CChildEnd CChild::Wait(std::chrono::seconds patience) {
    // A descriptor of the process becomes readable the moment it ends, so the wall time carries
    // no polling step.
    const int end = static_cast<int>(::syscall(SYS_pidfd_open, m_pid, 0));
    if (end < 0)
        throw std::runtime_error("cannot watch " + m_name + " for its end");
    pollfd ended{end, POLLIN, 0};
    int ready = 0;
    do
        ready = ::poll(&ended, 1, static_cast<int>(std::chrono::milliseconds(patience).count()));
    while (ready < 0 && errno == EINTR);
    ::close(end);
    // Zero means that the patience ran out. m_pid stays set, so the destructor still stops the
    // child.
    if (ready <= 0)
        throw std::runtime_error(m_name + " did not end within " + std::to_string(patience.count()) + " s");
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this child, with descendants it has waited for, where getrusage
    // would add up all children reaped so far.
    while (::wait4(m_pid, &status, 0, &usage) < 0)
        if (errno != EINTR)
            throw std::runtime_error("cannot reap " + m_name);
    const double wallNs = std::chrono::duration<double, std::nano>(Clock::now() - m_start).count();
    m_pid = 0;
    if (!WIFEXITED(status))
        throw std::runtime_error(m_name + " ended (" + StatusText(status) + "): " + EndOfLog());
    // Seconds and microseconds are brought to nanoseconds: 1 s and 250,000 us make 1.25e9.
    return {WEXITSTATUS(status),
            static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e9 +
                static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e3,
            wallNs};
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& names,
                                         const std::vector<std::string>& added) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        // Compared together with the equals sign, so that leaving out HOME does not also remove
        // HOMEPAGE.
        if (std::none_of(names.begin(), names.end(),
                         [&](const std::string& name) { return text.rfind(name + "=", 0) == 0; }))
            entries.push_back(text);
    }
    // Appending does not replace: a variable to be overridden must also be listed in `names`, or
    // the environment holds it twice.
    entries.insert(entries.end(), added.begin(), added.end());
    return entries;
}

std::string MakeBenchFolder(const std::string& name) {
    const std::string path = CBenchFolder::Get().File(name);
    // A folder that exists already is accepted, so repeated calls with one name share it.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        throw std::runtime_error("cannot create " + path);
    return path;
}

CChildEnd BestProcessTimes(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                           const std::string& logPath, int runs, int maxExitCode) {
    CChildEnd best;
    for (int run = 0; run < runs; ++run) {
        CChild child(argv, environment, logPath);
        const CChildEnd end = child.Wait(std::chrono::seconds(600));
        // With a `maxExitCode` of 1, codes 0 and 1 count as success and 2 throws.
        if (end.exitCode > maxExitCode)
            throw std::runtime_error(argv.front() + " " + (argv.size() > 1 ? argv[1] : "") +
                                     " ended with code " + std::to_string(end.exitCode) + ": " +
                                     child.EndOfLog());
        // The code kept is that of the last run, while the times are the lowest of all runs.
        best.exitCode = end.exitCode;
        KeepBestTimes(best, end);
    }
    return best;
}

CChildEnd BestProcessTimes(const std::string& program, const std::vector<std::string>& args, int runs) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    return BestProcessTimes(argv, EnvironmentWith({}, {}), "/dev/null", runs, 1);
}
