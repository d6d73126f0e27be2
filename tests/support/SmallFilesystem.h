#pragma once

#include "TestSupport.h"

#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

// A tmpfs of a few kilobytes, mounted over a fresh temporary folder, to make a disk fill up
// for real. It lives in a mount namespace of the test process's own, so nothing outside the
// process sees it and it goes away with the process even if a test dies. Root can do this
// directly; other users get it through a user namespace where the kernel allows one.
// Available() says whether it could be mounted; tests skip otherwise.
class CSmallFilesystem {
public:
    explicit CSmallFilesystem(unsigned kilobytes) {
        if (!EnterPrivateMountNamespace())
            return;
        const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
        m_mounted = ::mount("korvex-test", m_dir.Path().c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~CSmallFilesystem() {
        if (m_mounted)
            ::umount2(m_dir.Path().c_str(), MNT_DETACH);
    }
    CSmallFilesystem(const CSmallFilesystem&) = delete;
    CSmallFilesystem& operator=(const CSmallFilesystem&) = delete;

    bool Available() const { return m_mounted; }
    std::string File(const std::string& name) const { return m_dir.File(name); }
    const std::filesystem::path& Path() const { return m_dir.Path(); }

    // Makes the filesystem read-only: no one, root included, can create or change a file in it.
    bool MakeReadOnly() {
        return ::mount(nullptr, m_dir.Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    static bool EnterPrivateMountNamespace() {
        static const bool entered = [] {
            if (::unshare(CLONE_NEWNS) != 0 && !EnterUserNamespace())
                return false;
            // Mounts made from here on must not travel back to the parent namespace.
            return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        }();
        return entered;
    }

    static bool EnterUserNamespace() {
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        return WriteProcFile("/proc/self/setgroups", "deny") &&
               WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
               WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    }

    static bool WriteProcFile(const char* path, const std::string& text) {
        const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::close(fd);
        return ok;
    }

    CTempDir m_dir;
    bool m_mounted = false;
};
