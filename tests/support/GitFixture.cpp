/*
 * Gives each test a temporary folder and runs the real git in it. run_process starts a program on
 * three pipes, serves them in one poll loop and returns the output with the exit code; git_result
 * adds the fixture's environment, git turns a non-zero exit into a test failure, and the
 * repository helpers build on git. SetUp changes the environment of the test process itself and
 * saves the old values, which TearDown puts back. commit_counter_ sets the dates git sees, so
 * commit ids follow from the content and the order of commits.
 */
#include "GitFixture.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

extern char** environ;

namespace tarn::test {

namespace {

constexpr long kBaseTime = 1700000000; // fixed, so that object ids are stable

std::vector<std::string> merged_environment(const std::map<std::string, std::string>& extra) {
    // Keyed by name, so that a value from extra replaces an inherited one instead of standing
    // beside it as a duplicate.
    std::map<std::string, std::string> all;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        // The first equals sign splits the entry: A=b=c gives the name A and the value b=c.
        const size_t equals = text.find('=');
        if (equals != std::string::npos)
            all[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& [key, value] : extra)
        all[key] = value;
    std::vector<std::string> result;
    for (const auto& [key, value] : all)
        result.push_back(key + "=" + value);
    return result;
}

} // namespace

ProcessOutput run_process(const std::vector<std::string>& argv, const std::string& directory,
                          const std::map<std::string, std::string>& extra_env,
                          const std::string& stdin_data) {
    // exit_code stays -1 when no process could be started, and err then holds the reason.
    ProcessOutput output;
    int in_pipe[2], out_pipe[2], err_pipe[2];
    // Close-on-exec leaves the child only the copies made by dup2 below. If it also held the
    // writing end of its own stdin, it would never see the end of its input.
    if (pipe2(in_pipe, O_CLOEXEC) || pipe2(out_pipe, O_CLOEXEC) || pipe2(err_pipe, O_CLOEXEC)) {
        output.err = std::strerror(errno);
        return output;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    // The change of folder happens in the child; the test process stays where it is.
    if (!directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());

    // args and env only point into argv and env_strings, which must live and stay unchanged until
    // the spawn. Both arrays end with a null pointer, and argv needs at least the program's name.
    std::vector<char*> args;
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> env_strings = merged_environment(extra_env);
    std::vector<char*> env;
    for (auto& entry : env_strings)
        env.push_back(entry.data());
    env.push_back(nullptr);

    pid_t pid = -1;
    // The error comes back as the result, not in errno, hence strerror(spawn_error) below.
    const int spawn_error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    // The child's ends must be closed here: while this process held a writing end of the output
    // pipes, the reads below would never reach the end.
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (spawn_error != 0) {
        close(in_pipe[1]);
        close(out_pipe[0]);
        close(err_pipe[0]);
        output.err = fmt::format("cannot start {}: {}", argv[0], std::strerror(spawn_error));
        return output;
    }

    size_t written = 0;
    int stdin_fd = in_pipe[1];
    // Without input the pipe is closed at once, so a child that reads stdin sees its end.
    if (stdin_data.empty()) {
        close(stdin_fd);
        stdin_fd = -1;
    }
    bool out_open = true, err_open = true;
    char buffer[65536];
    // Runs until both outputs have ended and stdin is closed. The poll set is rebuilt in each
    // round, so finished streams drop out of it.
    while (out_open || err_open || stdin_fd >= 0) {
        pollfd fds[3];
        nfds_t count = 0;
        if (out_open)
            fds[count++] = {out_pipe[0], POLLIN, 0};
        if (err_open)
            fds[count++] = {err_pipe[0], POLLIN, 0};
        if (stdin_fd >= 0)
            fds[count++] = {stdin_fd, POLLOUT, 0};
        if (poll(fds, count, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (nfds_t i = 0; i < count; ++i) {
            // Any event counts, not just the requested ones: a closed pipe may report only
            // POLLHUP, and the read that follows then returns 0 and ends the stream.
            if (!fds[i].revents)
                continue;
            if (fds[i].fd == stdin_fd) {
                const ssize_t n = write(stdin_fd, stdin_data.data() + written, stdin_data.size() - written);
                if (n > 0)
                    written += size_t(n);
                // Closing after the last byte tells the child that its input is complete. A failed
                // write closes the pipe too, and the rest of the input is dropped.
                if (n < 0 || written == stdin_data.size()) {
                    close(stdin_fd);
                    stdin_fd = -1;
                }
                continue;
            }
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            std::string& target = fds[i].fd == out_pipe[0] ? output.out : output.err;
            if (n > 0) {
                target.append(buffer, size_t(n));
            } else {
                (fds[i].fd == out_pipe[0] ? out_open : err_open) = false;
            }
        }
    }
    close(out_pipe[0]);
    close(err_pipe[0]);
    int status = 0;
    // The wait comes after the outputs are drained, since a child blocked on a full pipe would not
    // exit.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A signal is reported as shells do it: SIGKILL, number 9, gives 137.
    output.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return output;
}

void GitFixture::SetUp() {
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp replaces the six X characters in place, so the string has to be writable.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarn-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    // With links resolved, paths built from root_ match the ones git reports.
    root_ = std::filesystem::canonical(pattern).string();
    std::filesystem::create_directories(root_ + "/home/.config");

    const std::map<std::string, std::string> isolated = {
        {"HOME", root_ + "/home"},
        {"XDG_CONFIG_HOME", root_ + "/home/.config"},
        {"GIT_CONFIG_NOSYSTEM", "1"},
    };
    for (const auto& [key, value] : isolated) {
        const char* old = std::getenv(key.c_str());
        // The marker tells an unset variable from an empty one. The old value is copied before
        // setenv, which may invalidate the pointer from getenv.
        saved_env_[key] = old ? old : std::string("\x01unset");
        setenv(key.c_str(), value.c_str(), 1);
    }
    // These variables would lead git to another repository or configuration; a git hook sets
    // GIT_DIR, for example. Only those that are set are saved and removed.
    for (const char* key : {"GIT_DIR", "GIT_WORK_TREE", "GIT_INDEX_FILE", "GIT_CONFIG_GLOBAL",
                            "GIT_CONFIG_SYSTEM", "GIT_OBJECT_DIRECTORY", "GIT_COMMON_DIR"}) {
        if (const char* old = std::getenv(key)) {
            saved_env_[key] = old;
            unsetenv(key);
        }
    }
}

void GitFixture::TearDown() {
    for (const auto& [key, value] : saved_env_) {
        if (value == "\x01unset")
            unsetenv(key.c_str());
        else
            setenv(key.c_str(), value.c_str(), 1);
    }
    saved_env_.clear();
    // root_ is empty when mkdtemp failed, because TearDown runs even after a SetUp that stopped
    // early.
    if (!root_.empty()) {
        std::error_code ignored;
        // Make everything writable first: git writes read-only object files.
        for (auto it = std::filesystem::recursive_directory_iterator(root_, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
        std::filesystem::remove_all(root_, ignored);
    }
}

std::string GitFixture::path(const std::string& relative) const {
    if (relative.empty())
        return root_;
    // Absolute paths pass unchanged, so results of init_repository can be handed to the other
    // helpers, and commit_file can give write_file a full path.
    if (relative.front() == '/')
        return relative;
    return root_ + "/" + relative;
}

std::map<std::string, std::string> GitFixture::git_environment() const {
    // Before any commit_file the date is 1700000000; the first commit gets 1700000060 and the
    // second 1700000120.
    const std::string date = fmt::format("@{} +0000", kBaseTime + 60L * commit_counter_);
    // A commit's id covers names, addresses and both dates, so all are fixed. LC_ALL keeps git's
    // messages in one language, and the prompt setting makes git fail rather than wait for
    // credentials.
    return {
        {"HOME", root_ + "/home"},
        {"XDG_CONFIG_HOME", root_ + "/home/.config"},
        {"GIT_CONFIG_NOSYSTEM", "1"},
        {"GIT_AUTHOR_NAME", "Ada Author"},
        {"GIT_AUTHOR_EMAIL", "ada@example.com"},
        {"GIT_COMMITTER_NAME", "Carl Committer"},
        {"GIT_COMMITTER_EMAIL", "carl@example.com"},
        {"GIT_AUTHOR_DATE", date},
        {"GIT_COMMITTER_DATE", date},
        {"LC_ALL", "C"},
        {"GIT_TERMINAL_PROMPT", "0"},
    };
}

ProcessOutput GitFixture::git_result(const std::string& directory, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"git"};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_process(argv, path(directory), git_environment());
}

std::string GitFixture::git(const std::string& directory, const std::vector<std::string>& args) {
    ProcessOutput result = git_result(directory, args);
    if (result.exit_code != 0) {
        std::string command = "git";
        for (const auto& arg : args)
            command += " " + arg;
        // The failure is recorded but does not stop the test; the caller still gets whatever git
        // printed.
        ADD_FAILURE() << command << " failed (" << result.exit_code << "):\n" << result.err;
    }
    return result.out;
}

std::string GitFixture::git(const std::string& directory, std::initializer_list<std::string> args) {
    // The explicit vector selects the other overload; passing args itself would call this method
    // again without end.
    return git(directory, std::vector<std::string>(args));
}

std::string GitFixture::init_repository(const std::string& relative) {
    const std::string directory = path(relative);
    std::filesystem::create_directories(directory);
    // Naming the branch makes the result independent of git's default.
    git(directory, {"init", "--quiet", "--initial-branch=main", "."});
    return directory;
}

void GitFixture::write_file(const std::string& relative, const std::string& content) {
    const std::filesystem::path target = path(relative);
    std::filesystem::create_directories(target.parent_path());
    std::ofstream stream(target, std::ios::binary | std::ios::trunc);
    stream << content;
    // A failure returns from this method alone; the calling code goes on.
    ASSERT_TRUE(stream.good()) << "cannot write " << target;
}

std::string GitFixture::read_file(const std::string& relative) const {
    // A file that cannot be opened reads as an empty string, just like an empty file.
    std::ifstream stream(path(relative), std::ios::binary);
    std::ostringstream content;
    content << stream.rdbuf();
    return content.str();
}

std::string GitFixture::commit_file(const std::string& repository, const std::string& file,
                                    const std::string& content, const std::string& message) {
    // Counted before git runs, so that this commit already gets the new date.
    ++commit_counter_;
    const std::string directory = path(repository);
    write_file(directory + "/" + file, content);
    // The two dashes let a file name begin with a dash.
    git(directory, {"add", "--", file});
    // Content equal to the last commit leaves nothing to commit: git fails, the test records it,
    // and the id returned is the old HEAD.
    git(directory, {"commit", "--quiet", "-m", message});
    std::string id = git(directory, {"rev-parse", "HEAD"});
    // rev-parse ends its output with a line feed, which would spoil comparisons and later
    // arguments.
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r'))
        id.pop_back();
    return id;
}

} // namespace tarn::test
