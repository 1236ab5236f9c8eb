/*
 * Shows a form of six text fields, fills them with the usual git-flow names and hands the entered
 * texts to a job that sets git-flow up. loadWindow builds the fields and windowDidLoad fills them.
 * From then on each edit goes through updateUI to the submit button, while isValid judges the
 * texts and puts the first complaint in the status. The order of the six fields is shared
 * knowledge: fields, enteredSettings and isValid depend on it. submit copies the texts before the
 * job starts, so the job does not touch the widgets.
 */
#include "Controllers/Sheets/GitFlow/GitflowInitController.h"

#include <QFormLayout>

#include "Controllers/SheetFramework/BranchSheetLayout.h"
#include "Controllers/SheetFramework/SheetJob.h"
#include "Controllers/Sheets/GitFlow/GitFlowSheetSupport.h"
#include "Git/Commands/GitFlow/InitGitFlowGitCommand.h"
#include "Models/ReferenceNameRules.h"

GitflowInitController::GitflowInitController(std::shared_ptr<const GitModule> gitModule,
                                             std::shared_ptr<const RepositoryReferences> references)
    : gitModule_(std::move(gitModule))
    , references_(std::move(references)) {}

std::optional<QString>
GitflowInitController::defaultProductionBranch(const RepositoryReferences* references) {
    // No references and no local "main" give the same answer, none, and windowDidLoad then falls
    // back to "master". The comparison is exact, so "Main" or "main2" does not count.
    if (!references)
        return std::nullopt;
    for (const auto& branch : references->localBranches())
        if (branch->name() == QLatin1String("main"))
            return QStringLiteral("main");
    return std::nullopt;
}

QWidget* GitflowInitController::loadWindow() {
    const BranchSheetFrame frame = makeBranchSheetFrame(*this, QStringLiteral("GitflowInitController"), 480);
    messageLabel->setText(QStringLiteral("Initialize Git Flow"));
    informativeLabel->setText(QStringLiteral("Choose the branches and prefixes that git-flow uses"));
    auto* form = new QFormLayout;
    // Creates one field, stores it in the given outlet and adds its labelled row. The textChanged
    // connection is made here, before any text is set, so the defaults that windowDidLoad fills in
    // pass through updateUI just like typing does.
    const auto add = [&](QPointer<QLineEdit>& outlet, const QString& label, const QString& objectName) {
        outlet = new QLineEdit(frame.window);
        outlet->setObjectName(objectName);
        connect(outlet, &QLineEdit::textChanged, this, [this] { updateUI(true); });
        form->addRow(label, outlet);
    };
    add(productionBranchTextField, QStringLiteral("Production branch:"), QStringLiteral("productionBranch"));
    add(developmentBranchTextField, QStringLiteral("Development branch:"),
        QStringLiteral("developmentBranch"));
    add(featurePrefixTextField, QStringLiteral("Feature prefix:"), QStringLiteral("featurePrefix"));
    add(releasePrefixTextField, QStringLiteral("Release prefix:"), QStringLiteral("releasePrefix"));
    add(hotfixPrefixTextField, QStringLiteral("Hotfix prefix:"), QStringLiteral("hotfixPrefix"));
    add(versionTagPrefixTextField, QStringLiteral("Version tag prefix:"), QStringLiteral("versionTagPrefix"));
    frame.rows->addLayout(form);
    return frame.window;
}

void GitflowInitController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
    submitButton().setText(QStringLiteral("Initialize Git Flow"));
    productionBranchTextField->setText(
        defaultProductionBranch(references_.get()).value_or(QStringLiteral("master")));
    developmentBranchTextField->setText(QStringLiteral("develop"));
    featurePrefixTextField->setText(QStringLiteral("feature/"));
    releasePrefixTextField->setText(QStringLiteral("release/"));
    hotfixPrefixTextField->setText(QStringLiteral("hotfix/"));
    versionTagPrefixTextField->clear();
    // Clearing a field that is already empty emits no textChanged, so the button is brought up to
    // date once more after the last field.
    updateUI(false);
}

// The version-tag prefix must stay last: isValid recognises the one field that may be empty by its
// position.
std::array<QLineEdit*, 6> GitflowInitController::fields() const {
    return {productionBranchTextField.data(), developmentBranchTextField.data(),
            featurePrefixTextField.data(),    releasePrefixTextField.data(),
            hotfixPrefixTextField.data(),     versionTagPrefixTextField.data()};
}

// The values are matched to the members of GitFlowSettings by position alone. All six are strings,
// so the compiler would not notice two of them swapped. A field that no longer exists reads as an
// empty text.
GitFlowSettings GitflowInitController::enteredSettings() const {
    const auto text = [](const QLineEdit* field) { return field ? field->text() : QString(); };
    return {text(productionBranchTextField), text(developmentBranchTextField),
            text(featurePrefixTextField),    text(releasePrefixTextField),
            text(hotfixPrefixTextField),     text(versionTagPrefixTextField)};
}

// Besides answering, this rewrites the status: it goes back to idle first, so that a warning about
// an earlier text does not outlast its correction. A missing text gives false without a message;
// only a malformed name gets a warning.
bool GitflowInitController::isValid() {
    setStatus(SheetStatus::idle);
    const std::array<QLineEdit*, 6> all = fields();
    // This pass must come first, because the next loop uses the fields without a null check. With
    // six fields, index 4 (hotfix prefix) gives 5 < 6 and must be filled, while index 5 gives 6 <
    // 6, which is false, so an empty version-tag prefix passes.
    for (size_t i = 0; i < all.size(); ++i) {
        if (!all[i])
            return false;
        // Only the version-tag prefix may stay empty.
        if (all[i]->text().isEmpty() && i + 1 < all.size())
            return false;
    }
    for (QLineEdit* field : all) {
        if (field->text().isEmpty())
            continue;
        if (const std::optional<QString> message = validateReferenceName(field->text())) {
            setStatus(SheetStatus::warning, *message);
            return false;
        }
    }
    return true;
}

void GitflowInitController::updateUI(bool) {
    updateSubmitButton();
}

void GitflowInitController::submit() {
    // A second submit while the job runs is dropped here.
    if (!gitModule_ || isOperationInProgress)
        return;
    const GitFlowSettings settings = enteredSettings();
    // The job captures the settings by value and shares ownership of the module, so it needs
    // nothing from the controller while it runs.
    runSheetJob(*this, gitModule_,
                GitFlowSheets::sheetJob(QStringLiteral("GitFlow Init"), QString(),
                                        QStringLiteral("be set up in this repository")),
                [module = gitModule_, settings](JobMonitor& monitor, const SheetJobStatus&) {
                    return InitGitFlowGitCommand::execute(*module, settings, monitor);
                });
}
