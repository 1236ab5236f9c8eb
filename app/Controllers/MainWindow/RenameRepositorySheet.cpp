#include "Controllers/MainWindow/RenameRepositorySheet.h"

#include <QBoxLayout>

RenameRepositorySheet::RenameRepositorySheet(QString currentTitle)
    : AlertSheetController(QStringLiteral("Rename Repository"), QString(),
                           {QStringLiteral("Rename"), QStringLiteral("Cancel")})
    , currentTitle_(std::move(currentTitle)) {}

QWidget* RenameRepositorySheet::loadWindow() {
    QWidget* window = AlertSheetController::loadWindow();
    auto* field = new QLineEdit(currentTitle_, window);
    field->setObjectName(QStringLiteral("RenameRepositoryField"));
    field->setFixedSize(260, 24);
    if (auto* column = qobject_cast<QBoxLayout*>(window->layout()))
        column->insertWidget(1, field, 0, Qt::AlignRight);
    nameField_ = field;
    return window;
}
