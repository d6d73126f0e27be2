// korvex-cli info over many TIM files, a whole process, against a program that reads the same
// headers and nothing else (HeaderReader.cpp), timed the same way: the user waits for a whole
// process either way, so the floor is a process too, with its own start and exit. ids of a
// project of the same files is timed beside them, as the cost of loading every image.

#include "BenchImages.h"
#include "BenchProcess.h"
#include "BenchSupport.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 5;
// The goal was set on some 640 real TIMs; a corpus of fewer is named over again up to as many,
// so that the files and not the two processes' starts are what is compared.
constexpr size_t kCorpusNames = 640;

// The TIM files of the third-party corpus (KORVEX_CORPUS_DIR, else the folder the build was
// configured with, as the tests look for it); none without a corpus.
std::vector<std::string> CorpusTimFiles() {
    const char* named = std::getenv("KORVEX_CORPUS_DIR");
    const std::filesystem::path folder =
        std::filesystem::path(named && *named ? named : KORVEX_CORPUS_DIR) / "tim";
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(folder, error))
        if (item.path().extension() == ".tim" || item.path().extension() == ".TIM")
            files.push_back(item.path().string());
    return files;
}

// Argument 0: the 20,000 tiny TIM files; 1: the corpus's TIM files.
void BM_CliInfo(benchmark::State& state) {
    const bool corpus = state.range(0) == 1;
    std::vector<std::string> files = corpus ? CorpusTimFiles() : TinyImageFiles(kMaxTinyImages);
    if (files.empty()) {
        state.SkipWithError("no third-party corpus: set KORVEX_CORPUS_DIR");
        return;
    }
    state.counters["distinct_files"] = static_cast<double>(files.size());
    if (corpus)
        files.reserve(kCorpusNames);
    for (size_t i = 0; corpus && files.size() < kCorpusNames; ++i)
        files.push_back(files[i]);
    std::vector<std::string> info{"info"};
    info.insert(info.end(), files.begin(), files.end());
    CChildEnd best;
    CChildEnd reader;
    try {
        for (auto _ : state)
            KeepBestTimes(best, BestProcessTimes(KORVEX_CLI_PATH, info, 1));
        reader = BestProcessTimes(KORVEX_HEADER_READER_PATH, files, kRuns);
        // What korvex-cli costs before it reads a file, which few files leave bare.
        state.counters["cli_start_ms"] = BestProcessTimes(KORVEX_CLI_PATH, {"--version"}, kRuns).wallNs / 1e6;
        if (!corpus) {
            const CChildEnd ids =
                BestProcessTimes(KORVEX_CLI_PATH, {"ids", TinyProjectFile(kMaxTinyImages)}, kRuns);
            state.counters["ids_ms"] = ids.wallNs / 1e6;
            state.counters["x_ids"] = best.wallNs / ids.wallNs;
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.counters["best_us"] = best.wallNs / 1000.0;
    state.counters["baseline_us"] = reader.wallNs / 1000.0;
    state.counters["x_baseline"] = best.wallNs / reader.wallNs;
    state.counters["cpu_ms"] = best.cpuNs / 1e6;
    state.counters["reader_cpu_ms"] = reader.cpuNs / 1e6;
    state.counters["files"] = static_cast<double>(files.size());
    SetTarget(state, 1.5);
    state.SetLabel(corpus ? "corpus TIMs vs header reader, wall" : "tiny TIMs vs header reader, wall");
}

} // namespace

BENCHMARK(BM_CliInfo)->ArgName("corpus")->Arg(0)->Arg(1)->Iterations(kRuns)->Unit(benchmark::kMillisecond);
