/*
 * Answers which editors and terminals can be launched, and with which arguments, from constant
 * tables. A row holds the program names to look for and a form value, and a switch over the form
 * turns a path, line or folder into an argument list. Programs are searched for again at each
 * call, so an editor or terminal installed meanwhile is picked up; only the fixed lists of editors
 * are kept. A new editor needs a row in the table and, to be offered in a menu, a place in the
 * lists written out by hand.
 */
#include "Services/ExternalRepositoryEditor.h"

#include <array>

#include "Platform/DesktopApplications.h"
#include "Platform/Log.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"

namespace {

using Editor = ExternalRepositoryEditor;

// How an editor takes a file at a line.
enum class LineForm {
    gotoColumn,  // "--goto", P:L:0
    colon,       // P:L
    plusLine,    // "+L", P
    openDashL,   // "open", P, "-l", L
    dashLJoined, // "-l L", P
    client,      // "-client", P:L
    dashL,       // "-l", L, P
    none,
};

// The launch data of one editor. A null among the executables is skipped, and a null desktopId
// means that there is neither a second place to search nor an icon.
struct EditorRow {
    Editor editor;
    const char* name;
    const char* identifier;
    // Launchers on PATH, first found wins, then the desktop entry.
    std::array<const char*, 2> executables;
    const char* desktopId;
    LineForm form;
    // The option that opens a folder in a window of its own, if any.
    const char* newWindow;
};

// The Linux table: where each editor's launcher is found and how it opens a line.
constexpr EditorRow kEditors[] = {
    {Editor::antigravity,
     "Antigravity",
     "com.google.antigravity",
     {"antigravity", nullptr},
     "antigravity.desktop",
     LineForm::gotoColumn,
     "--new-window"},
    {Editor::antigravityIde,
     "Antigravity IDE",
     "com.google.antigravity-ide",
     {"antigravity-ide", nullptr},
     "antigravity-ide.desktop",
     LineForm::gotoColumn,
     "--new-window"},
    {Editor::atom, "Atom", "com.github.atom", {"atom", nullptr}, "atom.desktop", LineForm::colon, nullptr},
    {Editor::bbedit,
     "BBEdit",
     "com.barebones.bbedit",
     {"bbedit", nullptr},
     nullptr,
     LineForm::plusLine,
     nullptr},
    {Editor::cursor,
     "Cursor",
     "com.todesktop.230313mzl4w4u92",
     {"cursor", nullptr},
     "cursor.desktop",
     LineForm::gotoColumn,
     "--new-window"},
    {Editor::nova, "Nova", "com.panic.Nova", {"nova", nullptr}, nullptr, LineForm::openDashL, nullptr},
    {Editor::sublime3,
     "Sublime Text",
     "com.sublimetext.3",
     {"subl3", nullptr},
     nullptr,
     LineForm::colon,
     nullptr},
    {Editor::sublime4,
     "Sublime Text 4",
     "com.sublimetext.4",
     {"subl", nullptr},
     "sublime_text.desktop",
     LineForm::colon,
     nullptr},
    {Editor::vscode,
     "Visual Studio Code",
     "com.microsoft.VSCode",
     {"code", nullptr},
     "code.desktop",
     LineForm::gotoColumn,
     "--new-window"},
    {Editor::vscodeInsiders,
     "Visual Studio Code Insiders",
     "com.microsoft.VSCodeInsiders",
     {"code-insiders", nullptr},
     "code-insiders.desktop",
     LineForm::gotoColumn,
     "--new-window"},
    {Editor::coteditor,
     "CotEditor",
     "com.coteditor.CotEditor",
     {"cot", nullptr},
     nullptr,
     LineForm::dashLJoined,
     nullptr},
    {Editor::qtCreator,
     "QT Creator",
     "org.qt-project.qtcreator",
     {"qtcreator", nullptr},
     "org.qt-project.qtcreator.desktop",
     LineForm::client,
     nullptr},
    {Editor::unity,
     "Unity",
     "com.unity3d.UnityEditor5.x",
     {"unity-editor", "Unity"},
     nullptr,
     LineForm::none,
     nullptr},
    // Only where its own launcher exists: the name "xed" belongs to another editor on Linux.
    {Editor::xcode,
     "Xcode",
     "com.apple.dt.Xcode",
     {nullptr, nullptr},
     nullptr,
     LineForm::dashLJoined,
     nullptr},
    {Editor::zed, "Zed", "dev.zed.Zed", {"zed", "zeditor"}, "dev.zed.Zed.desktop", LineForm::colon, nullptr},
    {Editor::zedPreview,
     "Zed Preview",
     "dev.zed.Zed-Preview",
     {"zed-preview", nullptr},
     "dev.zed.Zed-Preview.desktop",
     LineForm::colon,
     nullptr},
    {Editor::kate,
     "Kate",
     "org.kde.kate",
     {"kate", nullptr},
     "org.kde.kate.desktop",
     LineForm::dashL,
     "--new"},
    {Editor::gedit,
     "gedit",
     "org.gnome.gedit",
     {"gedit", nullptr},
     "org.gnome.gedit.desktop",
     LineForm::plusLine,
     nullptr},
};

// Compares the editor field instead of indexing, so a lookup does not depend on the order of the
// rows. The reference points into constant static data and stays valid. A value without a row
// would get the first row, which spares callers a null test.
const EditorRow& row(Editor editor) {
    for (const EditorRow& entry : kEditors)
        if (entry.editor == editor)
            return entry;
    return kEditors[0];
}

// Keeps the order of the input, which is how the menu order of the fixed lists reaches the
// installed lists. Each editor costs a search of its own.
std::vector<Editor> installed(const std::vector<Editor>& editors) {
    std::vector<Editor> result;
    for (Editor editor : editors)
        if (ExternalRepositoryEditors::isInstalled(editor))
            result.push_back(editor);
    return result;
}

// Tries the launchers in row order and then the desktop entry. For zed that means "zed", then
// "zeditor", then dev.zed.Zed.desktop. A row with neither launcher nor entry, such as xcode, gives
// nullopt, so that editor never counts as installed.
std::optional<QString> findLaunchPath(const EditorRow& entry) {
    for (const char* name : entry.executables)
        if (name)
            if (auto found = DesktopApplications::findExecutable(QString::fromLatin1(name)))
                return found;
    if (entry.desktopId)
        return DesktopApplications::desktopEntryExecutable(QString::fromLatin1(entry.desktopId));
    return std::nullopt;
}

} // namespace

namespace ExternalRepositoryEditors {

// Built from the table on the first call and kept. The code order that callers are promised holds
// only while the rows of kEditors stay sorted by enum value.
const std::vector<Editor>& all() {
    static const std::vector<Editor> editors = [] {
        std::vector<Editor> result;
        for (const EditorRow& entry : kEditors)
            result.push_back(entry.editor);
        return result;
    }();
    return editors;
}

// Unity is left out, in line with its LineForm::none, so lineArguments has an answer for each
// editor in this list. Keep that true when adding an editor.
const std::vector<Editor>& fileEditors() {
    static const std::vector<Editor> editors{Editor::antigravity, Editor::antigravityIde, Editor::atom,
                                             Editor::bbedit,      Editor::coteditor,      Editor::cursor,
                                             Editor::gedit,       Editor::kate,           Editor::nova,
                                             Editor::qtCreator,   Editor::sublime3,       Editor::sublime4,
                                             Editor::vscode,      Editor::vscodeInsiders, Editor::xcode,
                                             Editor::zed,         Editor::zedPreview};
    return editors;
}

// Narrower than fileEditors: bbedit, gedit, qtCreator and xcode are offered for files only. Unity
// is in neither list, though folderArguments has a case for it.
const std::vector<Editor>& repositoryEditors() {
    static const std::vector<Editor> editors{Editor::antigravity, Editor::antigravityIde, Editor::atom,
                                             Editor::coteditor,   Editor::cursor,         Editor::kate,
                                             Editor::nova,        Editor::sublime3,       Editor::sublime4,
                                             Editor::vscode,      Editor::vscodeInsiders, Editor::zed,
                                             Editor::zedPreview};
    return editors;
}

std::vector<Editor> installedFileEditors() {
    return installed(fileEditors());
}

std::vector<Editor> installedRepositoryEditors() {
    return installed(repositoryEditors());
}

QString displayName(Editor editor) {
    return QString::fromUtf8(row(editor).name);
}

QString bundleIdentifier(Editor editor) {
    return QString::fromLatin1(row(editor).identifier);
}

// Depends on the desktop entry alone. An editor without one, such as nova, has no icon even when
// its launcher is on PATH.
std::optional<QString> iconName(Editor editor) {
    const EditorRow& entry = row(editor);
    return entry.desktopId ? DesktopApplications::desktopEntryIcon(QString::fromLatin1(entry.desktopId))
                           : std::nullopt;
}

// Uses findLaunchPath and not launchPath, because the latter logs an error for a missing editor
// and filling a menu would log one for each editor that is absent.
bool isInstalled(Editor editor) {
    return findLaunchPath(row(editor)).has_value();
}

std::optional<QString> launchPath(Editor editor) {
    std::optional<QString> found = findLaunchPath(row(editor));
    if (!found)
        TARN_LOG_ERROR("Cannot find runner of external repo editor with bundle identifier '{}'.",
                       bundleIdentifier(editor));
    return found;
}

std::optional<QStringList> lineArguments(Editor editor, const QString& path, int line) {
    const QString number = QString::number(line);
    switch (row(editor).form) {
    case LineForm::gotoColumn:
        return QStringList{QStringLiteral("--goto"), path + QLatin1Char(':') + number + QStringLiteral(":0")};
    case LineForm::colon:
        return QStringList{path + QLatin1Char(':') + number};
    case LineForm::plusLine:
        return QStringList{QLatin1Char('+') + number, path};
    case LineForm::openDashL:
        return QStringList{QStringLiteral("open"), path, QStringLiteral("-l"), number};
    case LineForm::dashLJoined:
        return QStringList{QStringLiteral("-l ") + number, path};
    case LineForm::client:
        return QStringList{QStringLiteral("-client"), path + QLatin1Char(':') + number};
    case LineForm::dashL:
        return QStringList{QStringLiteral("-l"), number, path};
    case LineForm::none:
        return std::nullopt;
    }
    // Reached only if the form holds a value outside the enumeration. The switch has no default,
    // which lets a compiler warn about a new form without a case.
    return std::nullopt;
}

QStringList folderArguments(Editor editor, const QString& folder) {
    // Unity is tested by name before the table is consulted, since its option introduces the
    // folder and has nothing to do with windows; newWindow is null in its row.
    if (editor == Editor::unity)
        return {QStringLiteral("-projectPath"), folder};
    // With the folder /src, vscode gets "--new-window" and "/src", while atom, which has no such
    // option, gets "/src" alone.
    if (const char* option = row(editor).newWindow)
        return {QString::fromLatin1(option), folder};
    return {folder};
}

} // namespace ExternalRepositoryEditors

namespace {

// How a terminal learns its folder. With workingDirectory it gets no argument and depends on its
// process being started in that folder.
enum class FolderForm {
    equalsOption, // option + P as one argument
    option,       // option, P
    workingDirectory,
};

struct TerminalRow {
    const char* executable;
    FolderForm form;
    // Must be set for the forms equalsOption and option. For workingDirectory it is null and
    // launch does not read it.
    const char* option;
    // The terminal's desktop entry, which names its icon.
    const char* desktopId;
};

// The desktop's terminals, tried in order for the default choice and for a choice that is not installed.
constexpr TerminalRow kDesktopTerminals[] = {
    {"gnome-terminal", FolderForm::equalsOption, "--working-directory=", "org.gnome.Terminal.desktop"},
    {"konsole", FolderForm::option, "--workdir", "org.kde.konsole.desktop"},
    {"xfce4-terminal", FolderForm::equalsOption, "--working-directory=", "xfce4-terminal.desktop"},
    {"x-terminal-emulator", FolderForm::workingDirectory, nullptr, nullptr},
};

// One stored choice. Without a terminal the choice has no program of its own here, and
// findTerminal goes straight to the desktop's terminals.
struct ClientRow {
    qint64 code;
    const char* identifier;
    std::optional<TerminalRow> terminal;
};

// The row of code 0 must stay first, because client returns the first row for a code it does not
// know.
const ClientRow kClients[] = {
    {0, "com.apple.terminal", std::nullopt},
    {1, "com.googlecode.iterm2", std::nullopt},
    {2, "co.zeit.hyper", TerminalRow{"hyper", FolderForm::workingDirectory, nullptr, "hyper.desktop"}},
    {3, "net.kovidgoyal.kitty", TerminalRow{"kitty", FolderForm::option, "--directory", "kitty.desktop"}},
    {4, "dev.warp.Warp-Stable",
     TerminalRow{"warp-terminal", FolderForm::workingDirectory, nullptr, "dev.warp.Warp.desktop"}},
    {5, "com.mitchellh.ghostty",
     TerminalRow{"ghostty", FolderForm::equalsOption,
                 "--working-directory=", "com.mitchellh.ghostty.desktop"}},
};

// An unknown code such as 42 gives the row of code 0. A caller that must tell the two apart
// compares the code of the returned row with the one it asked for.
const ClientRow& client(qint64 code) {
    for (const ClientRow& entry : kClients)
        if (entry.code == code)
            return entry;
    return kClients[0];
}

// Returns the row together with the path found, so launch need not search twice. Code 3 tries
// kitty first and then the desktop's terminals in table order; codes 0 and 1 and unknown ones
// start with the desktop's terminals. None means that not one of them was found.
std::optional<std::pair<TerminalRow, QString>> findTerminal(qint64 code) {
    if (const auto& own = client(code).terminal)
        if (auto found = DesktopApplications::findExecutable(QString::fromLatin1(own->executable)))
            return std::pair(*own, *found);
    for (const TerminalRow& terminal : kDesktopTerminals)
        if (auto found = DesktopApplications::findExecutable(QString::fromLatin1(terminal.executable)))
            return std::pair(terminal, *found);
    return std::nullopt;
}

} // namespace

namespace TerminalClients {

QString bundleIdentifier(qint64 terminalClient) {
    return QString::fromLatin1(client(terminalClient).identifier);
}

bool isInstalled(qint64 terminalClient) {
    // Code 0 has no terminal in its row, so it is answered from the desktop table, where one hit
    // is enough.
    if (terminalClient == 0) {
        for (const TerminalRow& terminal : kDesktopTerminals)
            if (DesktopApplications::findExecutable(QString::fromLatin1(terminal.executable)))
                return true;
        return false;
    }
    const ClientRow& entry = client(terminalClient);
    // Unlike findTerminal, this does not fall back: with kitty missing, code 3 is reported as not
    // installed although launch would still open a desktop terminal. The code comparison keeps an
    // unknown value from being answered with the row of code 0.
    return entry.code == terminalClient && entry.terminal &&
           DesktopApplications::findExecutable(QString::fromLatin1(entry.terminal->executable)).has_value();
}

std::optional<QString> iconName(qint64 terminalClient) {
    const ClientRow& entry = client(terminalClient);
    // A known choice keeps its own desktop entry even when its program is missing, so the icon is
    // not that of the terminal used in its place. An unknown code gets no terminal and therefore
    // no icon.
    std::optional<TerminalRow> terminal = entry.code == terminalClient ? entry.terminal : std::nullopt;
    if (terminalClient == 0)
        if (const auto found = findTerminal(0))
            terminal = found->first;
    // The desktop choice can end here too: x-terminal-emulator has no desktop entry, so there is
    // no icon when it is the terminal found.
    if (!terminal || !terminal->desktopId)
        return std::nullopt;
    return DesktopApplications::desktopEntryIcon(QString::fromLatin1(terminal->desktopId));
}

TerminalLaunch launch(qint64 terminalClient, const QString& folder) {
    const auto found = findTerminal(terminalClient);
    // The bare name goes back although the search failed, so the result always names a program;
    // starting it may still fail, which the caller has to handle.
    if (!found)
        return {QStringLiteral("x-terminal-emulator"), {}, folder};
    const auto& [terminal, program] = *found;
    switch (terminal.form) {
    case FolderForm::equalsOption:
        // A single argument, so the option text must end in its equals sign: gnome-terminal gets
        // "--working-directory=/src" for /src.
        return {program, {QString::fromLatin1(terminal.option) + folder}, folder};
    case FolderForm::option:
        // Two arguments: konsole gets "--workdir" and "/src".
        return {program, {QString::fromLatin1(terminal.option), folder}, folder};
    case FolderForm::workingDirectory:
        break;
    }
    return {program, {}, folder};
}

// Makes the same search as launch, so both name the same program for the stored choice as long as
// the installed programs do not change in between.
QString terminalApplication(const UserDefaults& defaults) {
    const auto found = findTerminal(defaults.value(Settings::terminalClient));
    return found ? found->second : QStringLiteral("x-terminal-emulator");
}

} // namespace TerminalClients
