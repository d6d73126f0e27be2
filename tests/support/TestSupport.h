/*
 * Helpers that let tests run without a user and without leaving files behind: a message box
 * answered from a script, a scratch folder, whole-file reading and writing, and a byte builder.
 * Bytes put together in a CByteWriter can go through WriteFileBytes to a path from CTempDir::File,
 * and ReadFileBytes gets a file back for comparison. The message box and the folder do their setup
 * in the constructor and undo it in the destructor, so their scope sets how long they apply.
 */
#pragma once

#include "MessageBox.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <stdlib.h>
#include <string>
#include <vector>

// Records every message shown and answers questions from a script (IDCANCEL when the
// script is empty). Installed as the process's message box while it lives.
class CRecordingMessageBox final : public IMessageBox {
public:
    // Nested recorders must end in reverse order of creation, since each puts back the box it
    // replaced.
    CRecordingMessageBox() : m_previous(SetCurrentMessageBox(this)) {}
    ~CRecordingMessageBox() override { SetCurrentMessageBox(m_previous); }

    int Show(unsigned id, const std::string& text, MsgIcon icon, MsgButtons buttons,
             const CFileFailure*) override {
        ids.push_back(id);
        texts.push_back(text);
        icons.push_back(icon);
        // An Ok-only message uses up no scripted answer, so `answers` lines up with the questions
        // alone.
        if (buttons == MsgButtons::Ok)
            return IDOK;
        if (answers.empty())
            return IDCANCEL;
        int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::vector<unsigned> ids;
    std::vector<std::string> texts;
    std::vector<MsgIcon> icons;
    std::deque<int> answers;

private:
    IMessageBox* m_previous;
};

// A fresh folder under the system's temporary folder, removed with everything in it.
class CTempDir {
public:
    CTempDir() {
        // mkdtemp overwrites the six X's in place, so `pattern` holds the real folder name
        // afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "korvex-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ~CTempDir() {
        std::error_code ec;
        // Gives back owner rights a test may have taken away, without which remove_all could not
        // empty the folder.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string File(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Little-endian byte building for hand-made test files.
class CByteWriter {
public:
    CByteWriter& U8(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    CByteWriter& U16(uint16_t v) { return U8(static_cast<uint8_t>(v)).U8(static_cast<uint8_t>(v >> 8)); }
    // Low half first: 0x12345678 becomes 78 56 34 12.
    CByteWriter& U32(uint32_t v) { return U16(static_cast<uint16_t>(v)).U16(static_cast<uint16_t>(v >> 16)); }
    CByteWriter& Fill(size_t count, uint8_t v) {
        bytes.insert(bytes.end(), count, v);
        return *this;
    }
    CByteWriter& Append(const std::vector<uint8_t>& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    std::vector<uint8_t> bytes;
};
