#pragma once

#include "ProjectSession.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFrame>
#include <QMimeData>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <deque>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

// Lets test failures print Qt strings as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// Runs a real event loop for a moment, so that it waits for events (goes idle) at least once.
inline void RunEventLoopUntilIdle() {
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
}

// Drags `urls` over `window` as a file manager does and drops them at its centre; whether the
// window took the drag and the drop.
inline bool DropOn(QWidget& window, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = window.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &drop);
    return drop.isAccepted();
}

inline QUrl FileUrl(const std::string& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path));
}

// The caption as the window shows it: Qt's modified mark in place of "[*]", or nothing.
inline QString ShownCaption(const QWidget& window) {
    return window.windowHandle() ? window.windowHandle()->title() : QString();
}

// Points every QSettings of the process at a fresh folder, so that no test reads or writes
// the user's own settings.
class CTempSettings {
public:
    CTempSettings() {
        QStandardPaths::setTestModeEnabled(true);
        SetSettingsPath(m_dir.Path());
    }
    // Settings the toolkit writes at the very end of the process (its colour chooser's) go
    // to one shared scratch folder rather than the user's or a removed one.
    ~CTempSettings() { SetSettingsPath(std::filesystem::temp_directory_path() / "korvex-test-settings"); }
    CTempSettings(const CTempSettings&) = delete;
    CTempSettings& operator=(const CTempSettings&) = delete;
    std::string Path() const { return m_dir.Path().string(); }

private:
    static void SetSettingsPath(const std::filesystem::path& path) {
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, QString::fromStdString(path.string()));
    }
    CTempDir m_dir;
};

// A project session scripted by the test: two focusable panes, a title, and the commands and
// enabled states the test gives it.
class CFakeSession final : public IProjectSession {
public:
    QWidget* CreateListPane(QWidget* parent) override { return Pane(parent, "listPane"); }
    QWidget* CreateMapPane(QWidget* parent) override { return Pane(parent, "mapPane"); }
    std::string Title() const override { return title; }
    std::string PathName() const override { return pathName; }
    bool IsModified() const override { return modified; }
    void SetChangeListener(std::function<void()> listener) override { changed = std::move(listener); }
    bool NewProject() override {
        ++newCount;
        if (newResult) {
            pathName.clear();
            title = "Untitled";
        }
        return newResult;
    }
    // The project chooser answers with the next of `chooserAnswers`, or is cancelled.
    bool OpenProject() override {
        ++openChooserCount;
        if (chooserAnswers.empty())
            return false;
        const std::string path = chooserAnswers.front();
        chooserAnswers.pop_front();
        return OpenProjectFile(path);
    }
    bool OpenProjectFile(const std::string& path) override {
        opened.push_back(path);
        if (!openResult)
            return false;
        pathName = path;
        title = path.substr(path.find_last_of('/') + 1);
        return true;
    }
    bool SaveModified() override {
        ++saveModifiedCount;
        return saveModifiedResult;
    }
    bool AcceptsDroppedFiles(const std::vector<std::string>&) const override { return acceptsDrops; }
    void OpenDroppedFiles(const std::vector<std::string>& paths) override { dropped.push_back(paths); }

    bool HandlesCommand(unsigned id) const override { return enabled.count(id) != 0; }
    void OnCommand(unsigned id) override { commands.push_back(id); }
    bool IsCommandEnabled(unsigned id) const override { return enabled.at(id); }

    std::string title = "Untitled";
    std::string pathName;
    bool modified = false;
    bool acceptsDrops = true;
    bool newResult = true;
    bool openResult = true;
    bool saveModifiedResult = true;
    int newCount = 0;
    int openChooserCount = 0;
    int saveModifiedCount = 0;
    std::deque<std::string> chooserAnswers;
    std::vector<std::string> opened;
    std::vector<std::vector<std::string>> dropped;
    std::vector<unsigned> commands;
    std::map<unsigned, bool> enabled; // the commands it handles, with their enabled state
    std::function<void()> changed;    // what the application listens with

private:
    static QWidget* Pane(QWidget* parent, const char* name) {
        auto* pane = new QFrame(parent);
        pane->setObjectName(name);
        pane->setFocusPolicy(Qt::StrongFocus);
        return pane;
    }
};

// Arguments that outlive the QApplication made from them, as Qt requires.
class CArguments {
public:
    explicit CArguments(std::vector<std::string> arguments = {}) : m_strings(std::move(arguments)) {
        m_strings.insert(m_strings.begin(), "korvex");
        for (std::string& s : m_strings)
            m_pointers.push_back(s.data());
        m_pointers.push_back(nullptr);
        m_count = static_cast<int>(m_strings.size());
    }
    int& Count() { return m_count; }
    char** Values() { return m_pointers.data(); }

private:
    std::vector<std::string> m_strings;
    std::vector<char*> m_pointers;
    int m_count;
};
