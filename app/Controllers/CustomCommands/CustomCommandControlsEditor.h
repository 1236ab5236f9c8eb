#pragma once

// The controls of a custom command's dialog as their editor handles them, without widgets: the new control
// of each add entry, the form of a control's details (kind, text box kind and the fields) and the control a
// form gives, the list's texts, moving a control to another place (which renumbers its variables) and the
// help of a kind.

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "Models/CustomCommand.h"

namespace CustomCommandControlsEditor {

using Control = CustomCommandUI::Control;

enum class AddEntry { genericTextBox, pathTextBox, localBranch, remoteBranch, tag, reference, checkBox };
Control newControl(AddEntry entry);

// The details' controls: kind 0 text box, 1 branch selector, 2 check box; text box kind 0 generic, 1 path;
// dialog type in the order of PathTextBox::DialogType.
struct Form {
    int kind = 0;
    int textBoxKind = 0;
    QString title;
    QString text;
    QString placeholder;
    int dialogType = 0;
    QString defaultDirectory;
    QString filename;
    QString filter;
    bool defaultValue = false;
    QString checkedValue;
    QString uncheckedValue;
};
Form formOf(const Control& control);
// The form shown for a kind: the control's values when it is of that kind, else the kind's defaults.
Form formForKind(int kind, int textBoxKind, const std::optional<Control>& control);
// The control of a form; every optional text is the field's text, never absent.
Control controlOf(const Form& form);

// "Text Box", "Branch Selector" or "Check Box".
QString kindText(const Control& control);
// The variable of the control at position index (0-based): "$" and index + 1.
QString variableText(int index);
// Moves the control at from to to; false (nothing moved) when either is out of range or they are equal.
bool move(std::vector<Control>& controls, int from, int to);
// The help of the form's kind for the control at position number (1-based).
QString help(const Form& form, int number);

} // namespace CustomCommandControlsEditor
