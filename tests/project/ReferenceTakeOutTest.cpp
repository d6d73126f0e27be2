// A texture taken out of the VRAM reference through the document: typed in either form,
// refused with the core's reasons and asked again with what was typed, and added to the
// project as one import step wherever the file format forgets its place.
#include "DocFixtures.h"

#include "LittleEndian.h"
#include "ReferenceCutDialog.h"
#include "ReferenceFixtures.h"
#include "ResourceIds.h"
#include "StringTable.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>

namespace {

std::function<void(CReferenceCutRequest&)> ByPage(const CTexturePageCut& page) {
    return [page](CReferenceCutRequest& request) {
        request.byTexturePage = true;
        request.texturePage = page;
    };
}

std::function<void(CReferenceCutRequest&)> ByRectangle(const CReferenceCut& rect) {
    return [rect](CReferenceCutRequest& request) {
        request.byTexturePage = false;
        request.rectangle = rect;
    };
}

class ReferenceTakeOutTest : public ::testing::Test {
protected:
    ReferenceTakeOutTest() {
        CVramReference reference;
        reference.words = PatternVram();
        words = reference.words;
        doc().SetReference(std::move(reference), "vram.bin");
    }
    CKorvexDoc& doc() { return views.doc; }

    // The words of the entry's pixel block, row by row.
    static std::vector<uint16_t> PixelWords(const CTimEntry& entry) {
        std::vector<uint16_t> out;
        for (size_t i = 0; i < size_t{entry.pixW} * entry.pixH; ++i)
            out.push_back(ReadLE16(entry.pPixData + 2 * i));
        return out;
    }
    std::vector<uint16_t> ReferenceWords(int x, int y, int w, int h) const {
        std::vector<uint16_t> out;
        for (int r = y; r < y + h; ++r)
            for (int c = x; c < x + w; ++c)
                out.push_back(words[static_cast<size_t>(r) * kReferenceWidth + static_cast<size_t>(c)]);
        return out;
    }

    CTempDir dir;
    CRecordingMessageBox messages;
    CScriptedUserServices services;
    CDocWithViews views;
    CScriptedCutDialog dialog;
    std::vector<uint16_t> words;
};

TEST(GpuValues, HexadecimalWithItsPrefixOrDecimalUpTo16Bits) {
    const struct {
        const char* text;
        std::optional<uint32_t> value;
    } cases[] = {
        {"0x1A", 26},
        {"0X1a", 26},
        {"26", 26},
        {"010", 10},
        {"0xFFFF", 65535},
        {"65535", 65535},
        {"0x0", 0},
        {"0x10000", std::nullopt},
        {"65536", std::nullopt},
        {"", std::nullopt},
        {"0x", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {" 26", std::nullopt},
        {"0x1G", std::nullopt},
        {"1A", std::nullopt},
        {"0x00000000001A", 26},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseGpuValue(c.text), c.value) << '"' << c.text << '"';
}

// The page form gives the same texture as its rectangle would, placed where it lay.
TEST_F(ReferenceTakeOutTest, TypedTexturePageAndClutIdTakeTheirRectangle) {
    dialog.edits.push_back(ByPage({"0x0A", 8, 4, 8, 2, "0x7801", 2}));
    services.saveAnswers = {dir.File("page.tim")};
    doc().OnFileTakeOutReference();

    ASSERT_EQ(doc().Entries().size(), 1u);
    EXPECT_TRUE(messages.ids.empty());
    ASSERT_EQ(services.saveRequests.size(), 1u);
    EXPECT_EQ(services.saveRequests[0].defaultName, "vram_642_4.tim");
    const CTimEntry& added = doc().Entries().front();
    EXPECT_EQ(added.depth, DEPTH_4BIT);
    EXPECT_EQ((std::vector<int>{added.pixX, added.pixY, added.pixW, added.pixH, added.clutX, added.clutY,
                                added.clutW, added.clutH}),
              (std::vector<int>{642, 4, 2, 2, 16, 480, 16, 2}));
    EXPECT_EQ(PixelWords(added), ReferenceWords(642, 4, 2, 2));

    // The next typed take-out starts from what was asked last.
    doc().OnFileTakeOutReference();
    ASSERT_EQ(dialog.shown.size(), 2u);
    EXPECT_TRUE(dialog.shown[1].byTexturePage);
    EXPECT_EQ(dialog.shown[1].texturePage.clutId, "0x7801");
    EXPECT_EQ(doc().Entries().size(), 1u) << "cancelled";
}

// Every refusal of extract, shown with its reason; the dialog comes back with the values as
// typed, and Cancel then leaves the project and the disk alone.
TEST_F(ReferenceTakeOutTest, RefusalsAreShownAndTheTypedValuesAskedAgain) {
    const struct {
        const char* name;
        std::function<void(CReferenceCutRequest&)> edit;
        const char* said;
    } cases[] = {
        {"rectangle past VRAM's edge", ByRectangle({1020, 0, 8, 2, 15, false, 0, 0, 1}), "not inside"},
        {"CLUT past VRAM's edge", ByRectangle({0, 0, 2, 2, 4, true, 1010, 480, 1}), "CLUT"},
        {"CLUT rows past the bottom", ByRectangle({0, 0, 2, 2, 8, true, 0, 510, 3}), "CLUT"},
        {"4-bit U off a word", ByPage({"0x0A", 2, 0, 8, 2, "", 1}), "multiples of 4"},
        {"8-bit W off a word", ByPage({"0x8A", 0, 0, 3, 2, "", 1}), "multiples of 2"},
        {"reserved depth", ByPage({"0x18A", 0, 0, 8, 2, "", 1}), "reserved"},
        {"texels past the page", ByPage({"0x0A", 252, 0, 8, 2, "", 1}), "texture page"},
        {"15-bit page past VRAM", ByPage({"0x10F", 0, 0, 128, 2, "", 1}), "not inside"},
        {"page value not a number", ByPage({"page ten", 0, 0, 8, 2, "", 1}), "\"page ten\" is not a 16-bit"},
        {"CLUT ID past 16 bits", ByPage({"0x0A", 0, 0, 8, 2, "0x10000", 1}), "CLUT ID"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialog.shown.clear();
        messages.ids.clear();
        messages.texts.clear();
        dialog.edits = {c.edit};
        services.saveAnswers = {dir.File("never.tim")};
        doc().OnFileTakeOutReference();
        ASSERT_EQ(messages.ids, std::vector<unsigned>{IDS_TAKE_OUT_FAILED});
        EXPECT_NE(messages.texts[0].find(c.said), std::string::npos) << messages.texts[0];
        ASSERT_EQ(dialog.shown.size(), 2u) << "asked again after the refusal";
        CReferenceCutRequest typed = dialog.shown[0];
        c.edit(typed);
        EXPECT_EQ(dialog.shown[1].byTexturePage, typed.byTexturePage);
        EXPECT_EQ(dialog.shown[1].texturePage.texturePage, typed.texturePage.texturePage);
        EXPECT_EQ(dialog.shown[1].rectangle.x, typed.rectangle.x);
        EXPECT_TRUE(services.saveRequests.empty()) << "no file chooser after a refusal";
        EXPECT_TRUE(doc().Entries().empty());
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("never.tim")));

    // Corrected in the second asking, it is taken.
    dialog.edits = {ByRectangle({1020, 0, 8, 2, 15, false, 0, 0, 1}),
                    ByRectangle({1016, 0, 8, 2, 15, false, 0, 0, 1})};
    doc().OnFileTakeOutReference();
    ASSERT_EQ(doc().Entries().size(), 1u);
    EXPECT_EQ(PixelWords(doc().Entries().front()), ReferenceWords(1016, 0, 8, 2));
}

TEST_F(ReferenceTakeOutTest, IndexedTexturesAreRefusedFromAPngReference) {
    CVramReference png;
    png.form = EReferenceForm::Png;
    png.words = words;
    doc().SetReference(std::move(png), "vram.png");
    dialog.edits = {ByPage({"0x0A", 0, 0, 8, 2, "0x7800", 1}), ByPage({"0x10A", 0, 0, 8, 2, "", 1})};
    services.saveAnswers = {dir.File("fifteen.tim")};
    doc().OnFileTakeOutReference();
    ASSERT_EQ(messages.ids, std::vector<unsigned>{IDS_TAKE_OUT_FAILED});
    EXPECT_NE(messages.texts[0].find("PNG"), std::string::npos) << messages.texts[0];
    ASSERT_EQ(doc().Entries().size(), 1u) << "15 bits keep their colours in a PNG";
    EXPECT_EQ(doc().Entries().front().depth, DEPTH_15BIT);
}

// A PNG or BMP holds no VRAM place: the entry it loads as is put where the texture lay within
// the import's own step, so one Undo takes it away and one Redo brings it back there, and the
// views hear of it once, already in its place.
TEST_F(ReferenceTakeOutTest, ABmpOrPngTakeOutIsPlacedWithinItsOneImportStep) {
    for (const char* name : {"cut.png", "cut.bmp"}) {
        SCOPED_TRACE(name);
        dialog.edits = {ByRectangle({640, 8, 2, 2, 4, true, 32, 481, 1})};
        services.saveAnswers = {dir.File(name)};
        views.ResetViews();
        doc().OnFileTakeOutReference();
        ASSERT_EQ(doc().Entries().size(), 1u);
        const auto placed = [&] {
            const CTimEntry& e = doc().Entries().front();
            return std::vector<int>{e.pixX, e.pixY, e.pixW, e.pixH, e.clutX, e.clutY};
        };
        const std::vector<int> taken{640, 8, 2, 2, 32, 481};
        EXPECT_EQ(placed(), taken);
        EXPECT_EQ(views.map.Hints(), std::vector<long>{HINT_REBUILD});
        EXPECT_EQ(doc().History().UndoName(), std::string("Take Out ") + name);

        doc().OnEditUndo();
        EXPECT_TRUE(doc().Entries().empty());
        EXPECT_FALSE(doc().History().CanUndo()) << "the placing was no step of its own";
        doc().OnEditRedo();
        ASSERT_EQ(doc().Entries().size(), 1u);
        EXPECT_EQ(placed(), taken);
        EXPECT_FALSE(doc().History().CanRedo());

        doc().OnEditUndo();
    }
}

} // namespace
