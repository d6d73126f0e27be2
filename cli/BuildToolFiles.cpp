/*
 * Writes the depfile and the stamp through which a build tool decides whether to run a command
 * again. ProjectDependencies collects the paths, DepfileText escapes and joins them, and
 * WriteDepfile refuses names that cannot be expressed before it writes; TouchStamp stands apart
 * from these.
 */
#include "BuildToolFiles.h"

#include "CliSupport.h"
#include "TimEntry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

namespace {

std::string DepfileName(const std::string& path) {
    std::string text;
    size_t backslashes = 0;
    for (const char c : path) {
        // The backslashes before the space are already in the text once; adding N+1 more makes
        // 2N+1. One backslash and a space thus come out as three backslashes and the space.
        if (c == ' ' || c == '\t') {
            // Make reads 2N+1 backslashes before a space as N and the space itself.
            text.append(backslashes + 1, '\\');
        } else if (c == '#') {
            text += '\\';
        } else if (c == '$') {
            text += '$';
        }
        text += c;
        // Counts only the run that ends here, so backslashes before other characters stay single.
        backslashes = c == '\\' ? backslashes + 1 : 0;
    }
    return text;
}

} // namespace

std::string DepfileText(const std::vector<std::string>& targets,
                        const std::vector<std::string>& dependencies) {
    std::string text;
    for (const std::string& target : targets)
        text += (text.empty() ? "" : " ") + DepfileName(target);
    text += ":";
    for (const std::string& dependency : dependencies)
        text += " \\\n  " + DepfileName(dependency);
    return text + "\n";
}

std::vector<std::string> ProjectDependencies(const std::string& projectFile,
                                             const std::list<CTimEntry>& entries) {
    std::vector<std::string> dependencies{projectFile};
    std::set<std::string> named{projectFile};
    for (const CTimEntry& entry : entries)
        if (named.insert(entry.path).second)
            dependencies.push_back(entry.path);
    return dependencies;
}

bool WriteDepfile(const std::string& path, const std::vector<std::string>& targets,
                  const std::vector<std::string>& dependencies) {
    // Checked before writing, so a refusal leaves an existing depfile untouched.
    for (const auto* names : {&targets, &dependencies})
        for (const std::string& name : *names)
            if (name.find_first_of("\n\r") != std::string::npos) {
                PrintFileError(path, "a depfile cannot name a path with a line break in it");
                return false;
            }
    std::string error;
    if (WriteOutput(path, DepfileText(targets, dependencies), error))
        return true;
    PrintFileError(path, error);
    return false;
}

bool TouchStamp(const std::string& path) {
    // Without a reader a FIFO would hold the build up for good; O_NONBLOCK makes it a failure.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    // Opening an existing file does not change its times; futimens with a null pointer sets them
    // to now.
    bool touched = fd >= 0 && ::futimens(fd, nullptr) == 0;
    // errno is read before close, which could overwrite it.
    std::string reason = touched ? "" : std::strerror(errno);
    // A failing close is reported only if nothing failed earlier, so the first reason is kept.
    if (fd >= 0 && ::close(fd) != 0 && touched) {
        touched = false;
        reason = std::strerror(errno);
    }
    if (!touched)
        PrintFileError(path, reason);
    return touched;
}
