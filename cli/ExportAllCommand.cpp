#include "CliCommand.h"
#include "CliMessageBox.h"
#include "CliProject.h"
#include "CliSupport.h"
#include "ResourceIds.h"
#include "StringTable.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <string>

namespace {

int RunExportAll(const std::string& projectPath) {
    CCliMessageBox messages;
    CScopedMessageBox installed(messages);
    CCliProject project;
    if (!project.Open(projectPath, messages))
        return kExitUsage;
    const int failuresBefore = messages.MessageCount();
    const int written = project.ExportAllAsTim();
    std::printf("%s\n", FormatString(IDS_EXPORT_ALL_DONE, std::to_string(written)).c_str());
    return messages.MessageCount() == failuresBefore && project.ImagesNotLoaded() == 0 ? kExitOk
                                                                                       : kExitFileFailed;
}

} // namespace

CCliCommand AddExportAllCommand(CLI::App& parent) {
    auto project = std::make_shared<std::string>();
    CLI::App* app = parent.add_subcommand(
        "export-all",
        "Write every image of a project as a TIM file. PROJECT is opened, every entry is written "
        "beside its source as Export All does (a TIM entry rewrites its own file), and the number "
        "of files written is printed.");
    app->add_option("PROJECT", *project, "Project file (.kpj)")->required();
    return {app, [project] { return RunExportAll(*project); }};
}
