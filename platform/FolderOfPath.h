#pragma once

#include <string>

// Inside the platform layer only. The folder holding a path's entry as the system finds it: a
// bare name is in the working folder. An atomic file's temporary goes there, and a batch syncs
// it after its renames.
inline std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}
