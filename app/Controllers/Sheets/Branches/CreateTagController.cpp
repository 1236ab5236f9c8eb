/*
 * Collects a tag's name, message and push choice and runs the creation as one sheet job. Each
 * check of the name starts from a clean status, then applies the reference name rules and compares
 * with the known tags. On submit the widgets are read into a request on the main thread, and the
 * job works from that copy alone. The push check box also sets the button's title and the job's
 * name.
 */
#include "Controllers/Sheets/Branches/CreateTagController.h"

#include "Controllers/SheetFramework/BranchSheetLayout.h"
#include "Controllers/SheetFramework/SheetJob.h"
#include "Controllers/Sheets/Branches/BranchReferenceSheetSupport.h"
#include "Controls/GitReferenceFormatter.h"
#include "Controls/ReferenceNameAutoCompleteProvider.h"
#include "Git/Commands/Repository/TagTargetRevision.h"
#include "Models/ReferenceNameRules.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"

using namespace BranchReferenceOperations;

namespace {}

// The lists are a snapshot: a tag made elsewhere while the sheet is open is not in tags_ and is
// not noticed by isValid(). defaults is kept as a plain pointer, not owned, and must outlive the
// sheet when it is not null.
CreateTagController::CreateTagController(std::shared_ptr<const GitModule> gitModule,
                                         std::shared_ptr<const GitPoint> gitPoint,
                                         std::vector<std::shared_ptr<const Tag>> tags,
                                         std::vector<Remote> remotes, std::optional<QString> signingKey,
                                         UserDefaults* defaults)
    : gitModule_(std::move(gitModule))
    , gitPoint_(std::move(gitPoint))
    , tags_(std::move(tags))
    , remotes_(std::move(remotes))
    , signingKey_(std::move(signingKey))
    , defaults_(defaults) {}

QWidget* CreateTagController::loadWindow() {
    const BranchSheetFrame frame = makeBranchSheetFrame(*this, QStringLiteral("CreateTagSheet"), 520);
    messageLabel->setText(QStringLiteral("Create Tag"));
    informativeLabel->setText(QStringLiteral("Create a new tag at"));
    gitPointView = new GitPointView(frame.window);
    frame.rows->addWidget(gitPointView);
    tagNameTextField = new AutoCompleteTextField(frame.window);
    tagNameTextField->setObjectName(QStringLiteral("tagNameTextField"));
    tagNameTextField->setPlaceholderText(QStringLiteral("Tag name"));
    // A tag is a reference like a branch: what cannot stand in its name is rewritten as it is typed.
    GitReferenceFormatter(defaults_).attach(*tagNameTextField);
    updateSubmitButtonOn(tagNameTextField, &QLineEdit::textChanged);
    frame.rows->addWidget(tagNameTextField);
    tagMessageTextView = new PlaceHolderTextView(frame.window);
    tagMessageTextView->setPlaceholder(QStringLiteral("Message (optional)"));
    tagMessageTextView->setAccessibleName(QStringLiteral("Tag message"));
    tagMessageTextView->setFixedHeight(80);
    frame.rows->addWidget(tagMessageTextView);
    pushCheckbox = new QCheckBox(frame.window);
    // Connected before the stored state is restored, so a toggle made by setChecked() already
    // reaches updateSubmitTitle(), which copes with a button that does not exist yet.
    connect(pushCheckbox, &QCheckBox::toggled, this, [this] { updateSubmitTitle(); });
    frame.rows->addWidget(pushCheckbox);
    return frame.window;
}

void CreateTagController::windowDidLoad() {
    GitOperationSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
    gitPointView->setGitPoint(gitPoint_.get());
    tagNameTextField->setAutoCompleteProvider(
        ReferenceNameAutoCompleteProvider::makeAutoCompleteSource({tags_.begin(), tags_.end()}));
    pushCheckbox->setText(remotes_.empty() ? QStringLiteral("Push") : QStringLiteral("Push to all remotes"));
    pushCheckbox->setChecked(sheetDefaults(defaults_).value(Settings::createTagSheetPush));
    updateSubmitButton();
    // Needed besides the toggled handler: restoring an unchecked state changes nothing, sends no
    // signal and would leave the title unset.
    updateSubmitTitle();
}

void CreateTagController::updateSubmitTitle() {
    if (hasSubmitButton())
        submitButton().setText(pushCheckbox->isChecked() ? QStringLiteral("Create and Push")
                                                         : QStringLiteral("Create"));
}

bool CreateTagController::isValid() {
    // Clears the message of the previous check first. An empty name then makes the sheet invalid
    // without showing an error.
    setStatus(SheetStatus::idle);
    if (!tagNameTextField)
        return false;
    const QString typed = tagNameTextField->text();
    if (typed.isEmpty())
        return false;
    const QString lowered = typed.toLower();
    // A returned value is the text of the refusal; no value means that the name passes the rules.
    if (const std::optional<QString> message = validateReferenceName(lowered)) {
        setStatus(SheetStatus::error, *message);
        return false;
    }
    for (const auto& tag : tags_) {
        // Both sides are lowered: with a tag "v1.0" in the list, typing "V1.0" gives the warning,
        // which shows the name as it was typed.
        if (tag->name().toLower() == lowered) {
            setStatus(SheetStatus::warning,
                      QStringLiteral("Tag '") + typed + QStringLiteral("' already exists"));
            return false;
        }
    }
    return true;
}

QString CreateTagController::target() const {
    // Empty without a point; submit() checks the point before it asks for the target.
    return gitPoint_ ? tagTargetRevision(*gitPoint_) : QString();
}

QString CreateTagController::jobName() const {
    // The widgets are tested because the name can be asked for before the window has loaded; it is
    // then "Create tag ''".
    const QString name = tagNameTextField ? tagNameTextField->text() : QString();
    return (pushCheckbox && pushCheckbox->isChecked() ? QStringLiteral("Create and push tag '")
                                                      : QStringLiteral("Create tag '")) +
           name + '\'';
}

void CreateTagController::submit() {
    if (isOperationInProgress || !gitPoint_ || !isValid())
        return;
    const QString message = tagMessageTextView->toPlainText();
    const bool push = pushCheckbox->isChecked();
    // Stored before the job starts, so the choice is remembered whether or not the tag gets made.
    sheetDefaults(defaults_).set(Settings::createTagSheetPush, push);
    // An empty message is passed as no value, not as an empty text, so that the request tells the
    // two apart.
    const CreateTagRequest request{tagNameTextField->text(),
                                   message.isEmpty() ? std::nullopt : std::optional(message),
                                   target(),
                                   signingKey_,
                                   push,
                                   remotes_};
    // The job captures the module pointer and the request by value; it reads neither the widgets
    // nor the sheet's fields, which belong to the main thread.
    runSheetJob(*this, gitModule_, {.title = jobName(), .flags = Job::Flags::logged},
                [module = gitModule_, request](JobMonitor& monitor, const SheetJobStatus& status) {
                    return createTag(monitor, *module, request, status);
                });
}
