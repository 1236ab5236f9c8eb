#pragma once

// The sheet that asks before a custom command that came with the repository's shared file (".tarn/" in
// its working tree) runs in a repository whose shared commands are not yet trusted: whoever made the
// repository wrote that command. Run runs it once, or from then on with the box ticked; Cancel runs
// nothing.

#include <QCheckBox>
#include <QPointer>
#include <QString>

#include "Controllers/Sheets/AlertSheetController.h"

class RunSharedCustomCommandConfirmationController : public AlertSheetController {
public:
    // repositoryName is the folder's name, shown in apostrophes.
    explicit RunSharedCustomCommandConfirmationController(QString repositoryName);

    const QString& repositoryName() const { return repositoryName_; }
    // Follows the check box; false when the sheet is made.
    bool trustThisRepository() const { return trustThisRepository_; }
    void trustThisRepositoryChanged(bool checked) { trustThisRepository_ = checked; }

    // Valid once the window is loaded.
    QPointer<QCheckBox> trustThisRepositorCheckbox;

protected:
    QWidget* loadWindow() override;

private:
    QString repositoryName_;
    bool trustThisRepository_ = false;
};
