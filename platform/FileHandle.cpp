#include "FileHandle.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

std::string SystemErrorText(int errorNumber) {
    return std::strerror(errorNumber);
}

bool FailWithReason(std::string* reason, std::string text) {
    if (reason)
        *reason = std::move(text);
    return false;
}

CFileHandle::~CFileHandle() {
    Close();
}

CFileHandle::CFileHandle(CFileHandle&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)),
      m_error(std::move(other.m_error)) {}

CFileHandle& CFileHandle::operator=(CFileHandle&& other) noexcept {
    if (this != &other) {
        Close();
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
        m_error = std::move(other.m_error);
    }
    return *this;
}

bool CFileHandle::OpenRead(const std::string& path) {
    Close();
    m_path = path;
    m_error.clear();
    // Opening a FIFO or a device may wait for a writer forever; without blocking, the open
    // returns at once and the file's type decides.
    do {
        m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0) {
        m_error = SystemErrorText(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) {
        m_error = SystemErrorText(errno);
    } else if (S_ISDIR(st.st_mode)) {
        m_error = SystemErrorText(EISDIR);
    } else if (!S_ISREG(st.st_mode)) {
        m_error = kNotRegularFileReason;
    } else {
        const int flags = ::fcntl(m_fd, F_GETFL);
        if (flags >= 0)
            ::fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK);
        return true;
    }
    Close();
    return false;
}

void CFileHandle::Close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

bool CFileHandle::ReadFull(void* buffer, size_t count) {
    if (m_fd < 0)
        return false;
    auto* out = static_cast<unsigned char*>(buffer);
    while (count > 0) {
        ssize_t n = ::read(m_fd, out, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        out += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

bool CFileHandle::SeekRelative(int64_t offset) {
    return m_fd >= 0 && ::lseek(m_fd, static_cast<off_t>(offset), SEEK_CUR) >= 0;
}

bool CFileHandle::SeekTo(int64_t position) {
    return m_fd >= 0 && position >= 0 && ::lseek(m_fd, static_cast<off_t>(position), SEEK_SET) >= 0;
}

int64_t CFileHandle::Position() const {
    return m_fd >= 0 ? ::lseek(m_fd, 0, SEEK_CUR) : -1;
}

int64_t CFileHandle::Size() const {
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return -1;
    return st.st_size;
}

int64_t CFileHandle::Remaining() const {
    int64_t size = Size();
    int64_t pos = Position();
    if (size < 0 || pos < 0 || pos > size)
        return 0;
    return size - pos;
}

namespace {

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// The temporaries being written, for the signal handler to remove: a fixed table, since the
// handler may neither allocate nor lock. A slot is taken (2) while its path is copied in and
// only then marked in use (1).
struct CTemporarySlot {
    std::atomic<int> state{0};
    char path[PATH_MAX];
};
CTemporarySlot g_temporaries[8];
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the slots");

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void RemoveTemporariesAndEnd(int signalNumber) {
    for (CTemporarySlot& slot : g_temporaries)
        if (slot.state.load() == 1)
            ::unlink(slot.path);
    // Ended as the signal would have ended the program without the handler.
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
}

// Signals left to their default keep it with the removal added; a signal the program or its
// parent chose to ignore or handle stays so. An oversized file fails its write instead of
// ending the program, so that the temporary is removed as after any failed write.
void InstallTemporaryCleanup() {
    for (int signalNumber : kEndingSignals) {
        struct sigaction current {};
        if (::sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
            (current.sa_flags & SA_SIGINFO) != 0)
            continue;
        struct sigaction handler {};
        handler.sa_handler = RemoveTemporariesAndEnd;
        sigemptyset(&handler.sa_mask);
        for (int other : kEndingSignals)
            sigaddset(&handler.sa_mask, other);
        ::sigaction(signalNumber, &handler, nullptr);
    }
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
        (current.sa_flags & SA_SIGINFO) == 0)
        ::signal(SIGXFSZ, SIG_IGN);
}

// -1 when the table is full or the path too long: that temporary is then only removed by the
// program's own paths.
int RegisterTemporary(const std::string& path) {
    if (path.size() >= PATH_MAX)
        return -1;
    for (int i = 0; i < static_cast<int>(std::size(g_temporaries)); ++i) {
        int expected = 0;
        if (g_temporaries[i].state.compare_exchange_strong(expected, 2)) {
            std::memcpy(g_temporaries[i].path, path.c_str(), path.size() + 1);
            g_temporaries[i].state.store(1);
            return i;
        }
    }
    return -1;
}

void UnregisterTemporary(int& slot) {
    if (slot >= 0)
        g_temporaries[slot].state.store(0);
    slot = -1;
}

unsigned DefaultNewFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666u & ~static_cast<unsigned>(mask);
}

} // namespace

CEndingSignalsBlocked::CEndingSignalsBlocked() {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int signalNumber : kEndingSignals)
        sigaddset(&blocked, signalNumber);
    ::pthread_sigmask(SIG_BLOCK, &blocked, &m_previous);
}

CEndingSignalsBlocked::~CEndingSignalsBlocked() {
    ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}

CAtomicFile::~CAtomicFile() {
    Discard();
}

bool CAtomicFile::Open(const std::string& targetPath) {
    Discard();
    m_failed = false;
    m_error.clear();
    m_path = targetPath;
    m_target = targetPath;

    // Writing through a link keeps the link: the file it points at is what gets replaced.
    struct stat st {};
    if (::lstat(targetPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char* resolved = ::realpath(targetPath.c_str(), nullptr);
        if (resolved) {
            m_target = resolved;
            std::free(resolved);
        }
    }
    if (::stat(m_target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return Fail(kNotRegularFileReason);
        // A read-only target stays as it is, for root too (who could open it anyway).
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return Fail(kReadOnlyFileReason);
        if (::access(m_target.c_str(), W_OK) != 0)
            return FailWithErrno();
        m_mode = st.st_mode & 07777;
        m_replaces = true;
        m_owner = st.st_uid;
        m_group = st.st_gid;
        m_linked = st.st_nlink > 1;
        m_device = st.st_dev;
        m_inode = st.st_ino;
    } else {
        m_mode = DefaultNewFileMode();
        m_replaces = false;
        m_linked = false;
    }

    InstallTemporaryCleanup();
    std::string pattern = FolderOf(m_target) + "/.korvex-XXXXXX";
    {
        // Made and registered as one step, so that no signal finds it unregistered.
        CEndingSignalsBlocked blocked;
        m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (m_fd < 0)
            return FailWithErrno();
        m_temp = pattern;
        m_slot = RegisterTemporary(m_temp);
    }
    return true;
}

bool CAtomicFile::Write(const void* data, size_t count) {
    if (m_fd < 0 || m_failed)
        return false;
    const auto* in = static_cast<const unsigned char*>(data);
    while (count > 0) {
        ssize_t n = ::write(m_fd, in, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FailWithErrno();
        if (n == 0)
            return Fail("the file system took no more bytes");
        in += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

bool CAtomicFile::Commit() {
    if (m_fd < 0 || m_failed) {
        Discard();
        return false;
    }
    if (m_linked)
        return CommitInPlace();
    // The replaced file's owner and group stay where the system lets us keep them (root, or a
    // group of our own); the mode is set afterwards, as a change of owner may clear bits of it.
    if (m_replaces && ::fchown(m_fd, m_owner, m_group) != 0) {
        // Not allowed: the file becomes ours, as any file we make.
    }
    // Space that the file system only allots at the end shows up as a failing fsync or close.
    if (::fchmod(m_fd, static_cast<mode_t>(m_mode)) != 0 || ::fsync(m_fd) != 0)
        FailWithErrno();
    if (::close(m_fd) != 0)
        FailWithErrno();
    m_fd = -1;
    if (!m_failed && ::rename(m_temp.c_str(), m_target.c_str()) != 0)
        FailWithErrno();
    if (m_failed) {
        Discard();
        return false;
    }
    m_temp.clear();
    UnregisterTemporary(m_slot);
    return true;
}

namespace {

// Copies all of `from` over the start of `to` and cuts `to` to that length; errno tells why
// it failed.
bool CopyContent(int from, int to) {
    if (::lseek(from, 0, SEEK_SET) != 0 || ::lseek(to, 0, SEEK_SET) != 0)
        return false;
    std::vector<char> buffer(1 << 16);
    off_t length = 0;
    for (;;) {
        ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(to, buffer.data() + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                if (w == 0)
                    errno = ENOSPC;
                return false;
            }
            done += w;
        }
        length += n;
    }
    return ::ftruncate(to, length) == 0 && ::fsync(to) == 0;
}

} // namespace

// A file with several names is one file: renaming a new one over this name would leave the
// other names with the old content. The new content, complete in the temporary, is copied
// into the file itself instead, after its old content has been copied aside so that a failed
// copy can be undone. No ending signal may come between: the copy aside is then the only
// whole one.
bool CAtomicFile::CommitInPlace() {
    CEndingSignalsBlocked blocked;
    if (::fsync(m_fd) != 0)
        FailWithErrno();
    const int target = m_failed ? -1 : ::open(m_target.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat st {};
    if (!m_failed && target < 0)
        FailWithErrno();
    else if (target >= 0 && (::fstat(target, &st) != 0 || st.st_dev != m_device || st.st_ino != m_inode))
        Fail("the file was replaced by another while it was being written");

    std::string kept;
    int keptFd = -1;
    if (!m_failed) {
        std::string pattern = FolderOf(m_target) + "/.korvex-XXXXXX";
        keptFd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (keptFd < 0 || !CopyContent(target, keptFd))
            FailWithErrno();
        if (keptFd >= 0)
            kept = pattern;
    }
    if (!m_failed && !CopyContent(m_fd, target)) {
        FailWithErrno();
        if (!CopyContent(keptFd, target)) {
            // The only whole copy of the old content is the one aside: it stays, and says so.
            m_error += "; the file's old content is kept in " + kept;
            kept.clear();
        }
    }
    if (keptFd >= 0)
        ::close(keptFd);
    if (!kept.empty())
        ::unlink(kept.c_str());
    if (target >= 0 && ::close(target) != 0)
        FailWithErrno();
    Discard();
    return !m_failed;
}

void CAtomicFile::Discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
    UnregisterTemporary(m_slot);
}

bool CAtomicFile::Fail(std::string reason) {
    // The first failure is the cause; whatever fails after it only follows from it.
    if (!m_failed)
        m_error = std::move(reason);
    m_failed = true;
    return false;
}

bool CAtomicFile::FailWithErrno() {
    return Fail(SystemErrorText(errno));
}
