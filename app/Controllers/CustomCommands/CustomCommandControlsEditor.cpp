/*
 * Converts between a stored control, a variant with one alternative per kind, and a flat form that
 * has room for the values of all kinds. formOf reads the kind numbers off the alternative held and
 * leaves the copying to formForKind; controlOf goes the other way and reads only the fields of the
 * form's kind. help branches on the same numbers, so the kind tests in these functions have to
 * agree. No state is kept between calls: move changes the vector it is given, the rest return new
 * values.
 */
#include "Controllers/CustomCommands/CustomCommandControlsEditor.h"

#include <algorithm>

namespace CustomCommandControlsEditor {

namespace {

using Generic = CustomCommandUI::GenericTextBox;
using Path = CustomCommandUI::PathTextBox;
using Dropdown = CustomCommandUI::Dropdown;
using CheckBox = CustomCommandUI::CheckBox;

// The reference dropdowns of newControl differ only in title and filter. Both are read as Latin-1,
// so a literal with other characters would come out wrong.
Dropdown dropdown(const char* title, const char* filter) {
    return Dropdown{QString::fromLatin1(title), Dropdown::DropdownType::references,
                    QString::fromLatin1(filter)};
}

} // namespace

// Optional texts start out absent here, while controlOf fills them with strings that may be empty,
// so a new control changes once it has been through formOf and controlOf. The titles are not those
// formForKind falls back on either: a new generic box is "Text", a form switched to that kind
// shows "Text Box".
Control newControl(AddEntry entry) {
    switch (entry) {
    case AddEntry::genericTextBox:
        return Generic{QStringLiteral("Text"), std::nullopt, std::nullopt};
    case AddEntry::pathTextBox:
        return Path{QStringLiteral("Path"), Path::DialogType::saveFile, std::nullopt, std::nullopt};
    case AddEntry::localBranch:
        return dropdown("Local Branch", "refs/heads/");
    case AddEntry::remoteBranch:
        return dropdown("Remote branch", "refs/remotes/");
    case AddEntry::tag:
        return dropdown("Tag", "refs/tags/");
    // The other three prefixes begin with this one, so it takes in local branches, remote branches
    // and tags alike.
    case AddEntry::reference:
        return dropdown("Reference", "refs/");
    case AddEntry::checkBox:
        break;
    }
    // Stands after the switch so that every path returns a control, even for a value outside the
    // enumeration.
    return CheckBox{QStringLiteral("Check Box"), false, std::nullopt, std::nullopt};
}

// A path box gives the numbers 0 and 1, a dropdown 1 and 0. The numbers passed on fit the control,
// so formForKind finds its values and uses none of the default titles.
Form formOf(const Control& control) {
    if (std::holds_alternative<Generic>(control))
        return formForKind(0, 0, control);
    if (std::holds_alternative<Path>(control))
        return formForKind(0, 1, control);
    if (std::holds_alternative<Dropdown>(control))
        return formForKind(1, 0, control);
    return formForKind(2, 0, control);
}

// get_if gives null for a control of another kind, so that case and no control at all both lead to
// the defaults. Kind 1 with a check box, for example, gives the title "Reference" and an empty
// filter, with nothing carried over from the check box. Fields of other kinds keep the initial
// values of Form.
Form formForKind(int kind, int textBoxKind, const std::optional<Control>& control) {
    Form form;
    form.kind = kind;
    form.textBoxKind = textBoxKind;
    if (kind == 0 && textBoxKind == 0) {
        const Generic* value = control ? std::get_if<Generic>(&*control) : nullptr;
        form.title = value ? value->title : QStringLiteral("Text Box");
        // An absent text and an empty one both become an empty field; the form cannot tell them
        // apart.
        form.text = value ? value->text.value_or(QString()) : QString();
        form.placeholder = value ? value->placeholder.value_or(QString()) : QString();
    } else if (kind == 0) {
        const Path* value = control ? std::get_if<Path>(&*control) : nullptr;
        form.title = value ? value->title : QStringLiteral("Path Text Box");
        // Stored as the enumerator's number, which controlOf casts back.
        form.dialogType = value ? static_cast<int>(value->dialogType) : 0;
        form.defaultDirectory = value ? value->defaultDirectory.value_or(QString()) : QString();
        form.filename = value ? value->filename.value_or(QString()) : QString();
    } else if (kind == 1) {
        const Dropdown* value = control ? std::get_if<Dropdown>(&*control) : nullptr;
        form.title = value ? value->title : QStringLiteral("Reference");
        form.filter = value ? value->filter : QString();
    } else {
        const CheckBox* value = control ? std::get_if<CheckBox>(&*control) : nullptr;
        form.title = value ? value->title : QStringLiteral("Check Box");
        // The pointer is tested first, so a missing check box gives false instead of a read
        // through null.
        form.defaultValue = value && value->defaultValue;
        form.checkedValue = value ? value->checkedValue.value_or(QString()) : QString();
        form.uncheckedValue = value ? value->uncheckedValue.value_or(QString()) : QString();
    }
    return form;
}

// Values left in fields of other kinds never reach the control. As in formForKind, a kind other
// than 0 and 1 means a check box, and within kind 0 a text box kind other than 0 means a path box.
Control controlOf(const Form& form) {
    if (form.kind == 0 && form.textBoxKind == 0)
        return Generic{form.title, form.text, form.placeholder};
    // The clamp keeps the cast within the enumeration: -1 becomes 0 and 5 becomes 2.
    if (form.kind == 0)
        return Path{form.title, static_cast<Path::DialogType>(std::clamp(form.dialogType, 0, 2)),
                    form.defaultDirectory, form.filename};
    if (form.kind == 1)
        return Dropdown{form.title, Dropdown::DropdownType::references, form.filter};
    return CheckBox{form.title, form.defaultValue, form.checkedValue, form.uncheckedValue};
}

QString kindText(const Control& control) {
    if (std::holds_alternative<Dropdown>(control))
        return QStringLiteral("Branch Selector");
    if (std::holds_alternative<CheckBox>(control))
        return QStringLiteral("Check Box");
    // Generic and path boxes share this text, as they differ only in the text box kind.
    return QStringLiteral("Text Box");
}

QString variableText(int index) {
    return u'$' + QString::number(index + 1);
}

// to is the place the control has afterwards, not a gap between rows, because the erase comes
// first and shifts later controls down. With A, B, C, moving 0 to 2 leaves B, C and inserts at
// index 2, their end, giving B, C, A; moving 2 to 0 gives C, A, B.
bool move(std::vector<Control>& controls, int from, int to) {
    const int count = static_cast<int>(controls.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return false;
    // Copied out first, since the erase destroys the element.
    Control moved = controls[static_cast<size_t>(from)];
    controls.erase(controls.begin() + from);
    controls.insert(controls.begin() + to, std::move(moved));
    return true;
}

QString help(const Form& form, int number) {
    QString heading;
    QStringList paragraphs;
    QString closing;
    QString suffix;
    if (form.kind == 0 && form.textBoxKind == 0) {
        heading = QStringLiteral("Generic Text Box");
        paragraphs = {
            QStringLiteral("Can be used to prompt a generic string."),
            QStringLiteral("Possible use cases:\n- a name for a new branch\n- a commit message\n- a "
                           "custom argument for a git command"),
            QStringLiteral("You can set the default value and the placeholder text.")};
        closing = QStringLiteral("The entered string value can be used in the 'OK' action as");
        suffix = QStringLiteral("{text}");
    } else if (form.kind == 0) {
        heading = QStringLiteral("File Path Text Box");
        paragraphs = {QStringLiteral("Prompt file path using the system open file dialog."),
                      QStringLiteral("You can set the default folder and the filename.")};
        closing = QStringLiteral("The selected path can be used in the 'OK' action as");
        suffix = QStringLiteral("{path}");
    } else if (form.kind == 1) {
        heading = QStringLiteral("Branch Drop Down");
        paragraphs = {
            QStringLiteral("Allows to select a branch or a tag (i.e a reference)."),
            QStringLiteral(
                "The list can be filtered by a full reference prefix.\nFor example:\n- `refs/heads` - local "
                "branches\n- `refs/remotes` - remote branches\n- `refs/tags` - tags"),
            QStringLiteral(
                "You can use more complex filters like:\n- `refs/heads/feature` - local feature branches\n- "
                "`refs/heads/john` - John's local branches\n- `refs/remotes/origin` - remote branches of "
                "the `origin` remote"),
            QStringLiteral(
                "Multiple filters can be separated by space:\n- `refs/heads/develop refs/heads/main` - "
                "develop and main branches")};
        closing = QStringLiteral("The selected branch or tag name can be used in the 'OK' action as");
        suffix = QStringLiteral("{ref}");
    } else {
        heading = QStringLiteral("Check Box");
        paragraphs = {
            QStringLiteral("Can be used to pass optional argument relying on the check box state."),
            QStringLiteral("- You can set value for both unchecked and checked states.\n- A value can be "
                           "empty."),
            QStringLiteral("Possible use cases:\n- an optional argument for a command (e.g. `--force` when "
                           "enabled, and none otherwise)")};
        closing = QStringLiteral("Check box value can be used in the 'OK' action as");
        suffix = QStringLiteral("{value}");
    }
    // The variable's sentence is put together once for all kinds: number 2 with a branch selector
    // ends in `$2{ref}`.
    paragraphs.append(closing + QStringLiteral(" `$") + QString::number(number) + suffix +
                      QStringLiteral("` variable."));
    return heading + QStringLiteral("\n\n") + paragraphs.join(QStringLiteral("\n\n"));
}

} // namespace CustomCommandControlsEditor
