#pragma once

// The Git pane: the global git identity (git's own global configuration), which git executable runs (the
// internal one, the system's, the package manager's, or a custom file the user picks and the pane checks),
// how child processes get their PATH, and verbose git output. Every appearance reads the identity and the
// executables' versions again, in the background (GitPreferencesModel); a typed name or e-mail is written
// half a second after the last keystroke, in the background too.

#include <functional>
#include <memory>
#include <optional>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include "Controllers/Preferences/GitPreferencesModel.h"
#include "Controllers/Preferences/PreferencePane.h"
#include "Controls/GitAvatarImageView.h"
#include "Models/UserIdentity.h"
#include "Utils/DelayedAction.h"

class GitPreferencesController : public PreferencePane {
public:
    explicit GitPreferencesController(UserDefaults& defaults, QWidget* parent = nullptr);

    QString preferencesIdentifier() const override { return QStringLiteral("git"); }
    QString preferencesTitle() const override { return QStringLiteral("Git"); }
    QIcon preferencesIcon() const override;
    QWidget* firstResponder() override { return gitFullNameTextField; }
    void viewWillAppear() override;

    // The file the user picks as a custom git; tests replace it. None when cancelled.
    std::function<std::optional<QString>()> chooseCustomGit;
    // Tells the user that path is no git; tests replace it.
    std::function<void(const QString& path)> showInvalidGit;

    // Asks for a file, checks it in the background, and stores it as the custom git when it passes.
    void addCustomGitInstance();
    // Whether the background reads of the last appearance are still running.
    bool isLoading() const { return pendingLoads_ > 0; }
    // Whether a checked or written value is still on its way.
    bool isBusy() const { return pendingLoads_ > 0 || pendingWrites_ > 0; }
    // The avatar reload waiting for typing to pause.
    bool isAvatarUpdatePending() const { return updateAvatarAction_ && updateAvatarAction_->isPending(); }

    QPointer<QComboBox> gitPathPopUpButton;
    QPointer<QComboBox> envPathPopUpButton;
    QPointer<QLineEdit> gitFullNameTextField;
    QPointer<QLineEdit> gitEmailTextField;
    // The identity's avatar, drawn anew for every edit of the name or e-mail.
    QPointer<GitAvatarImageView> userAvatarImageView;
    QPointer<QLabel> avatarUrlLabel;
    QPointer<QCheckBox> verboseGitOutputCheckBox;

    static QString addCustomGitInstanceMenuItemTitle() { return QStringLiteral("Custom Git Instance…"); }

private:
    void reloadGitInstances();
    void fillGitInstances(const std::vector<GitPreferencesModel::GitInstanceChoice>& choices);
    void reloadEnvPathModes();
    void chooseInstance(int index);
    void refreshSystemConfig();

    // The identity of both fields, trimmed.
    UserIdentity typedIdentity() const;

    std::vector<GitPreferencesModel::GitInstanceChoice> choices_;
    std::shared_ptr<DelayedAction<UserIdentity>> updateAvatarAction_;
    std::shared_ptr<DelayedAction<QString>> setUsernameAction_;
    std::shared_ptr<DelayedAction<QString>> setUserEmailAction_;
    int pendingLoads_ = 0;
    int pendingWrites_ = 0;
};
