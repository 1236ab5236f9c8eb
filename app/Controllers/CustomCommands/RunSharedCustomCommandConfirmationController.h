#pragma once

// The sheet that asks before a custom command that came with the repository's shared file (".tarn/" in
// its working tree) runs in a repository whose shared commands are not yet trusted: whoever made the
// repository wrote that command. Run runs it once, or from then on with the box ticked; Cancel runs
// nothing. The sheet shows what the command runs, as the file writes it, so that the user knows what is
// being trusted.

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>

#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Models/CustomCommand.h"

class RunSharedCustomCommandConfirmationController : public AlertSheetController {
public:
    // repositoryName is the folder's name, shown in apostrophes; commandText what runs (describe()), shown
    // below the texts when not empty.
    explicit RunSharedCustomCommandConfirmationController(QString repositoryName, QString commandText = {});

    // What command runs, unexpanded: the shell and its script, the executable and its arguments, the
    // address, or for a dialog its title and what each of its buttons runs.
    static QString describe(const CustomCommand& command);
    static QString describe(const CustomCommandAction& action);

    const QString& repositoryName() const { return repositoryName_; }
    // Follows the check box; false when the sheet is made.
    bool trustThisRepository() const { return trustThisRepository_; }
    void trustThisRepositoryChanged(bool checked) { trustThisRepository_ = checked; }

    // Valid once the window is loaded.
    QPointer<QCheckBox> trustThisRepositorCheckbox;
    QPointer<QPlainTextEdit> commandTextView;
    const QString& commandText() const { return commandText_; }

protected:
    QWidget* loadWindow() override;

private:
    QString repositoryName_;
    QString commandText_;
    bool trustThisRepository_ = false;
};
