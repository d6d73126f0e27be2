/*
 * Makes the inputs of the benchmarks: TIM files, project files and entry lists in memory, with
 * places computed from an index or drawn from a fixed seed, so that runs can be compared. The
 * image files are written on first use and their paths kept in static storage. The project makers
 * build on the tiny image files and keep one project per count. TinyPlace supplies the places for
 * both the tiny files and the entries in memory, so the two describe the same layout.
 */
#include "BenchImages.h"

#include "BenchSupport.h"
#include "ImageFixtures.h"
#include "KorvexDoc.h"
#include "MessageBox.h"
#include "ProjectBytes.h"

#include <algorithm>
#include <map>

#include <stdexcept>

namespace {

constexpr size_t kMaxFiles = 1000;

// A small linear congruential generator: the same layout on every run.
class CSequence {
public:
    uint32_t Next(uint32_t bound) {
        m_state = m_state * 1103515245u + 12345u;
        // The low bits of such a generator repeat quickly, the lowest one merely alternating, so
        // the upper 24 are used. `bound` must not be zero; the result is at most bound - 1.
        return (m_state >> 8) % bound;
    }

private:
    uint32_t m_state = 2024;
};

// The order of the draws is part of the result: one draw added or moved changes this image and all
// that follow it in the sequence.
std::vector<uint8_t> ImageFile(size_t index, CSequence& random) {
    const uint32_t kind = index % 3;
    CTimRecipe s;
    s.flag = kind == 0 ? 8 : kind == 1 ? 9 : 2;
    s.pixW = kind == 0 ? 16 : kind == 1 ? 32 : 64; // 64 pixels wide at every depth
    s.pixH = 64;
    // The bounds keep the block inside 1024 x 512 words: at a width of 16, x is at most 1007 and
    // the block ends by 1023.
    s.pixX = static_cast<uint16_t>(random.Next(1024 - s.pixW));
    s.pixY = static_cast<uint16_t>(random.Next(512 - s.pixH));
    if (s.flag == 9) {
        // The block length counts its own 12-byte header: 12 + 256 x 2 = 524.
        s.clutBnum = 524;
        s.clutW = 256;
        s.clut.assign(256, 0x4210);
    }
    s.clutX = static_cast<uint16_t>(random.Next(1024 - s.clutW));
    s.clutY = static_cast<uint16_t>(random.Next(512));
    // Widths count 16-bit words, so a 16-word image takes 16 x 64 x 2 = 2,048 bytes.
    s.pixels.resize(size_t{s.pixW} * s.pixH * 2);
    for (auto& b : s.pixels)
        b = static_cast<uint8_t>(random.Next(256));
    return MakeTim(s);
}

} // namespace

// The first call writes all kMaxFiles images whatever `count` is. The reference returned leads to
// one shared vector that the next call refills, so a caller that needs two lists at once must copy
// the first.
const std::vector<std::string>& SmallImageFiles(size_t count) {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> paths;
        CSequence random;
        for (size_t i = 0; i < kMaxFiles; ++i) {
            paths.push_back(CBenchFolder::Get().File("image-" + std::to_string(i) + ".tim"));
            WriteFileBytes(paths.back(), ImageFile(i, random));
        }
        return paths;
    }();
    if (count > files.size())
        throw std::invalid_argument("more benchmark images than were made");
    static std::vector<std::string> prefix;
    prefix.assign(files.begin(), files.begin() + static_cast<ptrdiff_t>(count));
    return prefix;
}

std::list<CTimEntry> PlacedEntries(size_t count) {
    // 8 x 8 unit blocks on an 8-unit grid (8,192 places), as a laid-out project keeps its
    // images apart; every tenth block is moved half a block right onto its neighbour. Rows that
    // overlap nothing compare themselves with every other entry, the costly case.
    std::list<CTimEntry> entries;
    for (size_t i = 0; i < count; ++i) {
        CTimEntry& e = entries.emplace_back();
        e.depth = DEPTH_15BIT;
        e.pixW = 8;
        e.pixH = 8;
        // Entry 9 is the first one moved: it starts at 9 x 8 + 4 = 76 and covers 76 to 83, the
        // left half of entry 10 at 80 included.
        e.pixX = static_cast<uint16_t>((i % 128) * 8 + (i % 10 == 9 ? 4 : 0));
        // Rows wrap after 64, so from entry 8,192 on the places repeat from the top.
        e.pixY = static_cast<uint16_t>((i / 128) % 64 * 8);
    }
    return entries;
}

std::list<CTimEntry> LoadedEntries(size_t count) {
    std::list<CTimEntry> entries;
    for (const std::string& path : SmallImageFiles(count)) {
        CTimEntry loaded;
        loaded.path = path;
        if (!loaded.LoadFromFile())
            throw std::runtime_error("a benchmark image does not load");
        CTimEntry& element = entries.emplace_back();
        element = loaded;
        // Set after the assignment, so that whatever the copy left in the flag, the list's element
        // counts as the owner of its blocks.
        element.ownsBuffers = 1;
    }
    return entries;
}

CTinyPlace TinyPlace(size_t index) {
    // A row holds 64 CLUTs and there are 256 rows. Index 1025 gives pixels at (1, 4) and a CLUT at
    // (16, 272); index 16384 gets the CLUT place of index 0 again, but pixels of its own at (0,
    // 64).
    const size_t clut = index % 16384;
    return {static_cast<uint16_t>(index % 1024), static_cast<uint16_t>(index / 1024 % 64 * 4),
            static_cast<uint16_t>(clut % 64 * 16), static_cast<uint16_t>(256 + clut / 64)};
}

std::list<CTimEntry> TinyLayout(size_t count) {
    std::list<CTimEntry> entries;
    for (size_t i = 0; i < count; ++i) {
        const CTinyPlace place = TinyPlace(i);
        CTimEntry& e = entries.emplace_back();
        e.depth = DEPTH_4BIT;
        e.timFlag = TimFlagOf(DEPTH_4BIT);
        e.pixX = place.pixX;
        e.pixY = place.pixY;
        e.pixW = 1;
        e.pixH = 4;
        e.clutX = place.clutX;
        e.clutY = place.clutY;
        e.clutW = 16;
        e.clutH = 1;
    }
    return entries;
}

const std::vector<std::string>& TinyImageFiles(size_t count) {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> paths;
        for (size_t i = 0; i < kMaxTinyImages; ++i) {
            const CTinyPlace place = TinyPlace(i);
            CTimRecipe s = Tim4At(place.pixX, place.pixY, place.clutX, place.clutY);
            s.pixW = 1;
            s.pixH = 4;
            s.pixels.assign(8, static_cast<uint8_t>(i));
            paths.push_back(CBenchFolder::Get().File("tiny-" + std::to_string(i) + ".tim"));
            WriteFileBytes(paths.back(), MakeTim(s));
        }
        return paths;
    }();
    if (count > files.size())
        throw std::invalid_argument("more tiny images than were made");
    static std::vector<std::string> prefix;
    prefix.assign(files.begin(), files.begin() + static_cast<ptrdiff_t>(count));
    return prefix;
}

namespace {

// Answers message boxes at once, so that building a project never waits for a user: OK where that
// is the only button, No otherwise.
class CSilentMessages final : public IMessageBox {
public:
    int Show(unsigned, const std::string&, MsgIcon, MsgButtons buttons, const CFileFailure*) override {
        return buttons == MsgButtons::Ok ? IDOK : IDNO;
    }
};

} // namespace

const std::string& TinyProjectFile(size_t count) {
    static std::map<size_t, std::string> projects;
    // References into a std::map stay valid when other counts are added, so a path handed out
    // earlier remains usable. An empty path marks a count not built yet.
    std::string& path = projects[count];
    if (path.empty()) {
        CSilentMessages silent;
        CScopedMessageBox scoped(silent);
        CKorvexDoc doc;
        doc.ImportFiles(TinyImageFiles(count));
        path = CBenchFolder::Get().File("tiny-" + std::to_string(count) + ".kpj");
        // With the messages silenced, an import that left files out would go unnoticed, hence the
        // comparison of the entry count.
        if (doc.Entries().size() != count || !doc.OnSaveDocument(path))
            throw std::runtime_error("cannot write the tiny project");
    }
    return path;
}

const std::string& ApartTinyProjectFile(size_t count) {
    constexpr size_t kClutPlaces = 16384;
    static std::map<size_t, std::string> projects;
    std::string& path = projects[count];
    if (path.empty()) {
        // For 20,000 images this takes 16,384 tiny ones and the loop adds 3,616 without a CLUT; up
        // to 16,384 the loop does not run. The paths are copied because the list grows here, while
        // the vector behind the reference is shared.
        const std::vector<std::string>& tiny = TinyImageFiles(std::min(count, kClutPlaces));
        std::vector<std::string> files(tiny.begin(), tiny.end());
        for (size_t i = kClutPlaces; i < count; ++i) {
            const CTinyPlace place = TinyPlace(i);
            CTimRecipe s = Tim15At(place.pixX, place.pixY);
            s.pixW = 1;
            s.pixH = 4;
            s.pixels.assign(8, static_cast<uint8_t>(i));
            files.push_back(CBenchFolder::Get().File("tiny15-" + std::to_string(i) + ".tim"));
            WriteFileBytes(files.back(), MakeTim(s));
        }
        path = CBenchFolder::Get().File("apart-" + std::to_string(count) + ".kpj");
        WriteFileBytes(path, ProjectBytes(files));
    }
    return path;
}
