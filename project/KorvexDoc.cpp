/*
 * Keeps the project's entry list, selection, missing-file notes and undo history in step with one
 * another and with the views. The selection is held twice, as a list of pointers into the entry
 * list and as a flag in each entry, so both have to change together. A selection change breaks the
 * history's merging before it alters that state, and the views are told last; adding a single
 * entry leaves the telling to the caller.
 */
#include "KorvexDoc.h"

#include "MessageBox.h"
#include "ResourceIds.h"
#include "ViewInterfaces.h"

#include <algorithm>

std::string CKorvexDoc::s_lastImportDir;

CKorvexDoc::~CKorvexDoc() {
    m_selList.clear();
    m_timList.clear();
}

bool CKorvexDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument())
        return false;
    // The entries go next, so their selected flags need no clearing.
    m_selList.clear();
    m_timList.clear();
    m_missingFiles.clear();
    m_history.Clear();
    m_history.MarkClean();
    return true;
}

bool CKorvexDoc::OnOpenDocument(const std::string& path) {
    OnNewDocument();
    // A failed open returns without emptying this list, so lines left from an earlier one must go
    // before reading starts.
    m_foundElsewhere.clear();
    if (!CDocument::OnOpenDocument(path))
        return false;
    if (!m_foundElsewhere.empty()) {
        // The file still lists the old places: no state in the history is the one on disk,
        // so the project stays modified until a save stores the new ones.
        m_history.Clear();
        SetModifiedFlag();
        std::string list;
        for (const std::string& line : m_foundElsewhere)
            list += "\n" + line;
        ShowMessage(IDS_IMAGES_FOUND_ELSEWHERE, list, MsgIcon::Information);
        m_foundElsewhere.clear();
    }
    return true;
}

void CKorvexDoc::AppendEntry(const CTimEntry& loaded) {
    CTimEntry& element = m_timList.emplace_back();
    element = loaded;
    element.ownsBuffers = 1;
}

void CKorvexDoc::ClearSelection() {
    m_history.BreakMerge();
    // Copied before the list is emptied, so that the views still learn which entries lost their
    // selection.
    const CProjectChange change(CProjectChange::kSelection, {m_selList.begin(), m_selList.end()});
    for (const CTimEntry* entry : m_selList)
        Own(*entry).selected = 0;
    m_selList.clear();
    if (m_pListView)
        m_pListView->DeselectAll();
    Notify(HINT_REFRESH, change);
}

void CKorvexDoc::AddToSelection(const CTimEntry* entry) {
    if (entry->selected)
        return;
    m_history.BreakMerge();
    if (m_pListView)
        m_pListView->SelectEntryRow(entry);
    m_selList.push_back(entry);
    Own(*entry).selected = 1;
}

void CKorvexDoc::SelectOnMap(const CTimEntry* entry) {
    ClearSelection();
    if (entry == nullptr)
        return;
    AddToSelection(entry);
    Notify(HINT_REFRESH, CProjectChange(CProjectChange::kSelection, {entry}));
}

void CKorvexDoc::SetSelection(const std::vector<const CTimEntry*>& entries, CView* sender) {
    m_history.BreakMerge();
    // Carries the old selection, then the new: going from A, B to B, C sends A, B, B, C, so an
    // entry in both appears twice.
    CProjectChange change(CProjectChange::kSelection, {m_selList.begin(), m_selList.end()});
    for (const CTimEntry* entry : m_selList)
        Own(*entry).selected = 0;
    m_selList.assign(entries.begin(), entries.end());
    for (const CTimEntry* entry : m_selList)
        Own(*entry).selected = 1;
    change.entries.insert(change.entries.end(), entries.begin(), entries.end());
    Notify(HINT_REFRESH, change, sender);
}

void CKorvexDoc::Notify(long hint, const CProjectChange& change, CView* sender) {
    // The views get a pointer to the caller's object, often a local, so none may keep it after the
    // call.
    UpdateAllViews(sender, hint, &change);
}

void CKorvexDoc::SetFileMissing(const std::string& path, const std::string& reason) {
    // An existing reason is left as it was by try_emplace, so a repeat of the same one ends below,
    // while a new path or a changed reason reaches the views.
    const auto [missing, added] = m_missingFiles.try_emplace(path, reason);
    if (!added && missing->second == reason)
        return;
    missing->second = reason;
    NotifyFiles(path);
}

void CKorvexDoc::SetFileFound(const std::string& path) {
    if (m_missingFiles.erase(path))
        NotifyFiles(path);
}

void CKorvexDoc::NotifyFiles(const std::string& path) {
    CProjectChange change(CProjectChange::kFiles);
    for (const CTimEntry& entry : m_timList)
        if (entry.path == path)
            change.entries.push_back(&entry);
    // A file no entry names any more shows nowhere.
    if (!change.entries.empty())
        Notify(HINT_REFRESH, change);
}

void CKorvexDoc::NoteImageWritten(const std::string& path) const {
    if (m_onImageWritten)
        m_onImageWritten(path);
}

bool CKorvexDoc::IsPathInProject(const std::string& path) const {
    return std::any_of(m_timList.begin(), m_timList.end(),
                       [&path](const CTimEntry& element) { return element.path == path; });
}

const COverlapIndex& CKorvexDoc::Overlaps() {
    // The index is updated in place, so a reference returned earlier shows the new state too.
    m_overlaps.Update(m_timList);
    return m_overlaps;
}
