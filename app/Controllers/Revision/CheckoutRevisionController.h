#pragma once

// The checkout-revision sheet: checks out a commit or a tag's commit, which leaves HEAD detached. It names
// the target and the commit; when tracked files have changes it offers to discard them (without that git
// refuses a checkout that would overwrite them and the sheet shows git's error). Submit runs the checkout as
// a job of the tab and ends the sheet with its outcome.

#include <memory>
#include <QCheckBox>
#include <QPointer>

#include "Controllers/Sheets/TarnSheetController.h"
#include "Extensions/Bt/CommitStore.h"
#include "Models/GitModule.h"
#include "Models/GitPoint.h"
#include "Models/RepositoryReferences.h"
#include "Models/Sha.h"
#include "Git/Commands/Submodules/SubmodulesToUpdate.h"

class CheckoutRevisionController : public TarnSheetController {
    Q_OBJECT
public:
    // Set before the sheet is shown.
    std::shared_ptr<const GitModule> gitModule;
    std::shared_ptr<const GitPoint> gitPoint;
    Sha gitPointSha;
    // Submodules to bring to the state the commit records once the checkout is done.
    SubmodulesToUpdate submodulesToUpdate;
    bool workingDirectoryIsDirty = false;
    std::shared_ptr<const RepositoryReferences> repositoryReferences;
    std::shared_ptr<CommitStore> commitStore;

    // "Discard local changes"; only while the working directory is dirty, none before the window loaded.
    QCheckBox* discardChangesCheckBox() const { return discardChanges_; }

    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    QPointer<QCheckBox> discardChanges_;
};
