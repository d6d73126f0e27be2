#pragma once

#include "Geometry.h"
#include "MapPainter.h"
#include "RgbBitmap.h"
#include "ViewInterfaces.h"

#include <QAbstractScrollArea>

#include <cstdint>
#include <memory>
#include <vector>

class CDC;
class CKorvexDoc;
struct CProjectChange;

// The VRAM map: the whole of VRAM painted at one of four scales into an off-screen
// picture, of which the widget shows the part scrolled into view. Clicking selects an
// entry, dragging moves the grabbed block of the selection, and every key goes to the
// document.
class CKorvexView : public QAbstractScrollArea, public IMapView {
    Q_OBJECT

public:
    explicit CKorvexView(QWidget* parent = nullptr);
    ~CKorvexView() override;

    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, long lHint, const CUpdateNotice* pNotice) override;
    bool HasFocus() const override;
    void SetFocus() override;

    void OnZoomHalf() override;
    void OnZoom1() override;
    void OnZoom2() override;
    void OnZoom4() override;

    // The whole of VRAM at 1:1, one word to a pixel: the scale the map is meant to be seen at.
    QSize sizeHint() const override;

    // Background, grid and every entry, on a device context whose logical (0, 0) is VRAM (0, 0).
    void OnDraw(CDC& dc);

    int ZoomIndex() const { return m_zoomIndex; }
    // The map point shown at the viewport's top-left corner.
    CPoint GetScrollPosition() const;
    // The VRAM picture as the widget shows it, with every pending repaint done; null only
    // when memory for it could not be had.
    const CRgbBitmap* Picture();

signals:
    // One signal for each of the four zoom commands whenever the zoom is set: the frame
    // puts the check mark on the command whose `checked` is true.
    void zoomCheckChanged(unsigned commandId, bool checked);
    // What the status bar's position pane shows: the VRAM place under the pointer while it is
    // over the map ("X 320 Y 128"), during a drag where the block would land ("→ 320, 128"),
    // otherwise nothing.
    void positionTextChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    // A second press in quick succession is a press like any other.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    // Tab is a key for the document, not a step in the focus chain.
    bool focusNextPrevChild(bool next) override;

private:
    CKorvexDoc* GetKorvexDoc() const;
    int Zoom() const;

    void SetZoom(int zoomIndex);
    void UpdateScrollSizes();
    void UpdateZoomChecks();
    void MatchPictureToZoom();

    void OnLButtonDown(CPoint point);
    void OnMouseMove(CPoint point);
    void OnLButtonUp(CPoint point);
    void OnKeyDown(unsigned nChar, unsigned nRepCnt, unsigned nFlags);

    // Draws, or removes when they are there, the XOR outlines of the dragged blocks with
    // the pointer at map point `point`.
    void ToggleDragOutlines(CPoint point);
    // The dragged block's left-top corner with the pointer at map point `point`, snapped to the
    // zoom's grid, in VRAM units: what the drop hands to the rule that keeps it inside VRAM.
    CPoint SnappedCorner(CPoint point) const;
    // The status text for the pointer at map point `point`.
    void ShowPosition(CPoint point);
    void InvalidateBlock(int x, int y, int w, int h);
    // The blocks of the entries and the areas a change names, for a repaint of them alone.
    void InvalidateChange(const CProjectChange& change);
    void InvalidateMap(const CRect& mapRect);
    // Repaints the invalidated parts of the picture through OnDraw.
    void RepaintInvalidated();

    int m_zoomIndex = 0;
    CPoint m_lastPoint;
    CPoint m_grabOffset;
    uint8_t m_dragging = 0;
    uint8_t m_firstMove = 0;
    int m_dragPart = 0;

    std::unique_ptr<CRgbBitmap> m_picture;
    // Map rectangles (picture pixels) still to be repainted.
    std::vector<CRect> m_invalid;
    // Set by HINT_REFRESH: every entry is still to be painted again over the picture.
    uint8_t m_entriesToRepaint = 0;
    // The document's reference as the painter blends it, with the picture it keeps of it; the
    // generation tells when the document's words changed since that picture was made.
    CReferenceLayer m_referenceLayer{nullptr, kDefaultReferenceOpacity};
    // A Shift+drag over the reference: the map points where it started and where it is now.
    uint8_t m_cutting = 0;
    CPoint m_cutStart;
    CPoint m_cutEnd;
    // The VRAM words the marked rectangle covers.
    CRect CutRect() const;
    unsigned m_referenceGeneration = 0;
    // The words of the selected entry that differ from the reference, over the entries.
    void DrawSelectedDifferences(CDC& dc);
    // The layer to paint with now, or null when there is no reference or it is hidden.
    const CReferenceLayer* ReferenceLayer();
    // The blocks' pictures read from the reference, kept between paints like the layer's, with
    // the generation of the words they were made from.
    CDecodedEntries m_decoded;
    unsigned m_decodedGeneration = 0;
    // The pictures to paint the blocks with now, or null when the blocks show their own.
    const CDecodedEntries* DecodedEntries();
};
