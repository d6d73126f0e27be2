#include "CliCommand.h"
#include "CliMessageBox.h"
#include "CliProject.h"
#include "CliSupport.h"
#include "ImagePaths.h"
#include "ProjectFileHead.h"
#include "UserServices.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

struct CPackOptions {
    std::string output;
    std::vector<std::string> files;
    bool convertBmp = false;
    bool absolute = false;
    bool force = false;
};

// Gives the import command the files of the command line, as the chooser would give them.
class CChosenFiles final : public IUserServices {
public:
    explicit CChosenFiles(std::vector<std::string> paths) : m_paths(std::move(paths)) {}
    // True stands for a confirmed dialog, so the import goes on with these paths.
    bool ChooseOpenFiles(const COpenFileOptions&, std::vector<std::string>& paths) override {
        paths = m_paths;
        return true;
    }
    // Answers like a cancelled dialog; OUT goes straight to OnSaveDocument instead.
    bool ChooseSaveFile(const CSaveFileOptions&, std::string&) override { return false; }
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    bool IsShiftHeld() const override { return false; }

private:
    std::vector<std::string> m_paths;
};

int RunPack(const CPackOptions& options) {
    // Forgetting OUT would make the first image the project file.
    const std::string_view imageFormat = ImageFormatOfFile(options.output);
    // Tested before any other work: `pack a.tim b.tim` with an existing TIM image a.tim ends as a
    // usage error and leaves a.tim as it was.
    if (!imageFormat.empty()) {
        PrintFileError(options.output, NotAProjectReason(imageFormat));
        return kExitUsage;
    }
    std::vector<std::string> paths;
    // Relative names are resolved here; the form in which the project stores them is a separate
    // choice, made through m_relativeImagePaths.
    for (const std::string& file : options.files)
        paths.push_back(FullImagePath(file));

    // Message 3013 is the only question: whether BMP images become TIM files first.
    CCliMessageBox messages(options.convertBmp ? IDYES : IDNO, options.force);
    // Locals are destroyed in reverse order, so the project goes first and each installer goes
    // before the object it installed.
    CScopedMessageBox installedMessages(messages);
    CChosenFiles chosen(paths);
    CScopedUserServices installedServices(chosen);

    CCliProject project;
    project.m_relativeImagePaths = !options.absolute;
    project.OnFileImport();
    if (!project.OnSaveDocument(options.output))
        return kExitFileFailed;
    // Duplicates, files that did not load and failed conversions have been reported; the
    // project holds the rest, but the caller must not take it for complete.
    return messages.MessageCount() == 0 && project.ImagesNotLoaded() == 0 ? kExitOk : kExitFileFailed;
}

} // namespace

CCliCommand AddPackCommand(CLI::App& parent) {
    auto options = std::make_shared<CPackOptions>();
    CLI::App* app = parent.add_subcommand(
        "pack",
        "Make a project of image files. Each TIM, BMP or PNG file is imported in order, as the Import "
        "command does (files already in the project and files that do not load are reported and left "
        "out), and the project is saved as OUT. An existing OUT that is an image file is refused.");
    app->add_option("OUT", options->output, "Project file to write (.kpj)")->required();
    app->add_option("FILE", options->files, "TIM, BMP or PNG files, in project order")->required();
    app->add_flag("--convert-bmp", options->convertBmp,
                  "Write every BMP and PNG image as a TIM file beside it first and list the TIM file; "
                  "an existing file of that name is replaced only when it holds a TIM image (the images "
                  "after its first one are kept)");
    app->add_flag("--force", options->force,
                  "With --convert-bmp, also replace files beside the images that are not TIM images");
    app->add_flag("--absolute", options->absolute,
                  "Store full image paths, for tools that read only those; by default each path is stored "
                  "relative to OUT's folder, so that the folder can be moved or kept in a repository");
    // Pack reports failures alone already; the flag lets a build give every command the same options.
    const std::string quietHelp = "Print only failures (as pack does without it)";
    app->add_flag("--quiet", quietHelp);
    return {app, [options] { return RunPack(*options); }};
}
