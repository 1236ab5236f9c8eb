#pragma once

// Handing a file or the working tree to an application of the user's: an external editor at a line
// ("Reveal Line in …"), a folder in an editor or in Unity ("Open in …"), a folder in the chosen terminal
// ("Open in Terminal"), a project file at the top of a folder with its default application ("Open
// App.xcodeproj"). The items are plain values built anew each time a menu opens (which editors are
// installed is looked up then); addMenuItems draws them into a QMenu. The started programs run on their
// own: nobody waits for them or reads their output. Main thread.

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "Services/ExternalRepositoryEditor.h"

class CodeTextView;
class DiffTextView;
class GitModule;
class QMenu;
class UserDefaults;

// One menu item: its title, the editor it starts and the arguments it gives it.
struct ExternalEditorItem {
    QString title;
    ExternalRepositoryEditor editor;
    QStringList arguments;
    std::optional<QString> icon;

    friend bool operator==(const ExternalEditorItem&, const ExternalEditorItem&) = default;
};

namespace OpenFileInExternalEditor {

// "Reveal Line in " + name for each installed file editor that opens a line: the absolute path at line
// (1-based). None without a line.
std::vector<ExternalEditorItem> menuItems(const QString& absolutePath, std::optional<int> line);
void addMenuItems(QMenu& menu, const QString& absolutePath, std::optional<int> line);
// The items for the line under the mouse pointer in a diff's new version (none on a removed line) and in
// a file's text, for path relative to module's working tree.
void addMenuItems(QMenu& menu, const GitModule& module, const DiffTextView& textView, const QString& path);
void addMenuItems(QMenu& menu, const GitModule& module, const CodeTextView& textView, const QString& path);
// Starts the editor's launcher with arguments; false (logged at error level) when the editor is not
// installed or its launcher cannot be started.
bool execute(ExternalRepositoryEditor editor, const QStringList& arguments);

} // namespace OpenFileInExternalEditor

namespace OpenRepositoryInExternalEditor {

// The Unity projects of folder: folder itself when it holds "ProjectSettings", else each folder directly
// inside it that holds one, in name order.
QStringList unityProjects(const QString& folder);
// "Open <project> in Unity" for each Unity project (when Unity is installed), then "Open in " + name for
// each installed folder editor, for folder (an absolute path).
std::vector<ExternalEditorItem> menuItems(const QString& folder);
// The items for one selected folder relative to workingTree; none for no or several paths.
std::vector<ExternalEditorItem> menuItems(const QString& workingTree, const QStringList& paths);
void addMenuItems(QMenu& menu, const std::vector<ExternalEditorItem>& items);
// Starts editor on folder.
bool execute(const QString& folder, ExternalRepositoryEditor editor);

} // namespace OpenRepositoryInExternalEditor

// One project file's item: its title ("Open " and the file's name), the file and its type's icon name.
struct ProjectFileItem {
    QString title;
    QString path;
    QString icon;

    friend bool operator==(const ProjectFileItem&, const ProjectFileItem&) = default;
};

namespace OpenProjectFile {

// "Open <name>" for each project file lying directly in folder (an absolute path), in listing order.
std::vector<ProjectFileItem> menuItems(const QString& folder);
void addMenuItems(QMenu& menu, const std::vector<ProjectFileItem>& items);
// Opens the file with its default application; false when it has none (nothing happens) or it cannot
// start.
bool open(const QString& path);

} // namespace OpenProjectFile

namespace OpenRepositoryInTerminal {

// Opens the absolute folder path in the terminal that "terminalClient" chooses; false (logged) when no
// terminal can be started.
bool open(const QString& folder, const UserDefaults& defaults);
bool open(const QString& folder);

} // namespace OpenRepositoryInTerminal
