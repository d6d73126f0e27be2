/*
 * Measures what the benchmarks are compared with, plain memory operations and whole child
 * processes, and keeps the folder for their input files. BaselineNanoseconds leaves the timing to
 * BestNanoseconds, while BestProcessNanoseconds asks the system for each child's CPU time.
 * Failures to make the folder or run a program are thrown as std::runtime_error.
 */
#include "BenchSupport.h"

#include "RgbBitmap.h"
#include "TimEntry.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <stdexcept>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

double BaselineNanoseconds(EBaseline kind, size_t bytes) {
    // The result is used as a divisor for the ratio, so it must not be 0.
    if (bytes == 0)
        return 1.0;
    std::vector<unsigned char> source(bytes, 0x5A);
    std::vector<unsigned char> target(bytes, 0);
    int fill = 0;
    return BestNanoseconds([&] {
        if (kind == EBaseline::Memcpy)
            std::memcpy(target.data(), source.data(), bytes);
        else
            std::memset(target.data(), fill++, bytes);
        benchmark::DoNotOptimize(target.data());
    });
}

const CBenchFolder& CBenchFolder::Get() {
    static CBenchFolder folder;
    return folder;
}

CBenchFolder::CBenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvex-bench-XXXXXX").string();
    // mkdtemp writes the real name over the X's, so `pattern` must be writable and holds the
    // folder's path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a folder for the benchmark files");
    m_path = pattern;
}

CBenchFolder::~CBenchFolder() {
    std::error_code ec;
    // With an error code a failed removal is ignored instead of throwing out of the destructor.
    std::filesystem::remove_all(m_path, ec);
}

size_t LoadedBytes(const CTimEntry& e) {
    const size_t bitmap =
        e.pImageBitmap ? size_t{4} * static_cast<size_t>(e.pImageBitmap->Width() * e.pImageBitmap->Height())
                       : 0;
    // pixBnum counts the block's header too, which is taken off. The bitmap counts 4 bytes a
    // pixel: 64 x 64 gives 16,384.
    return (e.pixBnum - kTimBlockHeaderSize) + static_cast<size_t>(e.dibSize) + bitmap;
}

double BestProcessNanoseconds(const std::string& program, const std::vector<std::string>& args, int runs) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    double best = 0;
    for (int run = 0; run < runs; ++run) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (failed != 0)
            throw std::runtime_error("cannot start " + program);
        int status = 0;
        rusage usage{};
        // Exit codes 0 and 1 both count as a completed run; a higher code or death by a signal
        // throws. The message uses args.front(), so `args` must not be empty.
        if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
            throw std::runtime_error(program + " " + args.front() + " failed");
        // CPU time leaves out waiting: 12,000 us user and 3,000 us system give 15,000,000 ns,
        // however long the run lasted.
        const double ns = (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e9 +
                           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e3);
        best = run == 0 ? ns : std::min(best, ns);
    }
    return best;
}
