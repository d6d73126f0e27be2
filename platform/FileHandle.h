#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// Why a file operation failed is told to the user as text: the system's words for the failing
// call's errno ("No space left on device"), or ours for a refusal of our own. Objects that work
// in several steps keep the reason of their first failure (Error()); single operations take a
// `std::string* reason`. Callers hand the text on unchanged, up to the message that shows it.
std::string SystemErrorText(int errorNumber);
// Gives `text` to the caller's reason when it asked for one; false, so that a failing path can
// end with `return FailWithReason(reason, ...)`.
bool FailWithReason(std::string* reason, std::string text);

// Our own refusals.
constexpr const char* kReadOnlyFileReason = "the file is read-only";
constexpr const char* kNotRegularFileReason = "is not a regular file";

// An open file descriptor for reading, closed when the handle goes out of scope.
// Every transfer either moves its full count or fails; interrupted calls are retried.
class CFileHandle {
public:
    CFileHandle() = default;
    ~CFileHandle();
    CFileHandle(const CFileHandle&) = delete;
    CFileHandle& operator=(const CFileHandle&) = delete;
    CFileHandle(CFileHandle&& other) noexcept;
    CFileHandle& operator=(CFileHandle&& other) noexcept;

    // Anything but a regular file is refused (a folder with the system's words for EISDIR), and
    // the open itself never waits, so a FIFO or a device cannot hang the program.
    bool OpenRead(const std::string& path);
    bool IsOpen() const { return m_fd >= 0; }
    void Close();
    // The path given to OpenRead, and why that open failed.
    const std::string& Path() const { return m_path; }
    const std::string& Error() const { return m_error; }

    // True only when exactly `count` bytes were read.
    bool ReadFull(void* buffer, size_t count);
    // Moves the position relative to where it stands; false when it would leave the file's start.
    bool SeekRelative(int64_t offset);
    bool SeekTo(int64_t position);
    int64_t Position() const;
    int64_t Size() const;
    // Bytes between the current position and the end of the file (0 when past it).
    int64_t Remaining() const;

private:
    int m_fd = -1;
    std::string m_path;
    std::string m_error;
};

// Holds back SIGINT, SIGTERM and SIGHUP while it lives; they arrive when it goes away.
class CEndingSignalsBlocked {
public:
    CEndingSignalsBlocked();
    ~CEndingSignalsBlocked();
    CEndingSignalsBlocked(const CEndingSignalsBlocked&) = delete;
    CEndingSignalsBlocked& operator=(const CEndingSignalsBlocked&) = delete;

private:
    sigset_t m_previous;
};

// Writes a file so that the target is either left as it was or replaced by the complete
// new content: the bytes go to a temporary file in the target's folder, which is renamed
// over the target by Commit(). An uncommitted file is removed when the object goes away, and
// when SIGINT, SIGTERM or SIGHUP ends the program (unless it handles or ignores them itself);
// SIGXFSZ is ignored, so that a write past the file size limit fails as any other.
// A replaced file keeps its permission bits, and its owner and group where the system allows.
// A file with several hard links is not replaced but rewritten, so that every name shows the
// new content; a failure then puts the old content back.
class CAtomicFileBatch;
struct CTemporarySlot;

class CAtomicFile {
public:
    CAtomicFile() = default;
    ~CAtomicFile();
    CAtomicFile(const CAtomicFile&) = delete;
    CAtomicFile& operator=(const CAtomicFile&) = delete;

    // Fails for a folder that does not exist and for an existing target that is read-only.
    bool Open(const std::string& targetPath);
    bool Write(const void* data, size_t count);
    // Flushes, closes and renames; false (and nothing replaced) on any failure.
    bool Commit();
    // The content is complete: a batch member is sealed (its descriptor closed, owner and mode
    // set) for its batch's Commit; false on any failure so far. Nothing to do for a lone file.
    bool Finish();
    void Discard();
    // The writer gives up: the file fails with `reason` (unless it failed before) and its
    // temporary is removed.
    void Abandon(const std::string& reason);
    // The target as given to Open, and the reason of the first step that failed since.
    const std::string& Path() const { return m_path; }
    const std::string& Error() const { return m_error; }
    // Whether the last Commit (its own or its batch's) put the new content in place.
    bool Committed() const { return m_committed; }

private:
    friend class CAtomicFileBatch;

    bool Fail(std::string reason);
    bool FailWithErrno();
    bool CommitInPlace();
    // The steps of Commit before the rename, without the fsync: owner, mode, close.
    void SetOwnerAndMode();
    bool Seal();
    bool Rename();
    bool SwapIntoPlace();
    void SwapBack();

    CAtomicFileBatch* m_batch = nullptr;
    bool m_committed = false;
    bool m_swapped = false; // m_temp holds the replaced content
    int m_fd = -1;
    bool m_failed = false;
    std::string m_path;
    std::string m_error;
    std::string m_target;
    std::string m_temp;
    CTemporarySlot* m_slot = nullptr; // where the signal handler finds m_temp
    unsigned m_mode = 0;
    // What Open found at the target.
    bool m_replaces = false;
    bool m_linked = false;
    unsigned m_owner = 0;
    unsigned m_group = 0;
    uint64_t m_device = 0;
    uint64_t m_inode = 0;
};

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
