#include "KorvexApp.h"

#include "AboutDlg.h"
#include "CommandLine.h"
#include "FirstPaintWatch.h"
#include "MainFrame.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "Version.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr const char* kDirKey = "System/Dir";
constexpr const char* kRecentFileSection = "Recent File List";

} // namespace

CKorvexApp::CKorvexApp(int& argc, char** argv, SessionFactory sessionFactory)
    : QApplication(argc, argv), m_sessionFactory(std::move(sessionFactory)),
      m_messageBoxInstalled(m_messageBox), m_userServicesInstalled(m_userServices) {
    setOrganizationName("Ulmaren");
    setApplicationName(QString::fromUtf8(LoadString(AFX_IDS_APP_TITLE)));
    // Wayland shows no window icon of the program's own: it finds the icon and the name
    // through the desktop entry this names.
    setDesktopFileName("korvex");
    setApplicationVersion(QString::fromStdString(VersionText()));
}

CKorvexApp::~CKorvexApp() {
    // The dialogs open over the frame, and the frame's panes borrow the session's document.
    m_referenceCutDialogInstalled.reset();
    m_referenceCutDialog.reset();
    m_arrangeDialogInstalled.reset();
    m_arrangeDialog.reset();
    m_entryDialogsInstalled.reset();
    m_entryDialogs.reset();
    if (m_session)
        m_session->SetChangeListener({});
    m_frame.reset();
    m_session.reset();
}

bool CKorvexApp::InitInstance() {
    LoadRecentFiles();

    // A relative project path means the directory the program was started in, so it is
    // completed before the remembered directory is entered.
    QString project = ParseCommandLine(QApplication::arguments()).project;
    if (!project.isEmpty())
        project = QFileInfo(project).absoluteFilePath();

    const QString dir = QSettings().value(kDirKey).toString();
    // A directory that is gone simply leaves us where we were started.
    if (!dir.isEmpty())
        QDir::setCurrent(dir);

    m_session = m_sessionFactory();
    IProjectSession& session = *m_session;
    m_frame =
        std::make_unique<CMainFrame>([&session](QWidget* parent) { return session.CreateListPane(parent); },
                                     [&session](QWidget* parent) { return session.CreateMapPane(parent); });
    m_frame->SetCommandTargets(&session, this);
    m_frame->SetTitleSource([&session] { return session.Title(); },
                            [&session] { return session.IsModified(); });
    session.SetChangeListener([frame = m_frame.get()] { frame->ScheduleCommandUIUpdate(); });
    m_frame->SetAfterCommand([this](unsigned) { NoteRecentFile(); });
    m_frame->SetCloseQuery([&session] { return session.SaveModified(); });
    m_frame->SetFileDrop(
        [&session](const CMainFrame::FileList& paths) { return session.AcceptsDroppedFiles(paths); },
        [this, &session](const CMainFrame::FileList& paths) {
            session.OpenDroppedFiles(paths);
            NoteRecentFile();
        });
    m_frame->SetRecentFiles(m_recentFiles.Files());
    m_entryDialogs = std::make_unique<CQtEntryDialogs>(m_frame.get(), m_colorDlg);
    m_entryDialogsInstalled.emplace(*m_entryDialogs);
    m_arrangeDialog = std::make_unique<CQtArrangeDialog>(m_frame.get());
    m_arrangeDialogInstalled.emplace(*m_arrangeDialog);
    m_referenceCutDialog = std::make_unique<CQtReferenceCutDialog>(m_frame.get());
    m_referenceCutDialogInstalled.emplace(*m_referenceCutDialog);
    // Before the project's first update, which measures the panes.
    QSettings settings;
    m_frame->Place(LoadWindowPlacement(settings));

    const bool started =
        project.isEmpty() ? session.NewProject() : session.OpenProjectFile(project.toStdString());
    if (!started)
        return false;
    NoteRecentFile();

    // A benchmarking aid (README, Environment): the start timed from outside ends at the
    // first paint of the list and the map. Watched before the window shows, as a platform may
    // paint inside show(). The process ends there and then: taking down a large project and
    // writing the settings is no part of what a user waits for at the start.
    if (qEnvironmentVariable("KORVEX_EXIT_AFTER_FIRST_PAINT") == "1")
        m_firstPaintWatch =
            std::make_unique<CFirstPaintWatch>(std::vector<QWidget*>{m_frame->Pane(0), m_frame->Pane(1)}, [] {
                std::fflush(nullptr);
                std::_Exit(0);
            });
    m_frame->show();
    m_frameShown = true;
    m_frame->UpdateCommandUI();
    return true;
}

int CKorvexApp::ExitInstance(int exitCode) {
    QSettings settings;
    const QString dir = QDir::currentPath();
    if (!dir.isEmpty())
        settings.setValue(kDirKey, QDir::toNativeSeparators(dir));
    // A window that never opened (the start failed) has no place worth keeping.
    if (m_frameShown)
        SaveWindowPlacement(settings, m_frame->Placement());
    SaveRecentFiles();
    return exitCode;
}

void CKorvexApp::OnAppAbout() {
    CAboutDlg about;
    about.exec();
}

bool CKorvexApp::HandlesCommand(unsigned id) const {
    return id == ID_APP_ABOUT || id == ID_FILE_NEW || id == ID_FILE_OPEN || id == ID_APP_EXIT ||
           (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + kRecentFileCount);
}

bool CKorvexApp::IsCommandEnabled(unsigned id) const {
    if (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + kRecentFileCount)
        return id - ID_FILE_MRU_FILE1 < m_recentFiles.Files().size();
    return true;
}

void CKorvexApp::OnCommand(unsigned id) {
    switch (id) {
    case ID_APP_ABOUT:
        OnAppAbout();
        break;
    case ID_FILE_NEW:
        m_session->NewProject();
        break;
    case ID_FILE_OPEN:
        m_session->OpenProject();
        break;
    case ID_APP_EXIT:
        m_frame->close();
        break;
    default:
        OpenRecentFile(id - ID_FILE_MRU_FILE1);
        break;
    }
}

void CKorvexApp::OpenRecentFile(size_t index) {
    const std::string path = m_recentFiles.Files().at(index);
    if (!m_session->OpenProjectFile(path) && !std::filesystem::exists(path)) {
        // A project that is gone leaves the list; one the user only declined to leave for stays.
        m_recentFiles.Remove(index);
        SaveRecentFiles();
        m_frame->SetRecentFiles(m_recentFiles.Files());
    }
}

// A document that took a new path name (Open, Save As, the first Save) heads the list.
void CKorvexApp::NoteRecentFile() {
    const std::string path = m_session->PathName();
    if (path == m_lastPathName)
        return;
    m_lastPathName = path;
    if (path.empty())
        return;
    m_recentFiles.Add(path);
    SaveRecentFiles();
    m_frame->SetRecentFiles(m_recentFiles.Files());
}

void CKorvexApp::LoadRecentFiles() {
    QSettings settings;
    settings.beginGroup(kRecentFileSection);
    std::vector<std::string> paths;
    for (size_t i = 1; i <= kRecentFileCount; ++i)
        paths.push_back(settings.value(QString("File%1").arg(i)).toString().toStdString());
    m_recentFiles.Assign(paths);
}

void CKorvexApp::SaveRecentFiles() const {
    QSettings settings;
    settings.beginGroup(kRecentFileSection);
    const std::vector<std::string>& files = m_recentFiles.Files();
    for (size_t i = 0; i < kRecentFileCount; ++i) {
        const QString key = QString("File%1").arg(i + 1);
        if (i < files.size())
            settings.setValue(key, QString::fromStdString(files[i]));
        else
            settings.remove(key);
    }
}
