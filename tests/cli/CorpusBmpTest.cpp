// The corpus BMPs through korvex-cli, and exported BMPs read back by Qt's own BMP reader.
#include "CliRunner.h"
#include "Corpus.h"
#include "ImageFixtures.h"
#include "TimEntry.h"

#include <QImage>
#include <QString>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// The info test passes this string to the command and also expects it back unchanged as "path" in
// the report.
std::string BmpPath(const CManifestRow& row) {
    return (CorpusFolder() / "bmp" / row.Text("name")).string();
}

// QImage reports an unreadable file by being null rather than by throwing, so callers check
// isNull() before they use the pixels.
QImage ReadWithQt(const std::string& path) {
    return QImage(QString::fromStdString(path));
}

// An entry loaded in this process by our own reader; it frees its blocks.
class COwnedEntry {
public:
    // The path has to be set first, because LoadFromFile takes no argument and works from the
    // entry. Ownership is marked only after a successful load.
    bool Load(const std::string& path) {
        m_entry.path = path;
        if (!m_entry.LoadFromFile())
            return false;
        m_entry.ownsBuffers = 1;
        return true;
    }
    // The reference is valid only while this COwnedEntry lives.
    const CTimEntry& Entry() const { return m_entry; }

private:
    CTimEntry m_entry;
};

// The colour of pixel (x, y), counted from the top-left, in the entry's DIB as 0xRRGGBB.
uint32_t DibColour(const CTimEntry& entry, int x, int y) {
    // DIB rows are stored bottom-up, so the top row is the last in memory: with a height of 5, y =
    // 0 reads stored row 4 and y = 4 reads row 0.
    const uint8_t* row =
        entry.pDibBits + static_cast<size_t>(entry.BmiHeight() - 1 - y) * DibStride(entry.depth, entry.pixW);
    // The 15-bit entry's DIB has three bytes per pixel in the order blue, green, red, hence the
    // reversed offsets below.
    auto rgb = [](uint8_t r, uint8_t g, uint8_t b) { return uint32_t{r} << 16 | uint32_t{g} << 8 | b; };
    if (entry.depth == DEPTH_15BIT)
        return rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    // At 4 bits the left pixel of a pair is in the high half of the byte: x = 4 takes the high
    // half of row[2], x = 5 its low half.
    const uint8_t index =
        entry.depth == DEPTH_4BIT ? (x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 15) : row[x];
    const RGBQUAD& colour = entry.pPalette[index];
    return rgb(colour.rgbRed, colour.rgbGreen, colour.rgbBlue);
}

// The expected report is worked out from only the width, height and bit count in the manifest; the
// positions are the defaults that a BMP gets.
void ExpectInfoOfManifest(const CManifestRow& row) {
    const long width = row.Number("width");
    const long height = row.Number("height");
    const long bits = row.Number("bpp");
    // pixW counts 16-bit words, which hold four pixels at 4 bits, two at 8 and one at 15. A 4-bit
    // picture 64 pixels wide gives 16.
    const long pixW = bits == 4 ? width / 4 : bits == 8 ? width / 2 : width;

    const CCliResult result = RunCli({"info", "--json", BmpPath(row)});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // With the last argument false, bad JSON gives a discarded value instead of an exception, so
    // the check below fails and shows the output.
    const nlohmann::json report = nlohmann::json::parse(result.out, nullptr, false);
    ASSERT_TRUE(report.is_array() && report.size() == 1) << result.out;

    // The timFlag is the depth less one, plus 8 when there is a CLUT: 8, 9 or 2. The pixBnum
    // counts the 12-byte block header as well as two bytes per word, so 16 x 32 words give 1036.
    nlohmann::json expected = {
        {"path", BmpPath(row)},
        {"depth", bits == 4   ? 1
                  : bits == 8 ? 2
                              : 3},
        {"bits", bits == 24 ? 15 : bits}, // a 24-bit BMP becomes a 15-bit image
        {"timFlag", bits == 4   ? 8
                    : bits == 8 ? 9
                                : 2},
        {"pixX", 320},
        {"pixY", 0},
        {"pixW", pixW},
        {"pixH", height},
        {"pixBnum", pixW * height * 2 + 12},
        {"width", width},
        {"height", height},
    };
    // A 15-bit image must have no CLUT keys at all, since the objects are compared whole. The CLUT
    // lengths follow the same sum: 16 x 2 + 12 = 44 and 256 x 2 + 12 = 524.
    if (bits != 24) {
        expected["clutX"] = 0;
        expected["clutY"] = 480;
        expected["clutW"] = bits == 4 ? 16 : 256;
        expected["clutH"] = 1;
        expected["clutBnum"] = bits == 4 ? 44 : 524;
    }
    EXPECT_EQ(report[0], expected);
}

void ExpectEveryPixelThroughTimAndBack(const CManifestRow& row) {
    const CTempDir dir;
    const std::string tim = dir.File("image.tim");
    const std::string bmp = dir.File("image.bmp");
    ASSERT_EQ(RunCli({"convert", BmpPath(row), tim}).exitCode, 0);
    ASSERT_EQ(RunCli({"convert", tim, bmp}).exitCode, 0);

    const QImage original = ReadWithQt(BmpPath(row));
    const QImage exported = ReadWithQt(bmp);
    ASSERT_FALSE(original.isNull());
    ASSERT_FALSE(exported.isNull());
    // Equal sizes keep the loops below inside both images. Qt gives a colour count of 0 for an
    // image without a palette, so the next check also catches a change between indexed and direct
    // colour.
    ASSERT_EQ(exported.size(), original.size());
    ASSERT_EQ(exported.colorCount(), original.colorCount());
    // TIM colours keep the top five bits of each channel.
    for (int y = 0; y < original.height(); ++y) {
        for (int x = 0; x < original.width(); ++x) {
            // The low three bits must come back as zero, not filled in: a channel of 0xFF is
            // expected as 0xF8. The masks also drop Qt's alpha byte.
            ASSERT_EQ(exported.pixel(x, y) & 0xFFFFFFu, original.pixel(x, y) & 0xF8F8F8u) << x << "," << y;
            // Two palette entries may hold the same colour, so equal colours do not prove equal
            // indices. pixelIndex is valid only for an image with a palette.
            if (original.colorCount() > 0) {
                ASSERT_EQ(exported.pixelIndex(x, y), original.pixelIndex(x, y)) << x << "," << y;
            }
        }
    }
}

class CorpusBmp : public CCorpusTest {};

TEST_F(CorpusBmp, InfoShowsTheManifestValues) {
    ForEachRow("bmp-manifest.tsv", ExpectInfoOfManifest);
}

TEST_F(CorpusBmp, ThroughTimAndBackKeepsEveryPixel) {
    ForEachRow("bmp-manifest.tsv", ExpectEveryPixelThroughTimAndBack);
}

// A source file of some depth, TIM or BMP, for the export.
struct CExportSource {
    // The sources are built by a plain function pointer, which captureless lambdas convert to, so
    // the bytes are made only when the test runs.
    const char* name;
    const char* extension;
    std::vector<uint8_t> (*make)();
};

void PrintTo(const CExportSource& source, std::ostream* os) {
    *os << source.name;
}

// A width of 12 divides evenly into 16-bit words at each depth: 3 words at 4 bits, 6 at 8 and 12
// at 15.
std::vector<uint8_t> BmpOfBits(uint16_t bitCount) {
    CBmpRecipe recipe;
    recipe.bitCount = bitCount;
    recipe.width = 12; // rows that need padding at every depth
    recipe.height = 5;
    return MakeBmp(recipe);
}

// Exported BMPs of every depth, from TIM and from BMP sources.
class ExportedBmp : public testing::TestWithParam<CExportSource> {};

// Both readers open the same exported file, so the test compares two readings of one BMP and not
// the export with its source.
TEST_P(ExportedBmp, QtReadsTheColoursOfOurDib) {
    const CTempDir dir;
    const std::string source = dir.File(std::string("source") + GetParam().extension);
    WriteFileBytes(source, GetParam().make());
    const std::string bmp = dir.File("exported.bmp");
    ASSERT_EQ(RunCli({"convert", source, bmp}).exitCode, 0);

    COwnedEntry ours;
    ASSERT_TRUE(ours.Load(bmp));
    const CTimEntry& entry = ours.Entry();
    const QImage image = ReadWithQt(bmp);
    ASSERT_FALSE(image.isNull());
    // The loops run over Qt's size but also index our DIB, so the sizes must agree first.
    ASSERT_EQ(image.width(), entry.BmiWidth());
    ASSERT_EQ(image.height(), entry.BmiHeight());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixel(x, y) & 0xFFFFFFu, DibColour(entry, x, y)) << x << "," << y;
    }
}

// The last argument names each test after its source, so these names must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Sources, ExportedBmp,
    testing::Values(CExportSource{"Tim4", ".tim", [] { return MakeTim(FourBitRecipe()); }},
                    CExportSource{"Tim8", ".tim", [] { return MakeTim(EightBitRecipe()); }},
                    CExportSource{"Tim15", ".tim", [] { return MakeTim(FifteenBitRecipe()); }},
                    CExportSource{"Bmp4", ".bmp", [] { return BmpOfBits(4); }},
                    CExportSource{"Bmp8", ".bmp", [] { return BmpOfBits(8); }},
                    CExportSource{"Bmp24", ".bmp", [] { return BmpOfBits(24); }}),
    [](const testing::TestParamInfo<CExportSource>& info) { return std::string(info.param.name); });

} // namespace
