// "-" as an image: standard input for info and convert's IN, standard output for convert's OUT.
#include "CliImages.h"
#include "CliRunner.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// korvex-cli with `args`, standard input read from `input` (a file, or a shell command's output
// after "|"), its temporary files under `temporaryFolder`.
CCliResult RunWithInput(const std::string& input, const std::vector<std::string>& args,
                        const std::filesystem::path& temporaryFolder) {
    // A leading | marks a shell command, whose output is piped in. Anything else is a path, which
    // reaches the shell through the variable INPUT, so that no character in it is parsed as shell
    // syntax.
    const bool piped = input.starts_with("|");
    std::vector<std::string> shellArgs = {
        "-c", piped ? input.substr(1) + " | exec \"$0\" \"$@\"" : "exec \"$0\" \"$@\" < \"$INPUT\"",
        KORVEX_CLI_PATH};
    // The program is $0 and these become "$@", so each argument arrives as it is, with its spaces.
    // In the piped form the exit code is still the program's, as the last command of the pipeline.
    shellArgs.insert(shellArgs.end(), args.begin(), args.end());
    return RunProgram("/bin/sh", shellArgs, {"INPUT=" + input, "TMPDIR=" + temporaryFolder.string()});
}

// The images and the program's temporary files have separate folders, so a temporary left behind
// shows up as a folder that is not empty.
class StandardStreams : public testing::Test {
protected:
    // The members are already built when this body runs, so images.tim4 can be converted here.
    // EXPECT is used because a fatal assertion does not work in a constructor.
    StandardStreams() {
        for (const char* format : {"bmp", "png"})
            EXPECT_EQ(RunCli({"convert", images.tim4, Source(format)}).exitCode, 0);
    }
    // The TIM comes from the image fixture, and the other two formats are the files the
    // constructor made from it.
    std::string Source(const std::string& format) const {
        return format == "tim" ? images.tim4 : images.dir.File("source." + format);
    }

    const CCliImages images;
    const CTempDir temporaries;
};

TEST_F(StandardStreams, ConvertAndInfoReadEachFormatAndWriteEachFormat) {
    for (const std::string in : {"tim", "bmp", "png"}) {
        const std::string source = Source(in);
        const CCliResult info = RunWithInput(source, {"info", "-"}, temporaries.Path());
        const CCliResult infoOfFile = RunCli({"info", source});
        ASSERT_EQ(info.exitCode, 0) << info.err;
        // For a file, the output starts with its path. Cutting that off and putting "-" in its
        // place leaves the rest, which must be the same for both ways of reading.
        EXPECT_EQ(info.out, "-" + infoOfFile.out.substr(source.size())) << in;

        for (const std::string out : {"tim", "bmp", "png"}) {
            SCOPED_TRACE(in + " -> " + out);
            // The extension chooses the format here, while standard output has no name to take it
            // from and needs --format.
            const std::string file = images.dir.File("from-file." + out);
            ASSERT_EQ(RunCli({"convert", source, file}).exitCode, 0);
            const CCliResult piped =
                RunWithInput(source, {"convert", "-", "-", "--format", out}, temporaries.Path());
            ASSERT_EQ(piped.exitCode, 0) << piped.err;
            EXPECT_EQ(piped.err, "");
            const std::vector<uint8_t> written = ReadFileBytes(file);
            // Standard output must hold the image's bytes and nothing else: a stray message or a
            // changed line ending would break the equality.
            EXPECT_EQ(std::vector<uint8_t>(piped.out.begin(), piped.out.end()), written);
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(temporaries.Path())) << "every temporary file removed";
}

TEST_F(StandardStreams, RefusesWhatIsNoImageAndOutputWithoutAFormat) {
    const std::string text = images.dir.File("notes.txt");
    WriteFileBytes(text, {'h', 'e', 'l', 'l', 'o'});
    std::vector<uint8_t> cut = ReadFileBytes(images.tim4);
    // Only the end is missing, so the header still marks it as a TIM. The error is therefore about
    // reading it, not about an unknown kind of image.
    cut.resize(cut.size() - 4);
    const std::string cutTim = images.dir.File("cut.bin");
    WriteFileBytes(cutTim, cut);
    const std::string out = images.dir.File("out.tim");
    // Exit code 1 goes with input that can't be read as an image, 2 with a wrong command line.
    // Where the expected text ends in a newline, it fixes the whole first line.
    struct {
        const char* what;
        std::string input;
        std::vector<std::string> args;
        int exitCode;
        std::string err; // how standard error starts
    } cases[] = {
        {"empty", "/dev/null", {"info", "-"}, 1, "korvex-cli: standard input is empty"},
        {"not an image",
         text,
         {"convert", "-", out},
         1,
         "korvex-cli: standard input is not a TIM, BMP or PNG image"},
        {"a TIM cut short", cutTim, {"convert", "-", out}, 1, "korvex-cli: standard input: "},
        {"too much",
         "|head -c 34000000 /dev/zero",
         {"info", "-"},
         1,
         "korvex-cli: standard input is more than 33,554,432 bytes long: too much for an image\n"},
        {"standard output without a format",
         images.tim4,
         {"convert", "-", "-"},
         2,
         "korvex-cli: OUT - is standard output, which needs --format tim, bmp or png\n"},
        {"a format the name does not have",
         images.tim4,
         {"convert", "-", out, "--format", "png"},
         2,
         "korvex-cli: " + out + ": --format png given, but the name ends in .tim\n"},
        {"a format there is none of",
         images.tim4,
         {"convert", "-", "-", "--format", "gif"},
         2,
         "korvex-cli: --format: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CCliResult result = RunWithInput(c.input, c.args, temporaries.Path());
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_EQ(result.err.substr(0, c.err.size()), c.err);
        // The user gave no such file, so its path in an error would point to something unknown to
        // them and already removed.
        EXPECT_EQ(result.err.find(temporaries.Path().string()), std::string::npos) << "no temporary named";
        EXPECT_EQ(result.out, "");
    }
    // Three cases name this file as their output, one of them after part of a valid TIM has been
    // read.
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_TRUE(std::filesystem::is_empty(temporaries.Path()));
}

} // namespace
