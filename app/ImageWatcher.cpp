#include "ImageWatcher.h"

#include "ImagePaths.h"
#include "KorvexDoc.h"
#include "MessageBox.h"
#include "ProjectChange.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "SystemFileWatcher.h"

#include <sys/stat.h>

#include <algorithm>
#include <string_view>

namespace {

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

CImageWatcher::CImageWatcher(CKorvexDoc& doc)
    : m_doc(doc), m_files(MakeSystemFileWatcher([this](const std::string& path) { OnFileChanged(path); })) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleTime);
    connect(&m_settle, &QTimer::timeout, this, [this] { ReloadChanged(); });
    m_doc.m_onImageWritten = [this](const std::string& path) { OnImageWritten(path); };
    m_doc.AddView(this);
}

CImageWatcher::~CImageWatcher() {
    if (GetDocument())
        m_doc.m_onImageWritten = nullptr;
}

void CImageWatcher::OnUpdate(CView*, long, const CUpdateNotice* pNotice) {
    // A folder taken away (a checkout of another branch) may be back; its files then report.
    m_files->Rewatch();
    // Only entries that come, go or take another image name other files; Save's conversion,
    // which renames entries without a notice, is told by its writes.
    const auto* change = dynamic_cast<const CProjectChange*>(pNotice);
    if (change && !change->Concerns(CProjectChange::kEntries) && m_writtenOutside.empty())
        return;
    Sync();
}

void CImageWatcher::Sync() {
    if (m_writtenOutside.empty() && !EntryFilesDiffer())
        return;
    std::vector<std::string> files;
    files.reserve(m_doc.Entries().size());
    for (const CTimEntry& entry : m_doc.Entries())
        if (!entry.path.empty())
            files.push_back(entry.path);
    const std::unordered_set<std::string_view> inProject(files.begin(), files.end());
    for (auto it = m_stamps.begin(); it != m_stamps.end();) {
        if (inProject.count(it->first)) {
            ++it;
            continue;
        }
        m_files->Unwatch(it->first);
        m_doc.SetFileFound(it->first);
        m_changed.erase(it->first);
        it = m_stamps.erase(it);
    }
    for (const std::string& file : files) {
        const auto [stamp, added] = m_stamps.try_emplace(file);
        if (!added)
            continue;
        const auto written = m_writtenOutside.find(file);
        stamp->second = written != m_writtenOutside.end() ? written->second : StampOf(file);
        m_files->Watch(file);
    }
    for (const auto& [file, stamp] : m_writtenOutside)
        if (!inProject.count(file))
            m_files->Unwatch(file);
    m_writtenOutside.clear();
    m_entryFiles = std::move(files);
}

bool CImageWatcher::EntryFilesDiffer() const {
    auto known = m_entryFiles.begin();
    for (const CTimEntry& entry : m_doc.Entries()) {
        if (entry.path.empty())
            continue;
        if (known == m_entryFiles.end() || *known != entry.path)
            return true;
        ++known;
    }
    return known != m_entryFiles.end();
}

void CImageWatcher::OnFileChanged(const std::string& path) {
    m_changed.insert(path);
    m_settle.start();
}

void CImageWatcher::OnImageWritten(const std::string& path) {
    if (const auto entryFile = m_stamps.find(path); entryFile != m_stamps.end()) {
        entryFile->second = StampOf(path);
    } else {
        m_writtenOutside[path] = StampOf(path);
        m_files->Watch(path);
    }
    m_doc.SetFileFound(path);
}

void CImageWatcher::ReloadChanged() {
    // A folder that went away and is back is watched again, its files among the changed.
    m_files->Rewatch();
    Sync();
    std::vector<std::string> changed(m_changed.begin(), m_changed.end());
    m_changed.clear();
    // In the order of their paths, so that the steps of one settle come in a known order.
    std::sort(changed.begin(), changed.end());
    for (const std::string& path : changed) {
        const auto stamp = m_stamps.find(path);
        if (stamp == m_stamps.end())
            continue;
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
