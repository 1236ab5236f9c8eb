/*
 * Turns the user's installed programs into menu items and starts them. The menuItems() functions
 * build plain values, and addMenuItems() connects each action to a closure with its own copy, so
 * the list can go once the menu is filled. Editor items for files and folders both end in
 * OpenFileInExternalEditor::execute(), which checks the launcher before calling start(). The
 * terminal calls start() directly, and project files go through the desktop's default application.
 */
#include "Commands/ExternalEditorCommands.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QMimeDatabase>

#include "Extensions/Cocoa/TextViewExtensions.h"
#include "Extensions/Foundation/FileHelper.h"
#include "Git/GitWorkTree.h"
#include "Models/GitModule.h"
#include "Platform/DesktopOpen.h"
#include "Platform/Log.h"
#include "Platform/Settings.h"
#include "Platform/ToolProcess.h"
#include "Platform/UserDefaults.h"
#include "UI/Diff/DiffTextView.h"

namespace {

namespace Editors = ExternalRepositoryEditors;

const QString kProjectSettings = QStringLiteral("ProjectSettings");

// True says only that the program was started, not that it did its work.
bool start(const QString& program, const QStringList& arguments, const QString& workingDirectory) {
    if (const auto started = startToolProcess(program, arguments, workingDirectory); !started) {
        TARN_LOG_ERROR("Cannot start '{}': {}", program, started.error());
        return false;
    }
    return true;
}

QIcon iconOf(const std::optional<QString>& name) {
    if (!name || name->isEmpty())
        return {};
    // An absolute path is loaded as an image file and any other name is looked up in the icon
    // theme: "/opt/app/icon.png" is read from disk, "editor" comes from the theme.
    return QFileInfo(*name).isAbsolute() ? QIcon(*name) : QIcon::fromTheme(*name);
}

} // namespace

namespace OpenFileInExternalEditor {

std::vector<ExternalEditorItem> menuItems(const QString& absolutePath, std::optional<int> line) {
    std::vector<ExternalEditorItem> items;
    if (!line || absolutePath.isEmpty())
        return items;
    // An editor for which lineArguments() gives none is left out; the others keep the order of
    // installedFileEditors().
    for (ExternalRepositoryEditor editor : Editors::installedFileEditors())
        if (auto arguments = Editors::lineArguments(editor, absolutePath, *line))
            items.push_back({QStringLiteral("Reveal Line in ") + Editors::displayName(editor), editor,
                             std::move(*arguments), Editors::iconName(editor)});
    return items;
}

void addMenuItems(QMenu& menu, const QString& absolutePath, std::optional<int> line) {
    for (const ExternalEditorItem& item : menuItems(absolutePath, line)) {
        QAction* action = menu.addAction(iconOf(item.icon), item.title);
        // The action is also the connection's context, so the closure and its copy of the item go
        // when the action is destroyed.
        QObject::connect(action, &QAction::triggered, action,
                         [item] { execute(item.editor, item.arguments); });
    }
}

namespace {

// The display line (from 0) under the mouse pointer; none outside the text.
std::optional<int> displayLineUnderPointer(const CodeTextView& textView) {
    // The pointer is read at this moment, so the menu must be filled while the mouse is still over
    // the line it is meant for. The position is mapped to the viewport because cursorForPosition()
    // expects those coordinates.
    const QPoint at = textView.viewport()->mapFromGlobal(QCursor::pos());
    if (!textView.viewport()->rect().contains(at) || textView.document()->isEmpty())
        return std::nullopt;
    return textView.cursorForPosition(at).blockNumber();
}

QString absolutePath(const GitModule& module, const QString& path) {
    // An absolute path comes back from filePath() unchanged.
    return QDir(gitWorkTree(module)).filePath(path);
}

} // namespace

void addMenuItems(QMenu& menu, const GitModule& module, const DiffTextView& textView, const QString& path) {
    const std::optional<int> line = displayLineUnderPointer(textView);
    const auto& lines = textView.lineNumbers().visualLines();
    if (!textView.visualPatch() || !line || *line >= int(lines.size()) || !lines[size_t(*line)].dst)
        return;
    addMenuItems(menu, absolutePath(module, path), int(*lines[size_t(*line)].dst));
}

void addMenuItems(QMenu& menu, const GitModule& module, const CodeTextView& textView, const QString& path) {
    // The number is passed on unchanged, since a file's text needs no table from display lines to
    // file lines.
    if (const std::optional<int> line = lineNumberUnderMouse(&textView))
        addMenuItems(menu, absolutePath(module, path), *line);
}

bool execute(ExternalRepositoryEditor editor, const QStringList& arguments) {
    const std::optional<QString> launcher = Editors::launchPath(editor);
    if (!launcher)
        return false;
    // A launch path can be known while nothing exists there, so the disk is asked before each
    // start.
    if (!QFileInfo::exists(*launcher)) {
        TARN_LOG_ERROR("Launch path {} doesn't exist", *launcher);
        return false;
    }
    return start(*launcher, arguments, QString());
}

} // namespace OpenFileInExternalEditor

namespace OpenRepositoryInExternalEditor {

QStringList unityProjects(const QString& folder) {
    QStringList projects;
    FileHelper::findSubdirectories(kProjectSettings, QDir::cleanPath(folder), projects, 2);
    // Cleaning drops a trailing slash, which would leave the menu title without a name: QFileInfo
    // gives "" as the file name of "/work/Game/", but "Game" for "/work/Game".
    for (QString& project : projects)
        project = QDir::cleanPath(project);
    // The comparison is case-sensitive, so "Zeta" comes before "alpha".
    projects.sort();
    return projects;
}

std::vector<ExternalEditorItem> menuItems(const QString& folder) {
    std::vector<ExternalEditorItem> items;
    const QString target = QDir::cleanPath(folder);
    // Tested before the search, so folders are not scanned for projects when Unity is not
    // installed.
    if (Editors::isInstalled(ExternalRepositoryEditor::unity))
        for (const QString& project : unityProjects(target))
            items.push_back(
                {QStringLiteral("Open ") + QFileInfo(project).fileName() + QStringLiteral(" in Unity"),
                 ExternalRepositoryEditor::unity,
                 Editors::folderArguments(ExternalRepositoryEditor::unity, project),
                 Editors::iconName(ExternalRepositoryEditor::unity)});
    for (ExternalRepositoryEditor editor : Editors::installedRepositoryEditors())
        items.push_back({QStringLiteral("Open in ") + Editors::displayName(editor), editor,
                         Editors::folderArguments(editor, target), Editors::iconName(editor)});
    return items;
}

std::vector<ExternalEditorItem> menuItems(const QString& workingTree, const QStringList& paths) {
    // This also keeps front() from being called on an empty list.
    if (paths.size() != 1)
        return {};
    return menuItems(QDir(workingTree).filePath(paths.front()));
}

void addMenuItems(QMenu& menu, const std::vector<ExternalEditorItem>& items) {
    for (const ExternalEditorItem& item : items) {
        QAction* action = menu.addAction(iconOf(item.icon), item.title);
        // The item already holds its folder arguments, so the file editor's execute() can start it
        // as it is.
        QObject::connect(action, &QAction::triggered, action,
                         [item] { OpenFileInExternalEditor::execute(item.editor, item.arguments); });
    }
}

// For callers without a menu item: the arguments are built here from the folder.
bool execute(const QString& folder, ExternalRepositoryEditor editor) {
    return OpenFileInExternalEditor::execute(editor,
                                             Editors::folderArguments(editor, QDir::cleanPath(folder)));
}

} // namespace OpenRepositoryInExternalEditor

namespace OpenProjectFile {

std::vector<ProjectFileItem> menuItems(const QString& folder) {
    std::vector<ProjectFileItem> items;
    const QMimeDatabase types;
    // MatchExtension picks the type from the name alone, without opening the project.
    for (const QString& project : FileHelper::getXCodeProjects(QDir::cleanPath(folder)))
        items.push_back({QStringLiteral("Open ") + QFileInfo(project).fileName(), project,
                         types.mimeTypeForFile(project, QMimeDatabase::MatchExtension).iconName()});
    return items;
}

void addMenuItems(QMenu& menu, const std::vector<ProjectFileItem>& items) {
    for (const ProjectFileItem& item : items) {
        QAction* action = menu.addAction(iconOf(item.icon), item.title);
        QObject::connect(action, &QAction::triggered, action, [path = item.path] { open(path); });
    }
}

bool open(const QString& path) {
    const std::optional<DesktopApplication> application = DesktopOpen::defaultApplication(path);
    // Without a default application openWith() is not called at all.
    return application && DesktopOpen::openWith(*application, {path});
}

} // namespace OpenProjectFile

namespace OpenRepositoryInTerminal {

bool open(const QString& folder, const UserDefaults& defaults) {
    // The setting is read on each call, so a newly chosen terminal is used the next time. The
    // program, its arguments and its working directory all come from this one launch value.
    const TerminalClients::TerminalLaunch launch =
        TerminalClients::launch(defaults.value(Settings::terminalClient), folder);
    return start(launch.program, launch.arguments, launch.workingDirectory);
}

// Uses the application's standard settings; the overload above takes settings from its caller.
bool open(const QString& folder) {
    return open(folder, UserDefaults::standard());
}

} // namespace OpenRepositoryInTerminal
