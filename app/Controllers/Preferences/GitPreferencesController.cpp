/*
 * Builds the Git pane, fills its controls from the global git configuration and the user defaults,
 * and sends edits back. Work that may start git goes through runInBackground: the first function
 * gets copies of what it needs and touches no widget, the second takes the result back to the
 * pane. pendingLoads_ and pendingWrites_ count that work, so each increment before a start needs
 * its decrement in the completion. The pop-ups and the check box store a choice at once, while the
 * two text fields go through delayed actions. The constructor creates the widgets and the delayed
 * actions that viewWillAppear then relies on.
 */
#include "Controllers/Preferences/GitPreferencesController.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QVBoxLayout>

#include "Git/GitSystemConfig.h"
#include "Platform/BackgroundWork.h"
#include "Platform/NamedImage.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/Theme.h"

namespace {

// Marks the "Custom Git Instance…" entry. The default role of the pop-up holds an index into
// choices_, so the mark needs a role of its own.
constexpr int kCustomItemRole = Qt::UserRole + 1;

} // namespace

GitPreferencesController::GitPreferencesController(UserDefaults& defaults, QWidget* parent)
    : PreferencePane(defaults, parent) {
    setObjectName(QStringLiteral("GitPreferencesController"));
    // Runs a modal dialog and returns the picked path, or none when it is cancelled. Hidden and
    // system entries are listed so that a git inside such a folder can be reached. With
    // DontResolveSymlinks a picked link keeps its own path instead of turning into the path of its
    // target.
    chooseCustomGit = [this]() -> std::optional<QString> {
        QFileDialog dialog(this);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setFilter(QDir::AllEntries | QDir::Hidden | QDir::System);
        dialog.setOption(QFileDialog::DontResolveSymlinks);
        dialog.setDirectory(QStringLiteral("/"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().first();
    };
    showInvalidGit = [this](const QString& path) {
        QMessageBox box(QMessageBox::Warning, QString(), GitPreferencesModel::invalidGitMessage(),
                        QMessageBox::Ok, this);
        box.setIconPixmap(NamedImage::image(QStringLiteral("icon_128x128")).pixmap(64, 64));
        box.setInformativeText(GitPreferencesModel::invalidGitInformativeText(path));
        box.exec();
    };

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    auto* form = new QFormLayout;
    column->addLayout(form);
    gitFullNameTextField = new QLineEdit(this);
    gitFullNameTextField->setObjectName(QStringLiteral("gitFullName"));
    gitEmailTextField = new QLineEdit(this);
    gitEmailTextField->setObjectName(QStringLiteral("gitEmail"));
    form->addRow(QStringLiteral("Name:"), gitFullNameTextField);
    form->addRow(QStringLiteral("E-mail:"), gitEmailTextField);
    avatarUrlLabel = new QLabel(this);
    avatarUrlLabel->setTextFormat(Qt::RichText);
    avatarUrlLabel->setOpenExternalLinks(true);
    avatarUrlLabel->setText(
        QStringLiteral("<a href=\"https://github.com/settings/profile\">Change your avatar</a>"));
    userAvatarImageView = new GitAvatarImageView(this);
    userAvatarImageView->setFixedSize(48, 48);
    auto* avatarRow = new QHBoxLayout;
    avatarRow->addWidget(userAvatarImageView);
    avatarRow->addWidget(avatarUrlLabel);
    avatarRow->addStretch(1);
    form->addRow(QString(), avatarRow);
    gitPathPopUpButton = new QComboBox(this);
    gitPathPopUpButton->setMinimumWidth(320);
    form->addRow(QStringLiteral("Git executable:"), gitPathPopUpButton);
    envPathPopUpButton = new QComboBox(this);
    form->addRow(QStringLiteral("PATH of child processes:"), envPathPopUpButton);
    verboseGitOutputCheckBox = new QCheckBox(QStringLiteral("Verbose git output"), this);
    column->addWidget(verboseGitOutputCheckBox);
    column->addStretch();

    // The pop-ups use activated and the check box uses clicked because Qt emits these for the
    // user's actions only. Refilling the controls with setCurrentIndex or setChecked therefore
    // stores nothing.
    connect(gitPathPopUpButton, &QComboBox::activated, this, [this](int index) { chooseInstance(index); });
    connect(envPathPopUpButton, &QComboBox::activated, this, [this](int index) {
        GitPreferencesModel::storeEnvPathMode(
            userDefaults, static_cast<EnvPathMode>(envPathPopUpButton->itemData(index).toInt()));
    });
    connect(verboseGitOutputCheckBox, &QCheckBox::clicked, this,
            [this](bool on) { userDefaults.set(Settings::verboseGitOutput, on); });

    // Makes the delayed write for one field: the name for true, the e-mail for false. The
    // scheduled text only restarts the wait and is ignored when the action fires. The action holds
    // the pane through a QPointer, so firing after the pane is gone does nothing.
    const auto writer = [this](bool name) {
        QPointer<GitPreferencesController> pane(this);
        return DelayedAction<QString>::create(0.5, [pane, name](const QString&) {
            if (!pane)
                return;
            // What the field holds when the delay has passed.
            const QString text = (name ? pane->gitFullNameTextField : pane->gitEmailTextField)->text();
            // Counted before the work starts, so isBusy() stays true from here until the
            // completion has run.
            ++pane->pendingWrites_;
            // The text was copied out of the field above because widgets may be used on the main
            // thread only; the worker sees just the copy and the flag.
            runInBackground<bool>(
                pane,
                [text, name] {
                    return name ? GitPreferencesModel::storeGlobalUserName(text)
                                : GitPreferencesModel::storeGlobalUserEmail(text);
                },
                [pane](bool) { --pane->pendingWrites_; });
        });
    };
    setUsernameAction_ = writer(true);
    setUserEmailAction_ = writer(false);
    QPointer<GitAvatarImageView> avatar = userAvatarImageView;
    // The cache knows a picture by its e-mail alone: an edited name must draw its initials anew.
    updateAvatarAction_ = DelayedAction<UserIdentity>::create(0.3, [avatar](const UserIdentity& identity) {
        if (avatar)
            avatar->setUser(identity, true);
    });
    // textEdited is emitted for typing but not for setText, so filling the field in viewWillAppear
    // does not write the same value back to git. The avatar follows after 0.3 seconds without
    // typing, the write after 0.5.
    connect(gitFullNameTextField, &QLineEdit::textEdited, this, [this](const QString& text) {
        updateAvatarAction_->schedule(typedIdentity());
        setUsernameAction_->schedule(text.trimmed());
    });
    connect(gitEmailTextField, &QLineEdit::textEdited, this, [this](const QString& text) {
        updateAvatarAction_->schedule(typedIdentity());
        setUserEmailAction_->schedule(text.trimmed());
    });
}

UserIdentity GitPreferencesController::typedIdentity() const {
    return UserIdentity(gitFullNameTextField->text().trimmed(), gitEmailTextField->text().trimmed());
}

QIcon GitPreferencesController::preferencesIcon() const {
    return NamedImage::image(Theme::shared().resourceGitIcon);
}

// Loads everything the pane shows. The identity and the list of executables arrive later from the
// background, while the PATH modes and the check box are filled before this returns.
void GitPreferencesController::viewWillAppear() {
    // Each appearance shows git's identity anew: text typed at an earlier visit no longer counts as being
    // typed, unless its write is still waiting for the user to pause.
    if (!setUsernameAction_->isPending())
        gitFullNameTextField->setModified(false);
    // The e-mail is judged apart from the name: a waiting write for one field does not keep the
    // other from being refreshed.
    if (!setUserEmailAction_->isPending())
        gitEmailTextField->setModified(false);
    // A counter rather than a flag, since loads overlap: this one and the one in
    // reloadGitInstances make 2, and isLoading() turns false when both have come back.
    ++pendingLoads_;
    runInBackground<GitPreferencesModel::GlobalIdentity>(
        this, [] { return GitPreferencesModel::readGlobalIdentity(); },
        [this](GitPreferencesModel::GlobalIdentity identity) {
            --pendingLoads_;
            // A field the user has typed into since the pane appeared keeps the text.
            if (identity.name && !gitFullNameTextField->isModified())
                gitFullNameTextField->setText(*identity.name);
            // A missing value leaves the field as it is instead of clearing it, so a git that did
            // not answer wipes no text.
            if (identity.email && !gitEmailTextField->isModified())
                gitEmailTextField->setText(*identity.email);
            // The avatar is drawn right below from the current text of both fields, so an update
            // still waiting for a pause in typing would only draw it a second time.
            updateAvatarAction_->cancel();
            userAvatarImageView->setUser(typedIdentity(), true);
        });
    reloadGitInstances();
    reloadEnvPathModes();
    verboseGitOutputCheckBox->setChecked(userDefaults.value(Settings::verboseGitOutput));
}

// Reading the versions starts child processes, so the list is made in the background and the
// pop-up keeps its old entries until fillGitInstances runs. The stored instance is read here and
// handed over as a copy, so the worker does not touch the user defaults.
void GitPreferencesController::reloadGitInstances() {
    ++pendingLoads_;
    const GitInstanceType stored = gitInstance(userDefaults);
    runInBackground<std::vector<GitPreferencesModel::GitInstanceChoice>>(
        this, [stored] { return GitPreferencesModel::instanceChoices(stored); },
        [this](std::vector<GitPreferencesModel::GitInstanceChoice> choices) {
            --pendingLoads_;
            fillGitInstances(choices);
        });
}

// Replaces choices_ and the pop-up together, because the data of each git entry is its index into
// choices_. With three choices, rows 0 to 2 are the executables, row 3 is the separator and row 4
// the custom entry.
void GitPreferencesController::fillGitInstances(
    const std::vector<GitPreferencesModel::GitInstanceChoice>& choices) {
    choices_ = choices;
    gitPathPopUpButton->clear();
    // Read again rather than taken from the start of the load: the user may have chosen another
    // git while the versions were being read.
    const GitInstanceType stored = gitInstance(userDefaults);
    int selected = -1;
    for (size_t index = 0; index < choices_.size(); ++index) {
        gitPathPopUpButton->addItem(choices_[index].title, static_cast<int>(index));
        if (choices_[index].instance == stored)
            selected = static_cast<int>(index);
    }
    gitPathPopUpButton->insertSeparator(gitPathPopUpButton->count());
    gitPathPopUpButton->addItem(addCustomGitInstanceMenuItemTitle());
    gitPathPopUpButton->setItemData(gitPathPopUpButton->count() - 1, true, kCustomItemRole);
    // Needed even when nothing matched: a combo box selects its first entry when it is filled from
    // empty, and -1 takes that selection away, so that no executable is shown as the stored one by
    // mistake.
    gitPathPopUpButton->setCurrentIndex(selected);
}

// Handles a pick by the user. The custom entry is tested first because it carries no index; the
// pick is then looked up in choices_, and an index outside that list stores nothing.
void GitPreferencesController::chooseInstance(int index) {
    if (gitPathPopUpButton->itemData(index, kCustomItemRole).toBool()) {
        addCustomGitInstance();
        return;
    }
    const QVariant data = gitPathPopUpButton->itemData(index);
    if (!data.isValid() || data.toInt() < 0 || data.toInt() >= static_cast<int>(choices_.size()))
        return;
    setGitInstance(userDefaults, choices_[static_cast<size_t>(data.toInt())].instance);
    refreshSystemConfig();
}

// A cancelled dialog still reloads the list, because the pop-up now shows the custom entry and has
// to go back to the stored git.
void GitPreferencesController::addCustomGitInstance() {
    const std::optional<QString> path = chooseCustomGit();
    if (!path) {
        reloadGitInstances();
        return;
    }
    ++pendingLoads_;
    runInBackground<bool>(
        this, [path = *path] { return GitPreferencesModel::isValidCustomGit(path); },
        [this, path = *path](bool valid) {
            --pendingLoads_;
            // The path is stored only after the check has passed, so a refused file leaves the
            // earlier choice in force.
            if (valid) {
                setGitInstance(userDefaults, GitInstanceType::custom(path));
                refreshSystemConfig();
            } else {
                showInvalidGit(path);
            }
            // Runs for both results: a stored custom git gets its own entry, and after a refusal
            // the selection returns to the stored one. The alert is modal, so in that case the
            // reload starts once it has been closed.
            reloadGitInstances();
        });
}

void GitPreferencesController::refreshSystemConfig() {
    // Asks the newly chosen git for its system configuration, in the background like every run of the pane.
    ++pendingWrites_;
    runInBackground<bool>(
        this,
        [] {
            GitSystemConfig::refresh();
            return true;
        },
        [this](bool) { --pendingWrites_; });
}

// An unset SHELL is passed on as none, which gives the title "[error]". A SHELL that is set but
// empty is passed as an empty text, so the two stay apart.
void GitPreferencesController::reloadEnvPathModes() {
    envPathPopUpButton->clear();
    const std::optional<QString> shell = qEnvironmentVariableIsSet("SHELL")
                                             ? std::optional<QString>(qEnvironmentVariable("SHELL"))
                                             : std::nullopt;
    const EnvPathMode stored = GitPreferencesModel::storedEnvPathMode(userDefaults);
    for (const auto& choice : GitPreferencesModel::envPathModeChoices(shell)) {
        envPathPopUpButton->addItem(choice.title, static_cast<int>(choice.mode));
        if (choice.mode == stored)
            envPathPopUpButton->setCurrentIndex(envPathPopUpButton->count() - 1);
    }
}
