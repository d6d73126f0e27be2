/*
 * Draws into a bitmap by adding the viewport origin to logical coordinates, cutting the result
 * against m_clip and writing the pixel rows directly. Fills, inversions and copies intersect their
 * whole rectangle once, while lines pass from LineTo through PlotLine to PlotSpan, which cuts each
 * run and applies the raster mode. m_clip stays within the bitmap's bounds, and the unchecked row
 * pointers depend on that. Origin, pen, raster mode, position and dot phase persist between calls,
 * so a line starts wherever the last MoveTo or LineTo ended.
 */
#include "DeviceContext.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kRgbMask = 0x00FFFFFFu;
constexpr int kDotRun = 3;

// Rectangles that don't meet give an empty result, not a negative extent: columns 10 to 20 and 30
// to 40 first give left 30 and right 20, then right is raised to 30.
CRect Intersect(const CRect& a, const CRect& b) {
    CRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

bool IsEmpty(const CRect& r) {
    return r.left >= r.right || r.top >= r.bottom;
}

// Sets `count` pixels by copying ever larger runs of those already set: the library's
// copy moves many pixels per step where a plain loop would store them one by one.
void FillPixels(uint32_t* p, int count, uint32_t pixel) {
    // This store is unconditional, so count must be at least 1. For 10 pixels the copies are 1, 2,
    // 4 and then the remaining 2. A run is never longer than what is done, so source and target
    // don't overlap, as memcpy requires.
    p[0] = pixel;
    for (int done = 1; done < count;) {
        const int run = std::min(done, count - done);
        std::memcpy(p + done, p, static_cast<size_t>(run) * sizeof(uint32_t));
        done += run;
    }
}

} // namespace

// The bitmap is held by reference and must outlive the context. Its size is read just once, here.
CDC::CDC(CRgbBitmap& target)
    : m_target(target), m_bounds{0, 0, target.Width(), target.Height()}, m_clip(m_bounds) {}

CPoint CDC::SetViewportOrg(int x, int y) {
    const CPoint previous = m_origin;
    m_origin = {x, y};
    return previous;
}

void CDC::SetClipRect(const CRect& deviceRect) {
    // Intersects with the bitmap, not with the previous clip, so a later call can widen the area
    // again.
    m_clip = Intersect(m_bounds, deviceRect);
}

void CDC::ClearClipRect() {
    m_clip = m_bounds;
}

CPen CDC::SelectPen(const CPen& pen) {
    const CPen previous = m_pen;
    m_pen = pen;
    return previous;
}

int CDC::SetROP2(int mode) {
    const int previous = m_rop;
    m_rop = mode;
    return previous;
}

void CDC::FillSolidRect(int x, int y, int width, int height, COLORREF colour) {
    if (width <= 0 || height <= 0)
        return;
    const int left = x + m_origin.x;
    const int top = y + m_origin.y;
    const CRect r = Intersect(m_clip, {left, top, left + width, top + height});
    if (IsEmpty(r))
        return;
    // The first row serves as the pattern for the others, which are plain copies of it.
    const uint32_t* first = m_target.Row(r.top) + r.left;
    FillPixels(m_target.Row(r.top) + r.left, r.Width(), ColorToPixel(colour));
    for (int row = r.top + 1; row < r.bottom; ++row)
        std::memcpy(m_target.Row(row) + r.left, first, static_cast<size_t>(r.Width()) * sizeof(uint32_t));
}

void CDC::FillSolidRect(const CRect& rect, COLORREF colour) {
    FillSolidRect(rect.left, rect.top, rect.Width(), rect.Height(), colour);
}

void CDC::SetPixel(int x, int y, COLORREF colour) {
    const CPoint d{x + m_origin.x, y + m_origin.y};
    if (m_clip.Contains(d))
        m_target.Row(d.y)[d.x] = ColorToPixel(colour);
}

void CDC::InvertRect(const CRect& rect) {
    const CRect r = Intersect(m_clip, {rect.left + m_origin.x, rect.top + m_origin.y, rect.right + m_origin.x,
                                       rect.bottom + m_origin.y});
    if (IsEmpty(r))
        return;
    for (int row = r.top; row < r.bottom; ++row) {
        uint32_t* p = m_target.Row(row) + r.left;
        // The exclusive or leaves the top byte alone, and inverting the same rectangle twice
        // restores it.
        for (int i = 0; i < r.Width(); ++i)
            p[i] ^= kRgbMask;
    }
}

CPoint CDC::MoveTo(int x, int y) {
    const CPoint previous = m_position;
    m_position = {x, y};
    // Only MoveTo restarts the dots; LineTo lets the phase run on, so the pattern continues around
    // corners.
    m_dotPhase = 0;
    return previous;
}

void CDC::LineTo(int x, int y) {
    // The position is kept in logical coordinates, so an origin changed after MoveTo shifts the
    // start of the line too.
    PlotLine(m_position.x + m_origin.x, m_position.y + m_origin.y, x + m_origin.x, y + m_origin.y);
    m_position = {x, y};
}

// Draws `count` pixels of one device row with the pen's pixel and the raster mode.
void CDC::PlotSpan(int deviceX, int deviceY, int count, uint32_t pixel) {
    if (deviceY < m_clip.top || deviceY >= m_clip.bottom)
        return;
    const int left = std::max(deviceX, m_clip.left);
    const int right = std::min(deviceX + count, m_clip.right);
    if (left >= right)
        return;
    uint32_t* p = m_target.Row(deviceY) + left;
    if (m_rop == R2_XORPEN) {
        const uint32_t mask = pixel & kRgbMask;
        for (int i = 0; i < right - left; ++i)
            p[i] ^= mask;
    } else {
        // Every mode other than R2_XORPEN overwrites the pixels.
        std::fill_n(p, right - left, pixel);
    }
}

void CDC::PlotLine(int x0, int y0, int x1, int y1) {
    const int dx = x1 - x0;
    const int dy = y1 - y0;
    // With its end point left out, a line of no length has no pixels.
    if (dx == 0 && dy == 0)
        return;
    const uint32_t pixel = ColorToPixel(m_pen.Colour());
    const bool wide = m_pen.Width() >= 2;
    const bool flat = std::abs(dx) >= std::abs(dy);
    const bool dotted = m_pen.Style() == PS_DOT && !wide;

    // Running from 5 to 2 gives left 3 and three pixels, 3 to 5: the start is drawn and the end is
    // not.
    if (!dotted && dy == 0) {
        // The end point is left out on whichever side the line runs to.
        const int left = dx > 0 ? x0 : x1 + 1;
        PlotSpan(left, y0, std::abs(dx), pixel);
        if (wide)
            PlotSpan(left, y0 - 1, std::abs(dx), pixel);
        return;
    }
    // Rows are clipped before the loop, so the far parts of a long line cost no steps.
    if (!dotted && dx == 0) {
        const int left = std::max(wide ? x0 - 1 : x0, m_clip.left);
        const int right = std::min(x0 + 1, m_clip.right);
        const int top = std::max(dy > 0 ? y0 : y1 + 1, m_clip.top);
        const int bottom = std::min((dy > 0 ? y0 : y1 + 1) + std::abs(dy), m_clip.bottom);
        for (int row = top; left < right && row < bottom; ++row)
            PlotSpan(left, row, right - left, pixel);
        return;
    }

    // Bresenham along the major axis; `count` steps plot every point but the last.
    const int count = std::max(std::abs(dx), std::abs(dy));
    const int stepX = dx > 0 ? 1 : -1;
    const int stepY = dy > 0 ? 1 : -1;
    const int major = count;
    const int minor = flat ? std::abs(dy) : std::abs(dx);
    // Starting at half centres the minor steps. A line from (0, 0) to (6, 2) starts at 3, goes
    // below zero after the second and fifth points, and so plots rows 0, 0, 1, 1, 1, 2.
    int error = major / 2;
    int x = x0;
    int y = y0;
    for (int i = 0; i < count; ++i) {
        // Phases 0 to 2 draw and 3 to 5 skip. The phase also advances over clipped points, so
        // clipping doesn't move the dots.
        const bool on = !dotted || (m_dotPhase / kDotRun) % 2 == 0;
        if (dotted)
            ++m_dotPhase;
        if (on) {
            // A flat wide line adds the pixel above, a steep one widens its span to the left.
            // Either way one line touches no pixel twice, which would cancel out under R2_XORPEN.
            if (wide && flat)
                PlotSpan(x, y - 1, 1, pixel);
            PlotSpan(wide && !flat ? x - 1 : x, y, wide && !flat ? 2 : 1, pixel);
        }
        if (flat)
            x += stepX;
        else
            y += stepY;
        error -= minor;
        if (error < 0) {
            error += major;
            if (flat)
                y += stepY;
            else
                x += stepX;
        }
    }
}

void CDC::StretchBlt(int dx, int dy, int dw, int dh, const CRgbBitmap& source, int sx, int sy, int sw,
                     int sh) {
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return;
    const int destLeft = dx + m_origin.x;
    const int destTop = dy + m_origin.y;
    const CRect r = Intersect(m_clip, {destLeft, destTop, destLeft + dw, destTop + dh});
    if (IsEmpty(r))
        return;

    // The source column of every destination column in reach, worked out once. Indices
    // count from the unclipped destination edge, so a clipped repaint picks the same pixels.
    std::vector<int> columns(static_cast<size_t>(r.Width()));
    for (int x = r.left; x < r.right; ++x) {
        // The product is formed in 64 bits so that large sizes don't overflow. With sx 10, sw 2
        // and dw 4 the columns are 10, 10, 11, 11.
        const int64_t s = sx + int64_t{x - destLeft} * sw / dw;
        columns[static_cast<size_t>(x - r.left)] =
            static_cast<int>(std::clamp<int64_t>(s, 0, source.Width() - 1));
    }
    // At equal widths with no column clamped, the source columns are consecutive and one memcpy
    // can take the row.
    const bool contiguous =
        sw == dw && sx + (r.left - destLeft) >= 0 && sx + (r.right - destLeft) <= source.Width();

    int previousSourceRow = -1;
    for (int y = r.top; y < r.bottom; ++y) {
        const int64_t s = sy + int64_t{y - destTop} * sh / dh;
        const int sourceRow = static_cast<int>(std::clamp<int64_t>(s, 0, source.Height() - 1));
        uint32_t* out = m_target.Row(y) + r.left;
        // When enlarging, a repeated source row is copied from the finished row above. The initial
        // -1 matches no clamped row, so the first row always comes from the source.
        if (sourceRow == previousSourceRow) {
            std::memcpy(out, m_target.Row(y - 1) + r.left, columns.size() * sizeof(uint32_t));
            continue;
        }
        const uint32_t* in = source.Row(sourceRow);
        if (contiguous) {
            std::memcpy(out, in + columns.front(), columns.size() * sizeof(uint32_t));
        } else {
            for (size_t i = 0; i < columns.size(); ++i)
                out[i] = in[columns[i]];
        }
        previousSourceRow = sourceRow;
    }
}
