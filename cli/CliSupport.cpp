/*
 * Prints the commands' error lines, loads one image into an entry and writes finished bytes to
 * standard output or a file. The load and write helpers print nothing about a failure: they fill
 * `error` and return false, and the caller reports it through PrintFileError.
 */
#include "CliSupport.h"

#include "AtomicFile.h"
#include "MessageBox.h"
#include "TimEntry.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

void PrintError(const std::string& message) {
    std::fprintf(stderr, "%s%s\n", kMessagePrefix, message.c_str());
}

void PrintFileError(const std::string& path, const std::string& error) {
    PrintError(FileFailureLine({path, error}));
}

bool LoadEntry(const std::string& path, CTimEntry& entry, std::string& error) {
    entry.path = path;
    if (!entry.LoadFromFile(&error))
        return false;
    entry.ownsBuffers = 1;
    return true;
}

bool WriteOutput(const std::string& path, std::string_view bytes, std::string& error) {
    if (path == kStandardOutput) {
        // fwrite may only fill stdio's buffer, so a full disk or closed pipe can show up no
        // earlier than the flush.
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0)
            return true;
        error = std::strerror(errno);
        return false;
    }
    CAtomicFile file;
    if (file.Open(path) && file.Write(bytes.data(), bytes.size()) && file.Commit())
        return true;
    error = file.Error();
    return false;
}

namespace {

bool FileHolds(const std::string& path, std::string_view bytes) {
    std::error_code error;
    // Sizes are compared first, so a file of another length is never read. A missing or unreadable
    // file counts as different and is written.
    if (!std::filesystem::is_regular_file(path, error) ||
        std::filesystem::file_size(path, error) != bytes.size())
        return false;
    std::ifstream in(path, std::ios::binary);
    return in && std::equal(bytes.begin(), bytes.end(), std::istreambuf_iterator<char>(in),
                            std::istreambuf_iterator<char>());
}

} // namespace

bool WriteOutputIfChanged(const std::string& path, std::string_view bytes, std::string& error) {
    return (path != kStandardOutput && FileHolds(path, bytes)) || WriteOutput(path, bytes, error);
}
