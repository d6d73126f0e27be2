// korvex-cli's commands for build pipelines: check --rules / --reserve, ids, and the VRAM dump.
#include "CliRunner.h"
#include "ImageFixtures.h"
#include "ProjectBytes.h"
#include "ProjectFolder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

namespace {

class VramCommands : public CProjectFolderTest {
protected:
    using CProjectFolderTest::Tim;
    // An overload for when only the position matters. With flag 2 the CLUT position is ignored,
    // and with another flag the image is 4-bit, whatever the flag's value. The using line above is
    // needed because this declaration would otherwise hide the base class's Tim.
    std::string Tim(const std::string& name, uint16_t x, uint16_t y, uint16_t clutX, uint16_t clutY,
                    uint32_t flag = 8) {
        CTimRecipe s = flag == 2 ? Tim15At(x, y) : Tim4At(x, y, clutX, clutY);
        return Tim(name, s);
    }
};

} // namespace

TEST_F(VramCommands, RulesAndReservedAreasFailTheBuild) {
    const std::string good = Tim("good.tim", 640, 0, 0, 480);
    // A CLUT ID stores X divided by 16, which 17 does not allow. The CLUTs lie in rows 480 and 481
    // and so don't overlap, which lets the plain check pass.
    const std::string bad = Tim("bad.tim", 700, 250, 17, 481); // only its CLUT X breaks a rule
    const std::string project = Project({good, bad});

    CCliResult plain = RunCli({"check", project});
    EXPECT_EQ(plain.exitCode, 0) << "without --rules only overlaps count: " << plain.err;

    CCliResult rules = RunCli({"check", "--json", "--rules", project});
    ASSERT_EQ(rules.exitCode, 1) << rules.err;
    const auto report = nlohmann::json::parse(rules.out);
    // Exactly one finding, so the rules must also accept everything about the other image.
    ASSERT_EQ(report["findings"].size(), 1u) << rules.out;
    EXPECT_EQ(report["findings"][0]["path"], bad);
    EXPECT_EQ(report["findings"][0]["block"], "clut");
    EXPECT_EQ(report["findings"][0]["rule"], "clut-x-align");
    EXPECT_FALSE(report["findings"][0]["message"].get<std::string>().empty());

    // The first area touches no block. The second covers rows 470 to 480 and so takes in the CLUT
    // of good.tim, but ends one row above that of bad.tim.
    CCliResult reserved = RunCli({"check", "--reserve", "0,0,320,240", "--reserve", "0,470,16,11", project});
    EXPECT_EQ(reserved.exitCode, 1);
    EXPECT_NE(reserved.out.find(good + "\tclut\treserved\t"), std::string::npos) << reserved.out;
    EXPECT_EQ(reserved.out.find("clut-x-align"), std::string::npos) << "other rules need --rules";

    // Too few numbers, one that is no number, a negative one and too many: each is a usage error,
    // not a finding, hence 2 instead of 1.
    for (const char* wrong : {"1,2,3", "1,2,3,x", "-1,0,4,4", "1,2,3,4,5"})
        EXPECT_EQ(RunCli({"check", "--reserve", wrong, project}).exitCode, 2) << wrong;
}

TEST_F(VramCommands, IdsAsCHeaderAndJson) {
    // Page column 640 / 64 = 10, plus 16 for the lower half of VRAM, gives 26, or 0x1A. The block
    // is 2 words wide, so 8 texels.
    const std::string a = Tim("face.tim", 640, 256, 0, 480);
    // 330 = 5 * 64 + 10 and 300 = 256 + 44: page column 5 in the lower half, U 10 and V 44. At 15
    // bits a texel is one word, so U needs no scaling.
    const std::string b = Tim("sky.tim", 330, 300, 0, 0, 2);
    const std::string project = Project({a, b});

    CCliResult json = RunCli({"ids", project, "--format", "json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const auto ids = nlohmann::json::parse(json.out);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0]["path"], a);
    EXPECT_EQ(ids[0]["tpage"], 0x1A);
    EXPECT_EQ(ids[0]["clut"], 480 << 6);
    EXPECT_EQ(ids[0]["width"], 8);
    EXPECT_EQ(ids[1]["tpage"], (2 << 7) | 16 | 5);
    EXPECT_FALSE(ids[1].contains("clut")) << "15-bit entries have no CLUT ID";
    EXPECT_EQ(ids[1]["u"], 10);
    EXPECT_EQ(ids[1]["v"], 44);

    const std::string header = dir.File("textures.h");
    ASSERT_EQ(RunCli({"ids", project, "-o", header}).exitCode, 0);
    const auto bytes = ReadFileBytes(header);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("#ifndef P_KPJ_IDS_H"), std::string::npos) << "named after the project";
    // The header writes the IDs in decimal: 26 is the 0x1A checked in the JSON above.
    EXPECT_NE(text.find("#define FACE_TIM_TPAGE 26\n"), std::string::npos) << text;
    EXPECT_NE(text.find("#define SKY_TIM_U 10\n"), std::string::npos);
    EXPECT_EQ(RunCli({"ids", project, "--format", "xml"}).exitCode, 2);

    const std::string file = dir.File("ids.json");
    ASSERT_EQ(RunCli({"ids", project, "--format", "json", "-o", file}).exitCode, 0);
    const CCliResult piped = RunCli({"ids", project, "--format", "json", "-o", "-"});
    const auto written = ReadFileBytes(file);
    // The file, the explicit - and the default output without -o must all hold the same text.
    EXPECT_EQ(piped.out, std::string(written.begin(), written.end())) << "- is standard output";
    EXPECT_EQ(piped.out, json.out);
}

// Several CLUT rows, a 24-bit picture wider than any texture page, indices without a CLUT.
TEST_F(VramCommands, RulesAndIdsTakeEveryKindOfTim) {
    CTimRecipe rows = Tim4At(640, 0, 32, 400);
    rows.clutH = 3;
    // The block's length in bytes: 12 of header plus 3 rows of 16 words at 2 bytes each. It has to
    // change together with clutH and the 48 words below.
    rows.clutBnum = 12 + 3 * 32;
    rows.clut.assign(48, 0);
    const std::string paletted = Tim("rows.tim", rows);
    CTimRecipe wide;
    wide.flag = 3;
    // The width is in words: 300 * 2 bytes at 3 bytes a pixel make 200. Rows 250 to 259 cross the
    // boundary between two pages at 256.
    wide.pixX = 0, wide.pixY = 250, wide.pixW = 300, wide.pixH = 10; // 200 pixels, across rows 256 too
    wide.pixels.assign(300 * 10 * 2, 7);
    const std::string picture = Tim("movie.tim", wide);
    CTimRecipe bare = Tim4At(333, 100);
    // Without the 8 the flag says there is no CLUT block, while the depth stays 4-bit. The image
    // can still be sampled, so it keeps its texture page but gets no CLUT ID.
    bare.flag = 0;
    const std::string noClut = Tim("bare.tim", bare);
    const std::string project = Project({paletted, picture, noClut});

    const CCliResult rules = RunCli({"check", "--json", "--rules", project});
    EXPECT_EQ(rules.exitCode, 0) << rules.out << rules.err;
    EXPECT_EQ(nlohmann::json::parse(rules.out)["findings"].size(), 0u)
        << "a 24-bit picture is never sampled, so no texture page need hold it";

    const CCliResult json = RunCli({"ids", project, "--format", "json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const auto ids = nlohmann::json::parse(json.out);
    ASSERT_EQ(ids.size(), 3u);
    // Column 32 is 32 / 16 = 2, and the row goes in from bit 6 up: 400 * 64 + 2 = 25602. Each
    // further row adds 64, which gives 25666 and 25730.
    EXPECT_EQ(ids[0]["clut"], 400 << 6 | 2);
    EXPECT_EQ(ids[0]["cluts"], nlohmann::json({400 << 6 | 2, 401 << 6 | 2, 402 << 6 | 2}));
    EXPECT_FALSE(ids[1].contains("tpage") || ids[1].contains("u") || ids[1].contains("v")) << ids[1];
    EXPECT_EQ(ids[1]["width"], 200);
    EXPECT_TRUE(ids[2].contains("tpage"));
    EXPECT_FALSE(ids[2].contains("clut") || ids[2].contains("cluts")) << "no CLUT block, no CLUT ID";

    const CCliResult header = RunCli({"ids", project});
    ASSERT_EQ(header.exitCode, 0);
    // The first text runs on to the U line, so it also proves that no fourth CLUT ID follows the
    // three rows.
    for (const std::string line : {"#define ROWS_TIM_CLUT 25602\n#define ROWS_TIM_CLUT_1 25666\n"
                                   "#define ROWS_TIM_CLUT_2 25730\n#define ROWS_TIM_U",
                                   "#define MOVIE_TIM_WIDTH 200\n"})
        EXPECT_NE(header.out.find(line), std::string::npos) << line << "\n" << header.out;
    EXPECT_EQ(header.out.find("MOVIE_TIM_TPAGE"), std::string::npos);
    EXPECT_EQ(header.out.find("BARE_TIM_CLUT"), std::string::npos);

    // Every CLUT row counts for overlaps: a block over row 2 only meets it.
    CTimRecipe over = Tim15At(36, 402);
    over.pixW = 1, over.pixH = 1, over.pixels.assign(2, 0);
    // Project writes to the same p.kpj, so the project used above is replaced from here on.
    const CCliResult overlap = RunCli({"check", Project({paletted, Tim("over.tim", over)}), "--json"});
    EXPECT_EQ(overlap.exitCode, 1) << overlap.out;
}

TEST_F(VramCommands, ConvertExportsTheClutRowItIsGiven) {
    CTimRecipe rows = Tim4At(640, 0);
    rows.clutH = 3;
    rows.clutBnum = 12 + 3 * 32;
    rows.clut.clear();
    // The rows are all red, at 0, 80 and 160, so one palette entry tells which row was exported.
    // These are multiples of 8 and survive the cut to 5 bits unchanged.
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 16; ++i)
            rows.clut.push_back(ColourWord(static_cast<uint8_t>(80 * r), 0, 0));
    const std::string tim = Tim("rows.tim", rows);
    const std::string bmp = dir.File("rows.bmp");
    for (const int row : {0, 2}) {
        const CCliResult converted = RunCli({"convert", tim, bmp, "--clut-row", std::to_string(row)});
        ASSERT_EQ(converted.exitCode, 0) << converted.err;
        // A BMP's palette follows 14 bytes of file header and 40 of info header, and its entries
        // are stored blue, green, red. Byte 54 + 2 is therefore the red of entry 0.
        EXPECT_EQ(ReadFileBytes(bmp)[54 + 2], 80 * row) << "palette entry 0's red, row " << row;
    }
    const std::string out = dir.File("other.tim");
    // Row 1 is valid for this image, so the option is accepted but has no effect on a TIM.
    ASSERT_EQ(RunCli({"convert", tim, out, "--clut-row", "1"}).exitCode, 0);
    EXPECT_EQ(ReadFileBytes(out), ReadFileBytes(tim)) << "a TIM keeps its whole CLUT";

    CTimRecipe bare = Tim4At(320, 0);
    bare.flag = 0;
    const std::string noClut = Tim("bare.tim", bare);
    // Row 3 is one past the last of three, as rows count from 0. Without a CLUT even row 0 does
    // not exist.
    for (const auto& [input, row] : {std::pair{tim, "3"}, std::pair{noClut, "0"}}) {
        const CCliResult refused = RunCli({"convert", input, dir.File("no.bmp"), "--clut-row", row});
        EXPECT_EQ(refused.exitCode, 2) << input;
        EXPECT_NE(refused.err.find("--clut-row"), std::string::npos) << refused.err;
        EXPECT_FALSE(std::filesystem::exists(dir.File("no.bmp")));
    }
}

// Whatever the images' paths hold, the header compiles, names nothing C reserves, and keeps
// every path inside its comment.
TEST_F(VramCommands, IdsHeaderFromHostileNamesCompiles) {
    const std::string gcc = FindOnPath("gcc");
    if (gcc.empty())
        GTEST_SKIP() << "no gcc on PATH to compile the header with";
    for (const char* folder : {"tex*", "what?\?", "back\\slash", "a"})
        std::filesystem::create_directory(dir.Path() / folder);
    std::vector<std::string> paths;
    for (const char* name :
         {"tex*/a.tim", "what?\?/b.tim", "back\\slash/c.tim", "a/*b.tim", "line\nbreak.tim",
          "\xC3\xBCmlaut.tim", "\xFF\xFE.tim", "2d.tim", "int.tim", "_Bool.tim", "__x__.tim", "tail_.tim",
          "face.tim", "FACE.TIM", "face.Tim", "what?\?/face.tim"})
        paths.push_back(Tim(name, 0, 0, 0, 480));
    // A project name of its own sort, for the include guard.
    const std::string project = dir.File("_2 p*.kpj");
    WriteFileBytes(project, ProjectBytes(paths));
    const std::string header = dir.File("ids.h");
    const CCliResult result = RunCli({"ids", project, "-o", header});
    ASSERT_EQ(result.exitCode, 0) << result.err;

    const auto bytes = ReadFileBytes(header);
    const std::string text(bytes.begin(), bytes.end());
    std::istringstream lines(text);
    std::set<std::string> names;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("/*", 0) == 0) {
            EXPECT_EQ(line.find("*/"), line.size() - 2) << "a path ends its comment: " << line;
            EXPECT_EQ(line.find("??"), std::string::npos) << line;
            EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](unsigned char c) {
                return c >= 0x20 && c < 0x7F;
            })) << line;
        }
        std::istringstream words(line);
        std::string directive, name;
        words >> directive >> name;
        if (directive != "#define")
            continue;
        // insert reports false for a name already in the set, which is how two images sharing an
        // ID would show.
        EXPECT_TRUE(names.insert(name).second) << "defined twice: " << name;
        EXPECT_NE(name[0], '_') << name;
        EXPECT_EQ(name.find("__"), std::string::npos) << name;
    }
    // With 16 images that is 1 + 16 * 6 = 97. An image left out or an ID missing would pass the
    // checks above, but not this one.
    EXPECT_EQ(names.size(), 1 + paths.size() * 6) << "the guard and six IDs per image";

    // Included twice and used, in C's default dialect and in an ISO one, where trigraphs count.
    const std::string source = dir.File("use.c");
    // Included twice below, so the guard has to work as well.
    const std::string include = "#include \"" + header + "\"\n";
    // Initialisers at file scope must be constants, so each _TPAGE macro has to expand to a valid
    // constant expression. The closing 0 ends the list after the last comma.
    WriteFileBytes(source, [&] {
        std::string use = include + include + "int tpages[] = {";
        for (const std::string& name : names)
            if (name.ends_with("_TPAGE"))
                use += name + ", ";
        use += "0};\n";
        return std::vector<uint8_t>(use.begin(), use.end());
    }());
    for (const char* dialect : {"-std=gnu17", "-std=c99"}) {
        const CProcessResult compiled =
            RunProgram(gcc, {"-fsyntax-only", "-Wall", "-Werror", dialect, source});
        EXPECT_EQ(compiled.exitCode, 0) << dialect << "\n" << compiled.err << "\n" << text;
    }
}
