#pragma once

#include "Geometry.h"
#include "RgbBitmap.h"

#include <cstdint>

// A colour as the drawing calls take it: 0x00BBGGRR.
using COLORREF = uint32_t;

constexpr COLORREF RGB(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr uint8_t GetRValue(COLORREF c) {
    return static_cast<uint8_t>(c);
}
constexpr uint8_t GetGValue(COLORREF c) {
    return static_cast<uint8_t>(c >> 8);
}
constexpr uint8_t GetBValue(COLORREF c) {
    return static_cast<uint8_t>(c >> 16);
}

// The bitmap pixel that shows a colour.
constexpr uint32_t ColorToPixel(COLORREF c) {
    return RgbPixel(GetRValue(c), GetGValue(c), GetBValue(c));
}

enum : int { PS_SOLID = 0, PS_DOT = 2 };
enum : int { R2_XORPEN = 7, R2_COPYPEN = 13 };

// A pen is a plain value; the device context keeps its own copy of the selected one.
//
// Width 2 draws each pixel of the width-1 line together with its neighbour one step
// before it across the line: left of a vertical (or steep) line, above a horizontal (or
// flat) one. The pair straddles the mathematical line as a two-pixel band filled with the
// usual top-left rule would, and keeps the line on the pixel grid of width 1 otherwise;
// so a heavy line at the far edge of a picture still shows its inner half.
//
// Widths above 2 draw as width 2.
//
// PS_DOT draws three pixels on, three off, counted along each run of connected lines
// from its MoveTo; the gaps leave the picture untouched. Only width 1 is dotted: a wider
// dotted pen draws solid.
class CPen {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF colour) : m_style(style), m_width(width), m_colour(colour) {}

    int Style() const { return m_style; }
    int Width() const { return m_width; }
    COLORREF Colour() const { return m_colour; }

private:
    int m_style = PS_SOLID;
    int m_width = 1;
    COLORREF m_colour = RGB(0, 0, 0);
};

// A device context drawing into a CRgbBitmap. Calls take logical coordinates; the
// viewport origin is the device point where logical (0, 0) lies, so a scrolled view sets
// it to minus its scroll position. Drawing stays inside the bitmap and, when set, inside
// the clip rectangle (device coordinates).
//
// Starts with a black solid pen of width 1, R2_COPYPEN, origin (0, 0) and no clip.
class CDC {
public:
    explicit CDC(CRgbBitmap& target);

    CRgbBitmap& Target() const { return m_target; }

    CPoint SetViewportOrg(int x, int y);
    CPoint GetViewportOrg() const { return m_origin; }

    void SetClipRect(const CRect& deviceRect);
    void ClearClipRect();
    // The device rectangle that drawing can reach: the bitmap, within the clip rectangle.
    const CRect& GetClipBox() const { return m_clip; }

    CPen SelectPen(const CPen& pen);
    int SetROP2(int mode);

    // Fills with the colour whatever the pen and raster mode.
    void FillSolidRect(int x, int y, int width, int height, COLORREF colour);
    void FillSolidRect(const CRect& rect, COLORREF colour);
    void SetPixel(int x, int y, COLORREF colour);
    // Turns every pixel of the rectangle (right and bottom exclusive) into its complement.
    void InvertRect(const CRect& rect);

    // A line from the current position to (x, y) with the selected pen and raster mode,
    // leaving out the end point, which becomes the current position. Joined lines thus
    // draw every pixel of a closed path once.
    CPoint MoveTo(int x, int y);
    void LineTo(int x, int y);

    // Copies the source rectangle onto the destination rectangle, taking for each
    // destination pixel the source pixel at sx + i * sw / dw (and likewise for rows).
    // Source points beyond the bitmap take its nearest edge pixel, so a one-row strip
    // stretched from more rows repeats its row. Nothing is drawn for empty sizes.
    void StretchBlt(int dx, int dy, int dw, int dh, const CRgbBitmap& source, int sx, int sy, int sw, int sh);

private:
    void PlotSpan(int deviceX, int deviceY, int count, uint32_t pixel);
    void PlotLine(int x0, int y0, int x1, int y1);

    CRgbBitmap& m_target;
    CRect m_bounds;
    CRect m_clip;
    CPoint m_origin;
    CPoint m_position;
    CPen m_pen;
    int m_rop = R2_COPYPEN;
    int m_dotPhase = 0;
};
