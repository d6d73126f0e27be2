#include "FileHandle.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

CFileHandle::~CFileHandle() {
    Close();
}

CFileHandle::CFileHandle(CFileHandle&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

CFileHandle& CFileHandle::operator=(CFileHandle&& other) noexcept {
    if (this != &other) {
        Close();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

bool CFileHandle::OpenRead(const std::string& path) {
    Close();
    do {
        m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0)
        return false;
    struct stat st {};
    if (::fstat(m_fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        Close();
        return false;
    }
    return true;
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
        // A read-only target stays as it is, for root too (who could open it anyway).
        if (!S_ISREG(st.st_mode) || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
            ::access(m_target.c_str(), W_OK) != 0)
            return false;
        m_mode = st.st_mode & 07777;
    } else {
        m_mode = DefaultNewFileMode();
    }

    std::string pattern = FolderOf(m_target) + "/.korvex-XXXXXX";
    m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (m_fd < 0)
        return false;
    m_temp = pattern;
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
        if (n <= 0) {
            m_failed = true;
            return false;
        }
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
    bool ok = ::fchmod(m_fd, static_cast<mode_t>(m_mode)) == 0 && ::fsync(m_fd) == 0;
    ok = (::close(m_fd) == 0) && ok;
    m_fd = -1;
    if (!ok || ::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        Discard();
        return false;
    }
    m_temp.clear();
    return true;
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
}
