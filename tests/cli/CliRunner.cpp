/*
 * Runs one command of the tool as a child process and hands back its exit code with the text of
 * both output streams. The streams go to files in a temporary folder, not to pipes, so a child
 * that prints a lot cannot block while the parent waits for it. The files are read only after the
 * child has ended. If spawning or waiting fails, the result goes back as it was constructed.
 */
#include "CliRunner.h"

#include "TestSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace {

std::string ReadText(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

class CSpawnActions {
public:
    CSpawnActions() { posix_spawn_file_actions_init(&m_actions); }
    ~CSpawnActions() { posix_spawn_file_actions_destroy(&m_actions); }
    CSpawnActions(const CSpawnActions&) = delete;
    CSpawnActions& operator=(const CSpawnActions&) = delete;

    void Open(int fd, const std::string& path, int flags) {
        posix_spawn_file_actions_addopen(&m_actions, fd, path.c_str(), flags, 0600);
    }
    const posix_spawn_file_actions_t* Get() const { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions;
};

} // namespace

CCliResult RunCli(const std::vector<std::string>& args) {
    const CTempDir captures;
    const std::string outPath = captures.File("stdout");
    const std::string errPath = captures.File("stderr");

    CSpawnActions actions;
    actions.Open(0, "/dev/null", O_RDONLY);
    actions.Open(1, outPath, O_WRONLY | O_CREAT | O_TRUNC);
    actions.Open(2, errPath, O_WRONLY | O_CREAT | O_TRUNC);

    std::vector<std::string> argvText = {KORVEX_CLI_PATH};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers reach into argvText, so no string may be added to it from here on.
    for (std::string& arg : argvText)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    CCliResult result;
    pid_t pid = 0;
    if (posix_spawn(&pid, KORVEX_CLI_PATH, actions.Get(), nullptr, argv.data(), environ) != 0)
        return result;
    int status = 0;
    // A signal can interrupt the wait; the child is then still to be collected.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return result;
    }
    // A child ended by a signal has no exit status, so exitCode keeps its initial value.
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    result.out = ReadText(outPath);
    result.err = ReadText(errPath);
    return result;
}
