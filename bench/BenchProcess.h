#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <sys/types.h>

// Programs started as a user or a build script starts them, for the benchmarks that time or
// watch a whole process.

// The descriptor under which CChild hands a child the one it is given (Xvfb's -displayfd).
constexpr int kPassedFd = 3;

// The exit code of a child that ended, its CPU time (user and system, all its threads) and its
// wall time from just before it was started.
struct CChildEnd {
    int exitCode = 0;
    double cpuNs = 0;
    double wallNs = 0;
};

// Lowers each time of `best` to `run`'s where that is lower; a time of zero is none yet.
void KeepBestTimes(CChildEnd& best, const CChildEnd& run);

// A child process with its output in `logPath`, stopped and reaped on destruction whatever
// happened in between, so a failed measurement leaves nothing running. `passFd`, when given,
// is handed to it as kPassedFd.
class CChild {
public:
    CChild(std::vector<std::string> argv, std::vector<std::string> environment, const std::string& logPath,
           int passFd = -1);
    ~CChild();
    CChild(const CChild&) = delete;
    CChild& operator=(const CChild&) = delete;

    // Its CPU seconds so far; throws, with the end of what it printed, once it has ended, as a
    // program that quit would otherwise measure as perfectly idle.
    double CpuSeconds();
    // Waits for its end; throws when it has not ended after `patience` or ended by a signal.
    CChildEnd Wait(std::chrono::seconds patience);
    // The last few hundred characters it printed, for an error message.
    std::string EndOfLog() const;

private:
    std::string m_name;
    std::string m_logPath;
    pid_t m_pid = 0;
    std::chrono::steady_clock::time_point m_start;
};

// This process's environment without the variables `names` start with, then `added`.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& names,
                                         const std::vector<std::string>& added);

// A folder of that name in the benchmark folder, made when missing.
std::string MakeBenchFolder(const std::string& name);

// The best wall and, apart, the best CPU time of `runs` runs of `argv` in `environment`, each
// a whole process with its output in `logPath`; throws, with the end of that output, when a run
// exits with a code above `maxExitCode`.
CChildEnd BestProcessTimes(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                           const std::string& logPath, int runs, int maxExitCode);
// The same for `program` with `args` in this process's environment, its output thrown away;
// exit code 1 is a finding (check's overlaps, info's file that does not load), not a failure.
CChildEnd BestProcessTimes(const std::string& program, const std::vector<std::string>& args, int runs);
