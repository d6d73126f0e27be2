#include "ImagePaths.h"

#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The parts of a full path after its root.
std::vector<fs::path> NamesAfterRoot(const fs::path& full) {
    std::vector<fs::path> names;
    for (const fs::path& part : full.relative_path())
        if (!part.empty())
            names.push_back(part);
    return names;
}

} // namespace

fs::path ProjectFolderOf(const std::string& projectFile) {
    return fs::path(FullImagePath(projectFile)).parent_path();
}

std::string FullImagePath(const std::string& path) {
    if (path.empty())
        return path;
    std::error_code error;
    const fs::path full = fs::absolute(path, error);
    return error ? path : full.lexically_normal().string();
}

std::string ResolveStoredPath(const std::string& stored, const fs::path& projectFolder) {
    if (stored.empty())
        return stored;
    const fs::path path(stored);
    return (path.is_absolute() ? path : projectFolder / path).lexically_normal().string();
}

std::string RelativeStoredPath(const std::string& full, const fs::path& projectFolder) {
    const fs::path path(full);
    if (!path.is_absolute() || !projectFolder.is_absolute())
        return full;
    const std::vector<fs::path> names = NamesAfterRoot(path);
    const std::vector<fs::path> folderNames = NamesAfterRoot(projectFolder.lexically_normal());
    // Climbing to the root and down again says no more than the full path, and breaks as soon
    // as the project moves to another depth.
    if (names.empty() || folderNames.empty() || names.front() != folderNames.front())
        return full;
    const fs::path relative = path.lexically_relative(projectFolder.lexically_normal());
    return relative.empty() ? full : relative.string();
}
