/*
 * Shows the document's entries as rows of a tree widget and keeps rows, selection and keys in step
 * with that document. OnInitialUpdate makes the columns and icons that the row code relies on,
 * then fills the list. Later changes come through OnUpdate, which matches the columns first and
 * then rebuilds the rows or refreshes them against m_rows, the record of what each row shows. The
 * top-level items, m_rows and the indices in m_rowOf share one numbering, so RebuildRows fills
 * them together. OnUpdate, DeselectAll and SelectEntryRow raise m_updating, which stops
 * OnItemchangedList from sending their selection changes back to the document.
 */
#include "NameListView.h"

#include "ImagePaths.h"
#include "KorvexDoc.h"
#include "Menus.h"
#include "Overlap.h"
#include "ProjectChange.h"
#include "QtVirtualKey.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "TimEntry.h"
#include "VirtualKeys.h"
#include "VramDump.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

#include <span>
#include <string>
#include <vector>

namespace {

// Logical column numbers, used for every cell write wherever a column stands on screen.
// COL_REFERENCE equals kColumnCount (8), so it is valid only while the tree has nine columns.
enum Column : int {
    COL_NAME,
    COL_PIXEL_X,
    COL_PIXEL_Y,
    COL_WIDTH,
    COL_HEIGHT,
    COL_CLUT_X,
    COL_CLUT_Y,
    COL_DEPTH,
    // Only while a VRAM reference is loaded.
    COL_REFERENCE
};

// In the order of Column, since CreateColumns assigns the headers by position. The reference
// column's header is set in MatchColumnsToReference.
constexpr unsigned kHeaderIds[CNameListView::kColumnCount] = {
    IDS_COL_NAME,   IDS_COL_PIXEL_X, IDS_COL_PIXEL_Y, IDS_COL_WIDTH,
    IDS_COL_HEIGHT, IDS_COL_CLUT_X,  IDS_COL_CLUT_Y,  IDS_COL_DEPTH};

// The role on the COL_NAME cell that holds the entry's address; RebuildRows writes it and RowEntry
// reads it.
constexpr int kEntryRole = Qt::UserRole;

QString Number(int value) {
    return QString::number(value);
}

// A depth outside the four cases gives a null string, which leaves the cell blank.
QString DepthText(int32_t depth) {
    switch (depth) {
    case DEPTH_4BIT:
        return QStringLiteral("4-bit");
    case DEPTH_8BIT:
        return QStringLiteral("8-bit");
    case DEPTH_15BIT:
        return QStringLiteral("15-bit");
    case DEPTH_24BIT:
        return QStringLiteral("24-bit");
    default:
        return QString();
    }
}

// The length is passed along because a string_view need not end in a zero byte.
QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The images of IDB_LISTICONS, with its mask colour transparent: each icon with the room for
// the mark beside it, empty, then each with the mark there.
std::array<QIcon, 2 * kListIconCount> LoadListIcons() {
    const CPixelArt& art = ListIconsBitmap();
    QImage picture(art.width, art.height, QImage::Format_ARGB32);
    const std::vector<std::uint32_t> pixels = ArtPixels(art);
    for (int y = 0; y < art.height; ++y)
        for (int x = 0; x < art.width; ++x) {
            const std::uint32_t pixel = pixels[static_cast<size_t>(y) * static_cast<size_t>(art.width) + x];
            // The whole 32-bit value is compared, alpha included; a match becomes 0, which is
            // fully transparent in ARGB32.
            picture.setPixel(x, y, pixel == kListIconsMaskColour ? 0u : pixel);
        }
    // The mark sits in the same strip, directly to the right of the last icon.
    const QImage mark = picture.copy(kListIconCount * kListIconSize, 0, kListMarkWidth, kListIconSize);
    std::array<QIcon, 2 * kListIconCount> icons;
    for (int i = 0; i < kListIconCount; ++i)
        for (const bool marked : {false, true}) {
            // The marked and the unmarked icon have the same width, so a row's text does not shift
            // when its mark comes or goes.
            QImage icon(kListIconSize + kListMarkWidth, kListIconSize, QImage::Format_ARGB32);
            icon.fill(Qt::transparent);
            QPainter painter(&icon);
            painter.drawImage(0, 0, picture, i * kListIconSize, 0, kListIconSize, kListIconSize);
            if (marked)
                painter.drawImage(kListIconSize, 0, mark);
            // The painter has to let go of the image before the image is converted and destroyed
            // at the end of the pass.
            painter.end();
            // Unmarked icons take the first kListIconCount places and marked ones the rest, as
            // Icon() expects: ICON_OVERLAP is at 1, and with its mark at 1 + kListIconCount.
            icons[static_cast<size_t>(i + (marked ? kListIconCount : 0))] = QIcon(QPixmap::fromImage(icon));
        }
    return icons;
}

} // namespace

CNameListView::CNameListView(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(kListIconSize + kListMarkWidth, kListIconSize));
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    // The selected row stays marked while the map has the focus.
    QPalette colours = palette();
    colours.setColor(QPalette::Inactive, QPalette::Highlight,
                     colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(colours);
    // Follows the selection model rather than clicks, so keyboard and programmatic changes arrive
    // as well; m_updating filters out those the view makes for the document.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CNameListView::OnItemchangedList);
}

CNameListView::~CNameListView() {
    // The rows go with the base class, after this view has left its document.
    disconnect(selectionModel(), nullptr, this, nullptr);
    // The document's pointer is cleared only if it still names this view, so another list
    // registered there is left alone.
    if (CKorvexDoc* doc = GetKorvexDoc(); doc != nullptr && doc->m_pListView == this)
        doc->m_pListView = nullptr;
}

CKorvexDoc* CNameListView::GetKorvexDoc() const {
    return static_cast<CKorvexDoc*>(GetDocument());
}

bool CNameListView::HasFocus() const {
    return hasFocus();
}

void CNameListView::SetFocus() {
    setFocus(Qt::OtherFocusReason);
}

// A row out of range gives null, because topLevelItem does. The address points into the document's
// entry list, so it is good only as long as that entry exists.
const CTimEntry* CNameListView::RowEntry(int row) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item == nullptr
               ? nullptr
               : static_cast<const CTimEntry*>(item->data(COL_NAME, kEntryRole).value<const void*>());
}

QSize CNameListView::sizeHint() const {
    // A row as the delegate draws one: a number beside an overlap icon.
    QStyleOptionViewItem row;
    initViewItemOption(&row);
    row.features |= QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    row.text = QStringLiteral("0");
    // Only the height is used, so any short text will do; asking the style keeps the hint right
    // for its own padding and font.
    const int rowHeight = style()->sizeFromContents(QStyle::CT_ItemViewItem, &row, QSize(), this).height();
    return {QTreeWidget::sizeHint().width(),
            header()->sizeHint().height() + kVisibleRows * rowHeight + 2 * frameWidth()};
}

// ---- Updates --------------------------------------------------------------------------

void CNameListView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    if (s_columnsCreated)
        return;
    GetKorvexDoc()->m_pListView = this;
    CreateColumns();
    s_columnsCreated = 1;
    m_imageList = LoadListIcons();
    // Comes last: filling the rows takes icons from m_imageList, and a reference column takes its
    // width from the columns just made.
    OnUpdate(this, HINT_REBUILD, nullptr);
}

void CNameListView::CreateColumns() {
    // The room the rows keep once there are enough of them for the scroll bar, so that no
    // column ends up under it.
    const int scrollBar = verticalScrollBar()->isVisible()
                              ? 0
                              : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int width = viewport()->width() - scrollBar;
    setColumnCount(kColumnCount);
    QStringList headers;
    for (const unsigned id : kHeaderIds)
        headers << Utf8(LoadString(id));
    setHeaderLabels(headers);
    // The name gets five twelfths and the seven other columns one each, which makes twelve.
    // Integer division rounds down, so the sum never exceeds the room: 610 pixels give 254 + 7 *
    // 50 = 604.
    setColumnWidth(COL_NAME, width * 5 / 12);
    for (int column = COL_PIXEL_X; column < kColumnCount; ++column)
        setColumnWidth(column, width / 12);
}

void CNameListView::OnUpdate(CView*, long lHint, const CUpdateNotice* pNotice) {
    // Clearing and reselecting rows below emits selectionChanged; without this flag the document
    // would receive the half-built selection as if the user had made it.
    m_updating = 1;
    // Before the rows, because SetRowPlaces writes to COL_REFERENCE as soon as a reference is
    // loaded.
    MatchColumnsToReference();
    // Where the document says what changed, the rows stay and only the changed ones are
    // looked at; moved blocks may change any row's overlap icon.
    const auto* change = dynamic_cast<const CProjectChange*>(pNotice);
    if (change && !change->Everything() && !change->Concerns(CProjectChange::kPlaces))
        RefreshRows(change->entries);
    else if (change && !change->Everything())
        RefreshRows();
    else if (lHint == HINT_REFRESH || lHint == HINT_MOVED)
        RefreshRows();
    else
        RebuildRows();
    MatchCurrentRowToSelection();
    viewport()->update();
    m_updating = 0;
}

// The keyboard goes on from the selected row: the arrows move from the current row, which
// a rebuild or a selection made elsewhere (the map, the document) would otherwise leave behind.
void CNameListView::MatchCurrentRowToSelection() {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // NoUpdate moves the current row without touching the selection. With nothing selected the
    // current row stays where it is.
    if (!selected.isEmpty())
        selectionModel()->setCurrentIndex(indexFromItem(selected.front()), QItemSelectionModel::NoUpdate);
}

// Compares the entry with the row's CRowShown and writes only the cells that differ, recording
// each new value in the same expression. A new record holds -1, so a fresh row gets its positions
// written; after a move from x 640 to 704 only the X cell is. The item is passed in because
// RebuildRows calls this before the row is in the tree.
void CNameListView::SetRowPlaces(size_t index, QTreeWidgetItem& row, const CTimEntry& entry,
                                 const COverlapIndex& overlaps) {
    CRowShown& shown = m_rows[index];
    if (shown.pixX != entry.pixX)
        row.setText(COL_PIXEL_X, Number(shown.pixX = entry.pixX));
    if (shown.pixY != entry.pixY)
        row.setText(COL_PIXEL_Y, Number(shown.pixY = entry.pixY));
    // Without a CLUT the cells keep the "---" that RebuildRows put there.
    if (entry.HasClut()) {
        if (shown.clutX != entry.clutX)
            row.setText(COL_CLUT_X, Number(shown.clutX = entry.clutX));
        if (shown.clutY != entry.clutY)
            row.setText(COL_CLUT_Y, Number(shown.clutY = entry.clutY));
    }
    const std::map<std::string, std::string>& missingFiles = GetKorvexDoc()->MissingFiles();
    const auto missing = missingFiles.find(entry.path);
    // A missing file outranks an overlap, so an entry with both shows ICON_MISSING.
    const int icon = missing != missingFiles.end() ? ICON_MISSING
                     : overlaps.HasOverlap(&entry) ? ICON_OVERLAP
                                                   : ICON_NO_OVERLAP;
    // An int rather than a bool, so that the record's initial -1 differs from both states.
    const int unwritten = entry.HasUnwrittenLayout() ? 1 : 0;
    // A named object lets the reference below bind to either string without making a copy.
    static const std::string kNoReason;
    const std::string& missingReason = missing != missingFiles.end() ? missing->second : kNoReason;
    // Icon and tooltip are built from these three values together, so a change in any one renews
    // both; a new reason for the same missing file still reaches the tooltip.
    if (shown.icon != icon || shown.unwritten != unwritten || shown.missingReason != missingReason) {
        shown.icon = icon;
        shown.unwritten = unwritten;
        shown.missingReason = missingReason;
        row.setIcon(COL_NAME, Icon(icon, unwritten != 0));
        SetIconTip(row, shown);
    }
    if (const CVramReference* reference = GetKorvexDoc()->m_reference.get()) {
        // The comparison runs on every refresh of the row; only the write to the cell is skipped
        // when the count is the same.
        const CReferenceDifferences found = CompareWithReference(entry, *reference);
        const long differing = static_cast<long>(found.pixelWords + found.clutWords);
        // The stored -1 differs from a count of 0, so a row that matches from the start still gets
        // its "=".
        if (shown.differing != differing)
            row.setText(COL_REFERENCE, (shown.differing = differing) == 0 ? QStringLiteral("=")
                                                                          : QString::number(differing));
    }
}

void CNameListView::SetIconTip(QTreeWidgetItem& row, const CRowShown& shown) {
    QStringList lines;
    if (shown.icon == ICON_MISSING)
        lines << QString::fromStdString(shown.missingReason);
    if (shown.unwritten == 1)
        lines << Utf8(LoadString(IDS_LIST_UNWRITTEN));
    // With no lines the join is empty, which removes an earlier tooltip.
    row.setToolTip(COL_NAME, lines.join('\n'));
}

void CNameListView::MatchColumnsToReference() {
    const int wanted = kColumnCount + (GetKorvexDoc()->m_reference ? 1 : 0);
    // Runs on every update, so widths the user has set are touched only when the reference comes
    // or goes.
    if (columnCount() == wanted)
        return;
    // The comparison is read beside the name, and takes its room from the name column, so
    // that the columns still fit the pane.
    const int room = columnWidth(COL_PIXEL_X);
    if (wanted > kColumnCount) {
        setColumnCount(wanted);
        headerItem()->setText(COL_REFERENCE, Utf8(LoadString(IDS_COL_REFERENCE)));
        // Moves the section on screen only; its logical number stays COL_REFERENCE, so cell writes
        // are unaffected.
        header()->moveSection(header()->visualIndex(COL_REFERENCE), COL_NAME + 1);
        setColumnWidth(COL_REFERENCE, room);
        // With a name of 250 and a room of 50, the name shrinks to 200 beside a comparison of 50;
        // the branch below adds them up to 250 again.
        setColumnWidth(COL_NAME, columnWidth(COL_NAME) - room);
    } else {
        // The width is read before setColumnCount drops the column, since afterwards there is none
        // to give back.
        setColumnWidth(COL_NAME, columnWidth(COL_NAME) + columnWidth(COL_REFERENCE));
        setColumnCount(wanted);
    }
}

void CNameListView::RefreshRows() {
    const COverlapIndex& overlaps = GetKorvexDoc()->Overlaps();
    for (size_t i = 0; i < m_rows.size(); ++i)
        RefreshRow(i, overlaps);
}

void CNameListView::RefreshRows(const std::vector<const CTimEntry*>& entries) {
    const COverlapIndex& overlaps = GetKorvexDoc()->Overlaps();
    // Entries without a row are passed over.
    for (const CTimEntry* entry : entries)
        if (const auto row = m_rowOf.find(entry); row != m_rowOf.end())
            RefreshRow(row->second, overlaps);
}

// The index must be below m_rows.size() and the rows already in the tree, as the item is used
// without a null check.
void CNameListView::RefreshRow(size_t index, const COverlapIndex& overlaps) {
    QTreeWidgetItem& row = *topLevelItem(static_cast<int>(index));
    const CTimEntry& entry = *m_rows[index].entry;
    SetRowPlaces(index, row, entry, overlaps);
    // Selection is only ever added here; rows lose it through the user or a rebuild.
    if (entry.selected)
        row.setSelected(true);
}

// Name, picture size and depth are written only here; a refresh leaves them alone, so a change to
// them needs a rebuild. The caller is expected to have raised m_updating.
void CNameListView::RebuildRows() {
    clear();
    m_rows.clear();
    m_rowOf.clear();
    const COverlapIndex& overlaps = GetKorvexDoc()->Overlaps();
    // The rows are made apart from the tree and handed to it at once: one insertion for the
    // view to lay out, instead of one for each row.
    QList<QTreeWidgetItem*> rows;
    const std::list<CTimEntry>& entries = GetKorvexDoc()->Entries();
    rows.reserve(static_cast<qsizetype>(entries.size()));
    m_rows.reserve(entries.size());
    m_rowOf.reserve(entries.size());
    for (const CTimEntry& entry : entries) {
        auto* row = new QTreeWidgetItem();
        row->setText(COL_NAME, QString::fromStdString(ImageFileName(entry.path)));
        row->setText(COL_WIDTH, Number(entry.BmiWidth()));
        row->setText(COL_HEIGHT, Number(entry.BmiHeight()));
        if (!entry.HasClut()) {
            row->setText(COL_CLUT_X, QStringLiteral("---"));
            row->setText(COL_CLUT_Y, QStringLiteral("---"));
        }
        row->setText(COL_DEPTH, DepthText(entry.depth));
        row->setData(COL_NAME, kEntryRole, QVariant::fromValue(static_cast<const void*>(&entry)));
        // Must precede the emplace_back below: m_rows.size() is still the index the new row is
        // about to get, 0 for the first.
        m_rowOf.emplace(&entry, m_rows.size());
        m_rows.emplace_back().entry = &entry;
        SetRowPlaces(m_rows.size() - 1, *row, entry, overlaps);
        rows.push_back(row);
    }
    // The tree owns the items from here on; the loop below still uses the pointers in rows.
    addTopLevelItems(rows);
    // Selecting waits until now because setSelected has no effect on an item that is not in a
    // tree.
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].entry->selected)
            rows[static_cast<qsizetype>(i)]->setSelected(true);
}

// ---- Selection ------------------------------------------------------------------------

void CNameListView::OnItemchangedList() {
    if (m_updating)
        return;
    // The selected rows in row order; the tree is asked for them once.
    std::vector<uint8_t> selected(m_rows.size(), 0);
    // Marking the rows by index first gives the document its entries in row order, whatever order
    // selectedItems returns.
    for (QTreeWidgetItem* row : selectedItems())
        if (const int index = indexOfTopLevelItem(row); index >= 0)
            selected[static_cast<size_t>(index)] = 1;
    std::vector<const CTimEntry*> entries;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (selected[i])
            entries.push_back(m_rows[i].entry);
    // An empty vector is sent too, which is how clearing the selection reaches the document.
    GetKorvexDoc()->SetSelection(entries, this);
}

// Works silently: with m_updating raised, the document is not told.
void CNameListView::DeselectAll() {
    m_updating = 1;
    for (QTreeWidgetItem* row : selectedItems())
        row->setSelected(false);
    m_updating = 0;
}

void CNameListView::SelectEntryRow(const CTimEntry* entry) {
    // An entry without a row, or null, changes nothing. The current row is not moved here; the
    // next OnUpdate does that.
    if (const auto row = m_rowOf.find(entry); row != m_rowOf.end()) {
        m_updating = 1;
        topLevelItem(static_cast<int>(row->second))->setSelected(true);
        m_updating = 0;
    }
}

// ---- Input ----------------------------------------------------------------------------

void CNameListView::keyPressEvent(QKeyEvent* event) {
    // Without a selection the current row is only the focus frame's place (the first row once
    // the list has the focus); the first arrow selects the first row rather than its neighbour.
    if ((event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) && selectedItems().isEmpty() &&
        topLevelItemCount() > 0) {
        // Also selects the row, and since m_updating is not raised, the document hears of it
        // through OnItemchangedList.
        setCurrentItem(topLevelItem(0));
        event->accept();
        return;
    }
    const unsigned vk = VirtualKeyFromQt(event->key());
    // VirtualKeyFromQt folds variants together, so Shift+Tab counts as VK_TAB and the keypad's
    // Enter as VK_RETURN. Keys it does not know give 0 and go on to the tree, like the arrows.
    if (vk == VK_BACK || vk == VK_TAB || vk == VK_DELETE || vk == VK_RETURN) {
        GetKorvexDoc()->HandleKey(vk, 1, 0);
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

// Returning false tells Qt that the focus did not move, so it delivers Tab to keyPressEvent as an
// ordinary key.
bool CNameListView::focusNextPrevChild(bool) {
    return false;
}

void CNameListView::mousePressEvent(QMouseEvent* event) {
    // A left press beside the rows drops the selection, and the document follows through
    // OnItemchangedList.
    if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint()) == nullptr)
        clearSelection();
    QTreeWidget::mousePressEvent(event);
}

void CNameListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidget::mouseDoubleClickEvent(event);
    // Qt reports a double-click of any button; only the left one is a command.
    if (event->button() == Qt::LeftButton)
        GetKorvexDoc()->RepositionIfSelected();
}

std::unique_ptr<QMenu> CNameListView::CreateContextMenu() {
    // The view is the parent, but the returned pointer owns the menu; deleting it first also takes
    // it off the view's list of children.
    auto menu = std::make_unique<QMenu>(this);
    const std::span<const CMenuPopup> resource = LoadMenu(IDR_CONTEXT);
    if (resource.empty())
        return menu;
    CKorvexDoc* doc = GetKorvexDoc();
    // Both commands work on the selected entry.
    const bool enabled = !doc->Selection().empty();
    for (const CMenuItem& item : resource.front().items) {
        QAction* action = menu->addAction(Utf8(item.text));
        action->setData(item.id);
        action->setEnabled(enabled);
        // The id is captured by value because item belongs to the loop. The document is captured
        // as a plain pointer, so the menu must not be used after it is gone. Other ids do nothing
        // here.
        connect(action, &QAction::triggered, this, [doc, id = item.id] {
            if (id == ID_EDIT_PALETTE)
                doc->OnEditPalette();
            else if (id == ID_EDIT_REPOSITION)
                doc->OnEditReposition();
        });
    }
    return menu;
}

void CNameListView::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu = CreateContextMenu();
    // exec returns only after the menu has closed, so a chosen command has run before the menu is
    // destroyed.
    menu->exec(event->globalPos());
}
