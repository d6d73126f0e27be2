#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

// Absolute times drift on a shared machine, so every benchmark also times, in the same process
// and right after itself, the plainest way to produce its output: copying (memcpy) or filling
// (memset) the same number of bytes, or for the PNG benchmarks zlib alone on the same rows.
// The ratio of the two is what the targets are set on.
enum class EBaseline { Memcpy, Memset };

// The best time of one call of `op`, in nanoseconds, over rounds that each last about 2 ms
// (so that tiny operations are measurable): the best is the least disturbed by other work.
template <typename Op> double BestNanoseconds(Op&& op) {
    using Clock = std::chrono::steady_clock;
    size_t reps = 1;
    double best = 0;
    for (int round = 0; round < 24; ++round) {
        const auto start = Clock::now();
        for (size_t i = 0; i < reps; ++i) {
            op();
            benchmark::ClobberMemory();
        }
        const double perRep = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                              static_cast<double>(reps);
        if (round == 0)
            reps = std::max<size_t>(1, static_cast<size_t>(2e6 / std::max(perRep, 1.0)));
        else
            best = round == 1 ? perRep : std::min(best, perRep);
    }
    return best;
}

// Nanoseconds for one memcpy or memset of `bytes` bytes between warm buffers.
double BaselineNanoseconds(EBaseline kind, size_t bytes);

// Runs `op` as the benchmark's loop and reports, beside the usual times, the bytes the
// operation writes, the best time of one operation and of the baseline (`baseline` is called
// after the loop for its time in nanoseconds), and their ratio "x_baseline". Best times,
// because other work on the machine only ever adds.
template <typename Op, typename Baseline>
void RunAgainst(benchmark::State& state, const std::string& label, size_t bytesWritten, Op&& op,
                Baseline&& baseline) {
    using Clock = std::chrono::steady_clock;
    double bestNs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        op();
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        bestNs = bestNs == 0 ? ns : std::min(bestNs, ns);
    }
    const double baseNs = baseline();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytesWritten));
    state.counters["written_KiB"] = static_cast<double>(bytesWritten) / 1024.0;
    state.counters["best_us"] = bestNs / 1000.0;
    state.counters["baseline_us"] = baseNs / 1000.0;
    state.counters["x_baseline"] = bestNs / baseNs;
    state.SetLabel(label);
}

template <typename Op>
void RunAgainstBaseline(benchmark::State& state, EBaseline kind, size_t bytesWritten, Op&& op) {
    RunAgainst(state, kind == EBaseline::Memcpy ? "vs memcpy" : "vs memset", bytesWritten, op,
               [&] { return BaselineNanoseconds(kind, bytesWritten); });
}

class CTimEntry;

// The blocks of any size a load writes: TIM pixel data, DIB rows and the display bitmap.
size_t LoadedBytes(const CTimEntry& entry);

// Records the ratio the benchmark is meant to stay within; the table marks it met or missed.
inline void SetTarget(benchmark::State& state, double maxRatio) {
    state.counters["target_x"] = maxRatio;
}

// Goals not set on a baseline: at most `microseconds` for one operation, and a share (0..1)
// reached by the benchmark's "fit_share" counter.
inline void SetTargetMicroseconds(benchmark::State& state, double microseconds) {
    state.counters["target_us"] = microseconds;
}
inline void SetTargetShare(benchmark::State& state, double share) {
    state.counters["target_share"] = share;
}
// A goal on how a cost grows with the input: the benchmark's "growth_exponent" counter (k of
// time ~ n^k) at most `exponent`.
inline void SetTargetExponent(benchmark::State& state, double exponent) {
    state.counters["target_exponent"] = exponent;
}
// A goal on a whole process's CPU time per wall time ("cpu_share": 1 is one core kept busy): at
// most `share`.
inline void SetTargetCpuShare(benchmark::State& state, double share) {
    state.counters["target_cpu_share"] = share;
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
