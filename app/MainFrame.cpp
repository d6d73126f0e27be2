#include "MainFrame.h"

#include "Accelerators.h"
#include "AppIcon.h"
#include "ArtImage.h"
#include "Indicators.h"
#include "LiteralCaption.h"
#include "MenuCommands.h"
#include "Menus.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "Toolbar.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QProxyStyle>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

namespace {

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The first field of the document template string: the application's title in the caption.
QString WindowTitle() {
    const std::string_view fields = LoadString(IDR_MAINFRAME);
    return Text(fields.substr(0, fields.find('\n')));
}

// The grayed blank item that stands in the File menu while no project was opened yet.
const CMenuItem& RecentFilePlaceholder() {
    if (const CMenuItem* item = FindMenuItem(IDR_MAINFRAME, ID_FILE_MRU_FILE1))
        return *item;
    std::abort();
}

// Lets the pointer rest on a grayed menu item, so that its prompt still shows.
class CMenuStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_Menu_AllowActiveAndDisabled)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

CMainFrame::CMainFrame(const PaneFactory& top, const PaneFactory& bottom, QSize size) {
    setWindowIcon(AppIcon());
    resize(size);
    CreateMenus();
    CreateAccelerators();
    // The panes share the client area as it is before the bars take their room.
    OnCreateClient(top, bottom, size.width(), size.height() - menuBar()->sizeHint().height());
    CreateToolBar();
    CreateStatusBar();

    // The items and buttons follow their update handlers whenever what they decide may have
    // changed: after a command (ExecuteCommand), before a menu shows, when the focus moves,
    // and when the session reports a change. Never on idle: a window at rest does nothing.
    m_commandUITimer.setSingleShot(true);
    m_commandUITimer.setInterval(0);
    connect(&m_commandUITimer, &QTimer::timeout, this, &CMainFrame::UpdateCommandUI);
    connect(qApp, &QApplication::focusChanged, this, &CMainFrame::ScheduleCommandUIUpdate);
    UpdateCommandUI();
}

CMainFrame::~CMainFrame() {
    // The window loses the focus as the base class hides it, after the timer has gone.
    disconnect(qApp, nullptr, this, nullptr);
}

void CMainFrame::SetCommandTargets(ICommandTarget* document, ICommandTarget* application) {
    m_document = document;
    m_application = application;
    UpdateCommandUI();
}

void CMainFrame::SetTitleSource(std::function<std::string()> title, std::function<bool()> modified) {
    m_title = std::move(title);
    m_modified = std::move(modified);
    UpdateCommandUI();
}

void CMainFrame::SetAfterCommand(std::function<void(unsigned)> afterCommand) {
    m_afterCommand = std::move(afterCommand);
}

void CMainFrame::SetCloseQuery(std::function<bool()> canClose) {
    m_canClose = std::move(canClose);
}

void CMainFrame::SetFileDrop(std::function<bool(const FileList&)> accepts,
                             std::function<void(const FileList&)> drop) {
    m_acceptsDrop = std::move(accepts);
    m_drop = std::move(drop);
    setAcceptDrops(m_acceptsDrop && m_drop);
}

void CMainFrame::CreateMenus() {
    auto* menuStyle = new CMenuStyle;
    menuStyle->setParent(this);
    for (const CMenuPopup& popup : LoadMenu(IDR_MAINFRAME)) {
        QMenu* menu = menuBar()->addMenu(Text(popup.title));
        menu->setStyle(menuStyle);
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
        bool afterRecentFiles = false;
        for (const CMenuItem& item : popup.items) {
            if (item.IsSeparator()) {
                QAction* separator = menu->addSeparator();
                if (afterRecentFiles)
                    m_recentFilesEnd = separator;
                afterRecentFiles = false;
                continue;
            }
            QAction* action = AddCommandAction(*menu, item);
            if (item.id == ID_FILE_MRU_FILE1) {
                m_fileMenu = menu;
                m_recentFileActions.push_back(action);
                afterRecentFiles = true;
            }
        }
    }
    for (unsigned id : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_FILE_RELATIVE_PATHS, ID_VIEW_REFERENCE_LAYER,
                        ID_VIEW_REFERENCE_DECODED})
        m_actions.at(id)->setCheckable(true);
    // One zoom is in force at a time: the four items are one exclusive group, shown with radio
    // marks rather than as four independent check boxes.
    auto* zooms = new QActionGroup(this);
    for (unsigned id : {ID_VIEW_ZOOM_HALF, ID_VIEW_ZOOM_1, ID_VIEW_ZOOM_2, ID_VIEW_ZOOM_4}) {
        m_actions.at(id)->setCheckable(true);
        zooms->addAction(m_actions.at(id));
    }
    // Likewise the reference layer's opacity.
    auto* opacities = new QActionGroup(this);
    for (unsigned id :
         {ID_VIEW_REFERENCE_25, ID_VIEW_REFERENCE_50, ID_VIEW_REFERENCE_75, ID_VIEW_REFERENCE_100}) {
        m_actions.at(id)->setCheckable(true);
        opacities->addAction(m_actions.at(id));
    }
}

QAction* CMainFrame::AddCommandAction(QMenu& menu, const CMenuItem& item) {
    QAction* action = CreateCommandAction(item, this);
    menu.addAction(action);
    m_actions[item.id] = action;
    connect(action, &QAction::triggered, this, [this, action] {
        // The handlers alone decide the check marks, so undo the toolkit's own toggling; the
        // command of a grouped item (a zoom) sets the marks of its whole group itself.
        if (action->isCheckable() && action->actionGroup() == nullptr)
            action->setChecked(!action->isChecked());
        ExecuteCommand(CommandId(action));
    });
    return action;
}

void CMainFrame::CreateAccelerators() {
    for (const CAccelerator& accelerator : LoadAccelerators(IDR_MAINFRAME)) {
        auto* shortcut =
            new QShortcut(QKeySequence::fromString(QString::fromStdString(AcceleratorKeyName(accelerator)),
                                                   QKeySequence::PortableText),
                          this);
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setAutoRepeat(true);
        const unsigned id = accelerator.command;
        connect(shortcut, &QShortcut::activated, this, [this, id] { ExecuteCommand(id); });
    }
}

void CMainFrame::OnCreateClient(const PaneFactory& top, const PaneFactory& bottom, int cx, int cy) {
    m_wndSplitter = new QSplitter(Qt::Vertical, this);
    m_wndSplitter->setObjectName("splitter");
    m_panes[0] = top(m_wndSplitter);
    m_panes[1] = bottom(m_wndSplitter);
    for (QWidget* pane : m_panes)
        m_wndSplitter->addWidget(pane);
    // The list keeps its height when the window grows or shrinks; the map takes the rest.
    m_wndSplitter->setStretchFactor(0, 0);
    m_wndSplitter->setStretchFactor(1, 1);
    m_wndSplitter->resize(cx, cy);
    m_wndSplitter->setSizes({cy / 5, cy - cy / 5});
    setCentralWidget(m_wndSplitter);
    DeliverPaneSizes();
}

void CMainFrame::DeliverPaneSizes() {
    for (QWidget* pane : m_panes) {
        QResizeEvent resized(pane->size(), QSize());
        QCoreApplication::sendEvent(pane, &resized);
    }
}

QSize CMainFrame::PreferredSize() const {
    // The menu, the bars and the splitter's hint, which sums its panes' hints but leaves out
    // the bar between them.
    return sizeHint() + QSize(0, m_wndSplitter->handleWidth());
}

// The frame and title bar the window system will add, before the window is shown and they
// can be measured.
QMargins CMainFrame::FrameAllowance() const {
    const int side = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
    return {side, side + style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this), side, side};
}

void CMainFrame::Place(const std::optional<CWindowPlacement>& placement) {
    QList<QRect> screens;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        screens << primary->availableGeometry();
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != primary)
            screens << screen->availableGeometry();

    QRect wanted(QPoint(), PreferredSize());
    if (!screens.isEmpty())
        wanted.moveCenter(screens.front().center());
    if (placement)
        wanted = placement->normal;
    setGeometry(FitToScreens(wanted, FrameAllowance(), screens));

    // The splitter takes its new height from the layout, then the list its share of it.
    layout()->activate();
    const int room = m_wndSplitter->height() - m_wndSplitter->handleWidth();
    const int list = placement ? placement->listHeight : std::min(m_panes[0]->sizeHint().height(), room / 2);
    m_wndSplitter->setSizes({list, std::max(0, room - list)});
    DeliverPaneSizes();
    if (placement && placement->maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

CWindowPlacement CMainFrame::Placement() const {
    return {normalGeometry(), isMaximized(), m_wndSplitter->sizes().value(0)};
}

void CMainFrame::CreateToolBar() {
    m_wndToolBar = new QToolBar(this);
    m_wndToolBar->setObjectName("toolbar");
    m_wndToolBar->setIconSize(QSize(kToolbarImageWidth, kToolbarImageHeight));
    m_wndToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    m_wndToolBar->setFloatable(true);
    m_wndToolBar->setMovable(true);
    const QImage strip = ArtImage(ToolbarBitmap());
    int image = 0;
    for (unsigned id : ToolbarButtons()) {
        if (id == ID_SEPARATOR) {
            m_wndToolBar->addSeparator();
            continue;
        }
        QAction* action = m_actions.at(id);
        const QImage picture =
            strip.copy(image++ * kToolbarImageWidth, 0, kToolbarImageWidth, kToolbarImageHeight);
        action->setIcon(QIcon(MaskedPixmap(picture, kToolbarBackground)));
        m_wndToolBar->addAction(action);
    }
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);
}

void CMainFrame::CreateStatusBar() {
    m_wndStatusBar = statusBar();
    m_wndStatusBar->setObjectName("statusbar");
    // Wide enough for the longest place, so that the panes beside it stand still.
    m_positionPane = new QLabel(m_wndStatusBar);
    m_positionPane->setObjectName("positionPane");
    const QString widest = Text(LoadString(IDS_MAP_POSITION)).arg(1023).arg(511);
    m_positionPane->setMinimumWidth(m_positionPane->fontMetrics().horizontalAdvance(widest) + 8);
    m_wndStatusBar->addPermanentWidget(m_positionPane);
    for (unsigned id : s_indicators) {
        if (id == ID_SEPARATOR) {
            // Shown whenever no prompt is; a prompt covers it while the pointer rests on
            // a menu item or a toolbar button.
            m_messagePane = new QLabel(Text(LoadString(AFX_IDS_IDLEMESSAGE)), m_wndStatusBar);
            m_messagePane->setObjectName("messagePane");
            m_wndStatusBar->addWidget(m_messagePane, 1);
            continue;
        }
        auto* indicator = new QLabel(Text(LoadString(id)), m_wndStatusBar);
        indicator->setObjectName(QString("indicator%1").arg(id));
        indicator->setAlignment(Qt::AlignCenter);
        indicator->setMinimumWidth(indicator->sizeHint().width() + 8);
        // The toolkit cannot tell the state of the lock keys, so the indicators stay dimmed.
        indicator->setEnabled(false);
        m_wndStatusBar->addPermanentWidget(indicator);
    }
}

void CMainFrame::SetRecentFiles(const std::vector<std::string>& paths) {
    for (QAction* action : m_recentFileActions) {
        m_actions.erase(CommandId(action));
        delete action;
    }
    m_recentFileActions.clear();

    std::vector<CMenuItem> items;
    std::vector<std::string> texts;
    for (size_t i = 0; i < paths.size(); ++i) {
        QString path = QString::fromStdString(paths[i]);
        texts.push_back(QString("&%1 %2").arg(i + 1).arg(path.replace("&", "&&")).toStdString());
    }
    for (size_t i = 0; i < texts.size(); ++i)
        items.push_back({texts[i], ID_FILE_MRU_FILE1 + static_cast<unsigned>(i)});
    if (items.empty())
        items.push_back(RecentFilePlaceholder());

    for (const CMenuItem& item : items) {
        QAction* action = CreateCommandAction(item, this);
        m_fileMenu->insertAction(m_recentFilesEnd, action);
        m_actions[item.id] = action;
        m_recentFileActions.push_back(action);
        connect(action, &QAction::triggered, this, [this, action] { ExecuteCommand(CommandId(action)); });
    }
    UpdateCommandUI();
}

QAction* CMainFrame::CommandAction(unsigned id) const {
    const auto found = m_actions.find(id);
    return found == m_actions.end() ? nullptr : found->second;
}

const ICommandTarget* CMainFrame::TargetFor(unsigned id) const {
    for (const ICommandTarget* target :
         {static_cast<const ICommandTarget*>(m_document), static_cast<const ICommandTarget*>(this),
          static_cast<const ICommandTarget*>(m_application)})
        if (target && target->HandlesCommand(id))
            return target;
    return nullptr;
}

bool CMainFrame::IsCommandAvailable(unsigned id) const {
    const ICommandTarget* target = TargetFor(id);
    return target && target->IsCommandEnabled(id);
}

bool CMainFrame::ExecuteCommand(unsigned id) {
    ICommandTarget* target = const_cast<ICommandTarget*>(TargetFor(id));
    if (!target || !target->IsCommandEnabled(id))
        return false;
    target->OnCommand(id);
    if (m_afterCommand)
        m_afterCommand(id);
    UpdateCommandUI();
    return true;
}

void CMainFrame::ScheduleCommandUIUpdate() {
    if (!m_commandUITimer.isActive())
        m_commandUITimer.start();
}

void CMainFrame::UpdateCommandUI() {
    ++m_commandUIPasses;
    m_commandUITimer.stop();
    for (const auto& [id, action] : m_actions) {
        const ICommandTarget* target = TargetFor(id);
        action->setEnabled(target && target->IsCommandEnabled(id));
        if (!target)
            continue;
        if (const std::optional<bool> checked = target->IsCommandChecked(id))
            action->setChecked(*checked);
        if (const std::optional<std::string> name = target->CommandItemName(id))
            if (const CMenuItem* item = FindMenuItem(IDR_MAINFRAME, id))
                action->setText(QString::fromStdString(MenuItemTextWithName(item->text, *name)));
    }
    // "[*]" is where the toolkit shows its mark of unsaved changes.
    const QString title =
        m_title ? QString("%1[*] - %2").arg(LiteralCaption(m_title()), WindowTitle()) : WindowTitle();
    if (title != windowTitle())
        setWindowTitle(title);
    // Setting it, even to what it is, makes the toolkit write the title again.
    const bool modified = m_modified && m_modified();
    if (modified != isWindowModified())
        setWindowModified(modified);
}

bool CMainFrame::HandlesCommand(unsigned id) const {
    return id == ID_VIEW_TOOLBAR || id == ID_VIEW_STATUS_BAR || id == ID_NEXT_PANE || id == ID_PREV_PANE;
}

void CMainFrame::OnCommand(unsigned id) {
    switch (id) {
    case ID_VIEW_TOOLBAR:
        m_wndToolBar->setVisible(m_wndToolBar->isHidden());
        break;
    case ID_VIEW_STATUS_BAR:
        m_wndStatusBar->setVisible(m_wndStatusBar->isHidden());
        break;
    case ID_NEXT_PANE:
        ActivatePane(1);
        break;
    case ID_PREV_PANE:
        ActivatePane(-1);
        break;
    default:
        break;
    }
}

std::optional<bool> CMainFrame::IsCommandChecked(unsigned id) const {
    if (id == ID_VIEW_TOOLBAR)
        return !m_wndToolBar->isHidden();
    if (id == ID_VIEW_STATUS_BAR)
        return !m_wndStatusBar->isHidden();
    return std::nullopt;
}

void CMainFrame::ActivatePane(int step) {
    const QWidget* focus = QApplication::focusWidget();
    int current = -1;
    for (int row = 0; row < 2; ++row)
        if (focus && (focus == m_panes[row] || m_panes[row]->isAncestorOf(focus)))
            current = row;
    const int next = current < 0 ? 0 : (current + step + 2) % 2;
    m_panes[next]->setFocus(Qt::OtherFocusReason);
}

namespace {

// The local files of a drag, in its order; none when anything else is dragged with them.
CMainFrame::FileList DraggedFiles(const QMimeData* data) {
    CMainFrame::FileList paths;
    if (data == nullptr || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            return {};
        paths.push_back(QDir::toNativeSeparators(url.toLocalFile()).toStdString());
    }
    return paths;
}

} // namespace

// Over the panes too: they take no drops of their own, so the drag comes to the window.
void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    dragMoveEvent(event);
}

void CMainFrame::dragMoveEvent(QDragMoveEvent* event) {
    const FileList paths = DraggedFiles(event->mimeData());
    if (!paths.empty() && m_acceptsDrop && m_acceptsDrop(paths))
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const FileList paths = DraggedFiles(event->mimeData());
    if (paths.empty() || !m_drop)
        return;
    event->acceptProposedAction();
    QMetaObject::invokeMethod(
        this,
        [this, paths] {
            m_drop(paths);
            UpdateCommandUI();
        },
        Qt::QueuedConnection);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (m_canClose && !m_canClose()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
