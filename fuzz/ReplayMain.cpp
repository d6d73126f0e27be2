// Runs a fuzz target over files without the fuzzer, to reproduce a finding in a debugger and to
// replay the seeds and every past finding on each test run. Folders are walked recursively;
// names starting with '.' are skipped.
//
// Usage: korvex-replay-TARGET [FILE-OR-FOLDER...] [--findings FILE-OR-FOLDER...]
// Inputs after --findings are past findings, named TARGET-OUTCOME-WHAT.EXT, where OUTCOME says
// what the target that found it must now make of it: "loads" or "refused". Every target replays
// every finding; those of this target must give their outcome, not only pass their checks.

#include "FuzzSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fs = std::filesystem;

namespace {

struct CInput {
    fs::path file;
    bool finding = false;
};

bool Hidden(const fs::path& p) {
    return p.filename().string().starts_with('.');
}

std::vector<fs::path> FilesOf(const fs::path& arg) {
    std::vector<fs::path> files;
    if (!fs::is_directory(arg)) {
        files.push_back(arg);
        return files;
    }
    for (const auto& item : fs::recursive_directory_iterator(arg))
        if (item.is_regular_file() && !Hidden(item.path()))
            files.push_back(item.path());
    std::sort(files.begin(), files.end());
    return files;
}

// What a finding's name says: the target that found it and the outcome it must give there.
struct CExpectation {
    std::string target;
    EFuzzOutcome outcome;
};

std::optional<CExpectation> ExpectationOf(const fs::path& finding) {
    const std::string name = finding.filename().string();
    const size_t first = name.find('-');
    const size_t second = first == std::string::npos ? first : name.find('-', first + 1);
    if (first == 0 || second == std::string::npos || second + 1 == name.size())
        return std::nullopt;
    const std::string_view outcome = std::string_view(name).substr(first + 1, second - first - 1);
    const std::string target = name.substr(0, first);
    const bool known =
        std::string_view(" " KORVEX_FUZZ_TARGETS " ").find(" " + target + " ") != std::string_view::npos;
    if (!known || (outcome != "loads" && outcome != "refused"))
        return std::nullopt;
    return CExpectation{target, outcome == "loads" ? EFuzzOutcome::Loaded : EFuzzOutcome::Refused};
}

const char* OutcomeText(EFuzzOutcome outcome) {
    switch (outcome) {
    case EFuzzOutcome::Loaded:
        return "loads";
    case EFuzzOutcome::Refused:
        return "refused";
    case EFuzzOutcome::None:
        break;
    }
    return "no outcome";
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s [FILE-OR-FOLDER...] [--findings FILE-OR-FOLDER...]\n", argv[0]);
        return 2;
    }
    // Collected first, as absolute paths: a target may change the working folder.
    std::vector<CInput> inputs;
    bool findings = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--findings") {
            findings = true;
            continue;
        }
        if (!fs::exists(argv[i])) {
            std::fprintf(stderr, "%s: no such file or folder\n", argv[i]);
            return 1;
        }
        for (const fs::path& file : FilesOf(fs::absolute(argv[i])))
            inputs.push_back({file, findings});
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "no inputs found\n");
        return 1;
    }
    for (const CInput& input : inputs) {
        std::optional<CExpectation> expected;
        if (input.finding) {
            expected = ExpectationOf(input.file);
            if (!expected) {
                std::fprintf(
                    stderr,
                    "%s: a finding is named TARGET-loads-WHAT or TARGET-refused-WHAT, TARGET one of %s\n",
                    input.file.c_str(), KORVEX_FUZZ_TARGETS);
                return 1;
            }
        }
        std::ifstream in(input.file, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
        if (!in.good() && !in.eof()) {
            std::fprintf(stderr, "%s: cannot be read\n", input.file.c_str());
            return 1;
        }
        // Named first, so that a crash says which input caused it.
        std::fprintf(stderr, "replaying %s (%zu bytes)\n", input.file.c_str(), bytes.size());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        const EFuzzOutcome outcome = TakeOutcome();
        if (expected && expected->target == KORVEX_FUZZ_TARGET && outcome != expected->outcome) {
            std::fprintf(stderr, "%s: must give \"%s\" here, gave \"%s\"\n", input.file.c_str(),
                         OutcomeText(expected->outcome), OutcomeText(outcome));
            return 1;
        }
    }
    std::fprintf(stderr, "replayed %zu inputs\n", inputs.size());
    return 0;
}
