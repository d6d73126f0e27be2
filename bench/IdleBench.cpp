// The window program at rest. A user leaves it open for hours with nothing to do, so any CPU it
// burns then is pure waste (battery, fans, the builds sharing the machine). The whole process is
// started as a user starts it, left to finish starting, and its CPU time over ten seconds of
// rest is the cost. A process with nothing to do needs no CPU at all, so the floor is zero and
// the goal is a share of a core rather than a ratio to a baseline.
//
// It runs on an X server of its own (Xvfb) where one is installed. Qt's offscreen platform
// throws window titles and other window-system requests away, so a program that wakes itself
// up through the window system (a title written again on every idle pass comes back as a
// property change, which wakes the loop, which writes the title...) rests perfectly there and
// spins on a real desktop. Without Xvfb it falls back to offscreen and says so in its label.

#include "BenchImages.h"
#include "BenchProcess.h"
#include "BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kIdleSeconds = 10.0;
constexpr auto kPoll = std::chrono::milliseconds(250);

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::optional<std::string> FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

// An X server of its own, so the window program talks to a real window system without
// touching the user's desktop; its display number is chosen by the server itself.
class CXServer {
public:
    CXServer(const std::string& xvfb, const std::string& logPath) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            throw std::runtime_error("cannot make a pipe for Xvfb");
        try {
            m_server.emplace(std::vector<std::string>{xvfb, "-displayfd", std::to_string(kPassedFd),
                                                      "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                             EnvironmentWith({}, {}), logPath, ends[1]);
        } catch (...) {
            ::close(ends[0]);
            ::close(ends[1]);
            throw;
        }
        ::close(ends[1]);
        // It writes the number once it accepts connections, so no start-up wait is guessed.
        std::string number;
        pollfd ready{ends[0], POLLIN, 0};
        char c = 0;
        while (::poll(&ready, 1, 10000) > 0 && ::read(ends[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(ends[0]);
        if (number.empty()) {
            m_server->CpuSeconds(); // says why when it has ended
            throw std::runtime_error("Xvfb gave no display number");
        }
        m_display = ":" + number;
    }

    const std::string& Display() const { return m_display; }
    double CpuSeconds() { return m_server->CpuSeconds(); }

private:
    std::optional<CChild> m_server;
    std::string m_display;
};

// Waits until the program has finished starting; returns the seconds that took. Nothing it
// prints says so, and a fixed wait is either long or wrong on a loaded machine. Starting is a
// burst that then falls to the resting rate, whatever that rate is (zero when all is well,
// a steady share of a core when the event loop spins), so the start is over once the CPU used
// in the last second matches the second before it. The tolerance covers the kernel's 10 ms
// clock ticks and the jitter of a shared machine; a program whose rate never settles is
// measured after 30 s all the same, as that is how it rests.
double WaitUntilStarted(CChild& program) {
    const auto start = Clock::now();
    std::vector<double> samples{program.CpuSeconds()};
    constexpr size_t kWindow = 4; // polls per second
    for (;;) {
        std::this_thread::sleep_for(kPoll);
        samples.push_back(program.CpuSeconds());
        const double elapsed = SecondsSince(start);
        if (samples.size() > 2 * kWindow) {
            const size_t last = samples.size() - 1;
            const double recent = samples[last] - samples[last - kWindow];
            const double before = samples[last - kWindow] - samples[last - 2 * kWindow];
            if (std::abs(recent - before) <= 0.02 + 0.1 * std::max(recent, before))
                return elapsed;
        }
        if (elapsed > 30.0)
            return elapsed;
    }
}

void BM_IdleCpu(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    const std::string run = "idle-" + std::to_string(count);
    std::string label;
    try {
        std::vector<std::string> argv{KORVEX_GUI_PATH};
        if (count > 0)
            argv.push_back(TinyProjectFile(count));
        const std::optional<std::string> xvfb = FindOnPath("Xvfb");
        for (auto _ : state) {
            std::optional<CXServer> server;
            if (xvfb)
                server.emplace(*xvfb, CBenchFolder::Get().File(run + "-xvfb.log"));
            // Settings and run-time folders of its own, so the recent files and folders it reads
            // and writes are neither the user's nor an earlier run's.
            std::vector<std::string> added{"XDG_CONFIG_HOME=" + MakeBenchFolder(run + "-config"),
                                           "XDG_RUNTIME_DIR=" + MakeBenchFolder(run + "-runtime")};
            if (server) {
                added.push_back("QT_QPA_PLATFORM=xcb");
                added.push_back("DISPLAY=" + server->Display());
            } else {
                added.push_back("QT_QPA_PLATFORM=offscreen");
            }
            CChild program(argv,
                           EnvironmentWith({"QT_QPA_PLATFORM", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR",
                                            "DISPLAY", "WAYLAND_DISPLAY"},
                                           added),
                           CBenchFolder::Get().File(run + ".log"));
            state.counters["settle_s"] = WaitUntilStarted(program);

            const double cpuBefore = program.CpuSeconds();
            const double serverBefore = server ? server->CpuSeconds() : 0.0;
            const auto idleStart = Clock::now();
            // Polled rather than slept through, so a program that quits is caught.
            while (SecondsSince(idleStart) < kIdleSeconds) {
                std::this_thread::sleep_for(kPoll);
                program.CpuSeconds();
            }
            const double cpu = program.CpuSeconds() - cpuBefore;
            const double wall = SecondsSince(idleStart);
            state.counters["cpu_share"] = cpu / wall;
            if (server)
                state.counters["xserver_share"] = (server->CpuSeconds() - serverBefore) / wall;
        }
        label =
            xvfb ? "korvex at rest on Xvfb, CPU" : "korvex at rest, offscreen (no Xvfb: title loops unseen)";
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.counters["entries"] = static_cast<double>(count);
    SetTargetCpuShare(state, 0.01);
    state.SetLabel(label);
}

} // namespace

BENCHMARK(BM_IdleCpu)->Arg(0)->Arg(5000)->Iterations(1)->Unit(benchmark::kSecond);
