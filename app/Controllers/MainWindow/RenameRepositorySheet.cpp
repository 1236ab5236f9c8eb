#include "Controllers/MainWindow/RenameRepositorySheet.h"

RenameRepositorySheet::RenameRepositorySheet(QString currentTitle)
    : AlertSheetController(QStringLiteral("Rename Repository"), QString(),
                           {QStringLiteral("Rename"), QStringLiteral("Cancel")})
    , currentTitle_(std::move(currentTitle)) {}

QWidget* RenameRepositorySheet::loadWindow() {
    QWidget* window = AlertSheetController::loadWindow();
    auto* field = new QLineEdit(currentTitle_, window);
    field->setObjectName(QStringLiteral("RenameRepositoryField"));
    field->setAccessibleName(QStringLiteral("Repository name"));
    field->setMinimumWidth(260);
    addAccessoryView(field);
    nameField_ = field;
    return window;
}
