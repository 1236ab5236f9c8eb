/*
 * Collects a name and a start point for a new git-flow branch and runs the start command as the
 * sheet's job. The constructor sorts the branches once, and windowDidLoad fills the pop-up from
 * that list, so selectedIndex can be used on both. Typing passes through controlTextDidChange,
 * which updates the submit button and the warning. A feature name whose start did not succeed is
 * held in rememberedName and offered again by the next feature sheet.
 */
#include "Controllers/Sheets/GitFlow/GitFlowStartController.h"

#include <QHBoxLayout>
#include <QSignalBlocker>

#include "Controllers/SheetFramework/BranchSheetLayout.h"
#include "Controllers/SheetFramework/SheetJob.h"
#include "Controllers/Sheets/GitFlow/GitFlowSheetSupport.h"
#include "Controls/GitReferenceFormatter.h"
#include "Models/ReferenceNameRules.h"

GitFlowStartController::GitFlowStartController(GitFlowBranchKind kind,
                                               std::shared_ptr<const GitModule> gitModule,
                                               const RepositoryReferences& references)
    : kind(kind)
    , branches(GitFlowSheets::sortedByName(references.localBranches()))
    , gitModule_(std::move(gitModule)) {}

// One value for the whole process, shared by the feature sheets and lost when the application
// quits.
std::optional<QString>& GitFlowStartController::rememberedName() {
    static std::optional<QString> name;
    return name;
}

QWidget* GitFlowStartController::loadWindow() {
    const BranchSheetFrame frame =
        makeBranchSheetFrame(*this, QStringLiteral("Start") + GitFlowSheets::title(kind) + "Controller", 480);
    messageLabel->setText(QStringLiteral("Start ") + GitFlowSheets::title(kind));
    // The title says it all: no description line under it.
    informativeLabel->hide();
    auto* nameRow = new QHBoxLayout;
    branchPrefixTextField = new QLabel(frame.window);
    branchPrefixTextField->setObjectName(QStringLiteral("branchPrefix"));
    nameTextField = new QLineEdit(frame.window);
    nameTextField->setObjectName(QStringLiteral("name"));
    nameTextField->setPlaceholderText(QStringLiteral("Name"));
    nameTextField->setAccessibleName(GitFlowSheets::title(kind) + QStringLiteral(" name"));
    // git-flow takes the name as a branch name: a space becomes what the branch sheets make of it.
    GitReferenceFormatter().attach(*nameTextField);
    // Text set by code signals too, so restoring a remembered name in windowDidLoad already runs
    // the check once.
    connect(nameTextField, &QLineEdit::textChanged, this, [this] { controlTextDidChange(); });
    nameRow->addWidget(branchPrefixTextField);
    nameRow->addWidget(nameTextField, 1);
    frame.rows->addLayout(nameRow);
    auto* startRow = new QHBoxLayout;
    auto* startLabel = new QLabel(QStringLiteral("Start at:"), frame.window);
    startRow->addWidget(startLabel);
    startPointPopUpButton = new QComboBox(frame.window);
    startLabel->setBuddy(startPointPopUpButton);
    startPointPopUpButton->setObjectName(QStringLiteral("startPoint"));
    connect(startPointPopUpButton, &QComboBox::currentIndexChanged, this,
            [this](int index) { selectedIndex = index; });
    startRow->addWidget(startPointPopUpButton, 1);
    frame.rows->addLayout(startRow);
    return frame.window;
}

void GitFlowStartController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayout();
    submitButton().setText(QStringLiteral("Start ") + GitFlowSheets::title(kind));
    const bool feature = kind == GitFlowBranchKind::feature;
    if (feature && rememberedName())
        nameTextField->setText(*rememberedName());
    {
        // Emptied without a choice of the user: the index is the sheet's own.
        const QSignalBlocker quiet(startPointPopUpButton);
        startPointPopUpButton->clear();
    }
    // A feature starts from the first branch unless the default is found; the others wait for a choice.
    if (!feature)
        selectedIndex = -1;
    // Incomplete settings are logged for a release or hotfix, but not for a feature.
    if (gitModule_)
        gitflow = GitFlowSheets::readSettings(*gitModule_, __FUNCTION__, !feature);
    if (gitflow) {
        branchPrefixTextField->setText(GitFlowSheets::prefix(*gitflow, kind));
        // A hotfix starts from the configured master branch, a feature or release from the
        // development branch.
        const QString preselected =
            kind == GitFlowBranchKind::hotfix ? gitflow->masterBranch : gitflow->developBranch;
        // With no match a feature keeps 0, the first branch, while a release or hotfix keeps -1.
        // Filling has put the pop-up on row 0 without a signal, so setting -1 below is what makes
        // it show no choice.
        const int keep = selectedIndex;
        const std::optional<int> found =
            GitFlowSheets::fillBranchPopUp(*startPointPopUpButton, branches, preselected);
        selectedIndex = found.value_or(keep);
        startPointPopUpButton->setCurrentIndex(selectedIndex);
    }
    // Needed even when no name was restored, since no text change has then set the state of the
    // submit button.
    controlTextDidChange();
}

// Has a side effect: it clears the status first, so an old warning does not outlast the text that
// caused it. An empty name is refused without a warning, as the user may not have typed yet.
bool GitFlowStartController::isValid() {
    setStatus(SheetStatus::idle);
    if (!nameTextField || nameTextField->text().isEmpty())
        return false;
    if (const std::optional<QString> message = validateReferenceName(nameTextField->text())) {
        setStatus(SheetStatus::warning, *message);
        return false;
    }
    return true;
}

void GitFlowStartController::controlTextDidChange() {
    updateSubmitButton();
    // The release rules speak last, so theirs is the verdict shown; they do not block the start.
    if (kind == GitFlowBranchKind::release && nameTextField) {
        if (const std::optional<QString> message = validateReleaseName(nameTextField->text()))
            setStatus(SheetStatus::warning, *message);
        else
            setStatus(SheetStatus::idle);
    }
}

void GitFlowStartController::submit() {
    // A release or hotfix without a chosen start point has index -1 and stops here.
    if (!gitModule_ || isOperationInProgress || selectedIndex < 0 || size_t(selectedIndex) >= branches.size())
        return;
    const QString startPoint = branches[size_t(selectedIndex)]->name();
    // The command gets the name without surrounding spaces and without the prefix shown beside the
    // field; the kind is passed separately.
    const QString name = nameTextField->text().trimmed();
    // Kept untrimmed, so that a restored name is exactly what the user typed.
    const QString typed = nameTextField->text();
    const QString title = GitFlowSheets::title(kind);
    const bool feature = kind == GitFlowBranchKind::feature;
    runSheetJob(
        *this, gitModule_,
        GitFlowSheets::sheetJob(
            QStringLiteral("Start Git Flow ") + title + QStringLiteral(" '") + name + '\'',
            QStringLiteral("Starting ") + gitFlowKindName(kind) + QStringLiteral("\u2026"),
            QStringLiteral("start the ") + gitFlowKindName(kind) + QStringLiteral(" '") + name + '\'',
            [feature, typed](bool succeeded) {
                if (!feature)
                    return;
                // If starting "login" fails, the next feature sheet opens with "login" in the
                // field; after a success it opens empty. The callback uses copies and a static
                // method, so it does not need the sheet.
                if (succeeded)
                    rememberedName().reset();
                else
                    rememberedName() = typed;
            }),
        [module = gitModule_, kind = kind, name, startPoint](JobMonitor& monitor, const SheetJobStatus&) {
            return StartGitFlowBranchGitCommand::execute(*module, kind, name, startPoint, monitor);
        });
}
