#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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
