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
// the git runs are short and synchronous.

#include <memory>
#include <optional>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSize>
#include <QTabWidget>

#include "Controllers/Sheets/Framework/TarnSheetController.h"
#include "Controls/GitAvatarImageView.h"
#include "Git/RepositoryConfig.h"
#include "Models/GitModule.h"
#include "Models/RepositoryData.h"
#include "Models/UserIdentity.h"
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

    void refreshGeneralTab();
    void refreshGpgTab();
    void refreshCommitTemplate();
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
    GitResult<> saveLocalIdentity();
    GitResult<> saveCommitTemplate();
    // Shows a failed write in the status; true when it succeeded.
    bool report(const GitResult<>& written);
    // Writes what is pending; the first failure, if any.
    GitResult<> savePending();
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
};
