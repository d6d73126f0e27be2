#include "ImageWatcher.h"

#include "ImagePaths.h"
#include "KorvexDoc.h"
#include "MessageBox.h"
#include "ResourceIds.h"
#include "StringTable.h"

#include <sys/stat.h>

#include <filesystem>
#include <memory>

namespace {

QString Text(const std::string& path) {
    return QString::fromStdString(path);
}

std::string FolderOf(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

long long Nanoseconds(const timespec& time) {
    return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec;
}

CImageWatcher::CFileStamp StampOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return {};
    return {true,
            static_cast<unsigned long long>(status.st_dev),
            static_cast<unsigned long long>(status.st_ino),
            static_cast<unsigned long long>(status.st_size),
            Nanoseconds(status.st_mtim),
            Nanoseconds(status.st_ctim)};
}

// A reload happens without the user asking for it: a reader's complaint about a half-written
// file would interrupt whatever they are doing. The list's icon says it instead.
class CQuietMessageBox final : public IMessageBox {
public:
    int Show(unsigned, const std::string&, MsgIcon, MsgButtons, const CFileFailure*) override { return IDOK; }
};

} // namespace

CImageWatcher::CImageWatcher(CKorvexDoc& doc) : m_doc(doc) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleTime);
    connect(&m_settle, &QTimer::timeout, this, [this] { ReloadChanged(); });
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this,
            [this](const QString& path) { OnFileChanged(path); });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this,
            [this](const QString& folder) { OnFolderChanged(folder); });
    m_doc.m_onImageWritten = [this](const std::string& path) { OnImageWritten(path); };
    m_doc.AddView(this);
}

CImageWatcher::~CImageWatcher() {
    if (GetDocument())
        m_doc.m_onImageWritten = nullptr;
}

void CImageWatcher::OnUpdate(CView*, long, const CUpdateNotice*) {
    Sync();
}

void CImageWatcher::Sync() {
    std::set<std::string> files;
    std::set<std::string> folders;
    for (const CTimEntry& entry : m_doc.Entries()) {
        if (entry.path.empty())
            continue;
        files.insert(entry.path);
        folders.insert(FolderOf(entry.path));
    }
    for (auto it = m_stamps.begin(); it != m_stamps.end();) {
        if (files.count(it->first)) {
            ++it;
            continue;
        }
        if (m_watchedFiles.erase(it->first))
            m_watcher.removePath(Text(it->first));
        m_doc.SetFileFound(it->first);
        m_changed.erase(it->first);
        it = m_stamps.erase(it);
    }
    for (const std::string& file : files) {
        if (!m_stamps.count(file))
            m_stamps[file] = StampOf(file);
        Watch(file);
    }
    for (auto it = m_watchedFolders.begin(); it != m_watchedFolders.end();) {
        if (folders.count(*it)) {
            ++it;
            continue;
        }
        m_watcher.removePath(Text(*it));
        it = m_watchedFolders.erase(it);
    }
    for (const std::string& folder : folders)
        if (!m_watchedFolders.count(folder) && m_watcher.addPath(Text(folder)))
            m_watchedFolders.insert(folder);
}

void CImageWatcher::Watch(const std::string& path) {
    if (!m_watchedFiles.count(path) && m_watcher.addPath(Text(path)))
        m_watchedFiles.insert(path);
}

void CImageWatcher::OnFileChanged(const QString& path) {
    const std::string file = path.toStdString();
    // A file replaced by renaming another over it is no longer watched; it is watched again
    // once the changes have settled, so that the next save is seen too.
    if (!m_watcher.files().contains(path))
        m_watchedFiles.erase(file);
    m_changed.insert(file);
    m_settle.start();
}

// A folder changes when a file in it is created, renamed or deleted: how a replaced, restored
// or deleted entry file shows itself once its own watch is gone.
void CImageWatcher::OnFolderChanged(const QString& folder) {
    const std::string changed = folder.toStdString();
    bool any = false;
    for (const auto& [path, stamp] : m_stamps)
        if (FolderOf(path) == changed) {
            m_changed.insert(path);
            any = true;
        }
    if (any)
        m_settle.start();
}

void CImageWatcher::OnImageWritten(const std::string& path) {
    // The next save of the project may list this file; until then the stamp costs nothing.
    m_stamps[path] = StampOf(path);
    m_doc.SetFileFound(path);
}

void CImageWatcher::ReloadChanged() {
    // The toolkit drops a file's watch when it is replaced; the files it still watches are
    // the ones that need no new watch.
    m_watchedFiles.clear();
    for (const QString& file : m_watcher.files())
        m_watchedFiles.insert(file.toStdString());
    Sync();
    std::set<std::string> changed;
    changed.swap(m_changed);
    for (const std::string& path : changed) {
        const auto stamp = m_stamps.find(path);
        if (stamp == m_stamps.end())
            continue;
        Watch(path);
        const CFileStamp now = StampOf(path);
        if (now == stamp->second)
            continue;
        stamp->second = now;
        if (now.exists)
            Reload(path);
        else
            m_doc.SetFileMissing(path, std::string(LoadString(IDS_LIST_FILE_NOT_FOUND)));
    }
}

void CImageWatcher::Reload(const std::string& path) {
    const bool keepsPlaces = LowerExtension(path) != ".tim";
    for (const CTimEntry& entry : m_doc.Entries()) {
        if (entry.path != path)
            continue;
        CTimEntry loaded;
        loaded.path = path;
        bool ok = false;
        std::string reason;
        {
            CQuietMessageBox quiet;
            CScopedMessageBox installed(quiet);
            ok = loaded.LoadFromFile(&reason);
        }
        if (!ok) {
            m_doc.SetFileMissing(path, reason);
            return;
        }
        // A BMP or PNG file holds no VRAM places: the ones of the layout stay.
        if (keepsPlaces) {
            loaded.pixX = entry.pixX;
            loaded.pixY = entry.pixY;
            if (loaded.HasClut() && entry.HasClut()) {
                loaded.clutX = entry.clutX;
                loaded.clutY = entry.clutY;
            }
        }
        // The CLUT row a user was looking at stays shown, while the new file has it.
        if (entry.clutRow > 0 && entry.clutRow < loaded.ClutRows())
            loaded.ShowClutRow(entry.clutRow);
        m_doc.SetFileFound(path);
        m_doc.ReplaceImage(entry, loaded, FormatString(IDS_STEP_RELOAD, ImageFileName(path)));
    }
}
