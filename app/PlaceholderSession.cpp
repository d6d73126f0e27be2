/*
 * Builds two empty, framed panes for a session without a document.
 */
#include "PlaceholderSession.h"

#include "ResourceIds.h"
#include "StringTable.h"

#include <QFrame>

namespace {

QWidget* EmptyPane(QWidget* parent, const char* name) {
    auto* pane = new QFrame(parent);
    pane->setObjectName(name);
    pane->setFrameShape(QFrame::StyledPanel);
    // A click or Tab can focus the pane, so the frame's pane switching can start from the one in
    // use.
    pane->setFocusPolicy(Qt::StrongFocus);
    return pane;
}

} // namespace

QWidget* CPlaceholderSession::CreateListPane(QWidget* parent) {
    return EmptyPane(parent, "listPane");
}
QWidget* CPlaceholderSession::CreateMapPane(QWidget* parent) {
    return EmptyPane(parent, "mapPane");
}
std::string CPlaceholderSession::Title() const {
    return std::string(LoadString(IDS_UNTITLED));
}
