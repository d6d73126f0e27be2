/*
 * Paints the VRAM map as a picture, dumps VRAM as raw words, or does both in one run. The parser's
 * checks and callback refuse bad option combinations first; RunRender then reads the reference
 * dump, loads a project or a list of image files, and resolves the selected index. Both ways of
 * loading end in PaintEntries, which makes the picture in memory before it writes anything. The
 * helpers that list outputs and dependencies serve the depfile, which is written last.
 */
#include "BuildToolFiles.h"
#include "CliCommand.h"
#include "CliMessageBox.h"
#include "CliOptions.h"
#include "CliProject.h"
#include "CliSupport.h"
#include "MapPainter.h"
#include "PngFile.h"
#include "TimEntry.h"
#include "VramDump.h"
#include "VramReference.h"

#include <CLI/CLI.hpp>

#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

// The zoom menu's texts and their zoom indices.
const std::map<std::string, int> kZoomNames = {{"1:2", 0}, {"1:1", 1}, {"2:1", 2}, {"4:1", 3}};

// The picture formats -o writes, by the name's extension in any letter case; standard output
// gets the first.
struct CPictureFormat {
    // In lower case and with its dot, since it is compared with what LowerExtension returns.
    const char* extension;
    std::vector<uint8_t> (*encode)(const CRgbBitmap& picture); // empty on failure
};
// A format added here is accepted by the name check and listed in its message without further
// changes. It belongs after the first entry, which standard output uses.
constexpr CPictureFormat kPictureFormats[] = {{".png", EncodePng}};

// Null when no extension matches. PaintEntries uses the result without testing it, relying on the
// check that -o runs on its name.
const CPictureFormat* PictureFormatOf(const std::string& path) {
    if (path == kStandardOutput)
        return &kPictureFormats[0];
    for (const CPictureFormat& format : kPictureFormats)
        if (LowerExtension(path) == format.extension)
            return &format;
    return nullptr;
}

// Follows CLI11's convention for a check: an empty string accepts the value, and other text is the
// reason for refusing it. For "map.bmp" the text is "map.bmp: the name must end in .png, or be -
// for standard output".
std::string PictureFormatProblem(const std::string& path) {
    if (PictureFormatOf(path))
        return {};
    std::string names;
    for (const CPictureFormat& format : kPictureFormats)
        names += (names.empty() ? "" : ", ") + std::string(format.extension);
    return path + ": the name must end in " + names + ", or be - for standard output";
}

struct CRenderOptions {
    std::vector<std::string> inputs;
    std::string output;
    std::string raw;
    // Must be a key of kZoomNames, because PaintEntries looks it up with at(), which throws for an
    // unknown key.
    std::string zoom = "1:1";
    std::string reference;
    int referenceOpacity = kDefaultReferenceOpacity;
    // -1 selects nothing.
    int select = -1;
    bool noSearch = false;
    std::string depfile;
};

// The files written, for a depfile's target: standard output is none.
std::vector<std::string> OutputFiles(const CRenderOptions& options) {
    // An empty name means that the option was not given. For example, -o map.png with --raw -
    // gives only map.png.
    std::vector<std::string> files;
    for (const std::string* output : {&options.output, &options.raw})
        if (!output->empty() && *output != kStandardOutput)
            files.push_back(*output);
    return files;
}

// One project file, rather than the image files themselves.
bool ReadsProject(const CRenderOptions& options) {
    // A .kpj file among two or more inputs is not opened as a project; it goes through LoadFiles
    // with the rest.
    return options.inputs.size() == 1 && LowerExtension(options.inputs.front()) == ".kpj";
}

// What the outputs were made of: the project or the image files, and the reference dump.
std::vector<std::string> Dependencies(const CRenderOptions& options, const std::list<CTimEntry>& entries) {
    std::vector<std::string> files =
        ReadsProject(options) ? ProjectDependencies(options.inputs.front(), entries) : options.inputs;
    // A dump read from standard input has no file name a build tool could watch.
    if (!options.reference.empty() && options.reference != kReferenceStandardInput)
        files.push_back(options.reference);
    return files;
}

// Every file in order, each entry owning its blocks; false when any of them failed, each
// named with its reason.
bool LoadFiles(const std::vector<std::string>& paths, std::list<CTimEntry>& entries) {
    bool loaded = true;
    for (const std::string& path : paths) {
        std::string error;
        // The entry is added before it is loaded, so a failed one stays in the list and the caller
        // must not use the list after false. The loop goes on so that one run names every bad
        // file.
        if (!LoadEntry(path, entries.emplace_back(), error)) {
            PrintFileError(path, error);
            loaded = false;
        }
    }
    return loaded;
}

bool Write(const std::string& path, std::span<const uint8_t> bytes) {
    std::string error;
    if (WriteOutput(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error))
        return true;
    PrintFileError(path, error);
    return false;
}

// The entry --select names among `count`, or -1 for none; refused with -2.
int SelectedIndex(const CRenderOptions& options, size_t count) {
    // The count is cast to int because -1 compared with a size_t would turn into a huge number and
    // be refused. With 3 images, 0 to 2 pass and 3 is refused; with none, even 0 is.
    if (options.select >= static_cast<int>(count)) {
        PrintError("--select " + std::to_string(options.select) + ": there are only " +
                   std::to_string(count) + " images, counted from 0");
        return -2;
    }
    return options.select;
}

// Draws `selection` selected, over the reference layer when one is given, and writes the map
// and the dump of `entries`, which have their display bitmaps when the map is wanted: both,
// or neither when the picture cannot be made.
int PaintEntries(const std::list<CTimEntry>& entries, const std::list<const CTimEntry*>& selection,
                 const CRenderOptions& options, const CReferenceLayer* layer) {
    // Stays in memory until the dump is written, so a picture that cannot be made leaves no output
    // behind.
    std::vector<uint8_t> picture;
    if (!options.output.empty()) {
        const std::unique_ptr<CRgbBitmap> map =
            RenderMap(kZoomNames.at(options.zoom), entries, selection, layer);
        if (map)
            picture = PictureFormatOf(options.output)->encode(*map);
        // Covers both failures: a null map leaves the bytes empty, and an encoder returns them
        // empty.
        if (picture.empty()) {
            PrintFileError(options.output, "not enough memory for the picture");
            return kExitFileFailed;
        }
    }
    if (!options.raw.empty() && !Write(options.raw, VramImageBytes(BuildVramImage(entries))))
        return kExitFileFailed;
    if (!options.output.empty() && !Write(options.output, picture))
        return kExitFileFailed;
    // Written only after every requested output succeeded, so a failed run does not record its
    // dependencies.
    if (!options.depfile.empty() &&
        !WriteDepfile(options.depfile, OutputFiles(options), Dependencies(options, entries)))
        return kExitFileFailed;
    return kExitOk;
}

int RunRender(const CRenderOptions& options) {
    // A dump that cannot be read is refused before any image is loaded.
    CVramReference reference;
    // Holds the address of reference, which is filled only below; both must stay in this scope
    // until PaintEntries returns.
    CReferenceLayer layer{&reference, options.referenceOpacity};
    const CReferenceLayer* shown = nullptr;
    if (!options.reference.empty()) {
        std::string reason;
        if (!ReadVramReference(options.reference, reference, &reason)) {
            PrintFileError(options.reference, reason);
            return kExitUsage;
        }
        shown = &layer;
    }
    if (ReadsProject(options)) {
        // The project is declared last and so destroyed first, while the message box is still
        // installed.
        CCliMessageBox messages;
        CScopedMessageBox installed(messages);
        CCliProject project(!options.noSearch);
        if (!project.Open(options.inputs.front(), messages))
            return kExitUsage;
        // A picture without some of the images would pass for the project's layout.
        if (project.ImagesNotLoaded() > 0)
            return kExitFileFailed;
        const int select = SelectedIndex(options, project.Entries().size());
        if (select < -1)
            return kExitUsage;
        // Loading left them out (main.cpp).
        if (!options.output.empty())
            project.BuildDisplayBitmaps();
        // The index was checked against this list's size, so the iterator cannot pass its end.
        if (select >= 0)
            project.AddToSelection(&*std::next(project.Entries().begin(), select));
        return PaintEntries(project.Entries(), project.Selection(), options, shown);
    }
    std::list<CTimEntry> entries;
    if (!LoadFiles(options.inputs, entries))
        return kExitFileFailed;
    const int select = SelectedIndex(options, entries.size());
    if (select < -1)
        return kExitUsage;
    // A run with only --raw needs no bitmaps and skips this work; an entry that already has its
    // bitmap keeps it.
    if (!options.output.empty())
        for (CTimEntry& entry : entries)
            if (entry.pImageBitmap == nullptr)
                entry.BuildDisplayBitmaps();
    std::list<const CTimEntry*> selection;
    if (select >= 0) {
        // Without a project the selection is made by hand, as a flag on the entry and a pointer in
        // the list for the painter. The pointer stays valid because list nodes do not move.
        CTimEntry& selected = *std::next(entries.begin(), select);
        selected.selected = 1;
        selection.push_back(&selected);
    }
    return PaintEntries(entries, selection, options, shown);
}

} // namespace

CCliCommand AddRenderCommand(CLI::App& parent) {
    // CLI11 keeps references to these fields without owning them. The callback and the returned
    // function each hold a copy of the pointer, so the fields outlive this call.
    auto options = std::make_shared<CRenderOptions>();
    CLI::App* app = parent.add_subcommand(
        "render",
        "Paint the VRAM map as a picture, or dump VRAM. The map is painted as the program shows it "
        "(regions, grid, every image with its CLUT and frame) at the chosen zoom, 1024 x 512 VRAM "
        "words at 1:1; --raw writes VRAM's words. The images are those of PROJECT.kpj, opened as the "
        "Open command does, or the TIM, BMP and PNG files given. Nothing is written when an image does "
        "not load.");
    app->add_option("PROJECT.kpj|FILE", options->inputs,
                    "One project file, or TIM, BMP and PNG files in project order")
        ->required();
    CLI::Option* picture =
        app->add_option("-o,--output", options->output, "Picture to write, a .png file; - is standard output")
            ->check(PictureFormatProblem)
            ->type_name("FILE");
    CLI::Option* raw =
        app->add_option(
               "--raw", options->raw,
               "Write VRAM as the console holds it after uploading every image in project order: 1024 x 512 "
               "little-endian 16-bit words, row by row, 0 where no image lies (1 MiB); - is standard output")
            ->type_name("FILE");
    AddNoSearchFlag(*app, options->noSearch);
    CLI::Option* depfile = AddDepfileOption(*app, options->depfile, "the -o and --raw files",
                                            "the project file or the files given, every image as it was "
                                            "opened and the --reference dump");
    // CLI11 runs this after parsing the command, when all values are known; these rules span
    // several options, so no single option's check can hold them.
    app->callback([picture, raw, depfile, options] {
        if (picture->count() == 0 && raw->count() == 0)
            throw CLI::RequiredError("-o or --raw");
        if (options->output == kStandardOutput && options->raw == kStandardOutput)
            throw CLI::ValidationError("-o and --raw cannot both be - (standard output)");
        if (!options->reference.empty() && picture->count() == 0)
            throw CLI::ValidationError("--reference is painted on the map: it needs -o");
        // -o - alone with --depfile is refused, while -o - with --raw vram.bin passes, as one
        // output then has a name.
        if (depfile->count() > 0 && OutputFiles(*options).empty())
            throw CLI::ValidationError(
                "--depfile names the files written as its target: it needs -o or --raw "
                "to name a file");
    });
    // This set must match the keys of kZoomNames, or an accepted value would throw when the map is
    // painted.
    app->add_option("--zoom", options->zoom, "Scale: 1:2, 1:1 (default, one pixel per VRAM word), 2:1 or 4:1")
        ->check(CLI::IsMember({"1:2", "1:1", "2:1", "4:1"}));
    CLI::Option* reference =
        app->add_option(
               "--reference", options->reference,
               "Paint the console's VRAM as an emulator saved it under the grid and the images, as the "
               "program's reference layer does: a raw 1 MiB dump, a 1024 x 512 PNG of it or a save "
               "state, told apart by their content; - is standard input (at most 32 MiB)")
            ->type_name("DUMP");
    app->add_option("--reference-opacity", options->referenceOpacity,
                    "How much of the reference shows over the map's shaded regions, in percent: 25, 50 "
                    "(default), 75 or 100")
        ->check(CLI::IsMember({25, 50, 75, 100}))
        ->needs(reference);
    // Only the lower bound can be checked here; SelectedIndex checks the upper one once the number
    // of images is known.
    app->add_option("--select", options->select, "Draw image N (counted from 0) as selected")
        ->check(CLI::NonNegativeNumber);
    return {app, [options] { return RunRender(*options); }};
}
