#include "FileHandle.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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
    do {
        m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0) {
        m_error = SystemErrorText(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(m_fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        m_error = SystemErrorText(S_ISDIR(st.st_mode) ? EISDIR : errno);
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
    } else {
        m_mode = DefaultNewFileMode();
    }

    std::string pattern = FolderOf(m_target) + "/.korvex-XXXXXX";
    m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (m_fd < 0)
        return FailWithErrno();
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
