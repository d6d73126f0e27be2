#include "CliCommand.h"
#include "CliOptions.h"
#include "CliSupport.h"
#include "TimEntry.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <string>

namespace {

struct CConvertOptions {
    std::string input;
    std::string output;
    VramPosition pixel;
    VramPosition clut;
    CLI::Option* pPixelOption = nullptr;
    CLI::Option* pClutOption = nullptr;
};

int RunConvert(const CConvertOptions& options) {
    const EImageFormat format = ImageFormatOf(options.output);
    if (format == EImageFormat::Unknown) {
        PrintFileError(options.output, kUnknownImageFormat);
        return kExitUsage;
    }
    CTimEntry entry;
    std::string error;
    if (!LoadEntry(options.input, entry, error)) {
        PrintFileError(options.input, error);
        return kExitFileFailed;
    }
    if (*options.pClutOption && !entry.HasClut()) {
        PrintFileError(options.input, "--clut given, but this image has no CLUT");
        return kExitUsage;
    }
    if (*options.pPixelOption) {
        entry.pixX = static_cast<uint16_t>(options.pixel.first);
        entry.pixY = static_cast<uint16_t>(options.pixel.second);
    }
    if (*options.pClutOption) {
        entry.clutX = static_cast<uint16_t>(options.clut.first);
        entry.clutY = static_cast<uint16_t>(options.clut.second);
    }
    if (!WriteEntry(entry, options.output, format, error)) {
        PrintFileError(options.output, error);
        return kExitFileFailed;
    }
    return kExitOk;
}

} // namespace

CCliCommand AddConvertCommand(CLI::App& parent) {
    auto options = std::make_shared<CConvertOptions>();
    CLI::App* app = parent.add_subcommand(
        "convert",
        "Load IN (TIM, BMP or PNG), optionally move its pixel block and CLUT in VRAM, and write OUT as a "
        "TIM, BMP or PNG file, chosen by OUT's extension (.tim, .bmp or .png). A PNG is read as the console "
        "draws it: an indexed PNG keeps its palette order and indices (1, 2 or 4 bits per pixel give a "
        "4-bit image, 8 bits an 8-bit image), greyscale, RGB and RGBA give a 15-bit image; alpha below 128 "
        "becomes the colour word 0x0000 (not drawn) and opaque black 0x8000. A PNG is written as indexed "
        "with the CLUT as palette (4- and 8-bit) or as RGBA (15-bit), 0x0000 transparent: TIM -> PNG -> "
        "TIM gives back the same words except the STP bits of colours other than black.");
    app->add_option("IN", options->input, "TIM, BMP or PNG file to load")->required();
    app->add_option("OUT", options->output, "File to write, ending in .tim, .bmp or .png")->required();
    options->pPixelOption =
        AddPositionOption(*app, "--pixel", options->pixel, "VRAM position of the pixel block");
    options->pClutOption = AddPositionOption(*app, "--clut", options->clut, "VRAM position of the CLUT");
    return {app, [options] { return RunConvert(*options); }};
}
