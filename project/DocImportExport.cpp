#include "KorvexDoc.h"

#include "AtomicFileBatch.h"
#include "EntryListChange.h"
#include "ImagePaths.h"
#include "MessageBox.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "UserServices.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <unordered_set>

namespace {

// The entry's file with ".tim" in place of its extension, or appended when the last dot is
// the path's first character or there is none.
std::string DefaultExportName(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && dot >= 1)
        return path.substr(0, dot) + ".tim";
    return path + ".tim";
}

// Whether `target` is the file the entry was read from, also under another name for it.
bool IsOwnFile(const CTimEntry& entry, const std::string& target) {
    std::error_code error;
    return target == entry.path || std::filesystem::equivalent(target, entry.path, error);
}

// Export all: ".tim" in place of the text after the last dot, wherever that dot stands.
std::string TimTargetOf(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    if (dot != std::string::npos)
        return path.substr(0, dot) + ".tim";
    return path + ".tim";
}

} // namespace

void CKorvexDoc::OnFileImport() {
    COpenFileOptions options;
    options.filter = LoadString(IDS_FILE_FILTER);
    options.title = LoadString(IDS_IMPORT_TITLE);
    options.initialFolder = s_lastImportDir;
    options.allowMultiSelect = true;
    options.fileMustExist = true;
    std::vector<std::string> paths;
    if (!CurrentUserServices().ChooseOpenFiles(options, paths) || paths.empty())
        return;
    s_lastImportDir = std::filesystem::path(paths.front()).parent_path().string();
    ImportFiles(paths);
}

void CKorvexDoc::ImportFiles(const std::vector<std::string>& paths,
                             const std::function<void(CTimEntry&)>& place, const std::string& stepName) {
    // IsPathInProject for each file would compare every path with every entry's: a set of the
    // paths (the entries' own strings, which stay where they are) answers at once.
    std::unordered_set<std::string_view> inProject;
    inProject.reserve(m_timList.size() + paths.size());
    for (const CTimEntry& entry : m_timList)
        inProject.insert(entry.path);
    // The entries join the project together, as the import's one step.
    std::list<CTimEntry> taken;
    for (const std::string& given : paths) {
        // Full and normalised, so that the duplicate check compares like with like.
        const std::string path = FullImagePath(given);
        CTimEntry loaded;
        loaded.path = path;
        if (inProject.contains(path)) {
            ShowMessage(IDS_ALREADY_IN_PROJECT, path);
            continue;
        }
        std::string reason;
        if (loaded.LoadFromFile(&reason)) {
            if (place)
                place(loaded);
            CTimEntry& element = taken.emplace_back();
            element = loaded;
            element.ownsBuffers = 1;
            inProject.insert(element.path);
        } else {
            OnImportFailed(path, reason);
        }
    }
    // An import that added nothing is no step, yet it marks the project modified and rebuilds
    // the views as every confirmed import does.
    const size_t added = taken.size();
    if (added == 0) {
        SetModifiedFlag();
        UpdateAllViews(nullptr, HINT_REBUILD);
        return;
    }
    const std::string name = !stepName.empty() ? stepName
                             : added == 1      ? std::string(LoadString(IDS_STEP_IMPORT_ONE))
                                               : FormatString(IDS_STEP_IMPORT, std::to_string(added));
    Execute(CEntryListChange::Insertion(name, m_timList.size(), std::move(taken)));
}

void CKorvexDoc::OnImportFailed(const std::string& path, const std::string& reason) {
    ShowFailure(IDS_IMPORT_FAILED, {path, reason});
}

void CKorvexDoc::OnFileExport() {
    if (m_selList.empty())
        return;
    CTimEntry& entry = Own(*m_selList.front());
    CSaveFileOptions options;
    options.filter = LoadString(IDS_FILE_FILTER);
    options.title = LoadString(IDS_EXPORT_TITLE);
    options.defaultName = DefaultExportName(entry.path);
    options.defaultExtension = "tim";
    options.overwritePrompt = true;
    std::string target;
    if (!CurrentUserServices().ChooseSaveFile(options, target) || target.empty())
        return;
    // Only the chosen name decides the format, in any letter case (out.BMP is a BMP file, as
    // loading reads it); the filter the user picked does not.
    const EImageFormat format = ImageFormatOf(target);
    if (format == EImageFormat::Unknown)
        return;
    std::string reason;
    if (!entry.WriteAs(format, target, &reason)) {
        ShowFailure(IDS_WRITE_FAILED, {target, reason});
        return;
    }
    NoteImageWritten(target);
    if (format == EImageFormat::Tim && IsOwnFile(entry, target) && NoteOwnFileWritten(entry))
        Notify(HINT_REFRESH, CProjectChange(CProjectChange::kFiles, {&entry}));
}

bool CKorvexDoc::NoteOwnFileWritten(const CTimEntry& entry) {
    const bool wasUnwritten = entry.HasUnwrittenLayout();
    Own(entry).NoteLayoutOnDisk();
    return wasUnwritten;
}

void CKorvexDoc::OnFileExportAll() {
    const int written = ExportAllAsTim();
    ShowMessage(IDS_EXPORT_ALL_DONE, std::to_string(written));
}

int CKorvexDoc::ExportAllAsTim() {
    return ExportAllAsTim([](const CTimEntry& entry) { return TimTargetOf(entry.path); });
}

int CKorvexDoc::ExportAllAsTim(const std::function<std::string(const CTimEntry&)>& targetOf) {
    CTimWrites writes;
    for (const CTimEntry& entry : m_timList)
        writes.emplace_back(&entry, targetOf(entry));
    return static_cast<int>(WriteTimsBeside(writes, IDS_EXPORT_ALL_FAILED).size());
}

CKorvexDoc::CTimWrites CKorvexDoc::WriteTimsBeside(const CTimWrites& writes, unsigned failureId,
                                                   CAtomicFileBatch::EMode mode) {
    // One wait for the disk for all the files.
    const bool allOrNothing = mode == CAtomicFileBatch::EMode::AllOrNothing;
    CBesideWrites run(m_timList);
    CAtomicFileBatch& batch = run.batch;
    std::vector<size_t> members(writes.size(), SIZE_MAX);
    for (size_t i = 0; i < writes.size(); ++i) {
        const auto& [entry, target] = writes[i];
        std::string reason;
        const size_t member = batch.Size();
        const EBesideWrite result = WriteTimBeside(*entry, target, reason, run);
        if (result == EBesideWrite::Written) {
            members[i] = member;
            continue;
        }
        if (result == EBesideWrite::Failed)
            ShowFailure(failureId, {target, reason});
        if (allOrNothing) {
            batch.Discard();
            return {};
        }
    }
    batch.Commit(mode);
    for (const CAtomicFileBatch::CFailure& failure : batch.CommitFailures())
        ShowFailure(failureId, {failure.path, failure.reason});
    CTimWrites written;
    CProjectChange marks(CProjectChange::kFiles);
    for (size_t i = 0; i < writes.size(); ++i) {
        if (members[i] != SIZE_MAX && batch.Member(members[i]).Committed()) {
            const auto& [entry, target] = writes[i];
            NoteImageWritten(target);
            if (IsOwnFile(*entry, target) && NoteOwnFileWritten(*entry))
                marks.entries.push_back(entry);
            written.push_back(writes[i]);
        }
    }
    if (!marks.entries.empty())
        Notify(HINT_REFRESH, marks);
    return written;
}

CKorvexDoc::CBesideWrites::CBesideWrites(const std::list<CTimEntry>& entries) {
    for (const CTimEntry& entry : entries)
        m_taken.insert(entry.path);
}

bool CKorvexDoc::CBesideWrites::Taken(const CTimEntry& entry, const std::string& target) const {
    return target != entry.path && m_taken.contains(target);
}

CKorvexDoc::EBesideWrite CKorvexDoc::WriteTimBeside(const CTimEntry& entry, const std::string& target,
                                                    std::string& reason, CBesideWrites& run) {
    if (run.Taken(entry, target)) {
        reason = "is the file of another image in the project";
        return EBesideWrite::Failed;
    }
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status link = fs::symlink_status(target, error);
    const fs::file_status file = fs::status(target, error);
    // Nothing there, or something the write itself refuses to replace (a folder, a FIFO).
    const bool inTheWay = fs::exists(link) && (!fs::exists(file) || fs::is_regular_file(file));
    if (inTheWay && !HoldsTimImage(target)) {
        const char* why = fs::exists(file) ? "is not a TIM image" : "is a link that leads nowhere";
        if (AskAboutFile(IDS_REPLACE_NOT_TIM, {target, why}) != IDYES)
            return EBesideWrite::Declined;
    }
    if (!Own(entry).RewriteTim(target, &reason, &run.batch))
        return EBesideWrite::Failed;
    run.Take(target);
    return EBesideWrite::Written;
}
