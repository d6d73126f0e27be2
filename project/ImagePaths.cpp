#include "ImagePaths.h"

#include <climits>
#include <cstdio>
#include <string_view>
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

// Whether `path`, with every symbolic link followed, lies inside `folder`.
bool LiesInside(const fs::path& path, const fs::path& folder) {
    std::error_code error;
    const fs::path real = fs::canonical(path, error);
    if (error)
        return false;
    const fs::path realFolder = fs::canonical(folder, error);
    if (error)
        return false;
    const fs::path relative = real.lexically_relative(realFolder);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

bool Opens(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

} // namespace

std::string ImageFileName(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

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

std::optional<std::string> FindMovedImage(const std::string& stored, const fs::path& projectFolder) {
    // Normalised, a full path has no "." parts and no "..": every trailing part stays inside.
    const fs::path path = fs::path(stored).lexically_normal();
    if (!path.is_absolute())
        return std::nullopt;
    const std::string text = path.relative_path().string();
    // The trailing parts start after each separator, the longest first. A hostile file's path
    // of many thousand parts must not cost a path object per part: a candidate is first only
    // a string, tried by opening it, and one longer than the system takes is not tried.
    const std::string folder = projectFolder.string() + (projectFolder.string().ends_with('/') ? "" : "/");
    size_t start = 0;
    while (true) {
        const std::string_view trailing = std::string_view(text).substr(start);
        if (!trailing.empty() && folder.size() + trailing.size() < PATH_MAX) {
            const std::string candidate = folder + std::string(trailing);
            std::error_code error;
            if (Opens(candidate) && fs::is_regular_file(candidate, error) &&
                LiesInside(candidate, projectFolder))
                return fs::path(candidate).lexically_normal().string();
        }
        const size_t slash = text.find('/', start);
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return std::nullopt;
}
