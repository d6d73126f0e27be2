// --depfile and check --stamp as Make and Ninja read them.
#include "CliRunner.h"
#include "ImageFixtures.h"
#include "ProjectBytes.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A project in a folder whose name has a space, with images whose names need Make's escapes.
class Depfiles : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test and then calls this, so a test may
    // overwrite or move an image without a trace in the next one.
    void SetUp() override {
        fs::create_directories(root.Path() / "art dir");
        WriteFileBytes(File("a$b.tim"), MakeTim(Tim4At(0, 0, 0, 480)));
        // On disk this name is a 1, one backslash, a space, a 2 and a hash. The 64 and 16 keep the
        // image clear of the first one's 0 and 0, so check passes on the project until a test
        // writes this image elsewhere.
        WriteFileBytes(File("1\\ 2#.tim"), MakeTim(Tim4At(64, 0, 16, 480)));
        WriteFileBytes(project, ProjectBytes({"a$b.tim", "1\\ 2#.tim"}));
    }
    std::string File(const std::string& name) const { return root.File("art dir/" + name); }
    // `name` in the folder as a depfile writes it; the temporary folder's name needs no escape.
    std::string Escaped(const std::string& escapedName) const {
        // Only the folder's space is escaped here. The caller passes the file name with its
        // escapes already in it, as in a$$b.tim for a$b.tim.
        return root.File("art\\ dir/" + escapedName);
    }
    static std::string Text(const std::string& path) {
        const auto bytes = ReadFileBytes(path);
        return std::string(bytes.begin(), bytes.end());
    }

    // Must stay the first member: members are initialised in the order they are declared, and the
    // two paths below are made from it.
    CTempDir root;
    const std::string project = root.File("art dir/p.kpj");
    const std::string depfile = root.File("out.d");
};

} // namespace

TEST_F(Depfiles, NameTheOutputAndEverythingTheCommandRead) {
    // This first render makes the dump that the render and check cases below read through
    // --reference and --against.
    const std::string dump = root.File("vram.bin");
    ASSERT_EQ(RunCli({"render", project, "--raw", dump}).exitCode, 0);
    // A full path to a folder gone: the image is found in the project's folder.
    const std::string moved = File("moved.kpj");
    WriteFileBytes(moved, ProjectBytes({"/gone/a$b.tim"}));
    const std::string images = " \\\n  " + Escaped("p.kpj") + " \\\n  " + Escaped("a$$b.tim") + " \\\n  " +
                               Escaped("1\\\\\\ 2\\#.tim");
    const struct {
        const char* what;
        std::vector<std::string> args;
        // The whole depfile, not a part of it. With two outputs, as in the render case, both stand
        // before one colon with a space between them.
        std::string text;
    } cases[] = {
        {"ids", {"ids", project, "-o", root.File("ids.h")}, root.File("ids.h") + ":" + images + "\n"},
        {"ids of a moved image",
         {"ids", moved, "-o", root.File("ids.h")},
         root.File("ids.h") + ": \\\n  " + Escaped("moved.kpj") + " \\\n  " + Escaped("a$$b.tim") + "\n"},
        {"render",
         {"render", project, "-o", root.File("map.png"), "--raw", root.File("raw.bin"), "--reference", dump},
         root.File("map.png") + " " + root.File("raw.bin") + ":" + images + " \\\n  " + dump + "\n"},
        {"check",
         {"check", project, "--against", dump, "--stamp", root.File("ok")},
         root.File("ok") + ":" + images + " \\\n  " + dump + "\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--depfile", depfile});
        const CCliResult result = RunCli(args);
        ASSERT_EQ(result.exitCode, 0) << c.what << ": " << result.err;
        EXPECT_EQ(Text(depfile), c.text) << c.what;
        // The cases share one path, so without this a case that wrote no depfile could pass or
        // fail on the text of the one before.
        fs::remove(depfile);
    }
}

TEST_F(Depfiles, AStampOnlyForACheckThatPasses) {
    const std::string stamp = root.File("checked");
    const CCliResult passed = RunCli({"check", project, "--stamp", stamp});
    ASSERT_EQ(passed.exitCode, 0) << passed.err;
    ASSERT_TRUE(fs::exists(stamp)) << "created";
    // A full hour back, so the later touch shows even where the file system keeps coarse times.
    const fs::file_time_type old = fs::last_write_time(stamp) - std::chrono::hours(1);
    fs::last_write_time(stamp, old);
    ASSERT_EQ(RunCli({"check", project, "--stamp", stamp}).exitCode, 0);
    EXPECT_GT(fs::last_write_time(stamp), old) << "touched again";

    const std::string fifo = root.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The layout still passes at this point, so exit code 1 can only come from the stamp. A plain
    // open of a FIFO for writing would wait for a reader.
    const CCliResult noReader = RunCli({"check", project, "--stamp", fifo});
    EXPECT_EQ(noReader.exitCode, 1) << "a FIFO without a reader fails at once";
    EXPECT_NE(noReader.err.find(fifo + ": "), std::string::npos) << noReader.err;

    // The second image over the first.
    WriteFileBytes(File("1\\ 2#.tim"), MakeTim(Tim4At(0, 0, 16, 480)));
    // The second check has moved the time on. Setting it back lets the equality below prove that
    // the failed check left the stamp alone.
    fs::last_write_time(stamp, old);
    const CCliResult failed = RunCli({"check", project, "--stamp", stamp, "--depfile", depfile});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(fs::last_write_time(stamp), old);
    EXPECT_FALSE(fs::exists(depfile));
}

TEST_F(Depfiles, NeedAFileToName) {
    // None of these commands writes to a named file: the output is left out, is - for standard
    // output, or is a check without --stamp. A depfile rule would have nothing to put before its
    // colon.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"ids", project, "--depfile", depfile},
             {"ids", project, "-o", "-", "--depfile", depfile},
             {"render", project, "-o", "-", "--depfile", depfile},
             {"render", project, "--raw", "-", "--depfile", depfile},
             {"check", project, "--depfile", depfile},
         }) {
        const CCliResult refused = RunCli(args);
        EXPECT_EQ(refused.exitCode, 2) << args[0] << " " << args.size();
        EXPECT_NE(refused.err.find("--depfile"), std::string::npos) << refused.err;
        EXPECT_TRUE(refused.out.empty()) << refused.out;
        EXPECT_FALSE(fs::exists(depfile));
    }
}

// Ninja reads the depfile: a second build does nothing, a touched image runs ids again, and an
// unchanged header does not make what follows it run.
TEST_F(Depfiles, NinjaRebuildsWhenAnImageChanges) {
    const std::string ninja = FindOnPath("ninja");
    if (ninja.empty())
        GTEST_SKIP() << "no ninja on PATH to read the depfile with";
    // The ids build line names no inputs, so Ninja can learn of the project and images only from
    // the depfile. The temporary stream closes at the end of this statement, which completes
    // build.ninja before the first build.
    std::ofstream(root.File("build.ninja"))
        << "rule ids\n"
        << "  command = " << KORVEX_CLI_PATH << " ids \"art dir/p.kpj\" -o $out --depfile $out.d\n"
        << "  depfile = $out.d\n  deps = gcc\n  restat = 1\n"
        << "rule copy\n  command = cp $in $out\n"
        << "build ids.h: ids\nbuild copy.h: copy ids.h\n";
    const auto build = [&] { return RunProgram(ninja, {"-C", root.Path().string(), "-d", "explain"}); };

    const CCliResult first = build();
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    const CCliResult second = build();
    EXPECT_NE(second.out.find("no work to do"), std::string::npos) << second.out << second.err;

    const fs::path image = File("1\\ 2#.tim");
    // Only the time changes and the bytes stay, so ids runs again but has the same header to give.
    // restat then lets Ninja skip the copy, provided ids leaves an unchanged header's time alone.
    fs::last_write_time(image, fs::last_write_time(image) + std::chrono::seconds(10));
    const CCliResult touched = build();
    ASSERT_EQ(touched.exitCode, 0) << touched.out << touched.err;
    // Ninja prints the command it runs, so this search needs the program's path to end in
    // korvex-cli.
    EXPECT_NE(touched.out.find("korvex-cli ids"), std::string::npos) << touched.out;
    EXPECT_EQ(touched.out.find("cp ids.h"), std::string::npos) << "the same header: " << touched.out;
    EXPECT_NE(build().out.find("no work to do"), std::string::npos);
}
