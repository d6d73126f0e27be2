#pragma once

#include "KorvexDoc.h"

#include <cstddef>
#include <string>
#include <vector>

class CCliMessageBox;

// The project document as the command line uses it: every image that does not load, at an
// open or an import, is named on standard error with the reason instead of being dropped
// silently or with a message that does not name it.
class CCliProject final : public CKorvexDoc {
public:
    // An image of the project file that did not load.
    struct CSkippedImage {
        std::string path;
        std::string reason;
        size_t position; // how many entries loaded before it, so its place in project order
    };
    // Whether an image of the project file that does not load is named on standard error at
    // once, or kept for a command that reports it in a form of its own.
    enum class ESkippedImages { Printed, Kept };

    // `searchMovedImages` is false for --no-search.
    explicit CCliProject(bool searchMovedImages = true, ESkippedImages skipped = ESkippedImages::Printed)
        : m_skippedImages(skipped) {
        m_searchMovedImages = searchMovedImages;
    }

    // Opens `path` as the GUI's Open does. False, with the reason printed, when the file is not
    // a usable project: it cannot be read to its end, or it is not a project file at all.
    bool Open(const std::string& path, const CCliMessageBox& messages);

    // With --quiet, the warnings that do not change the exit code are not printed: only failures.
    void SetQuiet(bool quiet) { m_quiet = quiet; }

    // How many images of the project file or of the import did not load.
    int ImagesNotLoaded() const { return m_imagesNotLoaded; }
    // With ESkippedImages::Kept, the images of the project file that did not load, in project order.
    const std::vector<CSkippedImage>& SkippedImages() const { return m_skipped; }

protected:
    void OnEntrySkipped(const std::string& path, const std::string& reason) override;
    void OnImportFailed(const std::string& path, const std::string& reason) override;
    // A warning that does not change the exit code: the project works, but its file is out of date.
    void OnEntryFoundElsewhere(const std::string& stored, const std::string& used) override;

private:
    ESkippedImages m_skippedImages;
    bool m_quiet = false;
    int m_imagesNotLoaded = 0;
    std::vector<CSkippedImage> m_skipped;
};
