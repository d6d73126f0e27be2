// What a build log shows of a layout: the compiler-style lines on standard error, --quiet, the
// kinds and statuses of check's rows, and the versioned JSON.
#include "CliRunner.h"
#include "ProjectFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

class ProblemLines : public CProjectFolderTest {};

// Works on its own copy of the line. The search goes on after the inserted path, so text inside a
// path is not taken for the same placeholder again and the loop ends.
std::string Filled(std::string line, const std::string& a, const std::string& b) {
    for (const auto& [name, path] : {std::pair{std::string("{a}"), a}, std::pair{std::string("{b}"), b}})
        for (size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + path.size()))
            line.replace(at, name.size(), path);
    return line;
}

TEST_F(ProblemLines, EveryRuleOverlapAndMissingImageIsOneLineNamingTheFile) {
    // Tim4At takes the pixel position and then the CLUT position; its image covers 2 x 2 words and
    // its CLUT 16 x 1. In the first case the blocks at (0, 0) and (1, 1) share only the word (1,
    // 1), while the CLUTs at X 0 and 16 just touch and do not count as meeting. In every overlap
    // case the line is for the later image and names the earlier one.
    const struct {
        const char* name;
        CTimRecipe first, second;
        // Overlaps are found without an option; the alignment, page and VRAM rules are asked for
        // with --rules, and a reserved area is checked as soon as --reserve names it.
        std::vector<std::string> options;
        std::string line; // {a} and {b} standing for the paths of the first and second image
    } cases[] = {
        {"pixels/pixels",
         Tim4At(0, 0, 0, 480),
         Tim4At(1, 1, 16, 480),
         {},
         "{b}: error: overlap: its pixels meet the pixels of {a}"},
        {"pixels/CLUT",
         Tim4At(0, 0, 0, 480),
         Tim4At(64, 0, 0, 1),
         {},
         "{b}: error: overlap: its CLUT meets the pixels of {a}"},
        {"CLUT/pixels",
         Tim4At(64, 0, 0, 1),
         Tim4At(0, 0, 0, 480),
         {},
         "{b}: error: overlap: its pixels meet the CLUT of {a}"},
        {"CLUT/CLUT",
         Tim4At(0, 0, 0, 480),
         Tim4At(64, 0, 0, 480),
         {},
         "{b}: error: overlap: its CLUT meets the CLUT of {a}"},
        {"two kinds at once",
         Tim4At(0, 0, 0, 480),
         Tim4At(1, 0, 0, 480),
         {},
         "{b}: error: overlap: its pixels meet the pixels of {a}; its CLUT meets the CLUT of {a}"},
        {"outside-vram",
         Tim4At(0, 0, 0, 480),
         Tim4At(64, 0, 0, 512),
         {"--rules"},
         "{b}: error: outside-vram: clut: the block (0, 512) to (16, 513) reaches outside the 1024 x 512 "
         "VRAM"},
        {"clut-x-align",
         Tim4At(0, 0, 0, 480),
         Tim4At(64, 0, 24, 480),
         {"--rules"},
         "{b}: error: clut-x-align: clut: the CLUT's X 24 is not a multiple of 16 (the console drops the low "
         "four bits)"},
        {"texture-page",
         Tim4At(63, 0, 0, 480),
         Tim4At(128, 0, 16, 480),
         {"--rules"},
         "{a}: error: texture-page: pixels: the block (63, 0) to (65, 2) does not fit one texture page "
         "(columns 0 to 64, rows 0 to 256)"},
        {"reserved",
         Tim4At(0, 0, 0, 480),
         Tim4At(64, 0, 16, 480),
         {"--reserve", "60,0,8,8"},
         "{b}: error: reserved: pixels: the block (64, 0) to (66, 2) meets the reserved area (60, 0) to (68, "
         "8)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes the same two file names again, so the paths in the project stay the
        // same and only the positions change.
        const std::string a = Tim("a.tim", c.first);
        const std::string b = Tim("b.tim", c.second);
        std::vector<std::string> args = {"check", Project({a, b})};
        args.insert(args.end(), c.options.begin(), c.options.end());
        // The problem lines go to standard error in both forms, so asking for JSON does not
        // replace them.
        for (const bool json : {false, true}) {
            std::vector<std::string> run = args;
            if (json)
                run.push_back("--json");
            const CCliResult result = RunCli(run);
            EXPECT_EQ(result.exitCode, 1);
            // Comparing the whole of standard error shows that two kinds of overlap in one pair
            // still make a single line and that nothing else is printed.
            EXPECT_EQ(result.err, Filled(c.line, a, b) + "\n");
        }
    }

    // This image is listed but never written, so opening it fails with ENOENT, whose system text
    // ends the line.
    const std::string gone = dir.File("gone.tim");
    const std::string a = Tim("a.tim", Tim4At(0, 0, 0, 480));
    const CCliResult missing = RunCli({"check", Project({a, gone})});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, gone + ": error: missing: " + std::strerror(ENOENT) + "\n");
}

TEST_F(ProblemLines, PairsPastTheCapAreCountedInOneLine) {
    // 46 copies of one image overlap in 1,035 pairs.
    const std::string a = Tim("a.tim", Tim4At(0, 0, 0, 480));
    // The same path is listed 46 times, and 46 * 45 / 2 gives the pairs.
    const std::string project = Project(std::vector<std::string>(46, a));
    const auto lineCount = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };

    const CCliResult capped = RunCli({"check", "--quiet", project});
    EXPECT_EQ(capped.exitCode, 1);
    // A thousand pairs are printed, and one more line counts the 1,035 - 1,000 = 35 left out.
    EXPECT_EQ(lineCount(capped.err), 1000 + 1);
    EXPECT_TRUE(capped.err.ends_with("\nkorvex-cli: 35 more overlapping pairs (--all lists every pair)\n"))
        << capped.err.substr(capped.err.size() - 200);
    EXPECT_EQ(lineCount(RunCli({"check", "--quiet", "--all", project}).err), 1035);
}

TEST_F(ProblemLines, RowsSayTheirKindAndAnEntryItsWorstFinding) {
    // a breaks a rule and overlaps b; b only overlaps; c is fine; gone does not load.
    const std::string a = Tim("a.tim", Tim4At(0, 0, 8, 480));
    // The pixels share column 1, as a covers columns 0 and 1 and b covers 1 and 2; the CLUTs, at 8
    // to 24 and 32 to 48, stay apart.
    const std::string b = Tim("b.tim", Tim4At(1, 0, 32, 480));
    const std::string c = Tim("c.tim", Tim4At(512, 0, 48, 480));
    const std::string gone = dir.File("gone.tim");
    const std::string project = Project({a, gone, b, c});

    const CCliResult result = RunCli({"check", "--rules", project});
    EXPECT_EQ(result.exitCode, 1);
    // Entry rows come first in project order, then the pairs, then the broken rules. The missing
    // image keeps its place with dashes in the eleven columns between path and status, and a shows
    // the rule rather than its overlap because the rule ranks higher.
    EXPECT_EQ(result.out,
              "entry\t" + a + "\t4-bit\t0\t0\t2\t2\t8\t2\t8\t480\t16\t1\tclut-x-align\n" + "entry\t" + gone +
                  "\t---\t---\t---\t---\t---\t---\t---\t---\t---\t---\t---\tmissing\n" + "entry\t" + b +
                  "\t4-bit\t1\t0\t2\t2\t8\t2\t32\t480\t16\t1\toverlap\n" + "entry\t" + c +
                  "\t4-bit\t512\t0\t2\t2\t8\t2\t48\t480\t16\t1\tok\n" + "overlap\t" + a + "\t" + b +
                  "\tpixels/pixels\n" + "rule\t" + a +
                  "\tclut\tclut-x-align\tthe CLUT's X 8 is not a multiple of 16 (the console drops "
                  "the low four bits)\n");
    // Without --rules the broken rule is not looked for, so the overlap is a's worst.
    EXPECT_TRUE(RunCli({"check", project})
                    .out.starts_with("entry\t" + a + "\t4-bit\t0\t0\t2\t2\t8\t2\t8\t480\t16\t1\toverlap\n"));
}

TEST_F(ProblemLines, QuietPrintsOnlyProblemsAndFailures) {
    const std::string a = Tim("a.tim", Tim4At(0, 0, 0, 480));
    const std::string b = Tim("b.tim", Tim4At(64, 0, 16, 480));
    const std::string project = Project({a, b});
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"check", "--quiet", "--rules", project},
             {"export-all", "--quiet", project},
             {"pack", "--quiet", dir.File("q.kpj"), a, b},
         }) {
        SCOPED_TRACE(args[0]);
        const CCliResult result = RunCli(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");
    }

    // b's CLUT moves to a multiple of 16; the move is not printed, the failing check is.
    Tim("b.tim", Tim4At(64, 0, 24, 480));
    // Since the move is silent, the check after it is what shows that the new position reached the
    // file.
    const CCliResult arranged = RunCli({"arrange", "--quiet", project});
    EXPECT_EQ(arranged.exitCode, 0) << arranged.err;
    EXPECT_EQ(arranged.out + arranged.err, "");
    EXPECT_EQ(RunCli({"check", "--quiet", "--rules", project}).exitCode, 0);

    Tim("b.tim", Tim4At(1, 0, 16, 480));
    const CCliResult overlap = RunCli({"check", "--quiet", project});
    EXPECT_EQ(overlap.exitCode, 1);
    EXPECT_EQ(overlap.out, "");
    EXPECT_EQ(overlap.err, b + ": error: overlap: its pixels meet the pixels of " + a + "\n");

    // The reserved area is the whole 1024 x 512 VRAM, so no place can be found; the image stays
    // put and the command fails with the reason even under --quiet.
    const CCliResult full = RunCli({"arrange", "--quiet", project, "--reserve", "0,0,1024,512"});
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_EQ(full.out, "");
    EXPECT_TRUE(
        full.err.starts_with(a + ": error: reserved: pixels: no free place in VRAM; left where it was\n"))
        << full.err;
}

// Two pixels of 24 bits in three words, on two rows.
CTimRecipe TwentyFourBitTim() {
    CTimRecipe recipe;
    recipe.flag = 3;
    recipe.pixW = 3;
    recipe.pixH = 2;
    // 3 words x 2 rows x 2 bytes make 12 bytes; one row of 6 bytes holds two pixels of 3 bytes.
    recipe.pixels.assign(12, 0x40);
    return recipe;
}

TEST_F(ProblemLines, JsonGivesTheBitsOfEveryDepthAndItsVersion) {
    const struct {
        CTimRecipe recipe;
        int depth, bits;
    } cases[] = {
        {Tim4At(0, 0, 0, 480), 1, 4},
        {EightBitRecipe(), 2, 8},
        {Tim15At(640, 0), 3, 15},
        {TwentyFourBitTim(), 4, 24},
    };
    std::vector<std::string> files;
    for (const auto& c : cases)
        files.push_back(Tim("d" + std::to_string(c.bits) + ".tim", c.recipe));
    std::vector<std::string> info = {"info", "--json"};
    info.insert(info.end(), files.begin(), files.end());
    const nlohmann::json infos = nlohmann::json::parse(RunCli(info).out);
    // Only the output is read, so it does not matter whether the check itself finds problems among
    // these images.
    const nlohmann::json checked = nlohmann::json::parse(RunCli({"check", "--json", Project(files)}).out);
    ASSERT_EQ(infos.size(), std::size(cases));
    ASSERT_EQ(checked["entries"].size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(files[i]);
        for (const nlohmann::json& entry : {infos[i], checked["entries"][i]}) {
            EXPECT_EQ(entry["depth"], cases[i].depth);
            EXPECT_EQ(entry["bits"], cases[i].bits);
        }
    }

    const CCliResult version = RunCli({"--version", "--json"});
    EXPECT_EQ(version.exitCode, 0);
    // With exceptions off, bad text gives a discarded value that is not an object, so the next
    // line fails with the output shown instead of a throw.
    const nlohmann::json parsed = nlohmann::json::parse(version.out, nullptr, false);
    ASSERT_TRUE(parsed.is_object()) << version.out;
    EXPECT_EQ(parsed.size(), 3u);
    EXPECT_TRUE(parsed["version"].is_string());
    EXPECT_TRUE(parsed["commit"].is_string());
    EXPECT_EQ(parsed["jsonVersion"], 1);
    // rfind from position 0 can only match at the start, so 0 means the line begins with the same
    // version as the JSON.
    EXPECT_EQ(RunCli({"--version"}).out.rfind("korvex-cli " + parsed["version"].get<std::string>(), 0), 0u);
}

} // namespace
