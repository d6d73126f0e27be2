// ids -o as a build regenerates it: the header holds nothing of where the project lies, and an
// unchanged header is not touched.
#include "CliRunner.h"
#include "ImageFixtures.h"
#include "ProjectBytes.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A game folder whose project names its images relative to itself, one of them outside it,
// and three of them x.tim.
class IdsHeader : public ::testing::Test {
protected:
    // Everything the tests read is written here: four images and a project that stores their
    // relative paths just as listed, so the whole folder tree can be copied elsewhere and still
    // open.
    void SetUp() override {
        for (const char* folder : {"game/enemies", "game/hero", "shared"})
            fs::create_directories(root.Path() / folder);
        // The order is relied on below: the entry at index 2 is the shared image in the JSON, and
        // the place in the list sets each image's pixel X.
        const std::vector<std::string> stored = {"enemies/x.tim", "face.tim", "../shared/x.tim",
                                                 "hero/x.tim"};
        uint16_t x = 0;
        for (const std::string& path : stored) {
            WriteFileBytes((root.Path() / "game" / path).string(), MakeTim(Tim4At(x, 0, x, 480)));
            // One texture page is 64 words wide, so the X values 0, 64, 128 and 192 put the images
            // on pages 0 to 3, the TPAGE numbers the header test expects. The CLUTs take the same
            // X and stay apart too, being 16 words wide.
            x += 64;
        }
        WriteFileBytes(ProjectIn(root.Path()), ProjectBytes(stored));
    }
    static std::string ProjectIn(const fs::path& folder) {
        return (folder / "game" / "sprites.kpj").string();
    }
    static std::string Text(const std::string& path) {
        const auto bytes = ReadFileBytes(path);
        return std::string(bytes.begin(), bytes.end());
    }

    CTempDir root;
};

} // namespace

TEST_F(IdsHeader, ClonesInDifferentFoldersGiveTheSameBytes) {
    CTempDir first, second;
    std::vector<std::string> headers;
    for (const CTempDir* clone : {&first, &second}) {
        fs::copy(root.Path(), clone->Path(), fs::copy_options::recursive);
        headers.push_back((clone->Path() / "game" / "ids.h").string());
        const CCliResult result = RunCli({"ids", ProjectIn(clone->Path()), "-o", headers.back()});
        ASSERT_EQ(result.exitCode, 0) << result.err;
    }
    const std::string text = Text(headers[0]);
    EXPECT_EQ(ReadFileBytes(headers[0]), ReadFileBytes(headers[1]));
    EXPECT_EQ(text.find(first.Path().string()), std::string::npos) << text;
    // Three images are called x.tim, so the folder has to be part of the name; a leading ../ turns
    // into UP_, and the other / and . characters become underscores.
    for (const char* line :
         {"#ifndef SPRITES_KPJ_IDS_H\n", "/* enemies/x.tim */\n#define ENEMIES_X_TIM_TPAGE 0\n",
          "/* face.tim */\n#define FACE_TIM_TPAGE 1\n",
          "/* ../shared/x.tim */\n#define UP_SHARED_X_TIM_TPAGE 2\n",
          "/* hero/x.tim */\n#define HERO_X_TIM_TPAGE 3\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "in\n" << text;

    // The JSON keeps the paths it opened for its callers, and says what the header shows.
    const CCliResult json = RunCli({"ids", ProjectIn(first.Path()), "--format", "json", "--prefix", "tex"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const auto ids = nlohmann::json::parse(json.out);
    ASSERT_EQ(ids.size(), 4u);
    // The stored ../shared/x.tim is resolved against the game folder, which gives shared/x.tim
    // under the clone with the .. folded away.
    EXPECT_EQ(ids[2]["path"], (first.Path() / "shared" / "x.tim").string());
    EXPECT_EQ(ids[2]["projectPath"], "../shared/x.tim");
    EXPECT_EQ(ids[2]["name"], "TEX_UP_SHARED_X_TIM");
    EXPECT_EQ(ids[1]["name"], "TEX_FACE_TIM");
}

TEST_F(IdsHeader, AnUnchangedHeaderKeepsItsTimeStamp) {
    const std::string header = root.File("game/ids.h");
    ASSERT_EQ(RunCli({"ids", ProjectIn(root.Path()), "-o", header}).exitCode, 0);
    // With the time set back an hour, a rewrite would show as a newer time even on a file system
    // with coarse time stamps.
    const fs::file_time_type old = fs::last_write_time(header) - std::chrono::hours(1);
    fs::last_write_time(header, old);
    const std::vector<uint8_t> before = ReadFileBytes(header);

    const CCliResult again = RunCli({"ids", ProjectIn(root.Path()), "-o", header});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(fs::last_write_time(header), old) << "the same bytes are not written again";
    EXPECT_EQ(ReadFileBytes(header), before);

    const CCliResult prefixed = RunCli({"ids", ProjectIn(root.Path()), "-o", header, "--prefix", "my-game"});
    ASSERT_EQ(prefixed.exitCode, 0) << prefixed.err;
    EXPECT_GT(fs::last_write_time(header), old) << "other bytes are";
    const std::string text = Text(header);
    // my-game becomes MY_GAME, and it goes in front of the include guard as well as of the
    // defines.
    EXPECT_NE(text.find("#ifndef MY_GAME_SPRITES_KPJ_IDS_H\n"), std::string::npos) << text;
    EXPECT_NE(text.find("#define MY_GAME_HERO_X_TIM_HEIGHT 2\n"), std::string::npos) << text;

    // A prefix that starts with a digit, is a lone underscore or is empty is refused with exit
    // code 2, and the message names the option.
    for (const char* wrong : {"2d", "_", ""}) {
        const CCliResult refused = RunCli({"ids", ProjectIn(root.Path()), "-o", header, "--prefix", wrong});
        EXPECT_EQ(refused.exitCode, 2) << wrong;
        EXPECT_NE(refused.err.find("--prefix"), std::string::npos) << refused.err;
    }
    EXPECT_EQ(Text(header), text) << "a refused command writes nothing";
}
