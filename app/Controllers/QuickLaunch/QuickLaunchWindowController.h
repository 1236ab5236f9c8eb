#pragma once

// The quick-launch palette: a panel with a query field (CommandTextField) over a list of rows, laid over
// the main window's content as a child of its window (a free window cannot be placed beside another on
// every desktop). With no command chosen it lists repositories and commands (DefaultCommandProvider);
// once a command that needs an argument is chosen the list becomes that argument's candidates, and the
// last argument runs the command's converter on the tab's repository, after the panel has closed.
// Choosing a repository opens it. Every list is filtered and ranked by the fuzzy matcher 0.1 s after the
// last keystroke; Return chooses the selected row at once (a pending refresh is dropped), Escape or focus
// moving outside the panel closes it. The query "settings maxCommitCount N" sets that default.
//
// What the controller cannot reach from its layer (the built-in and custom commands, the rescan of the
// repository list) comes in through QuickLaunchHooks. The controller deletes itself (deleteLater) when
// its panel closes, and tells onClosed first. Main thread.

#include <functional>
#include <memory>

#include <QFrame>
#include <QList>
#include <QListWidget>
#include <QPointer>

#include "Controllers/QuickLaunch/CommandProviders/CommandProvider.h"
#include "Controllers/Shared/RepositoryTabHost.h"
#include "Controls/CommandTextField.h"
#include "Utils/DelayedAction.h"

class TabContext;
class RepositoryData;

struct QuickLaunchHooks {
    // The built-in descriptors that apply to the repository of tab (none without data).
    std::function<QList<CommandDescriptor>(const RepositoryData* data, const RepositoryTabHost* tab)>
        builtInCommands;
    // The descriptors of the custom commands of the repository and the global ones.
    std::function<QList<CommandDescriptor>(const RepositoryData& data)> customCommands;
    // Rescans the user's source folders into the shared repository list; runs on a worker thread of the
    // shared pool, and its additions reach the list on the main thread before the palette reads it again.
    std::function<void()> rescanRepositories;
};

class QuickLaunchWindowController : public QObject, public CommandTextFieldDelegate {
public:
    // tab is the main window's current tab (null without one); with showCheckout the first refresh
    // chooses "Checkout Branch" by itself.
    QuickLaunchWindowController(RepositoryTabHost* tab, bool showCheckout, QuickLaunchHooks hooks);
    ~QuickLaunchWindowController() override;

    // Builds the panel over the tab's window, lays it out, starts the rescan and takes the focus.
    void showWindow();
    // Hides the panel and lets the controller go.
    void close();
    bool isVisible() const;

    QFrame* window() const { return panel_; }
    CommandTextField* commandTextField() const { return commandTextField_; }
    QListWidget* tableView() const { return tableView_; }
    const CommandProvider& commandProvider() const { return *commandProvider_; }
    // The selected row, -1 for none.
    int selectedRow() const;

    // Selects the first row from index that is not a header, stepping down (forward) or up; false when
    // none is found.
    bool selectItem(int index, bool forward);
    // The row's item: an argument completes the chosen command, a repository opens, a command is chosen.
    void chooseItem(int index, bool cmdPressed);
    // "settings maxCommitCount N": stores N and answers true; anything else is logged and answers false.
    static bool handleSettingsCommand(const QString& text);
    void openRepository(const RepositoryManager::Repository& repository, bool inNewTab);

    // CommandTextFieldDelegate
    void commandTextDidChange() override;
    void refreshCommandList() override;
    void runCommand(const QVariantList& arguments) override;
    void selectPreviousItem() override;
    void selectNextItem() override;

    // Called when the panel has closed, before the controller goes.
    std::function<void()> onClosed;
    // Shown when a repository cannot be opened; by default an alert on the tab offering its removal.
    std::function<void(const RepositoryManager::Repository&)> showRepositoryNotFound;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A query of the settings command ("settings maxCommitCount N") is carried out and the palette
    // closes; false for any other query, which leaves everything as it was. It needs no row: such a
    // query matches none, so the list is empty once it has been refreshed.
    bool chooseSettingsCommand();
    std::unique_ptr<CommandProvider>
    makeCommandProvider(const std::optional<CommandDescriptor::Argument>& argument);
    bool needsNewProvider(const std::optional<CommandDescriptor::Argument>& argument) const;
    void reloadTable();
    void placePanel();
    void rescanRepositoriesIfNeeded();
    void defaultRepositoryNotFound(const RepositoryManager::Repository& repository);
    bool openRepositoryInCurrentWindow(const RepositoryManager::Repository& repository);

    RepositoryTabHandle tab_;
    std::weak_ptr<TabContext> repositoryController_;
    QuickLaunchHooks hooks_;
    bool showCheckout_ = false;
    bool cmdPressed_ = false;
    bool closing_ = false;
    std::unique_ptr<CommandProvider> commandProvider_;
    std::shared_ptr<DelayedAction<>> refreshCommandListAction_;
    QPointer<QFrame> panel_;
    QPointer<CommandTextField> commandTextField_;
    QPointer<QListWidget> tableView_;
    QPointer<QWidget> host_;
};
