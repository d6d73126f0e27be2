#include "KorvexView.h"

#include "DeviceContext.h"
#include "ImagePaths.h"
#include "KorvexDoc.h"
#include "MapPainter.h"
#include "ProjectChange.h"
#include "QtVirtualKey.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "TimEntry.h"
#include "VramBlock.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QRegion>
#include <QScrollBar>

#include <algorithm>
#include <list>

namespace {

// Windows' key-message flag for a key that was already down: an auto-repeat.
constexpr unsigned kKeyWasDown = 0x4000;

CPoint ToCPoint(const QPointF& p) {
    const QPoint q = p.toPoint();
    return CPoint{q.x(), q.y()};
}

} // namespace

CKorvexView::CKorvexView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Moves without a button show the place under the pointer.
    viewport()->setMouseTracking(true);
    MatchPictureToZoom();
}

CKorvexView::~CKorvexView() {
    if (CKorvexDoc* doc = GetKorvexDoc(); doc != nullptr && doc->m_pMapView == this)
        doc->m_pMapView = nullptr;
}

CKorvexDoc* CKorvexView::GetKorvexDoc() const {
    return static_cast<CKorvexDoc*>(GetDocument());
}

int CKorvexView::Zoom() const {
    return g_zoomTable[m_zoomIndex];
}

CPoint CKorvexView::GetScrollPosition() const {
    return CPoint{horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

bool CKorvexView::HasFocus() const {
    return hasFocus();
}

void CKorvexView::SetFocus() {
    setFocus(Qt::OtherFocusReason);
}

QSize CKorvexView::sizeHint() const {
    constexpr int kOneToOne = 1;
    return {Scaled(kVramWidth, kOneToOne) + 2 * frameWidth(),
            Scaled(kVramHeight, kOneToOne) + 2 * frameWidth()};
}

// ---- Painting -------------------------------------------------------------------------

void CKorvexView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    GetKorvexDoc()->m_pMapView = this;
    UpdateZoomChecks();
    UpdateScrollSizes();
}

void CKorvexView::OnUpdate(CView*, long lHint, const CUpdateNotice* pNotice) {
    UpdateScrollSizes();
    MatchPictureToZoom();
    // What changed, where the document says: those blocks and areas alone are painted again,
    // whatever the hint's broad case.
    if (const auto* change = dynamic_cast<const CProjectChange*>(pNotice); change && !change->Everything()) {
        InvalidateChange(*change);
        return;
    }
    if (lHint == HINT_MOVED)
        return;
    if (lHint == HINT_REFRESH) {
        // Painted over the picture when it is next shown or read: a click sends this hint
        // two or three times, and painting every entry of a large project each time would
        // cost more than a frame.
        m_entriesToRepaint = 1;
        viewport()->update();
        return;
    }
    InvalidateMap(CRect{0, 0, Scaled(kVramWidth, m_zoomIndex), Scaled(kVramHeight, m_zoomIndex)});
}

void CKorvexView::InvalidateChange(const CProjectChange& change) {
    for (const CRect& area : change.areas)
        InvalidateBlock(area.left, area.top, area.Width(), area.Height());
    for (const CTimEntry* entry : change.entries)
        for (const CRect& area : BlockAreas(*entry))
            InvalidateBlock(area.left, area.top, area.Width(), area.Height());
}

const CReferenceLayer* CKorvexView::ReferenceLayer() {
    const CKorvexDoc* doc = GetKorvexDoc();
    if (doc == nullptr || !doc->m_reference || !doc->m_showReference)
        return nullptr;
    if (m_referenceGeneration != doc->m_referenceGeneration ||
        m_referenceLayer.reference != doc->m_reference.get()) {
        m_referenceGeneration = doc->m_referenceGeneration;
        m_referenceLayer.Changed();
    }
    m_referenceLayer.reference = doc->m_reference.get();
    m_referenceLayer.opacityPercent = doc->m_referenceOpacity;
    return &m_referenceLayer;
}

const CDecodedEntries* CKorvexView::DecodedEntries() {
    const CKorvexDoc* doc = GetKorvexDoc();
    if (doc == nullptr || !doc->IsReferenceDecodedShown())
        return nullptr;
    if (m_decodedGeneration != doc->m_referenceGeneration || m_decoded.reference != doc->m_reference.get()) {
        m_decodedGeneration = doc->m_referenceGeneration;
        m_decoded.Changed();
    }
    m_decoded.reference = doc->m_reference.get();
    return &m_decoded;
}

void CKorvexView::OnDraw(CDC& dc) {
    DrawBackground(dc, m_zoomIndex, ReferenceLayer());
    if (const CKorvexDoc* doc = GetKorvexDoc()) {
        DrawEntries(dc, doc->Entries(), doc->Selection(), m_zoomIndex, DecodedEntries());
        DrawSelectedDifferences(dc);
    }
}

void CKorvexView::DrawSelectedDifferences(CDC& dc) {
    const CKorvexDoc* doc = GetKorvexDoc();
    if (doc->m_reference && !doc->Selection().empty())
        DrawDifferences(dc, *doc->Selection().front(), *doc->m_reference, m_zoomIndex);
}

void CKorvexView::MatchPictureToZoom() {
    const int width = Scaled(kVramWidth, m_zoomIndex);
    const int height = Scaled(kVramHeight, m_zoomIndex);
    if (m_picture && m_picture->Width() == width && m_picture->Height() == height)
        return;
    m_picture = CRgbBitmap::Create(width, height);
    m_invalid.assign(1, CRect{0, 0, width, height});
    viewport()->update();
}

void CKorvexView::InvalidateMap(const CRect& mapRect) {
    // A repaint of the whole picture makes the smaller ones before it needless.
    if (m_picture && mapRect.left <= 0 && mapRect.top <= 0 && mapRect.right >= m_picture->Width() &&
        mapRect.bottom >= m_picture->Height())
        m_invalid.clear();
    m_invalid.push_back(mapRect);
    const CPoint scroll = GetScrollPosition();
    viewport()->update(mapRect.left - scroll.x, mapRect.top - scroll.y, mapRect.Width(), mapRect.Height());
}

void CKorvexView::InvalidateBlock(int x, int y, int w, int h) {
    InvalidateMap(BlockPaintRect(x, y, w, h, m_zoomIndex));
}

void CKorvexView::RepaintInvalidated() {
    if (!m_picture) {
        m_invalid.clear();
        m_entriesToRepaint = 0;
        return;
    }
    const CRect whole{0, 0, m_picture->Width(), m_picture->Height()};
    for (const CRect& rect : m_invalid) {
        const CRect clip{std::max(rect.left, whole.left), std::max(rect.top, whole.top),
                         std::min(rect.right, whole.right), std::min(rect.bottom, whole.bottom)};
        if (clip.Width() <= 0 || clip.Height() <= 0)
            continue;
        CDC dc(*m_picture);
        dc.SetClipRect(clip);
        OnDraw(dc);
        if (clip == whole) {
            m_entriesToRepaint = 0;
            break;
        }
    }
    m_invalid.clear();
    if (m_entriesToRepaint) {
        m_entriesToRepaint = 0;
        CDC dc(*m_picture);
        const CKorvexDoc* doc = GetKorvexDoc();
        DrawEntries(dc, doc->Entries(), doc->Selection(), m_zoomIndex, DecodedEntries());
        DrawSelectedDifferences(dc);
    }
}

const CRgbBitmap* CKorvexView::Picture() {
    RepaintInvalidated();
    return m_picture.get();
}

void CKorvexView::paintEvent(QPaintEvent* event) {
    RepaintInvalidated();
    QPainter painter(viewport());
    const CPoint scroll = GetScrollPosition();
    const QPoint offset(scroll.x, scroll.y);
    QRegion outside(event->region());
    if (m_picture) {
        // Format_RGB32 has the bitmap's own pixel layout, so the image only borrows the bits.
        const QImage image(reinterpret_cast<const uchar*>(m_picture->Bits()), m_picture->Width(),
                           m_picture->Height(), m_picture->Width() * 4, QImage::Format_RGB32);
        // Rectangle by rectangle: the region of a drag step is four thin edges per outline,
        // whose bounding rectangle can be most of the view. Qt's raster engine hands a drawing
        // of more than about 96 rows to its thread pool, whose wake-up costs several times more
        // than a tall one-pixel edge; bands of 64 rows stay on this thread.
        constexpr int kBandRows = 64;
        for (const QRect& rect : event->region()) {
            const QRect shown = rect.translated(offset) & image.rect();
            for (int y = shown.top(); y <= shown.bottom(); y += kBandRows) {
                const QRect band(shown.left(), y, shown.width(), std::min(kBandRows, shown.bottom() + 1 - y));
                painter.drawImage(band.topLeft() - offset, image, band);
            }
        }
        outside -= image.rect().translated(-offset);
    }
    // Beyond the edges of VRAM the pane shows its plain background.
    for (const QRect& rect : outside)
        painter.fillRect(rect, palette().window());
    if (m_cutting) {
        const CRect words = CutRect();
        painter.setPen(QPen(QColor(255, 0, 255), 1, Qt::DashLine));
        painter.drawRect(QRect(
            QPoint(Scaled(words.left, m_zoomIndex), Scaled(words.top, m_zoomIndex)) - offset,
            QPoint(Scaled(words.right, m_zoomIndex) - 1, Scaled(words.bottom, m_zoomIndex) - 1) - offset));
    }
}

void CKorvexView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollSizes();
}

void CKorvexView::scrollContentsBy(int, int) {
    viewport()->update();
}

// ---- Zoom -----------------------------------------------------------------------------

void CKorvexView::UpdateScrollSizes() {
    const QSize page = viewport()->size();
    const auto setUp = [](QScrollBar* bar, int total, int pageSize) {
        bar->setRange(0, std::max(0, total - pageSize));
        bar->setPageStep(std::max(1, pageSize));
        bar->setSingleStep(std::max(1, total / 100));
    };
    setUp(horizontalScrollBar(), Scaled(kVramWidth, m_zoomIndex), page.width());
    setUp(verticalScrollBar(), Scaled(kVramHeight, m_zoomIndex), page.height());
}

void CKorvexView::UpdateZoomChecks() {
    for (int k = 0; k < 4; ++k)
        emit zoomCheckChanged(ID_VIEW_ZOOM_HALF + static_cast<unsigned>(k), k == m_zoomIndex);
}

void CKorvexView::SetZoom(int zoomIndex) {
    m_zoomIndex = zoomIndex;
    UpdateZoomChecks();
    OnUpdate(this, HINT_REBUILD, nullptr);
}

void CKorvexView::OnZoomHalf() {
    SetZoom(0);
}
void CKorvexView::OnZoom1() {
    SetZoom(1);
}
void CKorvexView::OnZoom2() {
    SetZoom(2);
}
void CKorvexView::OnZoom4() {
    SetZoom(3);
}

// ---- Mouse ----------------------------------------------------------------------------

// The map takes every press, so that the moves and the release of a drag come back to
// it even outside the window.
void CKorvexView::mousePressEvent(QMouseEvent* event) {
    CKorvexDoc* doc = GetKorvexDoc();
    if (event->button() == Qt::LeftButton && doc != nullptr) {
        // Shift+drag marks a rectangle of the reference while there is one; without it, Shift
        // changes nothing.
        if (doc->m_reference && (event->modifiers() & Qt::ShiftModifier)) {
            const CPoint point = ToCPoint(event->position());
            const CPoint scroll = GetScrollPosition();
            m_dragging = 0;
            m_cutting = 1;
            m_cutStart = m_cutEnd = CPoint{point.x + scroll.x, point.y + scroll.y};
            viewport()->update();
        } else {
            OnLButtonDown(ToCPoint(event->position()));
        }
    }
    event->accept();
}

CRect CKorvexView::CutRect() const {
    // Every word the marked pixels touch, inside VRAM.
    const int z = Zoom();
    const int left = std::clamp(std::min(m_cutStart.x, m_cutEnd.x) * 2 / z, 0, kVramWidth);
    const int top = std::clamp(std::min(m_cutStart.y, m_cutEnd.y) * 2 / z, 0, kVramHeight);
    const int right = std::clamp(((std::max(m_cutStart.x, m_cutEnd.x) + 1) * 2 + z - 1) / z, 0, kVramWidth);
    const int bottom = std::clamp(((std::max(m_cutStart.y, m_cutEnd.y) + 1) * 2 + z - 1) / z, 0, kVramHeight);
    return CRect{left, top, right, bottom};
}

void CKorvexView::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void CKorvexView::mouseMoveEvent(QMouseEvent* event) {
    if (GetKorvexDoc() != nullptr)
        OnMouseMove(ToCPoint(event->position()));
    event->accept();
}

bool CKorvexView::viewportEvent(QEvent* event) {
    // Off the map the pane is empty; a drag goes on showing where the block would land.
    if (event->type() == QEvent::Leave && !m_dragging)
        emit positionTextChanged(QString());
    return QAbstractScrollArea::viewportEvent(event);
}

CPoint CKorvexView::SnappedCorner(CPoint point) const {
    // The left edge snaps to a multiple of 8 screen pixels before it becomes VRAM units.
    const int z = Zoom();
    return {((point.x + m_grabOffset.x) / 8) * 16 / z, ((point.y + m_grabOffset.y) * 2) / z};
}

void CKorvexView::ShowPosition(CPoint point) {
    const auto text = [](unsigned id, int x, int y) {
        const std::string_view format = LoadString(id);
        return QString::fromUtf8(format.data(), static_cast<qsizetype>(format.size())).arg(x).arg(y);
    };
    CKorvexDoc* doc = GetKorvexDoc();
    if (m_dragging && !doc->Selection().empty()) {
        // The first of the selection, which the outline shows.
        const CTimEntry& entry = *doc->Selection().front();
        const CPoint corner = SnappedCorner(point);
        CEntryPlace place = PlaceOf(entry);
        const CPoint landing = DropPosition(BlockAt(place, entry, m_dragPart), corner.x, corner.y);
        emit positionTextChanged(text(IDS_DROP_POSITION, landing.x, landing.y));
        return;
    }
    const bool onMap = point.x >= 0 && point.y >= 0 && point.x < Scaled(kVramWidth, m_zoomIndex) &&
                       point.y < Scaled(kVramHeight, m_zoomIndex);
    if (!onMap) {
        emit positionTextChanged(QString());
        return;
    }
    const int x = point.x * 2 / Zoom();
    const int y = point.y * 2 / Zoom();
    QString shown = text(IDS_MAP_POSITION, x, y);
    if (const CVramReference* reference = doc->m_reference.get()) {
        const unsigned word = reference->At(x, y);
        const std::string_view format = LoadString(IDS_REFERENCE_WORD);
        // A PNG cannot hold the STP bit, so it is not known rather than 0.
        shown += QString::fromUtf8(format.data(), static_cast<qsizetype>(format.size()))
                     .arg(QString::number(word, 16).rightJustified(4, QChar('0')).toUpper())
                     .arg(word & 0x1F)
                     .arg((word >> 5) & 0x1F)
                     .arg((word >> 10) & 0x1F)
                     .arg(reference->HasStpBits() ? QString::number(word >> 15) : QStringLiteral("?"));
    }
    emit positionTextChanged(shown);
}

void CKorvexView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && GetKorvexDoc() != nullptr) {
        if (m_cutting) {
            const CPoint point = ToCPoint(event->position());
            const CPoint scroll = GetScrollPosition();
            m_cutEnd = CPoint{point.x + scroll.x, point.y + scroll.y};
            m_cutting = 0;
            viewport()->update();
            const CRect rect = CutRect();
            GetKorvexDoc()->TakeOutFromReference(rect.left, rect.top, rect.Width(), rect.Height());
        } else {
            OnLButtonUp(ToCPoint(event->position()));
        }
    }
    event->accept();
}

void CKorvexView::OnLButtonDown(CPoint point) {
    CKorvexDoc* doc = GetKorvexDoc();
    const CPoint scroll = GetScrollPosition();
    const CPoint mapPoint{point.x + scroll.x, point.y + scroll.y};
    m_dragging = 0;

    const auto startDrag = [&](int part, CPoint grabOffset) {
        m_dragPart = part;
        m_dragging = 1;
        m_grabOffset = grabOffset;
        m_lastPoint = mapPoint;
        m_firstMove = 1;
    };
    CPoint grabOffset;
    int part = PART_PIXELS;
    for (const CTimEntry* entry : doc->Selection()) {
        if (entry->HitTest(mapPoint, grabOffset, part, Zoom())) {
            startDrag(part, grabOffset);
            ShowPosition(mapPoint);
            return;
        }
    }
    for (const CTimEntry& entry : doc->Entries()) {
        if (entry.HitTest(mapPoint, grabOffset, part, Zoom())) {
            startDrag(part, grabOffset);
            doc->SelectOnMap(&entry);
            ShowPosition(mapPoint);
            return;
        }
    }
    doc->SelectOnMap(nullptr);
}

void CKorvexView::ToggleDragOutlines(CPoint point) {
    if (!m_picture)
        return;
    // XORed onto the picture as it stands on screen.
    RepaintInvalidated();
    CDC dc(*m_picture);
    const CPoint topLeft{point.x + m_grabOffset.x, point.y + m_grabOffset.y};
    const std::list<const CTimEntry*>& selection = GetKorvexDoc()->Selection();
    DrawDragOutlines(dc, selection, m_dragPart, topLeft, m_zoomIndex);
    // Only the outlines changed: the screen gets their edges, two pixels deep (the frame and
    // the one inside it), so that a step of the drag costs what the outlines cost, whatever
    // the size of the view.
    constexpr int kEdge = 2;
    const CPoint scroll = GetScrollPosition();
    QRegion changed;
    for (const CTimEntry* entry : selection) {
        const CRect r = DragRect(*entry, m_dragPart, topLeft, m_zoomIndex);
        const int left = r.left - scroll.x;
        const int top = r.top - scroll.y;
        const int width = r.Width() + 1;
        const int height = r.Height() + 1;
        changed += QRect(left, top, width, kEdge);
        changed += QRect(left, top + height - kEdge, width, kEdge);
        changed += QRect(left, top, kEdge, height);
        changed += QRect(left + width - kEdge, top, kEdge, height);
    }
    viewport()->update(changed);
}

void CKorvexView::OnMouseMove(CPoint point) {
    const CPoint scroll = GetScrollPosition();
    const CPoint mapPoint{point.x + scroll.x, point.y + scroll.y};
    ShowPosition(mapPoint);
    if (m_cutting) {
        m_cutEnd = mapPoint;
        viewport()->update();
        return;
    }
    if (!m_dragging)
        return;
    if (!m_firstMove)
        ToggleDragOutlines(m_lastPoint);
    ToggleDragOutlines(mapPoint);
    m_firstMove = 0;
    m_lastPoint = mapPoint;
}

void CKorvexView::OnLButtonUp(CPoint point) {
    if (!m_dragging)
        return;
    CKorvexDoc* doc = GetKorvexDoc();
    const CPoint scroll = GetScrollPosition();
    const CPoint mapPoint{point.x + scroll.x, point.y + scroll.y};
    if (!m_firstMove)
        ToggleDragOutlines(m_lastPoint);
    // Every entry lands where the pointer puts the grabbed corner.
    const CPoint corner = SnappedCorner(mapPoint);
    std::vector<CEntryMove> moves;
    for (const CTimEntry* entry : doc->Selection()) {
        CEntryPlace place = PlaceOf(*entry);
        DropBlock(BlockAt(place, *entry, m_dragPart), corner.x, corner.y);
        moves.push_back({entry, place});
    }
    m_dragging = 0;
    ShowPosition(mapPoint);
    // A drop where the block was, a click, changes nothing; one the snap moved is a move, whose
    // old and new places the document's notice has this view repaint.
    if (!moves.empty())
        doc->MoveEntries(moves, FormatString(IDS_STEP_MOVE, ImageFileName(moves.front().entry->path)),
                         HINT_MOVED);
}

// ---- Keys -----------------------------------------------------------------------------

void CKorvexView::keyPressEvent(QKeyEvent* event) {
    // Not passed on: the scroll area would scroll the map with the arrow keys.
    const unsigned vk = VirtualKeyFromQt(event->key());
    if (vk != 0 && GetKorvexDoc() != nullptr)
        OnKeyDown(vk, static_cast<unsigned>(std::max(1, event->count())),
                  event->isAutoRepeat() ? kKeyWasDown : 0u);
    event->accept();
}

bool CKorvexView::focusNextPrevChild(bool) {
    return false;
}

void CKorvexView::OnKeyDown(unsigned nChar, unsigned nRepCnt, unsigned nFlags) {
    GetKorvexDoc()->HandleKey(nChar, nRepCnt, nFlags);
}
