#include "KorvexDoc.h"

#include "Archive.h"
#include "ImagePaths.h"
#include "MessageBox.h"
#include "ProjectFileHead.h"
#include "ResourceIds.h"
#include "UserServices.h"

#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

namespace {

// A record is at least its reserved value and a one-byte length prefix.
constexpr uint64_t kMinimumRecordSize = 4 + 1;

} // namespace

bool CKorvexDoc::OnSaveDocument(const std::string& path) {
    std::vector<std::string> paths;
    for (const CTimEntry& entry : m_timList)
        paths.push_back(entry.path);
    m_storeFile = path;
    if (CDocument::OnSaveDocument(path)) {
        m_history.MarkClean();
        return true;
    }
    auto previous = paths.begin();
    for (CTimEntry& entry : m_timList) {
        // A converted entry is a BMP or PNG entry again, whose file holds no place.
        if (entry.path != *previous)
            entry.layoutOnDisk.reset();
        entry.path = *previous++;
    }
    return false;
}

void CKorvexDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        StoreProject(ar);
    else
        LoadProject(ar);
}

void CKorvexDoc::StoreProject(CArchive& ar) {
    const CTimWrites conversions = ImageEntriesToConvert();
    // Asked only when there is something to convert.
    const int answer = conversions.empty() ? IDNO
                                           : ShowMessage(IDS_CONVERT_BMP_QUESTION, MsgIcon::Question,
                                                         MsgButtons::YesNoCancel);
    if (answer != IDYES && answer != IDNO) {
        // The framework discards what it prepared: the file on disk is not touched, the
        // modified flag stays, and whatever asked for the save does not go ahead.
        ar.Abort();
        return;
    }
    CWaitCursor wait;
    ar.WriteInt32(PROJECT_FORMAT_TAG);
    ar.WriteInt32(static_cast<int32_t>(m_timList.size()));
    // The TIM files written now stay whatever is undone, so no step leads back past them.
    if (answer == IDYES && ConvertImageEntriesToTim(conversions))
        m_history.Clear();
    const std::filesystem::path folder = ProjectFolderOf(m_storeFile);
    for (const CTimEntry& entry : m_timList) {
        ar.WriteInt32(0);
        ar.WriteString(m_relativeImagePaths ? RelativeStoredPath(entry.path, folder) : entry.path);
    }
}

// BMP and PNG entries, by their extension as written (".BMP" and ".PNG" are left alone).
CKorvexDoc::CTimWrites CKorvexDoc::ImageEntriesToConvert() {
    CTimWrites writes;
    for (const CTimEntry& entry : m_timList) {
        const size_t dot = entry.path.find_last_of('.');
        if (dot == std::string::npos)
            continue;
        const std::string_view extension = std::string_view(entry.path).substr(dot);
        if (extension == ".bmp" || extension == ".png")
            writes.emplace_back(&entry, entry.path.substr(0, dot) + ".tim");
    }
    return writes;
}

bool CKorvexDoc::ConvertImageEntriesToTim(const CTimWrites& writes) {
    // An entry whose file fails keeps its image.
    const CTimWrites written = WriteTimsBeside(writes, IDS_WRITE_FAILED);
    for (const auto& [entry, timPath] : written)
        TakeConvertedFile(*entry, timPath);
    return !written.empty();
}

void CKorvexDoc::OnEntrySkipped(const std::string&, const std::string&) {}

void CKorvexDoc::OnEntryFoundElsewhere(const std::string& stored, const std::string& used) {
    m_foundElsewhere.push_back(stored + "\n    -> " + used);
}

std::string CKorvexDoc::LoadedPathOf(const std::string& stored, const std::string& projectFile) {
    const std::filesystem::path folder = ProjectFolderOf(projectFile);
    const std::string path = ResolveStoredPath(stored, folder);
    // A relative path names its place itself: if the file is not there, it is missing.
    std::error_code error;
    if (!m_searchMovedImages || !std::filesystem::path(stored).is_absolute() ||
        std::filesystem::exists(path, error))
        return path;
    const std::optional<std::string> found = FindMovedImage(stored, folder);
    if (!found)
        return path;
    OnEntryFoundElsewhere(stored, *found);
    return *found;
}

void CKorvexDoc::LoadProject(CArchive& ar) {
    std::array<uint8_t, kProjectHeadSize> head{};
    const size_t headSize = ar.Peek(head.data(), head.size());
    const std::string_view imageFormat = ImageFormatOfHead(std::span(head.data(), headSize));
    if (!imageFormat.empty()) {
        ar.Fail(NotAProjectReason(imageFormat));
        return;
    }
    int32_t tag = 0;
    if (!ar.ReadInt32(tag))
        return;
    if (tag != PROJECT_FORMAT_TAG) {
        ShowFailure(IDS_NOT_A_PROJECT,
                    {ar.GetFilePath(), "the file does not begin with the project format tag"});
        return;
    }
    int32_t count = 0;
    if (!ar.ReadInt32(count))
        return;
    // A count the rest of the file cannot hold fails now, before any image is loaded.
    if (count > 0 && static_cast<uint64_t>(count) > ar.BytesLeft() / kMinimumRecordSize) {
        ar.Fail("the file is too short for the number of images it lists");
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        CTimEntry loaded;
        int32_t reserved = 0;
        std::string stored;
        if (!ar.ReadInt32(reserved) || !ar.ReadString(stored))
            return;
        loaded.path = LoadedPathOf(stored, ar.GetFilePath());
        std::string reason;
        if (loaded.LoadFromFile(&reason))
            AppendEntry(loaded);
        else
            OnEntrySkipped(loaded.path, reason);
    }
}
