/*
 * Stands in for a repository tab. The constructor opens the repository and fills settings and
 * store; loadStatus reads git through them, replaces status and skipped, and then notifies
 * observers, who fetch the results through the getters. Calls that would change what a tab shows
 * only fill recording members such as refreshes and selected, for the test to read afterwards. A
 * recorded refresh doesn't run loadStatus, so the test calls that itself. The remaining overrides
 * mostly give fixed empty or null answers.
 */
#pragma once

// A repository controller for the shell's tests: it holds a real repository's module, settings, status
// and commit store, and records what the shell asks of it.

#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QWidget>

#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/TabViews.h"
#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/Repository/GetReferencesGitCommand.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Git/Commands/RepositoryStatus/GetRepositoryStateGitCommand.h"
#include "Git/GitConfigFile.h"
#include "Git/RepositoryConfig.h"
#include "Git/RepositorySettings.h"
#include "Models/RepositoryStatus.h"
#include "Platform/NotificationCenter.h"
#include "Platform/UserDefaults.h"
#include "UI/NotificationNames.h"

namespace tarn::test {

class FakeRepositoryController : public TabViews {
public:
    // One recorded refresh call; the revision selection that came with it isn't kept.
    struct Refresh {
        Subdomain subdomains;
        bool dataFirst;
    };

    // Opens the repository at path through the library.
    explicit FakeRepositoryController(const QString& path) {
        auto module = OpenRepositoryGitCommand::execute(path);
        // When the repository can't be opened, the module, configuration and store all stay null,
        // and loadStatus then returns false.
        if (module) {
            settings.gitModule = *module;
            settings.repositoryConfig = RepositoryConfig::loadFromDisk(**module).config;
            store = std::make_shared<CommitStore>(**module);
        }
    }

    // Reads the status and the state with git, as a refresh does, and posts repositoryStatusUpdated.
    bool loadStatus() {
        // The constructor sets the module and the store together, so this check also covers the
        // uses of *store below, as long as a test doesn't clear store itself.
        if (!settings.gitModule)
            return false;
        const auto files =
            GetChangedFilesGitCommand().readWithGit(*settings.gitModule, {}, false, false, nullptr);
        if (!files)
            return false;
        // Collected before the state is read, because the state command takes the unmerged files
        // as input. They are looked for in the unstaged list only.
        RepositoryState::ChangedFiles unmerged;
        for (const auto& file : (*files)->unstaged)
            if (file->changeType() == ChangedFile::ChangeType::unmerged)
                unmerged.push_back(file);
        const auto state = GetRepositoryStateGitCommand::execute(*settings.gitModule, unmerged, *store);
        if (!state)
            return false;
        const auto config = readGitConfig(settings.gitModule->gitConfigUrl());
        if (!config)
            return false;
        const auto references =
            GetReferencesGitCommand::execute(*settings.gitModule, **config, false, *store);
        if (!references)
            return false;
        // From here on nothing can return false, so a failed load leaves the earlier status and
        // skipped references in place together.
        skipped = (*references)->skippedReferences();
        const int64_t count = ChangedFile::changedFilesCount((*files)->staged, (*files)->unstaged);
        status = std::make_shared<RepositoryStatus>(*state, (*files)->staged, (*files)->unstaged, count);
        // Posted last: an observer that asks for repositoryStatus() or skippedReferences() while
        // handling it gets the new values.
        NotificationCenter::defaultCenter().post(NotificationName::repositoryStatusUpdated(),
                                                 notificationSender());
        return true;
    }

    // An empty handle locks to null, so code that holds the tab through it sees a tab that is
    // gone.
    std::weak_ptr<TabContext> weakHandle() override { return {}; }
    std::weak_ptr<TabViews> weakViewsHandle() override { return {}; }
    TabViews& views() override { return *this; }
    RepositorySettings& repositorySettings() override { return settings; }
    const std::shared_ptr<const GitModule>& gitModule() const override { return settings.gitModule; }
    const std::shared_ptr<const RepositoryConfig>& repositoryConfig() const override {
        return settings.repositoryConfig;
    }
    const std::shared_ptr<const WorktreeConfig>& worktreeConfig() const override {
        return settings.worktreeConfig;
    }
    const std::shared_ptr<const RepositoryData>& repositoryData() const override { return data; }
    std::vector<SubmoduleUpdateEntry> submodulesToUpdateOnCheckout() const override { return {}; }
    QString tabName() const override { return {}; }
    // Drops the change and returns null; settings.repositoryConfig stays as the constructor read
    // it.
    std::shared_ptr<const RepositoryConfig> updateRepositoryConfig(const RepositoryConfigChange&) override {
        return nullptr;
    }
    std::shared_ptr<const WorktreeConfig> updateWorktreeConfig(const WorktreeConfigChange&) override {
        return nullptr;
    }
    void updateCollapseState(std::shared_ptr<const CollapseState>) override {}
    UserDefaults& settingsDefaults() const override { return UserDefaults::standard(); }
    // The same center that loadStatus posts to, so observers registered through this getter can
    // receive its notification.
    NotificationCenter* notificationCenter() const override { return &NotificationCenter::defaultCenter(); }
    void refresh(Subdomain subdomains,
                 std::optional<RevisionSelectionRequest> select = std::nullopt) override {
        // The shorter form derives dataFirst from what the tab shows: with showingLocalChanges
        // false it records true, and with local changes showing it records false.
        refresh(subdomains, std::move(select), !showingLocalChanges);
    }
    void invalidate(Subdomain) override {}
    void setWorkingDirectoryDirty(bool) override {}
    RepositoryTabHost* windowController() const override { return nullptr; }
    TabCommands& commands() const override { return *commands_; }
    std::shared_ptr<JobQueue> jobQueue() const override { return nullptr; }
    void showErrorSheet(const ResultError&, std::optional<ErrorSuggestion> = std::nullopt) override {}
    bool isSelectedTab() const override { return false; }
    bool isShowingLocalChanges() const override { return showingLocalChanges; }
    bool isRevisionDetailsCollapsed() const override { return false; }
    void selectHead(bool) override {}
    TabLocalChanges* localChanges() const override { return nullptr; }
    bool showInDetailsPane(std::shared_ptr<const RevisionDiffTarget>) override { return false; }
    const std::shared_ptr<RevisionsDataSource>& revisionsDataSource() const override { return dataSource; }
    RevisionTableView* tableView() const override { return nullptr; }
    void selectStaleLocalBranches() override {}
    std::optional<SidebarRowItems> sidebarItemsAtRows(const QList<int>&) const override {
        return std::nullopt;
    }
    std::shared_ptr<const RepositoryStatus> repositoryStatus() const override { return status; }
    // With withStore off, callers see a tab without a store, while loadStatus goes on using the
    // real one.
    std::shared_ptr<CommitStore> commitStore() const override { return withStore ? store : nullptr; }
    std::vector<SkippedReference> skippedReferences() const override { return skipped; }
    QWidget* view() const override { return nullptr; }
    QWidget* dialogParent() const override { return nullptr; }
    SheetHost* windowSheetHost() const override { return host; }
    void refresh(Subdomain subdomains, std::optional<RevisionSelectionRequest>, bool dataFirst) override {
        refreshes.push_back(Refresh{subdomains, dataFirst});
    }
    void showLocalChanges(bool focus) override {
        ++localChangesShown;
        messageFocused = focus;
    }
    void showRevisionList(bool selectHead) override { revisionListShown.push_back(selectHead); }
    void selectRevision(const Sha& sha) override { selected.push_back(sha); }
    // Recorded in the same list as the plain form, so a test can't tell from selected which
    // overload was called; the optional string and the flag are dropped.
    void selectRevision(const Sha& sha, const std::optional<QString>&, bool) override {
        selected.push_back(sha);
    }
    void resetCommitView() override { ++commitViewResets; }

    RepositorySettings settings;
    std::shared_ptr<const RepositoryStatus> status;
    std::shared_ptr<CommitStore> store;
    // Null until a test sets it, like dataSource; both getters return references to these members.
    std::shared_ptr<const RepositoryData> data;
    std::shared_ptr<RevisionsDataSource> dataSource;
    // What the fake's last loadStatus read of the references (through the library) left out.
    std::vector<SkippedReference> skipped;
    bool withStore = true;
    // Whether the tab shows its local changes in place of the commit list.
    bool showingLocalChanges = false;
    // Not owned: a test that sets it must keep the host alive for as long as the controller may
    // hand it out.
    SheetHost* host = nullptr;
    std::vector<Refresh> refreshes;
    int localChangesShown = 0;
    // Whether the last showLocalChanges asked for the commit message field.
    bool messageFocused = false;
    // One entry for each showRevisionList call, holding its selectHead, so the size is also the
    // number of calls.
    std::vector<bool> revisionListShown;
    std::vector<Sha> selected;
    int commitViewResets = 0;
    // Must not be null, since commands() dereferences it.
    std::shared_ptr<TabCommands> commands_ = std::make_shared<TabCommands>();
};

} // namespace tarn::test
