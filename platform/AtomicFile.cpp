#include "AtomicFile.h"

#include "AtomicFileBatch.h"
#include "EndingSignals.h"
#include "FileHandle.h"
#include "FolderOfPath.h"
#include "TemporaryCleanup.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

unsigned DefaultNewFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666u & ~static_cast<unsigned>(mask);
}

} // namespace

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
