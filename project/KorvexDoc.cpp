#include "KorvexDoc.h"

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
    m_history.Clear();
    m_history.MarkClean();
    return true;
}

bool CKorvexDoc::OnOpenDocument(const std::string& path) {
    OnNewDocument();
    return CDocument::OnOpenDocument(path);
}

void CKorvexDoc::AppendEntry(const CTimEntry& loaded) {
    CTimEntry& element = m_timList.emplace_back();
    element = loaded;
    element.ownsBuffers = 1;
}

void CKorvexDoc::ClearSelection() {
    for (CTimEntry* entry : m_selList)
        entry->selected = 0;
    m_selList.clear();
    if (m_pListView)
        m_pListView->DeselectAll();
}

void CKorvexDoc::AddToSelection(CTimEntry* entry) {
    if (entry->selected)
        return;
    if (m_pListView)
        m_pListView->SelectEntryRow(entry);
    m_selList.push_back(entry);
    entry->selected = 1;
}

bool CKorvexDoc::IsPathInProject(const std::string& path) const {
    return std::any_of(m_timList.begin(), m_timList.end(),
                       [&path](const CTimEntry& element) { return element.path == path; });
}
