// The commits of a merge, walked through the library, against git's own topological order.

#include <string>
#include <vector>

#include <QStringList>

#include <gtest/gtest.h>

#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/Revision/GetMergedRevisionsGitCommand.h"
#include "GitRunSupport.h"

namespace {

// Gives each test the same history with a merge inside a merged branch, the opened module, and a
// commit store. The walk fills a RevisionStorage with handles, and the tests turn these back into
// ids through that same store to compare them with what git prints.
class GetMergedRevisionsGitCommandTest : public tarn::test::GitRunTest {
protected:
    // base, two commits of a side line that itself merges a topic, two commits of the main line, the merge.
    void SetUp() override {
        // An override replaces the base version, so the base set-up has to be called explicitly,
        // and before the repository is made.
        tarn::test::GitRunTest::SetUp();
        repository_ = init_repository();
        commit_file(repository_, "base.txt", "base\n", "Base");
        git(repository_, {"checkout", "-q", "-b", "side"});
        commit_file(repository_, "s1.txt", "1\n", "Side one");
        git(repository_, {"checkout", "-q", "-b", "topic"});
        commit_file(repository_, "t1.txt", "1\n", "Topic one");
        git(repository_, {"checkout", "-q", "side"});
        commit_file(repository_, "s2.txt", "2\n", "Side two");
        // Side two was committed after topic branched off, so the two lines really diverge here
        // and the walk has to order a fork within the side branch.
        git(repository_, {"merge", "-q", "--no-ff", "-m", "Merge topic", "topic"});
        git(repository_, {"checkout", "-q", "main"});
        commit_file(repository_, "m1.txt", "1\n", "Main one");
        commit_file(repository_, "m2.txt", "2\n", "Main two");
        git(repository_, {"merge", "-q", "--no-ff", "-m", "Merge side", "side"});
        // Kept without its line break because gitOrder() appends "^1" and "^2" directly to it.
        merge_ = line(git(repository_, {"rev-parse", "HEAD"}));
        module_ = *OpenRepositoryGitCommand::execute(QString::fromStdString(repository_));
        store_ = std::make_unique<CommitStore>(*module_);
    }

    // Cuts only line ends, so "abc\r\n" becomes "abc" and inner spaces stay. The empty() test
    // comes first because back() must not be called on an empty string.
    static std::string line(std::string text) {
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        return text;
    }

    // What git lists from the merge in topological order, down to and including its parents' merge base.
    QStringList gitOrder() {
        const std::string base = line(git(repository_, {"merge-base", merge_ + "^1", merge_ + "^2"}));
        QStringList order;
        for (const QString& id :
             QString::fromStdString(git(repository_, {"rev-list", "--topo-order", merge_}))
                 .split('\n', Qt::SkipEmptyParts)) {
            // The id is added before it is compared, so the merge base itself is the last entry of
            // the list.
            order.push_back(id);
            if (id.toStdString() == base)
                break;
        }
        return order;
    }

    // A handle has meaning only together with the store that the walk was given, so store_ does
    // the translation. Row order is kept, which lets the result be compared directly with git's
    // list.
    QStringList walked(const RevisionStorage& storage) {
        QStringList ids;
        for (const OidHandle handle : storage.handles())
            ids.push_back(store_->sha(handle).hexString());
        return ids;
    }

    Sha sha(const std::string& hex) { return *Sha::fromHexString(QString::fromStdString(hex)); }

    std::string repository_;
    std::string merge_;
    std::shared_ptr<const GitModule> module_;
    // Built from *module_ and declared after it, so it is destroyed first, while the module member
    // still exists.
    std::unique_ptr<CommitStore> store_;
};

TEST_F(GetMergedRevisionsGitCommandTest, TheRowsOfAMergeAreGitsTopologicalOrderDownToTheMergeBase) {
    JobMonitor monitor;
    const auto result = GetMergedRevisionsGitCommand::execute(*module_, sha(merge_), *store_, monitor);
    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
    EXPECT_FALSE(result->truncated);
    const QStringList expected = gitOrder();
    // Seven commits after Base (three on side and topic, their merge, two on main, the final
    // merge) plus Base itself. The fixed count keeps the next comparison from passing on two lists
    // that are both empty or cut short.
    EXPECT_EQ(expected.size(), 8);
    EXPECT_EQ(walked(*result->storage), expected);
    // Each row keeps its commit's parents in order.
    const RevisionStorage& storage = *result->storage;
    for (size_t row = 0; row < storage.rowCount(); ++row) {
        QStringList parents;
        for (const OidHandle parent : storage.parents(static_cast<int64_t>(row)))
            parents.push_back(store_->sha(parent).hexString());
        const std::string id = walked(storage)[static_cast<qsizetype>(row)].toStdString();
        // With --parents git prints the commit's id followed by its parents, so mid(1) drops the
        // commit. For Base nothing remains, and the stored row must have no parents either.
        const QStringList fromGit =
            QString::fromStdString(line(git(repository_, {"rev-list", "--parents", "-n", "1", id})))
                .split(' ', Qt::SkipEmptyParts)
                .mid(1);
        EXPECT_EQ(parents, fromGit) << id;
    }
}

TEST_F(GetMergedRevisionsGitCommandTest, TheWalkStopsAtItsBoundAndWhenCanceled) {
    JobMonitor monitor;
    // Eight commits could be listed, so a bound of 3 cuts the walk short. That is a success marked
    // as truncated, and the rows kept start with the merge.
    const auto bounded = GetMergedRevisionsGitCommand::execute(*module_, sha(merge_), *store_, monitor, 3);
    ASSERT_TRUE(bounded.has_value());
    EXPECT_TRUE(bounded->truncated);
    EXPECT_EQ(bounded->storage->rowCount(), 3u);
    EXPECT_EQ(walked(*bounded->storage).front().toStdString(), merge_);

    // Canceled before the walk begins. Unlike reaching the bound, this gives an error and no
    // partial list.
    JobMonitor canceled;
    canceled.cancel();
    const auto stopped = GetMergedRevisionsGitCommand::execute(*module_, sha(merge_), *store_, canceled);
    ASSERT_FALSE(stopped.has_value());
    EXPECT_EQ(stopped.error().kind(), ResultError::Kind::canceled);
}

TEST_F(GetMergedRevisionsGitCommandTest, UnrelatedHistoriesEndAtTheBoundNotAtTheRoot) {
    git(repository_, {"checkout", "-q", "--orphan", "other"});
    // An orphan branch starts without a parent but with main's files still in the index. Clearing
    // the index lets the new history begin from nothing, while the files stay on disk.
    git(repository_, {"rm", "-rq", "--cached", "."});
    for (int index = 0; index < 6; ++index)
        commit_file(repository_, "o" + std::to_string(index) + ".txt", "o\n",
                    "Other " + std::to_string(index));
    // -f lets main's versions replace the files that `rm --cached` left in the working directory.
    git(repository_, {"checkout", "-q", "-f", "main"});
    // Git refuses to merge histories without a common ancestor unless this option is given.
    git(repository_, {"merge", "-q", "--no-ff", "--allow-unrelated-histories", "-m", "Merge other", "other"});
    const std::string joined = line(git(repository_, {"rev-parse", "HEAD"}));
    JobMonitor monitor;
    // module_ was opened in SetUp, before these commits existed, so the walk also has to find
    // objects added since then.
    const auto whole = GetMergedRevisionsGitCommand::execute(*module_, sha(joined), *store_, monitor);
    ASSERT_TRUE(whole.has_value());
    // Nothing is shared: without a bound the walk lists both histories whole.
    EXPECT_FALSE(whole->truncated);
    // Eight commits of main, six of other and the joining merge make 15. Comparing with git's own
    // count shows that both roots were reached.
    EXPECT_EQ(
        whole->storage->rowCount(),
        static_cast<size_t>(
            QString::fromStdString(git(repository_, {"rev-list", "--count", joined})).trimmed().toInt()));
    const auto bounded = GetMergedRevisionsGitCommand::execute(*module_, sha(joined), *store_, monitor, 5);
    ASSERT_TRUE(bounded.has_value());
    EXPECT_TRUE(bounded->truncated);
    EXPECT_EQ(bounded->storage->rowCount(), 5u);
}

} // namespace
