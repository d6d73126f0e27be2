#include "CliCommand.h"
#include "CliMessageBox.h"
#include "CliOptions.h"
#include "CliProject.h"
#include "CliSupport.h"
#include "EntryReport.h"
#include "TextureIds.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

struct CIdsOptions {
    std::string project;
    bool noSearch = false;
    std::string format = "c";
    std::string output{kStandardOutput};
};

// "textures.h" -> "TEXTURES_H", so two generated headers can be included together.
std::string GuardFor(const std::string& output) {
    if (output == kStandardOutput)
        return "KORVEX_TEXTURE_IDS_H";
    const size_t slash = output.find_last_of('/');
    std::string guard = CIdentifier(output.substr(slash == std::string::npos ? 0 : slash + 1), "KORVEX");
    if (!guard.ends_with("_H"))
        guard += "_H";
    return guard;
}

std::string IdsJson(const std::vector<CTextureIds>& ids) {
    Json list = Json::array();
    for (const CTextureIds& id : ids) {
        Json item = Json::object();
        AddPath(item, "path", id.path);
        if (id.tpage)
            item["tpage"] = *id.tpage;
        if (id.clut) {
            item["clut"] = *id.clut;
            item["cluts"] = id.cluts;
        }
        if (id.u)
            item["u"] = *id.u;
        if (id.v)
            item["v"] = *id.v;
        item["width"] = id.width;
        item["height"] = id.height;
        list.push_back(std::move(item));
    }
    return JsonText(list) + "\n";
}

int RunIds(const CIdsOptions& options) {
    CCliMessageBox messages;
    CScopedMessageBox installed(messages);
    CCliProject project(!options.noSearch);
    if (!project.Open(options.project, messages))
        return kExitUsage;

    std::vector<CTextureIds> ids;
    for (const CTimEntry& entry : project.Entries())
        ids.push_back(ComputeTextureIds(entry));
    const std::string text =
        options.format == "json" ? IdsJson(ids) : TextureIdsHeader(ids, GuardFor(options.output));

    std::string error;
    if (!WriteOutput(options.output, text, error)) {
        PrintFileError(options.output, error);
        return kExitFileFailed;
    }
    return project.ImagesNotLoaded() == 0 ? kExitOk : kExitFileFailed;
}

} // namespace

CCliCommand AddIdsCommand(CLI::App& parent) {
    auto options = std::make_shared<CIdsOptions>();
    CLI::App* app = parent.add_subcommand(
        "ids",
        std::string("Print the texture page and CLUT IDs of a project's images. For each entry: its texture "
                    "page ID, CLUT ID, texel offsets (U, V) and size in texels, as a C header of "
                    "#defines named after the image files (each after its path in a comment, with "
                    "*, ?, \\ and bytes outside printable ASCII written \\xHH), or as JSON. A CLUT of "
                    "several rows has an ID per row: NAME_CLUT is the first row's, NAME_CLUT_1, "
                    "NAME_CLUT_2, ... the others' (\"cluts\" in JSON, the first row first). Images without "
                    "a CLUT block have no CLUT ID. The GPU samples 4-, 8- and 15-bit textures only: a "
                    "24-bit image is only ever displayed, so it has no texture page and no U and V. ") +
            kJsonPathHelp);
    app->add_option("PROJECT", options->project, "Project file (.kpj)")->required();
    AddNoSearchFlag(*app, options->noSearch);
    app->add_option("--format", options->format, "c (default) or json")->check(CLI::IsMember({"c", "json"}));
    app->add_option("-o,--output", options->output, "File to write; - (the default) is standard output")
        ->type_name("FILE");
    return {app, [options] { return RunIds(*options); }};
}
