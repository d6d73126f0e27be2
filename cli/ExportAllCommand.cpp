#include "CliCommand.h"
#include "CliMessageBox.h"
#include "CliOptions.h"
#include "CliProject.h"
#include "CliSupport.h"
#include "ResourceIds.h"
#include "StringTable.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <string>

namespace {

struct CExportAllOptions {
    std::string project;
    bool noSearch = false;
    bool force = false;
    bool quiet = false;
};

int RunExportAll(const CExportAllOptions& options) {
    CCliMessageBox messages(IDCANCEL, options.force);
    CScopedMessageBox installed(messages);
    CCliProject project(!options.noSearch);
    project.SetQuiet(options.quiet);
    if (!project.Open(options.project, messages))
        return kExitUsage;
    const int failuresBefore = messages.MessageCount();
    const int written = project.ExportAllAsTim();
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
        "whose images after the first one are kept; others are refused unless --force is given.");
    app->add_option("PROJECT", options->project, "Project file (.kpj)")->required();
    AddNoSearchFlag(*app, options->noSearch);
    app->add_flag("--force", options->force, "Also replace files beside the images that are not TIM images");
    app->add_flag("--quiet", options->quiet, "Print only failures, not the number of files written");
    return {app, [options] { return RunExportAll(*options); }};
}
