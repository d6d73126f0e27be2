/*
 * Looks for the corpus folder anew on each call and lets a test body run only when there is one.
 * SetUp stops the test otherwise, so ForEachRow joins the manifest's name to the folder without a
 * check of its own. The configured name is found apart from the look at the disk, so that the
 * message can still name a folder that is missing.
 */
#include "Corpus.h"

#include <cstdlib>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path CorpusFolderNamed() {
    const char* given = std::getenv("KORVEX_CORPUS_DIR");
    // A variable set to nothing counts as unset.
    return given && *given ? fs::path(given) : fs::path(KORVEX_CORPUS_DIR);
}

bool CorpusRequired() {
    const char* required = std::getenv("KORVEX_REQUIRE_CORPUS");
    return required && std::string_view(required) == "1";
}

} // namespace

fs::path CorpusFolder() {
    const fs::path folder = CorpusFolderNamed();
    std::error_code error;
    // With an error code, a folder that cannot be opened yields the end iterator and does not
    // throw.
    if (!fs::is_directory(folder, error) || fs::directory_iterator(folder, error) == fs::directory_iterator())
        return {};
    return folder;
}

void CCorpusTest::SetUp() {
    if (!CorpusFolder().empty())
        return;
    const std::string line = "No third-party corpus in " + CorpusFolderNamed().string() +
                             ": put the TIM/BMP corpus with its *-manifest.tsv files there, or point "
                             "KORVEX_CORPUS_DIR at it.";
    if (CorpusRequired())
        GTEST_FAIL() << line << " KORVEX_REQUIRE_CORPUS=1 makes this a failure.";
    GTEST_SKIP() << line;
}

void CCorpusTest::ForEachRow(const std::string& manifest,
                             const std::function<void(const CManifestRow&)>& check) {
    const std::vector<CManifestRow> rows = ReadManifest((CorpusFolder() / manifest).string());
    // Without this, an empty manifest would pass with nothing checked.
    ASSERT_FALSE(rows.empty()) << manifest << " lists no files";
    for (const CManifestRow& row : rows) {
        SCOPED_TRACE(row.Text("name"));
        check(row);
    }
}
