#pragma once

#include "MessageBox.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// export-all --out-dir: the TIM files of a project's images written into a folder the user
// names, such as a build's output folder, at the images' places inside the project's folder.

// The TIM file for the image `image` (a full path) under the folder `outDir` (full): the
// image's path relative to `projectFolder`, with ".tim" for its extension and every ".." part
// as "__" (as CMake names the object files of sources outside its tree), so that an image in
// any place lands inside `outDir`. None when the result would not lie under `outDir`, as for an
// image path that is not full.
std::optional<std::string> ExportTargetUnder(const std::string& image,
                                             const std::filesystem::path& projectFolder,
                                             const std::filesystem::path& outDir);

// Where each image goes under `outDir`, or why the export cannot be made: an image that does not
// map under it, two images that would land on one file, or a target that is one of the project's
// own files (the project file or an image, also under another name), which are left alone.
struct CExportTargets {
    std::vector<std::string> targets; // one per image, in order, when nothing is refused
    std::vector<CFileFailure> refusals;
};
CExportTargets ExportTargetsUnder(const std::vector<std::string>& images, const std::string& projectFile,
                                  const std::filesystem::path& outDir);
