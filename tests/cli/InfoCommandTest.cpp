// korvex-cli info, which reads headers alone, against what the whole load of each file gives
// the same report: every line of standard output and error, the JSON and the exit code.
#include "CliRunner.h"
#include "CliSupport.h"
#include "Corpus.h"
#include "EntryReport.h"
#include "HeaderCaseFiles.h"
#include "MessageBox.h"
#include "TimEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// What info printed for `paths` when it loaded every file whole.
struct CWholeLoadReport {
    std::vector<std::string> out;
    std::vector<std::string> err;
    Json json = Json::array();
    int exitCode = 0;
};

CWholeLoadReport ReportOfWholeLoads(const std::vector<std::string>& paths) {
    CRecordingMessageBox box;
    CWholeLoadReport report;
    for (const std::string& path : paths) {
        CTimEntry entry;
        entry.path = path;
        std::string reason;
        const bool loaded = entry.LoadFromFile(&reason);
        entry.ownsBuffers = 1;
        if (loaded) {
            // The picture's size as the DIB form holds it, which the report used to print.
            EXPECT_EQ(entry.PictureWidth(), entry.BmiWidth()) << path;
            EXPECT_EQ(entry.pixH, entry.BmiHeight()) << path;
            report.out.push_back(EntryInfoLine(entry));
            report.json.push_back(EntryJson(entry));
        } else {
            report.err.push_back(std::string(kMessagePrefix) + FileFailureLine({path, reason}));
            report.json.push_back(FailureJson(path, reason));
            report.exitCode = 1;
        }
    }
    return report;
}

// Runs info on `paths`, in text and in JSON, and returns the exit code both must have had.
int ExpectInfoAsTheWholeLoad(const std::vector<std::string>& paths) {
    const CWholeLoadReport expected = ReportOfWholeLoads(paths);

    std::vector<std::string> args = {"info"};
    args.insert(args.end(), paths.begin(), paths.end());
    const CCliResult text = RunCli(args);
    EXPECT_EQ(text.exitCode, expected.exitCode);
    EXPECT_EQ(Lines(text.out), expected.out);
    EXPECT_EQ(Lines(text.err), expected.err);

    args.insert(args.begin() + 1, "--json");
    const CCliResult json = RunCli(args);
    EXPECT_EQ(json.exitCode, expected.exitCode);
    EXPECT_EQ(json.out, JsonText(expected.json) + "\n");
    EXPECT_EQ(Lines(json.err), expected.err);
    return expected.exitCode;
}

TEST(InfoCommand, PrintsForEveryFileWhatTheWholeLoadGives) {
    const CTempDir dir;
    std::vector<std::string> paths = {dir.File("missing.png"), dir.File("folder.tim")};
    std::filesystem::create_directory(paths.back());
    for (const auto& [name, bytes] : HeaderCaseFiles()) {
        paths.push_back(dir.File(name));
        WriteFileBytes(paths.back(), bytes);
    }
    EXPECT_EQ(ExpectInfoAsTheWholeLoad(paths), 1);
    // A run in which every file loads ends with 0.
    EXPECT_EQ(ExpectInfoAsTheWholeLoad({dir.File("flag8.tim"), dir.File("bmp24-width3.bmp"),
                                        dir.File("png-type3-bits4-width8.png")}),
              0);
}

class InfoCommandCorpus : public CCorpusTest {};

TEST_F(InfoCommandCorpus, PrintsForEveryFileWhatTheWholeLoadGives) {
    std::vector<std::string> paths;
    for (const char* folder : {"tim", "bmp"})
        for (const auto& file : std::filesystem::directory_iterator(CorpusFolder() / folder))
            paths.push_back(file.path().string());
    std::sort(paths.begin(), paths.end());
    ASSERT_FALSE(paths.empty());
    ExpectInfoAsTheWholeLoad(paths);
}

} // namespace
