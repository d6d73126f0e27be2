/*
 * Prints the header values of image files, either a text line per file as the loop reaches it or
 * one JSON array after the last. A path that fails is reported and the loop goes on, so one bad
 * file changes the exit code without hiding the others. AddInfoCommand shares one options object
 * between the parser, which fills it, and the returned function, which must run after parsing.
 */
#include "CliCommand.h"
#include "CliSupport.h"
#include "EntryReport.h"
#include "StandardStreams.h"
#include "TimEntry.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

struct CInfoOptions {
    bool json = false;
    std::vector<std::string> files;
};

int RunInfo(const CInfoOptions& options) {
    int exitCode = kExitOk;
    Json report = Json::array();
    for (const std::string& path : options.files) {
        // Only header fields are printed, so no pixel is read or converted for them.
        CStandardInputImage input;
        std::string error;
        const bool fromInput = path == kStandardInput;
        const bool read = !fromInput || input.Read(error);
        CTimEntry entry;
        // The path may belong to input, which is declared in the loop body so that it still exists
        // while LoadHeaders opens that path.
        entry.path = fromInput ? input.Path() : path;
        // If standard input could not be read, LoadHeaders is skipped and error keeps the reason
        // Read gave.
        if (!read || !entry.LoadHeaders(&error)) {
            PrintFileError(InputName(path), error);
            report.push_back(FailureJson(path, error));
            exitCode = kExitFileFailed;
            continue;
        }
        // Standard input is reported as "-", not as the temporary file it was read from.
        entry.path = path;
        if (options.json) {
            report.push_back(EntryJson(entry));
        } else {
            std::printf("%s\n", EntryInfoLine(entry).c_str());
        }
    }
    // The array is printed even when every file failed; it then holds only failure objects.
    if (options.json)
        std::printf("%s\n", JsonText(report).c_str());
    return exitCode;
}

} // namespace

CCliCommand AddInfoCommand(CLI::App& parent) {
    auto options = std::make_shared<CInfoOptions>();
    CLI::App* app = parent.add_subcommand(
        "info",
        std::string(
            "Print the header values of TIM, BMP and PNG files. One tab-separated line per file: path, "
            "depth, pixel X, Y, W, H, picture width, height, CLUT X, Y, W, H (\"---\" without a "
            "CLUT). ") +
            kTabFieldHelp);
    app->add_flag(
        "--json", options->json,
        std::string("Print one JSON array with an object per file, {\"path\", \"error\"} for a file "
                    "that does not load. ") +
            kJsonPathHelp);
    app->add_option("FILE", options->files,
                    "TIM, BMP or PNG files; - is standard input (at most 32 MiB), its format told by its "
                    "first bytes, and is printed as -")
        ->required();
    return {app, [options] { return RunInfo(*options); }};
}
