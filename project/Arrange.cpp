#include "Arrange.h"

#include "BlockGrid.h"
#include "FreeRects.h"
#include "Overlap.h"
#include "TimEntry.h"
#include "VramBlock.h"
#include "VramRules.h"

#include <algorithm>
#include <array>
#include <optional>
#include <tuple>

namespace {

constexpr CRect kVram{0, 0, kVramWidth, kVramHeight};

// The words a block takes from the free space. A side of length 0 still meets a block across
// whose inside it lies, so it takes one word: then nothing can lie across it.
CRect Taken(const CRect& r) {
    return {r.left, r.top, std::max(r.right, r.left + 1), std::max(r.bottom, r.top + 1)};
}

bool InsideVram(const CRect& r) {
    return r.left >= 0 && r.top >= 0 && r.right <= kVramWidth && r.bottom <= kVramHeight;
}

bool MeetsAny(const CRect& r, const std::vector<CRect>& others) {
    return std::any_of(others.begin(), others.end(), [&r](const CRect& o) { return RectsIntersect(r, o); });
}

// A block that still needs a place.
struct CTask {
    size_t item;
    EArrangeBlock block;
    int width;
    int height;
    int reach; // 0: no texture page to stay within
    int xStep;
};

CTask TaskFor(size_t index, EArrangeBlock block, const CRect& r, int reach) {
    const CRect taken = Taken(r);
    return {index, block, taken.Width(), taken.Height(), reach, block == EArrangeBlock::Clut ? kClutStep : 1};
}

// Lower is better.
using Score = std::array<long, 4>;

struct CPlaceSearch {
    const CTask& task;
    std::optional<CPoint> best;
    Score bestScore{};

    // `room` is free and, for a textured block, inside one texture page.
    void Consider(const CRect& room) {
        const int x = (room.left + task.xStep - 1) / task.xStep * task.xStep;
        const long spareWidth = room.right - x - task.width;
        const long spareHeight = room.Height() - task.height;
        if (spareWidth < 0 || spareHeight < 0)
            return;
        Score score;
        CPoint at;
        if (task.block == EArrangeBlock::Clut) {
            // The tightest room, so that CLUTs fill the strips that pictures cannot use (below
            // display buffers, between pages) and stack into columns rather than rows: a row of
            // CLUTs across a band would keep every picture of the band's full height out.
            at = {x, room.bottom - task.height};
            score = {std::min(spareWidth, spareHeight), std::max(spareWidth, spareHeight), -at.y, at.x};
        } else {
            // The highest bottom edge, then the leftmost: with the tallest blocks first the
            // pictures settle into shelves from the top of each band.
            at = {x, room.top};
            score = {at.y + task.height, at.x, 0, 0};
        }
        if (!best || score < bestScore) {
            best = at;
            bestScore = score;
        }
    }

    void Search(const std::vector<CRect>& freeRects) {
        for (const CRect& f : freeRects) {
            if (f.Width() < task.width || f.Height() < task.height)
                continue;
            if (task.reach == 0)
                Consider(f);
            // Each band's part of the free rectangle: a CLUT needs no texture page, but how
            // tightly it fits a band decides what it takes from the pictures.
            for (int band = f.top / kTexturePageHeight * kTexturePageHeight; band < f.bottom;
                 band += kTexturePageHeight) {
                const CRect part{f.left, std::max(f.top, band), f.right,
                                 std::min(f.bottom, band + kTexturePageHeight)};
                if (task.block == EArrangeBlock::Clut)
                    Consider(part);
                else if (task.reach > 0)
                    ConsiderPages(part);
            }
        }
    }

    // Each texture page whose reach overlaps `part`, a free rectangle within one band.
    void ConsiderPages(const CRect& part) {
        for (int base = part.left / kTexturePageStep * kTexturePageStep; base + task.width <= part.right;
             base += kTexturePageStep)
            Consider(
                {std::max(part.left, base), part.top, std::min(part.right, base + task.reach), part.bottom});
    }
};

// CLUTs first, into the places that suit them best, then the pictures; each tallest first,
// then widest, then in project order.
bool PlacedBefore(const CTask& a, const CTask& b) {
    const auto key = [](const CTask& t) {
        return std::tuple(t.block != EArrangeBlock::Clut, -t.height, -t.width, t.item);
    };
    return key(a) < key(b);
}

CRect& BlockOf(CArrangeItem& item, EArrangeBlock block) {
    return block == EArrangeBlock::Pixels ? item.pixels : item.clut;
}

const CRect& BlockOf(const CArrangeItem& item, EArrangeBlock block) {
    return block == EArrangeBlock::Pixels ? item.pixels : item.clut;
}

CRect MovedTo(const CRect& r, CPoint at) {
    return {at.x, at.y, at.x + r.Width(), at.y + r.Height()};
}

// The reach of the texture page the pixel block must stay within; 0 when there is none to
// stay within, also for a block too large for any page.
int PageReachFor(const CArrangeItem& item) {
    const bool fits = CanFitTexturePage(item.pixels.Width(), item.pixels.Height(), item.pageReach);
    return fits ? item.pageReach : 0;
}

// The rules a block keeps or breaks by itself, wherever the other blocks lie.
bool KeepsOwnRules(const CRect& r, EArrangeBlock block, int reach, const std::vector<CRect>& reserved) {
    const bool aligned =
        block == EArrangeBlock::Clut ? r.left % kClutStep == 0 : reach == 0 || FitsTexturePage(r, reach);
    return InsideVram(r) && aligned && !MeetsAny(r, reserved);
}

// Whether the task's block meets any other block of `items`, its own entry's included.
bool MeetsOtherBlock(const std::vector<CArrangeItem>& items, const CTask& task) {
    const CRect& r = BlockOf(items[task.item], task.block);
    for (size_t i = 0; i < items.size(); ++i) {
        if ((i != task.item || task.block != EArrangeBlock::Pixels) && RectsIntersect(r, items[i].pixels))
            return true;
        if (items[i].hasClut && (i != task.item || task.block != EArrangeBlock::Clut) &&
            RectsIntersect(r, items[i].clut))
            return true;
    }
    return false;
}

} // namespace

bool CArrangement::AllPlaced() const {
    return std::none_of(notes.begin(), notes.end(),
                        [](const CArrangeNote& n) { return n.kind == EArrangeNoteKind::NoFreePlace; });
}

CArrangement ArrangeVram(const std::vector<CArrangeItem>& items, const CArrangeOptions& options) {
    CArrangement result{items, {}};
    std::vector<CTask> tasks;
    // In project order, a block stays when it keeps every rule where it is and meets no block
    // that stays before it.
    CBlockGrid staying;
    const auto keepOrPlace = [&](size_t i, EArrangeBlock block, const CRect& r, int reach) {
        if (options.mode == EArrangeMode::Fix && KeepsOwnRules(r, block, reach, options.reserved) &&
            !staying.Meets(r))
            staying.Add(r);
        else
            tasks.push_back(TaskFor(i, block, r, reach));
    };
    for (size_t i = 0; i < items.size(); ++i) {
        const CArrangeItem& item = items[i];
        keepOrPlace(i, EArrangeBlock::Pixels, item.pixels, PageReachFor(item));
        if (item.hasClut)
            keepOrPlace(i, EArrangeBlock::Clut, item.clut, 0);
    }

    std::vector<CTask> unplaced;
    // Most fixes move nothing or a few blocks, so the free space is made only for them.
    if (!tasks.empty()) {
        std::vector<CRect> occupied;
        occupied.reserve(options.reserved.size() + staying.Added().size());
        for (const CRect& r : options.reserved)
            occupied.push_back(Taken(r));
        for (const CRect& r : staying.Added())
            occupied.push_back(Taken(r));
        CFreeRects free(kVram, occupied);

        std::sort(tasks.begin(), tasks.end(), PlacedBefore);
        for (const CTask& task : tasks) {
            CPlaceSearch search{task, std::nullopt, {}};
            search.Search(free.Rects());
            if (!search.best) {
                unplaced.push_back(task);
                continue;
            }
            CRect& block = BlockOf(result.items[task.item], task.block);
            block = MovedTo(block, *search.best);
            free.Occupy(Taken(block));
        }
    }

    // A block without a new place that happens to break nothing where it is (arranging all
    // afresh moves even correct blocks) has a place after all.
    std::vector<uint8_t> notPlaced(items.size(), 0); // per item: bit 0 its pixels, bit 1 its CLUT
    for (const CTask& task : unplaced) {
        const CArrangeItem& item = result.items[task.item];
        const CRect& r = BlockOf(item, task.block);
        const int reach = task.block == EArrangeBlock::Pixels ? PageReachFor(item) : 0;
        if (!KeepsOwnRules(r, task.block, reach, options.reserved) || MeetsOtherBlock(result.items, task))
            notPlaced[task.item] |= task.block == EArrangeBlock::Pixels ? 1 : 2;
    }

    // In item order, pixels before CLUT; a block left where it was was not placed at all, so
    // the warning for a placed one does not apply to it.
    for (size_t i = 0; i < items.size(); ++i) {
        const CArrangeItem& item = items[i];
        if (notPlaced[i] & 1)
            result.notes.push_back({i, EArrangeBlock::Pixels, EArrangeNoteKind::NoFreePlace});
        else if (item.pageReach > 0 &&
                 !CanFitTexturePage(item.pixels.Width(), item.pixels.Height(), item.pageReach))
            result.notes.push_back({i, EArrangeBlock::Pixels, EArrangeNoteKind::TooLargeForPage});
        if (notPlaced[i] & 2)
            result.notes.push_back({i, EArrangeBlock::Clut, EArrangeNoteKind::NoFreePlace});
    }
    return result;
}

std::vector<CArrangeItem> ArrangeItemsOf(const std::list<CTimEntry>& entries) {
    std::vector<CArrangeItem> items;
    items.reserve(entries.size());
    for (const CTimEntry& e : entries) {
        CArrangeItem item;
        item.pixels = PixelRect(e);
        item.pageReach = UsesTexturePage(e) ? TexturePageReach(e.depth) : 0;
        item.hasClut = e.HasClut();
        if (item.hasClut)
            item.clut = ClutRect(e);
        items.push_back(item);
    }
    return items;
}

std::vector<CEntryMove> ArrangedPlaces(const std::list<CTimEntry>& entries,
                                       const std::vector<CArrangeItem>& items) {
    std::vector<CEntryMove> moves;
    moves.reserve(entries.size());
    auto item = items.begin();
    for (const CTimEntry& e : entries) {
        CEntryPlace place = PlaceOf(e);
        place.pixX = static_cast<uint16_t>(item->pixels.left);
        place.pixY = static_cast<uint16_t>(item->pixels.top);
        if (item->hasClut) {
            place.clutX = static_cast<uint16_t>(item->clut.left);
            place.clutY = static_cast<uint16_t>(item->clut.top);
        }
        moves.push_back({&e, place});
        ++item;
    }
    return moves;
}

const char* ArrangeNoteText(EArrangeNoteKind kind) {
    switch (kind) {
    case EArrangeNoteKind::NoFreePlace:
        return "no free place in VRAM; left where it was";
    case EArrangeNoteKind::TooLargeForPage:
        return "too large for one texture page; placed without overlaps, but not addressable as one texture";
    }
    return "";
}

const char* ArrangeBlockName(EArrangeBlock block) {
    return block == EArrangeBlock::Pixels ? "pixels" : "clut";
}
