#include "KorvexSession.h"

#include "ResourceIds.h"

#include <QFrame>

#include <algorithm>

namespace {

constexpr unsigned kDocumentCommands[] = {
    ID_FILE_IMPORT,     ID_FILE_EXPORT,     ID_FILE_EXPORT_ALL, ID_EDIT_PALETTE,
    ID_EDIT_DELETE_TIM, ID_EDIT_REPOSITION, ID_VIEW_ZOOM_HALF,  ID_VIEW_ZOOM_1,
    ID_VIEW_ZOOM_2,     ID_VIEW_ZOOM_4,     ID_FILE_SAVE,       ID_FILE_SAVE_AS,
};

// Until the list and map widgets are connected, the panes stay empty.
QWidget* EmptyPane(QWidget* parent, const char* name) {
    auto* pane = new QFrame(parent);
    pane->setObjectName(name);
    pane->setFrameShape(QFrame::StyledPanel);
    pane->setFocusPolicy(Qt::StrongFocus);
    return pane;
}

} // namespace

QWidget* CKorvexSession::CreateListPane(QWidget* parent) {
    return EmptyPane(parent, "listPane");
}

QWidget* CKorvexSession::CreateMapPane(QWidget* parent) {
    return EmptyPane(parent, "mapPane");
}

bool CKorvexSession::HandlesCommand(unsigned id) const {
    return std::find(std::begin(kDocumentCommands), std::end(kDocumentCommands), id) !=
           std::end(kDocumentCommands);
}

void CKorvexSession::OnCommand(unsigned id) {
    if (id == ID_FILE_SAVE)
        m_docManager.FileSave();
    else if (id == ID_FILE_SAVE_AS)
        m_docManager.FileSaveAs();
    else
        m_document.OnCommand(id);
}

bool CKorvexSession::IsCommandEnabled(unsigned id) const {
    bool enabled = true;
    m_document.OnUpdateCommand(id, enabled);
    return enabled;
}
