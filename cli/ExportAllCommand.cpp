/*
 * Opens a project and writes each of its images as a TIM file, beside its source or under
 * --out-dir. With --out-dir, TargetsUnder first plans the whole set of files and makes their
 * folders, and the export then looks each entry's target up in that plan. Failures reach the user
 * through the installed message box, and RunExportAll compares its message count before and after
 * the export to choose the exit code.
 */
#include "CliCommand.h"
#include "CliMessageBox.h"
#include "CliOptions.h"
#include "CliProject.h"
#include "CliSupport.h"
#include "ExportTargets.h"
#include "ImagePaths.h"
#include "MessageBox.h"
#include "ResourceIds.h"
#include "StringTable.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace {

// pOutDirOption tells --out-dir with an empty name, which is refused, from no --out-dir at all,
// which exports beside the sources.
struct CExportAllOptions {
    std::string project;
    std::string outDir;
    bool noSearch = false;
    bool force = false;
    bool quiet = false;
    CLI::Option* pOutDirOption = nullptr;
};

// Each entry's TIM file under --out-dir into `targets`, its folders made. Not kExitOk, with the
// reasons printed, when the export under it is refused or a folder cannot be made.
int TargetsUnder(const std::string& outDir, const CCliProject& project, const std::string& projectFile,
                 std::unordered_map<const CTimEntry*, std::string>& targets) {
    if (outDir.empty()) {
        PrintError("--out-dir: the folder's name is empty");
        return kExitUsage;
    }
    std::vector<std::string> images;
    for (const CTimEntry& entry : project.Entries())
        images.push_back(entry.path);
    const CExportTargets planned = ExportTargetsUnder(images, projectFile, FullImagePath(outDir));
    // Each refusal is printed before returning, so one run shows all conflicts. This comes before
    // the first folder is made, so a refused plan leaves the disk as it was.
    for (const CFileFailure& refusal : planned.refusals)
        PrintError(FileFailureLine(refusal));
    if (!planned.refusals.empty())
        return kExitUsage;
    // Targets are matched to entries by position alone: `images` was filled in the order of
    // Entries(), and this loop must walk them in that same order.
    size_t i = 0;
    for (const CTimEntry& entry : project.Entries()) {
        const std::string& target = planned.targets[i++];
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::path(target).parent_path();
        // create_directories also returns false when the folder already exists, so only a false
        // result with an error code set is a failure.
        if (!std::filesystem::create_directories(folder, error) && error) {
            PrintFileError(folder.string(), error.message());
            return kExitFileFailed;
        }
        // The key is the entry's address, so the project's entries must not be moved, added or
        // removed between here and the export.
        targets.emplace(&entry, target);
    }
    return kExitOk;
}

int RunExportAll(const CExportAllOptions& options) {
    // The message box is installed before the project is made and, being declared earlier, is
    // destroyed after it, so messages from the project's whole life go to it.
    CCliMessageBox messages(IDCANCEL, options.force);
    CScopedMessageBox installed(messages);
    CCliProject project(!options.noSearch);
    project.SetQuiet(options.quiet);
    if (!project.Open(options.project, messages))
        return kExitUsage;
    // Counted only after Open, so a message from opening doesn't by itself fail the export; images
    // that did not load are covered by ImagesNotLoaded below.
    const int failuresBefore = messages.MessageCount();
    int written = 0;
    if (*options.pOutDirOption) {
        std::unordered_map<const CTimEntry*, std::string> targets;
        // kExitOk is 0, so the branch is taken for a refusal only, and its code is passed on.
        if (const int refused = TargetsUnder(options.outDir, project, options.project, targets))
            return refused;
        // at() throws for an unknown entry, but TargetsUnder has stored one target per entry by
        // the time it returns kExitOk.
        written = project.ExportAllAsTim([&targets](const CTimEntry& entry) { return targets.at(&entry); });
    } else {
        written = project.ExportAllAsTim();
    }
    // The number is printed even when some files failed; the exit code, not this line, tells
    // whether all went well.
    if (!options.quiet)
        std::printf("%s\n", FormatString(IDS_EXPORT_ALL_DONE, std::to_string(written)).c_str());
    return messages.MessageCount() == failuresBefore && project.ImagesNotLoaded() == 0 ? kExitOk
                                                                                       : kExitFileFailed;
}

} // namespace

CCliCommand AddExportAllCommand(CLI::App& parent) {
    auto options = std::make_shared<CExportAllOptions>();
    CLI::App* app = parent.add_subcommand(
        "export-all",
        "Write every image of a project as a TIM file. PROJECT is opened, every entry is written "
        "beside its source as Export All does (a TIM entry rewrites its own file), and the number "
        "of files written is printed. An existing file is replaced only when it holds a TIM image, "
        "whose images after the first one are kept; others are refused unless --force is given. With "
        "--out-dir the files go under DIR instead, each at its image's path relative to the project's "
        "folder with every .. part as __ (../shared/font.png is written as DIR/__/shared/font.tim), its "
        "folders made as needed; the project's own files are left alone. When two images would land on "
        "one file, or one on a file of the project, each is named and nothing is written (exit code 2).");
    app->add_option("PROJECT", options->project, "Project file (.kpj)")->required();
    options->pOutDirOption =
        app->add_option("--out-dir", options->outDir, "Folder to write the TIM files under")
            ->type_name("DIR");
    AddNoSearchFlag(*app, options->noSearch);
    app->add_flag("--force", options->force, "Also replace files beside the images that are not TIM images");
    app->add_flag("--quiet", options->quiet, "Print only failures, not the number of files written");
    return {app, [options] { return RunExportAll(*options); }};
}
