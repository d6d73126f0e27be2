#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct CTemporarySlot;

// A file of the program's own in the system's temporary folder ($TMPDIR, else /tmp), for the
// readers and writers that go by a path when the data comes from or goes to a stream: made
// new under a name no one else can take, readable and writable by its owner alone, and removed
// when the object goes away or an ending signal stops the program.
class CPrivateTemporaryFile {
public:
    CPrivateTemporaryFile() = default;
    ~CPrivateTemporaryFile();
    CPrivateTemporaryFile(const CPrivateTemporaryFile&) = delete;
    CPrivateTemporaryFile& operator=(const CPrivateTemporaryFile&) = delete;

    // Makes the empty file, its name ending in `suffix` (".png"), which a reader that tells the
    // format by the name's extension then goes by.
    bool Create(const std::string& suffix);
    // Fills the file that Create made.
    bool Write(std::span<const uint8_t> bytes);
    // What the file at Path() holds, also after a writer replaced it by name.
    bool ReadAll(std::vector<uint8_t>& bytes);

    const std::string& Path() const { return m_path; }
    // Why the last step failed.
    const std::string& Error() const { return m_error; }

private:
    bool FailWithErrno();

    int m_fd = -1;
    std::string m_path;
    std::string m_error;
    CTemporarySlot* m_slot = nullptr; // where the signal handler finds m_path
};
