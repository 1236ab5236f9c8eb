#pragma once

// The application commands that bring a folder into the application and open the application's own
// sheets, each with the window's tab it works in: open a repository folder (offering to initialise a
// folder that is not one yet), create a new repository in an empty folder, and the clone sheet. git runs
// only in jobs of the tab (initialising a folder included), so that the window never waits for it. The
// folder choosers are modal; tests replace them through folderChooser(). installApplicationSheetCommands()
// installs the window actions they carry. Main thread.

#include <functional>
#include <memory>
#include <optional>

#include <QString>

struct TabCommands;

class AccountsWindowController;
class AlertSheetController;
class CloneController;
class RepositoryTabHost;
class SheetHost;
class UserDefaults;

struct FolderChoice {
    QString title;
    QString startFolder;
    // Whether the chooser looks inside folders that the desktop shows as one file.
    bool packagesAsFolders = false;
};
// The folder chosen, none when the user cancelled.
using FolderChooser = std::function<std::optional<QString>(const FolderChoice&)>;
FolderChooser& folderChooser();

// Where both choosers start: the first source folder of the repository list, else the home folder.
QString repositoryStartFolder();

class ShowOpenRepositorySheetCommand {
public:
    static ShowOpenRepositorySheetCommand& shared();
    void execute(RepositoryTabHost& tab) const;
    // Opens path as a tab; a folder that is no repository gets the alert that offers to initialise it,
    // which is returned.
    std::shared_ptr<AlertSheetController> openRepository(RepositoryTabHost& tab, const QString& path) const;
};

class ShowCreateRepositorySheetCommand {
public:
    static ShowCreateRepositorySheetCommand& shared();
    void execute(RepositoryTabHost& tab) const;
    // Initialises path and shows the new repository in the tab; the source folder itself and a folder that
    // is a repository already are refused with the returned alert.
    std::shared_ptr<AlertSheetController> create(RepositoryTabHost& tab, const QString& path) const;
    static std::shared_ptr<AlertSheetController> showCreateError(const QString& message, SheetHost& host);
};

class ShowCloneSheetCommand {
public:
    static ShowCloneSheetCommand& shared();
    // The clone sheet, with defaultUrl in its URL field when given; the clone opens as a tab when done.
    std::shared_ptr<CloneController> execute(RepositoryTabHost& tab,
                                             std::optional<QString> defaultUrl = std::nullopt,
                                             UserDefaults* defaults = nullptr) const;
};

// The accounts window on the tab; its clone buttons open the clone sheet of the same tab.
class ShowAccountsSheetCommand {
public:
    static ShowAccountsSheetCommand& shared();
    std::shared_ptr<AccountsWindowController> execute(RepositoryTabHost& tab) const;
};

void installApplicationSheetCommands(TabCommands& commands);
