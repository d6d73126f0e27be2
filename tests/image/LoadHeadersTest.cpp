// LoadHeaders against the whole load it stands in for: over files that tell the truth, lie and
// are cut short, both must refuse the same files with the same reason and messages, and give the
// same header fields and picture size to the others.
#include "HeaderCaseFiles.h"
#include "TimEntry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <sstream>

namespace {

struct CReadOutcome {
    bool ok = false;
    std::string reason;
    std::vector<unsigned> messages;
    std::string fields; // of a file read, every header field and the picture's size

    bool operator==(const CReadOutcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const CReadOutcome& o) {
    out << (o.ok ? "read: " + o.fields : "refused: " + o.reason) << ", messages";
    for (unsigned id : o.messages)
        out << ' ' << id;
    return out;
}

std::string Fields(const CTimEntry& e, int32_t width, int32_t height) {
    std::ostringstream text;
    text << "id " << e.timId << " flag " << e.timFlag << " depth " << e.depth << " pixels " << e.pixX << ','
         << e.pixY << ' ' << e.pixW << 'x' << e.pixH << " bnum " << e.pixBnum << " picture " << width << 'x'
         << height << " clut " << e.clutX << ',' << e.clutY << ' ' << e.clutW << 'x' << e.clutH << " bnum "
         << e.clutBnum;
    return text.str();
}

CReadOutcome LoadWhole(const std::string& path) {
    CRecordingMessageBox box;
    CTimEntry entry;
    entry.path = path;
    CReadOutcome outcome;
    outcome.ok = entry.LoadFromFile(&outcome.reason);
    entry.ownsBuffers = 1;
    outcome.messages = box.ids;
    if (outcome.ok)
        outcome.fields = Fields(entry, entry.BmiWidth(), entry.BmiHeight());
    return outcome;
}

CReadOutcome LoadHeadersOnly(const std::string& path) {
    CRecordingMessageBox box;
    CTimEntry entry;
    entry.path = path;
    CReadOutcome outcome;
    outcome.ok = entry.LoadHeaders(&outcome.reason);
    outcome.messages = box.ids;
    if (outcome.ok)
        outcome.fields = Fields(entry, entry.PictureWidth(), entry.pixH);
    EXPECT_TRUE(entry.pPixData == nullptr && entry.pClut == nullptr && entry.pBmi == nullptr &&
                entry.pDibBits == nullptr && entry.pImageBitmap == nullptr && entry.pClutBitmap == nullptr)
        << "a header load makes no block";
    return outcome;
}

TEST(LoadHeaders, RefusesAndReportsEveryFileAsTheWholeLoadDoes) {
    const CTempDir dir;
    std::vector<std::string> paths = {dir.File("missing.tim"), dir.File("folder.bmp")};
    std::filesystem::create_directory(paths.back());
    for (const auto& [name, bytes] : HeaderCaseFiles()) {
        paths.push_back(dir.File(name));
        WriteFileBytes(paths.back(), bytes);
    }
    size_t read = 0;
    for (const std::string& path : paths) {
        const CReadOutcome whole = LoadWhole(path);
        EXPECT_EQ(LoadHeadersOnly(path), whole) << path;
        read += whole.ok;
    }
    // The set holds both kinds in numbers, so that neither side of the comparison goes untested.
    EXPECT_GT(read, 100u);
    EXPECT_GT(paths.size() - read, 1000u);
}

// The whole load cannot make the DIB form of a picture whose rows need more bytes than dibSize
// counts. Such a TIM holds more than a gigabyte, which only a sparse file makes cheaply; the
// whole load would read all of it, so here the header load alone meets the limit from both sides.
TEST(LoadHeaders, RefusesAPictureTooLargeForItsDibFormByItsSize) {
    struct Case {
        uint32_t flag;
        uint16_t pixH; // with pixW 65535
        bool loads;
    } cases[] = {
        {2, 10922, true},  // 15 bits: 196608 bytes a DIB row, 2147352576 in all
        {2, 10923, false}, // 2147549184
        {3, 16383, true},  // 24 bits: 131072 bytes a row, 2147352576 in all
        {3, 16384, false}, // 2^31, one more than dibSize can count
    };
    const CTempDir dir;
    for (const Case& c : cases) {
        CTimRecipe recipe;
        recipe.flag = c.flag;
        recipe.pixW = 65535;
        recipe.pixH = c.pixH;
        recipe.pixels.clear();
        recipe.pixBnum = static_cast<uint32_t>(12 + uint64_t{recipe.pixW} * recipe.pixH * 2);
        CTimEntry entry;
        entry.path = dir.File("big.tim");
        WriteFileBytes(entry.path, MakeTim(recipe));
        std::filesystem::resize_file(entry.path, 8 + recipe.pixBnum);
        std::string reason;
        EXPECT_EQ(entry.LoadHeaders(&reason), c.loads) << c.flag << ' ' << c.pixH;
        EXPECT_EQ(reason, c.loads ? "" : "not enough memory for the image");
    }
}

} // namespace
