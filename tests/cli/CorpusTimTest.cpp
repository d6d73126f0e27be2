// Every TIM file of the third-party corpus, checked against the header values that an
// independent script read from it.
#include "CliRunner.h"
#include "Manifest.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

namespace {

const std::string kTimDir = KORVEX_CORPUS_DIR "/tim/";

std::vector<CManifestRow> TimRows() {
    return ReadManifest(KORVEX_CORPUS_DIR "/tim-manifest.tsv");
}

bool IsReadableFlag(long flag) {
    return flag == 2 || flag == 8 || flag == 9;
}
bool FlagHasClut(long flag) {
    return flag == 8 || flag == 9;
}
long DepthOfFlag(long flag) {
    return flag == 8 ? 1 : flag == 9 ? 2 : 3;
}
std::string DepthTextOfFlag(long flag) {
    return flag == 8 ? "4-bit" : flag == 9 ? "8-bit" : "15-bit";
}

long PixelDataBytes(const CManifestRow& row) {
    return row.Number("pix_w") * row.Number("pix_h") * 2;
}

bool UnderDeclaresPixels(const CManifestRow& row) {
    return row.Text("status").find("bad_bnum") != std::string::npos;
}

// The reader goes by pixW x pixH where the file under-declares its pixel block.
long LoadedPixBnum(const CManifestRow& row) {
    return UnderDeclaresPixels(row) ? PixelDataBytes(row) + 12 : row.Number("pix_bnum");
}

std::string TestName(const testing::TestParamInfo<CManifestRow>& info) {
    std::string name = info.param.Text("name");
    std::replace_if(
        name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
    return name;
}

// The offset of the first byte where the two differ, or -1; sizes are compared separately.
long FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    const auto [left, right] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return left == a.end() && right == b.end() ? -1 : static_cast<long>(left - a.begin());
}

class CorpusTim : public testing::TestWithParam<CManifestRow> {
protected:
    const CManifestRow& Row() const { return GetParam(); }
    std::string Path() const { return kTimDir + Row().Text("name"); }
    long Flag() const { return Row().Number("flag"); }
};

TEST(CorpusTimManifest, ListsEveryTimFileOfTheCorpus) {
    std::set<std::string> listed;
    for (const CManifestRow& row : TimRows())
        listed.insert(row.Text("name"));
    std::set<std::string> present;
    for (const auto& file : std::filesystem::directory_iterator(kTimDir))
        present.insert(file.path().filename().string());
    EXPECT_FALSE(present.empty());
    EXPECT_EQ(listed, present);
}

TEST_P(CorpusTim, JsonInfoShowsTheManifestValuesOrARefusal) {
    const CCliResult result = RunCli({"info", "--json", Path()});
    const nlohmann::json report = nlohmann::json::parse(result.out, nullptr, false);
    ASSERT_TRUE(report.is_array()) << result.out;
    ASSERT_EQ(report.size(), 1u);

    if (!IsReadableFlag(Flag())) {
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(report[0].size(), 2u) << report[0];
        EXPECT_EQ(report[0].value("path", ""), Path());
        EXPECT_FALSE(report[0].value("error", "").empty()) << report[0];
        EXPECT_NE(result.err.find(Path()), std::string::npos) << result.err;
        return;
    }

    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    const CManifestRow& row = Row();
    nlohmann::json expected = {
        {"path", Path()},
        {"depth", DepthOfFlag(Flag())},
        {"timFlag", Flag()},
        {"pixX", row.Number("pix_x")},
        {"pixY", row.Number("pix_y")},
        {"pixW", row.Number("pix_w")},
        {"pixH", row.Number("pix_h")},
        {"pixBnum", LoadedPixBnum(row)},
        {"width", row.Number("px_width")},
        {"height", row.Number("pix_h")},
    };
    if (FlagHasClut(Flag())) {
        expected["clutX"] = row.Number("clut_x");
        expected["clutY"] = row.Number("clut_y");
        expected["clutW"] = row.Number("clut_w");
        expected["clutH"] = row.Number("clut_h");
        expected["clutBnum"] = row.Number("clut_bnum");
    }
    EXPECT_EQ(report[0], expected);
}

TEST_P(CorpusTim, InfoLineShowsTheManifestValuesOrNothing) {
    const CCliResult result = RunCli({"info", Path()});
    if (!IsReadableFlag(Flag())) {
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err, "");
        return;
    }
    const CManifestRow& row = Row();
    std::string expected = Path() + "\t" + DepthTextOfFlag(Flag());
    for (const char* column : {"pix_x", "pix_y", "pix_w", "pix_h", "px_width", "pix_h"})
        expected += "\t" + std::to_string(row.Number(column));
    for (const char* column : {"clut_x", "clut_y", "clut_w", "clut_h"})
        expected += "\t" + (FlagHasClut(Flag()) ? std::to_string(row.Number(column)) : std::string("---"));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, expected + "\n");
}

TEST_P(CorpusTim, ConvertWritesTheFileBackOrWritesNothing) {
    const CTempDir dir;
    const std::string target = dir.File("out.tim");
    const CCliResult result = RunCli({"convert", Path(), target});
    if (!IsReadableFlag(Flag())) {
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err, "");
        EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
        return;
    }
    ASSERT_EQ(result.exitCode, 0) << result.err;

    const CManifestRow& row = Row();
    const std::vector<uint8_t> source = ReadFileBytes(Path());
    const std::vector<uint8_t> written = ReadFileBytes(target);
    const bool hasClut = FlagHasClut(Flag());
    const long pixelBlockAt = 8 + (hasClut ? row.Number("clut_bnum") : 0);
    if (hasClut && row.Number("clut_bnum_ok") != 1)
        GTEST_SKIP() << "the CLUT block's length is not consistent";

    std::vector<uint8_t> expected;
    if (row.Number("pix_bnum_ok") == 1) {
        expected.assign(source.begin(), source.begin() + pixelBlockAt + row.Number("pix_bnum"));
    } else {
        // Written back as read: the whole pixel data, under a pixel bnum that counts it.
        ASSERT_TRUE(UnderDeclaresPixels(row));
        expected.assign(source.begin(), source.begin() + pixelBlockAt + 12 + PixelDataBytes(row));
        const uint32_t bnum = static_cast<uint32_t>(LoadedPixBnum(row));
        for (int i = 0; i < 4; ++i)
            expected[static_cast<size_t>(pixelBlockAt + i)] = static_cast<uint8_t>(bnum >> (8 * i));
    }
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_EQ(FirstDifference(written, expected), -1);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusTim, testing::ValuesIn(TimRows()), TestName);

} // namespace
