/*
 * Builds a small form with a read-only remote prefix beside an editable branch field. loadWindow
 * creates the two fields empty, windowDidLoad fills them from the strings given to the
 * constructor, and submit copies the branch field into outRefspec and ends the sheet.
 */
#include "Controllers/Sheets/Remotes/AddCustomPushDestinationController.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

AddCustomPushDestinationController::AddCustomPushDestinationController(QString remoteName,
                                                                       QString localBranchName)
    : remoteName(std::move(remoteName))
    , localBranchName(std::move(localBranchName)) {}

QWidget* AddCustomPushDestinationController::loadWindow() {
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("AddCustomPushDestinationSheet"));
    auto* message = new QLabel(QStringLiteral("Custom Refspec"), window);
    QFont bold = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    bold.setWeight(QFont::Bold);
    message->setFont(bold);
    messageLabel = message;
    auto* informative =
        new QLabel(QStringLiteral("Push to a branch name or to a reference beginning with refs/"), window);
    informative->setWordWrap(true);
    informativeLabel = informative;
    remoteNameTextField = new QLineEdit(window);
    // Read-only and frameless, so the remote's name reads as a fixed prefix of the branch field
    // rather than as a second input.
    remoteNameTextField->setReadOnly(true);
    remoteNameTextField->setFrame(false);
    remoteNameTextField->setAccessibleName(QStringLiteral("Remote"));
    branchNameTextField = new QLineEdit(window);
    branchNameTextField->setAccessibleName(QStringLiteral("Branch or reference"));

    auto* field = new QHBoxLayout;
    field->addWidget(remoteNameTextField, 0);
    field->addWidget(branchNameTextField, 1);
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(104, 20, 20, 20);
    column->addWidget(message);
    column->addWidget(informative);
    column->addLayout(field);
    column->addStretch(1);
    window->setMinimumWidth(460);
    return window;
}

void AddCustomPushDestinationController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
    submitButton().setText(QStringLiteral("Add"));
    // The width is measured from the same text that is shown: for a remote "origin" the field is
    // as wide as "origin/" plus 8 pixels, and the branch field takes the rest of the row through
    // its stretch of 1.
    remoteNameTextField->setText(remoteName + '/');
    remoteNameTextField->setFixedWidth(
        remoteNameTextField->fontMetrics().horizontalAdvance(remoteName + '/') + 8);
    branchNameTextField->setText(localBranchName);
}

void AddCustomPushDestinationController::submit() {
    // An untouched field yields the prefilled branch name. The result is stored before endSheet,
    // so it is in place for whoever handles the sheet's end.
    outRefspec = branchNameTextField ? branchNameTextField->text() : localBranchName;
    endSheet(TarnSheetResult::success());
}
