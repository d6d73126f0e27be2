// korvex-cli help COMMAND: the same bytes as korvex-cli COMMAND --help.
#include "CliRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CliHelpCommand, PrintsWhatHelpOptionPrints) {
    // The names are written out by hand, so a new command is tested only once it is added here.
    for (const std::string command :
         {"info", "convert", "pack", "check", "export-all", "ids", "render", "arrange", "extract", "help"}) {
        SCOPED_TRACE(command);
        const CCliResult option = RunCli({command, "--help"});
        const CCliResult asked = RunCli({"help", command});
        ASSERT_EQ(option.exitCode, 0) << option.err;
        EXPECT_EQ(asked.exitCode, 0) << asked.err;
        // Equality alone would also hold if both runs printed the same general help, so the text
        // must name the command too.
        EXPECT_NE(option.out.find("korvex-cli " + command), std::string::npos) << option.out;
        EXPECT_EQ(asked.out, option.out);
        EXPECT_EQ(asked.err, "");
    }
    const CCliResult program = RunCli({"--help"});
    const CCliResult asked = RunCli({"help"});
    EXPECT_EQ(asked.exitCode, 0);
    EXPECT_NE(program.out.find("help"), std::string::npos) << "help is listed among the commands";
    EXPECT_EQ(asked.out, program.out);
}

TEST(CliHelpCommand, RefusesAWordThatIsNoCommand) {
    const CCliResult result = RunCli({"help", "show"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test and leaves the rest of the command list free to change.
    EXPECT_EQ(result.err.rfind("korvex-cli: 'show' is not a command; the commands are info, convert,", 0), 0u)
        << result.err;
}

} // namespace
