// korvex-cli against the console's VRAM as an emulator saved it: check --against and
// render --reference.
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

class ReferenceCommands : public CProjectFolderTest {
protected:
    void SetUp() override {
        CTimSpec four = Tim4At(640, 0, 0, 480);
        four.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
        for (uint16_t i = 0; i < 16; ++i)
            four.clut[i] = static_cast<uint16_t>(i * 0x0421 | (i % 2 ? 0x8000 : 0));
        CTimSpec direct = Tim15At(700, 100);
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
        std::vector<uint16_t> words(kReferenceBytes / 2);
        for (size_t i = 0; i < words.size(); ++i)
            words[i] = static_cast<uint16_t>(vram[2 * i] | (vram[2 * i + 1] << 8));
        words[static_cast<size_t>(y) * kReferenceWidth + x] ^= flip;
        return words;
    }

    // The last two columns of the line of `path`.
    static std::string Counts(const std::string& out, const std::string& path) {
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind(path + "\t", 0) != 0)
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
        const std::string dump = dir.File(c.png ? "dump.png" : "dump.raw");
        WriteFileBytes(dump, c.png ? PngVramBytes(words) : RawVramBytes(words));
        const CCliResult run = RunCli({"check", "--against", dump, project});
        EXPECT_EQ(Counts(run.out, fourPath), c.four) << run.out;
        EXPECT_EQ(Counts(run.out, directPath), c.direct) << run.out;
        const bool equal = std::string(c.four) == "0 0" && std::string(c.direct) == "0 ---";
        EXPECT_EQ(run.exitCode, equal ? 0 : 1) << run.err;
    }
}

TEST_F(ReferenceCommands, CheckReportsCountsInJsonAndReadsStandardInput) {
    const std::string dump = dir.File("state.bin");
    WriteFileBytes(dump, StateFile(kStateZstd, StateData(RawVramBytes(Words(644, 0, 1)))));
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

    WriteFileBytes(dump, StateFile(kStateZstd, StateData(RawVramBytes(Words(640, 0, 1)))));
    const CCliResult differs = RunCli({"check", "--json", "--against", dump, project});
    EXPECT_EQ(differs.exitCode, 1);
    EXPECT_EQ(nlohmann::json::parse(differs.out)["entries"][0]["pixelWordsDiffering"], 1);
}

TEST_F(ReferenceCommands, AnUnreadableDumpIsRefusedByName) {
    const std::string dump = dir.File("short.raw");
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
    WriteFileBytes(dump, RawVramBytes(reference.words));
    std::list<CTimEntry> entries;
    for (const std::string& path : {fourPath, directPath}) {
        CTimEntry& entry = entries.emplace_back();
        entry.path = path;
        ASSERT_TRUE(entry.LoadFromFile()) << path;
        entry.ownsBuffers = 1;
    }
    const CReferenceLayer layer{&reference, 75};
    const std::unique_ptr<CRgbBitmap> expected = RenderMap(1, entries, {}, &layer);
    ASSERT_TRUE(expected);

    const std::string map = dir.File("map.png");
    const CCliResult run =
        RunCli({"render", project, "-o", map, "--reference", dump, "--reference-opacity", "75"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    CPngReader reader;
    CPngPicture picture;
    ASSERT_TRUE(reader.Open(map) && reader.Decode(picture));
    ASSERT_EQ(picture.width, 1024u);
    ASSERT_EQ(picture.height, 512u);
    size_t differing = 0;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 1024; ++x) {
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
    EXPECT_NE(ReadFileBytes(half), ReadFileBytes(map));
}

TEST_F(ReferenceCommands, RenderRefusesABadReferenceAndWritesNothing) {
    const std::string dump = dir.File("dump.raw");
    WriteFileBytes(dump, vram);
    const std::string map = dir.File("map.png");
    const std::string state = dir.File("bad-state.bin");
    WriteFileBytes(state,
                   StateFile(CStateHeader{kStateZstd, 10, 5u << 20, 216}, std::vector<uint8_t>(10, 0)));
    const CCliResult bad = RunCli({"render", project, "-o", map, "--reference", state});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(bad.err.rfind("korvex-cli: " + state + ": ", 0), 0u) << bad.err;
    for (const std::vector<std::string>& usage : {
             std::vector<std::string>{"render", project, "-o", map, "--reference", dump,
                                      "--reference-opacity", "30"},
             std::vector<std::string>{"render", project, "-o", map, "--reference-opacity", "50"},
             std::vector<std::string>{"render", project, "--raw", dir.File("v.raw"), "--reference", dump},
         })
        EXPECT_EQ(RunCli(usage).exitCode, 2) << usage.back();
    EXPECT_FALSE(std::filesystem::exists(map));
}
