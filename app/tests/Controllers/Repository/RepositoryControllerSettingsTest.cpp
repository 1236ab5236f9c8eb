// A tab's settings updates and the reference filter's lists, on a repository made by git: main tracks
// origin/main, dev tracks origin/main too, feature/x has no upstream, a second remote "backup" exists.

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Commands/RepositoryControllerCommands/UpdateReferenceFilter.h"
#include "Controllers/Repository/RepositoryRefresh.h"
#include "Extensions/Foundation/FileManagerExtensions.h"
#include "GitRunSupport.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "RefreshControllerSupport.h"

using tarn::test::TestRepositoryController;
using tarn::test::waitUntil;

namespace {

using Lists = UpdateReferenceFilter::Lists;
using State = ReferenceFilterState;

// Gives each test a cloned repository and a controller whose model is already loaded. The tests
// compare three places where a setting lives: the file on disk, the config the controller holds,
// and the model that a refresh rebuilds from it.
class RepositoryControllerSettingsTest : public tarn::test::GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        // The commit has to exist before the clone, or there would be no origin/main for the
        // branches to track.
        const std::string origin = init_repository("origin");
        commit_file(origin, "a.txt", "1", "first");
        git(root(), {"clone", "--quiet", origin, path("repo")});
        repo_ = path("repo");
        git(repo_, {"branch", "--track", "dev", "origin/main"});
        git(repo_, {"branch", "feature/x"});
        git(repo_, {"tag", "v1"});
        git(repo_, {"remote", "add", "backup", origin});
        // Adding a remote creates no remote-tracking branches; the fetch brings in those of
        // backup.
        git(repo_, {"fetch", "--quiet", "backup"});
        const auto opened = tarn::test::openRepository(repo_);
        controller_ = std::make_shared<TestRepositoryController>(opened.module, opened.store, &center_);
        // Set before the first refresh, so that the controller already works with the test's own
        // defaults when it loads.
        controller_->setUserDefaults(&defaults());
        refreshAndWait();
    }
    void TearDown() override {
        waitForIdle();
        controller_.reset();
        GitRunTest::TearDown();
    }
    void waitForIdle() {
        EXPECT_TRUE(waitUntil([&] { return !controller_->jobQueue()->hasRunningJobs(); }));
        QCoreApplication::processEvents();
    }
    // Forces a read of everything and waits for it. If no data arrives while SetUp is running, the
    // fatal failure makes gtest skip the test body, so tests may dereference repositoryData()
    // without checking.
    void refreshAndWait() {
        controller_->refresh(Subdomain::all, std::nullopt, true);
        waitForIdle();
        ASSERT_TRUE(controller_->repositoryData());
    }
    // Reads the file anew on each call and bypasses the controller, so a test sees what was really
    // written and not what the controller holds in memory.
    std::shared_ptr<const WorktreeConfig> worktreeFile() const {
        return WorktreeConfig::loadFromDisk(*controller_->gitModule()).config;
    }

    NotificationCenter center_;
    std::string repo_;
    std::shared_ptr<TestRepositoryController> controller_;
};

// Runs the pure list computation over a table, without writing settings. changeList expands the
// clicked name to the references that go with it, and updatedLists applies the state to that whole
// group.
TEST_F(RepositoryControllerSettingsTest, FilterAndHideListsFollowTheClickedReference) {
    struct Case {
        const char* what;
        QString name;
        State state;
        bool exclusive;
        // In each pair the first list holds the filtered references and the second the hidden
        // ones. The exclusive hide shows it: {{dev}, {feature}} becomes {{}, {tag}}, both old
        // lists dropped and only the clicked tag hidden.
        Lists start;
        Lists expected;
    };
    const QString main = "refs/heads/main", originMain = "refs/remotes/origin/main", dev = "refs/heads/dev",
                  feature = "refs/heads/feature/x", tag = "refs/tags/v1", head = "HEAD";
    // HEAD in a list stands for the active branch together with its upstream. Filtering main
    // therefore replaces origin/main by HEAD alone, while hiding origin/main has to turn HEAD into
    // plain main, since HEAD would bring the hidden upstream back. Names ending in a slash are
    // folders; they are added for both remotes even though neither has a feature branch here,
    // whereas single references that no longer exist are dropped.
    const Case cases[] = {
        {"a branch goes with its upstream", dev, State::filter, false, {}, {{dev, originMain}, {}}},
        {"the active branch is followed as HEAD",
         main,
         State::filter,
         false,
         {{originMain}, {}},
         {{head}, {}}},
        {"hiding HEAD's upstream names the branch",
         originMain,
         State::hide,
         false,
         {{head}, {}},
         {{main}, {originMain}}},
        {"releasing removes the companions, keeps the rest in order",
         dev,
         State::none,
         false,
         {{tag, dev, originMain}, {feature}},
         {{tag}, {feature}}},
        {"exclusive filter", tag, State::filter, true, {{dev}, {feature}}, {{tag}, {}}},
        {"exclusive hide", tag, State::hide, true, {{dev}, {feature}}, {{}, {tag}}},
        {"exclusive release", tag, State::none, true, {{dev}, {feature}}, {}},
        {"filtering a hidden reference moves it", tag, State::filter, false, {{}, {tag}}, {{tag}, {}}},
        {"a local folder goes with the same folder under every remote",
         "refs/heads/feature/",
         State::filter,
         false,
         {},
         {{"refs/heads/feature/", "refs/remotes/backup/feature/", "refs/remotes/origin/feature/"}, {}}},
        {"deleted references drop out, HEAD stays",
         tag,
         State::filter,
         false,
         {{"refs/heads/gone", head}, {"refs/tags/gone"}},
         {{head, tag}, {}}},
        {"a branch without upstream is alone", feature, State::hide, false, {}, {{}, {feature}}},
    };
    const RepositoryData& data = *controller_->repositoryData();
    const auto& active = data.references()->activeBranch();
    // The rows with HEAD hold only while main is checked out, so this is required before the table
    // runs.
    ASSERT_TRUE(active && active->fullReference() == main);
    for (const Case& c : cases) {
        // True just for the row that filters main. The caller decides this, and updatedLists then
        // stores HEAD in place of the branch name.
        const bool follows = c.state == State::filter && c.name == main;
        EXPECT_EQ(UpdateReferenceFilter::updatedLists(c.start, *data.references(), c.state,
                                                      UpdateReferenceFilter::changeList(data, c.name),
                                                      c.exclusive, follows),
                  c.expected)
            << c.what;
    }
}

TEST_F(RepositoryControllerSettingsTest, FilterCommandsStoreTheListsAndRefreshTheReferenceSettings) {
    // Taken before the command, so that jobs + 1 below means exactly one refresh was scheduled,
    // neither none nor one for each list.
    const uint64_t jobs = controller_->repositoryRefresh().scheduledJobCount();
    UpdateReferenceFilter::shared().execute(*controller_, State::hide, "refs/heads/dev", false);
    // Read without waiting: the command has written the file by the time it returns. The upstream
    // is hidden along with dev because dev tracks origin/main.
    EXPECT_EQ(worktreeFile()->hiddenReferences(),
              QStringList({"refs/heads/dev", "refs/remotes/origin/main"}));
    EXPECT_EQ(controller_->worktreeConfig()->hiddenReferences(), worktreeFile()->hiddenReferences());
    EXPECT_EQ(controller_->repositoryRefresh().scheduledJobCount(), jobs + 1);
    // The model's filter follows only when the scheduled refresh is done, unlike the file and the
    // held config.
    waitForIdle();
    EXPECT_TRUE(controller_->repositoryData()->references()->filter()->isHidden("refs/heads/dev"));

    // The toolbar's toggle filters the active branch, then clears the filter; clearing HEAD also clears
    // its upstream, which was hidden with dev, and keeps the rest of the hidden list.
    ToggleActiveBranchFilter::shared().execute(*controller_);
    EXPECT_EQ(worktreeFile()->filterReferences(), QStringList({"HEAD"}));
    waitForIdle();
    ToggleActiveBranchFilter::shared().execute(*controller_);
    EXPECT_TRUE(worktreeFile()->filterReferences().isEmpty());
    EXPECT_EQ(worktreeFile()->hiddenReferences(), QStringList({"refs/heads/dev"}));
}

// Clearing the filter empties only the filter list of the settings file: a hidden list that another program
// wrote after this tab read the file stays, and the reference settings are read again.
TEST_F(RepositoryControllerSettingsTest, ClearingTheFilterKeepsTheHiddenListOfTheFile) {
    // Creates a filter list that can be cleared later, and leaves the controller holding an empty
    // hidden list.
    UpdateReferenceFilter::shared().execute(*controller_, State::filter, "refs/heads/dev", false);
    waitForIdle();
    ASSERT_FALSE(worktreeFile()->filterReferences().isEmpty());
    // Starts from the file's present fields, so the write from outside changes the hidden list and
    // leaves the filter list alone.
    WorktreeConfig::Fields elsewhere = worktreeFile()->fields();
    elsewhere.hiddenReferences = {"refs/tags/v1"};
    ASSERT_TRUE(WorktreeConfig(elsewhere).save(*controller_->gitModule()));
    // The controller must still hold the old state here. Had it noticed the write already, keeping
    // v1 hidden would prove nothing about reading the file again.
    ASSERT_TRUE(controller_->worktreeConfig()->hiddenReferences().isEmpty());

    const uint64_t jobs = controller_->repositoryRefresh().scheduledJobCount();
    ClearReferenceFilter::shared().execute(*controller_);
    EXPECT_TRUE(worktreeFile()->filterReferences().isEmpty());
    EXPECT_EQ(worktreeFile()->hiddenReferences(), QStringList({"refs/tags/v1"}));
    // The held config takes over the hidden list found in the file, so a later save from this tab
    // does not undo the other program's change.
    EXPECT_EQ(controller_->worktreeConfig()->hiddenReferences(), QStringList({"refs/tags/v1"}));
    EXPECT_EQ(controller_->repositoryRefresh().scheduledJobCount(), jobs + 1);
    waitForIdle();
    EXPECT_FALSE(controller_->repositoryData()->references()->filter()->isFilterEnabled());
    EXPECT_TRUE(controller_->repositoryData()->references()->filter()->isHidden("refs/tags/v1"));
}

// Follows updateRepositoryConfig through its steps: read the file, pass its fields to the
// modification, save if the result differs, and hold the outcome. Starting from the file and not
// from the held config is what keeps changes made elsewhere.
TEST_F(RepositoryControllerSettingsTest, UpdatesStartFromTheFileAndWriteOnlyChanges) {
    const GitModule& module = *controller_->gitModule();
    // Another tab (or program) sets the tab width after this tab read the file.
    const RepositoryConfig::Loaded elsewhere = RepositoryConfig::loadFromDisk(module);
    RepositoryConfig::Fields fields = elsewhere.config->fields();
    fields.tabWidth = 7;
    ASSERT_TRUE(RepositoryConfig(fields).save(module));

    // The modification receives the fields by value and returns the changed set. It touches only
    // the pinned references, so a tab width of 7 afterwards can only have come from the file.
    const auto pinned = controller_->updateRepositoryConfig([](RepositoryConfig::Fields changed) {
        changed.pinnedReferences = {"refs/heads/dev"};
        return changed;
    });
    ASSERT_TRUE(pinned);
    const auto onDisk = RepositoryConfig::loadFromDisk(module).config;
    EXPECT_EQ(onDisk->fields().tabWidth, 7);
    EXPECT_EQ(onDisk->fields().pinnedReferences, QStringList({"refs/heads/dev"}));
    // The returned config is also the one the controller now holds, so callers need not ask for it
    // again.
    EXPECT_EQ(controller_->repositoryConfig(), pinned);

    // A modification that changes nothing writes nothing but still takes the file's state.
    const std::optional<FileTime> before = FileManager::modificationDate(module.repositoryConfigUrl());
    // Returning the fields untouched must leave the file's modification date as it was. The
    // controller still records that date as its update time, which marks the file's present state
    // as known.
    const auto same = controller_->updateRepositoryConfig([](RepositoryConfig::Fields kept) { return kept; });
    EXPECT_EQ(FileManager::modificationDate(module.repositoryConfigUrl()), before);
    EXPECT_EQ(controller_->repositoryConfigUpdateTime(), before);
    EXPECT_EQ(*same, *onDisk);

    // Hiding tags twice writes twice and restores the old value; each asks for a full refresh.
    const bool hidden = worktreeFile()->hideTags();
    controller_->toggleHideTags();
    EXPECT_EQ(worktreeFile()->hideTags(), !hidden);
    EXPECT_EQ(controller_->worktreeConfig()->hideTags(), !hidden);
    // The file and the held config change within the call, but the filter in the model is rebuilt
    // by the refresh, so it is checked only after the wait.
    waitForIdle();
    EXPECT_EQ(controller_->repositoryData()->references()->filter()->hideTags(), !hidden);
    controller_->toggleHideTags();
    EXPECT_EQ(worktreeFile()->hideTags(), hidden);
    waitForIdle();
}

// When the file cannot be loaded, a change has to build on the config in memory. Building on a
// fresh default config would lose the draft message, which is why one is saved first.
TEST_F(RepositoryControllerSettingsTest, AChangeWhileTheWorktreeFileCannotBeReadKeepsWhatIsHeld) {
    const GitModule& module = *controller_->gitModule();
    controller_->repositorySettings().saveDraftMessage("Typed before the file broke");
    ASSERT_EQ(worktreeFile()->draftMessage(), "Typed before the file broke");
    // A folder in the file's place can be neither read nor set aside.
    const QString file = module.worktreeConfigUrl();
    // The file has to go first, because mkpath cannot create a folder where a file of the same
    // name exists.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkpath(file));
    // Confirms that loading reports the file as not savable; without this the test could pass on
    // the ordinary path.
    ASSERT_FALSE(WorktreeConfig::loadFromDisk(module).canSave);

    const bool hidden = controller_->worktreeConfig()->hideTags();
    controller_->toggleHideTags();
    // The toggle takes effect in memory although nothing can be written, and the draft saved
    // earlier is still there beside it.
    EXPECT_EQ(controller_->worktreeConfig()->hideTags(), !hidden);
    EXPECT_EQ(controller_->worktreeConfig()->draftMessage(), "Typed before the file broke");
    // The folder stays in place until the jobs are done, so a refresh caused by the toggle also
    // meets the unreadable file and not a missing one.
    waitForIdle();
    ASSERT_TRUE(QDir(file).removeRecursively());
}

TEST_F(RepositoryControllerSettingsTest, CollapseStateIsStoredSortedAndRebuildsTheList) {
    const auto& store = *controller_->commitStore();
    const RepositoryData& data = *controller_->repositoryData();
    // Copied out of the model before the update, because updateCollapseState replaces the
    // repository data that the reference above was taken from.
    const OidHandle head = *data.references()->headOidHandle();
    controller_->updateCollapseState(
        std::make_shared<const CollapseState>(true, std::unordered_set<OidHandle>{head}));
    EXPECT_TRUE(worktreeFile()->collapseAllMode());
    // In memory a commit is a handle that has meaning only together with its commit store, so the
    // file holds the hex id that the store gives for it.
    EXPECT_EQ(worktreeFile()->collapseToggledShas(), QStringList({store.sha(head).hexString()}));
    // Checked without waiting for jobs: the list is rebuilt with the new collapse state before
    // updateCollapseState returns.
    EXPECT_TRUE(controller_->repositoryData()->collapseState()->collapseAllMode());

    // Switching the first-parent view discards the stored collapse state: the collapse-all mode
    // goes back to false and the toggled commits are emptied.
    controller_->toggleShowFirstParent();
    EXPECT_FALSE(worktreeFile()->collapseAllMode());
    EXPECT_TRUE(worktreeFile()->collapseToggledShas().isEmpty());
}

TEST_F(RepositoryControllerSettingsTest, SubmodulesToUpdateFollowTheSettingAndTheStatus) {
    const std::string lib = init_repository("lib");
    commit_file(lib, "c.txt", "1", "first");
    // Git refuses by default to clone a submodule from a local path, so the file protocol is
    // allowed for this one command.
    git(repo_, {"-c", "protocol.file.allow=always", "submodule", "add", lib, "lib"});
    git(repo_, {"commit", "-m", "add lib"});
    // Commits inside the submodule's own checkout, which moves it past the commit that the parent
    // repository recorded. The parent's status then lists lib as changed.
    commit_file(repo_ + "/lib", "c.txt", "2", "moved");
    // The controller has to read the repository again, because its status dates from SetUp, before
    // the submodule existed.
    refreshAndWait();
    ASSERT_TRUE(controller_->repositoryStatus());

    // With the setting off, the list is empty even though the status lists a moved submodule.
    // Turning it on yields the entry without another refresh, so the setting is looked up on each
    // call.
    defaults().set(Settings::updateSubmodulesOnCheckout, false);
    EXPECT_TRUE(controller_->submodulesToUpdateOnCheckout().empty());
    defaults().set(Settings::updateSubmodulesOnCheckout, true);
    EXPECT_EQ(controller_->submodulesToUpdateOnCheckout(),
              (std::vector<SubmoduleUpdateEntry>{{QStringLiteral("lib"), true, true}}));
}

} // namespace
