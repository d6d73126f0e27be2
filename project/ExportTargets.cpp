#include "ExportTargets.h"

#include "ImagePaths.h"

#include <map>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The path with every symbolic link followed, so that a folder reached by a link is seen as
// the folder it leads to; the path itself when it cannot be followed.
std::string RealPath(const std::string& path) {
    std::error_code error;
    const fs::path real = fs::weakly_canonical(path, error);
    return error ? path : real.string();
}

// The project's file that `target` is, by name or, when the target exists, as the same file
// under another name; empty when it is none of them.
std::string OwnFileAt(const std::string& target, const std::map<std::string, std::string>& ownByRealPath,
                      const std::vector<std::string>& own) {
    const auto found = ownByRealPath.find(RealPath(target));
    if (found != ownByRealPath.end())
        return found->second;
    std::error_code error;
    // Only a file of several names can be an image under a name that no link explains.
    if (fs::hard_link_count(target, error) <= 1 || error)
        return {};
    for (const std::string& file : own)
        if (fs::equivalent(target, file, error))
            return file;
    return {};
}

} // namespace

std::optional<std::string> ExportTargetUnder(const std::string& image, const fs::path& projectFolder,
                                             const fs::path& outDir) {
    if (!outDir.is_absolute())
        return std::nullopt;
    const fs::path relative = fs::path(image).lexically_relative(projectFolder.lexically_normal());
    if (relative.empty())
        return std::nullopt;
    fs::path mapped;
    for (const fs::path& part : relative)
        mapped /= part == ".." ? fs::path("__") : part;
    mapped.replace_extension(".tim");
    const fs::path folder = outDir.lexically_normal();
    const fs::path target = (folder / mapped).lexically_normal();
    // Checked on the result itself, whatever the parts were.
    const fs::path inside = target.lexically_relative(folder);
    if (inside.empty() || inside == "." || *inside.begin() == "..")
        return std::nullopt;
    return target.string();
}

CExportTargets ExportTargetsUnder(const std::vector<std::string>& images, const std::string& projectFile,
                                  const fs::path& outDir) {
    std::vector<std::string> own = images;
    own.push_back(FullImagePath(projectFile));
    std::map<std::string, std::string> ownByRealPath;
    for (const std::string& file : own)
        ownByRealPath.emplace(RealPath(file), file);

    CExportTargets result;
    std::map<std::string, std::string> imageByTarget;
    const fs::path projectFolder = ProjectFolderOf(projectFile);
    for (const std::string& image : images) {
        const std::optional<std::string> target = ExportTargetUnder(image, projectFolder, outDir);
        if (!target) {
            result.refusals.push_back({image, "cannot be given a place under " + outDir.string()});
            continue;
        }
        const auto [taken, added] = imageByTarget.emplace(*target, image);
        if (!added)
            result.refusals.push_back(
                {*target, "is where both " + taken->second + " and " + image + " would be written"});
        else if (const std::string file = OwnFileAt(*target, ownByRealPath, own); !file.empty())
            result.refusals.push_back(
                {*target, file == *target ? "is a file of the project, which is left alone"
                                          : "is " + file + ", a file of the project, which is left alone"});
        result.targets.push_back(*target);
    }
    if (!result.refusals.empty())
        result.targets.clear();
    return result;
}
