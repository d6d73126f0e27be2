// Opening a project of 500 images whose files are in the page cache, and importing the same
// files into an empty project.

#include "Archive.h"
#include "BenchImages.h"
#include "BenchSupport.h"
#include "KorvexDoc.h"
#include "MessageBox.h"

namespace {

// The project file is built once by importing the images and saving the document, then reopened by
// one benchmark, while the other imports the same images directly. Both install a silent message
// box before they touch a document, and both size their memcpy baseline by the bytes of the loaded
// entries.
constexpr size_t kEntries = 500;

class CSilentMessageBox final : public IMessageBox {
public:
    int Show(unsigned, const std::string&, MsgIcon, MsgButtons buttons, const CFileFailure*) override {
        // Answers at once, so no prompt can stall a run: OK where that is the sole button,
        // otherwise No.
        return buttons == MsgButtons::Ok ? IDOK : IDNO;
    }
};

size_t ProjectBytes(const CKorvexDoc& doc) {
    size_t bytes = 0;
    for (const CTimEntry& entry : doc.Entries())
        bytes += LoadedBytes(entry);
    return bytes;
}

std::string ProjectFile() {
    // Built on the first call only. If the lambda throws, the static stays unset and the next call
    // tries again.
    static const std::string path = [] {
        CSilentMessageBox silent;
        CScopedMessageBox scoped(silent);
        CKorvexDoc doc;
        doc.ImportFiles(SmallImageFiles(kEntries));
        const std::string file = CBenchFolder::Get().File("project.kpj");
        if (!doc.OnSaveDocument(file))
            throw std::runtime_error("cannot write the benchmark project");
        return file;
    }();
    return path;
}

void BM_ProjectOpen(benchmark::State& state) {
    CSilentMessageBox silent;
    CScopedMessageBox scoped(silent);
    const std::string project = ProjectFile();
    CKorvexDoc doc;
    // The entry count is checked too, since the silent box would hide a message about images left
    // out.
    if (!doc.OnOpenDocument(project) || doc.Entries().size() != kEntries) {
        state.SkipWithError("the benchmark project does not open");
        return;
    }
    // The document already holds the project, so each timed open also replaces the earlier
    // contents.
    RunAgainstBaseline(state, EBaseline::Memcpy, ProjectBytes(doc),
                       [&] { benchmark::DoNotOptimize(doc.OnOpenDocument(project)); });
    state.counters["entries"] = static_cast<double>(doc.Entries().size());
}

void BM_ProjectImport(benchmark::State& state) {
    CSilentMessageBox silent;
    CScopedMessageBox scoped(silent);
    const std::vector<std::string> files = SmallImageFiles(kEntries);
    CKorvexDoc doc;
    doc.ImportFiles(files);
    const size_t bytes = ProjectBytes(doc);
    RunAgainstBaseline(state, EBaseline::Memcpy, bytes, [&] {
        // The reset is inside the timed work, so its cost counts towards the import.
        doc.OnNewDocument();
        doc.ImportFiles(files);
    });
    state.counters["entries"] = static_cast<double>(doc.Entries().size());
}

} // namespace

BENCHMARK(BM_ProjectOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectImport)->Unit(benchmark::kMillisecond);
