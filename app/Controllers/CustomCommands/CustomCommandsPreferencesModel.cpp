/*
 * Turns custom commands into the form the pane edits and back, and keeps the edited list until it
 * is saved. The free functions map targets and systems to pop-up indexes, make the summary texts
 * and defaults, and build a form with detailsOf, which Model::apply turns back into a command.
 * Model works on its own copy of the list: it is loaded, a row is selected, changes are applied to
 * that row, and a save writes a sorted copy. The selected row and the save flag are the state its
 * methods share, so any new way of changing the list has to keep both right.
 */
#include "Controllers/CustomCommands/CustomCommandsPreferencesModel.h"

#include <algorithm>

#include "Extensions/Foundation/TextOrdering.h"
#include "Models/CustomCommandManager.h"

namespace CustomCommandsPreferences {

using Target = CustomCommand::Target;
using ReferenceTarget = CustomCommand::ReferenceTarget;

QString productWebSite() {
    return QStringLiteral("https://tarn.oskelo.com");
}

// The order is a contract: targetItemTitles lists its titles in the same order, and apply accepts
// indexes 0 to 4 for these five entries. Reference comes before revision here, while Template has
// them the other way round, so an index of one must not be used for the other.
const std::array<Target, 5>& targetsByIndex() {
    static const std::array<Target, 5> targets{Target::repository, Target::reference, Target::revision,
                                               Target::file, Target::submodule};
    return targets;
}

// Target::file gives 3. A target that is not in the array would give 5, one past the end, which
// apply refuses.
int targetIndex(Target target) {
    const auto& targets = targetsByIndex();
    return static_cast<int>(std::find(targets.begin(), targets.end(), target) - targets.begin());
}

QStringList targetItemTitles() {
    return {QStringLiteral("Repository\tvisible in 'Open In' dropdown"),
            QStringLiteral("Branch\t\tvisible in branch context menu"),
            QStringLiteral("Commit\t\tvisible in commit context menu"),
            QStringLiteral("File\t\t\tvisible in file context menu"),
            QStringLiteral("Submodule\tvisible in submodule context menu")};
}

QStringList osItemTitles() {
    return {QStringLiteral("Any"), QStringLiteral("MacOS"), QStringLiteral("Windows")};
}

// An index other than 1 or 2 reads as any system, including the -1 of a combo box with nothing
// chosen.
CustomCommand::CustomCommandOS osOfIndex(int index) {
    switch (index) {
    case 1:
        return CustomCommand::CustomCommandOS::mac;
    case 2:
        return CustomCommand::CustomCommandOS::windows;
    default:
        return CustomCommand::CustomCommandOS::any;
    }
}

// The inverse of osOfIndex; both follow the order of osItemTitles, so the three change together.
int osIndex(CustomCommand::CustomCommandOS os) {
    switch (os) {
    case CustomCommand::CustomCommandOS::mac:
        return 1;
    case CustomCommand::CustomCommandOS::windows:
        return 2;
    case CustomCommand::CustomCommandOS::any:
        break;
    }
    return 0;
}

QString targetText(Target target) {
    switch (target) {
    case Target::repository:
        return QStringLiteral("Repository");
    case Target::revision:
        return QStringLiteral("Commit");
    case Target::file:
        return QStringLiteral("Repository File");
    case Target::reference:
        return QStringLiteral("Branch");
    case Target::submodule:
        return QStringLiteral("Submodule");
    }
    return {};
}

// The dialog is looked at before the action, and a command with neither gives an empty text.
QString detailsText(const CustomCommand& command) {
    if (command.ui())
        return command.ui()->title;
    if (!command.action())
        return {};
    if (const auto* process = command.action()->as<CustomCommandAction::Process>())
        return process->path;
    if (command.action()->as<CustomCommandAction::Sh>())
        return QStringLiteral("bash command");
    if (const auto* url = command.action()->as<CustomCommandAction::Url>())
        return url->url;
    // Process, script and URL are ruled out by now, which leaves the cancel action.
    return QStringLiteral("close dialog");
}

// The tool tip holds what the one line leaves out or may cut: the whole script for a shell action,
// the path alone for a process. Path "/bin/ls" with parameters "-l" gives the details "/bin/ls -l"
// and the tool tip "/bin/ls".
ActionSummary actionSummary(const CustomCommandAction& action) {
    if (const auto* process = action.as<CustomCommandAction::Process>())
        return {QStringLiteral("Process"), process->path + u' ' + process->parameters, process->path};
    if (const auto* sh = action.as<CustomCommandAction::Sh>())
        return {QStringLiteral("Bash Command"), QStringLiteral("Run bash Script"), sh->script};
    if (const auto* url = action.as<CustomCommandAction::Url>())
        return {QStringLiteral("Open Url"), url->url, url->url};
    return {QStringLiteral("Cancel"), QStringLiteral("close dialog"), std::nullopt};
}

QString controlsSummary(const std::vector<CustomCommandUI::Control>& controls) {
    QStringList titles;
    // The generic lambda compiles only while every control type has a title member, so a new
    // control type needs one too.
    for (const auto& control : controls)
        titles.append(std::visit([](const auto& value) { return value.title; }, control));
    const QString joined = titles.join(QStringLiteral(", "));
    return joined.isEmpty() ? QStringLiteral("No controls") : joined;
}

// The path is a variable, not a file; the action editor's checkPath accepts this exact text
// without looking for it on disk.
CustomCommandAction defaultProcessAction() {
    return CustomCommandAction::Process{QStringLiteral("${git}"), QString(), true, true};
}

// The button order matters: detailsOf puts the first button in row 0 and the second in row 1, and
// its defaults for rows that are off repeat these two.
CustomCommandUI defaultDialog() {
    CustomCommandUI dialog;
    dialog.title = QStringLiteral("Execute custom command");
    dialog.description = QStringLiteral("Are you sure you want to execute custom command?");
    dialog.buttons = {{QStringLiteral("OK"), CustomCommandAction::Url{productWebSite()}},
                      {QStringLiteral("Cancel"), CustomCommandAction::Cancel{}}};
    return dialog;
}

CustomCommand templateCommand(Template kind) {
    struct Row {
        const char* name;
        Target target;
        std::optional<std::vector<ReferenceTarget>> references;
        const char* script;
    };
    // Indexed by the value of Template, so the rows must stay in the order of that enum. Only the
    // branch row names reference kinds. The "--end-of-options" and "--" keep git from reading a
    // value that begins with "-" as an option.
    static const Row rows[] = {
        {"Repository Custom Command", Target::repository, std::nullopt, "git status"},
        {"Revision Custom Command", Target::revision, std::nullopt, "git show --end-of-options ${sha}"},
        {"Branch Custom Command", Target::reference,
         std::vector<ReferenceTarget>{ReferenceTarget::localBranch, ReferenceTarget::remoteBranch},
         "git show --end-of-options ${ref}"},
        {"File Custom Command", Target::file, std::nullopt, "git cat-file -p --end-of-options HEAD:${file}"},
        {"Submodule Custom Command", Target::submodule, std::nullopt,
         "git submodule update --remote -- ${submodule}"},
    };
    const Row& row = rows[static_cast<int>(kind)];
    // A new command starts unshared, for any system and with version 2, the lowest version that
    // apply writes.
    return CustomCommand(
        row.target, row.references, QString::fromLatin1(row.name),
        CustomCommandAction::Sh{QStringLiteral("/bin/bash"), QString::fromLatin1(row.script), true, true},
        std::nullopt, CustomCommand::CustomCommandOS::any, false, 2);
}

void sortByName(CustomCommands& commands) {
    std::stable_sort(commands.begin(), commands.end(),
                     [](const CustomCommand& left, const CustomCommand& right) {
                         return localizedNumericCompare(left.name(), right.name(), Qt::CaseInsensitive) < 0;
                     });
}

Details detailsOf(const CustomCommand& command) {
    Details details;
    details.targetIndex = targetIndex(command.target());
    details.osIndex = osIndex(command.os());
    details.shared = command.shared();
    details.name = command.name();
    // Looping over the fixed kinds instead of the stored list gives the form its promised order: a
    // stored tag, local branch becomes local branch, tag, and a kind stored twice appears once.
    if (command.referenceTargets())
        for (ReferenceTarget kind :
             {ReferenceTarget::localBranch, ReferenceTarget::remoteBranch, ReferenceTarget::tag})
            if (std::ranges::find(*command.referenceTargets(), kind) != command.referenceTargets()->end())
                details.referenceTargets.push_back(kind);
    // An action wins over a dialog. A command with neither gives a form that is no dialog and has
    // no action.
    details.dialog = !command.action().has_value() && command.ui().has_value();
    if (command.action()) {
        details.action = *command.action();
        details.dialog = false;
    }
    const CustomCommandUI dialog = command.ui().value_or(CustomCommandUI{});
    details.uiTitle = dialog.title;
    details.uiDescription = dialog.description;
    details.controls = dialog.controls;
    const QString defaultTitles[] = {QStringLiteral("OK"), QStringLiteral("Cancel")};
    const CustomCommandAction defaultActions[] = {CustomCommandAction::Url{productWebSite()},
                                                  CustomCommandAction::Cancel{}};
    // A row without a stored button is off but already filled in, so switching it on gives a
    // usable button. A dialog with one button shows it in row 0 and an unticked "Cancel" in row 1;
    // a command that is no dialog has both rows off.
    for (size_t index = 0; index < 2; ++index) {
        if (details.dialog && index < dialog.buttons.size())
            details.buttons[index] = {true, dialog.buttons[index].title, dialog.buttons[index].action};
        else
            details.buttons[index] = {false, defaultTitles[index], defaultActions[index]};
    }
    return details;
}

// Only the part that depends on the kind is taken from the selected command; name, target, system,
// sharing and reference kinds keep what the form holds, so edits not yet applied survive the
// switch.
Details switchKind(Details details, bool dialog, const CustomCommand& selected) {
    if (!dialog) {
        details.dialog = false;
        details.action = selected.action().value_or(defaultProcessAction());
        return details;
    }
    // Built without an action because detailsOf would otherwise treat the command as an action and
    // switch its button rows off.
    CustomCommand asDialog(selected.target(), selected.referenceTargets(), selected.name(), std::nullopt,
                           selected.ui().value_or(defaultDialog()), selected.os(), selected.shared(),
                           selected.version());
    Details shown = detailsOf(asDialog);
    shown.targetIndex = details.targetIndex;
    shown.osIndex = details.osIndex;
    shown.shared = details.shared;
    shown.name = details.name;
    shown.referenceTargets = details.referenceTargets;
    return shown;
}

std::optional<QString> fallbackText(const std::optional<CustomCommand>& selected) {
    if (!selected)
        return QStringLiteral("No Custom Command Selected");
    // Both conditions are needed: an unshared command of version 3 still shows its details.
    if (selected->shared() && selected->version() >= 3)
        return QStringLiteral(
            "This custom command was created in a newer version of Tarn.\n Please check for "
            "updates in order to use it.");
    return std::nullopt;
}

void Model::load(CustomCommands commands) {
    commands_ = std::move(commands);
    selectedRow_.reset();
}

// A row outside the list clears the selection. selectedCommand and apply index the list without a
// check of their own and rely on this.
void Model::select(std::optional<int> row) {
    selectedRow_ = row && *row >= 0 && *row < static_cast<int>(commands_.size()) ? row : std::nullopt;
}

std::optional<CustomCommand> Model::selectedCommand() const {
    if (!selectedRow_)
        return std::nullopt;
    return commands_[static_cast<size_t>(*selectedRow_)];
}

int Model::add(const CustomCommand& command) {
    commands_.push_back(command);
    sortByName(commands_);
    // Sorting may have moved the new command, so its row is looked up again: adding "B" to "A",
    // "C" gives row 1.
    const int row =
        static_cast<int>(std::find(commands_.begin(), commands_.end(), command) - commands_.begin());
    selectedRow_ = row;
    saveRequired_ = true;
    return row;
}

void Model::remove(int row) {
    if (row < 0 || row >= static_cast<int>(commands_.size()))
        return;
    commands_.erase(commands_.begin() + row);
    // The rows after the removed one move up by one, so a kept index could point to another
    // command.
    selectedRow_.reset();
    saveRequired_ = true;
}

bool Model::apply(const Details& details) {
    if (!selectedRow_ || details.targetIndex < 0 || details.targetIndex > 4)
        return false;
    const CustomCommand& old = commands_[static_cast<size_t>(*selectedRow_)];
    const Target target = targetsByIndex()[static_cast<size_t>(details.targetIndex)];
    // Outside local mode the form's sharing and system are ignored: the command is written as
    // unshared and for any system.
    const bool shared = localMode_ && details.shared;
    const CustomCommand::CustomCommandOS os =
        localMode_ ? osOfIndex(details.osIndex) : CustomCommand::CustomCommandOS::any;
    // Reference kinds are stored for a branch target only; for other targets the form's boxes are
    // dropped.
    std::optional<std::vector<ReferenceTarget>> references;
    if (target == Target::reference)
        references = details.referenceTargets;
    std::optional<CustomCommandAction> action;
    std::optional<CustomCommandUI> ui;
    if (!details.dialog) {
        action = details.action;
    } else {
        CustomCommandUI dialog;
        dialog.title = details.uiTitle;
        dialog.description = details.uiDescription;
        dialog.controls = details.controls;
        // Rows that are off or have no action are left out, so with only row 1 on, its button
        // becomes the dialog's first.
        for (const auto& row : details.buttons)
            if (row.enabled && row.action)
                dialog.buttons.push_back({row.title, *row.action});
        ui = std::move(dialog);
    }
    // The new command is complete before it replaces the slot that old refers to, so version and
    // hash are still read from the old one. The version never goes down: 1 becomes 2, 5 stays 5.
    // The file hash is kept only while the command is shared.
    commands_[static_cast<size_t>(*selectedRow_)] = CustomCommand(
        target, std::move(references), details.name, std::move(action), std::move(ui), os, shared,
        std::max<int64_t>(old.version(), 2), shared ? old.sharedFileHash() : QByteArray());
    saveRequired_ = true;
    return true;
}

void Model::saveGlobal(CustomCommandManager& manager, const std::optional<QString>& path) {
    if (!saveRequired_)
        return;
    // A copy is sorted, not the list itself, so the selected row keeps pointing to the same
    // command after a rename.
    CustomCommands sorted = commands_;
    sortByName(sorted);
    manager.customCommands = sorted;
    CustomCommandManager::save(sorted, path, false);
    saveRequired_ = false;
}

// Unlike saveGlobal, this leaves the manager's own list alone and hands the sorted commands over
// with the repository they belong to.
void Model::saveRepository(const GitModule& gitModule) {
    if (!saveRequired_)
        return;
    CustomCommands sorted = commands_;
    sortByName(sorted);
    CustomCommandManager::save(gitModule, sorted);
    saveRequired_ = false;
}

} // namespace CustomCommandsPreferences
