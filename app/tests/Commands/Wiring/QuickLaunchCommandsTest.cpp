// The palette's commands against repositories made by git: which built-in commands a repository is
// offered (git-flow set up or not, remotes), the pull-request descriptors of its remotes, the converters
// that do nothing when given the wrong kind of value, and the descriptors made from custom commands.

#include <gtest/gtest.h>

#include "Commands/Wiring/QuickLaunchCommands.h"
#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/QuickLaunch/CommandProviders/ReferenceCommandProvider.h"
#include "Controllers/Repository/RepositoryController.h"
#include "Controllers/Shared/TabCommands.h"
#include "Jobs/JobQueue.h"
#include "LoadedRepositorySupport.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryReferences.h"
#include "Models/RepositoryRemotes.h"

namespace {

// The base fixture supplies controller_ and the open and reload calls. Each test prepares its
// repository with git first, because the controller's data reflects the repository as it was when
// last loaded.
class QuickLaunchCommandsTest : public tarn::test::LoadedRepositoryTest {
protected:
    void SetUp() override {
        LoadedRepositoryTest::SetUp();
        // The identity is written at user level because no repository exists yet at this point;
        // the one created next picks it up.
        git(root(), {"config", "--global", "user.name", "Tarn Test"});
        git(root(), {"config", "--global", "user.email", "test@example.com"});
        repo_ = init_repository("repo");
        commit_file(repo_, "a.txt", "1\n", "one");
    }

    // Order and duplicates are kept, so a test can count how often a name is offered.
    QStringList names(const QList<CommandDescriptor>& descriptors) const {
        QStringList result;
        for (const CommandDescriptor& descriptor : descriptors)
            result.append(descriptor.name);
        return result;
    }
    // The result points into the caller's list, so that list must stay alive and unchanged while
    // the descriptor is used. A name that is not offered gives null.
    const CommandDescriptor* find(const QList<CommandDescriptor>& descriptors, const QString& name) const {
        for (const CommandDescriptor& descriptor : descriptors)
            if (descriptor.name == name)
                return &descriptor;
        return nullptr;
    }

    std::string repo_;
};

TEST_F(QuickLaunchCommandsTest, OfferedCommandsFollowTheRepository) {
    // Without repository data there is nothing to offer, and the call must cope with both pointers
    // being null.
    EXPECT_TRUE(QuickLaunchCommands::builtInCommands(nullptr, nullptr).isEmpty());
    open(repo_);
    QStringList offered =
        names(QuickLaunchCommands::builtInCommands(controller_->repositoryData().get(), nullptr));
    // The ellipsis is part of the name and the match is exact, so "Push" without it would not be
    // found. The names are read as UTF-8 for that reason.
    for (const char* name :
         {"Apply Patch\u2026", "Bisect", "Blame\u2026", "Checkout Branch", "Create Branch\u2026",
          "Create Tag\u2026", "Create Worktree\u2026", "Delete Branch\u2026", "Delete Tag\u2026",
          "Fast-forward", "File History\u2026", "Merge\u2026", "Push\u2026", "Rebase\u2026",
          "Rename Branch\u2026", "Switch Workspace", "Git Flow: Initialize\u2026"})
        EXPECT_TRUE(offered.contains(QString::fromUtf8(name))) << name;
    // The new repository has no git-flow settings and no remotes, so the commands that depend on
    // them must be absent.
    EXPECT_FALSE(offered.contains(QStringLiteral("Git Flow: Start Feature\u2026")));
    EXPECT_FALSE(offered.contains(QStringLiteral("Git LFS: Lock")));
    EXPECT_FALSE(offered.contains(QStringLiteral("Create Pull Request on 'origin'")));

    // Set up for git-flow, with two remotes: the six start and finish commands, one pull request each.
    for (const auto& [key, value] :
         std::vector<std::pair<std::string, std::string>>{{"gitflow.branch.master", "main"},
                                                          {"gitflow.branch.develop", "develop"},
                                                          {"gitflow.prefix.feature", "feature/"},
                                                          {"gitflow.prefix.release", "release/"},
                                                          {"gitflow.prefix.hotfix", "hotfix/"},
                                                          {"gitflow.prefix.versiontag", ""}})
        git(repo_, {"config", key, value});
    // Adding a remote only writes configuration and contacts no server, so the addresses need not
    // lead anywhere.
    git(repo_, {"remote", "add", "origin", "https://github.com/tarn/one.git"});
    git(repo_, {"remote", "add", "fork", "https://github.com/tarn/two.git"});
    // The settings and remotes were changed by git behind the controller's back; the offered list
    // is built again from the data loaded here.
    reload();
    offered = names(QuickLaunchCommands::builtInCommands(controller_->repositoryData().get(), nullptr));
    for (const char* name :
         {"Git Flow: Start Feature\u2026", "Git Flow: Start Hotfix\u2026", "Git Flow: Start Release\u2026",
          "Git Flow: Finish Feature\u2026", "Git Flow: Finish Hotfix\u2026", "Git Flow: Finish Release\u2026",
          "Create Pull Request on 'origin'", "Create Pull Request on 'fork'"})
        EXPECT_TRUE(offered.contains(QString::fromUtf8(name))) << name;
    EXPECT_FALSE(offered.contains(QStringLiteral("Git Flow: Initialize\u2026")));
    // The second remote adds a pull-request command but must not repeat the git-flow ones.
    EXPECT_EQ(offered.count(QStringLiteral("Git Flow: Start Release\u2026")), 1);

    // Each pull-request descriptor carries its own remote for the branch list.
    const QList<CommandDescriptor> requests =
        QuickLaunchCommands::pullRequestCommands(*controller_->repositoryData()->remotes());
    ASSERT_EQ(requests.size(), 2);
    for (const CommandDescriptor& request : requests) {
        ASSERT_EQ(request.arguments.size(), 1);
        // The remote is read back from the argument and compared with the name shown. This catches
        // a descriptor that says 'fork' but would list the branches of 'origin'.
        const auto remote = ReferenceCommandProvider::remoteTag(request.arguments.front());
        ASSERT_TRUE(remote);
        EXPECT_EQ(request.name,
                  QStringLiteral("Create Pull Request on '") + remote->name() + QStringLiteral("'"));
    }
}

// "Rescan repositories…" is offered on a tab whose command table has the rescan sheet, and opens that sheet
// on the tab; a tab of a table without one is not offered it.
TEST_F(QuickLaunchCommandsTest, TheRescanIsOfferedWhereTheTabsTableHasItsSheet) {
    open(repo_);
    const QString rescan = QStringLiteral("Rescan repositories\u2026");
    // A raw pointer into data the controller holds; it is good here because the test does not
    // reload.
    const RepositoryData* data = controller_->repositoryData().get();
    TarnWindowController plain;
    EXPECT_FALSE(names(QuickLaunchCommands::builtInCommands(data, &plain)).contains(rescan));

    auto commands = std::make_shared<TabCommands>();
    std::vector<SheetHost*> hosts;
    // Takes the place of the sheet and records the host it is asked to open on. It is set before
    // the tab is built from this table.
    commands->repositoryBrowser.showRescanSheet = [&hosts](SheetHost& host) { hosts.push_back(&host); };
    TarnWindowController tab(commands);
    const QList<CommandDescriptor> offered = QuickLaunchCommands::builtInCommands(data, &tab);
    const CommandDescriptor* descriptor = find(offered, rescan);
    ASSERT_TRUE(descriptor);
    // The converter receives only the controller, so the tab has to be reachable as the
    // controller's window.
    controller_->setWindow(&tab);
    descriptor->converter({}, controller_.get(), false);
    // The tab is a local that dies at the end of this test, before the fixture's controller, so
    // the controller must not keep pointing to it.
    controller_->setWindow(nullptr);
    // Exactly one call, and on this very tab.
    EXPECT_EQ(hosts, (std::vector<SheetHost*>{&tab}));
}

// A converter given a value of another kind does nothing: no job, no sheet.
TEST_F(QuickLaunchCommandsTest, ConvertersIgnoreValuesOfAnotherKind) {
    // Tagged before opening, so that the tag is among the references loaded.
    git(repo_, {"tag", "v1"});
    open(repo_);
    const QList<CommandDescriptor> offered =
        QuickLaunchCommands::builtInCommands(controller_->repositoryData().get(), nullptr);
    std::shared_ptr<const Reference> tag;
    for (const auto& reference : controller_->repositoryData()->references()->items())
        if (dynamic_cast<const Tag*>(reference.get()))
            tag = reference;
    ASSERT_TRUE(tag);
    // The listing holds every branch and tag with the object it points to, so a created, moved,
    // renamed or deleted one shows up as a difference. It does not tell which branch is checked
    // out, hence the separate check at the end.
    const std::string before = git(repo_, {"for-each-ref"});
    for (const char* name : {"Checkout Branch", "Rename Branch\u2026", "Fast-forward", "Blame\u2026",
                             "File History\u2026", "Switch Workspace"}) {
        SCOPED_TRACE(name);
        const CommandDescriptor* descriptor = find(offered, QString::fromUtf8(name));
        ASSERT_TRUE(descriptor);
        // Three kinds of wrong input follow: a reference that is a tag, a plain string, and no
        // argument at all. The string "main" is the name of an existing branch, so it must be
        // refused for its type and not because nothing matches it.
        descriptor->converter({referenceArgumentValue(tag)}, controller_.get(), false);
        descriptor->converter({QVariant(QStringLiteral("main"))}, controller_.get(), false);
        descriptor->converter({}, controller_.get(), false);
        EXPECT_FALSE(controller_->jobQueue()->hasRunningJobs());
    }
    EXPECT_EQ(git(repo_, {"for-each-ref"}), before);
    EXPECT_EQ(git(repo_, {"branch", "--show-current"}), "main\n");
}

TEST(QuickLaunchCustomCommandsTest, DescriptorsOfCustomCommands) {
    using Target = CustomCommand::Target;
    using Kind = CustomCommand::ReferenceTarget;
    using Type = CommandDescriptor::ArgumentType;
    // Only the name, target, reference kinds and version vary between the rows. Kinds left out (no
    // value) and an empty list of kinds are different inputs, and both are tested.
    const auto custom = [](const char* name, Target target,
                           std::optional<std::vector<Kind>> kinds = std::nullopt, int64_t version = 2) {
        return CustomCommand(target, std::move(kinds), QString::fromUtf8(name), std::nullopt, std::nullopt,
                             CustomCommand::CustomCommandOS::any, false, version);
    };
    // Twelve commands go in and seven descriptors come out. Dropped are the one of version 3,
    // those for a revision or a submodule, and the reference commands whose kinds are missing or
    // empty.
    const std::vector<CustomCommand> commands{
        custom("repo", Target::repository),
        custom("newer", Target::repository, std::nullopt, 3),
        custom("file", Target::file),
        custom("revision", Target::revision),
        custom("submodule", Target::submodule),
        custom("no kinds", Target::reference),
        custom("all", Target::reference, std::vector<Kind>{Kind::localBranch, Kind::remoteBranch, Kind::tag}),
        custom("branches", Target::reference, std::vector<Kind>{Kind::remoteBranch, Kind::localBranch}),
        custom("local", Target::reference, std::vector<Kind>{Kind::localBranch, Kind::tag}),
        custom("remote", Target::reference, std::vector<Kind>{Kind::remoteBranch, Kind::tag}),
        custom("tags", Target::reference, std::vector<Kind>{Kind::tag}),
        custom("none", Target::reference, std::vector<Kind>{}),
    };
    struct Expected {
        const char* name;
        std::optional<Type> type;
        const char* word;
    };
    // The kinds decide what may be picked. Local and remote branches together give a branch, in
    // whichever order they are listed, and adding tags widens that to any reference. With only one
    // kind of branch the tag is ignored: "local" allows local branches and tags, yet asks for a
    // local branch.
    const Expected expected[] = {
        {"repo", std::nullopt, ""},
        {"file", Type::repositoryFile, "file"},
        {"all", Type::reference, "reference"},
        {"branches", Type::branch, "branch"},
        {"local", Type::localBranch, "local branch"},
        {"remote", Type::remoteBranch, "remote branch"},
        {"tags", Type::tag, "tag"},
    };
    const QList<CommandDescriptor> descriptors = QuickLaunchCommands::customCommandDescriptors(commands);
    // Stops here on a wrong count, since the loop indexes both lists together. The descriptors
    // must also keep the order of the commands.
    ASSERT_EQ(descriptors.size(), std::size(expected));
    for (std::size_t index = 0; index < std::size(expected); ++index) {
        SCOPED_TRACE(expected[index].name);
        const CommandDescriptor& descriptor = descriptors[qsizetype(index)];
        EXPECT_EQ(descriptor.name, QString::fromUtf8(expected[index].name));
        // A row without a type is a command that runs on the repository as a whole and asks for
        // nothing, so there is no first argument to look at.
        if (!expected[index].type) {
            EXPECT_TRUE(descriptor.arguments.isEmpty());
            continue;
        }
        ASSERT_EQ(descriptor.arguments.size(), 1);
        EXPECT_EQ(descriptor.arguments.front().type, *expected[index].type);
        EXPECT_EQ(descriptor.arguments.front().name, QString::fromUtf8(expected[index].word));
    }
}

} // namespace
