/*
 * Custom commands are read from JSON files and written back to them: one global file, and for a
 * repository a local file below its common git directory and a shared one below its path. Reading
 * goes from load through decodeList to a decode for each element, which drops what it can't use
 * and keeps the rest. Writing runs the other way, through the encode overloads to a SafeFileWriter
 * call. The keys and value names of each decode and encode pair have to agree, since nothing else
 * checks them. Failures are logged and not returned, so a caller sees an empty list or no result.
 */
#include "Models/CustomCommandManager.h"

#include <algorithm>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Extensions/Foundation/SafeFileWriter.h"
#include "Extensions/Foundation/TextOrdering.h"
#include "Platform/Log.h"
#include "Utils/SortedJsonWriter.h"

namespace {

using json = nlohmann::json;
using UI = CustomCommandUI;

// None stands for a missing key and for a value of another type alike, null included, so the null
// that optionalText writes reads back as none.
std::optional<QString> stringValue(const json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

// Booleans are read strictly, except that the numbers 0 and 1 count as false and true.
std::optional<bool> boolValue(const json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end())
        return std::nullopt;
    if (found->is_boolean())
        return found->get<bool>();
    // The number 2 gives none, and so does 1.0, which the parser holds as a floating-point value.
    if (found->is_number_integer() || found->is_number_unsigned()) {
        const auto number = found->get<int64_t>();
        if (number == 0 || number == 1)
            return number == 1;
    }
    return std::nullopt;
}

// nlohmann::json expects its strings in UTF-8, which is what toStdString produces.
json text(const QString& value) {
    return value.toStdString();
}

// The key is kept in the file with null as its value when there is nothing to write; stringValue
// turns that into none again.
json optionalText(const std::optional<QString>& value) {
    return value ? text(*value) : json(nullptr);
}

// One element that isn't a string makes the whole list none, while an unknown name is only left
// out: ["tag", 3] gives none, ["tag", "x"] gives just tag. An empty array gives an empty list and
// not none, a difference that decode relies on when it chooses between two keys.
std::optional<std::vector<CustomCommand::ReferenceTarget>> referenceTargetList(const json& value) {
    if (!value.is_array() ||
        !std::all_of(value.begin(), value.end(), [](const auto& e) { return e.is_string(); }))
        return std::nullopt;
    std::vector<CustomCommand::ReferenceTarget> targets;
    for (const json& element : value) {
        const std::string name = element.get<std::string>();
        if (name == "localBranch" || name == "localbranch")
            targets.push_back(CustomCommand::ReferenceTarget::localBranch);
        else if (name == "remoteBranch" || name == "remotebranch")
            targets.push_back(CustomCommand::ReferenceTarget::remoteBranch);
        else if (name == "tag")
            targets.push_back(CustomCommand::ReferenceTarget::tag);
    }
    return targets;
}

// A control needs a type, a title and the fields its kind can't do without; otherwise the result
// is none and decodeUI leaves that control out. Text, placeholder, directory, file name and the
// check box's two values may be missing and are then none.
std::optional<UI::Control> decodeControl(const json& object) {
    if (!object.is_object())
        return std::nullopt;
    const std::optional<QString> type = stringValue(object, "type");
    const std::optional<QString> title = stringValue(object, "title");
    if (!type || !title)
        return std::nullopt;
    if (*type == QLatin1String("textBox")) {
        const std::optional<QString> kind = stringValue(object, "textBoxType");
        // An empty optional is unequal to every string, so a text box without a "textBoxType"
        // matches neither kind and ends at the return of none below.
        if (kind == QLatin1String("generic"))
            return UI::GenericTextBox{*title, stringValue(object, "text"),
                                      stringValue(object, "placeholder")};
        if (kind == QLatin1String("filepath")) {
            const std::optional<QString> dialog = stringValue(object, "dialogType");
            // The initial value is never used: each branch below either sets the type or gives the
            // control up.
            UI::PathTextBox::DialogType dialogType{};
            if (dialog == QLatin1String("saveFile"))
                dialogType = UI::PathTextBox::DialogType::saveFile;
            else if (dialog == QLatin1String("openFile"))
                dialogType = UI::PathTextBox::DialogType::openFile;
            else if (dialog == QLatin1String("openDirectory"))
                dialogType = UI::PathTextBox::DialogType::openDirectory;
            else
                return std::nullopt;
            return UI::PathTextBox{*title, dialogType, stringValue(object, "defaultDirectory"),
                                   stringValue(object, "filename")};
        }
        return std::nullopt;
    }
    if (*type == QLatin1String("dropdown")) {
        const std::optional<QString> filter = stringValue(object, "filter");
        // A missing "dropdownType" compares unequal and is refused too. The filter has to be there
        // but may be an empty string.
        if (stringValue(object, "dropdownType") != QLatin1String("references") || !filter)
            return std::nullopt;
        return UI::Dropdown{*title, UI::Dropdown::DropdownType::references, *filter};
    }
    if (*type == QLatin1String("checkBox")) {
        const std::optional<bool> defaultValue = boolValue(object, "defaultValue");
        if (!defaultValue)
            return std::nullopt;
        return UI::CheckBox{*title, *defaultValue, stringValue(object, "checkedValue"),
                            stringValue(object, "uncheckedValue")};
    }
    return std::nullopt;
}

// A title, a description and a "buttons" array are required, though the array may be empty;
// "controls" may be missing or of another type and then counts as empty. Controls and buttons are
// judged one by one, so a bad one doesn't cost the dialog, and a dialog may come back with no
// buttons at all.
std::optional<UI> decodeUI(const json& object) {
    const std::optional<QString> title = stringValue(object, "title");
    const std::optional<QString> description = stringValue(object, "description");
    const auto buttons = object.find("buttons");
    if (!title || !description || buttons == object.end() || !buttons->is_array())
        return std::nullopt;
    UI ui{*title, *description, {}, {}};
    if (const auto controls = object.find("controls"); controls != object.end() && controls->is_array())
        for (const json& control : *controls)
            if (std::optional<UI::Control> read = decodeControl(control))
                ui.controls.push_back(std::move(*read));
    for (const json& button : *buttons) {
        if (!button.is_object())
            continue;
        const std::optional<QString> buttonTitle = stringValue(button, "title");
        const auto action = button.find("action");
        if (!buttonTitle || action == button.end() || !action->is_object())
            continue;
        // Buttons use the same reader as a command's own action, so a button can hold each kind of
        // action a command can, and a new kind added there works here as well.
        if (std::optional<CustomCommandAction> read = CustomCommandManager::decode(*action))
            ui.buttons.push_back(UI::Button{*buttonTitle, std::move(*read)});
    }
    return ui;
}

// Writes the keys that decodeControl looks for. The last branch takes every kind not named before
// it, so a new alternative of Control needs its own branch here, and a matching one in
// decodeControl.
json encodeControl(const UI::Control& control) {
    return std::visit(
        [](const auto& kind) -> json {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, UI::GenericTextBox>) {
                return {{"type", "textBox"},
                        {"textBoxType", "generic"},
                        {"title", text(kind.title)},
                        {"text", optionalText(kind.text)},
                        {"placeholder", optionalText(kind.placeholder)}};
            } else if constexpr (std::is_same_v<Kind, UI::PathTextBox>) {
                // Whatever is neither saveFile nor openFile is written as "openDirectory"; a
                // further dialog type would need a name here and in decodeControl.
                const char* dialog = kind.dialogType == UI::PathTextBox::DialogType::saveFile ? "saveFile"
                                     : kind.dialogType == UI::PathTextBox::DialogType::openFile
                                         ? "openFile"
                                         : "openDirectory";
                return {{"type", "textBox"},
                        {"textBoxType", "filepath"},
                        {"title", text(kind.title)},
                        {"dialogType", dialog},
                        {"defaultDirectory", optionalText(kind.defaultDirectory)},
                        {"filename", optionalText(kind.filename)}};
            } else if constexpr (std::is_same_v<Kind, UI::Dropdown>) {
                return {{"type", "dropdown"},
                        {"dropdownType", "references"},
                        {"title", text(kind.title)},
                        {"filter", text(kind.filter)}};
            } else {
                return {{"type", "checkBox"},
                        {"title", text(kind.title)},
                        {"defaultValue", kind.defaultValue},
                        {"checkedValue", optionalText(kind.checkedValue)},
                        {"uncheckedValue", optionalText(kind.uncheckedValue)}};
            }
        },
        control);
}

json encodeUI(const UI& ui) {
    // Both lists start as explicit arrays because a default json value is null. With no buttons,
    // null would be written, and decodeUI refuses a dialog whose "buttons" isn't an array.
    json controls = json::array();
    for (const UI::Control& control : ui.controls)
        controls.push_back(encodeControl(control));
    json buttons = json::array();
    for (const UI::Button& button : ui.buttons)
        buttons.push_back(
            {{"title", text(button.title)}, {"action", CustomCommandManager::encode(button.action)}});
    return {{"title", text(ui.title)},
            {"description", text(ui.description)},
            {"controls", std::move(controls)},
            {"buttons", std::move(buttons)}};
}

// The hash covers the file's raw bytes and not the decoded commands, so a change of white space
// alone gives a different one.
QByteArray fileHash(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

} // namespace

// The global commands are read once, on the first call, when the local static is initialised; C++
// lets only one thread do this while others wait. Later calls return the same object without
// reading the file again. Without a global path the list stays empty.
CustomCommandManager& CustomCommandManager::shared() {
    static CustomCommandManager manager = [] {
        CustomCommandManager made;
        if (const std::optional<QString> path = globalURL())
            made.customCommands = load(*path, false);
        return made;
    }();
    return manager;
}

// The manager's own commands come first, then the repository's, each group in its existing order.
// The two aren't merged: commands of the same name in both appear twice. repositoryCommands may be
// null.
CustomCommands CustomCommandManager::commands(CustomCommand::Target target,
                                              const CustomCommands* repositoryCommands) const {
    CustomCommands found;
    for (const CustomCommand& command : customCommands)
        if (command.target() == target)
            found.push_back(command);
    if (repositoryCommands)
        for (const CustomCommand& command : *repositoryCommands)
            if (command.target() == target)
                found.push_back(command);
    return found;
}

// Asking for the path also creates the folder. If that fails the error is logged and the path
// returned all the same, so none means only that no application support directory was found.
std::optional<QString> CustomCommandManager::globalURL() {
    const std::optional<QString> folder = FileManager::tarnApplicationSupportDirectory();
    if (!folder) {
        TARN_LOG_ERROR("Cannot find applicationSupportDirectory in userDomainMask");
        return std::nullopt;
    }
    QString error;
    if (!FileManager::createDirectory(*folder, &error))
        TARN_LOG_ERROR("CreateDirectory failed: {}", error);
    return QDir(*folder).filePath(QStringLiteral("custom-commands.json"));
}

// No field has a default: a process action without "waitForExit", or with a value there that
// boolValue can't read, is refused as a whole. Only an unknown type is logged here; a missing
// field gives none without a message.
std::optional<CustomCommandAction> CustomCommandManager::decode(const json& action) {
    if (!action.is_object())
        return std::nullopt;
    const std::optional<QString> type = stringValue(action, "type");
    if (!type)
        return std::nullopt;
    if (*type == QLatin1String("process")) {
        const auto path = stringValue(action, "path");
        const auto args = stringValue(action, "args");
        const auto showOutput = boolValue(action, "showOutput");
        const auto waitForExit = boolValue(action, "waitForExit");
        if (!path || !args || !showOutput || !waitForExit)
            return std::nullopt;
        return CustomCommandAction::Process{*path, *args, *showOutput, *waitForExit};
    }
    if (*type == QLatin1String("sh")) {
        const auto script = stringValue(action, "script");
        const auto showOutput = boolValue(action, "showOutput");
        const auto waitForExit = boolValue(action, "waitForExit");
        if (!script || !showOutput || !waitForExit)
            return std::nullopt;
        return CustomCommandAction::Sh{QStringLiteral("/bin/bash"), *script, *showOutput, *waitForExit};
    }
    if (*type == QLatin1String("url")) {
        const auto url = stringValue(action, "url");
        if (!url)
            return std::nullopt;
        return CustomCommandAction::Url{*url};
    }
    if (*type == QLatin1String("cancel"))
        return CustomCommandAction::Cancel{};
    TARN_LOG_ERROR("Cannot parse custom command action");
    return std::nullopt;
}

// Target and name are required, and so is a readable action or dialog; the other fields fall back
// to defaults. shared, version and fileHash describe the file the element came from and aren't
// looked up in the element.
std::optional<CustomCommand> CustomCommandManager::decode(const json& element, bool shared, int64_t version,
                                                          const QByteArray& fileHash) {
    const std::optional<QString> targetName =
        element.is_object() ? stringValue(element, "target") : std::nullopt;
    const std::optional<CustomCommand::Target> target =
        targetName ? CustomCommand::targetFromRawValue(*targetName) : std::nullopt;
    const std::optional<QString> name = element.is_object() ? stringValue(element, "name") : std::nullopt;
    if (!target || !name) {
        TARN_LOG_ERROR("Custom command can't be parsed and will be skipped");
        return std::nullopt;
    }
    // From here on element is known to be an object, since the target and name were found in it.
    std::optional<std::vector<CustomCommand::ReferenceTarget>> references;
    if (const auto older = element.find("refTargets"); older != element.end())
        references = referenceTargetList(*older);
    // "refTargets" wins whenever it is an array of strings, even an empty one; "referenceTargets"
    // is looked at only if the first is missing or malformed. Saving writes the second key only,
    // so a file that used the first changes over when it is next written.
    if (!references) {
        if (const auto newer = element.find("referenceTargets"); newer != element.end())
            references = referenceTargetList(*newer);
    }
    // A missing system and an unknown name such as "linux" both mean any.
    CustomCommand::CustomCommandOS os = CustomCommand::CustomCommandOS::any;
    if (const std::optional<QString> system = stringValue(element, "os")) {
        if (*system == QLatin1String("macOS"))
            os = CustomCommand::CustomCommandOS::mac;
        else if (*system == QLatin1String("windows"))
            os = CustomCommand::CustomCommandOS::windows;
    }
    std::optional<CustomCommandAction> action;
    if (const auto found = element.find("action"); found != element.end() && found->is_object())
        action = decode(*found);
    std::optional<UI> ui;
    if (const auto found = element.find("ui"); found != element.end() && found->is_object())
        ui = decodeUI(*found);
    // An action or dialog that can't be read counts as absent, so a command with a broken dialog
    // but a valid action is kept, and the other way round.
    if (!action && !ui) {
        TARN_LOG_ERROR("Custom command can't be parsed. Either action or ui must be defined.");
        return std::nullopt;
    }
    // Missing reference targets become an empty list. The hash is stored for shared commands only,
    // whatever the caller passed.
    return CustomCommand(*target, references.value_or(std::vector<CustomCommand::ReferenceTarget>()), *name,
                         std::move(action), std::move(ui), os, shared, version,
                         shared ? fileHash : QByteArray());
}

// The array may begin with an element that carries the version for the whole list: in [{"version":
// 1}, a, b] both a and b get version 1, while in [a, b] they get the current version. Elements
// that can't be decoded are skipped.
CustomCommands CustomCommandManager::decodeList(const json& value, bool shared, const QByteArray& fileHash) {
    if (!value.is_array())
        return {};
    int64_t version = CustomCommand::currentVersion;
    auto element = value.begin();
    if (element != value.end() && element->is_object()) {
        const auto found = element->find("version");
        // A first element with an integer "version" is consumed as the header whatever else it
        // holds, so a command must not have such a key.
        if (found != element->end() && found->is_number_integer()) {
            version = found->get<int64_t>();
            ++element;
        }
    }
    CustomCommands commands;
    for (; element != value.end(); ++element) {
        if (std::optional<CustomCommand> command = decode(*element, shared, version, fileHash))
            commands.push_back(std::move(*command));
    }
    // The sort is stable, so commands whose names compare as equal keep their order in the file.
    // The comparison ignores case.
    std::stable_sort(commands.begin(), commands.end(),
                     [](const CustomCommand& left, const CustomCommand& right) {
                         return localizedNumericCompare(left.name(), right.name(), Qt::CaseInsensitive) < 0;
                     });
    return commands;
}

// A missing, unreadable or malformed file gives an empty list, and the caller can't tell these
// apart from a file without commands.
CustomCommands CustomCommandManager::load(const QString& path, bool shared) {
    // Having no file is the normal state before anything was saved, so it is answered before the
    // read and logs no error.
    if (!QFileInfo::exists(path))
        return {};
    QString error;
    const std::optional<QByteArray> read = FileManager::readRegularFile(path, &error);
    if (!read) {
        TARN_LOG_ERROR("Cannot load custom commands from '{}'", FileManager::fileUrlText(path));
        TARN_LOG_ERROR("{}", error);
        return {};
    }
    const QByteArray& bytes = *read;
    // The parser reports malformed files by value, not by throwing.
    const json value = json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    // An empty file ends up here as well, because empty input isn't a JSON value.
    if (value.is_discarded()) {
        TARN_LOG_ERROR("Cannot load custom commands from '{}'", FileManager::fileUrlText(path));
        TARN_LOG_ERROR("The file is not valid JSON");
        return {};
    }
    // The hash is taken from the very bytes that were parsed, not from a second read, so it
    // belongs to these commands even if the file changes meanwhile.
    return decodeList(value, shared, shared ? fileHash(bytes) : QByteArray());
}

// Each kind is written with all the fields that decode requires, so that it can be read back. The
// parameters of a process go under "args".
json CustomCommandManager::encode(const CustomCommandAction& action) {
    return std::visit(
        [](const auto& kind) -> json {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, CustomCommandAction::Process>) {
                return {{"type", "process"},
                        {"path", text(kind.path)},
                        {"args", text(kind.parameters)},
                        {"showOutput", kind.showOutput},
                        {"waitForExit", kind.waitForExit}};
            } else if constexpr (std::is_same_v<Kind, CustomCommandAction::Sh>) {
                // The shell is not written: every command is read with the same one.
                return {{"type", "sh"},
                        {"script", text(kind.script)},
                        {"showOutput", kind.showOutput},
                        {"waitForExit", kind.waitForExit}};
            } else if constexpr (std::is_same_v<Kind, CustomCommandAction::Url>) {
                return {{"type", "url"}, {"url", text(kind.url)}};
            } else {
                // The double braces matter: they make an object with one key, where single braces
                // would make an array of two strings.
                return {{"type", "cancel"}};
            }
        },
        action.kind());
}

// The shared flag, the version and the hash are not written: on reading, they come from which file
// is loaded, its first element and its bytes. An empty target list and the system any are left out
// too, as decode gives the same for missing keys.
json CustomCommandManager::encode(const CustomCommand& command) {
    json object = {{"target", text(CustomCommand::rawValue(command.target()))},
                   {"name", text(command.name())}};
    if (command.referenceTargets() && !command.referenceTargets()->empty()) {
        json kinds = json::array();
        for (const CustomCommand::ReferenceTarget kind : *command.referenceTargets())
            kinds.push_back(text(CustomCommand::rawValue(kind)));
        object["referenceTargets"] = std::move(kinds);
    }
    if (command.action())
        object["action"] = encode(*command.action());
    if (command.ui())
        object["ui"] = encodeUI(*command.ui());
    if (command.os() == CustomCommand::CustomCommandOS::mac)
        object["os"] = "macOS";
    else if (command.os() == CustomCommand::CustomCommandOS::windows)
        object["os"] = "windows";
    return object;
}

// The header always states the current version, whatever version the commands were read with. An
// empty list is written as a bare [] without a header.
QByteArray CustomCommandManager::encode(const CustomCommands& commands) {
    json list = json::array();
    if (!commands.empty())
        list.push_back({{"version", CustomCommand::currentVersion}});
    for (const CustomCommand& command : commands)
        list.push_back(encode(command));
    return SortedJsonWriter::write(list);
}

// Without a path nothing happens. An empty list deletes the file if removeIfEmpty is set, and
// otherwise is written out as an empty array.
void CustomCommandManager::save(const CustomCommands& commands, const std::optional<QString>& path,
                                bool removeIfEmpty) {
    TARN_LOG_INFO("Saving custom commands");
    if (!path)
        return;
    const QFileInfo file(*path);
    QString error;
    // A failure here doesn't stop the save: the write or removal below is still tried and reports
    // its own result.
    if (!FileManager::createDirectory(file.absolutePath(), &error))
        TARN_LOG_ERROR("CreateDirectory failed: {}", error);
    const bool removed = removeIfEmpty && commands.empty();
    const bool done =
        removed ? SafeFileWriter::remove(file.absolutePath(), file.fileName(), &error)
                : SafeFileWriter::write(file.absolutePath(), file.fileName(), encode(commands), &error);
    if (!done) {
        TARN_LOG_ERROR("Cannot write custom commands to '{}'", FileManager::fileUrlText(*path));
        TARN_LOG_ERROR("{}", error);
    }
}

// Unlike save, an empty list always means removal, and no folder is created here. The base and the
// relative path are handed to the writer separately and joined only for the log message.
void CustomCommandManager::saveBelow(const CustomCommands& commands, const QString& base,
                                     const QString& relativePath) {
    TARN_LOG_INFO("Saving custom commands");
    QString error;
    const bool done = commands.empty() ? SafeFileWriter::remove(base, relativePath, &error)
                                       : SafeFileWriter::write(base, relativePath, encode(commands), &error);
    if (!done) {
        TARN_LOG_ERROR("Cannot write custom commands to '{}'",
                       FileManager::fileUrlText(QDir(base).filePath(relativePath)));
        TARN_LOG_ERROR("{}", error);
    }
}

// Splits the list by the shared flag, keeping its order, and saves each part to its own file. A
// part that is empty is saved too, so that deleting the last local command, or making it shared,
// removes the local file.
void CustomCommandManager::save(const GitModule& gitModule, const CustomCommands& commands) {
    CustomCommands local;
    CustomCommands sharedCommands;
    for (const CustomCommand& command : commands)
        (command.shared() ? sharedCommands : local).push_back(command);
    saveBelow(local, gitModule.commonGitDir(), localRelativePath());
    // encode labels a list with the current version, so writing commands read under a higher one
    // would mark them as older than they are. If the current version were 1, a single shared
    // command of version 2 would leave the whole shared file as it is. An empty shared list has no
    // such command, so its file is removed.
    const bool newer =
        std::any_of(sharedCommands.begin(), sharedCommands.end(), [](const CustomCommand& command) {
            return command.version() > CustomCommand::currentVersion;
        });
    if (!newer)
        saveBelow(sharedCommands, gitModule.path(), sharedRelativePath());
}
