// korvex-cli's command line: usage errors, failures and what convert changes.
#include "CliRunner.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

namespace {

// A 4-bit TIM with a one-row CLUT, an 8-bit TIM and a 15-bit TIM of the corpus.
const std::string kTim4 = KORVEX_CORPUS_DIR "/tim/Lameguy64__PSn00bSDK__examples_cdrom_cdbrowse_ball16c.tim";
const std::string kTim8 =
    KORVEX_CORPUS_DIR "/tim/Lameguy64__PSn00bSDK__examples_demos_n00bdemo_data_bungirl.tim";
const std::string kTim15 = KORVEX_CORPUS_DIR "/tim/EngineersBox__PSX-Minecraft__assets_static_sun_moon.tim";

nlohmann::json InfoJson(const std::string& path) {
    const CCliResult result = RunCli({"info", "--json", path});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const nlohmann::json report = nlohmann::json::parse(result.out, nullptr, false);
    return report.is_array() && report.size() == 1 ? report[0] : nlohmann::json();
}

// A BMP header that passes the compression and plane tests, with the given bit count.
std::vector<uint8_t> BmpWithBitCount(uint16_t bitCount) {
    CByteWriter bmp;
    bmp.U8('B').U8('M').U32(54 + 8).U32(0).U32(54);
    bmp.U32(40).U32(4).U32(1).U16(1).U16(bitCount).U32(0).U32(8).U32(0).U32(0).U32(0).U32(0);
    bmp.Fill(8, 0);
    return bmp.bytes;
}

struct CUsageCase {
    const char* what;
    std::vector<std::string> args;
};

class CliUsage : public testing::TestWithParam<CUsageCase> {};

TEST_P(CliUsage, IsRefusedWithExitCode2AndWritesNothing) {
    const CTempDir dir;
    std::vector<std::string> args;
    for (const std::string& arg : GetParam().args)
        args.push_back(arg == "OUT" ? dir.File("out.tim") : arg);
    const CCliResult result = RunCli(args);
    EXPECT_EQ(result.exitCode, 2) << result.out << result.err;
    EXPECT_NE(result.err, "");
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliUsage,
    testing::Values(CUsageCase{"no command", {}}, CUsageCase{"unknown command", {"show", kTim4}},
                    CUsageCase{"info without files", {"info"}},
                    CUsageCase{"unknown option", {"info", "--yaml", kTim4}},
                    CUsageCase{"convert without output", {"convert", kTim4}},
                    CUsageCase{"convert with a third file", {"convert", kTim4, "OUT", kTim8}},
                    CUsageCase{"one coordinate", {"convert", kTim4, "OUT", "--pixel", "5"}},
                    CUsageCase{"three coordinates", {"convert", kTim4, "OUT", "--pixel", "5,6,7"}},
                    CUsageCase{"not numbers", {"convert", kTim4, "OUT", "--pixel", "x,y"}},
                    CUsageCase{"negative", {"convert", kTim4, "OUT", "--clut", "-1,0"}},
                    CUsageCase{"wider than the field", {"convert", kTim4, "OUT", "--clut", "0,65536"}},
                    CUsageCase{"clut of an image without one", {"convert", kTim15, "OUT", "--clut", "0,0"}}),
    [](const testing::TestParamInfo<CUsageCase>& info) {
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(CliUsage, UnknownOutputExtensionWritesNothing) {
    const CTempDir dir;
    const std::string target = dir.File("out.gif");
    const CCliResult result = RunCli({"convert", kTim4, target});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find(".tim, .bmp or .png"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST(CliHelp, EveryCommandHasHelp) {
    for (const auto& [command, mentions] : std::vector<std::pair<std::string, std::string>>{
             {"", "convert"}, {"info", "--json"}, {"convert", "--clut"}}) {
        std::vector<std::string> args;
        if (!command.empty())
            args.push_back(command);
        args.push_back("--help");
        const CCliResult result = RunCli(args);
        EXPECT_EQ(result.exitCode, 0) << command;
        EXPECT_NE(result.out.find(mentions), std::string::npos) << command << ": " << result.out;
    }
}

TEST(CliInfo, ReportsEveryFileAndFailsWhenOneFails) {
    const CTempDir dir;
    const std::string missing = dir.File("missing.tim");
    const std::string text = dir.File("notes.txt");
    WriteFileBytes(text, {'h', 'i'});

    const CCliResult json = RunCli({"info", "--json", missing, kTim8, text});
    EXPECT_EQ(json.exitCode, 1);
    const nlohmann::json report = nlohmann::json::parse(json.out, nullptr, false);
    ASSERT_TRUE(report.is_array() && report.size() == 3) << json.out;
    EXPECT_EQ(report[0].value("path", ""), missing);
    EXPECT_FALSE(report[0].value("error", "").empty());
    EXPECT_EQ(report[1].value("depth", 0), 2);
    EXPECT_FALSE(report[1].contains("error"));
    EXPECT_EQ(report[2].value("path", ""), text);
    EXPECT_FALSE(report[2].value("error", "").empty());
    EXPECT_NE(json.err.find(missing), std::string::npos);
    EXPECT_NE(json.err.find(text), std::string::npos);

    const CCliResult lines = RunCli({"info", missing, kTim8});
    EXPECT_EQ(lines.exitCode, 1);
    EXPECT_EQ(lines.out, kTim8 + "\t8-bit\t640\t128\t64\t128\t128\t128\t640\t507\t256\t1\n");
}

TEST(CliInfo, JsonKeysComeInTheirOrder) {
    const CCliResult result = RunCli({"info", "--json", kTim4, kTim15});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto report = nlohmann::ordered_json::parse(result.out, nullptr, false);
    ASSERT_TRUE(report.is_array() && report.size() == 2) << result.out;
    std::vector<std::string> keys[2];
    for (size_t i = 0; i < 2; ++i)
        for (const auto& item : report[i].items())
            keys[i].push_back(item.key());
    const std::vector<std::string> withoutClut = {"path", "depth", "timFlag", "pixX",  "pixY",
                                                  "pixW", "pixH",  "pixBnum", "width", "height"};
    std::vector<std::string> withClut = withoutClut;
    withClut.insert(withClut.end(), {"clutX", "clutY", "clutW", "clutH", "clutBnum"});
    EXPECT_EQ(keys[0], withClut);
    EXPECT_EQ(keys[1], withoutClut);
}

TEST(CliInfo, RefusedBmpReportsTheReadersMessage) {
    const CTempDir dir;
    const std::string path = dir.File("sixteen.bmp");
    WriteFileBytes(path, BmpWithBitCount(16));
    const std::string message(LoadString(IDS_BMP_BAD_BIT_COUNT));

    const CCliResult result = RunCli({"info", "--json", path});
    EXPECT_EQ(result.exitCode, 1);
    const nlohmann::json report = nlohmann::json::parse(result.out, nullptr, false);
    ASSERT_TRUE(report.is_array() && report.size() == 1) << result.out;
    EXPECT_EQ(report[0].value("error", ""), message);
    EXPECT_NE(result.err.find(message + "\n"), std::string::npos) << result.err;
}

TEST(CliInfo, PathThatIsNotUtf8StillGivesJson) {
    const CTempDir dir;
    const std::string path = dir.File("\xff\xfe.tim");
    std::filesystem::copy_file(kTim4, path);
    const CCliResult result = RunCli({"info", "--json", path});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const nlohmann::json report = nlohmann::json::parse(result.out, nullptr, false);
    ASSERT_TRUE(report.is_array() && report.size() == 1) << result.out;
    EXPECT_EQ(report[0].value("depth", 0), 1);
    EXPECT_NE(report[0].value("path", "").find("\xef\xbf\xbd"), std::string::npos);
}

TEST(CliConvert, MovesThePixelBlockAndTheClut) {
    const CTempDir dir;
    const std::string target = dir.File("moved.TIM");
    const CCliResult result = RunCli({"convert", kTim8, target, "--pixel", "16,32", "--clut", "0,511"});
    ASSERT_EQ(result.exitCode, 0) << result.err;

    nlohmann::json expected = InfoJson(kTim8);
    expected["path"] = target;
    expected["pixX"] = 16;
    expected["pixY"] = 32;
    expected["clutX"] = 0;
    expected["clutY"] = 511;
    EXPECT_EQ(InfoJson(target), expected);
}

TEST(CliConvert, OptionsMayComeFirstAndOneAloneMovesOneBlock) {
    const CTempDir dir;
    const std::string target = dir.File("moved.tim");
    ASSERT_EQ(RunCli({"convert", "--pixel", "1000,500", kTim15, target}).exitCode, 0);
    nlohmann::json expected = InfoJson(kTim15);
    expected["path"] = target;
    expected["pixX"] = 1000;
    expected["pixY"] = 500;
    EXPECT_EQ(InfoJson(target), expected);
}

TEST(CliConvert, FailedLoadLeavesAnExistingTargetAlone) {
    const CTempDir dir;
    const std::string target = dir.File("keep.bmp");
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    WriteFileBytes(target, old);
    const CCliResult result = RunCli({"convert", dir.File("missing.tim"), target});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("missing.tim"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(target), old);
}

TEST(CliConvert, UnwritableTargetFailsWithTheWriteMessage) {
    const CTempDir dir;
    const std::string target = dir.File("no-such-folder/out.bmp");
    const CCliResult result = RunCli({"convert", kTim4, target});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(std::string(LoadString(IDS_WRITE_FAILED))), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "no-such-folder"));
}

} // namespace
