// export-all --out-dir: the TIM files under the folder given, at the images' places in the
// project's folder, and nothing written when two would land on one file or on the project's own.
#include "CliRunner.h"
#include "ImageFixtures.h"
#include "ProjectBytes.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A project game/p.kpj of the given images, which are made (by their extension) under one folder;
// the paths of the cases are relative to it.
class ExportOutDir : public testing::Test {
protected:
    // The path is tidied as text only and links are not followed, so Path("link") still names the
    // link and not the folder behind it.
    std::string Path(const std::string& relative) const {
        return (root.Path() / relative).lexically_normal().string();
    }

    // Needs the folder game to exist or at least one image below it, since only the images' own
    // folders are made here. A second call replaces p.kpj but leaves the images of the first on
    // disk, no longer listed.
    std::string Project(const std::vector<std::string>& images) const {
        std::vector<std::string> full;
        for (const std::string& image : images) {
            full.push_back(Path(image));
            fs::create_directories(fs::path(full.back()).parent_path());
            WriteFileBytes(full.back(), image.ends_with(".bmp") ? MakeBmp({}) : MakeTim(Tim4At(0, 0)));
        }
        const std::string project = Path("game/p.kpj");
        WriteFileBytes(project, ProjectBytes(full));
        return project;
    }

    // Every file below the folder, by its path relative to it, with its bytes.
    std::map<std::string, std::vector<uint8_t>> Files() const {
        std::map<std::string, std::vector<uint8_t>> files;
        // The iterator does not enter linked folders by default, so files behind a link to game
        // are not listed a second time.
        for (const auto& entry : fs::recursive_directory_iterator(root.Path()))
            if (entry.is_regular_file())
                files[entry.path().lexically_relative(root.Path()).string()] =
                    ReadFileBytes(entry.path().string());
        return files;
    }

    const CTempDir root;
};

TEST_F(ExportOutDir, WritesEachImageAtItsPlaceInTheProjectFolderUnderTheFolder) {
    // Places are taken from the folder game. There shared/s.bmp is ../shared/s.bmp, and its ..
    // part is written as a folder named __. A real folder of that name keeps it, so c.tim lands in
    // __ as well.
    const std::string project = Project({"game/art/a.tim", "game/b.bmp", "shared/s.bmp", "game/__/c.tim"});
    const auto before = Files();

    const CCliResult result = RunCli({"export-all", project, "--out-dir", Path("build/tex")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    auto after = Files();
    std::set<std::string> written;
    for (const auto& [path, bytes] : after)
        if (!before.contains(path))
            written.insert(path);
        else
            EXPECT_EQ(bytes, before.at(path)) << path << " is the project's and is left alone";
    EXPECT_EQ(written, (std::set<std::string>{"build/tex/art/a.tim", "build/tex/b.tim",
                                              "build/tex/__/shared/s.tim", "build/tex/__/c.tim"}));
    EXPECT_EQ(after.at("build/tex/art/a.tim"), before.at("game/art/a.tim"));

    // Nothing on disk shows what the converted BMP should be, so convert makes it. This comes
    // after the second listing, or b.tim would count as written by export-all.
    ASSERT_EQ(RunCli({"convert", Path("game/b.bmp"), Path("b.tim")}).exitCode, 0);
    EXPECT_EQ(after.at("build/tex/b.tim"), ReadFileBytes(Path("b.tim")));
}

TEST_F(ExportOutDir, RefusesTargetsThatMeetAndWritesNothing) {
    fs::create_directories(Path("game"));
    // The link gives the project's folder a second name, so link/a.tim and game/a.tim are one file
    // under two paths. The last row needs this.
    fs::create_directory_symlink(Path("game"), Path("link"));
    // In the first two rows two images meet. Both x files become out/x.tim, and s.bmp, one folder
    // above the project, maps to __/s.tim just as game/__/s.tim does. In the last two a target is
    // itself an image of the project.
    const struct {
        const char* what;
        std::vector<std::string> images;
        const char* outDir;
        std::string err; // with the folder as ROOT
    } cases[] = {
        {"one name, two extensions",
         {"game/x.bmp", "game/x.tim"},
         "out",
         "ROOT/out/x.tim is where both ROOT/game/x.bmp and ROOT/game/x.tim would be written\n"},
        {"a .. part and a folder named __",
         {"s.bmp", "game/__/s.tim"},
         "out",
         "ROOT/out/__/s.tim is where both ROOT/s.bmp and ROOT/game/__/s.tim would be written\n"},
        {"the project's own folder",
         {"game/a.tim", "game/b.bmp"},
         "game",
         "ROOT/game/a.tim is a file of the project, which is left alone\n"},
        {"the project's folder through a link",
         {"game/a.tim"},
         "link",
         "ROOT/link/a.tim is ROOT/game/a.tim, a file of the project, which is left alone\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string project = Project(c.images);
        // Listed anew for each row, because the rows share one folder and the images of earlier
        // rows stay in it.
        const auto before = Files();
        const CCliResult result = RunCli({"export-all", project, "--out-dir", Path(c.outDir)});
        EXPECT_EQ(result.exitCode, 2);
        std::string expected = c.err;
        // Each pass replaces the first ROOT left, as a row may hold several; the first row has
        // three.
        for (size_t at = expected.find("ROOT"); at != std::string::npos; at = expected.find("ROOT"))
            expected.replace(at, 4, root.Path().string());
        EXPECT_EQ(result.err, "korvex-cli: " + expected);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(Files(), before);
        // Files() lists regular files only, so an empty out folder made before the refusal would
        // get past the comparison above.
        EXPECT_FALSE(fs::exists(Path("out")));
    }
}

TEST_F(ExportOutDir, RefusesAnEmptyFolderName) {
    const std::string project = Project({"game/a.tim"});
    // An empty value is refused with its own message and not taken as if the option were absent,
    // which would send the TIM files beside the images.
    const CCliResult result = RunCli({"export-all", project, "--out-dir", ""});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "korvex-cli: --out-dir: the folder's name is empty\n");
}

} // namespace
