/*
 * Runs a child program to its end and hands back its exit code and both output streams, and looks
 * programs up on PATH. RunProgram lists the child's descriptor changes in a CSpawnActions, builds
 * the argument and environment lists, spawns, drains the pipe and only then waits. Standard error
 * goes to a temporary file, not a second pipe, so the child cannot block on one stream while the
 * parent reads the other.
 */
#include "ProcessRunner.h"

#include "TestSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace {

// Owns the list of descriptor changes that the child carries out, in the order added, before the
// program starts. Not copyable, because the destructor releases the list.
class CSpawnActions {
public:
    CSpawnActions() { posix_spawn_file_actions_init(&m_actions); }
    ~CSpawnActions() { posix_spawn_file_actions_destroy(&m_actions); }
    CSpawnActions(const CSpawnActions&) = delete;
    CSpawnActions& operator=(const CSpawnActions&) = delete;

    void Open(int fd, const std::string& path, int flags) {
        posix_spawn_file_actions_addopen(&m_actions, fd, path.c_str(), flags, 0600);
    }
    void Duplicate(int from, int to) { posix_spawn_file_actions_adddup2(&m_actions, from, to); }
    void Close(int fd) { posix_spawn_file_actions_addclose(&m_actions, fd); }
    const posix_spawn_file_actions_t* Get() const { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions;
};

// This process's environment with `changes` put in.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        // Only the part before "=" is compared, so a change "A=2" drops an inherited "A=1" and is
        // itself appended below.
        for (const std::string& change : changes)
            replaced = replaced || change.substr(0, change.find('=')) == name;
        if (!replaced)
            entries.push_back(text);
    }
    entries.insert(entries.end(), changes.begin(), changes.end());
    return entries;
}

} // namespace

std::vector<char*> ArgumentPointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

CProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& environment) {
    CProcessResult result;
    const CTempDir captures;
    const std::string errPath = captures.File("stderr");
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return result;

    CSpawnActions actions;
    actions.Open(0, "/dev/null", O_RDONLY);
    // The write end must become descriptor 1 before the original pair is closed.
    actions.Duplicate(pipeEnds[1], 1);
    actions.Close(pipeEnds[0]);
    actions.Close(pipeEnds[1]);
    actions.Open(2, errPath, O_WRONLY | O_CREAT | O_TRUNC);

    std::vector<std::string> argvText = {program};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<std::string> envText = EnvironmentWith(environment);
    const std::vector<char*> argv = ArgumentPointers(argvText);
    const std::vector<char*> envp = ArgumentPointers(envText);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), actions.Get(), nullptr, argv.data(), envp.data());
    // The parent's own write end has to go before the loop, or read would never report end of
    // file.
    close(pipeEnds[1]);
    if (spawned == 0) {
        char buffer[65536];
        for (;;) {
            const ssize_t count = read(pipeEnds[0], buffer, sizeof buffer);
            if (count > 0)
                result.out.append(buffer, static_cast<size_t>(count));
            else if (count == 0 || errno != EINTR)
                break;
        }
    }
    close(pipeEnds[0]);
    if (spawned != 0)
        return result;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return result;
    }
    // A child ended by a signal keeps exitCode at -1, though its output is still returned.
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    const std::vector<uint8_t> err = ReadFileBytes(errPath);
    result.err.assign(err.begin(), err.end());
    return result;
}

std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "";
    // With "/bin:/usr/bin", end is 4, then start is 5 and end 13, then start is 14 and the loop
    // stops. An empty PATH still gets one pass, which tries the bare name against the current
    // folder.
    for (size_t start = 0; start <= folders.size();) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate =
            std::filesystem::path(folders.substr(start, end - start)) / name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
        start = end + 1;
    }
    return {};
}
