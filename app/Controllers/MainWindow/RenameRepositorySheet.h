#pragma once

// The "Rename Repository" alert: a text field with the tab's current title under the message, and the
// buttons "Rename" and "Cancel".

#include <QLineEdit>
#include <QPointer>

#include "Controllers/SheetFramework/AlertSheetController.h"

class RenameRepositorySheet : public AlertSheetController {
public:
    explicit RenameRepositorySheet(QString currentTitle);

    QLineEdit* nameField() const { return nameField_; }
    QString name() const { return nameField_ ? nameField_->text() : currentTitle_; }

protected:
    QWidget* loadWindow() override;

private:
    QString currentTitle_;
    QPointer<QLineEdit> nameField_;
};
