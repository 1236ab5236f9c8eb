#pragma once

// What the custom commands pane edits, without widgets: a copy of a list of commands (the global list, or
// a repository's local and shared commands), the selected row, the new commands of the five add actions,
// the form of the selected command's details and the command the form gives back, and the save when the
// pane goes away (the global file, or the repository's two files). Every change sets saveRequired; only a
// save clears it.

#include <array>
#include <optional>
#include <vector>

#include <QString>

#include "Models/CustomCommand.h"
#include "Models/GitModule.h"

class CustomCommandManager;

namespace CustomCommandsPreferences {

// The address the default dialog's "OK" button and a new URL action open.
QString productWebSite();

// The target pop-up: index to target and back, with the item titles.
const std::array<CustomCommand::Target, 5>& targetsByIndex();
int targetIndex(CustomCommand::Target target);
QStringList targetItemTitles();
// The OS pop-up: "Any", "MacOS", "Windows".
QStringList osItemTitles();
CustomCommand::CustomCommandOS osOfIndex(int index);
int osIndex(CustomCommand::CustomCommandOS os);

// The list's texts of a command: its target, and its action's path, "bash command", its URL or its dialog's
// title.
QString targetText(CustomCommand::Target target);
QString detailsText(const CustomCommand& command);

// The one-line summary of an action: title, details and the details' tool tip (none keeps it).
struct ActionSummary {
    QString title;
    QString details;
    std::optional<QString> toolTip;
};
ActionSummary actionSummary(const CustomCommandAction& action);
// The controls' titles joined with ", ", or "No controls".
QString controlsSummary(const std::vector<CustomCommandUI::Control>& controls);

// The defaults of a kind switch.
CustomCommandAction defaultProcessAction();
CustomCommandUI defaultDialog();

// The new commands of the five add actions.
enum class Template { repository, revision, reference, file, submodule };
CustomCommand templateCommand(Template kind);

// Ascending by name, case ignored, digit runs by value, equal names in their order.
void sortByName(CustomCommands& commands);

// The state of the details' controls.
struct Details {
    int targetIndex = 0;
    int osIndex = 0;
    bool shared = false;
    QString name;
    // The reference kinds whose boxes are on, in the order local branch, remote branch, tag.
    std::vector<CustomCommand::ReferenceTarget> referenceTargets;
    bool dialog = false;
    std::optional<CustomCommandAction> action;
    QString uiTitle;
    QString uiDescription;
    std::vector<CustomCommandUI::Control> controls;
    struct ButtonRow {
        bool enabled = false;
        QString title;
        std::optional<CustomCommandAction> action;
    };
    std::array<ButtonRow, 2> buttons;
};
// The form of a command as the details show it.
Details detailsOf(const CustomCommand& command);
// The form after switching the kind: the command's action or dialog, else the defaults.
Details switchKind(Details details, bool dialog, const CustomCommand& selected);

// The text shown in place of the details, or none when the details are shown.
std::optional<QString> fallbackText(const std::optional<CustomCommand>& selected);

class Model {
public:
    explicit Model(bool localMode)
        : localMode_(localMode) {}

    bool localMode() const { return localMode_; }
    // Replaces the list (each appearance); the selection is cleared, saveRequired is kept.
    void load(CustomCommands commands);
    const CustomCommands& commands() const { return commands_; }

    std::optional<int> selectedRow() const { return selectedRow_; }
    void select(std::optional<int> row);
    std::optional<CustomCommand> selectedCommand() const;

    // Appends, sorts, selects the first equal command; returns its row.
    int add(const CustomCommand& command);
    // Removes the row; the selection is cleared.
    void remove(int row);
    // Puts the command of the form in place of the selected one; false without a selection.
    bool apply(const Details& details);

    bool saveRequired() const { return saveRequired_; }
    void markChanged() { saveRequired_ = true; }
    // Writes a sorted copy to the global file at path and makes it the manager's list.
    void saveGlobal(CustomCommandManager& manager, const std::optional<QString>& path);
    // Writes a sorted copy to the repository's local and shared files.
    void saveRepository(const GitModule& gitModule);

private:
    bool localMode_;
    CustomCommands commands_;
    std::optional<int> selectedRow_;
    bool saveRequired_ = false;
};

} // namespace CustomCommandsPreferences
