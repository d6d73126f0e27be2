/*
 * Cuts a texture out of a VRAM dump and writes it as an image file. The texture is named in one of
 * two ways, a word rectangle with a depth or a texture page with texels, and both are reduced to
 * the same cut description before the dump is read. The parser's checks and the needs and excludes
 * rules settle which form is complete, and the run function relies on them when it parses the
 * strings again.
 */
#include "CliCommand.h"
#include "CliOptions.h"
#include "CliSupport.h"
#include "ReferenceCut.h"
#include "ReservedPresets.h"
#include "TimEntry.h"
#include "VramReference.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <string>

namespace {

struct CExtractOptions {
    std::string dump;
    std::string output;
    std::string rect;
    int depth = 0;
    VramPosition clut;
    int clutRows = 1;
    std::string tpage;
    std::string uv;
    std::string clutId;
    CLI::Option* pClut = nullptr;
    CLI::Option* pClutId = nullptr;
};

// CLI11 takes an empty string from a check as acceptance and any other text as the error to show.
std::string IdProblem(const std::string& text) {
    return ParseGpuValue(text) ? std::string() : "expected " + std::string(kGpuValueExpected);
}

// RunExtract dereferences ParseArea's result untested, which holds because this check has already
// accepted the same text.
std::string AreaProblem(const std::string& text) {
    return ParseArea(text) ? std::string() : "expected X,Y,W,H";
}

int RunExtract(const CExtractOptions& options) {
    const EImageFormat format = ImageFormatOf(options.output);
    if (format == EImageFormat::Unknown) {
        PrintFileError(options.output, kUnknownImageFormat);
        return kExitUsage;
    }
    CReferenceCut cut;
    std::string reason;
    // The parser guarantees that one form was given, so no --tpage means --rect and --depth are
    // there.
    if (!options.tpage.empty()) {
        const CRect texels = *ParseArea(options.uv);
        // The IDs are passed on as typed, and `clutId` stays empty when --clut-id was not given.
        const CTexturePageCut typed{options.tpage,   texels.left,    texels.top,      texels.Width(),
                                    texels.Height(), options.clutId, options.clutRows};
        if (!CutFromTexturePage(typed, cut, &reason)) {
            PrintError("--tpage " + options.tpage + " --uv " + options.uv + ": " + reason);
            return kExitUsage;
        }
    } else {
        // For 640,0,64,256 the cut starts at X 640, Y 0 and is 64 words wide and 256 rows high.
        const CRect rect = *ParseArea(options.rect);
        cut.x = rect.left;
        cut.y = rect.top;
        cut.width = rect.Width();
        cut.height = rect.Height();
        cut.depthBits = options.depth;
        // Asks the option and not the value, since 0,0 is a position that can be given.
        cut.hasClut = options.pClut->count() > 0;
        cut.clutX = options.clut.first;
        cut.clutY = options.clut.second;
        cut.clutRows = options.clutRows;
    }

    CVramReference reference;
    // An unreadable dump returns the usage code here; kExitFileFailed is kept for an output that
    // could not be written.
    if (!ReadVramReference(options.dump, reference, &reason)) {
        PrintFileError(options.dump, reason);
        return kExitUsage;
    }
    CTimEntry entry;
    if (!CutFromReference(reference, cut, entry, &reason)) {
        PrintError(reason);
        return kExitUsage;
    }
    // The entry was cut from memory and has no source file, so it takes the output's name as its
    // path.
    entry.path = options.output;
    std::string error;
    if (!entry.WriteAs(format, options.output, &error)) {
        PrintFileError(options.output, error);
        return kExitFileFailed;
    }
    return kExitOk;
}

} // namespace

CCliCommand AddExtractCommand(CLI::App& parent) {
    auto options = std::make_shared<CExtractOptions>();
    CLI::App* app = parent.add_subcommand(
        "extract",
        "Take a texture out of an emulator's VRAM dump as a TIM, BMP or PNG file. The dump is the "
        "console's VRAM as an emulator saved it (a raw 1 MiB dump, a 1024 x 512 PNG of it, or a save "
        "state, told apart by their content; - is standard input); the file is placed where the texture "
        "lay. The texture is a rectangle of VRAM words with a depth "
        "(--rect, --depth, --clut), or what a texture page value, a texel rectangle and a CLUT ID give "
        "(--tpage, --uv, --clut-id). 4- and 8-bit textures cannot be taken from a PNG, which lost bit 15.");
    app->add_option("DUMP", options->dump, "The VRAM dump")->required();
    app->add_option("-o,--output", options->output, "The file to write: .tim, .bmp or .png")->required();
    CLI::Option* rect = app->add_option("--rect", options->rect, "X,Y,W,H in VRAM words and rows")
                            ->check(AreaProblem)
                            ->type_name("X,Y,W,H");
    // These are bits per texel, not the depth codes 1 to 4 that an entry holds.
    CLI::Option* depth = app->add_option("--depth", options->depth, "Bits per texel: 4, 8 or 15")
                             ->check(CLI::IsMember({4, 8, 15}));
    options->pClut =
        AddPositionOption(*app, "--clut", options->clut,
                          "VRAM position of the CLUT of a 4- or 8-bit texture (16 or 256 words a row)");
    // Not tied to either form by the rules below, because both pass the row count on.
    app->add_option("--clut-rows", options->clutRows, "CLUT rows to take (default 1)")
        ->check(CLI::Range(1, 512));
    CLI::Option* tpage =
        app->add_option("--tpage", options->tpage, "A texture page value as the GPU takes it, such as 0x1A")
            ->check(IdProblem)
            ->type_name("VALUE");
    CLI::Option* uv = app->add_option("--uv", options->uv,
                                      "U,V,W,H: texels inside the texture page; U and W on whole words")
                          ->check(AreaProblem)
                          ->type_name("U,V,W,H");
    options->pClutId =
        app->add_option("--clut-id", options->clutId, "A CLUT ID as the GPU takes it, such as 0x7800")
            ->check(IdProblem)
            ->type_name("VALUE");
    // In CLI11 excludes works in both directions but needs in one, so each pair that must come
    // together is stated twice. --clut and --clut-id need their form but stay optional within it.
    rect->needs(depth)->excludes(tpage)->excludes(uv)->excludes(options->pClutId);
    depth->needs(rect);
    options->pClut->needs(rect);
    tpage->needs(uv);
    uv->needs(tpage);
    options->pClutId->needs(tpage);
    // The rules above say nothing when neither form is given, so that case is refused here.
    // Without it RunExtract would go on to parse a rectangle nobody gave.
    app->callback([rect, tpage] {
        if (rect->count() == 0 && tpage->count() == 0)
            throw CLI::RequiredError("--rect or --tpage");
    });
    // The lambda's copy of the pointer keeps the options alive from the parse until the command
    // runs.
    return {app, [options] { return RunExtract(*options); }};
}
