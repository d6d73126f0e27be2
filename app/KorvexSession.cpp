#include "KorvexSession.h"

#include "KorvexView.h"
#include "MainFrame.h"
#include "MapPainter.h"
#include "MenuCommands.h"
#include "MessageBox.h"
#include "NameListView.h"
#include "ReferenceFetch.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "TimEntry.h"

#include <QLabel>
#include <QSettings>
#include <QShortcut>
#include <QStatusBar>

#include <algorithm>

namespace {

constexpr const char* kRelativePathsKey = "Settings/RelativeImagePaths";
constexpr const char* kReferenceOpacityKey = "Settings/ReferenceOpacity";
constexpr const char* kReferencePathKey = "Settings/LastReference";
constexpr const char* kEmulatorUrlKey = "Settings/EmulatorVramUrl";

// HandlesCommand claims exactly these. OnCommand passes whatever it does not run itself to the
// document, so a new document command has to be listed here too, or the frame never offers it to
// this session.
constexpr unsigned kDocumentCommands[] = {
    ID_FILE_IMPORT,
    ID_FILE_EXPORT,
    ID_FILE_EXPORT_ALL,
    ID_EDIT_PALETTE,
    ID_EDIT_DELETE_TIM,
    ID_EDIT_REPOSITION,
    ID_VIEW_ZOOM_HALF,
    ID_VIEW_ZOOM_1,
    ID_VIEW_ZOOM_2,
    ID_VIEW_ZOOM_4,
    ID_FILE_SAVE,
    ID_FILE_SAVE_AS,
    ID_EDIT_UNDO,
    ID_EDIT_REDO,
    ID_EDIT_ARRANGE,
    ID_FILE_RELATIVE_PATHS,
    ID_FILE_OPEN_REFERENCE,
    ID_FILE_CLOSE_REFERENCE,
    ID_VIEW_REFERENCE_LAYER,
    ID_VIEW_REFERENCE_25,
    ID_VIEW_REFERENCE_50,
    ID_VIEW_REFERENCE_75,
    ID_VIEW_REFERENCE_100,
    ID_FILE_REFRESH_REFERENCE,
    ID_VIEW_REFERENCE_DECODED,
    ID_FILE_TAKE_OUT_REFERENCE,
};

bool IsReferenceOpacity(int value) {
    return std::find(std::begin(kReferenceOpacities), std::end(kReferenceOpacities), value) !=
           std::end(kReferenceOpacities);
}

QStatusBar* StatusBarOf(QWidget* pane) {
    auto* frame = qobject_cast<CMainFrame*>(pane->window());
    return frame != nullptr ? frame->statusBar() : nullptr;
}

// While `fetch` waits, the status bar of `map`'s window says so, and Escape gives the wait up
// wherever the focus is in that window. The shortcut is on only meanwhile, so that the panes
// keep the key otherwise; a modal dialog or message box keeps it anyway, being a window of its own.
void ShowFetchIn(QWidget* map, CReferenceFetch& fetch) {
    auto* giveUp = new QShortcut(QKeySequence(Qt::Key_Escape), map);
    giveUp->setEnabled(false);
    QObject::connect(giveUp, &QShortcut::activated, &fetch, &CReferenceFetch::Abort);
    QObject::connect(&fetch, &CReferenceFetch::started, giveUp, [map, giveUp](const QString& url) {
        giveUp->setEnabled(true);
        if (QStatusBar* bar = StatusBarOf(map))
            bar->showMessage(QString::fromStdString(FormatString(IDS_REFERENCE_FETCHING, url.toStdString())));
    });
    QObject::connect(&fetch, &CReferenceFetch::stopped, giveUp, [map, giveUp] {
        giveUp->setEnabled(false);
        if (QStatusBar* bar = StatusBarOf(map))
            bar->clearMessage();
    });
}

} // namespace

CKorvexSession::CKorvexSession() {
    m_document.AddView(&m_changeRelay);
    QSettings settings;
    m_document.m_relativeImagePaths = settings.value(kRelativePathsKey, true).toBool();
    // A value edited by hand into something the menu cannot show is the default.
    const int opacity = settings.value(kReferenceOpacityKey, kDefaultReferenceOpacity).toInt();
    m_document.m_referenceOpacity = IsReferenceOpacity(opacity) ? opacity : kDefaultReferenceOpacity;
    m_document.m_lastReferencePath = settings.value(kReferencePathKey).toString().toStdString();
}

// The parent widget owns the pane, while the document stays with the session, so the window has to
// be destroyed before the session.
QWidget* CKorvexSession::CreateListPane(QWidget* parent) {
    auto* list = new CNameListView(parent);
    m_document.AddView(list);
    return list;
}

QWidget* CKorvexSession::CreateMapPane(QWidget* parent) {
    auto* map = new CKorvexView(parent);
    m_document.AddView(map);
    // The map's zoom is shown by the check mark on its item in the main window's View menu.
    QObject::connect(map, &CKorvexView::zoomCheckChanged, map,
                     [map](unsigned id, bool checked) { CheckMenuItem(map, id, checked); });
    // The place under the pointer, and during a drag where the block would land, in the
    // main window's position pane.
    QObject::connect(map, &CKorvexView::positionTextChanged, map, [map](const QString& text) {
        if (auto* frame = qobject_cast<CMainFrame*>(map->window()))
            frame->PositionPane()->setText(text);
    });
    ShowFetchIn(map, m_fetch);
    return map;
}

// One project or image is enough to accept the whole drop; an empty list is refused.
bool CKorvexSession::AcceptsDroppedFiles(const std::vector<std::string>& paths) const {
    // Judged by name, as loading picks its reader, so every image format it reads is welcome.
    return std::any_of(paths.begin(), paths.end(), [](const std::string& path) {
        return IsProjectFileName(path) || IsImageFileName(path);
    });
}

void CKorvexSession::OpenDroppedFiles(const std::vector<std::string>& paths) {
    std::vector<std::string> projects;
    std::vector<std::string> files;
    for (const std::string& path : paths)
        (IsProjectFileName(path) ? projects : files).push_back(path);
    if (projects.size() > 1) {
        ShowMessage(IDS_DROP_SEVERAL_PROJECTS);
        return;
    }
    // Images meant for a project that did not open (declined or failed) go nowhere else.
    if (!projects.empty() && !m_docManager.OpenDocumentFile(projects.front()))
        return;
    // Files that are no image are tried too, so that each gets its message rather than vanishing.
    if (!files.empty())
        m_document.ImportFiles(files);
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
    else if (id == ID_FILE_RELATIVE_PATHS) {
        m_document.m_relativeImagePaths = !m_document.m_relativeImagePaths;
        // Stored at once, so the choice does not depend on how the run ends.
        QSettings().setValue(kRelativePathsKey, m_document.m_relativeImagePaths);
    } else if (id == ID_FILE_REFRESH_REFERENCE) {
        RefreshReferenceFromEmulator();
    } else {
        m_document.OnCommand(id);
        // Saved after the document has run the command, so that the new values are the ones
        // stored. The range test needs the four opacity ids to be consecutive, with no other
        // command among them.
        if (id == ID_FILE_OPEN_REFERENCE || (id >= ID_VIEW_REFERENCE_25 && id <= ID_VIEW_REFERENCE_100))
            SaveReferenceSettings();
    }
}

void CKorvexSession::RefreshReferenceFromEmulator() {
    QSettings settings;
    // Written out once, so that the address is there to be edited.
    if (!settings.contains(kEmulatorUrlKey))
        settings.setValue(kEmulatorUrlKey, QString::fromUtf8(kDefaultEmulatorVramUrl));
    const QString url = settings.value(kEmulatorUrlKey).toString();
    m_fetch.Start(url, m_fetchTimeoutMs,
                  [this, url](const CFetchedVram& fetched) { TakeFetchedVram(url, fetched); });
}

void CKorvexSession::TakeFetchedVram(const QString& url, const CFetchedVram& fetched) {
    if (fetched.bytes.empty()) {
        ShowFailure(IDS_REFERENCE_FETCH_FAILED, {url.toStdString(), fetched.reason});
        return;
    }
    CVramReference reference;
    reference.form = EReferenceForm::Raw;
    reference.words.resize(kReferenceBytes / 2);
    for (size_t i = 0; i < reference.words.size(); ++i)
        reference.words[i] = static_cast<uint16_t>(fetched.bytes[2 * i] | (fetched.bytes[2 * i + 1] << 8));
    m_document.SetReference(std::move(reference), url.toStdString());
}

void CKorvexSession::SaveReferenceSettings() const {
    QSettings settings;
    settings.setValue(kReferenceOpacityKey, m_document.m_referenceOpacity);
    // An empty path is not written, so it cannot wipe out one remembered earlier.
    if (!m_document.m_lastReferencePath.empty())
        settings.setValue(kReferencePathKey, QString::fromStdString(m_document.m_lastReferencePath));
}

bool CKorvexSession::IsCommandEnabled(unsigned id) const {
    // Starts as true, so a command the document's update handler leaves alone stays enabled.
    bool enabled = true;
    m_document.OnUpdateCommand(id, enabled);
    return enabled;
}

std::optional<bool> CKorvexSession::IsCommandChecked(unsigned id) const {
    if (id == ID_FILE_RELATIVE_PATHS)
        return m_document.m_relativeImagePaths;
    if (id == ID_VIEW_REFERENCE_DECODED)
        return m_document.IsReferenceDecodedShown();
    if (id == ID_VIEW_REFERENCE_LAYER)
        return m_document.m_reference && m_document.m_showReference;
    if (id >= ID_VIEW_REFERENCE_25 && id <= ID_VIEW_REFERENCE_100)
        return m_document.m_referenceOpacity == 25 * static_cast<int>(id - ID_VIEW_REFERENCE_25 + 1);
    return std::nullopt;
}

std::optional<std::string> CKorvexSession::CommandItemName(unsigned id) const {
    if (id == ID_EDIT_UNDO)
        return m_document.History().UndoName();
    if (id == ID_EDIT_REDO)
        return m_document.History().RedoName();
    return std::nullopt;
}
