// The installed CMake package as a console game's build uses it: configured once for the host
// and once for a 32-bit MIPS target, built with Ninja, built again, and built after an image
// changed.
#include "ImageFixtures.h"
#include "ProcessRunner.h"
#include "ProjectBytes.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kConsumer = KORVEX_SOURCE_DIR "/tests/package/consumer";

// Whether the object file at `path` is a 32-bit ELF object (1) or a 64-bit one (2).
int ElfClass(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    return bytes.size() > 4 ? bytes[4] : 0;
}

// korvex-cli and the package installed into a prefix that is then moved: the package finds the
// program from its own place.
class CPackageTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string staged = dir.File("staged");
        const CProcessResult install =
            RunProgram(KORVEX_CMAKE, {"--install", KORVEX_BUILD_DIR, "--prefix", staged});
        ASSERT_EQ(install.exitCode, 0) << install.err;
        fs::rename(staged, prefix);
        WriteFileBytes(four, MakeTim(FourBitRecipe()));
        WriteFileBytes(dir.File("eight.tim"), MakeTim(EightBitRecipe()));
    }

    void Configure(const std::vector<std::string>& names, const std::vector<std::string>& options) {
        WriteFileBytes(project, ProjectBytes(names));
        std::vector<std::string> args = {"-S",
                                         kConsumer,
                                         "-B",
                                         build,
                                         "-G",
                                         "Ninja",
                                         "-DCMAKE_MAKE_PROGRAM=" KORVEX_NINJA,
                                         "-DTEXTURES=" + project};
        args.insert(args.end(), options.begin(), options.end());
        const CProcessResult configure = RunProgram(KORVEX_CMAKE, args);
        ASSERT_EQ(configure.exitCode, 0) << configure.out << configure.err;
    }

    CProcessResult Ninja(std::vector<std::string> args = {}) {
        args.insert(args.begin(), {"-C", build});
        return RunProgram(KORVEX_NINJA, args);
    }

    CTempDir dir;
    const std::string prefix = dir.File("moved");
    const std::string build = dir.File("build");
    const std::string project = dir.File("textures.kpj");
    const std::string four = dir.File("four.tim");
    const std::string header = build + "/korvex/game_textures/include/textures.h";
};

struct CConfiguration {
    const char* name;
    bool crossCompiled;
    const char* object; // as CMake names it on the system
    int elfClass;
};

class CPackageBuildTest : public CPackageTest, public ::testing::WithParamInterface<CConfiguration> {
protected:
    // A cross toolchain looks for packages under the target's root only, so there the host's
    // install is named by the package's folder.
    std::vector<std::string> FindOptions() const {
        if (!GetParam().crossCompiled)
            return {"-DCMAKE_PREFIX_PATH=" + prefix};
        return {"-DCMAKE_TOOLCHAIN_FILE=" + kConsumer + "/mips-generic.cmake",
                "-DKorvex_DIR=" + prefix + "/share/cmake/Korvex"};
    }
};

void PrintTo(const CConfiguration& configuration, std::ostream* out) {
    *out << configuration.name;
}

const CConfiguration kConfigurations[] = {{"host", false, "game.c.o", 2}, {"mips", true, "game.c.obj", 1}};

TEST_P(CPackageBuildTest, BuildsOnceAndAgainOnlyTheCheckAfterAnImageChanged) {
    Configure({"four.tim", "eight.tim"}, FindOptions());
    const CProcessResult first = Ninja();
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    EXPECT_EQ(ElfClass(build + "/CMakeFiles/game.dir/" + GetParam().object), GetParam().elfClass);
    const std::vector<uint8_t> ids = ReadFileBytes(header);
    EXPECT_NE(std::string(ids.begin(), ids.end()).find("#define GAME_FOUR_TIM_TPAGE "), std::string::npos);
    EXPECT_EQ(fs::file_size(build + "/vram.bin"), 1024u * 512u * 2u);

    EXPECT_NE(Ninja({"-n"}).out.find("no work to do"), std::string::npos);

    // The image is saved again with the same content.
    const fs::file_time_type written = fs::last_write_time(header);
    fs::last_write_time(four, fs::file_time_type::clock::now());
    const CProcessResult afterTouch = Ninja();
    ASSERT_EQ(afterTouch.exitCode, 0) << afterTouch.out << afterTouch.err;
    EXPECT_NE(afterTouch.out.find("Checking the VRAM layout"), std::string::npos) << afterTouch.out;
    EXPECT_EQ(afterTouch.out.find("Building C object"), std::string::npos) << afterTouch.out;
    EXPECT_EQ(fs::last_write_time(header), written);
    EXPECT_NE(Ninja({"-n"}).out.find("no work to do"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Configurations, CPackageBuildTest, ::testing::ValuesIn(kConfigurations),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CPackageTest, AnOverlapFailsTheBuildWithTheCompilersErrorLine) {
    WriteFileBytes(dir.File("cover.tim"), MakeTim(Tim15At(320, 0)));
    Configure({"four.tim", "cover.tim"}, {"-DCMAKE_PREFIX_PATH=" + prefix});
    const CProcessResult result = Ninja();
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.out.find("cover.tim: error: overlap: "), std::string::npos) << result.out;
    EXPECT_FALSE(fs::exists(header));
}

} // namespace
