#pragma once

#include "ArrangeDlg.h"
#include "CommandTarget.h"
#include "ProjectSession.h"
#include "QtColourChooser.h"
#include "QtEntryDialogs.h"
#include "QtMessageBox.h"
#include "QtUserServices.h"
#include "RecentFileList.h"
#include "ReferenceCutDlg.h"

#include <QApplication>

#include <functional>
#include <memory>
#include <optional>

class CFirstPaintWatch;
class CMainFrame;

// The application object: settings, the recent projects, the command line, the main window,
// and at exit the working directory for the next run.
class CKorvexApp : public QApplication, public ICommandTarget {
    Q_OBJECT
public:
    static constexpr size_t kRecentFileCount = 4;

    using SessionFactory = std::function<std::unique_ptr<IProjectSession>()>;
    CKorvexApp(int& argc, char** argv, SessionFactory sessionFactory);
    ~CKorvexApp() override;

    // Start-up; false ends the program (the project on the command line did not open).
    bool InitInstance();
    // At the end of the run, with the event loop's exit code; returns the program's.
    int ExitInstance(int exitCode);

    void OnAppAbout();

    CMainFrame* MainFrame() const { return m_frame.get(); }
    IProjectSession* Session() const { return m_session.get(); }
    const CRecentFileList& RecentFiles() const { return m_recentFiles; }

    // ICommandTarget: About, New, Open, the recent projects and Exit.
    bool HandlesCommand(unsigned id) const override;
    void OnCommand(unsigned id) override;
    bool IsCommandEnabled(unsigned id) const override;

    // The colour chooser of the palette editor, kept for the whole run.
    CQtColourChooser m_colorDlg;

private:
    void LoadRecentFiles();
    void SaveRecentFiles() const;
    void NoteRecentFile();
    void OpenRecentFile(size_t index);

    SessionFactory m_sessionFactory;
    CQtMessageBox m_messageBox;
    CScopedMessageBox m_messageBoxInstalled;
    CQtUserServices m_userServices;
    CScopedUserServices m_userServicesInstalled;
    std::unique_ptr<IProjectSession> m_session;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<CFirstPaintWatch> m_firstPaintWatch;
    std::unique_ptr<CQtEntryDialogs> m_entryDialogs;
    std::optional<CScopedEntryDialogs> m_entryDialogsInstalled;
    std::unique_ptr<CQtArrangeDialog> m_arrangeDialog;
    std::optional<CScopedArrangeDialog> m_arrangeDialogInstalled;
    std::unique_ptr<CQtReferenceCutDialog> m_referenceCutDialog;
    std::optional<CScopedReferenceCutDialog> m_referenceCutDialogInstalled;
    CRecentFileList m_recentFiles{kRecentFileCount};
    std::string m_lastPathName;
    bool m_frameShown = false;
};
