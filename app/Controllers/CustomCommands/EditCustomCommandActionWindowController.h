#pragma once

// The sheet that edits one action of a custom command (its own action, or the action of one of its
// dialog's buttons): the kind (start a program, run a bash script, open a URL, close the dialog), the
// fields of that kind, and the variables the action may use. Save hands the new action back in outAction;
// the opener stores it. A program path that does not exist only warns.

#include <optional>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controls/DescriptionTextView.h"
#include "Models/CustomCommand.h"

class EditCustomCommandActionWindowController : public TarnSheetController {
public:
    EditCustomCommandActionWindowController(CustomCommand customCommand, CustomCommandAction initialAction,
                                            bool showCancel);

    std::optional<CustomCommandAction> outAction;

    // The bash script a new bash action starts with for target.
    static QString defaultScript(CustomCommand::Target target);
    // The variables help for an action of kind (0 process … 3 close the dialog) of command.
    static QString variablesHelp(const CustomCommand& command, int kind);
    // How values reach the action of kind (process, script, URL): the end of variablesHelp.
    static QString valuesHelp(int kind);
    // The kind of an action: process 0, bash 1, URL 2, close the dialog 3.
    static int kindOf(const CustomCommandAction& action);

    QPointer<QComboBox> actionTypePopUpButton;
    QPointer<QLineEdit> pathTextField;
    QPointer<QPushButton> choosePathButton;
    QPointer<QLineEdit> parametersTextField;
    QPointer<QCheckBox> showOutputCheckbox;
    QPointer<QPlainTextEdit> shScriptTextView;
    QPointer<QLineEdit> urlTextField;
    QPointer<DescriptionTextView> descriptionTextView;
    QPointer<QWidget> pathContainer;
    QPointer<QWidget> parametersContainer;
    QPointer<QWidget> showOutputContainer;
    QPointer<QWidget> shContainer;
    QPointer<QWidget> urlContainer;

    void submit() override;
    // Shows the action of kind that the pop-up's choice gives.
    void actionTypeChanged(int kind);

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    void show(const CustomCommandAction& action);
    void checkPath();

    CustomCommand customCommand_;
    CustomCommandAction initialAction_;
    bool showCancel_;
};
