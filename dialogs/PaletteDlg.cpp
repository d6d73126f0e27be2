/*
 * Edits the CLUT words of one entry in place and paints its preview and colour cells into an
 * off-screen picture that paintEvent copies to the screen. A click or button changes words of the
 * shown row, brings the controls back in step, asks for a repaint and records the edit through
 * NoteChange. Selecting a cell or moving to another row is not recorded. The constructor only
 * connects the buttons, so m_pEntry has to be set before the dialog is shown or painted.
 */
#include "PaletteDlg.h"

#include "ColourChooser.h"
#include "DeviceContext.h"
#include "DialogTemplates.h"
#include "LiteralCaption.h"
#include "ResourceIds.h"
#include "RgbBitmap.h"
#include "StringTable.h"
#include "TimEntry.h"

#include <QAbstractButton>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

CPaletteDlg::CPaletteDlg(IColourChooser& colourChooser, QWidget* parent)
    : CTemplateDialog(g_paletteTemplate, parent), m_colourChooser(colourChooser) {
    connect(Button(IDC_PAL_TRANSPARENT), &QAbstractButton::clicked, this, &CPaletteDlg::OnTransparent);
    connect(Button(IDC_PAL_REVERSE_ALL), &QAbstractButton::clicked, this, &CPaletteDlg::OnReverseAll);
    connect(Button(IDC_PAL_EDIT_COLOUR), &QAbstractButton::clicked, this, &CPaletteDlg::OnEditColour);
    // The row is read when the button is clicked, not when it is connected, so each click steps
    // from the row then shown.
    connect(Button(IDC_PAL_ROW_PREVIOUS), &QAbstractButton::clicked, this,
            [this] { OnShowRow(m_pEntry->clutRow - 1); });
    connect(Button(IDC_PAL_ROW_NEXT), &QAbstractButton::clicked, this,
            [this] { OnShowRow(m_pEntry->clutRow + 1); });
}

// Defined here, where CRgbBitmap is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete the picture.
CPaletteDlg::~CPaletteDlg() = default;

bool CPaletteDlg::OnInitDialog() {
    CTemplateDialog::OnInitDialog();
    setWindowTitle(LiteralCaption(m_pEntry->path));
    // SelectedStp reads a word of the row, so it may be asked only when there is a row to edit.
    if (EditsClut()) {
        if (SelectedStp())
            CheckDlgButton(IDC_PAL_TRANSPARENT, true);
        SetDlgItemText(IDC_PAL_SELECTED, QString::number(m_nSelected));
    } else {
        ShowNoClut();
    }
    // Needed without a CLUT as well, since this is what turns off the two row buttons.
    ShowRowChooser();
    return true;
}

// Nothing to select or change: the line that names the selected entry says why, across the room
// up to the buttons, and the controls that could only act on a CLUT are off.
void CPaletteDlg::ShowNoClut() {
    QWidget* label = GetDlgItem(IDC_PAL_SELECTED_LABEL);
    GetDlgItem(IDC_PAL_SELECTED)->hide();
    // The text is a view that carries its own length, so the size is passed along instead of
    // relying on a terminator.
    const std::string_view text = LoadString(IDS_PAL_NO_CLUT);
    SetDlgItemText(IDC_PAL_SELECTED_LABEL,
                   QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    const QRect room = label->geometry();
    label->setGeometry(room.left(), room.top(),
                       GetDlgItem(IDC_PAL_REVERSE_ALL)->geometry().left() - room.left(), room.height());
    for (const int id : {IDC_PAL_TRANSPARENT, IDC_PAL_REVERSE_ALL, IDC_PAL_EDIT_COLOUR})
        GetDlgItem(id)->setEnabled(false);
}

// The guard for every use of Row() and m_nSelected. At least one cell is required so that the
// initial selection, 0, is a valid index.
bool CPaletteDlg::EditsClut() const {
    return m_pEntry->HasClut() && m_pEntry->pClut != nullptr && CellCount() > 0;
}

int CPaletteDlg::CellCount() const {
    return static_cast<int>(m_pEntry->ClutRowLength());
}

bool CPaletteDlg::SmallGrid() const {
    return CellCount() <= 16;
}

// Fetched anew at each use and not kept, because OnShowRow changes which row the entry shows.
uint16_t* CPaletteDlg::Row() const {
    return m_pEntry->ShownClutRow();
}

// An indexed picture's palette keeps the full colour a user chose; a direct-colour picture's
// CLUT has only its words.
uint32_t CPaletteDlg::CellColour(int index) const {
    if (m_pEntry->IsIndexed() && m_pEntry->pPalette) {
        const RGBQUAD& c = m_pEntry->pPalette[index];
        return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
    }
    const uint16_t word = Row()[index];
    return RGB(WordRed(word), WordGreen(word), WordBlue(word));
}

// Rows count from 0 in the entry and from 1 on screen: with clutRow 0 of 4 rows the text is "CLUT
// 1 / 4", Previous is off and Next is on.
void CPaletteDlg::ShowRowChooser() {
    const auto rows = static_cast<int>(m_pEntry->ClutRows());
    const int row = m_pEntry->clutRow;
    if (EditsClut())
        SetDlgItemText(IDC_PAL_CLUT_ROW, QStringLiteral("CLUT %1 / %2").arg(row + 1).arg(rows));
    GetDlgItem(IDC_PAL_ROW_PREVIOUS)->setEnabled(EditsClut() && row > 0);
    GetDlgItem(IDC_PAL_ROW_NEXT)->setEnabled(EditsClut() && row + 1 < rows);
}

// A row outside the block is ignored, neither wrapped nor clamped, so callers may pass clutRow - 1
// or clutRow + 1 unchecked. The selected column stays the same.
void CPaletteDlg::OnShowRow(int row) {
    if (!EditsClut() || row < 0 || row >= static_cast<int>(m_pEntry->ClutRows()) || row == m_pEntry->clutRow)
        return;
    // The entry must switch first: ShowSelection reads the STP bit from the row now shown, and
    // ShowRowChooser reads clutRow.
    m_pEntry->ShowClutRow(static_cast<uint32_t>(row));
    ShowSelection();
    ShowRowChooser();
    update();
}

void CPaletteDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
        // On row 0, Page Up asks for row -1, which OnShowRow refuses. The key still counts as
        // handled and does not reach the base class.
        OnShowRow(m_pEntry->clutRow + (event->key() == Qt::Key_PageUp ? -1 : 1));
        event->accept();
        return;
    }
    CTemplateDialog::keyPressEvent(event);
}

bool CPaletteDlg::SelectedStp() const {
    return (Row()[m_nSelected] & kStpBit) != 0;
}

void CPaletteDlg::ShowSelection() {
    CheckDlgButton(IDC_PAL_TRANSPARENT, SelectedStp());
    SetDlgItemText(IDC_PAL_SELECTED, QString::number(m_nSelected));
}

void CPaletteDlg::InvalidateGrid() {
    const CRect g = GetGridRect();
    update(g.left, g.top, g.Width(), g.Height());
}

// The control behind `id` must be a QFrame, as the cast is not checked. Right and bottom lie one
// past the last pixel, hence the sums: QRect's own right() would be one less.
CRect CPaletteDlg::ClientRectOf(int id) const {
    const auto* frame = static_cast<const QFrame*>(GetDlgItem(id));
    const QRect contents = frame->contentsRect();
    const QPoint origin = frame->mapTo(this, contents.topLeft());
    return {origin.x(), origin.y(), origin.x() + contents.width(), origin.y() + contents.height()};
}

CRect CPaletteDlg::GetPreviewRect() const {
    return ClientRectOf(IDC_PAL_PREVIEW);
}

CRect CPaletteDlg::GetGridRect() const {
    return ClientRectOf(IDC_PAL_GRID);
}

// Multiplying before dividing makes neighbours share an edge and the last cell end exactly at the
// grid's edge. With a small grid 130 wide, cell 1 spans 16 to 32 and cell 7 spans 113 to 130.
CRect CPaletteDlg::GetCellRect(int index) const {
    const CRect g = GetGridRect();
    const int w = g.Width();
    const int h = g.Height();
    if (SmallGrid()) {
        // The rows take their height from the width: square cells across the top of the grid.
        const int i = index / 8;
        const int j = index % 8;
        return {g.left + w * j / 8, g.top + w * i / 8, g.left + w * (j + 1) / 8, g.top + w * (i + 1) / 8};
    }
    const int i = index / 16;
    const int j = index % 16;
    return {g.left + w * j / 16, g.top + h * i / 16, g.left + w * (j + 1) / 16, g.top + h * (i + 1) / 16};
}

// `index` is written only when the result is true. In a small grid 130 wide a cell counts as 16
// pixels, so x = 127 is column 7, while x = 128 gives column 8 and misses, although cell 7 is
// painted up to 130.
bool CPaletteDlg::HitTestCell(const CPoint& point, int& index) const {
    // The hit test divides by the truncated cell size, while the picture places the cells
    // proportionally: near the far edges the two differ by a few pixels.
    const CRect g = GetGridRect();
    const int w = g.Width();
    const int h = g.Height();
    const int x = point.x - g.left;
    const int y = point.y - g.top;
    if (x < 0 || y < 0 || x >= w || y >= h)
        return false;
    if (!EditsClut())
        return false;
    if (SmallGrid()) {
        const int cell = w / 8;
        // A grid narrower than eight pixels gives a cell size of 0, which must not be divided by.
        if (cell == 0)
            return false;
        const int column = x / cell;
        const int row = y / cell;
        // The last test refuses places past the end of a short row: with 10 cells, row 1 column 2
        // would be index 10, which has no word.
        if (row >= 2 || column >= 8 || row * 8 + column >= CellCount())
            return false;
        index = row * 8 + column;
        return true;
    }
    const int cellW = w / 16;
    const int cellH = h / 16;
    if (cellW == 0 || cellH == 0)
        return false;
    const int column = x / cellW;
    const int row = y / cellH;
    // Without the column test, the pixels left over at the right edge would give column 16 and so
    // select the first cell of the next row.
    if (row >= 16 || column >= 16 || row * 16 + column >= CellCount())
        return false;
    index = row * 16 + column;
    return true;
}

// The bitmap is reused until the dialog's size changes, but its whole content is drawn again at
// each call. If it cannot be created m_picture is null and nothing is painted.
void CPaletteDlg::RenderPicture() {
    if (!m_picture || m_picture->Width() != width() || m_picture->Height() != height())
        m_picture = CRgbBitmap::Create(width(), height());
    if (!m_picture)
        return;
    // The picture covers the whole client area, so what lies around the preview and the cells has
    // to be filled with the dialog's own background colour.
    const QColor face = palette().color(QPalette::Window);
    CDC dc(*m_picture);
    dc.FillSolidRect(CRect{0, 0, width(), height()}, RGB(face.red(), face.green(), face.blue()));
    DrawPreview(dc);
    DrawPaletteGrid(dc);
}

void CPaletteDlg::paintEvent(QPaintEvent*) {
    RenderPicture();
    if (!m_picture)
        return;
    // QImage uses the bitmap's memory without copying it, so m_picture must stay alive and
    // unchanged until drawImage returns. Each line takes four bytes a pixel.
    const QImage image(reinterpret_cast<const uchar*>(m_picture->Bits()), m_picture->Width(),
                       m_picture->Height(), m_picture->Width() * 4, QImage::Format_RGB32);
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

void CPaletteDlg::DrawPreview(CDC& dc) const {
    const CRgbBitmap* image = m_pEntry->pImageBitmap;
    if (image == nullptr)
        return;
    // Stretched over the whole frame: the picture's proportions are not kept.
    const CRect p = GetPreviewRect();
    dc.StretchBlt(p.left, p.top, p.Width(), p.Height(), *image, 0, 0, m_pEntry->BmiWidth(),
                  m_pEntry->BmiHeight());
}

void CPaletteDlg::DrawPaletteGrid(CDC& dc) const {
    if (!EditsClut())
        return;
    // The offset is half the side, which centres the marker: a small grid 128 wide has cells of
    // 16, a marker of 8 and an offset of 4.
    const int w = GetGridRect().Width();
    // The STP marker is half a cell wide, sized from the grid width at both depths.
    const int markerOffset = SmallGrid() ? w / 32 : w / 64;
    const int markerSide = SmallGrid() ? w / 16 : w / 32;
    const CPen selectionPen(PS_DOT, 1, RGB(255, 255, 255));

    for (int k = 0; k < CellCount(); ++k) {
        const CRect cell = GetCellRect(k);
        dc.FillSolidRect(cell, CellColour(k));

        // Has to follow the fill, because it inverts the pixels already in the cell.
        if (Row()[k] & kStpBit) {
            const int left = (cell.left + cell.right) / 2 - markerOffset;
            const int top = (cell.top + cell.bottom) / 2 - markerOffset;
            dc.InvertRect(CRect{left, top, left + markerSide, top + markerSide});
        }

        if (k == m_nSelected) {
            // The two diagonals joined by the right and left edges; top and bottom stay open.
            const CPen previousPen = dc.SelectPen(selectionPen);
            // XOR with white inverts what is underneath, so the outline comes after the fill and
            // the marker. Mode and pen are put back before the next cell.
            const int previousMode = dc.SetROP2(R2_XORPEN);
            dc.MoveTo(cell.left, cell.top);
            dc.LineTo(cell.right, cell.bottom);
            dc.LineTo(cell.right, cell.top);
            dc.LineTo(cell.left, cell.bottom);
            dc.LineTo(cell.left, cell.top);
            dc.SetROP2(previousMode);
            dc.SelectPen(previousPen);
        }
    }
}

void CPaletteDlg::mousePressEvent(QMouseEvent* event) {
    // Positions are relative to the dialog, as HitTestCell expects.
    const CPoint point{event->position().toPoint().x(), event->position().toPoint().y()};
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(point);
    else if (event->button() == Qt::RightButton)
        OnRButtonDown(point);
    CTemplateDialog::mousePressEvent(event);
}

void CPaletteDlg::mouseDoubleClickEvent(QMouseEvent* event) {
    // The double click comes in place of the second press.
    if (event->button() == Qt::LeftButton)
        OnLButtonDblClk();
    // Not passed on: Qt's default handler for a double click calls mousePressEvent, which would
    // handle the click a second time.
    event->accept();
}

// A click that hits no cell keeps the old selection. The whole grid is repainted, since the
// outline leaves one cell and appears on another.
void CPaletteDlg::OnLButtonDown(const CPoint& point) {
    int index = 0;
    if (!HitTestCell(point, index))
        return;
    m_nSelected = index;
    ShowSelection();
    InvalidateGrid();
}

void CPaletteDlg::OnLButtonDblClk() {
    // The first click of the double click has already selected the cell under the pointer.
    OnEditColour();
}

// Toggles the STP bit of the cell under the pointer without selecting it, so the check box follows
// only if that cell is also the selected one.
void CPaletteDlg::OnRButtonDown(const CPoint& point) {
    int index = 0;
    if (!HitTestCell(point, index) || !EditsClut())
        return;
    Row()[index] ^= kStpBit;
    if (index == m_nSelected)
        CheckDlgButton(IDC_PAL_TRANSPARENT, SelectedStp());
    InvalidateGrid();
    NoteChange(PaletteEdit::Transparency);
}

void CPaletteDlg::OnTransparent() {
    // The check box has already toggled itself; for entries without a CLUT that is all.
    if (!EditsClut())
        return;
    // The word decides, not the check box: the bit is flipped and the box is then set from it, so
    // the two cannot drift apart.
    Row()[m_nSelected] ^= kStpBit;
    CheckDlgButton(IDC_PAL_TRANSPARENT, SelectedStp());
    InvalidateGrid();
    NoteChange(PaletteEdit::Transparency);
}

// Flips the STP bit of each word in the shown row only; other rows keep theirs. The whole row
// counts as one edit, and a second use restores it.
void CPaletteDlg::OnReverseAll() {
    if (!EditsClut())
        return;
    for (int k = 0; k < CellCount(); ++k)
        Row()[k] ^= kStpBit;
    CheckDlgButton(IDC_PAL_TRANSPARENT, SelectedStp());
    InvalidateGrid();
    NoteChange(PaletteEdit::ReverseAll);
}

// Cancelling leaves the entry untouched and records nothing. Accepting counts as an edit even if
// the colour is the same as before.
void CPaletteDlg::OnEditColour() {
    if (!EditsClut())
        return;
    const COLORREF current = CellColour(m_nSelected);
    QColor chosen;
    if (m_colourChooser.Choose(this, QColor(GetRValue(current), GetGValue(current), GetBValue(current)),
                               chosen) != IDOK)
        return;

    // The palette keeps the full colour chosen, the CLUT word its 5-bit reduction and its
    // own STP bit.
    const auto red = static_cast<uint8_t>(chosen.red());
    const auto green = static_cast<uint8_t>(chosen.green());
    const auto blue = static_cast<uint8_t>(chosen.blue());
    if (m_pEntry->IsIndexed() && m_pEntry->pPalette) {
        RGBQUAD& colour = m_pEntry->pPalette[m_nSelected];
        colour.rgbRed = red;
        colour.rgbGreen = green;
        colour.rgbBlue = blue;
    }
    uint16_t& word = Row()[m_nSelected];
    word = static_cast<uint16_t>((word & kStpBit) | ColourWord(red, green, blue));

    // DrawPreview stretches the entry's pImageBitmap, so the bitmaps are rebuilt before the
    // repaint. The whole dialog is updated because the preview and the cell both change.
    m_pEntry->BuildDisplayBitmaps();
    update();
    NoteChange(PaletteEdit::Colour);
}

// CQtEntryDialogs::RunPalette copies m_session once the dialog has closed, so a change that skips
// this call would be missing from the session's result.
void CPaletteDlg::NoteChange(PaletteEdit edit) {
    m_bChanged = true;
    ++m_session.edits;
    m_session.lastEdit = edit;
}
