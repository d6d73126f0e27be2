// Every TIM file of the third-party corpus, checked against the header values that an
// independent script read from it.
#include "CliRunner.h"
#include "Corpus.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

namespace {

// The trailing slash lets PathOf append the file name directly.
std::string TimDir() {
    return (CorpusFolder() / "tim").string() + "/";
}

// The depth in bits 0-1 and a CLUT block for bit 3; any other bit set is refused.
bool IsReadableFlag(long flag) {
    // The mask 0xB covers bits 0, 1 and 3. A flag of 9 leaves nothing over and is readable; 4
    // leaves bit 2 and is refused.
    return (flag & ~0xBL) == 0;
}
bool FlagHasClut(long flag) {
    return (flag & 8) != 0;
}
// The report counts depths from 1, so flag 8 gives 1 and flag 2 gives 3.
long DepthOfFlag(long flag) {
    return (flag & 3) + 1;
}
// Masking to two bits keeps the index within the four entries, whatever the rest of the flag
// holds.
long BitsOfFlag(long flag) {
    static const long kBits[] = {4, 8, 15, 24};
    return kBits[flag & 3];
}
std::string DepthTextOfFlag(long flag) {
    static const char* const kTexts[] = {"4-bit", "8-bit", "15-bit", "24-bit"};
    return kTexts[flag & 3];
}

// pix_w counts 16-bit words, not pixels, hence two bytes each at every depth.
long PixelDataBytes(const CManifestRow& row) {
    return row.Number("pix_w") * row.Number("pix_h") * 2;
}

// The mark is searched for inside the status, so it is also found when other text stands beside
// it.
bool UnderDeclaresPixels(const CManifestRow& row) {
    return row.Text("status").find("bad_bnum") != std::string::npos;
}

// The reader goes by pixW x pixH where the file under-declares its pixel block.
long LoadedPixBnum(const CManifestRow& row) {
    // The 12 bytes are the block's own header: the length, then x, y, width and height. A block of
    // 16 x 32 words that declares too little is expected as 16 x 32 x 2 + 12 = 1036.
    return UnderDeclaresPixels(row) ? PixelDataBytes(row) + 12 : row.Number("pix_bnum");
}

// The offset of the first byte where the two differ, or -1; sizes are compared separately.
long FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // This form of std::mismatch stops at the end of the shorter range, so neither is read past
    // its end. If one is a prefix of the other, the result is the length of the shorter.
    const auto [left, right] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return left == a.end() && right == b.end() ? -1 : static_cast<long>(left - a.begin());
}

std::string PathOf(const CManifestRow& row) {
    return TimDir() + row.Text("name");
}

class CorpusTim : public CCorpusTest {
protected:
    static void ForEachFile(const std::function<void(const CManifestRow&)>& check) {
        ForEachRow("tim-manifest.tsv", check);
    }
};

// Comparing the two sets catches a file that the manifest leaves out as well as a row whose file
// is gone. The other tests walk only the rows, so they would pass over an unlisted file.
TEST_F(CorpusTim, ManifestListsEveryTimFileOfTheCorpus) {
    std::set<std::string> listed;
    ForEachFile([&](const CManifestRow& row) { listed.insert(row.Text("name")); });
    std::set<std::string> present;
    for (const auto& file : std::filesystem::directory_iterator(TimDir()))
        present.insert(file.path().filename().string());
    EXPECT_FALSE(present.empty());
    EXPECT_EQ(listed, present);
}

// A refused file must still produce a report, with its path and an error in place of the values.
void ExpectJsonInfoOrRefusal(const CManifestRow& row) {
    const std::string path = PathOf(row);
    const long flag = row.Number("flag");
    const CCliResult result = RunCli({"info", "--json", path});
    const nlohmann::json report = nlohmann::json::parse(result.out, nullptr, false);
    ASSERT_TRUE(report.is_array()) << result.out;
    ASSERT_EQ(report.size(), 1u);

    if (!IsReadableFlag(flag)) {
        EXPECT_EQ(result.exitCode, 1);
        // Exactly two keys, so no header value may appear beside the error.
        EXPECT_EQ(report[0].size(), 2u) << report[0];
        EXPECT_EQ(report[0].value("path", ""), path);
        EXPECT_FALSE(report[0].value("error", "").empty()) << report[0];
        // The same error text must appear on standard error, after the program name and path.
        EXPECT_EQ(result.err, "korvex-cli: " + path + ": " + report[0].value("error", "") + "\n");
        return;
    }

    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    nlohmann::json expected = {
        {"path", path},
        {"depth", DepthOfFlag(flag)},
        {"bits", BitsOfFlag(flag)},
        {"timFlag", flag},
        {"pixX", row.Number("pix_x")},
        {"pixY", row.Number("pix_y")},
        {"pixW", row.Number("pix_w")},
        {"pixH", row.Number("pix_h")},
        {"pixBnum", LoadedPixBnum(row)},
        {"width", row.Number("px_width")},
        {"height", row.Number("pix_h")},
    };
    // The keys are added only with a CLUT, and the whole objects are compared, so CLUT keys for a
    // file without one fail the test.
    if (FlagHasClut(flag)) {
        expected["clutX"] = row.Number("clut_x");
        expected["clutY"] = row.Number("clut_y");
        expected["clutW"] = row.Number("clut_w");
        expected["clutH"] = row.Number("clut_h");
        expected["clutBnum"] = row.Number("clut_bnum");
    }
    EXPECT_EQ(report[0], expected);
}

// Unlike the JSON form, the plain form prints nothing on standard output for a refused file.
void ExpectInfoLineOrNothing(const CManifestRow& row) {
    const std::string path = PathOf(row);
    const long flag = row.Number("flag");
    const CCliResult result = RunCli({"info", path});
    if (!IsReadableFlag(flag)) {
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err, "");
        return;
    }
    std::string expected = path + "\t" + DepthTextOfFlag(flag);
    // Appended piece by piece: GCC 12 at -O3 takes "\t" + std::to_string(...) for an overlapping copy.
    for (const char* column : {"pix_x", "pix_y", "pix_w", "pix_h", "px_width", "pix_h"})
        expected.append("\t").append(std::to_string(row.Number(column)));
    // A file without a CLUT still fills these four columns, with dashes, so each line has the same
    // number of columns.
    for (const char* column : {"clut_x", "clut_y", "clut_w", "clut_h"})
        expected.append("\t").append(FlagHasClut(flag) ? std::to_string(row.Number(column))
                                                       : std::string("---"));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, expected + "\n");
}

// The source is compared only up to the end of its pixel block, so bytes after that are not
// expected in the copy. For a CLUT block of inconsistent length only the exit code is checked.
void ExpectWrittenBackOrNothing(const CManifestRow& row) {
    const std::string path = PathOf(row);
    const long flag = row.Number("flag");
    const CTempDir dir;
    const std::string target = dir.File("out.tim");
    const CCliResult result = RunCli({"convert", path, target});
    if (!IsReadableFlag(flag)) {
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err, "");
        // The whole folder must be empty, which also rules out a partial file under another name.
        EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
        return;
    }
    ASSERT_EQ(result.exitCode, 0) << result.err;

    const std::vector<uint8_t> source = ReadFileBytes(path);
    const std::vector<uint8_t> written = ReadFileBytes(target);
    const bool hasClut = FlagHasClut(flag);
    // The file starts with 8 bytes, the magic number and the flag. The CLUT's bnum counts its own
    // header, so it is the full distance to the next block: with a bnum of 44 the pixel block
    // starts at 52.
    const long pixelBlockAt = 8 + (hasClut ? row.Number("clut_bnum") : 0);
    // A CLUT block whose length is not consistent is not written back byte for byte.
    if (hasClut && row.Number("clut_bnum_ok") != 1)
        return;

    std::vector<uint8_t> expected;
    if (row.Number("pix_bnum_ok") == 1) {
        expected.assign(source.begin(), source.begin() + pixelBlockAt + row.Number("pix_bnum"));
    } else {
        // Written back as read: the whole pixel data, under a pixel bnum that counts it.
        ASSERT_TRUE(UnderDeclaresPixels(row));
        // The declared length is too short to cut by, so the end is found from the 12-byte header
        // and the size of the pixel data.
        expected.assign(source.begin(), source.begin() + pixelBlockAt + 12 + PixelDataBytes(row));
        // The corrected length replaces the first four bytes of the pixel block, lowest byte
        // first: 1036 is 0x40C and is stored as 0C 04 00 00.
        const uint32_t bnum = static_cast<uint32_t>(LoadedPixBnum(row));
        for (int i = 0; i < 4; ++i)
            expected[static_cast<size_t>(pixelBlockAt + i)] = static_cast<uint8_t>(bnum >> (8 * i));
    }
    // The sizes come first; after that, a failure below gives the offset of the first wrong byte
    // instead of printing both files.
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_EQ(FirstDifference(written, expected), -1);
}

TEST_F(CorpusTim, JsonInfoShowsTheManifestValuesOrARefusal) {
    ForEachFile(ExpectJsonInfoOrRefusal);
}

TEST_F(CorpusTim, InfoLineShowsTheManifestValuesOrNothing) {
    ForEachFile(ExpectInfoLineOrNothing);
}

// Refused files are walked as well, since the check itself decides by the flag which outcome to
// expect.
TEST_F(CorpusTim, ConvertWritesTheFileBackOrWritesNothing) {
    ForEachFile(ExpectWrittenBackOrNothing);
}

} // namespace
