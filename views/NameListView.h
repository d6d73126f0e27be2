#pragma once

#include "ListIcons.h"
#include "ViewInterfaces.h"

#include <QIcon>
#include <QTreeWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CKorvexDoc;
class COverlapIndex;
class CTimEntry;
class QMenu;

// The image list: one report row per entry in project order, with the entry's name,
// block positions, picture size and depth, and an icon telling whether its blocks
// overlap another entry's, or that its file is missing (its tooltip says why), with a mark
// beside it while the entry's moves or palette edits are not yet written to its TIM file; while
// a VRAM reference is loaded, also how many of its words differ from it ("=" for none), right
// after the name. Its single selection and the document's follow each other.
class CNameListView : public QTreeWidget, public IListView {
    Q_OBJECT

public:
    enum : int { ICON_NO_OVERLAP = 0, ICON_OVERLAP = 1, ICON_MISSING = 2 };
    static constexpr int kColumnCount = 8;
    // Rows the list is meant to show at once; its size hint has room for them.
    static constexpr int kVisibleRows = 10;

    explicit CNameListView(QWidget* parent = nullptr);
    ~CNameListView() override;

    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, long lHint, const CUpdateNotice* pNotice) override;
    bool HasFocus() const override;
    void SetFocus() override;
    void DeselectAll() override;
    void SelectEntryRow(const CTimEntry* entry) override;

    // The header and kVisibleRows rows.
    QSize sizeHint() const override;

    // The entry a row shows (the row's item data).
    const CTimEntry* RowEntry(int row) const;
    // ICON_... alone, or with the mark of an entry not yet written to its TIM file.
    const QIcon& Icon(int index, bool unwritten = false) const {
        return m_imageList.at(static_cast<size_t>(index + (unwritten ? kListIconCount : 0)));
    }
    // The context menu as it opens now; its actions run the document's commands.
    std::unique_ptr<QMenu> CreateContextMenu();

    // Set once the first list has made its columns and icons; a project opened later keeps
    // the widths of the first start. Program-wide and never cleared, except by tests that
    // build more than one list.
    static inline uint8_t s_columnsCreated = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Tab is a key for the document, not a step in the focus chain.
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CKorvexDoc* GetKorvexDoc() const;
    void CreateColumns();
    void RefreshRows();
    // The rows of `entries` only.
    void RefreshRows(const std::vector<const CTimEntry*>& entries);
    void RefreshRow(size_t index, const COverlapIndex& overlaps);
    void RebuildRows();
    // The comparison column is there while the document has a VRAM reference.
    void MatchColumnsToReference();
    void MatchCurrentRowToSelection();
    void SetRowPlaces(size_t index, QTreeWidgetItem& row, const CTimEntry& entry,
                      const COverlapIndex& overlaps);
    void OnItemchangedList();

    uint8_t m_updating = 0;
    std::array<QIcon, 2 * kListIconCount> m_imageList;
    // What each row shows of its entry, as last written: a refresh rewrites only what changed,
    // since every write to a row is a change notification the tree view handles.
    struct CRowShown {
        const CTimEntry* entry = nullptr;
        int pixX = -1;
        int pixY = -1;
        int clutX = -1;
        int clutY = -1;
        int icon = -1;
        int unwritten = -1;
        std::string missingReason;
        long differing = -1; // words differing from the reference
    };
    // The icon's tooltip: why the file is missing, and that the entry is not written yet.
    void SetIconTip(QTreeWidgetItem& row, const CRowShown& shown);
    std::vector<CRowShown> m_rows;
    // The row showing each entry.
    std::unordered_map<const CTimEntry*, size_t> m_rowOf;
};
