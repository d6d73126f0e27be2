/*
 * Converts one image between TIM, BMP and PNG, optionally moving its blocks in VRAM.
 * AddConvertCommand binds the command line to a shared CConvertOptions, which RunConvert reads
 * once parsing is done. RunConvert settles the output format before it loads anything, then checks
 * the CLUT options, moves the blocks, checks their final places and writes last, so a refused
 * option leaves OUT untouched. Refused options and places give kExitUsage, failed reads and writes
 * kExitFileFailed.
 */
#include "CliCommand.h"
#include "CliOptions.h"
#include "CliSupport.h"
#include "StandardStreams.h"
#include "TimEntry.h"
#include "VramBlock.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <string>

namespace {

// The values alone can't tell an option that was left out from one given its default, such as
// --clut-row 0. The CLI::Option pointers answer that; they belong to the CLI::App and must be set
// before RunConvert dereferences them.
struct CConvertOptions {
    std::string input;
    std::string output;
    std::string formatName;
    VramPosition pixel;
    VramPosition clut;
    bool force = false;
    unsigned clutRow = 0;
    CLI::Option* pPixelOption = nullptr;
    CLI::Option* pClutRowOption = nullptr;
    CLI::Option* pClutOption = nullptr;
};

// Whether the block lies inside VRAM at `at`; else the refusal is printed after `where`, which
// names the place.
bool FitsInVram(const std::string& where, const VramPosition& at, const CVramBlock& block) {
    // The far edges are exclusive, so a block may touch the border: in a VRAM 1024 words wide, a
    // block of 16 words fits at X 1008 (1008 + 16 = 1024) but not at 1009.
    if (at.first + block.width <= kVramWidth && at.second + block.height <= kVramHeight)
        return true;
    PrintError(where + ": the block of " + std::to_string(block.width) + " x " +
               std::to_string(block.height) + " words would reach outside the " + std::to_string(kVramWidth) +
               " x " + std::to_string(kVramHeight) + " VRAM");
    return false;
}

std::string PositionText(const VramPosition& at) {
    return std::to_string(at.first) + "," + std::to_string(at.second);
}

// Moves the block to `at` when `option` was given. False, with the reason printed, when the
// block would not lie inside VRAM there, or (`onGrid`) X is off the block's grid: only a
// CLUT's grid is the console's own (it reads CLUTs from 16-word columns).
bool Place(const CLI::Option& option, const VramPosition& at, CVramBlock block, bool onGrid) {
    // A CLI::Option tests true only when it was on the command line. Without it the block keeps
    // its place, and that place is not checked here.
    if (!option)
        return true;
    const std::string given = option.get_name() + " " + PositionText(at);
    if (!FitsInVram(given, at, block))
        return false;
    // With a step of 16, X 320 passes and X 330 is refused, since 330 % 16 is 10.
    if (onGrid && at.first % block.step != 0) {
        PrintError(given + ": X must be a multiple of " + std::to_string(block.step) +
                   " (--force places it anyway)");
        return false;
    }
    // `block` is a by-value parameter and the callers pass a temporary, so x and y have to refer
    // to the entry's own fields for the move to last. Nothing is assigned until both checks have
    // passed, which leaves a refused block where it was.
    block.x = static_cast<uint16_t>(at.first);
    block.y = static_cast<uint16_t>(at.second);
    return true;
}

// A TIM file keeps the blocks' places, so none is written with a block outside VRAM where no
// option moved it: where the input TIM put it, or where a BMP or PNG is loaded by default.
bool StaysInVram(const std::string& input, const char* name, const CVramBlock& block) {
    // Uses the block's own place as the position to test, so the message can name both the block
    // and where it lies.
    const VramPosition at{block.x, block.y};
    return FitsInVram(input + ": the " + name + " at " + PositionText(at), at, block);
}

// The format OUT is written in: its extension's, which --format must agree with; for standard
// output the one --format names. Unknown, with the refusal printed, when that fails.
EImageFormat OutputFormat(const CConvertOptions& options) {
    // ImageFormatOf judges a name by its extension, so the bare "png" of --format is passed as
    // ".png" and follows the same rule as OUT.
    const EImageFormat named =
        options.formatName.empty() ? EImageFormat::Unknown : ImageFormatOf("." + options.formatName);
    if (options.output == kStandardOutput) {
        if (named == EImageFormat::Unknown)
            PrintError("OUT - is standard output, which needs --format tim, bmp or png");
        return named;
    }
    const EImageFormat format = ImageFormatOf(options.output);
    if (format == EImageFormat::Unknown) {
        PrintFileError(options.output, kUnknownImageFormat);
        return format;
    }
    // Giving --format for a file is allowed but changes nothing when it agrees: a.png with png is
    // written, a.png with bmp is refused rather than one of the two winning.
    if (named != EImageFormat::Unknown && named != format) {
        PrintFileError(options.output, "--format " + options.formatName + " given, but the name ends in " +
                                           LowerExtension(options.output));
        return EImageFormat::Unknown;
    }
    return format;
}

int RunConvert(const CConvertOptions& options) {
    const EImageFormat format = OutputFormat(options);
    if (format == EImageFormat::Unknown)
        return kExitUsage;
    // `input` is the name for messages only; what is loaded is options.input or, for standard
    // input, standardInput.Path().
    const std::string input = InputName(options.input);
    CStandardInputImage standardInput;
    CTimEntry entry;
    std::string error;
    const bool fromInput = options.input == kStandardInput;
    // The order matters: standard input must have been read before its path is loaded, and when
    // the read fails LoadEntry is skipped, so `error` still holds the read's reason.
    if ((fromInput && !standardInput.Read(error)) ||
        !LoadEntry(fromInput ? standardInput.Path() : options.input, entry, error)) {
        PrintFileError(input, error);
        return kExitFileFailed;
    }
    // The placing step below skips the CLUT of an image that has none, so without this check
    // --clut would be ignored in silence.
    if (*options.pClutOption && !entry.HasClut()) {
        PrintFileError(input, "--clut given, but this image has no CLUT");
        return kExitUsage;
    }
    if (*options.pClutRowOption) {
        if (!entry.HasClut()) {
            PrintFileError(input, "--clut-row given, but this image has no CLUT");
            return kExitUsage;
        }
        // Rows count from 0, so a CLUT of 2 rows takes 0 and 1 and refuses 2. ShowClutRow is
        // reached only with a row that exists.
        if (options.clutRow >= entry.ClutRows()) {
            PrintFileError(input, "--clut-row " + std::to_string(options.clutRow) + ": the CLUT has " +
                                      std::to_string(entry.ClutRows()) + " rows, counted from 0");
            return kExitUsage;
        }
        entry.ShowClutRow(options.clutRow);
    }
    // The pixel block may go to any X that fits; the CLUT must also be on its grid unless --force
    // is given. --force lifts the grid rule only, not the VRAM bounds. A pixel block already moved
    // when the CLUT is refused does no harm, as the entry is local and is not written.
    if (!Place(*options.pPixelOption, options.pixel, PixelBlock(entry), false) ||
        (entry.HasClut() && !Place(*options.pClutOption, options.clut, ClutBlock(entry), !options.force)))
        return kExitUsage;
    // Runs after the moves, so --pixel or --clut can bring a block inside that the input had
    // placed outside. A picture loaded at 320,0 and 800 words wide is refused for a TIM (320 + 800
    // = 1120, beyond 1024) but can still become a BMP or PNG.
    if (format == EImageFormat::Tim && (!StaysInVram(input, "pixel block", PixelBlock(entry)) ||
                                        (entry.HasClut() && !StaysInVram(input, "CLUT", ClutBlock(entry)))))
        return kExitUsage;
    const bool toOutput = options.output == kStandardOutput;
    if (toOutput ? !WriteImageToStandardOutput(entry, format, error)
                 : !entry.WriteAs(format, options.output, &error)) {
        PrintFileError(toOutput ? "standard output" : options.output, error);
        return kExitFileFailed;
    }
    return kExitOk;
}

} // namespace

CCliCommand AddConvertCommand(CLI::App& parent) {
    // CLI11 keeps references to these fields and writes them while parsing, after this function
    // has returned. The shared pointer copied into the returned callback keeps them alive until
    // then.
    auto options = std::make_shared<CConvertOptions>();
    CLI::App* app = parent.add_subcommand(
        "convert",
        "Convert a TIM, BMP or PNG file into a TIM, BMP or PNG file, optionally placing its blocks. IN is "
        "loaded, its pixel block and CLUT are moved as --pixel and --clut say, and OUT is written in the "
        "format of its extension (.tim, .bmp or .png). A block must stay inside the 1024 x 512 VRAM, also "
        "where no option moves it when OUT is a TIM file (a BMP or PNG is loaded with "
        "its pixel block at 320,0 and its CLUT at 0,480), and a CLUT's X must be a multiple of 16 unless "
        "--force is given. A PNG is read as the console "
        "draws it: an indexed PNG keeps its palette order and indices (1, 2 or 4 bits per pixel give a "
        "4-bit image, 8 bits an 8-bit image), greyscale, RGB and RGBA give a 15-bit image; alpha below 128 "
        "becomes the colour word 0x0000 (not drawn) and opaque black 0x8000. A PNG is written as indexed "
        "with the CLUT as palette (4- and 8-bit) or as RGBA (15-bit), 0x0000 transparent: TIM -> PNG -> "
        "TIM gives back the same words except the STP bits of colours other than black. A 24-bit TIM is "
        "written as a 24-bit BMP or an RGB PNG; a 4- or 8-bit TIM without a CLUT with a grey ramp as its "
        "palette (index 0 black, the last white).");
    app->add_option("IN", options->input,
                    "TIM, BMP or PNG file to load; - is standard input (at most 32 MiB), its format told by "
                    "its first bytes")
        ->required();
    app->add_option("OUT", options->output,
                    "File to write, ending in .tim, .bmp or .png; - is standard output")
        ->required();
    // The check leaves formatName either empty or exactly one of the three words, which
    // OutputFormat relies on.
    app->add_option("--format", options->formatName,
                    "tim, bmp or png: the format of OUT, needed when OUT is -; for a file it must be the "
                    "format of the name's extension")
        ->check(CLI::IsMember({"tim", "bmp", "png"}));
    options->pPixelOption =
        AddPositionOption(*app, "--pixel", options->pixel, "VRAM position of the pixel block");
    options->pClutOption = AddPositionOption(*app, "--clut", options->clut, "VRAM position of the CLUT");
    app->add_flag("--force", options->force, "Place the CLUT at an X that is not a multiple of 16");
    options->pClutRowOption =
        app->add_option("--clut-row", options->clutRow,
                        "The CLUT row (from 0) whose colours a BMP or PNG gets; a TIM keeps its whole CLUT")
            ->type_name("N");
    return {app, [options] { return RunConvert(*options); }};
}
