#include "AtomicFileBatch.h"

#include "EndingSignals.h"
#include "FileHandle.h"
#include "FolderOfPath.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <unordered_set>
#include <vector>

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
