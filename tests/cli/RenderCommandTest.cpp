// korvex-cli render: the PNG holds the map that the painter draws for the same entries.
#include "CliImages.h"
#include "CliRunner.h"
#include "ImageFixtures.h"
#include "MapPainter.h"
#include "PngFile.h"
#include "ProjectBytes.h"
#include "TestSupport.h"
#include "TimEntry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

namespace {

// The files loaded in this process, as the command loads them.
std::list<CTimEntry> LoadAll(const std::vector<std::string>& paths) {
    // A list keeps its elements in place as it grows, so callers can hold pointers to entries. The
    // order is that of the paths, which is also what --select counts.
    std::list<CTimEntry> entries;
    for (const std::string& path : paths) {
        CTimEntry& entry = entries.emplace_back();
        entry.path = path;
        EXPECT_TRUE(entry.LoadFromFile()) << path;
        entry.ownsBuffers = 1;
    }
    return entries;
}

// The picture of a PNG file as screen pixels (Qt's own reader checks our files in the GUI's
// tests; here the command is what is tested).
struct CPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    // at() throws on a position outside the picture, which fails the test instead of reading past
    // the end.
    uint32_t pixel(int x, int y) const { return pixels.at(static_cast<size_t>(y) * width + x); }
};

CPicture ReadPng(const std::string& path) {
    CPngReader reader;
    CPngPicture png;
    std::string reason;
    // Decode runs only if Open succeeded, and both put their explanation in the same string for
    // the message.
    EXPECT_TRUE(reader.Open(path, &reason) && reader.Decode(png, &reason)) << path << ": " << reason;
    CPicture picture{static_cast<int>(png.width), static_cast<int>(png.height), {}};
    // Testing i + 3 takes whole pixels only and also copes with an empty picture, where size() - 3
    // would wrap around.
    for (size_t i = 0; i + 3 < png.pixels.size(); i += 4) {
        // Alpha is checked here because the packed screen pixels made below do not keep it.
        EXPECT_EQ(png.pixels[i + 3], 255) << "opaque";
        picture.pixels.push_back(RgbPixel(png.pixels[i], png.pixels[i + 1], png.pixels[i + 2]));
    }
    return picture;
}

// The sizes are compared first, since a different width would shift each row after the first. An
// ASSERT leaves only this function; the calling test goes on.
void ExpectSamePixels(const CPicture& image, const CRgbBitmap& expected) {
    ASSERT_EQ(image.width, expected.Width());
    ASSERT_EQ(image.height, expected.Height());
    for (int y = 0; y < expected.Height(); ++y)
        for (int x = 0; x < expected.Width(); ++x)
            ASSERT_EQ(image.pixel(x, y), expected.Pixel(x, y)) << x << "," << y;
}

} // namespace

TEST(CliRender, WritesTheMapWithTheSelectedEntryOnTop) {
    const CCliImages images;
    const std::string out = images.dir.File("vram.png");
    // --select counts from 0 in the order of the arguments, so 1 is the 4-bit image. The expected
    // map must list the files in the same order.
    const CCliResult result =
        RunCli({"render", images.tim8, images.tim4, images.tim15, "-o", out, "--select", "1"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const CPicture image = ReadPng(out);

    std::list<CTimEntry> entries = LoadAll({images.tim8, images.tim4, images.tim15});
    CTimEntry& selected = *std::next(entries.begin());
    // The painter is told of the selection in two ways, by the entry's own flag and by the list of
    // selected entries, and the test sets both.
    selected.selected = 1;
    const auto expected = RenderMap(1, entries, {&selected});
    ASSERT_TRUE(expected);
    ExpectSamePixels(image, *expected);

    // Independent of the painter: frames at the files' own VRAM places, one pixel per word.
    EXPECT_EQ(image.pixel(320, 0), RgbPixel(192, 0, 0)) << "the 4-bit image, selected";
    EXPECT_EQ(image.pixel(0, 480), RgbPixel(192, 0, 0)) << "its CLUT";
    EXPECT_EQ(image.pixel(512, 0), RgbPixel(0, 192, 0)) << "the 8-bit image";
    EXPECT_EQ(image.pixel(640, 256), RgbPixel(0, 192, 0)) << "the 15-bit image";
}

TEST(CliRender, PaintsTheImagesOfAProject) {
    const CCliImages images;
    const CTempDir& dir = images.dir;
    const std::string project = dir.File("vram.kpj");
    // The 15-bit image is listed first so that --select 0 must follow the project's order.
    WriteFileBytes(project, ProjectBytes({images.tim15, images.tim4}));
    const std::string out = dir.File("vram.png");
    const CCliResult result = RunCli({"render", project, "--zoom", "2:1", "--select", "0", "-o", out});
    ASSERT_EQ(result.exitCode, 0) << result.err;

    std::list<CTimEntry> entries = LoadAll({images.tim15, images.tim4});
    entries.front().selected = 1;
    const auto expected = RenderMap(2, entries, {&entries.front()});
    ASSERT_TRUE(expected);
    ExpectSamePixels(ReadPng(out), *expected);

    const std::string other = dir.File("other.png");
    // The same project file is rewritten for each failure. A readable project with a missing image
    // gives 1, while a file that is no project gives 2.
    WriteFileBytes(project, ProjectBytes({images.tim15, dir.File("gone.tim")}));
    EXPECT_EQ(RunCli({"render", project, "-o", other}).exitCode, 1) << "an image of the project is missing";
    WriteFileBytes(project, {'n', 'o', 'p', 'e'});
    EXPECT_EQ(RunCli({"render", project, "-o", other}).exitCode, 2) << "not a project file";
    // Both failed runs named this output, so one check covers them.
    EXPECT_FALSE(std::filesystem::exists(other));
}

TEST(CliRender, ZoomSetsTheScale) {
    const CCliImages images;
    const CTempDir& dir = images.dir;
    const std::string& tim4 = images.tim4;
    // Index 1 is left out because it is 1:1, the default, which the run without --zoom covers at
    // the end.
    const struct {
        const char* zoom;
        int zoomIndex;
    } cases[] = {{"1:2", 0}, {"2:1", 2}, {"4:1", 3}};
    // Loaded once and drawn at each scale; only the zoom index changes between the expected maps.
    const std::list<CTimEntry> entries = LoadAll({tim4});
    for (const auto& c : cases) {
        const std::string out = dir.File(std::string("map") + std::to_string(c.zoomIndex) + ".png");
        const CCliResult result = RunCli({"render", tim4, "--zoom", c.zoom, "-o", out});
        ASSERT_EQ(result.exitCode, 0) << c.zoom << ": " << result.err;
        const auto expected = RenderMap(c.zoomIndex, entries, {});
        ASSERT_TRUE(expected);
        ExpectSamePixels(ReadPng(out), *expected);
    }
    const CCliResult plain = RunCli({"render", tim4, "-o", dir.File("plain.png")});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(ReadPng(dir.File("plain.png")).width, 1024) << "1:1 unless told otherwise";
}

TEST(CliRender, RefusesBadRequestsAndWritesNothing) {
    const CCliImages images;
    const CTempDir& dir = images.dir;
    const std::string& tim4 = images.tim4;
    const std::string& tim15 = images.tim15;
    const std::string out = dir.File("map.png");
    WriteFileBytes(dir.File("broken.tim"), {1, 2, 3});
    // Exit code 2 means the request itself is wrong, 1 that a file could not be read or written.
    // With two images the valid selections are 0 and 1, so 2 is the first one refused. A good
    // image beside an unreadable one must not lead to a partial map.
    const struct {
        const char* what;
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {"unknown zoom", {"render", tim4, "--zoom", "3:1", "-o", out}, 2},
        {"no output", {"render", tim4}, 2},
        {"no input", {"render", "-o", out}, 2},
        {"selection past the end", {"render", tim4, tim15, "--select", "2", "-o", out}, 2},
        {"negative selection", {"render", tim4, "--select", "-1", "-o", out}, 2},
        {"unreadable file", {"render", tim4, dir.File("broken.tim"), "-o", out}, 1},
        {"missing file", {"render", dir.File("none.tim"), "-o", out}, 1},
        {"unwritable output", {"render", tim4, "-o", dir.File("no/such/folder/map.png")}, 1},
    };
    for (const auto& c : cases) {
        const CCliResult result = RunCli(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.what << ": " << result.err;
        EXPECT_NE(result.err, "") << c.what;
        // The cases share this output name, so the check has to follow each run to show which one
        // left a file.
        EXPECT_FALSE(std::filesystem::exists(out)) << c.what;
    }
}

TEST(CliRender, RawDumpHoldsVramAsUploaded) {
    const CCliImages images;
    const std::string raw = images.dir.File("vram.bin");
    const CCliResult result = RunCli({"render", images.tim4, images.tim15, "--raw", raw});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<uint8_t> bytes = ReadFileBytes(raw);
    // One 16-bit word for each of 1024 x 512 places, with no header, makes 1,048,576 bytes. The
    // lambda below relies on this size.
    ASSERT_EQ(bytes.size(), 1024u * 512 * 2);
    EXPECT_FALSE(std::filesystem::exists(images.dir.File("vram.png")));

    const std::list<CTimEntry> entries = LoadAll({images.tim4, images.tim15});
    // Words are stored low byte first. Position 320,0 starts at byte 640, and 0,1 at byte 2048.
    auto word = [&](int x, int y) {
        const size_t at = (static_cast<size_t>(y) * 1024 + static_cast<size_t>(x)) * 2;
        return bytes[at] | bytes[at + 1] << 8;
    };
    const CTimEntry& tim4 = entries.front();
    const CTimEntry& tim15 = entries.back();
    // The first and last pixel words of each block, and the CLUT's first and last colour.
    EXPECT_EQ(word(tim4.pixX, tim4.pixY), tim4.pPixData[0] | tim4.pPixData[1] << 8);
    // The last word's byte offset in the file's pixel data: a block of 2 x 2 words has it at (4 -
    // 1) x 2 = 6. Checking the far corner as well as the first word catches a wrong row length.
    const size_t last4 = (size_t{tim4.pixW} * tim4.pixH - 1) * 2;
    EXPECT_EQ(word(tim4.pixX + tim4.pixW - 1, tim4.pixY + tim4.pixH - 1),
              tim4.pPixData[last4] | tim4.pPixData[last4 + 1] << 8);
    EXPECT_EQ(word(tim4.clutX, tim4.clutY), tim4.pClut[0]);
    // pClut is indexed by colour, not by byte as pPixData is, so the last of the 16 colours is
    // simply 15 places to the right.
    EXPECT_EQ(word(tim4.clutX + 15, tim4.clutY), tim4.pClut[15]);
    const size_t last15 = (size_t{tim15.pixW} * tim15.pixH - 1) * 2;
    EXPECT_EQ(word(tim15.pixX + tim15.pixW - 1, tim15.pixY + tim15.pixH - 1),
              tim15.pPixData[last15] | tim15.pPixData[last15 + 1] << 8);
    EXPECT_EQ(word(0, 0), 0) << "words no image covers stay 0";

    EXPECT_EQ(RunCli({"render", images.tim4}).exitCode, 2) << "-o or --raw is needed";
}

TEST(CliRender, DashIsStandardOutputThroughAPipe) {
    const CTempDir dir;
    const std::string tim = dir.File("a.tim");
    WriteFileBytes(tim, MakeTim(Tim4At(64, 0, 16, 480)));
    // Each format is written to a file first and then to standard output, and both must give the
    // same bytes. A pipe cannot be rewound, so the output must not depend on going back to fill in
    // a header.
    for (const std::string option : {"-o", "--raw"}) {
        const std::string file = dir.File(option == "-o" ? "map.png" : "vram.bin");
        ASSERT_EQ(RunCli({"render", tim, option, file}).exitCode, 0) << option;
        const CCliResult piped = RunCli({"render", tim, option, "-"});
        ASSERT_EQ(piped.exitCode, 0) << option << ": " << piped.err;
        const std::vector<uint8_t> bytes = ReadFileBytes(file);
        // The string is built from a range because the data contains zero bytes, at which a C
        // string would end.
        EXPECT_EQ(piped.out, std::string(bytes.begin(), bytes.end())) << option;
    }
    const CCliResult both = RunCli({"render", tim, "-o", "-", "--raw", "-"});
    EXPECT_EQ(both.exitCode, 2) << "two files cannot share standard output";
    // The refusal must come before any output, or the reader of the pipe would get part of a file.
    EXPECT_EQ(both.out, "");
    EXPECT_FALSE(std::filesystem::exists(dir.File("-")));
}
