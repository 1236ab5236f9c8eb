/*
 * Runs the submodule diff command inside a real submodule and checks what it reports for a pair of
 * commits. The fixture builds a library with three commits, adds it to a main repository and opens
 * the clone at main/lib, so the ids taken from the library also resolve there. The tests then vary
 * the two ids, the dirty flag and the submodule's own settings. They read the resulting revisions,
 * counts, references, changed paths and issue rules.
 */
#include <memory>

#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/Submodules/GetSubmoduleDiffContentGitCommand.h"
#include "Git/RepositoryConfig.h"
#include "GitFixture.h"
#include "Models/BugtrackerCollection.h"
#include "Models/RepositoryReferences.h"

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Trimming drops a line end that may follow the id, so that only hex digits reach the parser.
Sha sha(const std::string& hex) {
    return Sha::fromHexString(qs(hex).trimmed()).value();
}

class GetSubmoduleDiffContentGitCommandTest : public tarn::test::GitFixture {
protected:
    void SetUp() override {
        GitFixture::SetUp();
        const std::string lib = init_repository("lib");
        first = commit_file(lib, "a.txt", "a\n", "first");
        second = commit_file(lib, "a.txt", "b\n", "second");
        third = commit_file(lib, "b.txt", "c\n", "third");
        const std::string main = init_repository("main");
        // git refuses the file protocol for submodule clones by default, so the setting is passed
        // for this one call. The clone's origin is then the local path of lib.
        git(main, {"-c", "protocol.file.allow=always", "submodule", "add", "--quiet", lib, "lib"});
        module = OpenRepositoryGitCommand::execute(qs(main + "/lib")).value();
        // The submodule as the main repository sees it: path "lib", modified in the index, with
        // the submodule flag set.
        file = std::make_shared<const ChangedFile>(std::nullopt, "lib", ChangedFile::Status::modified,
                                                   ChangedFile::Status::none, true);
    }

    std::string first, second, third;
    std::shared_ptr<const GitModule> module;
    std::shared_ptr<const ChangedFile> file;
};

TEST_F(GetSubmoduleDiffContentGitCommandTest, MovedAddedAndRemoved) {
    // From first to third the storage holds three rows because the source commit is listed too,
    // while the ahead count of 2 covers just second and third.
    const auto moved =
        GetSubmoduleDiffContentGitCommand::execute(module, sha(first), sha(third), false, file).value();
    ASSERT_NE(moved->srcRevision(), nullptr);
    ASSERT_NE(moved->dstRevision(), nullptr);
    EXPECT_EQ(moved->srcRevision()->header().message, "first");
    EXPECT_EQ(moved->dstRevision()->header().message, "third");
    EXPECT_EQ(moved->revisionStorage()->rowCount(), 3u);
    EXPECT_EQ(moved->behindAheadCount(), (BehindAheadCount{0, 2}));
    EXPECT_TRUE(moved->changedFilePaths().isEmpty());
    EXPECT_EQ(moved->references()->headOidHandle(), moved->dstRevision()->oidHandle());
    EXPECT_EQ(moved->references()->activeBranch(), nullptr);

    // A default Sha stands for a side that does not exist. The head reference follows the
    // destination, second, although the submodule has third checked out.
    const auto added =
        GetSubmoduleDiffContentGitCommand::execute(module, Sha{}, sha(second), false, file).value();
    EXPECT_EQ(added->srcRevision(), nullptr);
    EXPECT_EQ(added->srcSha(), std::nullopt);
    EXPECT_EQ(added->revisionStorage(), RevisionStorage::empty());
    EXPECT_EQ(added->behindAheadCount(), (BehindAheadCount{0, 0}));
    EXPECT_EQ(added->references()->headOidHandle(), added->dstRevision()->oidHandle());

    // With no destination there is no commit for HEAD to point at, so the references leave it out.
    const auto removed =
        GetSubmoduleDiffContentGitCommand::execute(module, sha(second), Sha{}, false, file).value();
    EXPECT_EQ(removed->dstRevision(), nullptr);
    EXPECT_FALSE(removed->references()->referenceStorage()->refs().contains("HEAD"));

    // A well-formed id that names no commit is an error, unlike the default Sha, which is a valid
    // absent side.
    const auto missing =
        GetSubmoduleDiffContentGitCommand::execute(module, sha(first), Sha{1, 2, 3, 4, 5}, false, file);
    ASSERT_FALSE(missing.has_value());
    EXPECT_TRUE(missing.error().is(ResultError::Kind::notFound));
}

TEST_F(GetSubmoduleDiffContentGitCommandTest, DirtySubmoduleListsEachPathOnce) {
    // a.txt differs both between HEAD and index and between index and working tree, so it turns up
    // in both lists. b.txt is edited before the move, so moved.txt is a staged rename with an
    // unstaged edit on top.
    write_file("main/lib/a.txt", "staged\n");
    git(path("main/lib"), {"add", "a.txt"});
    write_file("main/lib/a.txt", "and modified\n");
    write_file("main/lib/b.txt", "modified\n");
    git(path("main/lib"), {"mv", "b.txt", "moved.txt"});
    const auto dirty =
        GetSubmoduleDiffContentGitCommand::execute(module, sha(second), sha(third), true, file).value();
    QStringList paths = dirty->changedFilePaths();
    paths.sort();
    EXPECT_EQ(paths, (QStringList{"a.txt", "moved.txt"}));
}

// The status records are read by the status reader's parser: a rename counts by its new path, a path in
// both lists once, and a record that cannot be split not at all.
TEST_F(GetSubmoduleDiffContentGitCommandTest, ChangedPathsOfStatusRecords) {
    // The length is given because the NUL separators would otherwise end the text at the first
    // record: 9 + 9 + 11 + 8 + 12 + 2 = 51 bytes. The rename takes old.txt as its second field,
    // and "x" is too short for a record.
    const QByteArray porcelain("M  a.txt\0 M a.txt\0R  new.txt\0old.txt\0 D gone.txt\0x\0", 51);
    QStringList paths = GetSubmoduleDiffContentGitCommand::changedPaths(porcelain);
    paths.sort();
    EXPECT_EQ(paths, (QStringList{"a.txt", "gone.txt", "new.txt"}));
    EXPECT_TRUE(GetSubmoduleDiffContentGitCommand::changedPaths({}).isEmpty());
}

// The submodule's issue links follow its own remotes and settings: a GitHub remote gives the built-in
// rule, another remote gives no rule, and switched off in its settings there is none either.
TEST_F(GetSubmoduleDiffContentGitCommandTest, TheSubmodulesOwnIssueRules) {
    const auto without =
        GetSubmoduleDiffContentGitCommand::execute(module, sha(first), sha(third), false, file).value();
    ASSERT_NE(without->bugtrackers(), nullptr);
    EXPECT_TRUE(without->bugtrackers()->bugtrackers().empty());

    // Only the configured address changes and nothing is fetched. The same module object is used
    // again, so the command has to pick up the new remote on its next run.
    git(path("main/lib"), {"remote", "set-url", "origin", "https://github.com/example/lib.git"});
    const auto linked =
        GetSubmoduleDiffContentGitCommand::execute(module, sha(first), sha(third), false, file).value();
    ASSERT_NE(linked->bugtrackers(), nullptr);
    ASSERT_EQ(linked->bugtrackers()->bugtrackers().size(), 1u);
    EXPECT_EQ(linked->bugtrackers()->bugtrackers()[0].name(), "Global GitHub rule");

    // The setting must be saved before the command runs. The GitHub remote is still in place, so
    // the empty list comes from the switch alone.
    RepositoryConfig::Fields off;
    off.showBugtrackerLinks = false;
    ASSERT_TRUE(RepositoryConfig(off).save(*module));
    const auto switchedOff =
        GetSubmoduleDiffContentGitCommand::execute(module, sha(first), sha(third), false, file).value();
    EXPECT_TRUE(switchedOff->bugtrackers()->bugtrackers().empty());
}

} // namespace
