// What the push sheet lists and pushes, read from repositories made by git: the destinations and their
// first choice, the remotes and branches chosen first, and the git arguments of each choice.

#include <gtest/gtest.h>

#include "Controllers/Sheets/Remotes/PushSheetModel.h"
#include "Controllers/Sheets/Remotes/RemoteJobs.h"
#include "Git/Commands/Remotes/PushGitCommand.h"
#include "RemoteSheetTestSupport.h"

namespace {

// Checks the push choices from reading a repository to the finished git command line, with no
// window involved. The fixture builds a local clone with two remotes. Tests read it into a
// Contents value, turn a remote and a branch into a destination list, turn one entry into a
// request, and turn the request into arguments or a real push. The Contents value is a snapshot,
// so git changes made after it was read do not show in it, and the last test depends on that.
class PushSheetModelTest : public tarn::test::RemoteSheetTest {
protected:
    // "local" with the remotes origin and upstream (the same bare repository), and the branches main
    // (tracking origin/main), topic (no upstream), work (tracking upstream/feature) and review.
    void SetUp() override {
        // The base set-up has to come first, since the steps after it work on the clone "local"
        // and the bare repository under "served".
        RemoteSheetTest::SetUp();
        // Puts a commit on a second remote branch, feature, so that the remote has a branch other
        // than main to list and to track.
        advanceRemote("f.txt", "feature");
        git("local", {"remote", "add", "upstream", path("served/remote.git")});
        // Both remotes are fetched before the branches are made, because "--track" needs
        // upstream/feature to exist as a remote-tracking branch.
        git("local", {"fetch", "--quiet", "--all"});
        git("local", {"branch", "--quiet", "topic"});
        git("local", {"branch", "--quiet", "--track", "work", "upstream/feature"});
        git("local", {"branch", "--quiet", "review"});
        // Opened last, so that the controller starts from the finished set of remotes and
        // branches.
        openLocal();
    }

    // Reads anew on each call. A failed read is recorded as a non-fatal failure and gives empty
    // Contents, so the caller's own checks still run.
    PushSheetModel::Contents contents() {
        auto read = PushSheetModel::read(*controller_->gitModule(), *controller_->commitStore());
        EXPECT_TRUE(read.has_value());
        return read ? *read : PushSheetModel::Contents{};
    }

    // The result refers to an element of the given Contents, which therefore has to outlive it.
    // That is why the tests keep the read value in a local variable and do not pass a temporary.
    // The fallback after a missing name needs at least one remote in the list.
    static const Remote& remoteNamed(const PushSheetModel::Contents& contents, const QString& name) {
        for (const Remote& remote : contents.remotes) {
            if (remote.name() == name)
                return remote;
        }
        ADD_FAILURE() << "no remote " << name.toStdString();
        return contents.remotes.front();
    }
    // Shares ownership of the branch, so the result can go straight into a request. An unknown
    // name records a failure and gives null.
    static std::shared_ptr<const LocalBranch> branchNamed(const PushSheetModel::Contents& contents,
                                                          const QString& name) {
        for (const auto& branch : contents.localBranches) {
            if (branch->name() == name)
                return branch;
        }
        ADD_FAILURE() << "no branch " << name.toStdString();
        return nullptr;
    }

    // Writes a separator as "-", so that one comparison covers the texts, their order and the
    // grouping of the list.
    static QStringList titles(const PushDestinations& list) {
        QStringList result;
        for (const PushDestination& entry : list.entries)
            result << (entry.kind == PushDestination::Kind::separator ? QStringLiteral("-") : entry.title);
        return result;
    }
};

TEST_F(PushSheetModelTest, ReadsRemotesBranchesAndTheActiveUpstream) {
    const PushSheetModel::Contents read = contents();
    QStringList remotes;
    for (const Remote& remote : read.remotes)
        remotes << remote.name();
    // Both remotes have the same URL but stay two entries, told apart by name.
    EXPECT_EQ(remotes, (QStringList{"origin", "upstream"}));
    QStringList locals;
    for (const auto& branch : read.localBranches)
        locals << branch->name();
    // The set-up makes topic and work before review, so this order comes from sorting and not from
    // creation.
    EXPECT_EQ(locals, (QStringList{"main", "review", "topic", "work"}));
    // Fatal, because the next line dereferences the branch.
    ASSERT_TRUE(read.activeBranch);
    EXPECT_EQ(read.activeBranch->name(), "main");
    EXPECT_EQ(read.activeUpstreamRemote, QStringLiteral("origin"));
    // The upstream is the remote-tracking reference inside the clone, not refs/heads/feature as
    // the remote itself calls it.
    EXPECT_EQ(branchNamed(read, "work")->upstreamFullReference(),
              QStringLiteral("refs/remotes/upstream/feature"));
    // Remote HEAD entries are no branches to push to.
    for (const auto& branch : read.allRemoteBranches)
        EXPECT_NE(branch->shortName(), "HEAD");
}

TEST_F(PushSheetModelTest, BranchNamesSortCaseIgnoredWithNumbersByValue) {
    std::vector<std::shared_ptr<const LocalBranch>> branches;
    // The names need both sorting rules at once. With case respected, "Feature10" would come first
    // because of its capital. With case ignored but digits compared one by one, it would still
    // come before "feature2", since 1 is less than 2. The expected order results only when 2 and
    // 10 are compared as numbers too.
    for (const char* name : {"main", "Feature10", "feature2"})
        branches.push_back(std::make_shared<LocalBranch>(0, QStringLiteral("refs/heads/") + name, name,
                                                         QDateTime(), false, std::nullopt));
    // Sorts the given vector in place.
    PushSheetModel::sortLocalBranches(branches);
    EXPECT_EQ(branches[0]->name(), "feature2");
    EXPECT_EQ(branches[1]->name(), "Feature10");
    EXPECT_EQ(branches[2]->name(), "main");
}

TEST_F(PushSheetModelTest, DestinationsAndTheirFirstChoice) {
    const PushSheetModel::Contents read = contents();
    struct Case {
        const char* name;
        const char* branch;
        const char* remote;
        // Text the user typed as a destination, or nothing. Text such as "refs/for/main" is listed
        // unchanged, while a plain name such as "typed" is listed behind the remote's name as
        // "origin/typed".
        std::optional<QString> custom;
        QStringList titles;
        // Index into the whole list, separators included. For review with a custom text the
        // entries are 0 new, 1 separator, 2 origin/feature, 3 origin/main, 4 separator, 5 the
        // custom text and 6 "Custom…", so the choice is 5.
        int selected;
    };
    // The branches of origin alone, although the model gets those of both remotes: entries such as
    // upstream/main must be filtered out.
    const QStringList origin{"origin/feature", "origin/main"};
    // The first entry depends on how branch and remote relate. main tracks origin/main and gets
    // "default", topic tracks nothing and gets "new", and work tracks a branch of the other remote
    // and gets neither, so its list starts directly with the remote's branches.
    const std::vector<Case> cases{
        {"upstream's default entry", "main", "origin", std::nullopt,
         QStringList{"default (origin/main)", "-"} + origin + QStringList{"-", "Custom\u2026"}, 0},
        {"a new branch", "topic", "origin", std::nullopt,
         QStringList{"new (origin/topic)", "-"} + origin + QStringList{"-", "Custom\u2026"}, 0},
        // The upstream's branch name on another remote: origin has feature, so that entry is chosen.
        {"upstream of another remote", "work", "origin", std::nullopt,
         origin + QStringList{"-", "Custom\u2026"}, 0},
        {"a custom reference", "review", "origin", QStringLiteral("refs/for/main"),
         QStringList{"new (origin/review)", "-"} + origin + QStringList{"-", "refs/for/main", "Custom\u2026"},
         5},
        {"a custom branch name", "review", "origin", QStringLiteral("typed"),
         QStringList{"new (origin/review)", "-"} + origin + QStringList{"-", "origin/typed", "Custom\u2026"},
         5},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const PushDestinations list = PushSheetModel::destinations(remoteNamed(read, testCase.remote),
                                                                   branchNamed(read, testCase.branch).get(),
                                                                   read.allRemoteBranches, testCase.custom);
        EXPECT_EQ(titles(list), testCase.titles);
        // Fatal, since the value is dereferenced next. A failure here ends the whole test, so the
        // cases after it do not run.
        ASSERT_TRUE(list.selected);
        EXPECT_EQ(*list.selected, static_cast<size_t>(testCase.selected));
    }
    // Without a local branch only the remote's branches are listed.
    EXPECT_EQ(titles(PushSheetModel::destinations(remoteNamed(read, "origin"), nullptr,
                                                  read.allRemoteBranches, std::nullopt)),
              origin);
}

// The cases fix the order of precedence for the remote: the opener's, the active branch's upstream
// remote, the recent one, origin, then the first. A name that is not in the list is passed over,
// as "gamma" is, and the choice falls through to the next rule.
TEST_F(PushSheetModelTest, FirstRemoteAndBranch) {
    // Gives all remotes the same dummy URL, so that nothing but the name can tell them apart.
    const auto make = [](std::initializer_list<const char*> names) {
        std::vector<Remote> remotes;
        for (const char* name : names)
            remotes.emplace_back(name, RepositoryUrl(QStringLiteral("unused")));
        return remotes;
    };
    struct Case {
        const char* name;
        std::vector<Remote> remotes;
        std::optional<QString> opener, activeUpstream, recent;
        // Index of the chosen remote, or nothing when the list is empty, even if the opener named
        // one.
        std::optional<size_t> expected;
    };
    // Where two sources compete they name different remotes, so a swapped precedence changes the
    // index. In "active upstream", for example, the recent remote is origin, which would give 0
    // and not 1.
    const std::vector<Case> cases{
        {"opener wins", make({"origin", "upstream"}), "upstream", "origin", std::nullopt, 1},
        {"active upstream", make({"origin", "upstream"}), std::nullopt, "upstream", "origin", 1},
        {"recent remote", make({"origin", "upstream"}), std::nullopt, std::nullopt, "upstream", 1},
        {"origin", make({"origin", "upstream"}), std::nullopt, std::nullopt, std::nullopt, 0},
        {"recent needs two remotes", make({"upstream"}), std::nullopt, std::nullopt, "gone", 0},
        {"first without origin", make({"alpha", "beta"}), "gamma", std::nullopt, std::nullopt, 0},
        {"no remotes", make({}), "origin", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(PushSheetModel::initialRemote(testCase.remotes, testCase.opener, testCase.activeUpstream,
                                                testCase.recent),
                  testCase.expected);
    }

    const PushSheetModel::Contents read = contents();
    // The sorted branches are main, review, topic and work, so topic has index 2. Without a name
    // the first entry, main, is taken.
    EXPECT_EQ(PushSheetModel::initialLocalBranch(read.localBranches, QStringLiteral("topic")), 2u);
    EXPECT_EQ(PushSheetModel::initialLocalBranch(read.localBranches, std::nullopt), 0u);
    // A branch's upstream remote wins over the remembered one.
    EXPECT_EQ(PushSheetModel::remoteForLocalBranch(read.remotes, *branchNamed(read, "work"),
                                                   QStringLiteral("origin")),
              1u);
    // topic has no upstream, so the remembered name decides and gives index 1.
    EXPECT_EQ(PushSheetModel::remoteForLocalBranch(read.remotes, *branchNamed(read, "topic"),
                                                   QStringLiteral("upstream")),
              1u);
}

// The argument lists of each choice, as PushGitCommand builds them from the sheet's request.
TEST_F(PushSheetModelTest, ArgumentsOfEachChoice) {
    const PushSheetModel::Contents read = contents();
    const Remote& origin = remoteNamed(read, "origin");
    // The commit that origin/main has in the clone, which the forced case expects to find in its
    // lease.
    const QString originMain = QString::fromStdString(revParse("local", "origin/main"));
    // With push.default=upstream, git sends a source given without a destination to the upstream
    // branch configured for it. This is why "refs/heads/main" alone is enough for the default
    // entry.
    const QStringList head{"-c", "push.default=upstream", "push", "origin"};
    const QStringList tail{"--verbose", "--progress"};
    struct Case {
        const char* name;
        const char* branch;
        // The destination: an entry title of the list, or a typed one.
        QString entry;
        // Has to be given for the typed cases, because the typed entry gets into the list only
        // through it and is then looked up by its title.
        std::optional<QString> custom;
        // The states of the check boxes, not the expected options. For a branch that already has
        // an upstream, track is on in two cases and still adds no "--set-upstream".
        bool track, tags, force;
        // What stands between the fixed start and end of the command: the refspec first, then the
        // options in their order.
        QStringList middle;
    };
    // The two forced cases show both kinds of lease. topic has no counterpart on the remote, so
    // there is no commit to name and the option stands alone. main goes to a known branch, so the
    // option carries "main:" and the commit id.
    const std::vector<Case> cases{
        {"default entry",
         "main",
         "default (origin/main)",
         std::nullopt,
         true,
         false,
         false,
         {"refs/heads/main"}},
        {"new branch tracked",
         "topic",
         "new (origin/topic)",
         std::nullopt,
         true,
         false,
         false,
         {"refs/heads/topic", "--set-upstream"}},
        {"force, tags and track",
         "topic",
         "new (origin/topic)",
         std::nullopt,
         true,
         true,
         true,
         {"refs/heads/topic", "--force-with-lease", "--tags", "--set-upstream"}},
        {"a branch with upstream is never re-tracked",
         "main",
         "origin/feature",
         std::nullopt,
         true,
         false,
         false,
         {"refs/heads/main:refs/heads/feature"}},
        {"custom reference",
         "review",
         "refs/for/main",
         QStringLiteral("refs/for/main"),
         false,
         false,
         false,
         {"refs/heads/review:refs/for/main"}},
        {"custom branch name",
         "review",
         "origin/typed",
         QStringLiteral("typed"),
         false,
         false,
         false,
         {"refs/heads/review:refs/heads/typed"}},
        {"forced onto the upstream leases the commit seen",
         "main",
         "default (origin/main)",
         std::nullopt,
         false,
         false,
         true,
         {"refs/heads/main", "--force-with-lease=main:" + originMain}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto branch = branchNamed(read, testCase.branch);
        const PushDestinations list =
            PushSheetModel::destinations(origin, branch.get(), read.allRemoteBranches, testCase.custom);
        // The iterator points into the list, which has to stay alive until the request is built
        // from the entry.
        const auto entry =
            std::find_if(list.entries.begin(), list.entries.end(),
                         [&](const PushDestination& item) { return item.title == testCase.entry; });
        // Fatal, because a title that is not listed leaves the end iterator, which must not be
        // dereferenced below.
        ASSERT_NE(entry, list.entries.end());
        const PushRequest request = PushSheetModel::request(
            controller_->gitModule(), origin, branch, *entry, testCase.track, testCase.tags, testCase.force,
            read.allRemoteBranches, controller_->commitStore().get());
        // The name tells the local branch only, whatever the destination is.
        EXPECT_EQ(request.jobName(), QStringLiteral("Push '") + testCase.branch + '\'');
        // Passes the request on field by field, so that the check covers the request and the
        // command builder together.
        const GitResult<QStringList> arguments = PushGitCommand::arguments(
            request.remote, *request.localBranch, request.remoteBranch.get(), request.refspec,
            request.pushAllTags, request.force, request.setUpstream, request.expectedRemoteId);
        ASSERT_TRUE(arguments.has_value());
        // Compares the complete list, so an extra option or a changed order fails as well.
        EXPECT_EQ(*arguments, head + testCase.middle + tail);
    }
    // A branch of another remote gives the local branch's own name on the pushed remote.
    const auto main = branchNamed(read, "main");
    // Built by hand, because the list for origin does not offer a branch of the other remote. The
    // kind and the branch are then replaced.
    PushDestination foreign = PushDestination::toUpstream();
    foreign.kind = PushDestination::Kind::remoteBranch;
    for (const auto& branch : read.allRemoteBranches) {
        if (branch->name() == "upstream/feature")
            foreign.remoteBranch = branch;
    }
    ASSERT_TRUE(foreign.remoteBranch);
    // Nothing is forced here, and the request is built without a commit store.
    const PushRequest request = PushSheetModel::request(controller_->gitModule(), origin, main, foreign,
                                                        false, false, false, read.allRemoteBranches, nullptr);
    EXPECT_EQ(PushGitCommand::arguments(origin, *main, request.remoteBranch.get(), std::nullopt, false, false,
                                        false, std::nullopt)
                  .value(),
              head + QStringList{"refs/heads/main:refs/heads/main"} + tail);
}

// The lease holds the commit that the sheet showed: a fetch after it (which moves the remote-tracking
// branch a plain lease compares with) does not let the push replace what nobody saw.
TEST_F(PushSheetModelTest, ForcedPushRefusesWhenTheRemoteMovedSinceTheSheetRead) {
    // Amending gives main a commit that does not descend from origin/main, so a push without force
    // would be refused anyway and the lease is what decides.
    git("local", {"commit", "--quiet", "--amend", "-m", "Rewritten"});
    const PushSheetModel::Contents read = contents();
    const Remote& origin = remoteNamed(read, "origin");
    const auto main = branchNamed(read, "main");
    const PushDestinations list =
        PushSheetModel::destinations(origin, main.get(), read.allRemoteBranches, std::nullopt);
    // The first entry is "default (origin/main)", and of the three flags only force is on.
    const PushRequest request =
        PushSheetModel::request(controller_->gitModule(), origin, main, list.entries.front(), false, false,
                                true, read.allRemoteBranches, controller_->commitStore().get());
    // Without a recorded commit the push would carry a plain lease, and the rest of the test would
    // prove nothing.
    ASSERT_TRUE(request.expectedRemoteId);

    // The remote's main moves on after the request was built, and the request keeps the commit
    // from before.
    const std::string moved = advanceRemote("b.txt");
    // Brings origin/main up to the new commit. A lease without an id would now match the remote
    // and let the push through.
    git("local", {"fetch", "--quiet", "origin"});
    const auto monitor = JobMonitor::create();
    const GitResult<> refused = RemoteJobs::runPush(*monitor, request);
    ASSERT_FALSE(refused.has_value());
    // Either wording of git's refusal is accepted.
    EXPECT_TRUE(monitor->output().contains(QStringLiteral("stale info")) ||
                monitor->output().contains(QStringLiteral("rejected")))
        << monitor->output().toStdString();
    // The remote still holds the other commit, so the refused push changed nothing there.
    EXPECT_EQ(remoteRef("refs/heads/main"), moved);

    // Against what the remote holds now the same push goes through.
    PushRequest current = request;
    // Only the expected commit differs from the refused request, which shows that the lease was
    // the reason for the refusal.
    current.expectedRemoteId = QString::fromStdString(moved);
    ASSERT_TRUE(RemoteJobs::runPush(*JobMonitor::create(), current).has_value());
    // The amended commit has replaced the one that was pushed in between.
    EXPECT_EQ(remoteRef("refs/heads/main"), revParse("local", "main"));
}

} // namespace
