#include "CliCommand.h"
#include "CliMessageBox.h"
#include "CliProject.h"
#include "CliSupport.h"
#include "EntryReport.h"
#include "FileHandle.h"
#include "TextureIds.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

struct CIdsOptions {
    std::string project;
    std::string format = "c";
    std::string output;
};

// "textures.h" -> "TEXTURES_H", so two generated headers can be included together.
std::string GuardFor(const std::string& output) {
    if (output.empty())
        return "KORVEX_TEXTURE_IDS_H";
    const size_t slash = output.find_last_of('/');
    std::string guard;
    for (unsigned char c : output.substr(slash == std::string::npos ? 0 : slash + 1))
        guard += std::isalnum(c) ? static_cast<char>(std::toupper(c)) : '_';
    if (guard.empty() || std::isdigit(static_cast<unsigned char>(guard[0])))
        guard = "KORVEX_" + guard;
    return guard;
}

std::string IdsJson(const std::vector<CTextureIds>& ids) {
    Json list = Json::array();
    for (const CTextureIds& id : ids) {
        Json item = {{"path", id.path}, {"tpage", id.tpage}};
        if (id.clut)
            item["clut"] = *id.clut;
        item["u"] = id.u;
        item["v"] = id.v;
        item["width"] = id.width;
        item["height"] = id.height;
        list.push_back(std::move(item));
    }
    return JsonText(list) + "\n";
}

int RunIds(const CIdsOptions& options) {
    CCliMessageBox messages;
    CScopedMessageBox installed(messages);
    CCliProject project;
    if (!project.Open(options.project, messages))
        return kExitUsage;

    std::vector<CTextureIds> ids;
    for (const CTimEntry& entry : project.m_timList)
        ids.push_back(ComputeTextureIds(entry));
    const std::string text =
        options.format == "json" ? IdsJson(ids) : TextureIdsHeader(ids, GuardFor(options.output));

    if (options.output.empty()) {
        std::fputs(text.c_str(), stdout);
    } else {
        CAtomicFile file;
        if (!file.Open(options.output) || !file.Write(text.data(), text.size()) || !file.Commit()) {
            PrintFileError(options.output, file.Error());
            return kExitFileFailed;
        }
    }
    return project.SkippedEntries() == 0 ? kExitOk : kExitFileFailed;
}

} // namespace

CCliCommand AddIdsCommand(CLI::App& parent) {
    auto options = std::make_shared<CIdsOptions>();
    CLI::App* app = parent.add_subcommand(
        "ids", "Print each entry's texture page ID, CLUT ID, texel offsets (U, V) and size in texels, as a C "
               "header of #defines named after the image files, or as JSON. Exit code 1 when an entry of the "
               "project does not load (it is named on standard error and left out).");
    app->add_option("PROJECT", options->project, "Project file (.kpj)")->required();
    app->add_option("--format", options->format, "c (default) or json")->check(CLI::IsMember({"c", "json"}));
    app->add_option("-o,--output", options->output, "Write to FILE instead of standard output");
    return {app, [options] { return RunIds(*options); }};
}
