// convert writes no TIM file whose blocks reach outside VRAM, also where no option moved them.
#include "CliRunner.h"
#include "ImageFixtures.h"
#include "PngFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A picture 2048 pixels wide and one row high: 512 words at 4 bits, 1024 at 8, 2048 at 15.
std::vector<uint8_t> WideBmp(uint16_t bitCount) {
    CBmpRecipe recipe;
    recipe.width = 2048;
    recipe.height = 1;
    recipe.bitCount = bitCount;
    return MakeBmp(recipe);
}

// Colour type 2 is plain RGB, so each pixel takes three samples and the row needs 2048 x 3 = 6144.
// As a 15-bit image it is 2048 words wide, twice the width of VRAM, so no position could make it
// fit.
std::vector<uint8_t> WideRgbPng() {
    CPngRecipe recipe;
    recipe.width = 2048;
    recipe.height = 1;
    recipe.colourType = 2;
    recipe.samples.assign(size_t{2048} * 3, 200);
    return MakePng(recipe);
}

// Only the CLUT's x changes. Its 16 words at 1016 would end at 1016 + 16 = 1032, past the 1024
// edge, while the pixel block at 0,0 stays inside, so a refusal can only be about the CLUT.
std::vector<uint8_t> TimWithClutAt(uint16_t clutX) {
    CTimRecipe recipe = Tim4At(0, 0);
    recipe.clutX = clutX;
    return MakeTim(recipe);
}

// One run of convert: the input bytes are written under `input`, converted to `output` with
// `options` appended, and the outcome is checked against `refusal`.
struct CPlaceCase {
    const char* what;
    const char* input; // its name decides how it is read
    std::vector<uint8_t> bytes;
    const char* output;
    std::vector<std::string> options;
    const char* refusal; // after "korvex-cli: INPUT: "; empty when the file is written
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CPlaceCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const CPlaceCase& c, std::ostream* out) {
    *out << c.what;
}

class ConvertPlace : public testing::TestWithParam<CPlaceCase> {};

// Input and output share a temporary folder made afresh for each case, so an output file found
// afterwards can only come from this run.
TEST_P(ConvertPlace, RefusesABlockOutsideVramAtItsPlace) {
    const CPlaceCase& c = GetParam();
    const CTempDir dir;
    const std::string input = dir.File(c.input);
    WriteFileBytes(input, c.bytes);
    const std::string output = dir.File(c.output);
    std::vector<std::string> args = {"convert", input, output};
    // The options follow both paths on the command line.
    args.insert(args.end(), c.options.begin(), c.options.end());

    const CCliResult result = RunCli(args);
    // An empty refusal marks a case that must succeed, and the checks for a failed run are then
    // skipped.
    if (std::string(c.refusal).empty()) {
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_TRUE(std::filesystem::exists(output));
        return;
    }
    EXPECT_EQ(result.exitCode, 2);
    // The whole of standard error is compared, so a second message or a different block position
    // fails the test too.
    EXPECT_EQ(result.err,
              "korvex-cli: " + input + ": " + c.refusal + " would reach outside the 1024 x 512 VRAM\n");
    EXPECT_FALSE(std::filesystem::exists(output));
}

// A block fits when x plus its width in words is at most 1024. At the default x of 320 the 4-bit
// BMP ends at 320 + 512 = 832 and fits, while the 8-bit one ends at 320 + 1024 = 1344 and is
// refused; moved to 0 it ends exactly at 1024, which is allowed. The TIM at 1023 is 2 words wide
// and ends at 1025, one word too far.
INSTANTIATE_TEST_SUITE_P(
    DefaultAndOwnPlaces, ConvertPlace,
    testing::Values(CPlaceCase{"15-bit PNG at 320,0",
                               "wide.png",
                               WideRgbPng(),
                               "out.tim",
                               {},
                               "the pixel block at 320,0: the block of 2048 x 1 words"},
                    CPlaceCase{"15-bit BMP at 320,0",
                               "wide.bmp",
                               WideBmp(24),
                               "out.tim",
                               {},
                               "the pixel block at 320,0: the block of 2048 x 1 words"},
                    CPlaceCase{"8-bit BMP at 320,0",
                               "wide.bmp",
                               WideBmp(8),
                               "out.tim",
                               {},
                               "the pixel block at 320,0: the block of 1024 x 1 words"},
                    CPlaceCase{
                        "8-bit BMP moved to 0,0", "wide.bmp", WideBmp(8), "out.tim", {"--pixel", "0,0"}, ""},
                    CPlaceCase{"4-bit BMP fits at 320,0", "wide.bmp", WideBmp(4), "out.tim", {}, ""},
                    CPlaceCase{"to a PNG, which keeps no place", "wide.png", WideRgbPng(), "out.png", {}, ""},
                    CPlaceCase{"TIM past the right edge",
                               "edge.tim",
                               MakeTim(Tim15At(1023, 0)),
                               "out.tim",
                               {},
                               "the pixel block at 1023,0: the block of 2 x 2 words"},
                    CPlaceCase{"TIM whose CLUT is past the edge",
                               "edge.tim",
                               TimWithClutAt(1016),
                               "out.tim",
                               {},
                               "the CLUT at 1016,480: the block of 16 x 1 words"},
                    CPlaceCase{"TIM whose CLUT is moved in",
                               "edge.tim",
                               TimWithClutAt(1016),
                               "out.tim",
                               {"--clut", "0,480"},
                               ""}));

} // namespace
