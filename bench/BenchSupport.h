#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <string>

// Absolute times drift on a shared machine, so every benchmark also times, in the same process
// and right after itself, the plainest way to produce its output: copying (memcpy) or filling
// (memset) the same number of bytes. The ratio of the two is what the targets are set on.
enum class EBaseline { Memcpy, Memset };

// Nanoseconds for one memcpy or memset of `bytes` bytes between warm buffers (the best of
// several rounds, which is the least disturbed by other work on the machine).
double BaselineNanoseconds(EBaseline kind, size_t bytes);

// Runs `op` as the benchmark's loop and reports, beside the usual times, the bytes the
// operation writes, the baseline's time for them and the ratio "x_baseline".
template <typename Op>
void RunAgainstBaseline(benchmark::State& state, EBaseline kind, size_t bytesWritten, Op&& op) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        op();
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    const double opNs = spent.count() / static_cast<double>(state.iterations());
    const double baseNs = BaselineNanoseconds(kind, bytesWritten);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytesWritten));
    state.counters["written_KiB"] = static_cast<double>(bytesWritten) / 1024.0;
    state.counters["baseline_us"] = baseNs / 1000.0;
    state.counters["x_baseline"] = opNs / baseNs;
    state.SetLabel(kind == EBaseline::Memcpy ? "vs memcpy" : "vs memset");
}

// A folder under the temporary folder for the benchmarks' input files, removed at exit.
class CBenchFolder {
public:
    static const CBenchFolder& Get();
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    ~CBenchFolder();

private:
    CBenchFolder();
    std::string m_path;
};
