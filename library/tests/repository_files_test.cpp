// Every file the readers open from a repository, each replaced in turn by a FIFO (as a damaged or hostile
// repository can hold one): every read entry of the interface must still return, answering or failing,
// instead of waiting forever for a writer.

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "GitFixture.h"
#include "ReadEveryEntry.h"

namespace tarn::test {
namespace {

class RepositoryFilesTest : public GitFixture {
protected:
    std::string repo;
    std::string tag;
    std::string blob;

    void SetUp() override {
        GitFixture::SetUp();
        repo = init_repository();
        write_file("repo/.mailmap", "Proper <proper@example.com> <author@example.com>\n");
        write_file("repo/.gitignore", "*.o\n");
        write_file("repo/.gitattributes", "*.txt text\n");
        commit_file(repo, "a.txt", "a\n", "one");
        git(repo, {"branch", "side"});
        commit_file(repo, "a.txt", "b\n", "two");
        git(repo, {"tag", "-a", "-m", "release", "v1"});
        git(repo, {"repack", "-adq"});
        git(repo, {"pack-refs", "--all"});
        git(repo, {"commit-graph", "write", "--reachable"});
        commit_file(repo, "a.txt", "c\n", "three");
        git(repo, {"tag", "-a", "-m", "loose", "v2"});
        write_file("repo/a.txt", "stashed\n");
        git(repo, {"stash", "-q"});
        git(repo, {"worktree", "add", "-q", path("linked"), "side"});
        write_file("repo/.git/objects/info/alternates", path("repo/.git/objects") + "\n");
        write_file("repo/.git/shallow", "");
        tag = git(repo, {"rev-parse", "v2"}).substr(0, 40);
        blob = git(repo, {"rev-parse", "HEAD:a.txt"}).substr(0, 40);
    }

    std::string first_in(const std::string& folder, const std::string& extension) {
        for (const auto& entry : std::filesystem::directory_iterator(path(folder)))
            if (entry.path().extension() == extension)
                return folder + "/" + entry.path().filename().string();
        ADD_FAILURE() << "no " << extension << " in " << folder;
        return folder;
    }
};

TEST_F(RepositoryFilesTest, NoReaderWaitsOnAFifo) {
    const std::string head_object = git(repo, {"rev-parse", "HEAD"}).substr(0, 40);
    // Each file, and the folder whose repository is read with it in place.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"repo/.git/HEAD", "repo"},
        {"repo/.git/config", "repo"},
        {"repo/.git/packed-refs", "repo"},
        {"repo/.git/refs/heads/main", "repo"},
        {"repo/.git/refs/tags/v2", "repo"},
        {"repo/.git/refs/stash", "repo"},
        {"repo/.git/logs/HEAD", "repo"},
        {"repo/.git/logs/refs/stash", "repo"},
        {"repo/.git/index", "repo"},
        {"repo/.git/objects/info/commit-graph", "repo"},
        {"repo/.git/objects/info/alternates", "repo"},
        {"repo/.git/shallow", "repo"},
        {"repo/.git/objects/" + head_object.substr(0, 2) + "/" + head_object.substr(2), "repo"},
        {first_in("repo/.git/objects/pack", ".idx"), "repo"},
        {first_in("repo/.git/objects/pack", ".pack"), "repo"},
        {"repo/.git/info/exclude", "repo"},
        {"repo/.mailmap", "repo"},
        {"repo/.gitignore", "repo"},
        {"repo/.gitattributes", "repo"},
        {"linked/.git", "linked"},
        {"repo/.git/worktrees/linked/HEAD", "linked"},
        {"repo/.git/worktrees/linked/commondir", "linked"},
        {"repo/.git/worktrees/linked/index", "linked"},
    };
    for (const auto& [file, folder] : files) {
        SCOPED_TRACE(file);
        const std::string fifo = path(file);
        const std::string saved = fifo + ".saved";
        ASSERT_EQ(::rename(fifo.c_str(), saved.c_str()), 0) << "missing: " << file;
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
        auto reading = std::async(std::launch::async,
                                  [&, folder = folder] { return read_every_entry(path(folder), tag, blob); });
        // Not a measure of speed: a reader blocked on the FIFO never returns, so the wait is long.
        if (reading.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            ADD_FAILURE() << "a reader waits on the FIFO";
            // Let the blocked reader go: a writer that opens and closes ends its wait.
            while (reading.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
                const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0)
                    ::close(writer);
            }
        }
        reading.get();
        ASSERT_EQ(::unlink(fifo.c_str()), 0);
        ASSERT_EQ(::rename(saved.c_str(), fifo.c_str()), 0);
    }
    // With every file back, everything reads again.
    EXPECT_EQ(read_every_entry(repo, tag, blob), std::vector<std::string>{});
}

} // namespace
} // namespace tarn::test
