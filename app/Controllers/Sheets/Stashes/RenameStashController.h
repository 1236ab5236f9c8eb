#pragma once

// The rename-stash sheet: gives a stash a new message. The field starts with the stash's message as the
// user wrote it (stashDisplayMessage); "Rename" is enabled for a non-empty text other than that
// message, which is used as typed. Submit disables the controls and runs the rename as a job of the tab,
// with the file-system monitor paused and "Updating message..." shown; the job's outcome ends the sheet.
// Git has no rename for stashes: a copy under the new message becomes the newest stash and the old entry
// is dropped (RenameStashGitCommand). The stash is found by its commit id first, so that stashes made or
// dropped since the list was read never shift the rename onto another entry. The stash menu opens it and
// reads changedParts again once it has ended. Main thread, except the job.

#include <memory>

#include <QLineEdit>
#include <QPointer>
#include <QString>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Models/GitModule.h"
#include "Models/Revision.h"
#include "Models/Subdomain.h"

class RenameStashController : public TarnSheetController {
    Q_OBJECT
public:
    // What a rename changes: the stash list and the stash rows of the commit list.
    static constexpr Subdomain changedParts{Subdomain::revisions, Subdomain::stashes};

    RenameStashController(std::shared_ptr<const GitModule> gitModule,
                          std::shared_ptr<const StashRevision> stash);

    QPointer<QLineEdit> newStashNameTextField;

    // "Rename stash '<selector>'".
    QString jobName() const;
    bool isValid() override;
    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    std::shared_ptr<const GitModule> gitModule_;
    std::shared_ptr<const StashRevision> stash_;
};
