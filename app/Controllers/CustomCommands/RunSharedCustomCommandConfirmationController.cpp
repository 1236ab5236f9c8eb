#include "Controllers/CustomCommands/RunSharedCustomCommandConfirmationController.h"

#include <QBoxLayout>

RunSharedCustomCommandConfirmationController::RunSharedCustomCommandConfirmationController(
    QString repositoryName)
    : AlertSheetController(
          QStringLiteral("The custom command has come from the '") + repositoryName +
              QStringLiteral("' repository"),
          QStringLiteral("You should only run custom commands from trustworthy repositories. Do you really "
                         "want to run it?"),
          {QStringLiteral("Run"), QStringLiteral("Cancel")})
    , repositoryName_(std::move(repositoryName)) {}

QWidget* RunSharedCustomCommandConfirmationController::loadWindow() {
    QWidget* window = AlertSheetController::loadWindow();
    auto* box = new QCheckBox(
        QStringLiteral("Trust custom commands in '") + repositoryName_ + QStringLiteral("'"), window);
    box->setObjectName(QStringLiteral("trustThisRepositorCheckbox"));
    box->setChecked(false);
    connect(box, &QCheckBox::toggled, this, [this](bool checked) { trustThisRepositoryChanged(checked); });
    if (auto* column = qobject_cast<QBoxLayout*>(window->layout()))
        column->insertWidget(column->count() - 1, box);
    trustThisRepositorCheckbox = box;
    return window;
}
