// korvex-cli against files that are not what they seem and writes that go wrong: each case gives
// the exit code, the start of the message, and which files may have changed; every other file
// must keep its bytes and no temporary may be left behind.
#include "CliRunner.h"
#include "ImageFixtures.h"
#include "ProjectBytes.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// A FIFO that nobody writes to: opening it for reading the ordinary way waits forever.
constexpr const char* kTimeout = "/usr/bin/timeout";
constexpr int kTimedOut = 124;

// Runs korvex-cli so that a hang ends in seconds as a failure instead of stopping the run.
CCliResult RunCliBounded(const std::vector<std::string>& args) {
    std::vector<std::string> bounded = {"10", KORVEX_CLI_PATH};
    bounded.insert(bounded.end(), args.begin(), args.end());
    return RunProgram(kTimeout, bounded);
}

class CHostileFolder {
public:
    CHostileFolder() {
        const std::string good = Put("GOOD", "good.tim", MakeTim(Tim4At(0, 0, 0, 480)));
        const std::string fifo = Name("FIFO", "fifo.tim");
        ::mkfifo(fifo.c_str(), 0644);
        ::mkfifo(Name("PIPEDPROJECT", "piped.kpj").c_str(), 0644);
        Put("LISTSFIFO", "lists-fifo.kpj", ProjectBytes({good, fifo}));
        Put("OK", "ok.kpj", ProjectBytes({good}));
        CTimSpec clutOnly = Tim4At(0, 0, 0, 480);
        clutOnly.pixW = clutOnly.pixH = 0;
        clutOnly.pixels.clear();
        Put("CLUTONLY", "clut-only.tim", MakeTim(clutOnly));
        const std::string picture = Put("LOCKEDPNG", "locked.png", {1, 2, 3});
        const std::string raw = Put("LOCKEDRAW", "locked.bin", {4, 5, 6});
        fs::permissions(picture, fs::perms::owner_read);
        fs::permissions(raw, fs::perms::owner_read);
        Name("OUT", "out");
    }

    std::string Expand(const std::string& text) const {
        std::string out = text;
        // Longest names first, so that no name is taken for the start of a longer one.
        for (auto it = m_names.rbegin(); it != m_names.rend(); ++it)
            for (size_t at = out.find(it->first); at != std::string::npos; at = out.find(it->first, at))
                out.replace(at, it->first.size(), it->second);
        return out;
    }

    // Every regular file with its bytes, and the names of all the folder's entries.
    std::map<std::string, std::vector<uint8_t>> Files() const {
        std::map<std::string, std::vector<uint8_t>> files;
        for (const auto& entry : fs::directory_iterator(m_dir.Path()))
            if (entry.is_regular_file())
                files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
        return files;
    }
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir.Path()))
            names.insert(entry.path().filename().string());
        return names;
    }

private:
    std::string Name(const std::string& word, const std::string& file) {
        return m_names[word] = m_dir.File(file);
    }
    std::string Put(const std::string& word, const std::string& file, const std::vector<uint8_t>& bytes) {
        const std::string path = Name(word, file);
        WriteFileBytes(path, bytes);
        return path;
    }

    CTempDir m_dir;
    std::map<std::string, std::string> m_names;
};

struct CHostileCase {
    const char* what;
    std::vector<std::string> args; // upper-case words are files of the folder
    int exitCode;
    const char* message;             // how standard error starts after "korvex-cli: "
    std::set<std::string> written{}; // names of the files that may be new or changed
};

void PrintTo(const CHostileCase& c, std::ostream* out) {
    *out << c.what;
}

class HostileFiles : public testing::TestWithParam<CHostileCase> {};

TEST_P(HostileFiles, EndAtOnceWithTheCauseAndTouchNothingElse) {
    const CHostileCase& c = GetParam();
    const CHostileFolder folder;
    std::vector<std::string> args;
    for (const std::string& arg : c.args)
        args.push_back(folder.Expand(arg));
    auto before = folder.Files();
    std::set<std::string> namesBefore = folder.Names();

    const CCliResult result = RunCliBounded(args);
    ASSERT_NE(result.exitCode, kTimedOut) << "hung";
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    const std::string expected = "korvex-cli: " + folder.Expand(c.message);
    EXPECT_EQ(result.err.substr(0, expected.size()), expected) << result.err;

    auto after = folder.Files();
    for (const std::string& name : c.written) {
        before.erase(name);
        after.erase(name);
    }
    EXPECT_EQ(after, before);
    std::set<std::string> namesAfter = folder.Names();
    for (const std::string& name : c.written) {
        namesBefore.erase(name);
        namesAfter.erase(name);
    }
    EXPECT_EQ(namesAfter, namesBefore) << "no temporary is left";
}

const CHostileCase kCases[] = {
    // Reading a FIFO, given or listed in a project.
    {"info of a fifo", {"info", "FIFO"}, 1, "FIFO: not a regular file"},
    {"convert of a fifo", {"convert", "FIFO", "OUT.tim"}, 1, "FIFO: not a regular file"},
    {"check of a listed fifo", {"check", "LISTSFIFO"}, 1, "FIFO: not a regular file"},
    {"render of a listed fifo", {"render", "LISTSFIFO", "-o", "OUT.png"}, 1, "FIFO: not a regular file"},
    {"export-all of a listed fifo", {"export-all", "LISTSFIFO"}, 1, "FIFO: not a regular file", {"good.tim"}},
    {"a fifo as the project", {"check", "PIPEDPROJECT"}, 2, "PIPEDPROJECT: not a regular file"},
    // Replacing a FIFO.
    {"convert onto a fifo", {"convert", "GOOD", "FIFO"}, 1, "FIFO: not a regular file"},
    {"render onto a fifo", {"render", "OK", "--raw", "FIFO"}, 1, "FIFO: not a regular file"},
    // The map and the dump are replaced only whole, and never when read-only.
    {"render onto a read-only picture",
     {"render", "OK", "-o", "LOCKEDPNG"},
     1,
     "LOCKEDPNG: the file is read-only"},
    {"render onto a read-only dump",
     {"render", "OK", "--raw", "LOCKEDRAW"},
     1,
     "LOCKEDRAW: the file is read-only"},
    // A TIM of a CLUT and no pixels has no picture to export.
    {"no pixels to bmp", {"convert", "CLUTONLY", "OUT.bmp"}, 1, "OUT.bmp: the image has no pixels"},
    {"no pixels to png", {"convert", "CLUTONLY", "OUT.png"}, 1, "OUT.png: the image has no pixels"},
};

INSTANTIATE_TEST_SUITE_P(Cases, HostileFiles, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CHostileCase>& info) {
                             std::string name = info.param.what;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// Under a file size limit the 1 MiB dump cannot be written: the write fails with the system's
// words, the old file stays and the temporary goes, instead of the program dying mid-write.
TEST(HostileWrites, FileSizeLimitFailsTheWriteAndLeavesNoTemporary) {
    const CHostileFolder folder;
    const std::string dump = folder.Expand("OUT.bin");
    WriteFileBytes(dump, {1, 2, 3});
    const auto before = folder.Files();
    const CCliResult result =
        RunProgram("/bin/sh", {"-c", "ulimit -f 64 && exec \"$0\" \"$@\"", KORVEX_CLI_PATH, "render",
                               folder.Expand("OK"), "--raw", dump});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(result.err, "korvex-cli: " + dump + ": " + std::strerror(EFBIG) + "\n");
    EXPECT_EQ(folder.Files(), before);
    EXPECT_EQ(folder.Names().size(), before.size() + 2) << "the two FIFOs, and no temporary";
}

} // namespace
