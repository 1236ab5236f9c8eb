/*
 * Checks the small readers beneath the repository state: numbers, ids and rebase lists read from
 * files, and the lookup of a reference for a commit, a handle or a name. The first test needs only
 * plain files; the second builds a repository and reads its references into a storage that the
 * lookups search.
 */
#include <string>

#include <gtest/gtest.h>

#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/RepositoryStatus/GetRepositoryStateGitCommand.h"
#include "Git/Commands/RepositoryStatus/RepositoryStateFiles.h"
#include "GitRunSupport.h"

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

class RepositoryStateFilesTest : public tarn::test::GitRunTest {};

TEST_F(RepositoryStateFilesTest, SmallFiles) {
    const std::string id = "0123456789abcdef0123456789abcdef01234567";
    const struct {
        std::string content;
        // No value means the whole content was rejected. A sign and a trailing line break are
        // accepted, "3a" is not cut down to 3, and the twenty nines exceed the 64-bit range and
        // are refused rather than clamped.
        std::optional<int64_t> number;
    } numbers[] = {{"+3", 3},          {"3\n", 3},
                   {"-2", -2},         {"3a", std::nullopt},
                   {"", std::nullopt}, {"99999999999999999999", std::nullopt}};
    for (const auto& testCase : numbers) {
        write_file("n", testCase.content);
        EXPECT_EQ(readIntFromFile(qs(path("n"))), testCase.number) << testCase.content;
    }
    EXPECT_EQ(readIntFromFile(qs(path("absent"))), std::nullopt);
    write_file("sha", id + "\n   ");
    EXPECT_EQ(readShaFromFile(qs(path("sha")))->hexString().toStdString(), id);
    // The same id in capital letters is not accepted.
    write_file("upper", "0123456789ABCDEF0123456789ABCDEF01234567");
    EXPECT_FALSE(readShaFromFile(qs(path("upper"))).has_value());

    write_file("todo", "p " + id + " subject\n" + "p " + id.substr(0, 38) + "\n" + "u " + id + " refs\n" +
                           "x " + id + " exec\n" + "^ " + id + " comment\n" + "s " + id + " squash\n");
    // Only two of the six lines count, and the count and the list must agree. An absent file gives
    // no value, which differs from a count of 0.
    EXPECT_EQ(getRebaseTodoCount(qs(path("todo"))), 2);
    EXPECT_EQ(getRebaseTodoList(qs(path("todo"))).size(), 2u);
    EXPECT_EQ(getRebaseTodoCount(qs(path("absent"))), std::nullopt);
}

TEST_F(RepositoryStateFilesTest, ReferencesForCommits) {
    const std::string repo = init_repository();
    const std::string first = commit_file(repo, "a.txt", "a\n", "first");
    git(repo, {"branch", "backup/feature"});
    git(repo, {"branch", "feature"});
    const std::string second = commit_file(repo, "b.txt", "b\n", "second");
    git(repo, {"checkout", "-q", "--detach"});
    const auto module = OpenRepositoryGitCommand::execute(qs(repo));
    ASSERT_TRUE(module.has_value());
    CommitStore store(**module);
    const auto storage = GetRepositoryStateGitCommand::readReferenceStorage(**module, store);
    ASSERT_TRUE(storage.has_value());
    const Sha firstSha = *Sha::fromHexString(qs(first));
    const auto bySha = findReferenceBySha(firstSha, **storage, store);
    // Two branches point at the first commit, and the two lookups choose differently: the one by
    // id gives feature, the one by handle gives backup/feature, which sorts first.
    EXPECT_EQ(bySha->fullReference(), "refs/heads/feature");
    const auto byHandle = findReferenceByOidHandle(store.oidHandle(firstSha), **storage, store);
    EXPECT_EQ(byHandle->fullReference(), "refs/heads/backup/feature");
    EXPECT_EQ(byHandle->name(), "backup/feature");
    // HEAD is detached at the commit main points at; a commit without any reference is detached.
    const auto head = findReferenceByName("HEAD", **storage, store);
    ASSERT_TRUE(head.has_value());
    EXPECT_EQ((*head)->fullReference(), "refs/heads/main");
    git(repo, {"branch", "-q", "-D", "feature", "backup/feature"});
    // The storage is a snapshot, so the deleted branches disappear only with a new read.
    const auto fresh = GetRepositoryStateGitCommand::readReferenceStorage(**module, store);
    ASSERT_TRUE(fresh.has_value());
    const auto detached = findReferenceBySha(firstSha, **fresh, store);
    EXPECT_EQ(detached->fullReference(), "");
    EXPECT_EQ(detached->name().toStdString(), first.substr(0, 7));
    const auto missing = findReferenceByName("CHERRY_PICK_HEAD", **fresh, store);
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().message(), "'CHERRY_PICK_HEAD' not found in references");
    EXPECT_EQ(readShaOfReference("refs/heads/main", **fresh, store)->hexString().toStdString(), second);
    // The prefix of a remote branch is cut off, while a name under refs/bisect stays whole.
    EXPECT_EQ(shortReferenceName("refs/remotes/origin/main"), "origin/main");
    EXPECT_EQ(shortReferenceName("refs/bisect/bad"), "refs/bisect/bad");

    write_file("bad-id", "NOPE");
    const auto parse = findReferenceByShaFile(qs(path("bad-id")), **fresh, store);
    ASSERT_FALSE(parse.has_value());
    EXPECT_EQ(parse.error().message(), "Failed to parse SHA in 'NOPE'");
    const auto absent = findReferenceByShaFile(qs(path("absent")), **fresh, store);
    ASSERT_FALSE(absent.has_value());
    // A file that is not there and a file with bad content must remain distinguishable. Only the
    // first counts as not found, and a successful result does not count either.
    EXPECT_TRUE(isFileNotFoundError(gitFailure(absent.error())));
    EXPECT_FALSE(isFileNotFoundError(gitFailure(parse.error())));
    EXPECT_FALSE(isFileNotFoundError(RepositoryState{}));
}

} // namespace
