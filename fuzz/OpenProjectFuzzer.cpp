// Opens the input as a project file the way File Open does, then saves what loaded and opens
// that again. The seeds name a few images that the target makes in kFuzzImageFolder ("a.tim",
// "b.bmp", "c.tim" there).

#include "DocManager.h"
#include "FuzzSupport.h"
#include "ImageFixtures.h"
#include "KorvexDoc.h"
#include "UserServices.h"

#include "AtomicFile.h"

#include <filesystem>
#include <utility>
#include <vector>

namespace {

// Opening needs no chooser; the wait cursor must be put back as often as it was shown.
class CFuzzUserServices final : public IUserServices {
public:
    bool ChooseOpenFiles(const COpenFileOptions&, std::vector<std::string>&) override {
        FuzzCheck(false, "opening a named project asked for a file chooser");
        return false;
    }
    bool ChooseSaveFile(const CSaveFileOptions&, std::string&) override {
        FuzzCheck(false, "saving under a name asked for a file chooser");
        return false;
    }
    void BeginWaitCursor() override { ++m_depth; }
    void EndWaitCursor() override {
        FuzzCheck(m_depth > 0, "the wait cursor was ended more often than begun");
        --m_depth;
    }
    bool IsShiftHeld() const override { return false; }
    int Depth() const { return m_depth; }

private:
    int m_depth = 0;
};

CFuzzUserServices g_services;

void PrepareScratchFolder() {
    static const bool prepared = [] {
        SwallowMessages();
        SetCurrentUserServices(&g_services);
        std::error_code ec;
        std::filesystem::create_directories(kFuzzImageFolder, ec);
        CTimRecipe direct;
        direct.flag = 2;
        const std::pair<const char*, std::vector<uint8_t>> images[] = {
            {"a.tim", MakeTim(CTimRecipe{})}, {"b.bmp", MakeBmp(CBmpRecipe{})}, {"c.tim", MakeTim(direct)}};
        for (const auto& [name, bytes] : images) {
            CAtomicFile file;
            FuzzCheck(file.Open(FuzzImagePath(name)) && file.Write(bytes.data(), bytes.size()) &&
                          file.Commit(),
                      "cannot write the images the seeds name");
        }
        return true;
    }();
    (void)prepared;
}

std::vector<std::string> Paths(const CKorvexDoc& doc) {
    std::vector<std::string> paths;
    for (const CTimEntry& entry : doc.Entries())
        paths.push_back(entry.path);
    return paths;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PrepareScratchFolder();
    const CFuzzScratch& scratch = CFuzzScratch::Get();
    const std::string input = scratch.Write("input.kpj", data, size);

    CKorvexDoc doc;
    CDocManager manager(doc);
    const unsigned messagesBefore = SwallowedMessageCount();
    const bool opened = manager.OpenDocumentFile(input);
    NoteOutcome(opened);
    FuzzCheck(g_services.Depth() == 0, "the wait cursor is still shown after Open");
    FuzzCheck(doc.Selection().empty(), "a project opens with a selection");
    FuzzCheck(!doc.IsModified(), "a project opens modified");
    if (!opened) {
        FuzzCheck(doc.Entries().empty(), "a failed open left entries behind");
        FuzzCheck(SwallowedMessageCount() > messagesBefore, "a failed open said nothing");
        return 0;
    }
    FuzzCheck(doc.GetPathName() == input, "an opened project is not named after its file");
    for (const CTimEntry& entry : doc.Entries()) {
        FuzzCheck(entry.ownsBuffers != 0, "a project entry does not own its blocks");
        CheckLoadedEntry(entry);
    }

    // What loaded saves (without converting BMPs: questions are answered No) and opens again
    // to the same entries.
    const std::vector<std::string> paths = Paths(doc);
    const std::string saved = scratch.Path("saved.kpj");
    FuzzCheck(doc.OnSaveDocument(saved), "an opened project cannot be saved");
    CKorvexDoc again;
    CDocManager againManager(again);
    FuzzCheck(againManager.OpenDocumentFile(saved), "a saved project cannot be opened");
    FuzzCheck(Paths(again) == paths, "a saved project opens with other entries");
    return 0;
}
