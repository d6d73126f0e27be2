#include "CliCommand.h"
#include "CliMessageBox.h"
#include "CliProject.h"
#include "CliSupport.h"
#include "FileHandle.h"
#include "MapPainter.h"
#include "PngWriter.h"
#include "TimEntry.h"
#include "VramDump.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The zoom menu's texts and their zoom indices.
const std::map<std::string, int> kZoomNames = {{"1:2", 0}, {"1:1", 1}, {"2:1", 2}, {"4:1", 3}};

struct CRenderOptions {
    std::vector<std::string> inputs;
    std::string output;
    std::string raw;
    std::string zoom = "1:1";
    int select = -1;
};

// Every file in order, each entry owning its blocks; false after the first that fails.
bool LoadFiles(const std::vector<std::string>& paths, std::list<CTimEntry>& entries) {
    for (const std::string& path : paths) {
        std::string error;
        if (!LoadEntry(path, entries.emplace_back(), error)) {
            PrintFileError(path, error);
            return false;
        }
    }
    return true;
}

// Draws entry `select` (when not -1) selected and writes the map of `entries`.
int PaintEntries(std::list<CTimEntry>& entries, const CRenderOptions& options) {
    std::list<CTimEntry*> selection;
    if (options.select >= 0) {
        if (options.select >= static_cast<int>(entries.size())) {
            std::fprintf(stderr, "korvex-cli: --select %d: there are only %zu images, counted from 0\n",
                         options.select, entries.size());
            return kExitUsage;
        }
        CTimEntry& selected = *std::next(entries.begin(), options.select);
        selected.selected = 1;
        selection.push_back(&selected);
    }

    if (!options.raw.empty()) {
        const std::vector<uint8_t> bytes = VramImageBytes(BuildVramImage(entries));
        CAtomicFile file;
        if (!file.Open(options.raw) || !file.Write(bytes.data(), bytes.size()) || !file.Commit()) {
            PrintFileError(options.raw, file.Error());
            return kExitFileFailed;
        }
    }
    if (options.output.empty())
        return kExitOk;
    const std::unique_ptr<CRgbBitmap> map = RenderMap(kZoomNames.at(options.zoom), entries, selection);
    if (!map) {
        PrintFileError(options.output, "not enough memory for the picture");
        return kExitFileFailed;
    }
    if (!SavePng(*map, options.output)) {
        PrintFileError(options.output, "cannot write the PNG file");
        return kExitFileFailed;
    }
    return kExitOk;
}

int RunRender(const CRenderOptions& options) {
    if (options.inputs.size() == 1 && LowerExtension(options.inputs.front()) == ".kpj") {
        CCliMessageBox messages;
        CScopedMessageBox installed(messages);
        CCliProject project;
        if (!project.Open(options.inputs.front(), messages))
            return kExitUsage;
        // A picture without some of the images would pass for the project's layout.
        if (project.SkippedEntries() > 0)
            return kExitFileFailed;
        return PaintEntries(project.m_timList, options);
    }
    std::list<CTimEntry> entries;
    if (!LoadFiles(options.inputs, entries))
        return kExitFileFailed;
    return PaintEntries(entries, options);
}

} // namespace

CCliCommand AddRenderCommand(CLI::App& parent) {
    auto options = std::make_shared<CRenderOptions>();
    CLI::App* app = parent.add_subcommand(
        "render", "Paint the VRAM map as the program shows it (regions, grid, every image with its CLUT and "
                  "frame) into a PNG of 1024 x 512 VRAM words at the chosen zoom, and/or dump the VRAM's "
                  "words with --raw. The images are those of "
                  "PROJECT.kpj, opened as the Open command does, or the TIM and BMP files given. Exit code 1 "
                  "when an image does not load or the PNG cannot be written, 2 on bad usage or when the "
                  "project is not a usable project file.");
    app->add_option("PROJECT.kpj|FILE", options->inputs,
                    "One project file, or TIM and BMP files in project order")
        ->required();
    CLI::Option* png = app->add_option("-o,--output", options->output, "PNG file to write");
    CLI::Option* raw = app->add_option(
        "--raw", options->raw,
        "Also (or instead) write VRAM as the console holds it after uploading every image in project order: "
        "1024 x 512 little-endian 16-bit words, row by row, 0 where no image lies (1 MiB)");
    app->callback([png, raw] {
        if (png->count() == 0 && raw->count() == 0)
            throw CLI::RequiredError("-o or --raw");
    });
    app->add_option("--zoom", options->zoom, "Scale: 1:2, 1:1 (default, one pixel per VRAM word), 2:1 or 4:1")
        ->check(CLI::IsMember({"1:2", "1:1", "2:1", "4:1"}));
    app->add_option("--select", options->select, "Draw image N (counted from 0) as selected")
        ->check(CLI::NonNegativeNumber);
    return {app, [options] { return RunRender(*options); }};
}
