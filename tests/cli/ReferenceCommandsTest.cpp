// korvex-cli against the console's VRAM as an emulator saved it: check --against,
// render --reference and extract.
#include "CliRunner.h"
#include "ImageFixtures.h"
#include "MapPainter.h"
#include "PngFile.h"
#include "ProjectFolder.h"
#include "ReferenceFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace {

// Each test starts from two images that don't overlap, a project listing them in the order four,
// direct, and the VRAM dump the program itself rendered from that project. The dump is thus the
// reference against which nothing differs, and the tests change single words of it.
class ReferenceCommands : public CProjectFolderTest {
protected:
    // A fatal failure here keeps the test body from running, so the tests can take the size of
    // vram for granted when they index it. The file vram.raw stays in the folder, and the extract
    // tests read it again.
    void SetUp() override {
        CTimRecipe four = Tim4At(640, 0, 0, 480);
        // Eight bytes are four words, a block of 2 by 2 words at 640,0 that shows 8 by 2 texels.
        four.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
        // 0x0421 has the lowest bit of each 5-bit channel set, so i becomes a grey of level i, and
        // odd entries get bit 15 as well. Entry 3 is 0x0C63 with bit 15, 0x8C63. The largest
        // product, 0x3DEF, stays clear of bit 15.
        for (uint16_t i = 0; i < 16; ++i)
            four.clut[i] = static_cast<uint16_t>(i * 0x0421 | (i % 2 ? 0x8000 : 0));
        CTimRecipe direct = Tim15At(700, 100);
        // Low byte first, these are the words 0x801F, 0x03E0, 0x7C00 and 0xFFFF: some with bit 15,
        // some without, so losing that bit would show.
        direct.pixels = {0x1F, 0x80, 0xE0, 0x03, 0x00, 0x7C, 0xFF, 0xFF};
        fourPath = Tim("four.tim", four);
        directPath = Tim("direct.tim", direct);
        project = Project({fourPath, directPath});
        const std::string raw = dir.File("vram.raw");
        const CCliResult render = RunCli({"render", "--raw", raw, project});
        ASSERT_EQ(render.exitCode, 0) << render.err;
        vram = ReadFileBytes(raw);
        ASSERT_EQ(vram.size(), kReferenceBytes);
    }

    // The reference as words, one word changed by XOR.
    std::vector<uint16_t> Words(int x, int y, uint16_t flip) const {
        // The dump stores each word low byte first, so the words are put together by hand and
        // don't depend on the host's byte order.
        std::vector<uint16_t> words(kReferenceBytes / 2);
        for (size_t i = 0; i < words.size(); ++i)
            words[i] = static_cast<uint16_t>(vram[2 * i] | (vram[2 * i + 1] << 8));
        // x and y count words, not texels. A flip of 0 gives the reference unchanged, and the
        // stored vram is not touched either way.
        words[static_cast<size_t>(y) * kReferenceWidth + x] ^= flip;
        return words;
    }

    // The last two columns of the line of `path`.
    static std::string Counts(const std::string& out, const std::string& path) {
        // Splits the output into lines and takes the fields around the last two tabs, so columns
        // added earlier in the line would not matter. A line ending in "\t1\t0" gives "1 0". A
        // missing entry gives "no line", which equals no expected value.
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            // rfind from position 0 can match only at the start of the line. The tab after the
            // path keeps a path from matching a longer one that begins with it.
            if (line.rfind("entry\t" + path + "\t", 0) != 0)
                continue;
            const size_t last = line.rfind('\t');
            const size_t before = line.rfind('\t', last - 1);
            return line.substr(before + 1, last - before - 1) + " " + line.substr(last + 1);
        }
        return "no line";
    }

    std::string fourPath, directPath, project;
    std::vector<uint8_t> vram;
};

} // namespace

TEST_F(ReferenceCommands, CheckCountsTheWordsThatDifferPerBlock) {
    // The 4-bit block covers words 640 to 641 in rows 0 to 1, its CLUT words 0 to 15 of row 480,
    // and the 15-bit block words 700 to 701 in rows 100 to 101. A PNG carries colours without bit
    // 15: CLUT word 3 turning from 0x8C63 to 0x0C63 counts in a raw dump but not in a PNG.
    // Flipping 0x0400 changes its blue from 3 to 2, which a PNG does show.
    const struct {
        const char* name;
        bool png;
        int x, y;
        uint16_t flip;
        const char* four;   // pixel and CLUT words of the 4-bit entry that differ
        const char* direct; // of the 15-bit one
    } cases[] = {
        {"the layout as uploaded", false, 0, 0, 0, "0 0", "0 ---"},
        {"one pixel word", false, 641, 1, 0x0010, "1 0", "0 ---"},
        {"one CLUT word", false, 5, 480, 0x0200, "0 1", "0 ---"},
        {"a 15-bit picture's word", false, 701, 101, 0x0001, "0 0", "1 ---"},
        {"outside every block", false, 900, 300, 0x1234, "0 0", "0 ---"},
        {"bit 15 only, raw", false, 3, 480, 0x8000, "0 1", "0 ---"},
        {"bit 15 only, PNG", true, 3, 480, 0x8000, "0 0", "0 ---"},
        {"a colour, PNG", true, 3, 480, 0x0400, "0 1", "0 ---"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint16_t> words = Words(c.x, c.y, c.flip);
        // The extension follows the kind of dump, and each case writes its bytes anew before the
        // check runs.
        const std::string dump = dir.File(c.png ? "dump.png" : "dump.raw");
        WriteFileBytes(dump, c.png ? PngVramBytes(words) : WordBytes(words));
        const CCliResult run = RunCli({"check", "--against", dump, project});
        EXPECT_EQ(Counts(run.out, fourPath), c.four) << run.out;
        EXPECT_EQ(Counts(run.out, directPath), c.direct) << run.out;
        // The expected outcome follows from the two count strings: "---" stands where an entry has
        // no CLUT to compare, and it does not count as a difference.
        const bool equal = std::string(c.four) == "0 0" && std::string(c.direct) == "0 ---";
        EXPECT_EQ(run.exitCode, equal ? 0 : 1) << run.err;
        // The error text must be there exactly when something differs, so a clean run that still
        // complains fails as well.
        EXPECT_EQ(run.err.find(": error: reference: ") != std::string::npos, !equal) << run.err;
    }
}

TEST_F(ReferenceCommands, CheckReportsCountsInJsonAndReadsStandardInput) {
    const std::string dump = dir.File("state.bin");
    // Word 644 of row 0 lies two words past the 4-bit block, which ends at 641, so the counts must
    // stay 0 although the dump differs from the layout.
    WriteFileBytes(dump, StateFile(kStateZstd, StateData(WordBytes(Words(644, 0, 1)))));
    // Through a shell: the runner gives the program an empty standard input.
    const CCliResult run =
        RunProgram("/bin/sh", {"-c", "exec \"$0\" check --json --against - \"$1\" < \"$2\"", KORVEX_CLI_PATH,
                               project, dump});
    ASSERT_EQ(run.exitCode, 0) << "the changed word lies outside both images: " << run.err;
    const auto report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report["entries"][0]["pixelWordsDiffering"], 0);
    EXPECT_EQ(report["entries"][0]["clutWordsDiffering"], 0);
    EXPECT_EQ(report["entries"][1]["pixelWordsDiffering"], 0);
    EXPECT_FALSE(report["entries"][1].contains("clutWordsDiffering")) << "a 15-bit image has no CLUT";

    // 34,000,000 bytes exceed the limit of 32 MiB, 33,554,432. A pipeline's exit status is that of
    // its last command, so the 2 comes from korvex-cli, whatever happens to head when its reader
    // stops early.
    const CCliResult flood =
        RunProgram("/bin/sh", {"-c", "head -c 34000000 /dev/zero | \"$0\" check --against - \"$1\"",
                               KORVEX_CLI_PATH, project});
    EXPECT_EQ(flood.exitCode, 2);
    EXPECT_NE(flood.err.find("korvex-cli: -: standard input holds more than 33,554,432 bytes"),
              std::string::npos)
        << flood.err;

    // Word 640 of row 0 is the first word of the 4-bit block, so this time exactly one pixel word
    // differs.
    WriteFileBytes(dump, StateFile(kStateZstd, StateData(WordBytes(Words(640, 0, 1)))));
    const CCliResult differs = RunCli({"check", "--json", "--against", dump, project});
    EXPECT_EQ(differs.exitCode, 1);
    EXPECT_EQ(nlohmann::json::parse(differs.out)["entries"][0]["pixelWordsDiffering"], 1);
    // The whole of standard error is compared: one line for the 4-bit entry and none for the
    // 15-bit one. The message stays out of standard output, which was just parsed as JSON.
    EXPECT_EQ(differs.err,
              fourPath + ": error: reference: 1 of its pixel words and 0 of its CLUT words differ from " +
                  dump + "\n");
}

TEST_F(ReferenceCommands, AnUnreadableDumpIsRefusedByName) {
    const std::string dump = dir.File("short.raw");
    // One word short of a full dump. Exit code 2 stands for input that can't be used, unlike the 1
    // that reports differences, and no partial result may reach standard output.
    WriteFileBytes(dump, std::vector<uint8_t>(vram.begin(), vram.end() - 2));
    const CCliResult run = RunCli({"check", "--against", dump, project});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err.rfind("korvex-cli: " + dump + ": not a VRAM dump", 0), 0u) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
}

TEST_F(ReferenceCommands, RenderPaintsTheReferenceAsTheMapPainterDoes) {
    CVramReference reference;
    reference.words = PatternVram();
    const std::string dump = dir.File("dump.raw");
    WriteFileBytes(dump, WordBytes(reference.words));
    std::list<CTimEntry> entries;
    // The same order as in the project, so that the painter called here gets the entries as the
    // program does.
    for (const std::string& path : {fourPath, directPath}) {
        CTimEntry& entry = entries.emplace_back();
        entry.path = path;
        ASSERT_TRUE(entry.LoadFromFile()) << path;
        entry.ownsBuffers = 1;
    }
    // The layer holds a pointer, so reference has to outlive the RenderMap call.
    const CReferenceLayer layer{&reference, 75};
    const std::unique_ptr<CRgbBitmap> expected = RenderMap(1, entries, {}, &layer);
    ASSERT_TRUE(expected);

    const std::string map = dir.File("map.png");
    const CCliResult run =
        RunCli({"render", project, "-o", map, "--reference", dump, "--reference-opacity", "75"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    CPngReader reader;
    CPngPicture picture;
    // Decode works on the file Open has opened, and && keeps it from running when Open fails.
    ASSERT_TRUE(reader.Open(map) && reader.Decode(picture));
    ASSERT_EQ(picture.width, 1024u);
    ASSERT_EQ(picture.height, 512u);
    // Mismatches are counted and checked once, so a wrong picture gives one failure instead of up
    // to 524,288.
    size_t differing = 0;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 1024; ++x) {
            // Four bytes a pixel, row after row. The fourth, alpha, is left out of the comparison.
            const uint8_t* px = &picture.pixels[(static_cast<size_t>(y) * 1024 + x) * 4];
            differing += RgbPixel(px[0], px[1], px[2]) != expected->Pixel(x, y);
        }
    EXPECT_EQ(differing, 0u);

    const std::string half = dir.File("half.png");
    const std::string byDefault = dir.File("default.png");
    ASSERT_EQ(
        RunCli({"render", project, "-o", half, "--reference", dump, "--reference-opacity", "50"}).exitCode,
        0);
    ASSERT_EQ(RunCli({"render", project, "-o", byDefault, "--reference", dump}).exitCode, 0);
    EXPECT_EQ(ReadFileBytes(half), ReadFileBytes(byDefault)) << "50 % is the default";
    // Without this check, an option that was ignored would pass the comparison above, as both
    // files would then be equal.
    EXPECT_NE(ReadFileBytes(half), ReadFileBytes(map));
}

TEST_F(ReferenceCommands, RenderRefusesABadReferenceAndWritesNothing) {
    const std::string dump = dir.File("dump.raw");
    WriteFileBytes(dump, vram);
    const std::string map = dir.File("map.png");
    const std::string state = dir.File("bad-state.bin");
    // Ten zero bytes follow the header in place of compressed data. They lack the magic number a
    // zstd frame starts with, so the state can't be unpacked.
    WriteFileBytes(state,
                   StateFile(CStateHeader{kStateZstd, 10, 5u << 20, 216}, std::vector<uint8_t>(10, 0)));
    const CCliResult bad = RunCli({"render", project, "-o", map, "--reference", state});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(bad.err.rfind("korvex-cli: " + state + ": ", 0), 0u) << bad.err;
    // Refused in turn: an opacity of 30, an opacity without a reference, and a reference together
    // with --raw.
    for (const std::vector<std::string>& usage : {
             std::vector<std::string>{"render", project, "-o", map, "--reference", dump,
                                      "--reference-opacity", "30"},
             std::vector<std::string>{"render", project, "-o", map, "--reference-opacity", "50"},
             std::vector<std::string>{"render", project, "--raw", dir.File("v.raw"), "--reference", dump},
         })
        EXPECT_EQ(RunCli(usage).exitCode, 2) << usage.back();
    // Stands after the loop so that one look covers the unreadable state and each run that named
    // this map.
    EXPECT_FALSE(std::filesystem::exists(map));
}

TEST_F(ReferenceCommands, ExtractGivesBackTheProjectsOwnTims) {
    const std::string dump = dir.File("vram.raw"); // what render --raw wrote in SetUp
    // Each image is asked for twice, by rectangle in words and by texture page in texels. Page
    // 0x0A starts at word 10 * 64 = 640, where 8 texels of 4 bits are 2 words, and CLUT ID 0x7800
    // is 480 << 6, so column 0 of row 480. In 0x10A the depth bits hold 2, 15-bit, and U 60 leads
    // to word 640 + 60 = 700.
    const struct {
        const char* name;
        std::vector<std::string> how;
        const std::string* original;
    } cases[] = {
        {"4-bit by rectangle", {"--rect", "640,0,2,2", "--depth", "4", "--clut", "0,480"}, &fourPath},
        {"4-bit by page and CLUT ID",
         {"--tpage", "0x0A", "--uv", "0,0,8,2", "--clut-id", "0x7800"},
         &fourPath},
        {"15-bit by rectangle", {"--rect", "700,100,2,2", "--depth", "15"}, &directPath},
        {"15-bit by page", {"--tpage", "0x10A", "--uv", "60,100,2,2"}, &directPath},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = dir.File("out.tim");
        std::vector<std::string> args = {"extract", dump, "-o", out};
        args.insert(args.end(), c.how.begin(), c.how.end());
        const CCliResult run = RunCli(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // The files must match byte for byte, headers and bit 15 of each word included.
        EXPECT_EQ(ReadFileBytes(out), ReadFileBytes(*c.original));
    }

    // The other formats go through the image writers: the PNG holds the CLUT's colours.
    const std::string png = dir.File("out.png");
    ASSERT_EQ(RunCli({"extract", dump, "--rect", "640,0,2,2", "--depth", "4", "--clut", "0,480", "-o", png})
                  .exitCode,
              0);
    const CCliResult info = RunCli({"info", png});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    // The picture must stay indexed on its way through the PNG: one expanded to full colour would
    // no longer be reported as 4-bit.
    EXPECT_NE(info.out.find("4-bit"), std::string::npos) << info.out;
}

TEST_F(ReferenceCommands, ExtractRefusesWhatTheConsoleCouldNotHold) {
    const std::string dump = dir.File("vram.raw");
    const std::string png = dir.File("vram.png");
    // A flip of 0 changes nothing, so this is the same VRAM as the raw dump, in the other format.
    WriteFileBytes(png, PngVramBytes(Words(0, 0, 0)));
    const std::string out = dir.File("out.tim");
    // The sums behind the cases: 1020 + 8, 1010 + 16 and 800 + 256 all pass 1024 words, and rows
    // 510 to 512 pass the last row, 511. 0x8A has depth 1, 8-bit, and 0x18A depth 3, which is
    // reserved. U 252 + 8 passes the 256 texels of a page. Page 0x10F starts at 15 * 64 = 960, so
    // 128 words end at 1088. Indices use all 16 bits of a word, and a PNG does not keep bit 15.
    const struct {
        const char* name;
        std::vector<std::string> how;
        const char* said;
    } cases[] = {
        {"rectangle past VRAM's edge", {dump, "--rect", "1020,0,8,2", "--depth", "15"}, "not inside"},
        {"CLUT past VRAM's edge", {dump, "--rect", "0,0,2,2", "--depth", "4", "--clut", "1010,480"}, "CLUT"},
        {"256-word CLUT past the edge",
         {dump, "--rect", "0,0,2,2", "--depth", "8", "--clut", "800,0"},
         "CLUT"},
        {"CLUT rows past the bottom",
         {dump, "--rect", "0,0,2,2", "--depth", "4", "--clut", "0,510", "--clut-rows", "3"},
         "CLUT"},
        {"a CLUT for 15 bits", {dump, "--rect", "0,0,2,2", "--depth", "15", "--clut", "0,480"}, "no CLUT"},
        {"4-bit U off a word", {dump, "--tpage", "0x0A", "--uv", "2,0,8,2"}, "multiples of 4"},
        {"4-bit W off a word", {dump, "--tpage", "0x0A", "--uv", "0,0,6,2"}, "multiples of 4"},
        {"8-bit U off a word", {dump, "--tpage", "0x8A", "--uv", "1,0,8,2"}, "multiples of 2"},
        {"reserved depth", {dump, "--tpage", "0x18A", "--uv", "0,0,8,2"}, "reserved"},
        {"texels past the page", {dump, "--tpage", "0x0A", "--uv", "252,0,8,2"}, "texture page"},
        {"15-bit page past VRAM", {dump, "--tpage", "0x10F", "--uv", "0,0,128,2"}, "not inside"},
        {"4-bit from a PNG", {png, "--rect", "640,0,2,2", "--depth", "4", "--clut", "0,480"}, "PNG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Here the dump comes after -o, as the first item of each case, while the test above puts
        // it first.
        std::vector<std::string> args = {"extract", "-o", out};
        args.insert(args.end(), c.how.begin(), c.how.end());
        const CCliResult run = RunCli(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        // Holds only as long as no run has succeeded with this output path, so the successful
        // extract has to stay below the loop.
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    EXPECT_EQ(RunCli({"extract", png, "--rect", "700,100,2,2", "--depth", "15", "-o", out}).exitCode, 0)
        << "15-bit words keep their colours in a PNG";
    // The file exists by now from the run above, so the exit code alone is checked.
    EXPECT_EQ(RunCli({"extract", dump, "--rect", "0,0,2,2", "--depth", "15", "--tpage", "0x0A", "--uv",
                      "0,0,8,2", "-o", out})
                  .exitCode,
              2)
        << "a rectangle or a page, not both";
}
