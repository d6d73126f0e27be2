/*
 * Computes the texture page and CLUT IDs of a project's images and writes them as a C header or
 * JSON. RunIds opens the project, turns each entry into a CTextureIds in project order, builds the
 * complete text in memory and only then writes it, leaving an identical file alone. The depfile
 * follows once the output has succeeded. Images that did not load don't stop the output but make
 * the exit code kExitFileFailed. The command's checks reject a bad --prefix or --depfile while the
 * command line is parsed, before RunIds starts.
 */
#include "BuildToolFiles.h"
#include "CliCommand.h"
#include "CliMessageBox.h"
#include "CliOptions.h"
#include "CliProject.h"
#include "CliSupport.h"
#include "EntryReport.h"
#include "ImagePaths.h"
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
    // Starting as "-" makes standard output the default, so RunIds needs no separate case for a
    // missing -o.
    std::string output{kStandardOutput};
    std::string prefix;
    std::string depfile;
};

// What --prefix makes of its text, which the names and the guard start with; empty when no
// identifier can start with it.
std::string PrefixIdentifier(const std::string& text) {
    // The first character is tested after the conversion, as that is what will stand in the
    // header. A text such as "2d" has no letter to start with and gives an empty result, which the
    // --prefix check turns into a refusal and which RunIds would take as no prefix.
    const std::string prefix = CIdentifier(text, "");
    return !prefix.empty() && prefix[0] >= 'A' && prefix[0] <= 'Z' ? prefix : std::string();
}

std::string IdsJson(const std::vector<CTextureIds>& ids, const std::string& prefix) {
    // names[i] belongs to ids[i]. The names are made for the whole list at once because a name
    // depends on the others: images of one file name need their folders or a number to tell them
    // apart.
    const std::vector<std::string> names = TextureIdNames(ids, prefix);
    Json list = Json::array();
    for (size_t i = 0; i < ids.size(); ++i) {
        const CTextureIds& id = ids[i];
        Json item = Json::object();
        AddPath(item, "path", id.path);
        AddPath(item, "projectPath", id.projectPath);
        item["name"] = names[i];
        // A value the image lacks leaves its key out instead of writing null or 0, since 0 could
        // be read as a real ID or offset. A 24-bit image thus has no "tpage", "u" or "v", but
        // still has its width and height.
        if (id.tpage)
            item["tpage"] = *id.tpage;
        if (id.clut) {
            // "clut" is the single ID and "cluts" the list with one per row; both appear or
            // neither does.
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
    // Installed before the project is made, so that messages raised while it opens and loads its
    // images already go to this box.
    CCliMessageBox messages;
    CScopedMessageBox installed(messages);
    CCliProject project(!options.noSearch);
    if (!project.Open(options.project, messages))
        return kExitUsage;

    std::vector<CTextureIds> ids;
    // The IDs' project paths are relative to this folder, which keeps the output the same wherever
    // the project lies.
    const std::filesystem::path folder = ProjectFolderOf(options.project);
    for (const CTimEntry& entry : project.Entries())
        ids.push_back(ComputeTextureIds(entry, folder));
    const std::string prefix = PrefixIdentifier(options.prefix);
    // The option's check allows only "c" and "json", so whatever is not "json" here is the C
    // header. The header also gets the project's file name, from which its include guard is made;
    // FullImagePath comes first so that the name is taken from a complete path.
    const std::string text =
        options.format == "json"
            ? IdsJson(ids, prefix)
            : TextureIdsHeader(ids, ImageFileName(FullImagePath(options.project)), prefix);

    std::string error;
    // An unchanged file keeps its time stamp, so a build tool that runs this command again doesn't
    // rebuild what includes the header.
    if (!WriteOutputIfChanged(options.output, text, error)) {
        PrintFileError(options.output, error);
        return kExitFileFailed;
    }
    // Written after the output, so a failed output never leaves behind a new depfile that names it
    // as built. The output is the target; the project file and its images are what it depends on.
    if (!options.depfile.empty() && !WriteDepfile(options.depfile, {options.output},
                                                  ProjectDependencies(options.project, project.Entries())))
        return kExitFileFailed;
    // The output has been written even when images are missing; the code tells a build that it is
    // incomplete.
    return project.ImagesNotLoaded() == 0 ? kExitOk : kExitFileFailed;
}

} // namespace

CCliCommand AddIdsCommand(CLI::App& parent) {
    auto options = std::make_shared<CIdsOptions>();
    CLI::App* app = parent.add_subcommand(
        "ids",
        std::string("Print the texture page and CLUT IDs of a project's images. For each entry: its texture "
                    "page ID, CLUT ID, texel offsets (U, V) and size in texels, as a C header of "
                    "#defines named after the image files, or as JSON. Files of one name in different "
                    "folders are named with their folders relative to the project's (\"..\" as UP): "
                    "enemies/x.tim and hero/x.tim give ENEMIES_X_TIM and HERO_X_TIM; names still alike get "
                    "_2, _3, ... in the byte order of their paths. Each block comes "
                    "after its path relative to the project's folder in a comment, with *, ?, \\ and "
                    "bytes outside printable ASCII written \\xHH, and the include guard is named after "
                    "the project file (sprites.kpj: SPRITES_KPJ_IDS_H), so the header is the same "
                    "wherever the project lies. JSON gives each image's \"path\" as it was opened, "
                    "\"projectPath\" as the header's comment shows it and \"name\", the names' common "
                    "start. A CLUT of "
                    "several rows has an ID per row: NAME_CLUT is the first row's, NAME_CLUT_1, "
                    "NAME_CLUT_2, ... the others' (\"cluts\" in JSON, the first row first). Images without "
                    "a CLUT block have no CLUT ID. The GPU samples 4-, 8- and 15-bit textures only: a "
                    "24-bit image is only ever displayed, so it has no texture page and no U and V. ") +
            kJsonPathHelp);
    app->add_option("PROJECT", options->project, "Project file (.kpj)")->required();
    AddNoSearchFlag(*app, options->noSearch);
    app->add_option("--format", options->format, "c (default) or json")->check(CLI::IsMember({"c", "json"}));
    CLI::Option* output =
        app->add_option("-o,--output", options->output,
                        "File to write; - (the default) is standard output. A file that already holds the "
                        "same bytes is left alone, its time stamp too, so that nothing that includes it is "
                        "rebuilt")
            ->type_name("FILE");
    app->add_option("--prefix", options->prefix,
                    "Start every name, and the include guard, with NAME and '_'; NAME is written by the "
                    "names' rules (upper case, a run of other characters one '_') and must start with a "
                    "letter")
        ->type_name("NAME")
        ->check([](const std::string& text) {
            // CLI11 takes an empty string from a check as acceptance and other text as the error
            // to show. Using PrefixIdentifier here as well as in RunIds means that a prefix
            // accepted now can't turn out empty later.
            return PrefixIdentifier(text).empty() ? "a name must start with a letter" : "";
        });
    CLI::Option* depfile = AddDepfileOption(*app, options->depfile, "the -o file",
                                            "the project file and every image as it was opened");
    // This needs two options at once, so it can't be a check on either: the callback runs when the
    // command's options have all been read. Both a missing -o and "-o -" are refused, as a depfile
    // needs a real file for its target. Throwing ValidationError makes it a command line error
    // like those of CLI11 itself.
    app->callback([output, depfile, options] {
        if (depfile->count() > 0 && (output->count() == 0 || options->output == kStandardOutput))
            throw CLI::ValidationError("--depfile names the output file as its target: it needs -o FILE");
    });
    // The copied shared pointer keeps the options that CLI11 fills by reference alive until the
    // command runs.
    return {app, [options] { return RunIds(*options); }};
}
