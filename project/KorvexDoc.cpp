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
    for (CTimEntry* entry : m_selList)
        entry->selected = 0;
    m_selList.clear();
    if (m_pListView)
        m_pListView->DeselectAll();
}

void CKorvexDoc::AddToSelection(CTimEntry* entry) {
    if (entry->selected)
        return;
    m_history.BreakMerge();
    if (m_pListView)
        m_pListView->SelectEntryRow(entry);
    m_selList.push_back(entry);
    entry->selected = 1;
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
    m_overlaps.Update(m_timList);
    return m_overlaps;
}
