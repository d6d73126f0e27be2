// The table both benchmark programs print: for each benchmark the best time of one operation,
// the baseline's time for the bytes it writes, their ratio and, where one is set, the target.

#include "BenchTable.h"

#include "BenchSupport.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Picks the unit by size: 0.5 gives "500 ns", 1500 gives "1.50 ms". A negative value stands for a
// counter the run did not set.
std::string Duration(double microseconds) {
    if (microseconds < 0)
        return "-";
    char text[32];
    if (microseconds < 1.0)
        std::snprintf(text, sizeof text, "%.0f ns", microseconds * 1000.0);
    else if (microseconds < 1000.0)
        std::snprintf(text, sizeof text, "%.1f us", microseconds);
    else
        std::snprintf(text, sizeof text, "%.2f ms", microseconds / 1000.0);
    return text;
}

// The library calls ReportContext before the first run, ReportRuns for each finished batch and
// Finalize at the end. The name width set by the first aligns the later rows, and the tallies
// build up until the last prints them.
class CRatioTableReporter final : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context& context) override {
        // The machine details go to the error stream, so standard output holds the table alone.
        PrintBasicContext(&GetErrorStream(), context);
        m_nameWidth = std::max<size_t>(context.name_field_width, 10);
        std::printf("%-*s %12s %12s %10s %8s  %s\n", static_cast<int>(m_nameWidth), "benchmark", "best",
                    "baseline", "x baseline", "target", "notes");
        // Returning false here would stop the benchmarks from running.
        return true;
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            // A failed run has no figures to judge, so it counts as neither met nor missed.
            if (run.error_occurred) {
                std::printf("%-*s  error: %s\n", static_cast<int>(m_nameWidth), name.c_str(),
                            run.error_message.c_str());
                ++m_failed;
                continue;
            }
            // Looks a counter up by name, with -1 for an absent one. The checks below rely on
            // that: a target must be above 0 to apply, and a negative time or ratio prints as "-".
            const auto counter = [&run](const char* key) {
                const auto it = run.counters.find(key);
                return it == run.counters.end() ? -1.0 : it->second.value;
            };
            const double ratio = counter("x_baseline");
            const double target = counter("target_x");
            const double targetUs = counter("target_us");
            const double targetShare = counter("target_share");
            const double targetCpuShare = counter("target_cpu_share");
            const double targetExponent = counter("target_exponent");
            std::string targetText = "-";
            // Sets the target column and the tally together. The chain below calls it at most once
            // per run, so with several targets set only the first in the chain's order is judged.
            const auto judge = [&](bool met, const std::string& goal) {
                targetText = (met ? "" : "MISSED ") + goal;
                met ? ++m_met : ++m_missed;
            };
            // With a best of 30 us, a baseline of 20 us and a target of 1.5, the ratio is 1.5 and
            // the row shows "<= 1.5x" as met, since the limit itself passes.
            if (target > 0) {
                char limit[16];
                std::snprintf(limit, sizeof limit, "%gx", target);
                judge(ratio <= target, "<= " + std::string(limit));
            } else if (targetUs > 0) {
                judge(counter("best_us") <= targetUs, "<= " + Duration(targetUs));
            } else if (targetShare > 0) {
                // The one goal where more is better, so the comparison is turned round; 0.75
                // prints as "fit >= 75%".
                judge(counter("fit_share") >= targetShare,
                      "fit >= " + std::to_string(static_cast<int>(targetShare * 100)) + "%");
            } else if (targetCpuShare > 0) {
                char limit[24];
                // The doubled percent sign prints one: a share of 0.01 becomes "1% cpu".
                std::snprintf(limit, sizeof limit, "%g%% cpu", targetCpuShare * 100);
                judge(counter("cpu_share") <= targetCpuShare, "<= " + std::string(limit));
            } else if (targetExponent > 0) {
                char limit[24];
                std::snprintf(limit, sizeof limit, "n^%g", targetExponent);
                judge(counter("growth_exponent") <= targetExponent, "<= " + std::string(limit));
            }
            std::string notes = run.report_label;
            // Counters without a column of their own end up in the notes. The measured fit_share,
            // cpu_share and growth_exponent are not skipped, so they can be read beside their
            // target. A new column or target needs its key added to this list, or it shows twice.
            for (const auto& [key, value] : run.counters) {
                if (key == "x_baseline" || key == "target_x" || key == "best_us" || key == "baseline_us" ||
                    key == "bytes_per_second" || key == "target_us" || key == "target_share" ||
                    key == "target_cpu_share" || key == "target_exponent")
                    continue;
                char item[64];
                // snprintf cuts an item longer than 63 characters instead of overrunning the
                // buffer.
                std::snprintf(item, sizeof item, " %s=%g", key.c_str(), value.value);
                notes += item;
            }
            char ratioText[32] = "-";
            if (ratio >= 0)
                std::snprintf(ratioText, sizeof ratioText, "%.2fx", ratio);
            std::printf("%-*s %12s %12s %10s %8s  %s\n", static_cast<int>(m_nameWidth), name.c_str(),
                        Duration(counter("best_us")).c_str(), Duration(counter("baseline_us")).c_str(),
                        ratioText, targetText.c_str(), notes.c_str());
        }
        // Flushed after each batch, so finished rows appear during a long run even when the output
        // is piped.
        std::fflush(stdout);
    }

    // Runs without a target are in neither count.
    void Finalize() override {
        std::printf("\ntargets met: %d, missed: %d%s\n", m_met, m_missed,
                    m_failed ? ", some benchmarks failed" : "");
    }

private:
    size_t m_nameWidth = 10;
    int m_met = 0;
    int m_missed = 0;
    int m_failed = 0;
};

} // namespace

int RunBenchmarkTable(int argc, char** argv) {
    bool raw = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        // --raw is taken out before the library sees the arguments, as it would be reported as
        // unrecognized below. The program name stays first, where Initialize expects it.
        if (std::strcmp(argv[i], "--raw") == 0)
            raw = true;
        else
            args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    // Initialize removes the flags it knows and lowers count, so whatever is left beyond the
    // program name is an error.
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    if (raw) {
        benchmark::RunSpecifiedBenchmarks();
    } else {
        CRatioTableReporter table;
        benchmark::RunSpecifiedBenchmarks(&table);
    }
    benchmark::Shutdown();
    // Missed targets and failed benchmarks show only in the table; the status is still 0.
    return 0;
}
