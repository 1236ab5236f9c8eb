#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Git/Commands/Patch/WorkingDirectoryPatchGitCommand.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "GitRunSupport.h"

namespace {

using Status = ChangedFile::Status;
using Files = WorkingDirectoryPatchGitCommand::Files;

std::shared_ptr<const ChangedFile> file(const QString& path, Status index, Status worktree,
                                        std::optional<QString> oldPath = std::nullopt) {
    return std::make_shared<const ChangedFile>(std::move(oldPath), path, index, worktree, false);
}

class WorkingDirectoryPatchGitCommandTest : public tarn::test::GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        repository_ = init_repository();
        std::string binary(600, '\0');
        for (size_t i = 0; i < binary.size(); ++i)
            binary[i] = static_cast<char>(i % 251);
        write_file("repo/latin1.txt", "caf\xe9\n");
        write_file("repo/data.bin", binary);
        write_file("repo/old name.txt", "to be renamed\nsecond line\n");
        write_file("repo/kept.txt", "one\n");
        git(repository_, {"add", "."});
        git(repository_, {"commit", "--quiet", "-m", "base"});
        commit_file(repository_, "kept.txt", "one\ntwo\n", "last");
        git(repository_, {"clone", "--quiet", repository_, path("clean")});
    }

    // Whether git applies the patch to a clean clone of the commit it was made on.
    bool appliesToCleanClone(const QByteArray& patch, const std::string& revision = "HEAD") {
        write_file("the.patch", patch.toStdString());
        git("clean", {"checkout", "--quiet", "--detach", revision});
        return git_result("clean", {"apply", "--check", path("the.patch")}).exit_code == 0;
    }

    std::string repository_;
};

TEST_F(WorkingDirectoryPatchGitCommandTest, ThePatchAppliesToACleanClone) {
    const auto gitModule = *OpenRepositoryGitCommand::execute(qpath("repo"));
    write_file("repo/latin1.txt", "caf\xe9 au lait\n");
    std::string binary = read_file("repo/data.bin");
    binary[10] = '\x7f';
    // A byte more too, so that git sees the change even when the file's time equals the index's.
    binary.push_back('\x7f');
    write_file("repo/data.bin", binary);
    write_file("repo/new file.txt", "untracked\n");
    write_file("repo/.git/info/exclude", "*.log\n");
    write_file("repo/build.log", "ignored, shown\n");
    const std::string indexBefore = git(repository_, {"ls-files", "--stage"});

    const auto latin1 = file("latin1.txt", Status::none, Status::modified);
    const Files unstaged{latin1, file("data.bin", Status::none, Status::modified),
                         file("new file.txt", Status::untracked, Status::untracked),
                         file("build.log", Status::ignored, Status::ignored), latin1};
    const GitResult<QByteArray> patch = WorkingDirectoryPatchGitCommand::execute(*gitModule, unstaged, false);
    ASSERT_TRUE(patch.has_value()) << patch.error().description().toStdString();
    EXPECT_TRUE(appliesToCleanClone(*patch));
    // The same file twice is in the patch once; the untracked file is a new file; the index is untouched.
    EXPECT_EQ(patch->count("diff --git a/latin1.txt"), 1);
    EXPECT_TRUE(patch->contains("new file mode"));
    EXPECT_TRUE(patch->contains("+++ b/build.log")) << patch->toStdString();
    EXPECT_TRUE(patch->contains("GIT binary patch"));
    EXPECT_EQ(git(repository_, {"ls-files", "--stage"}), indexBefore);

    // Staged: a rename and an edit, against HEAD, or against the commit before it while amending.
    git(repository_, {"checkout", "--quiet", "--", "."});
    git(repository_, {"mv", "old name.txt", "new name.txt"});
    write_file("repo/kept.txt", "one\ntwo\nthree\n");
    git(repository_, {"add", "kept.txt"});
    const Files staged{file("new name.txt", Status::renamed, Status::none, "old name.txt"),
                       file("kept.txt", Status::modified, Status::none)};
    const auto stagedPatch = WorkingDirectoryPatchGitCommand::execute(*gitModule, staged, false);
    ASSERT_TRUE(stagedPatch.has_value());
    EXPECT_TRUE(stagedPatch->contains("rename from old name.txt"));
    EXPECT_TRUE(appliesToCleanClone(*stagedPatch));
    const auto amendPatch = WorkingDirectoryPatchGitCommand::execute(*gitModule, staged, true);
    ASSERT_TRUE(amendPatch.has_value());
    EXPECT_FALSE(appliesToCleanClone(*amendPatch));
    EXPECT_TRUE(appliesToCleanClone(*amendPatch, "HEAD~"));

    ASSERT_TRUE(WorkingDirectoryPatchGitCommand::write(qpath("out.patch"), *amendPatch).has_value());
    EXPECT_EQ(read_file("out.patch"), amendPatch->toStdString());
    const GitResult<> failed =
        WorkingDirectoryPatchGitCommand::write(qpath("no/folder/out.patch"), *amendPatch);
    ASSERT_FALSE(failed.has_value());
    EXPECT_TRUE(failed.error().description().contains(qpath("no/folder/out.patch")));
}

TEST_F(WorkingDirectoryPatchGitCommandTest, DuplicatesGoButDifferentChangesOfAPathStay) {
    const auto a = file("a.txt", Status::none, Status::modified);
    const auto sameAsA = file("a.txt", Status::none, Status::modified);
    const auto aDeleted = file("a.txt", Status::none, Status::deleted);
    const auto b = file("b.txt", Status::modified, Status::none);
    const Files unique = WorkingDirectoryPatchGitCommand::uniqueFiles({a, b, sameAsA, aDeleted, b});
    ASSERT_EQ(unique.size(), 3u);
    EXPECT_EQ(unique[0], a);
    EXPECT_EQ(unique[1], b);
    EXPECT_EQ(unique[2], aDeleted);
}

} // namespace
