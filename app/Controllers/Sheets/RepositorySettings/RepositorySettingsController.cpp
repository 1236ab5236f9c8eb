/*
 * Builds and drives a tabbed settings sheet whose values come from several stores: git's
 * configuration, the repository's settings file, user defaults and the tab's issue-link rules.
 * Building the widgets comes first, then windowDidLoad() connects them and fills them with empty
 * git values; a job started through runConfigJob() later brings the real ones. Control changes
 * either go straight to the settings file through updateConfig(), or raise a "save required" flag
 * that pendingWrites() collects when the sheet ends. The free functions in RepositorySettingsRules
 * touch no widgets, so jobs can run them away from the controls. The filling_ flag keeps the
 * refresh methods from being taken for user edits.
 */
#include "Controllers/Sheets/RepositorySettings/RepositorySettingsController.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Controllers/Preferences/CustomCommandsPreferencesController.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/SheetFramework/SheetJob.h"
#include "Controllers/Sheets/RepositorySettings/BugtrackerRulesViewController.h"
#include "Git/Commands/Config/GetCommitTemplate.h"
#include "Git/Commands/Config/SetRepositoryIdentityGitCommand.h"
#include "Git/Commands/Config/UnsetGitConfigGitCommand.h"
#include "Git/Commands/Gpg/GetGpgKeysCommand.h"
#include "Git/GitEnvironment.h"
#include "Git/GitRequestFactory.h"
#include "Git/RepositoryConfigTrust.h"
#include "Git/RepositorySettings.h"
#include "Models/HostingServiceConsts.h"
#include "Models/Reference.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryReferences.h"
#include "Platform/Log.h"
#include "Platform/NamedImage.h"
#include "Platform/UserDefaults.h"
#include "Services/GetRepositoryIdentityGitCommand.h"
#include "Services/Theme.h"

namespace RepositorySettingsRules {

// The names are the outer loop, so their order decides and not the order of the branches:
// {"master", "main"} gives "main". The comparison is exact and case-sensitive, so "Main" is not
// found.
std::optional<QString> defaultMainBranch(const std::vector<QString>& branches) {
    for (const char* name : {"develop", "main", "master"}) {
        for (const QString& branch : branches) {
            if (branch == QLatin1String(name))
                return branch;
        }
    }
    return std::nullopt;
}

QString defaultMainBranchTitle(const std::vector<QString>& branches) {
    const std::optional<QString> branch = defaultMainBranch(branches);
    return branch ? QStringLiteral("default (") + *branch + QLatin1Char(')')
                  : QStringLiteral("default (develop, main or master)");
}

// The pattern is checked first because toLongLong() alone ignores surrounding white space: " 4" is
// refused here, while "+4" gives 4. There is no range check beyond 64 bits, so "0" and "-2" are
// accepted as well.
std::optional<int64_t> tabWidth(const QString& text) {
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    if (!whole.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    // Twenty digits such as "99999999999999999999" pass the pattern but overflow, which clears ok
    // and gives no value.
    const qlonglong value = text.toLongLong(&ok);
    return ok ? std::optional<int64_t>(value) : std::nullopt;
}

// At most one of the two templates is set, since the global one is read only when the local read
// gives nothing. A read that fails leaves its member at its default and is not reported, so
// callers cannot tell a failure from an absent setting.
ConfigValues readConfig(const GitModule& gitModule) {
    ConfigValues values;
    if (const auto read = GetRepositoryIdentityGitCommand::execute(gitModule))
        values.identity = *read;
    if (auto local = GetCommitTemplate::execute(gitModule, GitConfigFileOption::local))
        values.localTemplate = std::move(*local);
    else if (auto global = GetCommitTemplate::execute(gitModule, GitConfigFileOption::global))
        values.globalTemplate = std::move(*global);
    return values;
}

namespace {

// With a template this sets the repository's own path and text; without one it removes the local
// commit.template entry, so that git falls back to the global setting.
GitResult<> writeCommitTemplate(const GitModule& gitModule,
                                const std::optional<std::pair<QString, QString>>& localTemplate) {
    if (localTemplate)
        return SetCommitTemplateGitCommand::execute(gitModule, localTemplate->first, localTemplate->second);
    const GitResult<> unset = UnsetGitConfigGitCommand::execute(
        gitModule, UnsetGitConfigGitCommand::Location::local, QStringLiteral("commit.template"));
    if (unset)
        return unset;
    // git fails to remove a setting that is not there; that is no failure here.
    const auto stillSet = GetCommitTemplate::execute(gitModule, GitConfigFileOption::local);
    if (!stillSet && stillSet.error().kind() != ResultError::Kind::notFound)
        return {};
    return unset;
}

} // namespace

// The two writes are independent: a failed identity does not keep the template from being written.
// A GitResult tests true on success, so the "&& outcome" lets only the first failure in; if both
// fail, the identity's error is returned. With nothing asked for, the result is a success.
GitResult<> writeConfig(const GitModule& gitModule, const ConfigWrites& writes) {
    GitResult<> outcome;
    if (writes.identity) {
        if (GitResult<> written = SetRepositoryIdentityGitCommand::execute(gitModule, writes.localIdentity);
            !written && outcome)
            outcome = std::move(written);
    }
    if (writes.commitTemplate) {
        if (GitResult<> written = writeCommitTemplate(gitModule, writes.localTemplate); !written && outcome)
            outcome = std::move(written);
    }
    return outcome;
}

} // namespace RepositorySettingsRules

namespace {

// Name of the dynamic property that holds a page's identifier. windowDidLoad() and tabDidChange()
// recognise pages by it, so the visible titles can change freely while the identifiers must match
// the strings compared there.
const char* const tabIdentifier = "tarnTabIdentifier";

QWidget* addTab(QTabWidget& tabs, const QString& title, const char* identifier) {
    auto* page = new QWidget(&tabs);
    page->setProperty(tabIdentifier, QString::fromLatin1(identifier));
    tabs.addTab(page, title);
    return page;
}

QIcon branchImage() {
    return NamedImage::image(Theme::shared().resourceBranch);
}

} // namespace

// A null configuration is replaced by the default one, so repositoryConfig_ can be dereferenced
// without a check in the refresh methods; updateConfig() keeps this up by never storing null.
RepositorySettingsController::RepositorySettingsController(
    std::shared_ptr<const GitModule> gitModule, std::shared_ptr<const RepositoryData> repositoryData,
    std::shared_ptr<const RepositoryConfig> repositoryConfig, std::weak_ptr<TabContext> repositoryController)
    : gitModule_(std::move(gitModule))
    , repositoryData_(std::move(repositoryData))
    , repositoryConfig_(repositoryConfig ? std::move(repositoryConfig) : RepositoryConfig::defaultConfig())
    , repositoryController_(std::move(repositoryController)) {
    // Tests the members, as the parameters have been moved from by now. The branches are taken
    // once here, so the main branch menu does not follow branches created while the sheet is open;
    // without references the list stays empty.
    if (repositoryData_ && repositoryData_->references())
        localBranches_ = repositoryData_->references()->localBranches();
}

RepositorySettingsController::~RepositorySettingsController() = default;

// Only creates and lays out the controls; signals and values are left to windowDidLoad(), which
// relies on every control made here.
QWidget* RepositorySettingsController::loadWindow() {
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("RepositorySettingsController"));
    auto* layout = new QVBoxLayout(window);
    // The order of the tabs matters: runConfigJob() and endWithPendingWrites() disable the pages
    // at index 0 and 1, which must be General and Commit, and submit() selects the last page to
    // show a problem with the rules.
    tabView = new QTabWidget(window);
    layout->addWidget(tabView, 1);

    // General: identity, lean branching, tab width, trust.
    QWidget* general = addTab(*tabView, QStringLiteral("General"), "general");
    auto* generalForm = new QFormLayout(general);
    useGlobalIdentityCheckBox = new QCheckBox(QStringLiteral("Use global user name and e-mail"), general);
    generalForm->addRow(useGlobalIdentityCheckBox);
    auto* identityRow = new QHBoxLayout;
    auto* identityFields = new QFormLayout;
    usernameTextField = new QLineEdit(general);
    emailTextField = new QLineEdit(general);
    identityFields->addRow(QStringLiteral("Name:"), usernameTextField);
    identityFields->addRow(QStringLiteral("E-mail:"), emailTextField);
    identityRow->addLayout(identityFields, 1);
    userAvatarImageView = new GitAvatarImageView(general);
    userAvatarImageView->setFixedSize(48, 48);
    identityRow->addWidget(userAvatarImageView);
    generalForm->addRow(identityRow);
    avatarUrlLabel = new QLabel(general);
    avatarUrlLabel->setTextFormat(Qt::RichText);
    avatarUrlLabel->setOpenExternalLinks(true);
    generalForm->addRow(avatarUrlLabel);
    mainBranchPopUpButton = new QComboBox(general);
    generalForm->addRow(QStringLiteral("Lean branching main branch:"), mainBranchPopUpButton);
    noFastForwardCheckBox = new QCheckBox(QStringLiteral("Merge without fast-forward"), general);
    generalForm->addRow(noFastForwardCheckBox);
    tabWidthTextField = new QLineEdit(general);
    tabWidthTextField->setMaximumWidth(80);
    generalForm->addRow(QStringLiteral("Tab width:"), tabWidthTextField);
    trustConfigurationCheckBox = new QCheckBox(
        QStringLiteral("Let git run the programs this repository's configuration names and its hooks"),
        general);
    trustConfigurationCheckBox->setToolTip(QStringLiteral(
        "Filters, diff converters, file-system monitors and commands that the repository's "
        "own .git/config names, and the hooks of its hooks folder, run only when this is on."));
    generalForm->addRow(trustConfigurationCheckBox);

    // Commit: template and sign-off.
    QWidget* commit = addTab(*tabView, QStringLiteral("Commit"), "commit");
    auto* commitLayout = new QVBoxLayout(commit);
    useGlobalCommitTemplateCheckBox = new QCheckBox(QStringLiteral("Use global commit template"), commit);
    commitLayout->addWidget(useGlobalCommitTemplateCheckBox);
    commitTemplatePathLabel = new QLabel(commit);
    commitTemplatePathLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    commitLayout->addWidget(commitTemplatePathLabel);
    commitTemplateTextView = new QPlainTextEdit(commit);
    commitLayout->addWidget(commitTemplateTextView, 1);
    signOffCheckBox = new QCheckBox(QStringLiteral("Add Signed-off-by line to commit messages"), commit);
    commitLayout->addWidget(signOffCheckBox);

    // Signing.
    QWidget* signing = addTab(*tabView, QStringLiteral("Signing"), "signing");
    auto* signingLayout = new QVBoxLayout(signing);
    gpgSettingsBox = new QWidget(signing);
    auto* gpgForm = new QFormLayout(gpgSettingsBox);
    gpgKeysPopUpButton = new QComboBox(gpgSettingsBox);
    gpgForm->addRow(QStringLiteral("Sign commits with:"), gpgKeysPopUpButton);
    signingLayout->addWidget(gpgSettingsBox);
    installGpgBox = new QLabel(
        QStringLiteral("Signing commits needs GnuPG. Install the gpg program (for example the \"gnupg\" "
                       "package of your distribution) and open these settings again."),
        signing);
    // The member is a QPointer<QWidget>, so the label's own setter needs the cast; it holds
    // because the object was created as a QLabel just above.
    static_cast<QLabel*>(installGpgBox.data())->setWordWrap(true);
    installGpgBox->hide();
    signingLayout->addWidget(installGpgBox);
    signingLayout->addStretch(1);

    // The repository's own commands, with the pane of the preferences in repository mode.
    QWidget* commands = addTab(*tabView, QStringLiteral("Custom Commands"), "customCommands");
    auto* commandsLayout = new QVBoxLayout(commands);
    commandsLayout->setContentsMargins(0, 0, 0, 0);
    customCommandsController = new CustomCommandsPreferencesController(UserDefaults::standard(), commands);
    customCommandsController->setLocalMode(true);
    // Its editors go on top of this sheet.
    customCommandsController->sheetBelow = this;
    // A repository without commands of its own hands the pane an empty set.
    customCommandsController->setRepository(gitModule_, repositoryData_ && repositoryData_->customCommands()
                                                            ? *repositoryData_->customCommands()
                                                            : CustomCommands());
    commandsLayout->addWidget(customCommandsController);

    // The page stays empty until windowDidLoad() puts the rules editor in it. It has to remain the
    // last tab, as submit() finds it by position.
    addTab(*tabView, QStringLiteral("Issue Tracker"), "bugtracker");

    return window;
}

// Order counts here: the avatar action exists before the first refresh, which cancels it, and the
// tab signal is connected after the pages were added, so building the tabs does not run
// tabDidChange().
void RepositorySettingsController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayout();
    submitButton().setText(QStringLiteral("OK"));
    window()->resize(generalWindowSize);
    commitTemplateTextView->setReadOnly(false);

    bugtrackerRules_ =
        std::make_unique<BugtrackerRulesViewController>(gitModule_, repositoryConfig_, repositoryController_);
    for (int index = 0; index < tabView->count(); ++index) {
        QWidget* page = tabView->widget(index);
        if (page->property(tabIdentifier).toString() == QLatin1String("bugtracker")) {
            auto* pageLayout = new QVBoxLayout(page);
            pageLayout->setContentsMargins(0, 0, 0, 0);
            pageLayout->addWidget(bugtrackerRules_->view());
            break;
        }
    }

    avatarUrlLabel->setText(QStringLiteral("<a href=\"") + Consts::Services::gitHubWebUrl().toString() +
                            QStringLiteral("/settings/profile\">Avatars come from your GitHub profile</a>"));

    // The action can fire after the sheet's widgets are destroyed, so it holds a QPointer, which
    // turns null then, and not the controller.
    QPointer<GitAvatarImageView> avatar = userAvatarImageView;
    updateAvatarAction_ = DelayedAction<UserIdentity>::create(0.3, [avatar](const UserIdentity& identity) {
        // The cache knows a picture by its e-mail alone: an edited name must draw its initials anew.
        if (avatar)
            avatar->setUser(identity, true);
    });

    // toggled is emitted for setChecked() as well as for clicks. Without the filling_ test, each
    // refresh that changes the box would write the value it has just read back to the settings
    // file.
    QObject::connect(signOffCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        if (!filling_)
            updateConfig([on](RepositoryConfig::Fields fields) {
                fields.signOff = on;
                return fields;
            });
    });
    QObject::connect(noFastForwardCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        if (!filling_)
            updateConfig([on](RepositoryConfig::Fields fields) {
                fields.leanBranchingNoFastForward = on;
                return fields;
            });
    });
    // activated is emitted only for the user's choice, not for setCurrentIndex(), so no filling_
    // test is needed. The default row was added without data; its invalid QVariant becomes
    // nullopt, which stores no fixed branch and leaves the default in force.
    QObject::connect(mainBranchPopUpButton, &QComboBox::activated, this, [this](int index) {
        const QVariant branch = mainBranchPopUpButton->itemData(index);
        const std::optional<QString> name =
            branch.isValid() ? std::optional<QString>(branch.toString()) : std::nullopt;
        updateConfig([name](RepositoryConfig::Fields fields) {
            fields.leanBranchingMainBranch = name;
            return fields;
        });
    });
    // Works like the branch menu: "No GPG Key" carries no data and clears the signing key. The
    // other rows store the whole key from their data, not the eight characters they display.
    QObject::connect(gpgKeysPopUpButton, &QComboBox::activated, this, [this](int index) {
        const QVariant key = gpgKeysPopUpButton->itemData(index);
        const std::optional<QString> signingKey =
            key.isValid() ? std::optional<QString>(key.toString()) : std::nullopt;
        updateConfig([signingKey](RepositoryConfig::Fields fields) {
            fields.signingKey = signingKey;
            return fields;
        });
    });
    // clicked, like textEdited below, is not emitted when code sets the value, so the refresh
    // methods cannot start a write job or mark the identity as edited.
    QObject::connect(useGlobalIdentityCheckBox, &QCheckBox::clicked, this,
                     [this] { useGlobalIdentityChanged(); });
    QObject::connect(useGlobalCommitTemplateCheckBox, &QCheckBox::clicked, this,
                     [this] { useGlobalCommitTemplateCheckBoxChanged(); });
    QObject::connect(usernameTextField, &QLineEdit::textEdited, this, [this] { identityTextDidChange(); });
    QObject::connect(emailTextField, &QLineEdit::textEdited, this, [this] { identityTextDidChange(); });
    QObject::connect(tabWidthTextField, &QLineEdit::textEdited, this, [this] { tabWidthDidChange(); });
    // textChanged does fire for setPlainText() and clear(), hence the test: otherwise showing a
    // template would mark it as edited, and ending the sheet would write it.
    QObject::connect(commitTemplateTextView, &QPlainTextEdit::textChanged, this, [this] {
        if (!filling_)
            saveCommitTemplateRequired_ = true;
    });
    // The answer goes to the user defaults at the click, outside both the settings file and the
    // pending writes, so Cancel does not take it back.
    QObject::connect(trustConfigurationCheckBox, &QCheckBox::clicked, this, [this](bool on) {
        if (gitModule_)
            RepositoryConfigTrust::setAnswer(UserDefaults::standard(), *gitModule_,
                                             on ? RepositoryConfigTrust::Answer::trusted
                                                : RepositoryConfigTrust::Answer::notTrusted,
                                             listRepositoryConfiguration);
    });
    QObject::connect(tabView, &QTabWidget::currentChanged, this, [this] { tabDidChange(); });

    // The empty values are placeholders until the end of a configuration job calls these methods
    // again with what git returned. The key list is complete already, as refreshGpgTab() asks gpg
    // directly and not in a job.
    refreshGeneralTab({});
    refreshGpgTab();
    refreshCommitTemplate({});
}

UserIdentity RepositorySettingsController::typedIdentity(bool trimmed) const {
    const QString name = usernameTextField->text();
    const QString email = emailTextField->text();
    return trimmed ? UserIdentity(name.trimmed(), email.trimmed()) : UserIdentity(name, email);
}

// The single check box can only describe a name and an e-mail that come from the same place. Both
// global: checked, fields off. Both local: unchecked, fields editable. Name local and e-mail
// global: unchecked, with the box and both fields off, so a mixed identity is shown but cannot be
// edited here.
void RepositorySettingsController::refreshGeneralTab(const RepositoryIdentity& identity) {
    filling_ = true;
    const bool samePlace = identity.nameOption == identity.emailOption;
    const bool global = identity.nameOption == GitConfigFileOption::global &&
                        identity.emailOption == GitConfigFileOption::global;
    useGlobalIdentityCheckBox->setChecked(global);
    useGlobalIdentityCheckBox->setEnabled(samePlace);
    usernameTextField->setText(identity.name.value_or(QString()));
    emailTextField->setText(identity.email.value_or(QString()));
    usernameTextField->setEnabled(!global && samePlace);
    emailTextField->setEnabled(!global && samePlace);
    // An update still waiting from earlier typing would replace the avatar set below with that of
    // an outdated identity.
    if (updateAvatarAction_)
        updateAvatarAction_->cancel();
    userAvatarImageView->setUser(typedIdentity(true));

    mainBranchPopUpButton->clear();
    std::vector<QString> names;
    for (const auto& branch : localBranches_)
        names.push_back(branch->name());
    const QIcon image = branchImage();
    // Added without item data, which is how the activated handler tells this row from a real
    // branch.
    mainBranchPopUpButton->addItem(image, RepositorySettingsRules::defaultMainBranchTitle(names));
    mainBranchPopUpButton->insertSeparator(1);
    // Row 0 is the default and row 1 the separator, so branches start at row 2: with "dev" and
    // "main" and "main" configured, the count is 4 once "main" is added and row 3 is selected. A
    // configured branch that is not among the local ones leaves row 0 showing, and the stored name
    // is not changed by that.
    int selected = 0;
    for (const QString& name : names) {
        mainBranchPopUpButton->addItem(image, name, name);
        if (selected == 0 && repositoryConfig_->leanBranchingMainBranch() == name)
            selected = mainBranchPopUpButton->count() - 1;
    }
    mainBranchPopUpButton->setCurrentIndex(selected);
    noFastForwardCheckBox->setChecked(repositoryConfig_->leanBranchingNoFastForward());
    tabWidthTextField->setText(QString::number(repositoryConfig_->tabWidth()));
    // Only an explicit "trusted" checks the box; any other answer, or having no repository, shows
    // it off.
    trustConfigurationCheckBox->setChecked(
        gitModule_ && RepositoryConfigTrust::answer(UserDefaults::standard(), *gitModule_) ==
                          RepositoryConfigTrust::Answer::trusted);
    filling_ = false;
}

// Three cases: the repository's own template is editable, the global one is shown read-only, and
// with neither the box counts as global with an empty read-only text. The path label is more than
// display, since takeCommitTemplate() reads the path to write from it.
void RepositorySettingsController::refreshCommitTemplate(
    const RepositorySettingsRules::ConfigValues& values) {
    filling_ = true;
    if (const auto& local = values.localTemplate) {
        useGlobalCommitTemplateCheckBox->setChecked(false);
        commitTemplatePathLabel->setText(local->first);
        commitTemplateTextView->setPlainText(local->second);
        commitTemplateTextView->setReadOnly(false);
    } else if (const auto& global = values.globalTemplate) {
        useGlobalCommitTemplateCheckBox->setChecked(true);
        commitTemplatePathLabel->setText(global->first);
        commitTemplateTextView->setPlainText(global->second);
        commitTemplateTextView->setReadOnly(true);
    } else {
        commitTemplatePathLabel->clear();
        commitTemplateTextView->clear();
        useGlobalCommitTemplateCheckBox->setChecked(true);
        commitTemplateTextView->setReadOnly(true);
    }
    signOffCheckBox->setChecked(repositoryConfig_->signOff());
    filling_ = false;
}

// Rebuilds the key menu and shows either it or the note about installing gpg. The menu starts out
// with the "No GPG Key" row alone, which is also what remains when the keys cannot be read.
void RepositorySettingsController::refreshGpgTab() {
    filling_ = true;
    gpgSettingsBox->show();
    installGpgBox->hide();
    gpgKeysPopUpButton->clear();
    gpgKeysPopUpButton->addItem(QStringLiteral("No GPG Key"));
    gpgKeysPopUpButton->insertSeparator(1);
    // Cleared before the early returns below, since a flag left set would make later edits of the
    // sign-off, fast-forward and template controls go unnoticed. It is a plain bool, not a
    // counter, so refresh methods must run one after another and not inside each other.
    filling_ = false;
    if (!GetGpgKeysCommand::gpgExecutablePath()) {
        gpgSettingsBox->hide();
        installGpgBox->show();
        return;
    }
    const auto keys = GetGpgKeysCommand::execute();
    if (!keys) {
        TARN_LOG_ERROR("{}", keys.error().description());
        // While the sheet is being opened there is nothing to end yet: it opens without keys.
        if (presentation() == Presentation::shown)
            endSheet(TarnSheetResult::error(keys.error()));
        return;
    }
    filling_ = true;
    const QIcon keyImage = NamedImage::image(Theme::shared().resourceKeyIcon);
    int selected = 0;
    const std::optional<QString>& signingKey = repositoryConfig_->signingKey();
    for (const GpgKey& key : *keys) {
        // The row's label is made from the last eight characters, so a shorter key is logged and
        // left out while the rest are still listed.
        if (key.key.size() < 8) {
            TARN_LOG_ERROR("Can't abbreviate {}", key.key);
            continue;
        }
        gpgKeysPopUpButton->addItem(keyImage, key.key.right(8) + QLatin1Char(' ') + key.userIdentities,
                                    key.key);
        // The configured key may be an abbreviation: "89ABCDEF" selects "0123456789ABCDEF". The
        // empty test is needed because every string ends with the empty one. If several keys
        // match, the last one listed is selected; if none does, "No GPG Key" shows while the
        // stored key stays as it is.
        if (signingKey && !signingKey->isEmpty() && key.key.endsWith(*signingKey))
            selected = gpgKeysPopUpButton->count() - 1;
    }
    gpgKeysPopUpButton->setCurrentIndex(selected);
    filling_ = false;
}

// Passes the change to the tab's context and keeps the configuration it returns, so later
// refreshes show the new value. If the tab is gone, the change is dropped; if null comes back, the
// former configuration is kept.
void RepositorySettingsController::updateConfig(
    const std::function<RepositoryConfig::Fields(RepositoryConfig::Fields)>& change) {
    const auto controller = repositoryController_.lock();
    if (!controller)
        return;
    if (auto config = controller->updateRepositoryConfig(change))
        repositoryConfig_ = std::move(config);
}

// Nothing is written while typing. The flag leaves the write to the end of the sheet, and the
// avatar follows through the delayed action.
void RepositorySettingsController::identityTextDidChange() {
    saveLocalIdentityRequired_ = true;
    if (updateAvatarAction_)
        updateAvatarAction_->schedule(typedIdentity(true));
}

// Saves at every keystroke that leaves a valid number: typing "12" stores 1 and then 12. An empty
// field or a lone "-" stores nothing, so the last valid width stays in force.
void RepositorySettingsController::tabWidthDidChange() {
    const std::optional<int64_t> width = RepositorySettingsRules::tabWidth(tabWidthTextField->text());
    if (!width)
        return;
    updateConfig([width](RepositoryConfig::Fields fields) {
        fields.tabWidth = *width;
        return fields;
    });
}

void RepositorySettingsController::tabDidChange() {
    const QString identifier = tabView->currentWidget()->property(tabIdentifier).toString();
    if (identifier.isEmpty())
        return;
    if (customCommandsController) {
        // The pane writes the repository's commands when its tab is left and reads them when shown.
        if (identifier == QLatin1String("customCommands"))
            customCommandsController->viewWillAppear();
        else if (customCommandsShown_)
            customCommandsController->viewWillDisappear();
        // Remembered so that only the change away from the commands tab makes the pane write:
        // General to Commit calls neither method, while Custom Commands to Commit calls
        // viewWillDisappear().
        customCommandsShown_ = identifier == QLatin1String("customCommands");
    }
    // Commit and Signing have no size of their own and take the default one.
    contentSize_ = identifier == QLatin1String("general")          ? generalWindowSize
                   : identifier == QLatin1String("bugtracker")     ? bugtrackersWindowSize
                   : identifier == QLatin1String("customCommands") ? customCommandsWindowSize
                                                                   : defaultWindowSize;
    window()->resize(contentSize_);
}

// Always asks for a write, edited or not, because the check box alone can be the change. When the
// box is checked, localIdentity stays empty, which stands for going back to the global identity.
void RepositorySettingsController::takeIdentity(RepositorySettingsRules::ConfigWrites& writes) {
    saveLocalIdentityRequired_ = false;
    writes.identity = true;
    // Written as typed; only the avatar is looked up for the trimmed texts.
    if (!useGlobalIdentityCheckBox->isChecked())
        writes.localIdentity = typedIdentity(false);
}

// The path comes from the label, and an empty one is passed on as such. With the box checked, no
// template is set, and writeCommitTemplate() then removes the local setting.
void RepositorySettingsController::takeCommitTemplate(RepositorySettingsRules::ConfigWrites& writes) {
    saveCommitTemplateRequired_ = false;
    writes.commitTemplate = true;
    if (!useGlobalCommitTemplateCheckBox->isChecked())
        writes.localTemplate =
            std::pair(commitTemplatePathLabel->text().trimmed(), commitTemplateTextView->toPlainText());
}

// Taking the edits clears their flags, so a second call returns nothing. Call it once and use the
// result, or the edits are lost.
RepositorySettingsRules::ConfigWrites RepositorySettingsController::pendingWrites() {
    RepositorySettingsRules::ConfigWrites writes;
    if (saveLocalIdentityRequired_)
        takeIdentity(writes);
    if (saveCommitTemplateRequired_)
        takeCommitTemplate(writes);
    return writes;
}

void RepositorySettingsController::readConfiguration() {
    runConfigJob(QStringLiteral("Read the repository settings"), {});
}

void RepositorySettingsController::runConfigJob(const QString& title,
                                                RepositorySettingsRules::ConfigWrites writes) {
    // Must be worked out before writes is moved into the job below.
    const bool wrote = !writes.isEmpty();
    // Written by the job, read by its end, which runs after it.
    auto values = std::make_shared<RepositorySettingsRules::ConfigValues>();
    QWidget* const general = tabView->widget(0);
    QWidget* const commit = tabView->widget(1);
    // Counted before the start and taken back below if no job was started, so isConfigJobPending()
    // does not stay true for a job that never ends.
    ++pendingConfigJobs_;
    const std::shared_ptr<Job> job = runSheetJob(
        *this, gitModule_,
        {.title = title,
         .flags = Job::Flags{},
         .alsoDisabled = {general, commit},
         .keepsSheetUp = true,
         .aroundEnd =
             [this, values, wrote](const GitResult<>&, const std::function<void()>& end) {
                 --pendingConfigJobs_;
                 // The controls come back first: filling them turns some off again.
                 end();
                 refreshGeneralTab(values->identity);
                 if (wrote)
                     refreshGpgTab();
                 refreshCommitTemplate(*values);
             }},
        [module = gitModule_, writes = std::move(writes), values](JobMonitor&, const SheetJobStatus&) {
            // Writing comes before reading, so the controls show what git holds afterwards, also
            // when the write failed. For a plain read, writes is empty and the first step does
            // nothing. The job owns its module and writes and puts its result in the shared
            // values, without touching the controller.
            GitResult<> written = RepositorySettingsRules::writeConfig(*module, writes);
            *values = RepositorySettingsRules::readConfig(*module);
            return SheetJobOutcome(std::move(written));
        });
    if (!job)
        --pendingConfigJobs_;
}

// Unchecking the box writes the texts now in the fields, usually the global name and e-mail, as
// the repository's own identity. The read that follows then finds both local and makes the fields
// editable.
void RepositorySettingsController::useGlobalIdentityChanged() {
    RepositorySettingsRules::ConfigWrites writes;
    takeIdentity(writes);
    runConfigJob(QStringLiteral("Save the repository identity"), std::move(writes));
}

void RepositorySettingsController::useGlobalCommitTemplateCheckBoxChanged() {
    const bool global = useGlobalCommitTemplateCheckBox->isChecked();
    // The label still shows the global template's path, which must not be written as the
    // repository's own. The text is kept, so the new local template starts as a copy of the global
    // one, and the read after the write fills in the path.
    if (!global)
        commitTemplatePathLabel->clear();
    commitTemplateTextView->setReadOnly(global);
    RepositorySettingsRules::ConfigWrites writes;
    takeCommitTemplate(writes);
    runConfigJob(QStringLiteral("Save the commit template"), std::move(writes));
}

// alsoWritten is the outcome of something saved earlier, such as the rules; its error replaces
// ended even when there is nothing left to write here.
void RepositorySettingsController::endWithPendingWrites(const GitResult<>& alsoWritten,
                                                        TarnSheetResult ended) {
    RepositorySettingsRules::ConfigWrites writes = pendingWrites();
    if (writes.isEmpty()) {
        endSheet(alsoWritten ? std::move(ended) : TarnSheetResult::error(alsoWritten.error()));
        return;
    }
    // The end handler copies alsoWritten and ended, since the caller's objects are gone by the
    // time the job ends. The General and Commit pages are off meanwhile, so their fields cannot
    // change after their values were taken.
    runSheetJob(
        *this, gitModule_,
        {.title = QStringLiteral("Save the repository settings"),
         .flags = Job::Flags{},
         .alsoDisabled = {tabView->widget(0), tabView->widget(1)},
         .aroundEnd =
             [this, alsoWritten, ended](const GitResult<>& written, const std::function<void()>& end) {
                 // git's failure first, as it was written first.
                 if (!written)
                     end();
                 else
                     endSheet(alsoWritten ? ended : TarnSheetResult::error(alsoWritten.error()));
             }},
        [module = gitModule_, writes = std::move(writes)](JobMonitor&, const SheetJobStatus&) {
            return SheetJobOutcome(RepositorySettingsRules::writeConfig(*module, writes));
        });
}

// The rules are checked before anything is written: with a problem, the sheet stays up on the
// Issue Tracker tab, and neither commands, rules nor git's configuration have been saved by this
// call.
void RepositorySettingsController::submit() {
    if (bugtrackerRules_) {
        if (const std::optional<QString> problem = bugtrackerRules_->problem()) {
            tabView->setCurrentIndex(tabView->count() - 1);
            setStatus(SheetStatus::error, *problem);
            return;
        }
    }
    if (customCommandsController)
        customCommandsController->viewWillDisappear();
    // A failure to save the rules does not stop the rest; it is carried along and reported once
    // the pending git writes have succeeded.
    const GitResult<> rules = bugtrackerRules_ ? bugtrackerRules_->saveRulesIfNeeded() : GitResult<>();
    endWithPendingWrites(rules, TarnSheetResult::success());
}

void RepositorySettingsController::tabWillGoAway() {
    // The tab and its jobs go: what is pending is written at once.
    if (gitModule_) {
        // Runs directly and not in a job, blocking until git is done. With no pending edits
        // writeConfig() does nothing; a failure goes to the log, and unsaved rules are left
        // unwritten.
        if (const GitResult<> outcome = RepositorySettingsRules::writeConfig(*gitModule_, pendingWrites());
            !outcome)
            TARN_LOG_ERROR("Cannot save the repository settings: {}", outcome.error().description());
    }
    if (customCommandsController)
        customCommandsController->viewWillDisappear();
}

void RepositorySettingsController::cancel() {
    // Edits of the identity and the template are kept on Cancel as well; only the rules are not written.
    if (customCommandsController)
        customCommandsController->viewWillDisappear();
    // The empty result counts as a success, so the sheet ends as cancelled unless a pending git
    // write fails.
    endWithPendingWrites({}, TarnSheetResult::cancel());
}
