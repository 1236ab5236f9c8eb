#pragma once

// The commands that hand a file of a tab's repository to somewhere outside the application: its version
// at a commit saved to a file the user picks ("Save as…"), local changes saved as a patch ("Save as
// Patch…"), the user's diff tool on a change ("External Diff"), the file or its version at a commit opened
// with its default application or a chosen one ("Open", "Open With"), and its path put on the clipboard
// ("Copy Path", "Copy Full Path"). The git work runs as jobs of the tab; what fails is shown in the tab's
// error window, except a diff whose versions git cannot give, which the job's output tells. Main thread.
// installFileHandoffCommands installs the window's terminal and file-manager actions and the hooks of the
// local changes view.

#include <memory>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "Commands/OpenExternalDiff.h"
#include "Jobs/Job.h"
#include "Models/ChangedFile.h"
#include "Models/GitModule.h"
#include "Models/Sha.h"
#include "Platform/DesktopOpen.h"

struct TabCommands;
class TabContext;
class UserDefaults;

namespace FileHandoffCommands {

using Files = std::vector<std::shared_ptr<const ChangedFile>>;

inline constexpr const char* externalDiffJobName = "External diff";

// The absolute path of a file or folder of the working tree, without a trailing "/".
QString absolutePath(const GitModule& gitModule, const QString& relativePath);
// "Copy Path" and "Copy Full Path".
void copyPath(const QString& relativePath);
void copyFullPath(const GitModule& gitModule, const QString& relativePath);

// The folder a "Save as…" panel opens in: the nearest existing folder of the file's place in the working
// tree, else the first folder of the repository list, else the home folder.
QString saveDirectory(const GitModule& gitModule, const QString& relativePath, const QStringList& sourceDirs);
// "<working tree name>-<time>.patch", the time in the locale's medium form with ":" and blanks as "-".
QString proposedPatchName(const GitModule& gitModule, const QDateTime& now = QDateTime::currentDateTime());
// The folder a patch panel opens in: "recentPatchDirectory", else the home folder.
QString patchDirectory(const UserDefaults& defaults);

// Asks for a file and saves file's version at sha (a commit id) there, in a job named "Save '<name>'"; an LFS
// file's object is then fetched and saved in a job named "Downloading '<name>'". None when the panel was
// cancelled or the tab has no repository.
std::shared_ptr<Job> saveFileVersion(TabContext& controller, const ChangedFile& file, const QString& sha);
// Asks for a file and saves the files' local changes as one patch there; the panel's folder becomes
// "recentPatchDirectory" once the patch is written.
std::shared_ptr<Job> saveAsPatch(TabContext& controller, const Files& files, bool amend,
                                 UserDefaults& defaults);
// The user's diff tool on target, in a job named "External diff".
std::shared_ptr<Job> openExternalDiff(TabContext& controller, OpenExternalDiff::ExternalDiffTarget target);

// "Open": the working-tree file with its default application (also from a commit's file list);
// "Open With": the applications that open all paths, and opening with one.
std::optional<DesktopApplication> defaultApplication(const GitModule& gitModule, const QString& relativePath);
std::vector<DesktopApplication> applications(const GitModule& gitModule, const QStringList& relativePaths);
// The names of those applications, and the one of a name (the menus carry names).
QStringList applicationNames(const GitModule& gitModule, const QStringList& relativePaths);
std::optional<DesktopApplication> applicationNamed(const GitModule& gitModule,
                                                   const QStringList& relativePaths, const QString& name);
bool open(const GitModule& gitModule, const QStringList& relativePaths,
          const std::optional<DesktopApplication>& application = std::nullopt);
// The version at sha written to a private temporary file (as git stores it), then opened with application
// or else its default application. False when the version cannot be written or nothing opens it.
bool openVersion(const GitModule& gitModule, const Sha& sha, const QString& relativePath,
                 const std::optional<DesktopApplication>& application = std::nullopt);

void installFileHandoffCommands(TabCommands& commands);

} // namespace FileHandoffCommands
