#pragma once

#include "CommandTarget.h"
#include "WindowPlacement.h"

#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QStatusBar;
class QToolBar;

// The main window: menu, accelerators, toolbar and status bar from the resource tables, and
// a splitter holding the image list above the VRAM map. Every command goes through
// ExecuteCommand, which offers it to the document, to the frame and to the application.
class CMainFrame : public QMainWindow, public ICommandTarget {
    Q_OBJECT
public:
    using PaneFactory = std::function<QWidget*(QWidget* parent)>;
    static constexpr QSize kDefaultSize{800, 600};

    // `top` and `bottom` create the two panes; `size` is the window's size at creation.
    CMainFrame(const PaneFactory& top, const PaneFactory& bottom, QSize size = kDefaultSize);
    ~CMainFrame() override;

    // The targets after the frame's own handlers (`application`) and before them (`document`).
    void SetCommandTargets(ICommandTarget* document, ICommandTarget* application);
    // Where the caption takes the project's title from, and whether it has unsaved changes.
    void SetTitleSource(std::function<std::string()> title, std::function<bool()> modified = {});
    // Called after every command the frame has run.
    void SetAfterCommand(std::function<void(unsigned id)> afterCommand);
    // Asked before the window closes (the save question); false keeps it open.
    void SetCloseQuery(std::function<bool()> canClose);
    // Local files dragged over the window: whether `accepts` them, and `drop` takes them once
    // the drop is over (never inside the drop, where the file manager waits for its end).
    using FileList = std::vector<std::string>;
    void SetFileDrop(std::function<bool(const FileList&)> accepts, std::function<void(const FileList&)> drop);

    // Runs command `id` when it is enabled; false when it is disabled or nobody handles it.
    bool ExecuteCommand(unsigned id);
    bool IsCommandAvailable(unsigned id) const;
    // Brings every item, button and the caption in line with the update handlers.
    void UpdateCommandUI();
    // The same once the events being handled now are done, however often it is asked meanwhile:
    // for whatever changes what the handlers decide (the project, the selection, the focus).
    void ScheduleCommandUIUpdate();
    // How many times UpdateCommandUI has run: nothing at rest should make it run.
    unsigned CommandUIPasses() const { return m_commandUIPasses; }

    // The size at which each pane gets the size it asks for (the map's whole VRAM at 1:1, ten
    // rows of the list), bars and menu included.
    QSize PreferredSize() const;
    // Before the window is first shown: where `placement` says, maximised if it was, or
    // without one at the preferred size centred on the primary screen; on a screen present
    // either way, as large as the screen allows.
    void Place(const std::optional<CWindowPlacement>& placement);
    CWindowPlacement Placement() const;

    // The recent-file items of the File menu: one per path, or the grayed blank item.
    void SetRecentFiles(const std::vector<std::string>& paths);

    QAction* CommandAction(unsigned id) const;
    QWidget* Pane(int row) const { return m_panes[row]; }
    QSplitter* Splitter() const { return m_wndSplitter; }
    QToolBar* ToolBar() const { return m_wndToolBar; }
    QLabel* MessagePane() const { return m_messagePane; }
    // The pane before the indicators that tells the VRAM place under the pointer.
    QLabel* PositionPane() const { return m_positionPane; }

    // ICommandTarget: the bars and the pane switching.
    bool HandlesCommand(unsigned id) const override;
    void OnCommand(unsigned id) override;
    std::optional<bool> IsCommandChecked(unsigned id) const override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateMenus();
    void CreateAccelerators();
    void OnCreateClient(const PaneFactory& top, const PaneFactory& bottom, int cx, int cy);
    void CreateToolBar();
    void CreateStatusBar();
    QAction* AddCommandAction(QMenu& menu, const struct CMenuItem& item);
    const ICommandTarget* TargetFor(unsigned id) const;
    void ActivatePane(int step);
    // A view's first update, which comes before the window is shown, measures its pane; the
    // toolkit holds back resize events until a widget is shown, so they are delivered at once.
    void DeliverPaneSizes();
    QMargins FrameAllowance() const;

    QSplitter* m_wndSplitter = nullptr;
    QStatusBar* m_wndStatusBar = nullptr;
    QToolBar* m_wndToolBar = nullptr;

    QWidget* m_panes[2] = {nullptr, nullptr};
    QLabel* m_messagePane = nullptr;
    QLabel* m_positionPane = nullptr;
    QMenu* m_fileMenu = nullptr;
    QAction* m_recentFilesEnd = nullptr; // the separator after the recent-file items
    std::vector<QAction*> m_recentFileActions;
    std::map<unsigned, QAction*> m_actions;

    ICommandTarget* m_document = nullptr;
    ICommandTarget* m_application = nullptr;
    std::function<std::string()> m_title;
    std::function<bool()> m_modified;
    std::function<void(unsigned)> m_afterCommand;
    std::function<bool()> m_canClose;
    std::function<bool(const FileList&)> m_acceptsDrop;
    std::function<void(const FileList&)> m_drop;
    QTimer m_commandUITimer;
    unsigned m_commandUIPasses = 0;
};
