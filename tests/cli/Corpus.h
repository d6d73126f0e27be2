#pragma once

#include "Manifest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

// The third-party TIM and BMP files, with manifests of what an independent script read from
// each. A user's clone has none, so they are looked for when the tests run: the folder named by
// KORVEX_CORPUS_DIR, else the one the build was configured with. A folder that is missing or
// empty is no corpus; its tests then skip, or fail under KORVEX_REQUIRE_CORPUS=1 (CI), so that
// they never go quiet unnoticed.
//
// The test names do not depend on what the corpus holds (each test walks every file), since the
// list of tests is taken once per build and the corpus is looked for on every run.

// The corpus folder; empty when there is none.
std::filesystem::path CorpusFolder();

// The fixture of every corpus test: skipped, or failed when the corpus is required, with one line
// saying where the corpus goes.
class CCorpusTest : public testing::Test {
protected:
    void SetUp() override;

    // Runs `check` on every row of the corpus manifest `manifest` (such as "tim-manifest.tsv"),
    // each under a trace that names its file.
    static void ForEachRow(const std::string& manifest,
                           const std::function<void(const CManifestRow&)>& check);
};
