#pragma once

#include "AtomicFile.h"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

// Many files written as CAtomicFile writes one, with one wait for the disk for all of them
// instead of one per file: every member's temporary is written and sealed first, all of them
// are made durable together (their fsyncs issued at once), then each is renamed into place and
// each folder written to is synced once. Every member keeps what a single CAtomicFile promises
// (read-only targets refused, mode, owner, links, temporaries removed by an ending signal,
// which is held back while the renames run).
class CAtomicFileBatch {
public:
    // AllOrNothing: one failing member fails the batch, and no target is replaced.
    // EachOnItsOwn: a failing member is left out and the others are still put in place.
    enum class EMode { AllOrNothing, EachOnItsOwn };

    CAtomicFileBatch() = default;
    ~CAtomicFileBatch();
    CAtomicFileBatch(const CAtomicFileBatch&) = delete;
    CAtomicFileBatch& operator=(const CAtomicFileBatch&) = delete;

    // A new member: Open and Write it as any CAtomicFile, but leave its Commit to the batch.
    // Adding one seals the one before, so only a few descriptors stay open however many join.
    CAtomicFile& Add();
    size_t Size() const { return m_members.size(); }
    CAtomicFile& Member(size_t index) { return m_members[index]; }

    // True when no member failed, before or during the commit, and every one not Discarded was
    // put in place. Error() and FailedPath() then tell the first failure, in member order (its
    // own Error()). AllOrNothing: one member failed, at any time, and every temporary is
    // removed and nothing replaced, unless a rename itself failed after others were done (those
    // say so with Committed()). EachOnItsOwn: a failed member is left out.
    bool Commit(EMode mode);
    void Discard();
    const std::string& Error() const { return m_error; }
    const std::string& FailedPath() const { return m_failedPath; }
    // What failed inside Commit itself, in member order, then a folder that could not be synced:
    // the members' writes (and Finish) told their own failures when they returned.
    struct CFailure {
        std::string path;
        std::string reason;
    };
    const std::vector<CFailure>& CommitFailures() const { return m_commitFailures; }

private:
    friend class CAtomicFile;
    void SealOpenMembers();
    void MakeDurable(const std::vector<CAtomicFile*>& members);
    void SyncFolders();

    std::deque<CAtomicFile> m_members;
    bool m_cleanupInstalled = false;
    size_t m_sealed = 0; // members before this one are sealed
    std::vector<CFailure> m_commitFailures;
    std::string m_error;
    std::string m_failedPath;
};
