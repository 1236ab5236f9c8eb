#include "fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fuzz {

namespace {

struct Scratch {
    std::string path;
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarn-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        path = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

} // namespace

const std::string& scratch_dir() {
    static const Scratch scratch;
    return scratch.path;
}

void write_file(const std::string& path, std::string_view bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        std::abort();
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string git(const std::string& directory, const std::vector<std::string>& args, bool may_fail) {
    const std::string home = scratch_dir() + "/home";
    std::filesystem::create_directories(home);
    std::vector<std::string> env_strings = {
        "HOME=" + home,
        "PATH=" + std::string(getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin"),
        "GIT_CONFIG_NOSYSTEM=1",
        "GIT_AUTHOR_NAME=Fuzz Author",
        "GIT_AUTHOR_EMAIL=author@example.com",
        "GIT_COMMITTER_NAME=Fuzz Committer",
        "GIT_COMMITTER_EMAIL=committer@example.com",
        "GIT_AUTHOR_DATE=1700000000 +0100",
        "GIT_COMMITTER_DATE=1700000000 +0100",
        "LC_ALL=C"};
    std::vector<char*> envp;
    for (auto& entry : env_strings)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_strings = {"git", "-C", directory};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& entry : argv_strings)
        argv.push_back(entry.data());
    argv.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0)
        std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "git", &actions, nullptr, argv.data(), envp.data()) != 0)
        std::abort();
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!may_fail && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
        std::string command;
        for (const auto& arg : args)
            command += " " + arg;
        std::fprintf(stderr, "fuzz seed: git%s failed in %s\n", command.c_str(), directory.c_str());
        std::abort();
    }
    return output;
}

} // namespace fuzz

namespace fuzz {

const std::string& seed_repository() {
    static const std::string path = [] {
        const std::string repo = scratch_dir() + "/seed";
        std::filesystem::create_directories(repo);
        git(repo, {"init", "-q", "-b", "main"});
        std::string text;
        for (int line = 0; line < 200; ++line)
            text += "line " + std::to_string(line) + " of a file long enough for deltas\n";
        write_file(repo + "/a.txt", text);
        write_file(repo + "/src/lib/b.c", "int b(void) { return 1; }\n");
        write_file(repo + "/.mailmap", "Proper Name <proper@example.com> <author@example.com>\n"
                                       "<other@example.com> Fuzz Author\n");
        git(repo, {"add", "."});
        git(repo, {"commit", "-q", "-m", "one\n\nbody"});
        git(repo, {"branch", "side"});
        write_file(repo + "/a.txt", text + "changed at the end\n");
        git(repo, {"commit", "-q", "-am", "two"});
        git(repo, {"checkout", "-q", "side"});
        write_file(repo + "/c.txt", "side\n");
        git(repo, {"add", "c.txt"});
        git(repo, {"commit", "-q", "-m", "side"});
        git(repo, {"checkout", "-q", "main"});
        git(repo, {"merge", "-q", "--no-ff", "-m", "merge side", "side"});
        git(repo, {"tag", "-a", "-m", "release\n\nnotes", "v1"});
        git(repo, {"tag", "light"});
        git(repo, {"repack", "-adq", "--window=10"});
        git(repo, {"pack-refs", "--all"});
        git(repo, {"commit-graph", "write", "--reachable"});
        write_file(repo + "/a.txt", text + "changed at the end\nand once more\n");
        git(repo, {"commit", "-q", "-am", "loose"});
        git(repo, {"tag", "-a", "-m", "loose tag", "v2"});
        write_file(repo + "/a.txt", "work in progress\n");
        git(repo, {"stash", "-q"});
        write_file(repo + "/src/lib/b.c", "int b(void) { return 2; }\n");
        write_file(repo + "/new.txt", "untracked\n");
        return repo;
    }();
    return path;
}

std::vector<std::string> seed_loose_objects() {
    std::vector<std::string> objects;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(seed_repository() + "/.git/objects")) {
        const auto parent = entry.path().parent_path().filename().string();
        if (entry.is_regular_file() && parent.size() == 2 && parent != "..")
            objects.push_back(read_file(entry.path().string()));
    }
    std::sort(objects.begin(), objects.end());
    return objects;
}

} // namespace fuzz
