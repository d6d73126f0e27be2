#include "Overlap.h"

#include <algorithm>
#include <climits>

CRect PixelRect(const CTimEntry& entry) {
    const int left = entry.pixX;
    const int top = entry.pixY;
    return {left, top, left + entry.pixW, top + entry.pixH};
}

CRect ClutRect(const CTimEntry& entry) {
    const int left = entry.clutX;
    const int top = entry.clutY;
    return {left, top, left + entry.clutW, top + entry.clutH};
}

bool RectsIntersect(const CRect& a, const CRect& b) {
    return a.right > b.left && a.left < b.right && a.top < b.bottom && a.bottom > b.top;
}

bool HasOverlap(const std::list<CTimEntry>& entries, const CTimEntry* entry) {
    const CRect ownPixels = PixelRect(*entry);
    const bool ownHasClut = entry->HasClut();
    const CRect ownClut = ownHasClut ? ClutRect(*entry) : CRect{};
    for (const CTimEntry& other : entries) {
        if (&other == entry)
            continue;
        const CRect otherPixels = PixelRect(other);
        if (RectsIntersect(otherPixels, ownPixels))
            return true;
        if (other.HasClut()) {
            const CRect otherClut = ClutRect(other);
            if (RectsIntersect(otherClut, ownPixels))
                return true;
            if (ownHasClut && RectsIntersect(otherClut, ownClut))
                return true;
        }
        if (ownHasClut && RectsIntersect(otherPixels, ownClut))
            return true;
    }
    return false;
}

CBlockMeetings FindBlockMeetings(const CTimEntry& a, const CTimEntry& b) {
    CBlockMeetings meetings;
    meetings.pixelsPixels = RectsIntersect(PixelRect(a), PixelRect(b));
    if (b.HasClut())
        meetings.pixelsClut = RectsIntersect(PixelRect(a), ClutRect(b));
    if (a.HasClut())
        meetings.clutPixels = RectsIntersect(ClutRect(a), PixelRect(b));
    if (a.HasClut() && b.HasClut())
        meetings.clutClut = RectsIntersect(ClutRect(a), ClutRect(b));
    return meetings;
}

std::vector<std::pair<size_t, size_t>> IntersectingPairs(const std::vector<COwnedRect>& rects) {
    std::vector<size_t> byLeft(rects.size());
    for (size_t i = 0; i < byLeft.size(); ++i)
        byLeft[i] = i;
    std::sort(byLeft.begin(), byLeft.end(),
              [&rects](size_t a, size_t b) { return rects[a].rect.left < rects[b].rect.left; });
    std::vector<std::pair<size_t, size_t>> pairs;
    std::vector<size_t> open;
    for (const size_t i : byLeft) {
        const COwnedRect& next = rects[i];
        // Left edges only grow, so a rectangle ending at or before this one's left edge can
        // meet no rectangle still to come.
        std::erase_if(open, [&](size_t j) { return rects[j].rect.right <= next.rect.left; });
        for (const size_t j : open)
            if (rects[j].owner != next.owner && RectsIntersect(rects[j].rect, next.rect))
                pairs.emplace_back(std::min(i, j), std::max(i, j));
        open.push_back(i);
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

namespace {

// Every edge of an entry's block lies in 0 .. 65535 + 65535, below 2^18.
constexpr int kRadixBits = 9;
constexpr size_t kRadix = size_t{1} << kRadixBits;

// Replaces every value by its rank among the distinct values, which keeps every comparison
// between them and makes the counting arrays below as long as the project is, not as VRAM
// coordinates reach. Two passes of a radix sort: linear, as the values are small.
void ReplaceByRanks(std::vector<int>& values) {
    const size_t n = values.size();
    std::vector<uint32_t> order(n);
    std::vector<uint32_t> sorted(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = static_cast<uint32_t>(i);
    for (int shift = 0; shift < 2 * kRadixBits; shift += kRadixBits) {
        std::vector<uint32_t> start(kRadix + 1, 0);
        const auto digit = [&](uint32_t i) {
            return (static_cast<uint32_t>(values[i]) >> shift) & (kRadix - 1);
        };
        for (const uint32_t i : order)
            ++start[digit(i) + 1];
        for (size_t d = 1; d <= kRadix; ++d)
            start[d] += start[d - 1];
        for (const uint32_t i : order)
            sorted[start[digit(i)]++] = i;
        order.swap(sorted);
    }
    int rank = -1;
    int previous = -1;
    for (const uint32_t i : order) {
        if (values[i] != previous) {
            previous = values[i];
            ++rank;
        }
        values[i] = rank;
    }
}

// Counts of keys at or below a position, for keys in 0 .. keys - 1.
class CFenwick {
public:
    explicit CFenwick(size_t keys) : m_tree(keys + 1, 0) {}
    void Add(int key) {
        for (size_t i = static_cast<size_t>(key) + 1; i < m_tree.size(); i += i & (~i + 1))
            ++m_tree[i];
    }
    // Keys <= `key`; `key` may be -1.
    int CountUpTo(int key) const {
        int count = 0;
        for (size_t i = static_cast<size_t>(key + 1); i > 0; i -= i & (~i + 1))
            count += m_tree[i];
        return count;
    }

private:
    std::vector<int> m_tree;
};

// Indices ordered by a key in 0 .. keys - 1 (a counting sort: the keys are ranks).
template <typename Key> std::vector<uint32_t> OrderedBy(size_t n, size_t keys, Key key) {
    std::vector<uint32_t> start(keys + 1, 0);
    for (size_t i = 0; i < n; ++i)
        ++start[static_cast<size_t>(key(i)) + 1];
    for (size_t k = 1; k < start.size(); ++k)
        start[k] += start[k - 1];
    std::vector<uint32_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[start[static_cast<size_t>(key(i))]++] = static_cast<uint32_t>(i);
    return order;
}

// counts[k] = how many keys are <= k.
template <typename Key> std::vector<int> CumulativeCounts(size_t n, size_t keys, Key key) {
    std::vector<int> counts(keys, 0);
    for (size_t i = 0; i < n; ++i)
        ++counts[static_cast<size_t>(key(i))];
    for (size_t k = 1; k < counts.size(); ++k)
        counts[k] += counts[k - 1];
    return counts;
}

// Elements of a sorted vector of pairs whose first is `first` and second lies in [low, high].
int CountBetween(const std::vector<std::pair<int, int>>& sorted, int first, int low, int high) {
    return static_cast<int>(std::upper_bound(sorted.begin(), sorted.end(), std::pair{first, high}) -
                            std::lower_bound(sorted.begin(), sorted.end(), std::pair{first, low}));
}

// For every rectangle, whether it intersects a rectangle of another owner. The rectangles of
// one owner are contiguous and few; every edge lies in 0 .. 2^18 - 1.
//
// A rectangle c does not meet b when it lies wholly to one side: L (c.right <= b.left),
// R (c.left >= b.right), A (c.bottom <= b.top) or B (c.top >= b.bottom). So the rectangles
// meeting b number n - |L u R u A u B|, by inclusion and exclusion: the single sets are
// counted from cumulative counts, the corners (L n A, ...) by two sweeps with Fenwick trees,
// and the sets that need b to be empty along an axis (L n R holds only the rectangles of
// width 0 at b's column when b has width 0) from sorted lists of the empty rectangles. Blocks
// of width or height 0 follow from the same counting, without a case of their own elsewhere.
std::vector<uint8_t> FlagRectsMeetingOthers(const std::vector<COwnedRect>& owned) {
    const size_t n = owned.size();
    std::vector<int> xs(2 * n);
    std::vector<int> ys(2 * n);
    for (size_t i = 0; i < n; ++i) {
        xs[2 * i] = owned[i].rect.left;
        xs[2 * i + 1] = owned[i].rect.right;
        ys[2 * i] = owned[i].rect.top;
        ys[2 * i + 1] = owned[i].rect.bottom;
    }
    // Edges within VRAM index the counting arrays directly; ranks keep them short when blocks
    // lie far out.
    const auto keysFor = [n](std::vector<int>& values) {
        const int largest = values.empty() ? 0 : *std::max_element(values.begin(), values.end());
        if (static_cast<size_t>(largest) < std::max<size_t>(4 * n, 2048))
            return static_cast<size_t>(largest) + 1;
        ReplaceByRanks(values);
        return 2 * n;
    };
    const size_t keys = std::max(keysFor(xs), keysFor(ys));
    std::vector<COwnedRect> r(n);
    for (size_t i = 0; i < n; ++i)
        r[i] = {{xs[2 * i], ys[2 * i], xs[2 * i + 1], ys[2 * i + 1]}, owned[i].owner};
    const auto left = [&r](size_t i) { return r[i].rect.left; };
    const auto top = [&r](size_t i) { return r[i].rect.top; };
    const auto right = [&r](size_t i) { return r[i].rect.right; };
    const auto bottom = [&r](size_t i) { return r[i].rect.bottom; };
    const int all = static_cast<int>(n);

    const std::vector<int> rightsUpTo = CumulativeCounts(n, keys, right);
    const std::vector<int> leftsUpTo = CumulativeCounts(n, keys, left);
    const std::vector<int> bottomsUpTo = CumulativeCounts(n, keys, bottom);
    const std::vector<int> topsUpTo = CumulativeCounts(n, keys, top);
    const auto below = [](const std::vector<int>& upTo, int k) { return k <= 0 ? 0 : upTo[k - 1]; };

    std::vector<int> outside(n, 0); // |L u R u A u B| for each rectangle
    for (size_t i = 0; i < n; ++i) {
        const CRect& b = r[i].rect;
        outside[i] = rightsUpTo[b.left] + (all - below(leftsUpTo, b.right)) + bottomsUpTo[b.top] +
                     (all - below(topsUpTo, b.bottom));
    }

    // L n A and L n B: rectangles with right <= b.left, by bottom and by top.
    {
        const std::vector<uint32_t> points = OrderedBy(n, keys, right);
        const std::vector<uint32_t> queries = OrderedBy(n, keys, left);
        CFenwick bottoms(keys);
        CFenwick tops(keys);
        size_t p = 0;
        for (const uint32_t q : queries) {
            for (; p < n && right(points[p]) <= left(q); ++p) {
                bottoms.Add(bottom(points[p]));
                tops.Add(top(points[p]));
            }
            const int entered = static_cast<int>(p);
            outside[q] -= bottoms.CountUpTo(top(q)) + (entered - tops.CountUpTo(bottom(q) - 1));
        }
    }
    // R n A and R n B: rectangles with left >= b.right, swept from the right.
    {
        const std::vector<uint32_t> points = OrderedBy(n, keys, left);
        const std::vector<uint32_t> queries = OrderedBy(n, keys, right);
        CFenwick bottoms(keys);
        CFenwick tops(keys);
        size_t p = 0;
        for (auto q = queries.rbegin(); q != queries.rend(); ++q) {
            for (; p < n && left(points[n - 1 - p]) >= right(*q); ++p) {
                bottoms.Add(bottom(points[n - 1 - p]));
                tops.Add(top(points[n - 1 - p]));
            }
            const int entered = static_cast<int>(p);
            outside[*q] -= bottoms.CountUpTo(top(*q)) + (entered - tops.CountUpTo(bottom(*q) - 1));
        }
    }

    // The rectangles empty along an axis: (column, bottom), (column, top) of those of width 0;
    // (row, right), (row, left) of those of height 0; (column, row) of those empty along both.
    std::vector<std::pair<int, int>> thinByBottom, thinByTop, flatByRight, flatByLeft, points;
    for (size_t i = 0; i < n; ++i) {
        const CRect& c = r[i].rect;
        if (c.left == c.right) {
            thinByBottom.emplace_back(c.left, c.bottom);
            thinByTop.emplace_back(c.left, c.top);
        }
        if (c.top == c.bottom) {
            flatByRight.emplace_back(c.top, c.right);
            flatByLeft.emplace_back(c.top, c.left);
        }
        if (c.left == c.right && c.top == c.bottom)
            points.emplace_back(c.left, c.top);
    }
    for (auto* list : {&thinByBottom, &thinByTop, &flatByRight, &flatByLeft, &points})
        std::sort(list->begin(), list->end());

    std::vector<uint8_t> flags(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const CRect& b = r[i].rect;
        if (b.left == b.right) {
            outside[i] -= CountBetween(thinByBottom, b.left, INT_MIN, INT_MAX); // L n R
            outside[i] += CountBetween(thinByBottom, b.left, INT_MIN, b.top);   // L n R n A
            outside[i] += CountBetween(thinByTop, b.left, b.bottom, INT_MAX);   // L n R n B
        }
        if (b.top == b.bottom) {
            outside[i] -= CountBetween(flatByRight, b.top, INT_MIN, INT_MAX); // A n B
            outside[i] += CountBetween(flatByRight, b.top, INT_MIN, b.left);  // L n A n B
            outside[i] += CountBetween(flatByLeft, b.top, b.right, INT_MAX);  // R n A n B
        }
        if (b.left == b.right && b.top == b.bottom)
            outside[i] -= CountBetween(points, b.left, b.top, b.top); // L n R n A n B
        int meeting = all - outside[i];
        // The count includes the rectangle itself and its owner's others.
        for (size_t j = i; j > 0 && r[j - 1].owner == r[i].owner; --j)
            meeting -= RectsIntersect(b, r[j - 1].rect) ? 1 : 0;
        for (size_t j = i; j < n && r[j].owner == r[i].owner; ++j)
            meeting -= RectsIntersect(b, r[j].rect) ? 1 : 0;
        flags[i] = meeting > 0 ? 1 : 0;
    }
    return flags;
}

} // namespace

COverlapIndex::CPlace COverlapIndex::PlaceOf(const CTimEntry& entry) {
    CPlace place;
    place.entry = &entry;
    place.pixels = PixelRect(entry);
    place.hasClut = entry.HasClut();
    if (place.hasClut)
        place.clut = ClutRect(entry);
    return place;
}

std::vector<COwnedRect> COverlapIndex::Blocks() const {
    std::vector<COwnedRect> blocks;
    blocks.reserve(2 * m_places.size());
    for (size_t row = 0; row < m_places.size(); ++row) {
        blocks.push_back({m_places[row].pixels, row});
        if (m_places[row].hasClut)
            blocks.push_back({m_places[row].clut, row});
    }
    return blocks;
}

void COverlapIndex::Update(const std::list<CTimEntry>& entries) {
    bool same = entries.size() == m_places.size();
    bool sameEntries = same;
    if (same) {
        auto place = m_places.begin();
        for (const CTimEntry& entry : entries) {
            const CPlace now = PlaceOf(entry);
            if (!(now == *place)) {
                same = false;
                sameEntries = sameEntries && now.entry == place->entry;
                *place = now;
            }
            ++place;
        }
    }
    if (same)
        return;
    if (!sameEntries) {
        m_places.clear();
        m_places.reserve(entries.size());
        m_rowOf.clear();
        for (const CTimEntry& entry : entries) {
            m_rowOf.emplace(&entry, m_places.size());
            m_places.push_back(PlaceOf(entry));
        }
    }
    ++m_computations;
    const std::vector<COwnedRect> blocks = Blocks();
    const std::vector<uint8_t> blockFlags = FlagRectsMeetingOthers(blocks);
    m_overlap.assign(m_places.size(), 0);
    for (size_t i = 0; i < blocks.size(); ++i)
        m_overlap[blocks[i].owner] |= blockFlags[i];
}

bool COverlapIndex::HasOverlap(const CTimEntry* entry) const {
    // Lists ask row after row in project order: the row after the last answered comes first.
    size_t row = m_nextRow;
    if (row >= m_places.size() || m_places[row].entry != entry) {
        const auto found = m_rowOf.find(entry);
        if (found == m_rowOf.end())
            return false;
        row = found->second;
    }
    m_nextRow = row + 1;
    return m_overlap[row] != 0;
}

std::vector<std::pair<const CTimEntry*, const CTimEntry*>> COverlapIndex::MeetingPairs() const {
    const std::vector<COwnedRect> blocks = Blocks();
    std::vector<std::pair<const CTimEntry*, const CTimEntry*>> pairs;
    // An entry pair comes once for every two of its blocks that meet.
    std::pair<size_t, size_t> last{SIZE_MAX, SIZE_MAX};
    std::vector<std::pair<size_t, size_t>> rows;
    for (const auto& [a, b] : IntersectingPairs(blocks))
        rows.emplace_back(blocks[a].owner, blocks[b].owner);
    std::sort(rows.begin(), rows.end());
    for (const auto& row : rows) {
        if (row == last)
            continue;
        last = row;
        pairs.emplace_back(m_places[row.first].entry, m_places[row.second].entry);
    }
    return pairs;
}
