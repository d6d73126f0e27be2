// korvex-cli arrange: the moves it prints, the files it writes (only the TIMs that moved, the
// project file only when BMP or PNG images became TIM files) and what it refuses.
#include "CliRunner.h"
#include "ImageFixtures.h"
#include "PngFixtures.h"
#include "ProjectBytes.h"
#include "ProjectFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sys/stat.h>

namespace {

// Two 320 x 240 buffers, one above the other: together they take X 0 to 319 and Y 0 to 479.
const std::vector<std::string> kDisplayBuffers = {"--reserve", "0,0,320,240", "--reserve", "0,240,320,240"};

// Takes the first list by value, so a braced command can be extended with shared options such as
// kDisplayBuffers.
std::vector<std::string> Args(std::vector<std::string> args, const std::vector<std::string>& more = {}) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Compares the whole project folder before and after a command, so a changed, added or deleted
// file shows up, a leftover temporary included.
class CliArrange : public CProjectFolderTest {
protected:
    // Every file of the folder with its bytes.
    std::map<std::string, std::vector<uint8_t>> Files() const {
        // Keyed by full path, the form in which the images and arrange's output name the files.
        // Subfolders are not entered.
        std::map<std::string, std::vector<uint8_t>> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            files[entry.path().string()] = ReadFileBytes(entry.path().string());
        return files;
    }
};

} // namespace

// The first image in the project keeps its place and the later one that collides with it has to
// move. The CLUT of c at 8,300 breaks two rules: X is not a multiple of 16, and row 300 lies in
// the second buffer.
TEST_F(CliArrange, MovesOnlyWhatBreaksARuleRewritesThoseTimsAndTheProjectChecksClean) {
    const std::string a = Tim("a.tim", Tim4At(320, 0, 320, 480));
    const std::string b = Tim("b.tim", Tim4At(320, 0, 320, 480)); // on a, both blocks
    const std::string c = Tim("c.tim", Tim4At(100, 100, 8, 300)); // on a display buffer, CLUT at X 8
    const std::string d = Tim("d.tim", Tim15At(640, 0));          // correct
    const std::string project = Project({a, b, c, d});
    const auto before = Files();

    const CCliResult result = RunCli(Args({"arrange", project}, kDisplayBuffers));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    std::istringstream lines(result.out);
    std::vector<std::string> moved;
    for (std::string line; std::getline(lines, line);) {
        // A line reads like "PATH: clut 8,300 -> ...". The path and the word after the colon are
        // kept, giving "PATH clut"; the new position is left out because the test does not fix
        // where a block lands.
        const size_t colon = line.find(": ");
        ASSERT_NE(colon, std::string::npos) << line;
        moved.push_back(line.substr(0, colon) + " " +
                        line.substr(colon + 2, line.find(' ', colon + 2) - colon - 2));
    }
    // Moves come in project order, with an image's pixels before its CLUT. Nothing is printed for
    // a and d, which stay.
    EXPECT_EQ(moved, (std::vector<std::string>{b + " pixels", b + " clut", c + " pixels", c + " clut"}))
        << result.out;
    EXPECT_NE(result.out.find(c + ": clut 8,300 -> "), std::string::npos) << result.out;

    const auto after = Files();
    // The project file is among these paths and must also be unchanged, since no image was
    // converted. A file that disappeared makes at() throw, which fails the test.
    for (const auto& [path, bytes] : before)
        if (path == b || path == c)
            EXPECT_NE(after.at(path), bytes) << path << " moved and is rewritten";
        else
            EXPECT_EQ(after.at(path), bytes) << path << " is left alone";
    // The check gets the same reserved areas as arrange; without them it would not notice an image
    // left on a display buffer.
    const CCliResult check = RunCli(Args({"check", "--rules", project}, kDisplayBuffers));
    EXPECT_EQ(check.exitCode, 0) << check.out;

    // Arranged, nothing is left to fix.
    const CCliResult again = RunCli(Args({"arrange", project}, kDisplayBuffers));
    // A second run on the result must find nothing to move, print nothing and write nothing.
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(Files(), after);
}

// Both images start on the same spot, so there is at least one move to report. The folder is
// compared at the end because the report alone would not show a stray write.
TEST_F(CliArrange, DryRunReportsAsJsonAndWritesNothing) {
    const std::string a = Tim("a.tim", Tim4At(320, 0));
    const std::string b = Tim("b.tim", Tim4At(320, 0));
    const std::string project = Project({a, b});
    const auto before = Files();
    const CCliResult result = RunCli({"arrange", project, "--all", "--dry-run", "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const nlohmann::json report = nlohmann::json::parse(result.out);
    ASSERT_FALSE(report["moves"].empty()) << result.out;
    for (const nlohmann::json& move : report["moves"]) {
        EXPECT_TRUE(move["path"] == a || move["path"] == b) << move;
        EXPECT_TRUE(move["block"] == "pixels" || move["block"] == "clut") << move;
        // A block that stays where it was is not a move, even with --all.
        EXPECT_NE(move["from"], move["to"]) << move;
    }
    // Lists the files written, so it stays empty in a dry run although there are moves.
    EXPECT_TRUE(report["written"].empty());
    EXPECT_TRUE(report["unplaced"].empty());
    EXPECT_EQ(Files(), before);
}

// Without --convert-bmp the command stops before it writes anything, and names every image in the
// way. With it, each image gets a TIM beside it and the project lists that TIM in the same
// position.
TEST_F(CliArrange, BmpAndPngEntriesAreRefusedUnlessConvertedToTimsTheProjectThenNames) {
    const std::string a = Tim("a.tim", Tim4At(320, 0));
    const std::string bmp = dir.File("pic.bmp");
    WriteFileBytes(bmp, MakeBmp({}));
    // The upper-case extension must be recognised as PNG too, and becomes art.tim.
    const std::string png = dir.File("art.PNG");
    WriteFileBytes(png, MakePng(IndexedPng(4, 16)));
    const std::string project = Project({a, bmp, png});
    const auto before = Files();

    const CCliResult refused = RunCli({"arrange", project});
    EXPECT_EQ(refused.exitCode, 2);
    // rfind with position 0 matches only at the start, so this tests the beginning of the message.
    EXPECT_EQ(refused.err.rfind("korvex-cli: BMP and PNG images cannot keep a VRAM position", 0), 0u)
        << refused.err;
    EXPECT_NE(refused.err.find(bmp + ", " + png + "\n"), std::string::npos) << refused.err;
    EXPECT_EQ(Files(), before);

    const CCliResult converted = RunCli(Args({"arrange", project, "--convert-bmp"}, kDisplayBuffers));
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    EXPECT_NE(converted.out.find(bmp + ": converted to " + dir.File("pic.tim") + "\n"), std::string::npos)
        << converted.out;
    // Compares the whole project file, so the order of the entries is checked along with their
    // names.
    EXPECT_EQ(ReadFileBytes(project), ProjectBytes({"a.tim", "pic.tim", "art.tim"}))
        << "the project names the new TIM files, relative to its folder as every save stores them";
    EXPECT_EQ(ReadFileBytes(bmp), before.at(bmp)) << "the image itself stays";
    const CCliResult check = RunCli(Args({"check", "--rules", project}, kDisplayBuffers));
    EXPECT_EQ(check.exitCode, 0) << check.out;
}

// Covers three outcomes: a block without room fails the run, an image that does not load fails it
// too, and a block wider than a texture page only earns a warning.
TEST_F(CliArrange, NoPlaceOrAnImageThatDoesNotLoadWritesNothing) {
    const std::string a = Tim("a.tim", Tim4At(320, 0));
    const std::string b = Tim("b.tim", Tim4At(320, 0));
    // 64 words wide and 64 rows high, so it cannot fit in the 12 rows left by the first run below.
    const std::string big = Tim("big.tim", TimOfWords(2, 64, 64, {}));
    const std::string wide = Tim("wide.tim", TimOfWords(8, 80, 2, {})); // 320 texels: too wide for a page
    const std::string project = Project({a, b, big});
    const auto before = Files();

    // 12 rows are left: room for the small ones, not for 64 rows.
    const CCliResult full = RunCli({"arrange", project, "--all", "--reserve", "0,0,1024,500"});
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_NE(full.err.find(big + ": error: reserved: pixels: no free place in VRAM"), std::string::npos)
        << full.err;
    EXPECT_NE(full.err.find("korvex-cli: nothing was written"), std::string::npos) << full.err;
    EXPECT_EQ(Files(), before);

    // The project still lists b, which now fails to load.
    std::filesystem::remove(b);
    const CCliResult missing = RunCli({"arrange", project});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("korvex-cli: nothing was written"), std::string::npos) << missing.err;
    // Only a is compared, because the folder has changed by the removal of b.
    EXPECT_EQ(ReadFileBytes(a), before.at(a));

    // A block too large for a page is placed all the same, with a warning.
    const std::string project2 = Project({a, wide});
    const CCliResult warned = RunCli({"arrange", project2, "--all"});
    EXPECT_EQ(warned.exitCode, 0) << warned.err;
    // The whole of stderr is compared, so a second message for the same block would fail here.
    EXPECT_EQ(warned.err,
              wide + ": warning: texture-page: pixels: too large for one texture page; placed without "
                     "overlaps, but not addressable as one texture\n");
}

// The new layout is written all or none: one moved file that cannot be written is named with
// its reason, and no other moved file changes.
TEST_F(CliArrange, AFileThatCannotBeWrittenLeavesEveryFileAsItWas) {
    // All three share one spot, so b and c both have to move. The folder comparison at the end
    // shows that c, which could be written, was held back because of b.
    const std::string a = Tim("a.tim", Tim4At(320, 0, 320, 480));
    const std::string b = Tim("b.tim", Tim4At(320, 0, 320, 480));
    const std::string c = Tim("c.tim", Tim4At(320, 0, 320, 480));
    ::chmod(b.c_str(), 0444);
    const std::string project = Project({a, b, c});
    const auto before = Files();
    const CCliResult result = RunCli({"arrange", project});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("korvex-cli: " + b + ": the file is read-only"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("korvex-cli: nothing was written"), std::string::npos) << result.err;
    EXPECT_EQ(Files(), before);
}

// SIGTERM while the moved files are synced ends arrange by that signal, with every file as it
// was and none of the many temporaries left.
TEST_F(CliArrange, TerminationWhileWritingLeavesEveryFileAsItWas) {
    // At most one of the 120 images can keep the shared spot, so at least 119 files must be
    // written and the signal finds plenty of unfinished work.
    std::vector<std::string> paths;
    for (int i = 0; i < 120; ++i)
        paths.push_back(Tim("s" + std::to_string(i) + ".tim", Tim4At(320, 0, 320, 480)));
    const std::string project = Project(paths);
    const auto before = Files();
    // AddressSanitizer refuses to start when another library is preloaded ahead of its runtime.
    // verify_asan_link_order=0 turns that check off; options already set are kept in front, joined
    // with a colon.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const CCliResult result = RunProgram(
        KORVEX_CLI_PATH, {"arrange", project},
        {std::string("LD_PRELOAD=") + KORVEX_SIGNAL_SHIM,
         "KORVEX_TEST_SIGNAL_AT_FSYNC=" + std::to_string(SIGTERM),
         std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "verify_asan_link_order=0"});
    // RunProgram gives -1 for a program ended by a signal. An ordinary error exit would be 1 or 2,
    // so this tells the two apart.
    EXPECT_EQ(result.exitCode, -1) << "ended by the signal: " << result.err;
    EXPECT_EQ(Files(), before);
}
