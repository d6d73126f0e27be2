// One table of korvex-cli's commands against the failures a build meets, each with the exit code
// and the start of the message it must give, on hand-made files.
#include "CliRunner.h"
#include "FixtureWords.h"
#include "ImageFixtures.h"
#include "ProjectBytes.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

namespace {

// One row of the table. The words in args and message become paths only when the test runs, which
// lets constant rows serve fixtures whose folders differ each time.
struct CExitCase {
    const char* what;
    std::vector<std::string> args; // upper-case words are files of the fixture
    int exitCode;
    const char* message; // how standard error starts after "korvex-cli: " (for check's problems,
                         // without it), with fixture words
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CExitCase. A failure then shows the row's label instead of the object's raw bytes.
void PrintTo(const CExitCase& c, std::ostream* out) {
    *out << c.what;
}

// Every file the cases name, made afresh for each case.
class CExitFixture : public CWordFolder {
public:
    // Put writes a file and records its word, while Name records the word alone, so GONE, OUT and
    // NOWHERE are paths with nothing behind them. A file must have its path before a project can
    // list it, which fixes the order here.
    CExitFixture() {
        const std::string good = Put("GOOD", "good.tim", MakeTim(Tim4At(0, 0, 0, 480)));
        Put("SHIP", "ship.tim", MakeTim(Tim4At(64, 0, 16, 480)));
        // A TIM image under a project's extension. The row that renders it expects the refusal to
        // go by what the file holds, not by its name.
        Put("SHIPKPJ", "ship.kpj", MakeTim(Tim15At(128, 0)));
        Put("PICTURE", "picture.bmp", MakeBmp({}));
        const std::string gone = Name("GONE", "gone.tim");
        Put("OK", "ok.kpj", ProjectBytes({good}));
        Put("MISSING", "missing.kpj", ProjectBytes({good, gone}));
        // at() throws when the word is unknown, so PICTURE has to be put before this line.
        Put("WITHBMP", "withbmp.kpj", ProjectBytes({good, m_names.at("PICTURE")}));
        const std::string locked = Put("LOCKED", "locked.tim", MakeTim(Tim4At(0, 0, 0, 480)));
        // The permission goes on after Put has written the bytes, since a read-only file could
        // refuse that write.
        std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
        Put("READONLY", "readonly.kpj", ProjectBytes({locked}));
        // A stem to which the rows add an extension: OUT.tim becomes out.tim in the fixture's
        // folder.
        Name("OUT", "out");
        // The folder in this path is not made, so a command that writes to NOWHERE.png or the like
        // has no place to put the file.
        Name("NOWHERE", "no-such-folder/out");
    }

    // Every file below the fixture's folder with its bytes.
    std::map<std::string, std::vector<uint8_t>> Files() const {
        // The walk goes into subfolders, so a file made in a new folder shows up too. Comparing
        // two of these maps finds files added, removed or changed, but not an empty folder.
        std::map<std::string, std::vector<uint8_t>> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir.Path()))
            if (entry.is_regular_file())
                files[entry.path().string()] = ReadFileBytes(entry.path().string());
        return files;
    }
};

class CliExitCodes : public testing::TestWithParam<CExitCase> {};

TEST_P(CliExitCodes, GiveTheCodeAndNameTheCause) {
    const CExitCase& c = GetParam();
    const CExitFixture fixture;
    std::vector<std::string> args;
    for (const std::string& arg : c.args)
        args.push_back(fixture.Expand(arg));
    // Taken once the fixture is complete and before the command runs, so a difference later on is
    // the command's doing.
    const auto before = fixture.Files();

    const CCliResult result = RunCli(args);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    // Success has to be silent on standard error. The return skips the message checks, for which
    // these rows carry an empty text.
    if (c.exitCode == 0) {
        EXPECT_EQ(result.err, "");
        return;
    }
    // A problem check finds in the layout is written as a compiler writes one, without the name.
    const bool problemLines = !c.args.empty() && c.args.front() == "check" && c.exitCode == 1;
    // For info GONE this gives "korvex-cli: ", the path of gone.tim and ": ". For check MISSING it
    // starts at the path itself and goes on with ": error: missing: ". The test for empty args
    // above keeps front() from being called on the row without a command.
    const std::string expected = (problemLines ? "" : "korvex-cli: ") + fixture.Expand(c.message);
    // Only the start is compared, because the rest may be the system's own words. When the output
    // is shorter than expected, substr returns what there is and the comparison fails without an
    // exception.
    EXPECT_EQ(result.err.substr(0, expected.size()), expected);
    std::istringstream lines(result.err);
    // Lines after the first are held to the same form, so a stray message from a library or a
    // second unprefixed line fails the test.
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(line.starts_with("korvex-cli: ") ||
                    (problemLines && line.find(": error: ") != std::string::npos))
            << line;
    // Only bad usage is held to this. A command that ends with 1 may have got through part of its
    // work before it failed.
    if (c.exitCode == 2) {
        EXPECT_EQ(fixture.Files(), before) << "bad usage writes nothing";
    }
}

// Code 1 is for a file or layout that fails, 2 for a request that is refused. VRAM is 1024 by 512
// units of 16 bits. The image's pixels fit at 1022,510 but not from column 1023 or row 511. Its
// 16-colour CLUT fits at 1008, as 1008 + 16 = 1024, while 1009 + 16 = 1025 runs over the edge,
// which --force does not allow. At 17 the CLUT lies inside but off the grid of 16, and there
// --force is enough.
const CExitCase kCases[] = {
    // An image of the project, or given, is missing.
    {"info", {"info", "GONE"}, 1, "GONE: "},
    {"convert", {"convert", "GONE", "OUT.tim"}, 1, "GONE: "},
    {"pack", {"pack", "OUT.kpj", "GOOD", "GONE"}, 1, "GONE: "},
    {"check", {"check", "MISSING"}, 1, "GONE: error: missing: "},
    {"check json", {"check", "--json", "MISSING"}, 1, "GONE: error: missing: "},
    {"export-all", {"export-all", "MISSING"}, 1, "GONE: "},
    {"ids", {"ids", "MISSING"}, 1, "GONE: "},
    {"render project", {"render", "MISSING", "-o", "OUT.png"}, 1, "GONE: "},
    {"render files", {"render", "GONE", "GOOD", "-o", "OUT.png"}, 1, "GONE: "},
    {"arrange", {"arrange", "MISSING"}, 1, "GONE: "},
    // An image file where a project is expected.
    {"check tim", {"check", "SHIP"}, 2, "SHIP is a TIM image, not a project"},
    {"check bmp", {"check", "PICTURE"}, 2, "PICTURE is a BMP image, not a project"},
    {"export-all tim", {"export-all", "SHIP"}, 2, "SHIP is a TIM image, not a project"},
    {"ids tim", {"ids", "SHIP", "-o", "OUT.h"}, 2, "SHIP is a TIM image, not a project"},
    {"pack over an image", {"pack", "SHIP", "GOOD"}, 2, "SHIP is a TIM image, not a project"},
    {"render tim", {"render", "SHIPKPJ", "-o", "OUT.png"}, 2, "SHIPKPJ is a TIM image, not a project"},
    {"arrange tim", {"arrange", "SHIP"}, 2, "SHIP is a TIM image, not a project"},
    // The output cannot be written.
    {"convert nowhere", {"convert", "GOOD", "NOWHERE.tim"}, 1, "NOWHERE.tim: "},
    {"pack nowhere", {"pack", "NOWHERE.kpj", "GOOD"}, 1, "NOWHERE.kpj: No such file or directory"},
    {"export-all read-only", {"export-all", "READONLY"}, 1, "LOCKED: the file is read-only"},
    {"ids nowhere", {"ids", "OK", "-o", "NOWHERE.h"}, 1, "NOWHERE.h: "},
    {"render nowhere", {"render", "OK", "-o", "NOWHERE.png"}, 1, "NOWHERE.png: "},
    {"render raw nowhere", {"render", "OK", "--raw", "NOWHERE.bin"}, 1, "NOWHERE.bin: "},
    // Positions and names refused before anything is written.
    {"pixel past the right edge", {"convert", "GOOD", "OUT.tim", "--pixel", "1023,0"}, 2, "--pixel 1023,0: "},
    {"pixel past the bottom", {"convert", "GOOD", "OUT.tim", "--pixel", "0,511"}, 2, "--pixel 0,511: "},
    {"clut off its grid", {"convert", "GOOD", "OUT.tim", "--clut", "17,480"}, 2, "--clut 17,480: "},
    {"clut past the edge, forced",
     {"convert", "GOOD", "OUT.tim", "--clut", "1009,0", "--force"},
     2,
     "--clut 1009,0: "},
    {"clut off its grid, forced", {"convert", "GOOD", "OUT.tim", "--clut", "17,480", "--force"}, 0, ""},
    {"blocks on the last column and row",
     {"convert", "GOOD", "OUT.tim", "--pixel", "1022,510", "--clut", "1008,511"},
     0,
     ""},
    {"convert to an unknown format", {"convert", "GOOD", "OUT.gif"}, 2, "OUT.gif: "},
    {"reserved area", {"check", "--reserve", "1,2,3", "OK"}, 2, "--reserve: "},
    {"arrange reserved area", {"arrange", "--reserve", "1,2,3,-4", "OK"}, 2, "--reserve: "},
    {"arrange a bmp entry", {"arrange", "WITHBMP"}, 2, "BMP and PNG images cannot keep a VRAM position"},
    {"render selection", {"render", "GOOD", "--select", "1", "-o", "OUT.png"}, 2, "--select 1: "},
    {"render picture format",
     {"render", "GOOD", "--raw", "OUT.bin", "-o", "OUT.jpg"},
     2,
     "--output: OUT.jpg: "},
    // Usage.
    {"no command",
     {},
     2,
     "a command is required; the commands are info, convert, pack, check, export-all, ids"},
    {"unknown command", {"show", "GOOD"}, 2, "'show' is not a command; the commands are info, convert, pack"},
    {"missing argument", {"info"}, 2, "FILE is required (see 'korvex-cli info --help')"},
    {"unknown option", {"check", "--yaml", "OK"}, 2, "The following argument was not expected: --yaml"},
};

INSTANTIATE_TEST_SUITE_P(Cases, CliExitCodes, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CExitCase>& info) {
                             // GoogleTest takes only letters, digits and underscores in a test's
                             // name and refuses a name used twice, so labels must still differ
                             // after this change. "clut off its grid, forced" becomes
                             // clut_off_its_grid__forced, with two underscores for the comma and
                             // the space.
                             std::string name = info.param.what;
                             // The cast below is needed because isalnum is undefined for a
                             // negative value, which a plain char can hold.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
