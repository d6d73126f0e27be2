#include "SystemFileWatcher.h"

#ifdef __linux__
#include "InotifyWatcher.h"

#include <QSocketNotifier>

#include <optional>
#else
#include "QtFileWatcher.h"
#endif

#include <utility>

#ifdef __linux__
namespace {

// The toolkit's watcher compares every new path with every path it watches, which makes
// watching a large project's files cost the square of their number.
class CInotifyOnEventLoop final : public IFileWatcher {
public:
    explicit CInotifyOnEventLoop(FChanged changed) : m_inotify(std::move(changed)) {
        if (m_inotify.Descriptor() < 0)
            return;
        m_notifier.emplace(m_inotify.Descriptor(), QSocketNotifier::Read);
        QObject::connect(&*m_notifier, &QSocketNotifier::activated, &*m_notifier,
                         [this] { m_inotify.Drain(); });
    }

    void Watch(const std::string& file) override { m_inotify.Watch(file); }
    void Unwatch(const std::string& file) override { m_inotify.Unwatch(file); }
    void Rewatch() override { m_inotify.Rewatch(); }

private:
    CInotifyWatcher m_inotify;
    std::optional<QSocketNotifier> m_notifier;
};

} // namespace
#endif

std::unique_ptr<IFileWatcher> MakeSystemFileWatcher(IFileWatcher::FChanged changed) {
#ifdef __linux__
    return std::make_unique<CInotifyOnEventLoop>(std::move(changed));
#else
    return std::make_unique<CQtFileWatcher>(std::move(changed));
#endif
}
