#pragma once

#include "EntryDialogs.h"
#include "Geometry.h"
#include "TemplateDialog.h"

#include <memory>

class CDC;
class CRgbBitmap;
class CTimEntry;
class IColourChooser;

// The CLUT editor of one entry with a CLUT block: a stretched preview of the picture beside a
// grid of colour cells, the words of the shown CLUT row, and a chooser of that row. Every
// change goes straight into the entry, and Escape keeps the changes as OK does; the document
// makes the whole session one step of its history. For entries without a CLUT block only the
// preview shows. A direct-colour picture's CLUT is edited as any other; no pixel changes.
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
    // The painted rectangle of CLUT entry `index`: up to 16 cells in two square rows (4-bit),
    // more in a grid of 16 x 16 (8-bit, and direct-colour CLUTs of wider rows).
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
    void keyPressEvent(QKeyEvent* event) override;

    void OnLButtonDown(const CPoint& point);
    void OnLButtonDblClk();
    void OnRButtonDown(const CPoint& point);
    void OnTransparent();
    void OnReverseAll();
    void OnEditColour();
    // Shows the entry with CLUT row `row` (kept inside the block) and edits that row.
    void OnShowRow(int row);

private:
    bool EditsClut() const;
    int CellCount() const;
    bool SmallGrid() const;
    uint16_t* Row() const;
    uint32_t CellColour(int index) const;
    void ShowRowChooser();
    void ShowNoClut();
    bool SelectedStp() const;
    void NoteChange(PaletteEdit edit);
    void ShowSelection();
    void InvalidateGrid();
    CRect ClientRectOf(int id) const;

    IColourChooser& m_colourChooser;
    std::unique_ptr<CRgbBitmap> m_picture;
};
