#pragma once

#include "KorvexDoc.h"

#include <string>

class CCliMessageBox;

// The project document as the command line uses it: every image that does not load, at an
// open or an import, is named on standard error with the reason instead of being dropped
// silently or with a message that does not name it.
class CCliProject final : public CKorvexDoc {
public:
    // `searchMovedImages` is false for --no-search.
    explicit CCliProject(bool searchMovedImages = true) { m_searchMovedImages = searchMovedImages; }

    // Opens `path` as the GUI's Open does. False, with the reason printed, when the file is not
    // a usable project: it cannot be read to its end, or it is not a project file at all.
    bool Open(const std::string& path, const CCliMessageBox& messages);

    // How many images of the project file or of the import did not load.
    int ImagesNotLoaded() const { return m_imagesNotLoaded; }

protected:
    void OnEntrySkipped(const std::string& path, const std::string& reason) override;
    void OnImportFailed(const std::string& path, const std::string& reason) override;
    // A warning that does not change the exit code: the project works, but its file is out of date.
    void OnEntryFoundElsewhere(const std::string& stored, const std::string& used) override;

private:
    int m_imagesNotLoaded = 0;
};
