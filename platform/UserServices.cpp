#include "UserServices.h"

namespace {

class CNoUserServices final : public IUserServices {
public:
    bool ChooseOpenFiles(const COpenFileOptions&, std::vector<std::string>&) override { return false; }
    bool ChooseSaveFile(const CSaveFileOptions&, std::string&) override { return false; }
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    bool IsShiftHeld() const override { return false; }
};

CNoUserServices g_noUserServices;

} // namespace

IUserServices& CurrentUserServices() {
    IUserServices* services = CCurrentService<IUserServices>::Get();
    return services ? *services : g_noUserServices;
}

std::vector<std::pair<std::string, std::string>> ParseFileFilter(std::string_view filter) {
    std::vector<std::pair<std::string, std::string>> pairs;
    while (!filter.empty()) {
        const size_t labelEnd = filter.find('|');
        // An empty label ends the list: after "TIM|*.tim||" gives its pair, "|" is left and the
        // bar is found at 0. A label without a bar has no pattern and is dropped.
        if (labelEnd == 0 || labelEnd == std::string_view::npos)
            break;
        const std::string_view label = filter.substr(0, labelEnd);
        filter.remove_prefix(labelEnd + 1);
        const size_t patternEnd = filter.find('|');
        const std::string_view pattern = filter.substr(0, patternEnd);
        pairs.emplace_back(std::string(label), std::string(pattern));
        if (patternEnd == std::string_view::npos)
            break;
        filter.remove_prefix(patternEnd + 1);
    }
    return pairs;
}

std::string ApplyDefaultExtension(const std::string& path, std::string_view extension) {
    if (extension.empty())
        return path;
    const size_t slash = path.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // Searching from the name on keeps folder dots out: "/my.dir/pic" gains the extension, while
    // "pic.old" and ".pic" stay as they are.
    if (path.find('.', nameStart) != std::string::npos)
        return path;
    return path + "." + std::string(extension);
}
