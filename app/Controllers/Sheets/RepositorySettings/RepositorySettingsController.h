#pragma once

// The repository settings sheet: in one place, the identity the repository's commits get (its own
// user.name and user.email, or the global ones, with the identity's avatar), the main branch and merge
// style of lean branching, the tab width, whether git may run the programs the repository's own
// configuration names, the commit message template and sign-off, the signing key, and the issue-link
// rules (through the embedded rules editor). Values of the repository's settings file are saved the
// moment a control changes; the identity and the template are written when their "global" check box
// changes and, when edited, when the sheet ends, whichever way (also when its tab goes with the sheet up),
// and so are the repository's custom commands; the rules only by Submit. A write that
// fails is reported: in the sheet's status while it is up, as the sheet's error when it ends. Main thread;
// git reads and writes the identity and the template in jobs of the tab (the controls they fill are off
// meanwhile), except when the tab goes away with the sheet up.

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSize>
#include <QTabWidget>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controls/GitAvatarImageView.h"
#include "Git/RepositoryConfig.h"
#include "Models/GitModule.h"
#include "Models/RepositoryData.h"
#include "Models/UserIdentity.h"
#include "Services/GetRepositoryIdentityGitCommand.h"
#include "Utils/DelayedAction.h"

class CustomCommandsPreferencesController;
class BugtrackerRulesViewController;
class LocalBranch;
class TabContext;

namespace RepositorySettingsRules {

// The branch the lean-branching default stands for: the first "develop", else "main", else "master".
std::optional<QString> defaultMainBranch(const std::vector<QString>& branches);
// "default (NAME)", or "default (develop, main or master)" without one.
QString defaultMainBranchTitle(const std::vector<QString>& branches);
// The tab width a typed text gives: an optional sign and digits only, within 64 bits; none otherwise.
std::optional<int64_t> tabWidth(const QString& text);

// What the sheet shows of git's configuration.
struct ConfigValues {
    RepositoryIdentity identity;
    // The commit template's path and text: the repository's own, else the global one.
    std::optional<std::pair<QString, QString>> localTemplate;
    std::optional<std::pair<QString, QString>> globalTemplate;
};
ConfigValues readConfig(const GitModule& gitModule);

// What the sheet writes to git's configuration.
struct ConfigWrites {
    // With identity set: the repository's own identity, or none for the global one.
    bool identity = false;
    std::optional<UserIdentity> localIdentity;
    // With commitTemplate set: the repository's own template (its path, empty for the usual one, and its
    // text), or none for the global one.
    bool commitTemplate = false;
    std::optional<std::pair<QString, QString>> localTemplate;

    bool isEmpty() const { return !identity && !commitTemplate; }
};
// Writes everything asked for; the first failure, if any.
GitResult<> writeConfig(const GitModule& gitModule, const ConfigWrites& writes);

} // namespace RepositorySettingsRules

class RepositorySettingsController : public TarnSheetController {
    Q_OBJECT
public:
    static constexpr QSize defaultWindowSize{560, 345};
    static constexpr QSize bugtrackersWindowSize{700, 450};
    static constexpr QSize customCommandsWindowSize{730, 500};
    static constexpr QSize generalWindowSize{560, 390};

    RepositorySettingsController(std::shared_ptr<const GitModule> gitModule,
                                 std::shared_ptr<const RepositoryData> repositoryData,
                                 std::shared_ptr<const RepositoryConfig> repositoryConfig,
                                 std::weak_ptr<TabContext> repositoryController);
    ~RepositorySettingsController() override;

    QPointer<QTabWidget> tabView;
    // The "customCommands" tab.
    QPointer<CustomCommandsPreferencesController> customCommandsController;
    QPointer<QCheckBox> useGlobalIdentityCheckBox;
    QPointer<QLineEdit> usernameTextField;
    QPointer<QLineEdit> emailTextField;
    QPointer<GitAvatarImageView> userAvatarImageView;
    QPointer<QLabel> avatarUrlLabel;
    QPointer<QComboBox> mainBranchPopUpButton;
    QPointer<QCheckBox> noFastForwardCheckBox;
    QPointer<QLineEdit> tabWidthTextField;
    QPointer<QCheckBox> trustConfigurationCheckBox;
    QPointer<QCheckBox> useGlobalCommitTemplateCheckBox;
    QPointer<QPlainTextEdit> commitTemplateTextView;
    QPointer<QLabel> commitTemplatePathLabel;
    QPointer<QCheckBox> signOffCheckBox;
    QPointer<QComboBox> gpgKeysPopUpButton;
    QPointer<QWidget> gpgSettingsBox;
    QPointer<QWidget> installGpgBox;

    BugtrackerRulesViewController* bugtrackerRulesViewController() const { return bugtrackerRules_.get(); }
    const std::shared_ptr<const RepositoryConfig>& repositoryConfig() const { return repositoryConfig_; }
    bool saveLocalIdentityRequired() const { return saveLocalIdentityRequired_; }
    bool saveCommitTemplateRequired() const { return saveCommitTemplateRequired_; }
    // The size the selected tab asks for.
    QSize contentSize() const { return contentSize_; }
    // The avatar reload waiting for typing to pause.
    bool isAvatarUpdatePending() const { return updateAvatarAction_ && updateAvatarAction_->isPending(); }
    // A job reads or writes git's configuration, and its controls fill when it has ended.
    bool isConfigJobPending() const { return pendingConfigJobs_ > 0; }

    // Reads the identity and the template in a job of the tab and fills their controls once it has ended.
    void readConfiguration();
    void refreshGeneralTab(const RepositoryIdentity& identity);
    void refreshGpgTab();
    void refreshCommitTemplate(const RepositorySettingsRules::ConfigValues& values);
    void useGlobalIdentityChanged();
    void useGlobalCommitTemplateCheckBoxChanged();
    void submit() override;
    void cancel() override;
    // What Cancel writes is written when the tab goes with the sheet up, too (the application ends).
    void tabWillGoAway() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    void identityTextDidChange();
    void tabWidthDidChange();
    void tabDidChange();
    void updateConfig(const std::function<RepositoryConfig::Fields(RepositoryConfig::Fields)>& change);
    // The identity or the template as the controls give them, added to writes; their edits count as
    // written from then on.
    void takeIdentity(RepositorySettingsRules::ConfigWrites& writes);
    void takeCommitTemplate(RepositorySettingsRules::ConfigWrites& writes);
    // What the edits leave to write.
    RepositorySettingsRules::ConfigWrites pendingWrites();
    // Writes and then reads git's configuration in a job while the sheet stays up; the controls fill with
    // what was read, and a failed write shows in the status.
    void runConfigJob(const QString& title, RepositorySettingsRules::ConfigWrites writes);
    // Writes what is pending in a job and then ends the sheet with ended, or with the first failure.
    void endWithPendingWrites(const GitResult<>& alsoWritten, TarnSheetResult ended);
    UserIdentity typedIdentity(bool trimmed) const;

    std::shared_ptr<const GitModule> gitModule_;
    std::shared_ptr<const RepositoryData> repositoryData_;
    std::shared_ptr<const RepositoryConfig> repositoryConfig_;
    std::weak_ptr<TabContext> repositoryController_;
    std::vector<std::shared_ptr<const LocalBranch>> localBranches_;
    std::unique_ptr<BugtrackerRulesViewController> bugtrackerRules_;
    std::shared_ptr<DelayedAction<UserIdentity>> updateAvatarAction_;
    bool saveLocalIdentityRequired_ = false;
    bool saveCommitTemplateRequired_ = false;
    // Set while controls are filled, when their change signals are no edits.
    bool filling_ = false;
    QSize contentSize_ = generalWindowSize;
    bool customCommandsShown_ = false;
    int pendingConfigJobs_ = 0;
};
