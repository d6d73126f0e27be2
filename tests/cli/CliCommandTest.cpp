// korvex-cli's command line: usage errors, failures and what convert changes.
#include "CliImages.h"
#include "CliRunner.h"
#include "FileHandle.h"
#include "ProjectBytes.h"
#include "ResourceIds.h"
#include "SmallFilesystem.h"
#include "StringTable.h"
#include "TestSupport.h"
#include "Version.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <sys/stat.h>

namespace {

// Gives the report of one file, or a null value if the output is not an array of exactly one. The
// parser is told not to throw, so broken output shows up as a failed comparison in the calling
// test.
nlohmann::json InfoJson(const std::string& path) {
    const CCliResult result = RunCli({"info", "--json", path});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const nlohmann::json report = nlohmann::json::parse(result.out, nullptr, false);
    return report.is_array() && report.size() == 1 ? report[0] : nlohmann::json();
}

// A BMP header that passes the compression and plane tests, with the given bit count.
std::vector<uint8_t> BmpWithBitCount(uint16_t bitCount) {
    // A 54-byte header and 8 bytes of pixels, 62 in all. The image is 4 x 1, which at 16 bits
    // takes exactly those 8 bytes, so the size fields agree with the data.
    CByteWriter bmp;
    bmp.U8('B').U8('M').U32(54 + 8).U32(0).U32(54);
    bmp.U32(40).U32(4).U32(1).U16(1).U16(bitCount).U32(0).U32(8).U32(0).U32(0).U32(0).U32(0);
    bmp.Fill(8, 0);
    return bmp.bytes;
}

// One refused command line; what becomes the name of the test.
struct CUsageCase {
    const char* what;
    std::vector<std::string> args;
};

// The parameters are built when the tests are registered, before any temporary folder exists. They
// therefore carry placeholder words, which the test replaces with real paths.
class CliUsage : public testing::TestWithParam<CUsageCase> {};

// TIM4, TIM8 and TIM15 stand for the images of each depth, OUT for a file in an empty folder.
TEST_P(CliUsage, IsRefusedWithExitCode2AndWritesNothing) {
    const CCliImages images;
    const CTempDir dir;
    const std::map<std::string, std::string> placeholders = {
        {"TIM4", images.tim4}, {"TIM8", images.tim8}, {"TIM15", images.tim15}, {"OUT", dir.File("out.tim")}};
    std::vector<std::string> args;
    // Only an argument that is a placeholder as a whole is replaced; options and coordinates pass
    // through as written.
    for (const std::string& arg : GetParam().args)
        args.push_back(placeholders.contains(arg) ? placeholders.at(arg) : arg);
    const CCliResult result = RunCli(args);
    EXPECT_EQ(result.exitCode, 2) << result.out << result.err;
    EXPECT_NE(result.err, "");
    // OUT is the only path in this folder, so an empty folder means neither an output nor a
    // temporary was left behind.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// 65536 is one more than a 16-bit position field can hold. The -1,0 case also shows that a value
// starting with a dash does not slip through as something else.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliUsage,
    testing::Values(CUsageCase{"no command", {}}, CUsageCase{"unknown command", {"show", "TIM4"}},
                    CUsageCase{"info without files", {"info"}},
                    CUsageCase{"unknown option", {"info", "--yaml", "TIM4"}},
                    CUsageCase{"convert without output", {"convert", "TIM4"}},
                    CUsageCase{"convert with a third file", {"convert", "TIM4", "OUT", "TIM8"}},
                    CUsageCase{"one coordinate", {"convert", "TIM4", "OUT", "--pixel", "5"}},
                    CUsageCase{"three coordinates", {"convert", "TIM4", "OUT", "--pixel", "5,6,7"}},
                    CUsageCase{"not numbers", {"convert", "TIM4", "OUT", "--pixel", "x,y"}},
                    CUsageCase{"negative", {"convert", "TIM4", "OUT", "--clut", "-1,0"}},
                    CUsageCase{"wider than the field", {"convert", "TIM4", "OUT", "--clut", "0,65536"}},
                    CUsageCase{"clut of an image without one", {"convert", "TIM15", "OUT", "--clut", "0,0"}}),
    [](const testing::TestParamInfo<CUsageCase>& info) {
        // GoogleTest does not accept spaces in a test name. With them replaced, what must still be
        // unique and hold only letters, digits and spaces.
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// This suite does not clash with the parameterised one of the same name, because that one is
// registered as Cases/CliUsage.
TEST(CliUsage, UnknownOutputExtensionWritesNothing) {
    const CCliImages images;
    const std::string target = images.dir.File("out.gif");
    const CCliResult result = RunCli({"convert", images.tim4, target});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find(".tim, .bmp or .png"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(target));
}

// Each help text is printed at 50 and at 100 columns. It must stay within both widths and be wider
// than 50 in the second run, which shows that the wrapping follows COLUMNS and is not fixed.
TEST(CliHelp, EveryCommandHasHelpWrappedToTheWidthWithTheExitCodes) {
    for (const auto& [command, mentions] : std::vector<std::pair<std::string, std::string>>{
             {"", "convert"}, {"info", "--json"}, {"convert", "--clut"}, {"ids", "\\xHH"}}) {
        std::vector<std::string> args;
        if (!command.empty())
            args.push_back(command);
        args.push_back("--help");
        // Index 0 holds the longest line at 50 columns and index 1 the longest at 100, chosen by
        // columns == 100.
        size_t widest[2] = {};
        for (const size_t columns : {50, 100}) {
            const CCliResult result =
                RunProgram(KORVEX_CLI_PATH, args, {"COLUMNS=" + std::to_string(columns)});
            EXPECT_EQ(result.exitCode, 0) << command;
            EXPECT_NE(result.out.find(mentions), std::string::npos) << command << ": " << result.out;
            // Each help text must list the exit codes; the line for 2 stands for the list.
            EXPECT_NE(result.out.find("\n  2   bad usage"), std::string::npos)
                << command << ": " << result.out;
            std::istringstream lines(result.out);
            for (std::string line; std::getline(lines, line);)
                widest[columns == 100] = std::max(widest[columns == 100], line.size());
        }
        EXPECT_LE(widest[0], 50u) << command;
        EXPECT_GT(widest[1], 50u) << command;
        EXPECT_LE(widest[1], 100u) << command;
    }
}

TEST(CliHelp, VersionNamesTheProgramTheVersionAndTheCommit) {
    const CCliResult result = RunCli({"--version"});
    EXPECT_EQ(result.exitCode, 0);
    const std::string commit = kKorvexCommit;
    // A build that knows no commit leaves out the whole bracketed part, not just the hash.
    EXPECT_EQ(result.out, "korvex-cli " + std::string(kKorvexVersion) +
                              (commit.empty() ? "" : " (commit " + commit + ")") + "\n");
    EXPECT_NE(std::string(kKorvexVersion), "");
}

// The good file stands between two bad ones, so the test shows that a failure neither stops the
// run nor shifts the reports: each file keeps its place in the array, and the exit code is 1 if
// one failed.
TEST(CliInfo, ReportsEveryFileAndFailsWhenOneFails) {
    const CCliImages images;
    const std::string missing = images.dir.File("missing.tim");
    const std::string text = images.dir.File("notes.txt");
    WriteFileBytes(text, {'h', 'i'});

    const CCliResult json = RunCli({"info", "--json", missing, images.tim8, text});
    EXPECT_EQ(json.exitCode, 1);
    const nlohmann::json report = nlohmann::json::parse(json.out, nullptr, false);
    ASSERT_TRUE(report.is_array() && report.size() == 3) << json.out;
    EXPECT_EQ(report[0].value("path", ""), missing);
    EXPECT_FALSE(report[0].value("error", "").empty());
    // An 8-bit image reports depth 2. The fallback of 0 would fail here, so a missing key is
    // noticed.
    EXPECT_EQ(report[1].value("depth", 0), 2);
    EXPECT_FALSE(report[1].contains("error"));
    EXPECT_EQ(report[2].value("path", ""), text);
    EXPECT_FALSE(report[2].value("error", "").empty());
    // With --json the errors still go to stderr as well, one line for each failed file in the
    // order given.
    EXPECT_EQ(json.err, "korvex-cli: " + missing + ": " + std::strerror(ENOENT) + "\n" +
                            "korvex-cli: " + text + ": the file name does not end in .tim, .bmp or .png\n");

    const CCliResult lines = RunCli({"info", missing, images.tim8});
    EXPECT_EQ(lines.exitCode, 1);
    // After the path and depth come the pixel position 512,0, the block's 8 x 16 size in VRAM
    // words, the image's 16 x 16 size in pixels, and the CLUT's position and size. Eight 16-bit
    // words hold sixteen 8-bit pixels. The missing file gets no line here, only its error on
    // stderr.
    EXPECT_EQ(lines.out, images.tim8 + "\t8-bit\t512\t0\t8\t16\t16\t16\t0\t481\t256\t1\n");
}

// Scripts may read the keys in order, so the order is fixed here. An image without a CLUT leaves
// the clut keys out altogether.
TEST(CliInfo, JsonKeysComeInTheirOrder) {
    const CCliImages images;
    const CCliResult result = RunCli({"info", "--json", images.tim4, images.tim15});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // ordered_json keeps the keys as they come in the text; the plain json type sorts them and
    // would hide a wrong order.
    const auto report = nlohmann::ordered_json::parse(result.out, nullptr, false);
    ASSERT_TRUE(report.is_array() && report.size() == 2) << result.out;
    std::vector<std::string> keys[2];
    for (size_t i = 0; i < 2; ++i)
        for (const auto& item : report[i].items())
            keys[i].push_back(item.key());
    const std::vector<std::string> withoutClut = {"path", "depth", "bits",    "timFlag", "pixX",  "pixY",
                                                  "pixW", "pixH",  "pixBnum", "width",   "height"};
    std::vector<std::string> withClut = withoutClut;
    withClut.insert(withClut.end(), {"clutX", "clutY", "clutW", "clutH", "clutBnum"});
    EXPECT_EQ(keys[0], withClut);
    EXPECT_EQ(keys[1], withoutClut);
}

// The message comes from the program's own string table, so a change of wording there does not
// break this test. What is fixed is that each command prints it once, with the path in front.
TEST(CliInfo, RefusedBmpReportsTheReadersMessageOnceWithThePath) {
    const CTempDir dir;
    const std::string path = dir.File("sixteen.bmp");
    WriteFileBytes(path, BmpWithBitCount(16));
    const std::string message(LoadString(IDS_BMP_BAD_BIT_COUNT));

    const CCliResult result = RunCli({"info", "--json", path});
    EXPECT_EQ(result.exitCode, 1);
    const nlohmann::json report = nlohmann::json::parse(result.out, nullptr, false);
    ASSERT_TRUE(report.is_array() && report.size() == 1) << result.out;
    EXPECT_EQ(report[0].value("error", ""), message);
    EXPECT_EQ(result.err, "korvex-cli: " + path + ": " + message + "\n");

    // Every way a command loads the file says it once: by itself, imported, listed in a project.
    const std::string project = dir.File("p.kpj");
    WriteFileBytes(project, ProjectBytes({path}));
    // The check command words its line differently: it lists the image as a problem of the layout,
    // without the program's name in front.
    const struct {
        std::vector<std::string> args;
        std::string err;
    } commands[] = {
        {{"convert", path, dir.File("out.tim")}, "korvex-cli: " + path + ": " + message},
        {{"pack", dir.File("new.kpj"), path}, "korvex-cli: " + path + ": " + message},
        // A project's image that does not load fails the check, as a problem of the layout.
        {{"check", project}, path + ": error: missing: " + message},
    };
    for (const auto& command : commands) {
        const CCliResult other = RunCli(command.args);
        EXPECT_EQ(other.exitCode, 1) << command.args[0];
        // Exact equality of stderr is what catches a message printed twice, once by the loader and
        // once by the command.
        EXPECT_EQ(other.err, command.err + "\n") << command.args[0];
    }
}

// The plain output escapes characters that would break its one-line, tab-separated form. JSON
// cannot carry bytes that are not UTF-8, so it adds the path in hex, from which a reader can
// rebuild it.
TEST(CliInfo, PathsThatBreakLinesOrAreNotUtf8ComeBackWhole) {
    const CCliImages images;
    const CTempDir& dir = images.dir;
    const std::string odd = dir.File("a\tb\\c\nd\re.tim");
    // The byte E9 followed by a plain letter is not valid UTF-8.
    const std::string latin1 = dir.File("\xE9t\xE9.tim");
    for (const std::string& path : {odd, latin1})
        std::filesystem::copy_file(images.tim4, path);

    const CCliResult lines = RunCli({"info", odd});
    EXPECT_EQ(lines.exitCode, 0) << lines.err;
    // Cutting at the first tab gives the whole path only if the tab inside the name was escaped.
    EXPECT_EQ(lines.out.substr(0, lines.out.find('\t')), dir.File("a\\tb\\\\c\\nd\\re.tim"));
    // One line for one file, although its name contains a newline.
    EXPECT_EQ(std::count(lines.out.begin(), lines.out.end(), '\n'), 1);

    const CCliResult result = RunCli({"info", "--json", latin1, odd});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const nlohmann::json report = nlohmann::json::parse(result.out, nullptr, false);
    ASSERT_TRUE(report.is_array() && report.size() == 2) << result.out;
    EXPECT_EQ(report[0].value("depth", 0), 1);
    // These three bytes are U+FFFD, the replacement character, standing in for what UTF-8 cannot
    // express.
    EXPECT_NE(report[0].value("path", "").find("\xef\xbf\xbd"), std::string::npos);
    std::string bytes;
    const std::string hex = report[0].value("pathHex", "");
    // Two hex digits make one byte, so "e9" becomes 0xE9. The bound i + 1 skips a last single
    // digit if the length is odd.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    EXPECT_EQ(bytes, latin1) << "the bytes of the path, read back";
    EXPECT_EQ(report[1].value("path", ""), odd);
    EXPECT_FALSE(report[1].contains("pathHex")) << "only for a path that is not UTF-8";
}

TEST(CliConvert, MovesThePixelBlockAndTheClut) {
    const CCliImages images;
    const std::string target = images.dir.File("moved.TIM");
    const CCliResult result = RunCli({"convert", images.tim8, target, "--pixel", "16,32", "--clut", "0,511"});
    ASSERT_EQ(result.exitCode, 0) << result.err;

    nlohmann::json expected = InfoJson(images.tim8);
    expected["path"] = target;
    expected["pixX"] = 16;
    expected["pixY"] = 32;
    expected["clutX"] = 0;
    expected["clutY"] = 511;
    EXPECT_EQ(InfoJson(target), expected);
}

// Only --pixel is given. The full comparison of the reports makes sure no other field changes with
// it.
TEST(CliConvert, OptionsMayComeFirstAndOneAloneMovesOneBlock) {
    const CCliImages images;
    const std::string target = images.dir.File("moved.tim");
    // The 8 x 4 block ends on VRAM's last column and row.
    ASSERT_EQ(RunCli({"convert", "--pixel", "1016,508", images.tim15, target}).exitCode, 0);
    nlohmann::json expected = InfoJson(images.tim15);
    expected["path"] = target;
    expected["pixX"] = 1016;
    expected["pixY"] = 508;
    EXPECT_EQ(InfoJson(target), expected);
}

// The source has to load before the target is touched; otherwise a mistyped source name would cost
// the user the old file.
TEST(CliConvert, FailedLoadLeavesAnExistingTargetAlone) {
    const CTempDir dir;
    const std::string target = dir.File("keep.bmp");
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    WriteFileBytes(target, old);
    const std::string missing = dir.File("missing.tim");
    const CCliResult result = RunCli({"convert", missing, target});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "korvex-cli: " + missing + ": " + std::strerror(ENOENT) + "\n");
    EXPECT_EQ(ReadFileBytes(target), old);
}

// Tries a missing folder, a read-only target and a full disk, the last for both TIM and BMP
// output. Each must end with exit code 1 and a single line that names the target and not the
// source.
TEST(CliConvert, RefusedWriteSaysWhyOnceAndLeavesTheTargetAsItWas) {
    CCliImages images;
    CTimRecipe large = FifteenBitRecipe(); // 32 KiB of pixels, more than the small disk holds
    // A 15-bit image uses one 16-bit word for each pixel, so 128 x 128 takes 32768 bytes, which
    // the pixel vector must match.
    large.pixW = 128;
    large.pixH = 128;
    large.pixels.assign(size_t{128} * 128 * 2, 0x5A);
    const std::string source = images.Write("large.tim", large);

    const std::string readOnly = images.dir.File("locked.bmp");
    WriteFileBytes(readOnly, {'o', 'l', 'd'});
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    CSmallFilesystem disk(16);
    // The reasons are the system's own error texts, apart from the read-only file, for which the
    // program has its own wording.
    struct {
        std::string target;
        std::string reason;
    } cases[] = {
        {images.dir.File("no-such-folder/out.bmp"), std::strerror(ENOENT)},
        {readOnly, kReadOnlyFileReason},
        {disk.File("out.tim"), std::strerror(ENOSPC)},
        {disk.File("out.bmp"), std::strerror(ENOSPC)},
    };
    for (const auto& c : cases) {
        // Where the small filesystem could not be mounted, only the cases that write to it are
        // left out.
        if (!disk.Available() && c.target.starts_with(disk.Path().string()))
            continue;
        const CCliResult result = RunCli({"convert", source, c.target});
        EXPECT_EQ(result.exitCode, 1) << c.target;
        EXPECT_EQ(result.err, "korvex-cli: " + c.target + ": " + c.reason + "\n");
    }
    // The old bytes must survive the refused write.
    EXPECT_EQ(ReadFileBytes(readOnly), (std::vector<uint8_t>{'o', 'l', 'd'}));
    // A missing folder is reported, not created.
    EXPECT_FALSE(std::filesystem::exists(images.dir.Path() / "no-such-folder"));
    // The skip comes after the checks that need no small disk, so those still count where mounting
    // is not possible. GTEST_SKIP leaves the test at once, and the line below runs only with a
    // mounted disk.
    if (!disk.Available())
        GTEST_SKIP() << "cannot mount a small filesystem here for the full disk";
    EXPECT_TRUE(std::filesystem::is_empty(disk.Path())) << "no partial file and no temporary";
}

} // namespace
