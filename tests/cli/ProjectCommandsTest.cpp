// korvex-cli's project commands: pack, check and export-all over the project document.
#include "CliRunner.h"
#include "FileHandle.h"
#include "ImageFixtures.h"
#include "PngFixtures.h"
#include "ProjectBytes.h"
#include "ProjectFolder.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

bool Contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

class ProjectCommands : public CProjectFolderTest {};

TEST_F(ProjectCommands, PackImportsInOrderRelativeToTheProjectOrFull) {
    const std::string a = Tim("a.tim", Tim4At(0, 0, 0, 480));
    const std::string b = Tim("b.tim", Tim4At(64, 0, 16, 480));
    const auto previous = std::filesystem::current_path();
    // The image arguments are relative and are looked up from the current folder, so it has to be
    // the test folder for both runs.
    std::filesystem::current_path(dir.Path());
    const CCliResult result = RunCli({"pack", "out.kpj", "b.tim", "./a.tim"});
    const CCliResult absolute = RunCli({"pack", "full.kpj", "b.tim", "./a.tim", "--absolute"});
    // Put back before the first ASSERT, since a failing ASSERT returns at once and would leave
    // later tests in this test's folder.
    std::filesystem::current_path(previous);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // Argument order is kept, and ./a.tim is stored without its leading ./ part.
    EXPECT_EQ(ReadFileBytes(dir.File("out.kpj")), ProjectBytes({"b.tim", "a.tim"}));
    ASSERT_EQ(absolute.exitCode, 0) << absolute.err;
    EXPECT_EQ(ReadFileBytes(dir.File("full.kpj")), ProjectBytes({b, a}));
}

TEST_F(ProjectCommands, PackReportsDuplicatesAndFailuresAndKeepsTheRest) {
    const std::string a = Tim("a.tim", Tim4At(0, 0, 0, 480));
    const std::string text = dir.File("notes.txt");
    WriteFileBytes(text, {'h', 'i'});
    const std::string out = dir.File("out.kpj");
    // a comes twice with a refused file in between: the run ends with 1, but the project is still
    // saved with the one good image, listed once.
    const CCliResult result = RunCli({"pack", out, a, text, a});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(Contains(result.err, FormatString(IDS_ALREADY_IN_PROJECT, a))) << result.err;
    EXPECT_TRUE(
        Contains(result.err, "korvex-cli: " + text + ": the file name does not end in .tim, .bmp or .png\n"))
        << result.err;
    EXPECT_FALSE(Contains(result.err, LoadString(IDS_CONVERT_BMP_QUESTION)));
    EXPECT_EQ(ReadFileBytes(out), ProjectBytes({"a.tim"}));
}

TEST_F(ProjectCommands, PackConvertsBmpAndPngImagesOnlyWhenAsked) {
    const std::string bmp = dir.File("pic.bmp");
    WriteFileBytes(bmp, MakeBmp({}));
    const std::string png = dir.File("art.png");
    WriteFileBytes(png, MakePng(IndexedPng(4, 16)));
    const std::string out = dir.File("out.kpj");

    // Without the option both files go into the project as they are and no TIM appears beside
    // them.
    ASSERT_EQ(RunCli({"pack", out, bmp, png}).exitCode, 0);
    EXPECT_EQ(ReadFileBytes(out), ProjectBytes({"pic.bmp", "art.png"}));
    EXPECT_FALSE(std::filesystem::exists(dir.File("pic.tim")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("art.tim")));

    // The same project file is written again and now holds the two TIM names alone, so pack
    // replaces the earlier list rather than adding to it.
    ASSERT_EQ(RunCli({"pack", out, bmp, png, "--convert-bmp"}).exitCode, 0);
    EXPECT_EQ(ReadFileBytes(out), ProjectBytes({"pic.tim", "art.tim"}));
    EXPECT_TRUE(std::filesystem::exists(dir.File("pic.tim")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("art.tim")));
}

TEST_F(ProjectCommands, PackThatCannotSaveLeavesTheOldProject) {
    const std::string out = dir.File("out.kpj");
    WriteFileBytes(out, {'o', 'l', 'd'});
    // With only the owner's read right left, saving has to fail, and the message gives the file
    // and the reason.
    std::filesystem::permissions(out, std::filesystem::perms::owner_read);
    const CCliResult result = RunCli({"pack", out, Tim("a.tim", Tim4At(0, 0, 0, 480))});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "korvex-cli: " + out + ": " + kReadOnlyFileReason + "\n");
    // The old bytes have to be whole, so a failed save may not have truncated the file first.
    EXPECT_EQ(ReadFileBytes(out), (std::vector<uint8_t>{'o', 'l', 'd'}));
}

TEST_F(ProjectCommands, CheckMarksOverlapsAndNamesThePairs) {
    // a's CLUT lies on b's pixels; c is apart from both.
    const std::string a = Tim("a.tim", Tim4At(0, 0, 320, 1));
    // a's CLUT covers (320, 1) to (336, 2) and b's pixels (320, 0) to (322, 2), so they share the
    // words 320 and 321 of row 1. The pair's kind names a's block first, hence CLUT/pixels.
    const std::string b = Tim("b.tim", Tim4At(320, 0, 16, 480));
    const std::string c = Tim("c.tim", Tim4At(512, 0, 32, 480));
    const std::string project = Project({a, b, c});

    const CCliResult lines = RunCli({"check", project});
    EXPECT_EQ(lines.exitCode, 1) << lines.err;
    EXPECT_EQ(lines.out, "entry\t" + a + "\t4-bit\t0\t0\t2\t2\t8\t2\t320\t1\t16\t1\toverlap\nentry\t" + b +
                             "\t4-bit\t320\t0\t2\t2\t8\t2\t16\t480\t16\t1\toverlap\nentry\t" + c +
                             "\t4-bit\t512\t0\t2\t2\t8\t2\t32\t480\t16\t1\tok\noverlap\t" + a + "\t" + b +
                             "\tCLUT/pixels\n");

    const CCliResult json = RunCli({"check", "--json", project});
    EXPECT_EQ(json.exitCode, 1);
    const nlohmann::json report = nlohmann::json::parse(json.out, nullptr, false);
    ASSERT_TRUE(report.is_object()) << json.out;
    ASSERT_EQ(report["entries"].size(), 3u);
    EXPECT_EQ(report["entries"][0]["path"], a);
    EXPECT_EQ(report["entries"][0]["clutX"], 320);
    EXPECT_EQ(report["entries"][0]["overlap"], true);
    EXPECT_EQ(report["entries"][2]["overlap"], false);
    // The paths are pasted into the JSON text unescaped, which works as long as they hold no quote
    // or backslash.
    EXPECT_EQ(report["overlaps"], nlohmann::json::parse(R"([{"a": ")" + a + R"(", "b": ")" + b +
                                                        R"(", "blocks": ["CLUT/pixels"]}])"));
}

TEST_F(ProjectCommands, CheckTextStopsAtAThousandPairsUnlessAskedForAll) {
    // 46 copies of one image overlap in 1,035 pairs.
    const std::string a = Tim("a.tim", Tim4At(0, 0, 0, 480));
    const std::string project = Project(std::vector<std::string>(46, a));
    const auto lineCount = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };

    const CCliResult capped = RunCli({"check", project});
    EXPECT_EQ(capped.exitCode, 1);
    // One row for each of the 46 listed images, which the cap does not touch, and then the first
    // 1,000 pairs.
    EXPECT_EQ(lineCount(capped.out), 46 + 1000);
    EXPECT_TRUE(capped.err.ends_with("\nkorvex-cli: 35 more overlapping pairs (--all lists every pair)\n"))
        << capped.err.substr(capped.err.size() - 200);

    const CCliResult all = RunCli({"check", "--all", project});
    EXPECT_EQ(all.exitCode, 1);
    EXPECT_EQ(lineCount(all.out), 46 + 1035);

    const CCliResult json = RunCli({"check", "--json", project});
    const nlohmann::json report = nlohmann::json::parse(json.out, nullptr, false);
    ASSERT_TRUE(report.is_object());
    // JSON is not capped: all 1,035 pairs are there without --all.
    EXPECT_EQ(report["overlaps"].size(), 1035u);
}

TEST_F(ProjectCommands, CheckWithAnImageMissingReportsTheRestAndFails) {
    const std::string a = Tim("a.tim", Tim4At(0, 0, 0, 480));
    const std::string gone = dir.File("gone.tim");
    // The missing image is listed first, so the run must carry on past it to report a.
    const CCliResult result = RunCli({"check", "--json", Project({gone, a})});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, gone + ": error: missing: " + std::strerror(ENOENT) + "\n");
    const nlohmann::json report = nlohmann::json::parse(result.out, nullptr, false);
    ASSERT_TRUE(report.is_object()) << result.out;
    // JSON leaves the failed image out of the entries, whereas the text form keeps a row for it
    // with the status missing.
    EXPECT_EQ(report["entries"].size(), 1u);
    EXPECT_EQ(report["overlaps"], nlohmann::json::array());
}

TEST_F(ProjectCommands, CheckAndExportAllRefuseFilesThatAreNotProjects) {
    const std::string a = Tim("a.tim", Tim4At(0, 0, 0, 480));
    std::vector<uint8_t> short_ = ProjectBytes({a});
    // The image count follows the four-byte tag, low byte first. The project holds one image and
    // now claims two, so the file ends where the second should begin.
    short_[4] = 2;
    const std::string truncated = dir.File("short.kpj");
    WriteFileBytes(truncated, short_);
    // Setting the top byte as well makes the count 0x7F000002, over two thousand million; such a
    // count gets a message of its own, apart from the one for a file cut short.
    short_[7] = 0x7F; // a count no file of this size can hold
    const std::string overcounted = dir.File("overcounted.kpj");
    WriteFileBytes(overcounted, short_);
    const std::string other = dir.File("other.kpj");
    // A full header with a count of 0, so the wrong tag alone is the reason to refuse it.
    WriteFileBytes(other, CByteWriter().U32(17).U32(0).bytes);
    for (const std::string command : {"check", "export-all"}) {
        for (const std::string& file : {truncated, overcounted, other, dir.File("missing.kpj")}) {
            SCOPED_TRACE(command + " " + file);
            const CCliResult result = RunCli({command, file});
            // A project that cannot be read ends with 2 and prints nothing on standard output; one
            // that opens but has an image that fails to load gives 1 instead.
            EXPECT_EQ(result.exitCode, 2);
            EXPECT_EQ(result.out, "");
            EXPECT_NE(result.err, "");
        }
    }
    EXPECT_EQ(RunCli({"check", other}).err,
              "korvex-cli: " + other + ": the file does not begin with the project format tag\n");
    EXPECT_EQ(RunCli({"check", truncated}).err, "korvex-cli: " + truncated + ": the file is cut short\n");
    EXPECT_EQ(RunCli({"check", overcounted}).err,
              "korvex-cli: " + overcounted + ": the file is too short for the number of images it lists\n");
}

TEST_F(ProjectCommands, ExportAllWritesBesideTheSourcesAndCounts) {
    const std::string a = Tim("a.tim", Tim4At(0, 0, 0, 480));
    const std::string bmp = dir.File("b.bmp");
    WriteFileBytes(bmp, MakeBmp({}));
    const std::string project = Project({a, bmp});

    const CCliResult result = RunCli({"export-all", project});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The count covers a.tim too: a TIM source is written over itself, as the read-only case below
    // shows.
    EXPECT_EQ(result.out, FormatString(IDS_EXPORT_ALL_DONE, "2") + "\n");
    EXPECT_TRUE(std::filesystem::exists(dir.File("b.tim")));
    // The project is left alone and still lists b.bmp, not the new b.tim.
    EXPECT_EQ(ReadFileBytes(project), ProjectBytes({a, bmp}));

    // Now a.tim cannot be written; it is first in the list, so the count of 1 shows that the
    // export goes on to the BMP.
    std::filesystem::permissions(a, std::filesystem::perms::owner_read);
    const CCliResult failed = RunCli({"export-all", project});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.out, FormatString(IDS_EXPORT_ALL_DONE, "1") + "\n");
    EXPECT_EQ(failed.err, "korvex-cli: " + a + ": " + kReadOnlyFileReason + "\n");
}

TEST(ProjectCommandsHelp, EveryProjectCommandHasHelp) {
    for (const auto& [command, mentions] : std::vector<std::pair<std::string, std::string>>{
             {"pack", "--convert-bmp"}, {"check", "--json"}, {"export-all", "PROJECT"}}) {
        const CCliResult result = RunCli({command, "--help"});
        EXPECT_EQ(result.exitCode, 0) << command;
        EXPECT_TRUE(Contains(result.out, mentions)) << command << ": " << result.out;
    }
}

// A packed project folder renamed, as a clone or another user's home would place it: every
// command that opens it finds every image, from any current folder.
TEST_F(ProjectCommands, MovedProjectFolderOpensForEveryCommand) {
    const std::filesystem::path proj = dir.Path() / "proj";
    std::filesystem::create_directories(proj / "art");
    WriteFileBytes((proj / "a.tim").string(), MakeTim(Tim4At(0, 0, 0, 480)));
    WriteFileBytes((proj / "art" / "b.tim").string(), MakeTim(Tim4At(64, 0, 16, 480)));
    ASSERT_EQ(
        RunCli({"pack", (proj / "p.kpj").string(), (proj / "a.tim").string(), (proj / "art/b.tim").string()})
            .exitCode,
        0);
    // pack stored the paths relative to the project, so renaming the folder moves project and
    // images together and the stored paths stay right.
    std::filesystem::rename(proj, dir.Path() / "proj2");
    const std::string project = dir.File("proj2/p.kpj");
    const std::vector<std::vector<std::string>> commands = {
        {"check", project},
        {"ids", project},
        {"render", project, "-o", dir.File("map.png")},
        {"export-all", project},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.front());
        const CCliResult result = RunCli(command);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        // An empty standard error also shows that the images were found where the paths say, since
        // one found by searching gives a warning line.
        EXPECT_EQ(result.err, "");
    }
    // The rows give the path under the new folder name, not the one packed.
    EXPECT_TRUE(Contains(RunCli({"check", project}).out, dir.File("proj2/art/b.tim")));
}

// Full paths from before the move: each image found by its trailing parts is one warning line,
// and the exit code stays 0 (none with --quiet); --no-search makes such an image fail to load.
TEST_F(ProjectCommands, ImagesGoneFromFullPathsAreFoundUnlessTurnedOff) {
    const std::filesystem::path proj = dir.Path() / "proj2";
    std::filesystem::create_directories(proj / "art");
    WriteFileBytes((proj / "art" / "a.tim").string(), MakeTim(Tim4At(0, 0, 0, 480)));
    // No folder named proj exists here. The image is found because the trailing art/a.tim of the
    // stored path, put behind the project's own folder, names a real file.
    const std::string stored = dir.File("proj/art/a.tim");
    const std::string project = (proj / "p.kpj").string();
    WriteFileBytes(project, ProjectBytes({stored}));

    for (const char* command : {"check", "ids", "export-all"}) {
        SCOPED_TRACE(command);
        const CCliResult found = RunCli({command, project});
        EXPECT_EQ(found.exitCode, 0) << found.err;
        // The whole of standard error is compared, so the warning appears once and nothing follows
        // it.
        EXPECT_EQ(found.err, "korvex-cli: " + stored + ": not found there; using " +
                                 (proj / "art/a.tim").string() + "\n");

        const CCliResult unsearched = RunCli({command, "--no-search", project});
        EXPECT_EQ(unsearched.exitCode, 1);
        // check writes a compiler-style line that begins with the path, while the other two begin
        // with the program's name.
        const std::string failure =
            command == std::string("check") ? stored + ": error: missing: " : "korvex-cli: " + stored + ": ";
        EXPECT_TRUE(Contains(unsearched.err, failure)) << unsearched.err;
        EXPECT_FALSE(Contains(unsearched.err, "using")) << unsearched.err;
    }
    // The warning does not fail the command, so --quiet leaves it out.
    for (const char* command : {"check", "export-all"}) {
        SCOPED_TRACE(command);
        const CCliResult quiet = RunCli({command, "--quiet", project});
        EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
        EXPECT_EQ(quiet.out + quiet.err, "");
    }
    // render needs an output file as well, so it is run apart from the loop; the missing image
    // makes it fail too.
    EXPECT_EQ(RunCli({"render", "--no-search", project, "-o", dir.File("map.png")}).exitCode, 1);
}

} // namespace
