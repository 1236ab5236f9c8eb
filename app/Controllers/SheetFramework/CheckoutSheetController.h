#pragma once

// The base of the sheets that move the working tree to a branch or a commit (check out a branch or a
// commit, create a branch and check it out, track a remote branch, start a lean branch, check out and
// sync). Their common rows are built here, in the frame of BranchSheetLayout: first the branch or commit
// the sheet is about, then the sheet's own rows, the new branch's name where the sheet makes one (rewritten
// by the reference formatter, checked as it is typed: the reference name rules, then the local branches
// without regard to case; Submit is on only for a name that passes), and last the three local-changes
// choices, preselected as remembered ("checkoutStashAndReapply") and shown while tracked files have
// changes. The submit runs the sheet's local-changes operation as the sheet's job (runSheetJob), with the
// name of the branch HEAD is on for its stash message. Set the fields, then
// present the sheet. Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QLineEdit>
#include <QPointer>

#include "Controllers/SheetFramework/BranchSheetLayout.h"
#include "Controllers/SheetFramework/LocalChangesOptionsView.h"
#include "Controllers/SheetFramework/LocalChangesSheetJob.h"
#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controls/GitPointView.h"
#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/Submodules/SubmodulesToUpdate.h"
#include "Models/Reference.h"
#include "Models/RepositoryReferences.h"

class AutoCompleteTextField;
class UserDefaults;

// Completes a new branch's name in field with the folders of the existing branch names (local and
// remote) of references.
void completeWithBranchFolders(AutoCompleteTextField& field, const RepositoryReferences& references);

// What the submit of such a sheet runs: the job with its title and flags, what the operation does with the
// local changes, and the controls besides the content view that go off while it runs; restore runs when
// the sheet stays up with its controls back.
struct LocalChangesSubmission {
    QString name;
    Job::Flags flags;
    LocalChangesOperation operation;
    bool leaveAsStash = false;
    CheckoutStashMode mode = CheckoutStashMode::noStash;
    std::vector<QWidget*> alsoDisabled = {};
    std::function<void()> restore = {};
};

class CheckoutSheetController : public TarnSheetController {
    Q_OBJECT
public:
    // Set before the sheet is shown.
    // Submodules to bring to the state the new HEAD records once the switch is done.
    SubmodulesToUpdate submodulesToUpdate;
    bool workingDirectoryIsDirty = false;
    std::shared_ptr<const RepositoryReferences> repositoryReferences;
    std::shared_ptr<CommitStore> commitStore;
    // Where "checkoutStashAndReapply", the reference formatter's "spaceCharacter" and the sheet's own
    // choices are kept; the application's store when none.
    UserDefaults* defaults = nullptr;

    // The local branches a new name is checked against; none before the window has loaded.
    std::optional<std::vector<std::shared_ptr<const LocalBranch>>> localBranches;

    // Outlets, none before the window has loaded (the options view also none in a sheet without it).
    QPointer<GitPointView> gitPointView;
    QPointer<LocalChangesOptionsView> localChangesOptionsView;

    // With a name row: whether the typed name may name a new local branch (a refusal is the sheet's
    // status); without one, always.
    bool isValid() override;

protected:
    // The frame with its first row, the branch or commit of the sheet (gitPointView).
    BranchSheetFrame makeCheckoutFrame(const QString& objectName, int width);
    // The name row: field (made by the sheet, of the type it wants) with its object name and placeholder,
    // which is also its accessible name; a taken name is refused with existsStart + name + " already exists".
    void addNewBranchNameRow(const BranchSheetFrame& frame, QLineEdit& field, const QString& objectName,
                             const QString& placeholder, const QString& existsStart);
    // Fills the name field with the name a failed creation left, else with the folder of the last new
    // branch; with neither it stays empty.
    void proposeNewBranchName(const std::optional<QString>& remembered,
                              const std::optional<QString>& recentPrefix);
    // The local-changes row (localChangesOptionsView).
    void addLocalChangesRow(const BranchSheetFrame& frame);

    // Builds the standard bottom row with the icon; overrides call it first.
    void windowDidLoad() override;
    // Reads localBranches from repositoryReferences; completion, when given, completes with the folders
    // of the existing branch names (completeWithBranchFolders).
    void loadLocalBranches(AutoCompleteTextField* completion = nullptr);
    // Preselects the remembered local-changes choice and shows the choices while tracked files have
    // changes.
    void fillLocalChangesRow();

    // The branch HEAD is on; empty when detached or unknown.
    QString headName() const;
    // The choice of the options view and the keys held now; the remembered choice follows it.
    std::optional<LocalChangesChoice> takeLocalChangesChoice();
    // Runs the sheet's operation as the sheet's job (runSheetJob; a canceled job ends it as a finished one).
    void submitLocalChanges(LocalChangesSubmission submission);

private:
    QPointer<QLineEdit> nameField_;
    QString existsStart_;
};
