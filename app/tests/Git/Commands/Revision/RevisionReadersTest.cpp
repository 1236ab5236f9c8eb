#include <memory>
#include <vector>

#include "Extensions/Bt/BtOid.h"
#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/Log/GetLastCommitDateGitCommand.h"
#include "Git/Commands/Log/GetRevisionsForPatchGitCommand.h"
#include "Git/Commands/Repository/GetReferencesGitCommand.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/Revision/CreateCommitIteratorGitCommand.h"
#include "Git/Commands/Revision/LoadRevisions.h"
#include "Git/GitConfigFile.h"
#include "GitFixture.h"

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

Sha sha(const std::string& hex) {
    return Sha::fromHexString(qs(hex).trimmed()).value();
}

class RevisionReadersTest : public tarn::test::GitFixture {
protected:
    std::shared_ptr<const GitModule> open(const std::string& folder) {
        return OpenRepositoryGitCommand::execute(qs(folder)).value();
    }
    // The commits of the walk's whole first batch, in its order, with the order preference given.
    static std::vector<Sha> walk(const GitModule& module, const ReferenceStorage& references,
                                 bool topological, CommitStore& store) {
        JobMonitor monitor;
        const auto iterator =
            CreateCommitIteratorGitCommand::execute(module, references, topological, false, store, monitor)
                .value();
        BtCommitBatch batch{};
        BtCommitIterator next{};
        EXPECT_EQ(bt_commit_iterator_fetch(iterator->handle(), 0, 1, nullptr, 0, store.handle(), nullptr,
                                           &batch, &next),
                  BT_RESULT_SUCCESS);
        std::vector<Sha> order;
        // Each commit starts its entry, its parents follow it.
        for (uint64_t i = 0; i < batch.starts_len; ++i)
            order.push_back(store.sha(batch.entries[batch.starts[i]]));
        bt_commit_batch_free(&batch);
        bt_commit_iterator_free(&next);
        return order;
    }
};

TEST_F(RevisionReadersTest, StartingCommitsAndTheWalk) {
    const std::string origin = init_repository("origin");
    const std::string first = commit_file(origin, "a.txt", "a\n", "first");
    git(root(), {"clone", "--quiet", origin, path("clone")});
    const std::string clone = path("clone");
    const std::string local = commit_file(clone, "b.txt", "b\n", "local");
    git(clone, {"tag", "v1", first});
    const std::string detached = commit_file(clone, "c.txt", "c\n", "third");
    git(clone, {"checkout", "--quiet", "--detach", detached});
    git(clone, {"branch", "--quiet", "-f", "main", local});

    const auto module = open(clone);
    CommitStore store(*module);
    const auto config = readGitConfig(module->gitConfigUrl()).value();
    const auto references = GetReferencesGitCommand::execute(*module, *config, false, store).value();

    // Local, remote (origin/HEAD left out), tag, HEAD.
    const std::vector<Sha> tips = CreateCommitIteratorGitCommand::startingCommits(*references, store);
    EXPECT_EQ(tips, (std::vector<Sha>{sha(local), sha(first), sha(first), sha(detached)}));

    for (const bool topological : {true, false})
        EXPECT_EQ(walk(*module, *references, topological, store).size(), 3u);

    // Without a commit-graph the walk is read when it is made; a canceled job stops it there.
    JobMonitor canceled;
    canceled.cancel();
    const auto stopped =
        CreateCommitIteratorGitCommand::execute(*module, *references, true, false, store, canceled);
    ASSERT_FALSE(stopped);
    EXPECT_TRUE(stopped.error().is(ResultError::Kind::canceled));
}

// The order preference reaches the walk: in date order the newest commit of either branch comes next; in
// topological order a branch's line is followed down before the other branch's newer commit.
TEST_F(RevisionReadersTest, TheOrderPreferenceDecidesTheWalksOrder) {
    const std::string repository = init_repository();
    const std::string base = commit_file(repository, "a.txt", "a\n", "base");
    git(repository, {"checkout", "--quiet", "-b", "x"});
    const std::string x1 = commit_file(repository, "x.txt", "1\n", "x1");
    git(repository, {"checkout", "--quiet", "-b", "y", base});
    const std::string y1 = commit_file(repository, "y.txt", "1\n", "y1");
    git(repository, {"checkout", "--quiet", "x"});
    const std::string x2 = commit_file(repository, "x.txt", "2\n", "x2");
    const auto module = open(repository);
    CommitStore store(*module);
    const auto config = readGitConfig(module->gitConfigUrl()).value();
    const auto references = GetReferencesGitCommand::execute(*module, *config, false, store).value();

    EXPECT_EQ(walk(*module, *references, false, store),
              (std::vector<Sha>{sha(x2), sha(y1), sha(x1), sha(base)}));
    EXPECT_EQ(walk(*module, *references, true, store),
              (std::vector<Sha>{sha(x2), sha(x1), sha(y1), sha(base)}));
}

TEST_F(RevisionReadersTest, HeadersThroughTheLibrary) {
    const std::string repository = init_repository();
    const std::string first = commit_file(repository, "a.txt", "a\n", "first\n\nbody");
    const std::string second = commit_file(repository, "a.txt", "b\n", "second");
    const auto module = open(repository);
    CommitStore store(*module);

    EXPECT_TRUE(loadRevisions(*module, {}, {}, store).value().empty());
    const std::vector<OidHandle> handles{store.oidHandle(sha(second)), store.oidHandle(sha(first))};
    const auto revisions = loadRevisions(*module, {sha(second), sha(first)}, handles, store).value();
    ASSERT_EQ(revisions.size(), 2u);
    EXPECT_EQ(revisions[0]->sha(), sha(second));
    EXPECT_EQ(revisions[0]->header().message, "second");
    EXPECT_FALSE(revisions[0]->header().hasBody);
    EXPECT_TRUE(revisions[1]->header().hasBody);
    EXPECT_EQ(revisions[0]->header().author.get(), revisions[1]->header().author.get());
    EXPECT_EQ(revisions[1]->header().authorDate.toSecsSinceEpoch(),
              qs(git(repository, {"log", "-1", "--format=%at", first})).trimmed().toLongLong());

    const auto missing = loadRevisions(*module, {}, {store.oidHandle(Sha{1, 2, 3, 4, 5})}, store);
    ASSERT_FALSE(missing.has_value());
    EXPECT_TRUE(missing.error().is(ResultError::Kind::notFound)) << missing.error().message().toStdString();
}

TEST_F(RevisionReadersTest, LastCommitDate) {
    const std::string repository = init_repository();
    const auto module = open(repository);
    EXPECT_EQ(GetLastCommitDateGitCommand::execute(*module), std::nullopt);
    commit_file(repository, "a.txt", "a\n", "first");
    EXPECT_EQ(GetLastCommitDateGitCommand::execute(*module)->toSecsSinceEpoch(),
              qs(git(repository, {"log", "-1", "--format=%at"})).trimmed().toLongLong());

    const struct {
        const char* output;
        std::optional<int64_t> seconds;
    } cases[] = {{"42\n", 42},
                 {"+0", 0},
                 {"-60", -60},
                 {"", std::nullopt},
                 {"12a", std::nullopt},
                 {"+", std::nullopt},
                 {"99999999999999999999", std::nullopt}};
    for (const auto& entry : cases) {
        const auto date = GetLastCommitDateGitCommand::parse(entry.output);
        EXPECT_EQ(date ? std::optional<int64_t>(date->toSecsSinceEpoch()) : std::nullopt, entry.seconds)
            << entry.output;
    }
}

TEST_F(RevisionReadersTest, CommitsForPatches) {
    const std::string repository = init_repository();
    const std::string first = commit_file(repository, "a.txt", "a\n", "first");
    const std::string second = commit_file(repository, "a.txt", "b\n", "second");
    const std::string third = commit_file(repository, "a.txt", "c\n", "with F|!- inside");
    const std::string fourth = commit_file(repository, "a.txt", "d\n", "fourth");
    const auto module = open(repository);
    CommitStore store(*module);

    const auto one =
        GetRevisionsForPatchGitCommand::execute(*module, sha(second), std::nullopt, store).value();
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0]->sha(), sha(second));
    EXPECT_EQ(one[0]->header().message, "second");
    EXPECT_EQ(store.sha(one[0]->oidHandle()), sha(second));

    // From the oldest selected commit itself; the subject with the separator is dropped.
    const auto range =
        GetRevisionsForPatchGitCommand::execute(*module, sha(fourth), sha(second), store).value();
    std::vector<Sha> ids;
    for (const auto& revision : range)
        ids.push_back(revision->sha());
    EXPECT_EQ(ids, (std::vector<Sha>{sha(fourth), sha(second)}));
    EXPECT_EQ(range[0]->header().author.get(), range[1]->header().author.get());

    const auto bad = GetRevisionsForPatchGitCommand::parse(QString(40, 'A') + "F|!-x", store);
    ASSERT_FALSE(bad.has_value());
    EXPECT_EQ(bad.error().message(), "Cannot parse SHA in '" + QString(40, 'A') + "'");
    (void)first;
    (void)third;
}

} // namespace
