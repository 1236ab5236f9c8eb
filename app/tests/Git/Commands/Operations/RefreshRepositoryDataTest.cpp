/*
 * Refreshes a small real repository and checks which parts of the resulting snapshot are new and
 * which are taken over from the previous one. A test usually makes a first load, changes the
 * repository with git behind the opened module, then refreshes with the earlier snapshot and a set
 * of subdomains. Snapshots are shared and constant, so comparing the pointers tells "nothing
 * changed" from "equal but rebuilt". The later tests cover cancellation, collapsed commits, the
 * rebased branch's name, and settings or stashes that cannot be read.
 */
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Git/Commands/Operations/RefreshRepositoryDataGitCommand.h"
#include "GitRunSupport.h"
#include "RefreshTestSupport.h"

using tarn::test::OpenedRepository;
using tarn::test::openRepository;

namespace {

class RefreshRepositoryDataTest : public tarn::test::GitRunTest {
protected:
    // The two commits exist before the repository is opened, and the tests rely on that count: a
    // first load has two rows, and one more commit makes three.
    void SetUp() override {
        GitRunTest::SetUp();
        repo_ = init_repository();
        commit_file(repo_, "a.txt", "1", "first");
        commit_file(repo_, "a.txt", "2", "second");
        opened_ = openRepository(repo_);
    }

    // A null previous snapshot makes this a first load. Each call gets a fresh monitor, while the
    // module and the store stay those of the fixture, so successive snapshots refer to the same
    // store.
    GitResult<std::shared_ptr<const RepositoryData>>
    refresh(const std::shared_ptr<const RepositoryData>& previous, Subdomain subdomains,
            const WorktreeConfig& worktreeConfig = *WorktreeConfig::defaultConfig()) {
        auto monitor = JobMonitor::create();
        return RefreshRepositoryDataGitCommand::execute(*opened_.module, false, previous, {}, subdomains,
                                                        *RepositoryConfig::defaultConfig(), worktreeConfig,
                                                        *opened_.store, *monitor, defaults());
    }

    // ASSERT macros cannot be used in a function that returns a value, so a failed load is
    // reported here and gives null; callers have to check the pointer before using it.
    std::shared_ptr<const RepositoryData> firstLoad() {
        auto data = refresh(nullptr, Subdomain::all);
        EXPECT_TRUE(data.has_value()) << (data ? "" : data.error().description().toStdString());
        return data ? *data : nullptr;
    }

    std::string repo_;
    OpenedRepository opened_;
};

} // namespace

TEST_F(RefreshRepositoryDataTest, FirstLoadReadsEveryPart) {
    const auto data = firstLoad();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->revisionStorage()->rowCount(), 2u);
    EXPECT_TRUE(data->references()->activeBranch());
    EXPECT_EQ(data->references()->activeBranch()->fullReference(), QStringLiteral("refs/heads/main"));
    EXPECT_TRUE(data->gitConfigUpdateTime().has_value());
    EXPECT_FALSE(data->gitFlowSettings().has_value());
    EXPECT_FALSE(data->gitLfsInitialized());
    EXPECT_TRUE(data->topoOrder());
    EXPECT_TRUE(data->stashes()->items().empty());
}

// What the submodules' read gives is what a first load's snapshot holds, with or without submodules and for a
// file that does not read.
TEST_F(RefreshRepositoryDataTest, TheSubmodulesReadAloneAreThoseOfAFirstLoad) {
    struct Case {
        const char* name;
        // Without a value no file is written at all, which is a different case from an empty file.
        std::optional<std::string> modules;
        size_t count;
    };
    const Case cases[] = {
        {"no file", std::nullopt, 0},
        {"two submodules",
         "[submodule \"lib\"]\n\tpath = lib\n\turl = https://example.com/lib.git\n"
         "[submodule \"doc\"]\n\tpath = doc\n\turl = https://example.com/doc.git\n",
         2},
        {"not a configuration", "[submodule \"lib\"\n\tpath = lib\n", 0},
    };
    // The order matters: .gitmodules is overwritten by later cases and never removed, so the case
    // without a file has to come first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.modules)
            write_file("repo/.gitmodules", *c.modules);
        // A first load each time, so no submodules can be taken over from the round before.
        const auto data = firstLoad();
        ASSERT_TRUE(data);
        const auto read = RefreshRepositoryDataGitCommand::readSubmoduleStorage(*opened_.module);
        EXPECT_EQ(read->items().size(), c.count);
        // Compared by value, since the two were read separately and are different objects. The
        // count above keeps two equally wrong results from passing.
        EXPECT_EQ(*read, *data->submodules());
    }
}

TEST_F(RefreshRepositoryDataTest, UnchangedRepositoryGivesThePreviousSnapshotItself) {
    const auto data = firstLoad();
    ASSERT_TRUE(data);
    for (const Subdomain subdomains :
         {Subdomain::all, Subdomain::revisions, Subdomain::head | Subdomain::references}) {
        auto again = refresh(data, subdomains);
        ASSERT_TRUE(again.has_value());
        // Compares shared pointers: an equal but newly built snapshot would fail.
        EXPECT_EQ(*again, data) << subdomains.debugDescription().toStdString();
    }
}

TEST_F(RefreshRepositoryDataTest, NewBranchRenewsOnlyTheReferences) {
    const auto data = firstLoad();
    ASSERT_TRUE(data);
    // The branch points at the current commit, so the references change while the list of commits
    // does not.
    git(repo_, {"branch", "x"});

    auto next = refresh(data, Subdomain::head | Subdomain::references);
    ASSERT_TRUE(next.has_value());
    const auto& fresh = *next;
    ASSERT_NE(fresh, data);
    EXPECT_NE(fresh->references(), data->references());
    EXPECT_EQ(fresh->references()->localBranches().size(), 2u);
    // From here on the parts must be the very ones of the previous snapshot, including those that
    // were not asked for.
    EXPECT_EQ(fresh->gitConfig(), data->gitConfig());
    EXPECT_EQ(fresh->commitIterator(), data->commitIterator());
    EXPECT_EQ(fresh->revisionStorage(), data->revisionStorage());
    EXPECT_EQ(fresh->upstreamStatus(), data->upstreamStatus());
    EXPECT_EQ(fresh->remotes(), data->remotes());
    EXPECT_EQ(fresh->stashes(), data->stashes());
    EXPECT_EQ(fresh->submodules(), data->submodules());
    EXPECT_EQ(fresh->worktrees(), data->worktrees());
    EXPECT_EQ(fresh->collapseState(), data->collapseState());
    EXPECT_EQ(fresh->customCommands(), data->customCommands());
    EXPECT_EQ(fresh->bugtrackers(), data->bugtrackers());
}

// A remote added from a terminal: a refresh asked only for the references (as after a merge) leaves the
// remotes as they were, and the next refresh asked for them shows it, though the configuration's time was
// already seen.
TEST_F(RefreshRepositoryDataTest, ARemoteAddedOutsideShowsInTheNextRefreshAskedForRemotes) {
    const auto data = firstLoad();
    ASSERT_TRUE(data);
    ASSERT_TRUE(data->remotes()->items().empty());
    // This only writes to the configuration. Nothing is fetched, so the path need not exist.
    git(repo_, {"remote", "add", "added", "/nowhere/added.git"});
    const auto names = [](const RepositoryData& snapshot) {
        QStringList result;
        for (const Remote& remote : snapshot.remotes()->items())
            result << remote.name();
        return result;
    };
    // This refresh already takes the changed configuration but not the remotes. The next one
    // therefore cannot rely on the configuration's time alone to notice that they are out of date.
    auto references = refresh(data, Subdomain::head | Subdomain::references);
    ASSERT_TRUE(references.has_value());
    EXPECT_TRUE(names(**references).isEmpty());
    for (const Subdomain asked : {Subdomain::remotes, Subdomain::all}) {
        // Both rounds start from the same snapshot without the remote, so the second does not
        // profit from what the first one read.
        auto next = refresh(*references, asked);
        ASSERT_TRUE(next.has_value());
        EXPECT_EQ(names(**next), QStringList{"added"}) << asked.debugDescription().toStdString();
    }
}

// After the configuration changed (a push that set an upstream, git config in a terminal), the refresh that
// reads it gives a new snapshot, and the next one, with nothing changed, the same snapshot again, whatever
// the two were asked for: what the file watcher asks for on a change of the configuration, what the push,
// fetch and pull sheets ask for, the references alone, everything.
TEST_F(RefreshRepositoryDataTest, AnUnchangedRefreshAfterAConfigurationChangeGivesThePreviousSnapshot) {
    const Subdomain askedFor[] = {
        Subdomain::gitFlowSettings | Subdomain::bugTrackerSettings | Subdomain::customCommands,
        Subdomain::remotes | Subdomain::references,
        Subdomain::head | Subdomain::references,
        Subdomain::all,
    };
    auto data = firstLoad();
    ASSERT_TRUE(data);
    int change = 0;
    for (const Subdomain asked : askedFor) {
        const std::string described = asked.debugDescription().toStdString();
        // A different value each round, 1 to 4, so that the configuration's content really changes
        // and the value read back shows which change was taken.
        const QString value = QString::number(++change);
        git(repo_, {"config", "tarn.probe", value.toStdString()});
        auto taken = refresh(data, asked);
        ASSERT_TRUE(taken.has_value()) << described;
        EXPECT_NE(*taken, data) << described;
        EXPECT_EQ((*taken)->gitConfig()->value(QStringLiteral("tarn"), QStringLiteral("probe")), value)
            << described;
        auto again = refresh(*taken, asked);
        ASSERT_TRUE(again.has_value()) << described;
        EXPECT_EQ(*again, *taken) << described;
        // The next round starts from the latest snapshot. With the first one, it would differ by
        // several changes, and a new snapshot would prove nothing about the last of them.
        data = *again;
    }
}

// What a refresh was not asked for stays behind the configuration it took: through refreshes that find
// nothing changed, until the next refresh asked for it, which reads it; after that, nothing changed again.
TEST_F(RefreshRepositoryDataTest, APartLeftBehindTheConfigurationIsReadByTheNextRefreshAskedForIt) {
    // The two sets have no subdomain in common, so a refresh with one leaves the other's parts as
    // they were.
    const Subdomain watcher =
        Subdomain::gitFlowSettings | Subdomain::bugTrackerSettings | Subdomain::customCommands;
    const Subdomain sheet = Subdomain::remotes | Subdomain::references;
    const auto data = firstLoad();
    ASSERT_TRUE(data);
    git(repo_, {"remote", "add", "added", "/nowhere/added.git"});
    // The remote and the complete git-flow settings are both in the configuration before the first
    // refresh, which thus takes one change and leaves the other behind.
    for (const auto& [key, value] :
         std::vector<std::pair<std::string, std::string>>{{"gitflow.branch.master", "main"},
                                                          {"gitflow.branch.develop", "develop"},
                                                          {"gitflow.prefix.feature", "feature/"},
                                                          {"gitflow.prefix.release", "release/"},
                                                          {"gitflow.prefix.hotfix", "hotfix/"},
                                                          {"gitflow.prefix.versiontag", "v"}})
        git(repo_, {"config", key, value});
    // Dereferences the result and then the snapshot pointer, so it may only be called once
    // has_value() is checked.
    const auto remoteCount = [](const auto& snapshot) { return (*snapshot)->remotes()->items().size(); };

    auto watched = refresh(data, watcher);
    ASSERT_TRUE(watched.has_value());
    EXPECT_EQ(remoteCount(watched), 0u);
    EXPECT_TRUE((*watched)->gitFlowSettings());
    // The remote is still unread at this point, yet that must not make a new snapshot for a caller
    // who did not ask for remotes.
    auto watchedAgain = refresh(*watched, watcher);
    ASSERT_TRUE(watchedAgain.has_value());
    EXPECT_EQ(*watchedAgain, *watched);

    auto pushed = refresh(*watchedAgain, sheet);
    ASSERT_TRUE(pushed.has_value());
    EXPECT_EQ(remoteCount(pushed), 1u);
    EXPECT_EQ((*pushed)->gitFlowSettings(), (*watched)->gitFlowSettings());
    // Nothing is left behind any more, so each set, asked from the same snapshot, gives that
    // snapshot back.
    for (const Subdomain asked : {sheet, watcher, Subdomain::all}) {
        auto again = refresh(*pushed, asked);
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(*again, *pushed) << asked.debugDescription().toStdString();
    }
}

TEST_F(RefreshRepositoryDataTest, NewCommitRenewsTheCommitPage) {
    const auto data = firstLoad();
    ASSERT_TRUE(data);
    commit_file(repo_, "b.txt", "3", "third");

    auto next = refresh(data, Subdomain::all);
    ASSERT_TRUE(next.has_value());
    EXPECT_NE(*next, data);
    EXPECT_NE((*next)->revisionStorage(), data->revisionStorage());
    EXPECT_NE((*next)->commitIterator(), data->commitIterator());
    EXPECT_EQ((*next)->revisionStorage()->rowCount(), 3u);
    // A commit does not touch the configuration, so the remotes are shared even though everything
    // was asked for.
    EXPECT_EQ((*next)->remotes(), data->remotes());
}

TEST_F(RefreshRepositoryDataTest, HidingStashesRenewsTheStashList) {
    const auto data = firstLoad();
    ASSERT_TRUE(data);
    WorktreeConfig::Fields fields;
    fields.hideStashes = true;
    // Only the head is asked for and the repository has no stash. The changed worktree setting
    // alone has to renew the list, so the settings count as input beside the subdomains.
    auto next = refresh(data, Subdomain::head, WorktreeConfig(fields));
    ASSERT_TRUE(next.has_value());
    EXPECT_NE(*next, data);
    EXPECT_NE((*next)->stashes(), data->stashes());
    EXPECT_FALSE((*next)->showStashesInRevisionList());
}

TEST_F(RefreshRepositoryDataTest, CanceledRefreshEndsWithCanceled) {
    // Calls execute() directly because refresh() makes its own monitor, which a test could not
    // cancel beforehand.
    auto monitor = JobMonitor::create();
    monitor->cancel();
    auto data = RefreshRepositoryDataGitCommand::execute(
        *opened_.module, false, nullptr, {}, Subdomain::all, *RepositoryConfig::defaultConfig(),
        *WorktreeConfig::defaultConfig(), *opened_.store, *monitor, defaults());
    ASSERT_FALSE(data.has_value());
    EXPECT_TRUE(data.error().is(ResultError::Kind::canceled));
}

TEST_F(RefreshRepositoryDataTest, CollapseStateTakesOnlyLowerCaseFullIds) {
    // Cuts off the newline after the 40 digits, which would otherwise become part of the id.
    const std::string head = git(repo_, {"rev-parse", "HEAD"}).substr(0, 40);
    WorktreeConfig::Fields fields;
    fields.collapseAllMode = true;
    // Three spellings of one commit: the full id, the same in upper case, and its first 39 digits.
    // Only the first is accepted, hence one handle below.
    fields.collapseToggledShas = {QString::fromStdString(head), QString::fromStdString(head).toUpper(),
                                  QString::fromStdString(head.substr(0, 39))};
    auto data = refresh(nullptr, Subdomain::all, WorktreeConfig(fields));
    ASSERT_TRUE(data.has_value());
    const auto& state = *(*data)->collapseState();
    EXPECT_TRUE(state.collapseAllMode());
    ASSERT_EQ(state.toggledHandles().size(), 1u);
    // A handle has a meaning only in the store that gave it out, so it is turned back into an id
    // through the store the refresh used.
    EXPECT_EQ(opened_.store->sha(*state.toggledHandles().begin()).hexString().toStdString(), head);
}

TEST_F(RefreshRepositoryDataTest, RebasedBranchComesFromTheHeadNameFiles) {
    const std::string gitDir = repo_ + "/.git";
    EXPECT_FALSE(RefreshRepositoryDataGitCommand::readRebasedBranchName(*opened_.module));
    // A bare id is not a branch name, so this file is passed over and the one in rebase-apply
    // answers.
    write_file(gitDir + "/rebase-merge/head-name", "0123456789012345678901234567890123456789\n");
    write_file(gitDir + "/rebase-apply/head-name", "refs/heads/other\n");
    EXPECT_EQ(RefreshRepositoryDataGitCommand::readRebasedBranchName(*opened_.module),
              QStringLiteral("refs/heads/other"));
    // With a branch name in both files, rebase-merge wins. The full reference is returned, without
    // the file's newline.
    write_file(gitDir + "/rebase-merge/head-name", "refs/heads/topic\n");
    EXPECT_EQ(RefreshRepositoryDataGitCommand::readRebasedBranchName(*opened_.module),
              QStringLiteral("refs/heads/topic"));
}

TEST_F(RefreshRepositoryDataTest, ARepositoryWithoutGitFlowLogsNoWarning) {
    // Has to exist before the refresh, so that it catches the lines logged during it.
    tarn::test::LogCapture log;
    auto data = refresh(nullptr, Subdomain::all);
    ASSERT_TRUE(data.has_value());
    EXPECT_FALSE((*data)->gitFlowSettings());
    for (const auto& line : log.lines()) {
        EXPECT_LT(line.level, spdlog::level::warn) << line.text;
        // Holds for lines of every level: a repository that never used git-flow should not mention
        // it at all.
        EXPECT_EQ(line.text.find("gitflow"), std::string::npos) << line.text;
    }
}

TEST_F(RefreshRepositoryDataTest, BrokenGitFlowSettingsAreLoggedAndLeftOut) {
    // One key out of the six makes the settings incomplete rather than absent, which is what
    // separates this warning from the silent case above.
    git(repo_, {"config", "gitflow.branch.master", "main"});
    tarn::test::LogCapture log;
    auto data = refresh(nullptr, Subdomain::all);
    ASSERT_TRUE(data.has_value());
    EXPECT_FALSE((*data)->gitFlowSettings());
    EXPECT_EQ(
        log.linesContaining("Failed to read gitflow settings: gitflow is not properly installed").size(), 1u);

    // Together with the master branch set earlier, these five complete the settings.
    for (const auto& [key, value] :
         std::vector<std::pair<std::string, std::string>>{{"gitflow.branch.develop", "develop"},
                                                          {"gitflow.prefix.feature", "feature/"},
                                                          {"gitflow.prefix.release", "release/"},
                                                          {"gitflow.prefix.hotfix", "hotfix/"},
                                                          {"gitflow.prefix.versiontag", "v"}})
        git(repo_, {"config", key, value});
    // Starts from the snapshot without settings, which shows that a failed read is not kept once
    // the configuration has changed.
    auto next = refresh(*data, Subdomain::gitFlowSettings);
    ASSERT_TRUE(next.has_value());
    ASSERT_TRUE((*next)->gitFlowSettings());
    EXPECT_EQ((*next)->gitFlowSettings()->developBranch, QStringLiteral("develop"));
    EXPECT_EQ((*next)->gitFlowSettings()->versionTag, QStringLiteral("v"));
}

TEST_F(RefreshRepositoryDataTest, UnreadableStashListIsLoggedAndShownEmpty) {
    // A stash entry that names a blob instead of a commit.
    const std::string blob = git(repo_, {"hash-object", "-w", "a.txt"}).substr(0, 40);
    write_file(repo_ + "/.git/refs/stash", blob + "\n");
    // Git lists stashes from this log, so the reference alone would give an empty list without an
    // error. The line holds the old id, the new id, the identity with its time, and after a tab
    // the message.
    write_file(repo_ + "/.git/logs/refs/stash",
               std::string(40, '0') + " " + blob +
                   " A U Thor <author@example.com> 1700000000 +0000\tWIP on main\n");
    tarn::test::LogCapture log;
    auto data = refresh(nullptr, Subdomain::all);
    // The failure stays within its part: the refresh as a whole succeeds, with an empty stash list
    // and a single log line.
    ASSERT_TRUE(data.has_value());
    EXPECT_TRUE((*data)->stashes()->items().empty());
    EXPECT_EQ(log.linesContaining("Failed to read stashes: ").size(), 1u);
}
