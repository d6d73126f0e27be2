// korvex-cli against files that are not what they seem and writes that go wrong: each case gives
// the exit code, the start of the message, and which files may have changed; every other file
// must keep its bytes and no temporary may be left behind.
#include "CliRunner.h"
#include "FixtureWords.h"
#include "ImageFixtures.h"
#include "ProjectBytes.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A FIFO that nobody writes to: opening it for reading the ordinary way waits forever.
constexpr const char* kTimeout = "/usr/bin/timeout";
constexpr int kTimedOut = 124;
// The owner that root gives a file to see that a rewrite keeps it.
constexpr uid_t kOtherUser = 4321;

// Runs korvex-cli so that a hang ends in seconds as a failure instead of stopping the run.
CCliResult RunCliBounded(const std::vector<std::string>& args) {
    std::vector<std::string> bounded = {"10", KORVEX_CLI_PATH};
    bounded.insert(bounded.end(), args.begin(), args.end());
    return RunProgram(kTimeout, bounded);
}

class CHostileFolder : public CWordFolder {
public:
    CHostileFolder() {
        const std::string good = Put("GOOD", "good.tim", MakeTim(Tim4At(0, 0, 0, 480)));
        const std::string fifo = Name("FIFO", "fifo.tim");
        ::mkfifo(fifo.c_str(), 0644);
        ::mkfifo(Name("PIPEDPROJECT", "piped.kpj").c_str(), 0644);
        Put("LISTSFIFO", "lists-fifo.kpj", ProjectBytes({good, fifo}));
        Put("OK", "ok.kpj", ProjectBytes({good}));
        CTimRecipe clutOnly = Tim4At(0, 0, 0, 480);
        clutOnly.pixW = clutOnly.pixH = 0;
        clutOnly.pixels.clear();
        Put("CLUTONLY", "clut-only.tim", MakeTim(clutOnly));
        const std::string picture = Put("LOCKEDPNG", "locked.png", {1, 2, 3});
        const std::string raw = Put("LOCKEDRAW", "locked.bin", {4, 5, 6});
        fs::permissions(picture, fs::perms::owner_read);
        fs::permissions(raw, fs::perms::owner_read);
        Name("OUT", "out");

        // Six images in one file, as some tools write them.
        std::vector<uint8_t> six;
        for (uint16_t i = 0; i < 6; ++i) {
            const std::vector<uint8_t> image = MakeTim(Tim4At(static_cast<uint16_t>(64 * i), 0, 0, 480));
            six.insert(six.end(), image.begin(), image.end());
        }
        const std::string multi = Put("MULTI", "multi.tim", six);
        Put("LISTSMULTI", "lists-multi.kpj", ProjectBytes({multi}));
        fs::create_hard_link(multi, Name("MULTILINK", "multi-other-name.tim"));
        if (::geteuid() == 0 && ::chown(multi.c_str(), kOtherUser, kOtherUser) != 0)
            ADD_FAILURE() << "cannot give the file to another user";
        // A user's own file beside an image, and links beside images to what is not a TIM
        // image, to nothing, and to a TIM image.
        const std::string bmp = Put("PICBMP", "pic.bmp", MakeBmp({}));
        Put("PICTIM", "pic.tim", {'n', 'o', 't', 'e', 's'});
        Put("LISTSPIC", "lists-pic.kpj", ProjectBytes({bmp}));
        Put("LINKBMP", "link.bmp", MakeBmp({}));
        fs::create_symlink(Put("SECRET", "secret.cfg", {'k', 'e', 'y'}), Name("LINKTIM", "link.tim"));
        Put("DANGLINGBMP", "dangling.bmp", MakeBmp({}));
        fs::create_symlink(m_dir.File("nowhere"), Name("DANGLINGTIM", "dangling.tim"));
        Put("ASSETBMP", "asset.bmp", MakeBmp({}));
        fs::create_symlink(Put("ASSET", "asset-real.tim", MakeTim(Tim15At(0, 0))),
                           Name("ASSETTIM", "asset.tim"));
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
};

struct CHostileCase {
    const char* what;
    std::vector<std::string> args; // upper-case words are files of the folder
    int exitCode;
    const char* message;                                // how standard error starts after "korvex-cli: "
                                                        // (for check's problems, without it)
    std::set<std::string> written{};                    // names of the files that may be new or changed
    std::function<void(const CHostileFolder&)> check{}; // anything else to look at afterwards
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
    if (c.exitCode == 0) {
        EXPECT_EQ(result.err, "");
    } else {
        // A problem check finds in the layout is written as a compiler writes one, without the name.
        const bool problemLine = !c.args.empty() && c.args.front() == "check" && c.exitCode == 1;
        const std::string expected = (problemLine ? "" : "korvex-cli: ") + folder.Expand(c.message);
        EXPECT_EQ(result.err.substr(0, expected.size()), expected) << result.err;
    }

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
    if (c.check)
        c.check(folder);
}

// The file of six images after the first has been rewritten: still six images under both of
// its names, every byte kept, and still the file of the user who owned it.
void SixImagesKept(const CHostileFolder& folder) {
    const std::string multi = folder.Expand("MULTI");
    EXPECT_EQ(fs::file_size(multi), 6 * MakeTim(Tim4At(0, 0)).size());
    EXPECT_EQ(fs::hard_link_count(multi), 2u);
    EXPECT_EQ(ReadFileBytes(folder.Expand("MULTILINK")), ReadFileBytes(multi));
    struct stat st {};
    ASSERT_EQ(::stat(multi.c_str(), &st), 0);
    if (::geteuid() == 0) {
        EXPECT_EQ(st.st_uid, kOtherUser);
    }
}

// The project lists the image by its name beside the project file.
void PictureInProject(const CHostileFolder& folder, const std::string& word) {
    EXPECT_EQ(ReadFileBytes(folder.Expand("OUT.kpj")),
              ProjectBytes({fs::path(folder.Expand(word)).filename().string()}));
}

const CHostileCase kCases[] = {
    // Reading a FIFO, given or listed in a project.
    {"info of a fifo", {"info", "FIFO"}, 1, "FIFO is not a regular file"},
    {"convert of a fifo", {"convert", "FIFO", "OUT.tim"}, 1, "FIFO is not a regular file"},
    {"check of a listed fifo",
     {"check", "LISTSFIFO"},
     1,
     "FIFO: error: missing: the file is not a regular file"},
    {"render of a listed fifo", {"render", "LISTSFIFO", "-o", "OUT.png"}, 1, "FIFO is not a regular file"},
    {"export-all of a listed fifo",
     {"export-all", "LISTSFIFO"},
     1,
     "FIFO is not a regular file",
     {"good.tim"}},
    {"a fifo as the project", {"check", "PIPEDPROJECT"}, 2, "PIPEDPROJECT is not a regular file"},
    // Replacing a FIFO.
    {"convert onto a fifo", {"convert", "GOOD", "FIFO"}, 1, "FIFO is not a regular file"},
    {"render onto a fifo", {"render", "OK", "--raw", "FIFO"}, 1, "FIFO is not a regular file"},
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
    // A TIM rewritten in place keeps the images after its first one.
    {"export-all of a file of six images", {"export-all", "LISTSMULTI"}, 0, "", {}, SixImagesKept},
    // Beside an image, a file that is not a TIM image is replaced only with --force; a link
    // counts as what it leads to.
    {"pack over a user's file",
     {"pack", "--convert-bmp", "OUT.kpj", "PICBMP"},
     1,
     "PICTIM is not a TIM image; --force replaces it",
     {"out.kpj"},
     [](const CHostileFolder& f) { PictureInProject(f, "PICBMP"); }},
    {"pack over a user's file, forced",
     {"pack", "--convert-bmp", "--force", "OUT.kpj", "PICBMP"},
     0,
     "",
     {"out.kpj", "pic.tim"},
     [](const CHostileFolder& f) {
         EXPECT_EQ(ReadFileBytes(f.Expand("PICTIM")).size(), 8u + 44 + 12 + 4);
         PictureInProject(f, "PICTIM");
     }},
    {"export-all over a user's file",
     {"export-all", "LISTSPIC"},
     1,
     "PICTIM is not a TIM image; --force replaces it"},
    {"export-all over a user's file, forced", {"export-all", "--force", "LISTSPIC"}, 0, "", {"pic.tim"}},
    {"arrange over a user's file",
     {"arrange", "--convert-bmp", "LISTSPIC"},
     1,
     "PICTIM is not a TIM image; --force replaces it"},
    {"arrange over a user's file, forced",
     {"arrange", "--convert-bmp", "--force", "LISTSPIC"},
     0,
     "",
     {"pic.tim", "lists-pic.kpj"}},
    {"pack through a link to a user's file",
     {"pack", "--convert-bmp", "OUT.kpj", "LINKBMP"},
     1,
     "LINKTIM is not a TIM image; --force replaces it",
     {"out.kpj"},
     [](const CHostileFolder& f) { EXPECT_TRUE(fs::is_symlink(f.Expand("LINKTIM"))); }},
    {"pack through a link to nothing",
     {"pack", "--convert-bmp", "OUT.kpj", "DANGLINGBMP"},
     1,
     "DANGLINGTIM is a link that leads nowhere; --force replaces it",
     {"out.kpj"},
     [](const CHostileFolder& f) { EXPECT_FALSE(fs::exists(f.Path() / "nowhere")); }},
    {"pack through a link to a TIM image",
     {"pack", "--convert-bmp", "OUT.kpj", "ASSETBMP"},
     0,
     "",
     {"out.kpj", "asset.tim", "asset-real.tim"},
     [](const CHostileFolder& f) {
         EXPECT_TRUE(fs::is_symlink(f.Expand("ASSETTIM")));
         EXPECT_EQ(ReadFileBytes(f.Expand("ASSET")).size(), 8u + 44 + 12 + 4);
     }},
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
    const auto namesBefore = folder.Names();
    const CCliResult result =
        RunProgram("/bin/sh", {"-c", "ulimit -f 64 && exec \"$0\" \"$@\"", KORVEX_CLI_PATH, "render",
                               folder.Expand("OK"), "--raw", dump});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(result.err, "korvex-cli: " + dump + ": " + std::strerror(EFBIG) + "\n");
    EXPECT_EQ(folder.Files(), before);
    EXPECT_EQ(folder.Names(), namesBefore) << "no temporary is left";
}

// SIGTERM arriving while korvex-cli writes the 1 MiB dump (all its bytes in the temporary, not
// yet renamed) ends it by that signal, with the old dump in place and no temporary left.
TEST(HostileWrites, TerminationMidWriteLeavesNoTemporary) {
    const CHostileFolder folder;
    const std::string dump = folder.Expand("OUT.bin");
    WriteFileBytes(dump, {1, 2, 3});
    const auto before = folder.Files();
    const auto namesBefore = folder.Names();
    // The preloaded library is not the sanitizer runtime, which otherwise insists on coming first.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const CCliResult result = RunProgram(
        KORVEX_CLI_PATH, {"render", folder.Expand("OK"), "--raw", dump},
        {std::string("LD_PRELOAD=") + KORVEX_SIGNAL_SHIM,
         "KORVEX_TEST_SIGNAL_AT_FSYNC=" + std::to_string(SIGTERM),
         std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "verify_asan_link_order=0"});
    EXPECT_EQ(result.exitCode, -1) << "ended by the signal, not by an exit: " << result.err;
    EXPECT_EQ(folder.Files(), before);
    EXPECT_EQ(folder.Names(), namesBefore) << "no temporary is left";
}

} // namespace
