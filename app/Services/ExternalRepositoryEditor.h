#pragma once

// The external editors that open a file at a line or a folder, and the terminals that open a folder, as
// this platform finds them. Each editor keeps its application identifier as its key; on Linux it is found
// as an executable on PATH (its command-line launcher) or through the freedesktop entry of its
// application, looked up anew at every call. The tables are in ExternalRepositoryEditor.cpp.

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

class UserDefaults;

enum class ExternalRepositoryEditor : uint8_t {
    antigravity = 0,
    antigravityIde = 1,
    atom = 2,
    bbedit = 3,
    cursor = 4,
    nova = 5,
    sublime3 = 6,
    sublime4 = 7,
    vscode = 8,
    vscodeInsiders = 9,
    coteditor = 10,
    qtCreator = 11,
    unity = 12,
    xcode = 13,
    zed = 14,
    zedPreview = 15,
    // Editors of this platform, with codes of their own.
    kate = 16,
    gedit = 17,
};

namespace ExternalRepositoryEditors {

// Every editor, in code order.
const std::vector<ExternalRepositoryEditor>& all();
// The editors offered for a file at a line, and for a folder, in menu order.
const std::vector<ExternalRepositoryEditor>& fileEditors();
const std::vector<ExternalRepositoryEditor>& repositoryEditors();
// The installed members of the two lists, in list order.
std::vector<ExternalRepositoryEditor> installedFileEditors();
std::vector<ExternalRepositoryEditor> installedRepositoryEditors();

QString displayName(ExternalRepositoryEditor editor);
QString bundleIdentifier(ExternalRepositoryEditor editor);
// The theme icon name or image path of the installed application, when its entry names one.
std::optional<QString> iconName(ExternalRepositoryEditor editor);

// The editor's launcher: an executable on PATH, or the program of its desktop entry. None (logged at
// error level) when the editor is not installed.
std::optional<QString> launchPath(ExternalRepositoryEditor editor);
bool isInstalled(ExternalRepositoryEditor editor);

// The arguments that open path at line (1-based); none for an editor that cannot open a line. path is
// always one argument, never split.
std::optional<QStringList> lineArguments(ExternalRepositoryEditor editor, const QString& path, int line);
// The arguments that open a folder (a new window where the editor would otherwise reuse one).
QStringList folderArguments(ExternalRepositoryEditor editor, const QString& folder);

} // namespace ExternalRepositoryEditors

// The terminal that opens a folder, chosen by the integer default "terminalClient" (0 and any unknown
// value: the desktop's own terminal). Each choice keeps its application identifier; one that is not
// installed falls back to the desktop's terminal, and that to "x-terminal-emulator".
namespace TerminalClients {

struct TerminalLaunch {
    QString program;
    QStringList arguments;
    // The terminal also starts in the folder, for the terminals without a working-folder option.
    QString workingDirectory;
};

// The application identifier of a stored choice.
QString bundleIdentifier(qint64 terminalClient);
// Whether the choice's own terminal is installed: for 0 a terminal of the desktop, for the others the
// terminal's own program; 1 has no form on this platform and is never installed.
bool isInstalled(qint64 terminalClient);
// The icon of the choice's terminal (for 0 the desktop terminal found first), as its desktop entry names it:
// a theme icon name or an image path; none without an entry.
std::optional<QString> iconName(qint64 terminalClient);
// How the chosen terminal opens folder.
TerminalLaunch launch(qint64 terminalClient, const QString& folder);
// The executable of the chosen terminal, or "x-terminal-emulator" when none is found.
QString terminalApplication(const UserDefaults& defaults);

} // namespace TerminalClients
