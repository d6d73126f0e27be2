#include "FileHandle.h"

#include <algorithm>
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
#include <system_error>
#include <thread>
#include <unistd.h>
#include <unordered_set>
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

} // namespace

// The temporaries being written, for the signal handler to remove. The handler may neither
// allocate nor lock, and a batch holds many temporaries at once, so the slots come in chunks
// that are chained as they are needed and never freed: whatever the handler reads, on any
// thread, stays valid memory. A slot is taken (2) while its path is copied in and only then
// marked in use (1).
struct CTemporarySlot {
    std::atomic<int> state{0};
    std::atomic<const char*> path{nullptr};
    char shortPath[256];
    char* longPath = nullptr; // PATH_MAX bytes, made for the first long path and kept
};

namespace {

struct CTemporaryChunk {
    CTemporarySlot slots[64];
    std::atomic<CTemporaryChunk*> next{nullptr};
};
CTemporaryChunk g_temporaries;
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the slots");
static_assert(std::atomic<CTemporaryChunk*>::is_always_lock_free, "the handler follows the chain");

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void RemoveTemporariesAndEnd(int signalNumber) {
    for (CTemporaryChunk* chunk = &g_temporaries; chunk; chunk = chunk->next.load())
        for (CTemporarySlot& slot : chunk->slots)
            if (slot.state.load() == 1)
                ::unlink(slot.path.load());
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

// Null when the path is too long: that temporary is then only removed by the program's own
// paths.
CTemporarySlot* RegisterTemporary(const std::string& path) {
    if (path.size() >= PATH_MAX)
        return nullptr;
    for (CTemporaryChunk* chunk = &g_temporaries;;) {
        for (CTemporarySlot& slot : chunk->slots) {
            int expected = 0;
            if (slot.state.load(std::memory_order_relaxed) != 0 ||
                !slot.state.compare_exchange_strong(expected, 2))
                continue;
            char* copy = slot.shortPath;
            if (path.size() >= sizeof slot.shortPath) {
                if (!slot.longPath)
                    slot.longPath = new char[PATH_MAX];
                copy = slot.longPath;
            }
            std::memcpy(copy, path.c_str(), path.size() + 1);
            slot.path.store(copy);
            slot.state.store(1);
            return &slot;
        }
        CTemporaryChunk* next = chunk->next.load();
        if (!next) {
            // Another thread may chain one first; then this one goes after it.
            auto* made = new CTemporaryChunk;
            CTemporaryChunk* none = nullptr;
            if (chunk->next.compare_exchange_strong(none, made))
                next = made;
            else {
                delete made;
                next = none;
            }
        }
        chunk = next;
    }
}

void UnregisterTemporary(CTemporarySlot*& slot) {
    if (slot)
        slot->state.store(0);
    slot = nullptr;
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
    m_committed = false;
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

    // A batch looks at the signals once for all its members.
    if (!m_batch || !m_batch->m_cleanupInstalled)
        InstallTemporaryCleanup();
    if (m_batch)
        m_batch->m_cleanupInstalled = true;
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

bool CAtomicFile::Finish() {
    if (!m_batch)
        return !m_failed && m_fd >= 0;
    return Seal();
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
    SetOwnerAndMode();
    // Space that the file system only allots at the end shows up as a failing fsync or close.
    if (!m_failed && ::fsync(m_fd) != 0)
        FailWithErrno();
    if (::close(m_fd) != 0)
        FailWithErrno();
    m_fd = -1;
    return Rename();
}

void CAtomicFile::SetOwnerAndMode() {
    // The replaced file's owner and group stay where the system lets us keep them (root, or a
    // group of our own); the mode is set afterwards, as a change of owner may clear bits of it.
    if (m_replaces && ::fchown(m_fd, m_owner, m_group) != 0) {
        // Not allowed: the file becomes ours, as any file we make.
    }
    if (::fchmod(m_fd, static_cast<mode_t>(m_mode)) != 0)
        FailWithErrno();
}

// A batch member's descriptor is closed as soon as its content is complete, so that a batch
// of thousands stays within the limit of open files; the batch syncs it later. A linked file
// keeps its descriptor: its content is copied from it at the commit.
bool CAtomicFile::Seal() {
    if (m_fd < 0 || m_failed)
        return !m_failed && !m_temp.empty();
    if (m_linked)
        return true;
    SetOwnerAndMode();
    if (::close(m_fd) != 0)
        FailWithErrno();
    m_fd = -1;
    return !m_failed;
}

// A replaced file is swapped with its temporary where the file system can, so that its old
// content stays under the temporary's name until the batch is through: a later failure can
// swap it back, and the old files are let go many at once (freeing their blocks is most of
// what a rename over a file costs). Elsewhere, and for a new file, a plain rename.
// Only the file Open found is swapped: a swap would as readily move a folder or another file
// that took its name meanwhile to the temporary's name, where nothing should be removed.
bool CAtomicFile::SwapIntoPlace() {
#ifdef __linux__
    const auto isTheTarget = [this](const std::string& path) {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == m_device &&
               st.st_ino == m_inode;
    };
    if (m_replaces && !m_failed && isTheTarget(m_target) &&
        ::renameat2(AT_FDCWD, m_temp.c_str(), AT_FDCWD, m_target.c_str(), RENAME_EXCHANGE) == 0) {
        if (isTheTarget(m_temp)) {
            m_swapped = true;
            m_committed = true;
            return true;
        }
        ::renameat2(AT_FDCWD, m_temp.c_str(), AT_FDCWD, m_target.c_str(), RENAME_EXCHANGE);
    }
#endif
    return Rename();
}

// Puts back what SwapIntoPlace replaced; a new file goes away again. A file renamed over
// without a swap has no old content left to put back.
void CAtomicFile::SwapBack() {
#ifdef __linux__
    if (m_swapped) {
        if (::renameat2(AT_FDCWD, m_temp.c_str(), AT_FDCWD, m_target.c_str(), RENAME_EXCHANGE) == 0) {
            m_swapped = false;
            m_committed = false;
        }
        return;
    }
#endif
    if (m_committed && !m_replaces && ::unlink(m_target.c_str()) == 0)
        m_committed = false;
}

bool CAtomicFile::Rename() {
    if (!m_failed && ::rename(m_temp.c_str(), m_target.c_str()) != 0)
        FailWithErrno();
    if (m_failed) {
        Discard();
        return false;
    }
    m_temp.clear();
    UnregisterTemporary(m_slot);
    m_committed = true;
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
    m_committed = !m_failed;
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
    m_swapped = false;
    UnregisterTemporary(m_slot);
}

void CAtomicFile::Abandon(const std::string& reason) {
    Fail(reason);
    Discard();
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

namespace {

// Runs work(i) for every i below count on up to 64 threads, this one among them: what the disk
// takes together (fsyncs, files let go) is done at once. Without threads it is done here.
template <typename Work> void ForEachAtOnce(size_t count, const Work& work) {
    std::atomic<size_t> next{0};
    auto some = [&work, &next, count] {
        for (size_t i; (i = next.fetch_add(1)) < count;)
            work(i);
    };
    const size_t helpers = count == 0 ? 0 : std::min<size_t>(count - 1, 63);
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    try {
        for (size_t i = 0; i < helpers; ++i)
            threads.emplace_back(some);
    } catch (const std::system_error&) {
        // No more threads: the ones there are, and this one, share the work.
    }
    some();
    for (std::thread& thread : threads)
        thread.join();
}

} // namespace

CAtomicFileBatch::~CAtomicFileBatch() {
    Discard();
}

CAtomicFile& CAtomicFileBatch::Add() {
    SealOpenMembers();
    CAtomicFile& member = m_members.emplace_back();
    member.m_batch = this;
    return member;
}

void CAtomicFileBatch::SealOpenMembers() {
    for (; m_sealed < m_members.size(); ++m_sealed) {
        CAtomicFile& member = m_members[m_sealed];
        if (member.m_fd >= 0 && !member.m_linked && !member.m_failed && !member.Seal())
            m_commitFailures.push_back({member.Path(), member.Error()});
    }
}

// An fsync of every member, dozens at once: the disk takes them together, and each tells its
// own failure (a reopened descriptor sees a write-back failure of its file that no one has
// seen yet). One syncfs of the file system was faster here when the disk was quiet, but it
// waits for every other program's unwritten data too (ten times as long while builds ran
// beside) and, before Linux 5.8, reported no failure.
void CAtomicFileBatch::MakeDurable(const std::vector<CAtomicFile*>& members) {
    ForEachAtOnce(members.size(), [&members](size_t i) {
        CAtomicFile& member = *members[i];
        // The temporary has the target's mode by now, which may allow writing only.
        int fd = ::open(member.m_temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0 && errno == EACCES)
            fd = ::open(member.m_temp.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0 || ::fsync(fd) != 0)
            member.FailWithErrno();
        if (fd >= 0)
            ::close(fd);
    });
    for (CAtomicFile* member : members)
        if (member->m_failed)
            m_commitFailures.push_back({member->Path(), member->Error()});
}

// The renames are written to their folders' entries: each folder once.
void CAtomicFileBatch::SyncFolders() {
    std::unordered_set<std::string> folders;
    for (CAtomicFile& member : m_members) {
        if (!member.m_committed || member.m_linked)
            continue;
        const std::string folder = FolderOf(member.m_target);
        if (!folders.insert(folder).second)
            continue;
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
        // A folder that cannot be opened cannot be synced (a lone file never syncs its own), and
        // some file systems sync no folder.
        if (fd < 0)
            continue;
        if (::fsync(fd) != 0 && errno != EINVAL)
            m_commitFailures.push_back({folder, SystemErrorText(errno)});
        ::close(fd);
    }
}

bool CAtomicFileBatch::Commit(EMode mode) {
    SealOpenMembers();
    const bool allOrNothing = mode == EMode::AllOrNothing;
    std::vector<CAtomicFile*> plain;
    std::vector<CAtomicFile*> linked;
    bool failed = !m_commitFailures.empty();
    for (CAtomicFile& member : m_members) {
        if (member.m_failed)
            failed = true;
        else if (!member.m_temp.empty())
            (member.m_linked ? linked : plain).push_back(&member);
    }
    const auto leaveOutFailed = [](std::vector<CAtomicFile*>& members) {
        std::erase_if(members, [](CAtomicFile* member) { return member->m_failed; });
    };
    if (!(failed && allOrNothing)) {
        MakeDurable(plain);
        failed = failed || !m_commitFailures.empty();
        leaveOutFailed(plain);
    }
    // A linked file is the one whose rewrite can still fail for want of space: before any rename.
    for (CAtomicFile* member : linked) {
        if (failed && allOrNothing)
            break;
        if (!member->CommitInPlace()) {
            m_commitFailures.push_back({member->Path(), member->Error()});
            failed = true;
        }
    }
    if (!(failed && allOrNothing)) {
        // No ending signal comes between the renames: it finds the batch before or after them.
        CEndingSignalsBlocked blocked;
        for (CAtomicFile* member : plain) {
            if (!member->SwapIntoPlace()) {
                m_commitFailures.push_back({member->Path(), member->Error()});
                failed = true;
                if (allOrNothing)
                    break;
            }
        }
        if (failed && allOrNothing)
            for (CAtomicFile* member : plain)
                member->SwapBack();
        // The old files, under the temporaries' names, are let go together.
        ForEachAtOnce(plain.size(), [&plain](size_t i) { plain[i]->Discard(); });
    }
    SyncFolders();
    Discard();

    m_error.clear();
    m_failedPath.clear();
    for (CAtomicFile& member : m_members)
        if (member.m_failed) {
            m_error = member.Error();
            m_failedPath = member.Path();
            break;
        }
    if (m_error.empty() && !m_commitFailures.empty()) {
        m_error = m_commitFailures.front().reason;
        m_failedPath = m_commitFailures.front().path;
    }
    return m_error.empty();
}

void CAtomicFileBatch::Discard() {
    for (CAtomicFile& member : m_members)
        member.Discard();
    m_sealed = m_members.size();
}
