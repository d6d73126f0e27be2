#pragma once

#include "EntryDialogs.h"
#include "Geometry.h"
#include "TemplateDialog.h"

#include <memory>

class CDC;
class CRgbBitmap;
class CTimEntry;
class IColourChooser;

// The CLUT editor of one 4-bit or 8-bit entry: a stretched preview of the picture beside a
// grid of colour cells. Every change goes straight into the entry, and Escape keeps the
// changes as OK does; the document makes the whole session one step of its history. For
// other depths only the preview shows.
class CPaletteDlg : public CTemplateDialog {
public:
    explicit CPaletteDlg(IColourChooser& colourChooser, QWidget* parent = nullptr);
    ~CPaletteDlg() override;

    CTimEntry* m_pEntry = nullptr;
    bool m_bChanged = false;
    int m_nSelected = 0;
    // The changes of this session, for the name of its step.
    CPaletteSession m_session;

    // The preview frame's and the grid placeholder's client rectangles, in dialog client
    // coordinates.
    CRect GetPreviewRect() const;
    CRect GetGridRect() const;
    // The painted rectangle of CLUT entry `index` (16 cells for 4-bit, 256 for 8-bit).
    CRect GetCellRect(int index) const;
    // The cell under a point in dialog client coordinates.
    bool HitTestCell(const CPoint& point, int& index) const;

    // Paints the client area into the dialog's picture, which the screen then shows.
    void RenderPicture();
    const CRgbBitmap* Picture() const { return m_picture.get(); }

    void DrawPreview(CDC& dc) const;
    void DrawPaletteGrid(CDC& dc) const;

protected:
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    void OnLButtonDown(const CPoint& point);
    void OnLButtonDblClk();
    void OnRButtonDown(const CPoint& point);
    void OnTransparent();
    void OnReverseAll();
    void OnEditColour();

private:
    bool EditsClut() const;
    int CellCount() const;
    bool SelectedStp() const;
    void NoteChange(PaletteEdit edit);
    void ShowSelection();
    void InvalidateGrid();
    CRect ClientRectOf(int id) const;

    IColourChooser& m_colourChooser;
    std::unique_ptr<CRgbBitmap> m_picture;
};
