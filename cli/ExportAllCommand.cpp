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
    return messages.MessageCount() == failuresBefore ? kExitOk : kExitFileFailed;
}

} // namespace

CCliCommand AddExportAllCommand(CLI::App& parent) {
    auto project = std::make_shared<std::string>();
    CLI::App* app = parent.add_subcommand(
        "export-all", "Open PROJECT and write every entry as a TIM file beside its source, as Export All "
                      "does (a TIM entry rewrites its own file), then print how many files were written. "
                      "Exit code 1 when a file could not be written, 2 when PROJECT is not a usable "
                      "project file.");
    app->add_option("PROJECT", *project, "Project file (.kpj)")->required();
    return {app, [project] { return RunExportAll(*project); }};
}
