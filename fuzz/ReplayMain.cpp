// Runs a fuzz target over files without the fuzzer, to reproduce a finding in a debugger and to
// replay the seeds and every past finding on each test run. Folders are walked recursively;
// names starting with '.' are skipped.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fs = std::filesystem;

namespace {

bool Hidden(const fs::path& p) {
    return p.filename().string().starts_with('.');
}

std::vector<fs::path> Inputs(const fs::path& arg) {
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

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE-OR-FOLDER...\n", argv[0]);
        return 2;
    }
    // Collected first, as absolute paths: a target may change the working folder.
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        if (!fs::exists(argv[i])) {
            std::fprintf(stderr, "%s: no such file or folder\n", argv[i]);
            return 1;
        }
        for (const fs::path& file : Inputs(fs::absolute(argv[i])))
            files.push_back(file);
    }
    if (files.empty()) {
        std::fprintf(stderr, "no inputs found\n");
        return 1;
    }
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
        if (!in.good() && !in.eof()) {
            std::fprintf(stderr, "%s: cannot be read\n", file.c_str());
            return 1;
        }
        // Named first, so that a crash says which input caused it.
        std::fprintf(stderr, "replaying %s (%zu bytes)\n", file.c_str(), bytes.size());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::fprintf(stderr, "replayed %zu inputs\n", files.size());
    return 0;
}
