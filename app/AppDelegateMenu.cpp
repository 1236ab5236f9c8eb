#include "AppDelegateMenu.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include "Commands/ApplicationSheetCommands.h"
#include "Commands/FileHistory.h"
#include "Commands/GitFlowCommands.h"
#include "Commands/LfsCommands.h"
#include "Commands/LfsInit.h"
#include "Commands/OpenWebAddress.h"
#include "Commands/RunCustomCommand.h"
#include "Controllers/Commit/CommitController.h"
#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/Repository/RepositoryController.h"
#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "Controllers/Shared/TabActionRows.h"
#include "Controllers/WindowManager/TabbedMainWindow.h"
#include "Controllers/WindowManager/WindowManager.h"
#include "Git/WorktreeConfig.h"
#include "Models/CollapseState.h"
#include "Models/GitModule.h"
#include "Models/RepositoryData.h"
#include "Platform/ApplicationQuit.h"
#include "Services/Updater.h"
#include "UI/Consts.h"
#include "UI/Diff/CodeTextView.h"
#include "UI/KeyShortcuts.h"
#include "UI/MainMenuItems.h"
#include "UI/MenuItemRules.h"

namespace {

using Action = TabAction;

constexpr const char* builtProperty = "tarnMainMenu";
constexpr int gitignoreMissingTag = 40;
constexpr int customCommandTag = 1000;
// The View items whose titles or check marks follow the current tab.
constexpr int reflogOrIgnoredFilesTag = 2001;
constexpr int hideTagsTag = 2002;
constexpr int referenceFilterTag = 2003;
constexpr int collapseAllMergesTag = 2004;
constexpr int hideStashesTag = 2005;
constexpr int commitDetailsTag = 2006;

QAction* addItem(QMenu* menu, const QString& title, const QList<QKeySequence>& shortcuts,
                 std::function<void()> action) {
    QAction* item = menu->addAction(title);
    item->setShortcuts(shortcuts);
    item->setEnabled(static_cast<bool>(action));
    if (action)
        QObject::connect(item, &QAction::triggered, item, [action = std::move(action)] { action(); });
    return item;
}

QList<QKeySequence> keysOf(KeyShortcuts::Command command) {
    return KeyShortcuts::keys(command);
}

// The Edit items that act on the focused text rather than on the tab.
enum class TextItem { copy = 1, find, findNext, findPrevious };
constexpr const char* textItemProperty = "tarnTextItem";

// The focused widget when it copies text itself (a text view or a field), else none.
QWidget* focusedCopyTarget() {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->metaObject()->indexOfMethod("copy()") < 0)
        return nullptr;
    return focus;
}

bool isTextItemEnabled(TextItem item) {
    if (item == TextItem::copy) {
        if (CodeTextView* view = CodeTextView::focusedTextView(); view && view->hasFocus())
            return view->selectedRange().length > 0;
        return focusedCopyTarget() != nullptr;
    }
    return CodeTextView::focusedTextView() != nullptr;
}

// Whether a view around the focus binds Find itself (a shortcut of its own), so that the key stays its.
bool focusHasItsOwnFind() {
    const QList<QKeySequence> find = QKeySequence::keyBindings(QKeySequence::Find);
    QWidget* focus = QApplication::focusWidget();
    for (QWidget* widget = focus; widget; widget = widget->parentWidget()) {
        for (const QShortcut* shortcut : widget->findChildren<QShortcut*>(Qt::FindDirectChildrenOnly)) {
            const bool reaches = widget == focus || shortcut->context() != Qt::WidgetShortcut;
            const QList<QKeySequence> keys = shortcut->keys();
            if (reaches && shortcut->isEnabled() &&
                std::any_of(find.begin(), find.end(),
                            [&](const QKeySequence& key) { return keys.contains(key); }))
                return true;
        }
        if (widget->isWindow())
            break;
    }
    return false;
}

// Find outside a text view: the tab's own, which searches the view it shows (the commit list's search
// bar, the local changes' file filter).
bool tabFinds(TarnWindowController* tab) {
    return tab && !focusHasItsOwnFind() && tab->isActionEnabled(Action::performFindPanelAction);
}

void performTextItem(TextItem item) {
    if (!isTextItemEnabled(item))
        return;
    if (item == TextItem::copy) {
        QMetaObject::invokeMethod(focusedCopyTarget(), "copy");
        return;
    }
    CodeTextView* view = CodeTextView::focusedTextView();
    if (item == TextItem::find)
        view->showFindBar();
    else if (item == TextItem::findNext)
        view->findNext();
    else
        view->findPrevious();
}

} // namespace

AppDelegateMenu::AppDelegateMenu(WindowManager& windows, Actions actions)
    : windows_(windows)
    , actions_(std::move(actions)) {}

AppDelegateMenu::~AppDelegateMenu() = default;

void AppDelegateMenu::installOnMainWindows() {
    qApp->installEventFilter(this);
}

bool AppDelegateMenu::eventFilter(QObject* watched, QEvent* event) {
    // Before a key reaches the menus' shortcuts, their items say whether the current tab can act.
    if (event->type() == QEvent::ShortcutOverride) {
        if (auto* window = qobject_cast<TabbedMainWindow*>(QApplication::activeWindow());
            window && window->property(builtProperty).toBool())
            updateTabItems(window->menuBar());
    }
    if (event->type() == QEvent::Show) {
        if (auto* window = qobject_cast<TabbedMainWindow*>(watched);
            window && !window->property(builtProperty).toBool()) {
            window->setProperty(builtProperty, true);
            build(window->menuBar());
        }
    }
    return QObject::eventFilter(watched, event);
}

void AppDelegateMenu::build(QMenuBar* menuBar) {
    // An action of the tab the user works in, when there is one and it may run, with the title and keys of
    // its row. Its item says which action it sends, so that it is enabled exactly when the current tab has
    // a handler for it.
    const auto addTabItem = [this](QMenu* menu, Action action) {
        QAction* item = addItem(menu, tabActionTitle(action), tabActionKeys(action), [this, action] {
            if (TarnWindowController* tab = windows_.currentWindowController();
                tab && tab->isActionEnabled(action))
                tab->perform(action);
        });
        item->setProperty(tabActionProperty, int(action));
        return item;
    };
    using KeyShortcuts::Command;

    QMenu* file = menuBar->addMenu(QStringLiteral("&File"));
    addItem(file, QStringLiteral("New Window"), keysOf(Command::newWindow), [this] { newWindow(); });
    // A main window asks for the folder itself, so that a folder that is no repository is offered for
    // initialising over that window; without one, the free-standing folder panel.
    addItem(file, tabActionTitle(Action::openRepository), tabActionKeys(Action::openRepository), [this] {
        if (TarnWindowController* tab = windows_.currentWindowController();
            tab && tab->isActionEnabled(Action::openRepository))
            tab->perform(Action::openRepository);
        else
            openDocument();
    });
    addTabItem(file, Action::showCreateNewRepositorySheet);
    addTabItem(file, Action::showCloneSheet);
    QMenu* recent = file->addMenu(QStringLiteral("Open Recent"));
    connect(recent, &QMenu::aboutToShow, recent, [this, recent] { fillOpenRecentMenu(recent); });
    setEnabledRule(addItem(file, QStringLiteral("Reopen Closed Tab"), keysOf(Command::reopenClosedTab),
                           [this] { restoreClosedTab(); }),
                   [this] { return !windows_.closedWindows().empty(); });
    addItem(file, QStringLiteral("Close Tab"), keysOf(Command::closeTab), [this] { closeTab(); });
    file->addSeparator();
    addItem(file, tabActionTitle(Action::showQuickOpenWindow), tabActionKeys(Action::showQuickOpenWindow),
            actions_.showQuickOpenWindow);
    addItem(file, QStringLiteral("Preferences…"), keysOf(Command::preferences), actions_.preferences);
    addTabItem(file, Action::showConfigureSshKeysSheet);
    addTabItem(file, Action::showAccountsSheet);
    addItem(file, QStringLiteral("Notifications…"), {}, actions_.showNotificationList);
    file->addSeparator();
    // Ends with the windows open, so that the session keeps them.
    addItem(file, QStringLiteral("Quit"), keysOf(Command::quit), [] { ApplicationQuit::request(); });

    // Text fields take the key first; elsewhere a pasted patch opens the apply-patch sheet. Copy and the
    // find items act on the focused text and are enabled only while there is one, so that their keys
    // reach the lists' own copying and filtering elsewhere; Find without a focused text searches the view
    // the tab shows, unless a view around the focus binds Find itself.
    QMenu* edit = menuBar->addMenu(QStringLiteral("&Edit"));
    const auto addTextItem = [this, edit](const QString& title, Command command, TextItem textItem) {
        QAction* item = addItem(edit, title, keysOf(command), [this, textItem] {
            TarnWindowController* tab = windows_.currentWindowController();
            if (textItem == TextItem::find && !isTextItemEnabled(textItem) && tabFinds(tab))
                tab->perform(Action::performFindPanelAction);
            else
                performTextItem(textItem);
        });
        item->setProperty(textItemProperty, int(textItem));
    };
    addTextItem(QStringLiteral("Copy"), Command::copy, TextItem::copy);
    addTabItem(edit, Action::paste);
    edit->addSeparator();
    addTextItem(QStringLiteral("Find…"), Command::find, TextItem::find);
    addTextItem(QStringLiteral("Find Next"), Command::findNext, TextItem::findNext);
    addTextItem(QStringLiteral("Find Previous"), Command::findPrevious, TextItem::findPrevious);

    QMenu* view = menuBar->addMenu(QStringLiteral("&View"));
    addTabItem(view, Action::showCommitView);
    addTabItem(view, Action::showAllCommitsView);
    // The commit list with the details pane open in one of its tabs, and the HEAD commit selected with the
    // current branch in the sidebar.
    addTabItem(view, Action::showAllCommitsCommitDetailsView);
    addTabItem(view, Action::showAllCommitsCommitChangesView);
    addTabItem(view, Action::showAllCommitsCommitFileTreeView);
    addTabItem(view, Action::showHeadRevision);
    view->addSeparator();
    const struct {
        int tag;
        Action action;
    } toggles[] = {
        {reflogOrIgnoredFilesTag, Action::toggleShowReflogInRevisionList},
        {hideTagsTag, Action::toggleHideTagsInRevisionList},
        {hideStashesTag, Action::toggleHideStashesInRevisionList},
        {referenceFilterTag, Action::toggleReferenceFilter},
    };
    for (const auto& toggle : toggles)
        setMenuTag(addTabItem(view, toggle.action), toggle.tag);
    setMenuTag(addTabItem(view, Action::toggleCommitDetailsPaneAction), commitDetailsTag);
    // The same collapse-all mode as the commit list's Expand All and Collapse All.
    setMenuTag(addItem(view, QStringLiteral("Collapse All Merges"), {},
                       [this] {
                           TarnWindowController* tab = windows_.currentWindowController();
                           const auto controller = tab ? tab->tabRepositoryController() : nullptr;
                           const auto data = controller ? controller->repositoryData() : nullptr;
                           if (!data)
                               return;
                           const bool collapsed =
                               data->collapseState() && data->collapseState()->collapseAllMode();
                           controller->updateCollapseState(std::make_shared<const CollapseState>(
                               !collapsed, std::unordered_set<OidHandle>{}));
                       }),
               collapseAllMergesTag);
    addTabItem(view, Action::toggleTabSidebar);
    connect(view, &QMenu::aboutToShow, view, [this, view] { updateViewMenu(view); });

    QMenu* repository = menuBar->addMenu(QStringLiteral("&Repository"));
    setMenuTag(repository->menuAction(), sheetBlockedMenuTag);
    addTabItem(repository, Action::showFetchSheet);
    addTabItem(repository, Action::showPullSheet);
    addTabItem(repository, Action::showPushSheet);
    addTabItem(repository, Action::fastForwardCurrentBranch);
    addTabItem(repository, Action::showAddRemoteSheet);
    repository->addSeparator();
    // The same action and rule as the toolbar's branch button; the keys are those the context menus show.
    addTabItem(repository, Action::createNewBranch);
    addTabItem(repository, Action::showCreateTagSheet);
    addTabItem(repository, Action::saveStash);
    addTabItem(repository, Action::applyPatch);
    QMenu* bisect = repository->addMenu(QStringLiteral("Bisect"));
    setMenuTag(bisect->menuAction(), sheetBlockedMenuTag);
    addTabItem(bisect, Action::bisectStart);
    addTabItem(bisect, Action::bisectGood);
    addTabItem(bisect, Action::bisectBad);
    addTabItem(bisect, Action::bisectSkip);
    addTabItem(bisect, Action::bisectReset);
    // The tab's repository controller, when the current tab shows one.
    const auto currentRepository = [this]() -> RepositoryController* {
        TarnWindowController* tab = windows_.currentWindowController();
        return tab ? dynamic_cast<RepositoryController*>(tab->repositoryController()) : nullptr;
    };
    // An item that runs a command (command() gives its shared object) on the current tab's repository,
    // enabled only where the command can act, so that it never opens a sheet that has nothing to offer.
    const auto addCommandItem = [this, currentRepository](QMenu* menu, const QString& title, auto command,
                                                          auto run) {
        QAction* item = addItem(menu, title, {}, [this, command, run] {
            TarnWindowController* tab = windows_.currentWindowController();
            auto* controller =
                tab ? dynamic_cast<RepositoryController*>(tab->repositoryController()) : nullptr;
            if (controller && command().canExecute(*controller))
                run(command(), *controller, *tab);
        });
        setEnabledRule(item, [currentRepository, command] {
            const RepositoryController* controller = currentRepository();
            return controller && command().canExecute(*controller);
        });
        return item;
    };
    // The command's sheet on the tab, or its job.
    const auto showOnTab = [](auto& command, RepositoryController& controller, TarnWindowController& tab) {
        command.execute(controller, &tab);
    };
    const auto runJob = [](auto& command, RepositoryController& controller, TarnWindowController&) {
        command.execute(controller);
    };
    QMenu* lfs = repository->addMenu(QStringLiteral("Git LFS"));
    setMenuTag(lfs->menuAction(), sheetBlockedMenuTag);
    QAction* lfsInit = addCommandItem(
        lfs, QStringLiteral("Initialize Git LFS"), []() -> LfsInit& { return LfsInit::shared(); }, runJob);
    QList<QAction*> lfsSetUp{
        addCommandItem(
            lfs, QStringLiteral("Track…"), []() -> LfsTrack& { return LfsTrack::shared(); }, showOnTab),
        lfs->addSeparator(),
        addTabItem(lfs, Action::showLfsStatusSheet),
        lfs->addSeparator(),
        addTabItem(lfs, Action::showLfsFetchSheet),
        addCommandItem(
            lfs, QStringLiteral("Pull…"), []() -> LfsPull& { return LfsPull::shared(); }, showOnTab),
        addCommandItem(
            lfs, QStringLiteral("Prune"), []() -> LfsPrune& { return LfsPrune::shared(); }, runJob),
    };
    // Without Git LFS set up the menu only sets it up; with it, it tracks, lists, fetches, pulls and prunes.
    connect(lfs, &QMenu::aboutToShow, lfs, [currentRepository, lfsInit, lfsSetUp] {
        const RepositoryController* controller = currentRepository();
        lfsInit->setVisible(controller && LfsInit::shared().canExecute(*controller));
        const bool setUp =
            controller && controller->repositoryData() && controller->repositoryData()->gitLfsInitialized();
        for (QAction* item : lfsSetUp)
            item->setVisible(setUp);
    });
    QMenu* gitFlow = repository->addMenu(QStringLiteral("Git Flow"));
    setMenuTag(gitFlow->menuAction(), sheetBlockedMenuTag);
    QAction* gitFlowInit = addCommandItem(
        gitFlow, QStringLiteral("Initialize Git Flow…"),
        []() -> GitflowInit& { return GitflowInit::shared(); }, showOnTab);
    QList<QAction*> gitFlowSetUp{
        addCommandItem(
            gitFlow, QStringLiteral("Start Feature…"),
            []() -> GitflowStartFeature& { return GitflowStartFeature::shared(); }, showOnTab),
        addTabItem(gitFlow, Action::showGitflowStartReleaseSheet),
        addCommandItem(
            gitFlow, QStringLiteral("Start Hotfix…"),
            []() -> GitflowStartHotfix& { return GitflowStartHotfix::shared(); }, showOnTab),
        gitFlow->addSeparator(),
        addTabItem(gitFlow, Action::gitflowDeinit),
    };
    // With git-flow set up the menu starts branches and removes the set-up; without, it only sets it up.
    connect(gitFlow, &QMenu::aboutToShow, gitFlow, [currentRepository, gitFlowInit, gitFlowSetUp] {
        const RepositoryController* controller = currentRepository();
        const bool setUp =
            controller && controller->repositoryData() && controller->repositoryData()->gitFlowSettings();
        gitFlowInit->setVisible(!setUp);
        for (QAction* item : gitFlowSetUp)
            item->setVisible(setUp);
    });
    setEnabledRule(addItem(repository, QStringLiteral("File History\u2026"), {},
                           [this] {
                               if (TarnWindowController* tab = windows_.currentWindowController();
                                   tab && tab->tabRepositoryController())
                                   FileHistory::shared().chooseFileAndShow(*tab->tabRepositoryController());
                           }),
                   [this] {
                       TarnWindowController* tab = windows_.currentWindowController();
                       return tab && tab->tabRepositoryController();
                   });
    addTabItem(repository, Action::refresh);
    setMenuTag(addTabItem(repository, Action::showAddGitignoreSheet), gitignoreMissingTag);
    addTabItem(repository, Action::showBenchmarkSheet);
    repository->addSeparator();
    addTabItem(repository, Action::showRepositoryOverviewSheet);
    addTabItem(repository, Action::showRepositoryStatisticsSheet);
    addTabItem(repository, Action::showRepositorySettingsSheet);
    connect(repository, &QMenu::aboutToShow, repository,
            [this, repository] { updateRepositoryMenu(repository); });

    QMenu* help = menuBar->addMenu(QStringLiteral("&Help"));
    // The pages open in the browser; where none can open them, the current tab says so with the address.
    const auto openPage = [this](const QUrl& page) {
        return [this, page] { OpenWebAddress::open(page, windows_.currentWindowController()); };
    };
    addItem(help, QStringLiteral("Tarn Website"), {}, openPage(Consts::websiteUrl()));
    addItem(help, QStringLiteral("Follow Tarn"), {}, openPage(Consts::socialMediaUrl()));
    addItem(help, QStringLiteral("Report an Issue"), {}, openPage(Consts::issueTrackerUrl()));
    addTabItem(help, Action::showFeedbackSheet);
    help->addSeparator();
    QAction* checkForUpdates =
        addItem(help, QStringLiteral("Check for Updates…"), {}, actions_.checkForUpdates);
    if (actions_.checkForUpdates && actions_.canCheckForUpdates) {
        setEnabledRule(checkForUpdates, actions_.canCheckForUpdates);
        // An item that is off says why where the pointer rests on it and on the status line; its menu shows
        // item tooltips only for this, since the other items say all in their titles.
        help->setToolTipsVisible(true);
        const auto explain = [checkForUpdates, canCheck = actions_.canCheckForUpdates] {
            const QString reason = canCheck() ? QString() : Updater::noFeedText();
            checkForUpdates->setToolTip(reason.isEmpty() ? checkForUpdates->text() : reason);
            checkForUpdates->setStatusTip(reason);
        };
        connect(help, &QMenu::aboutToShow, checkForUpdates, explain);
        explain();
    }
    addItem(help, QStringLiteral("About Tarn"), {}, actions_.showAboutWindow);

    for (QAction* item : menuBar->actions()) {
        if (QMenu* menu = item->menu())
            connect(menu, &QMenu::aboutToShow, menu, [this, menuBar] { updateTabItems(menuBar); });
    }
    updateTabItems(menuBar);
}

void AppDelegateMenu::updateTabItems(QMenuBar* menuBar) {
    TarnWindowController* tab = windows_.currentWindowController();
    const bool sheetUp = tab && tab->visibleSheetController();
    for (QAction* item : menuBar->actions()) {
        updateTabActionItems(
            item->menu(), [tab](int action) { return tab && tab->isActionEnabled(Action(action)); }, sheetUp);
        if (QMenu* menu = item->menu()) {
            for (QAction* entry : menu->actions()) {
                if (const QVariant textItem = entry->property(textItemProperty); textItem.isValid()) {
                    const auto kind = TextItem(textItem.toInt());
                    entry->setEnabled(isTextItemEnabled(kind) || (kind == TextItem::find && tabFinds(tab)));
                }
            }
        }
    }
}

void AppDelegateMenu::closeTab() {
    if (TarnWindowController* tab = windows_.currentWindowController())
        tab->closeTabFromContextMenu();
}

// A main window of its own with a workspace of its own, showing the repository browser.
void AppDelegateMenu::newWindow() {
    windows_.newWindow();
}

void AppDelegateMenu::restoreClosedTab() {
    if (windows_.closedWindows().empty())
        return;
    if (const auto group = windows_.lastClosedWindowGroup())
        windows_.reopenClosedWindow(*group);
    else
        windows_.reopenLastClosedTab();
}

void AppDelegateMenu::openDocument() {
    openPanel_.show([this] { return makeOpenPanel(); });
}

QFileDialog* AppDelegateMenu::makeOpenPanel() {
    auto* panel = new QFileDialog(nullptr, QStringLiteral("Open a directory that contains a Git repository"));
    panel->setFileMode(QFileDialog::Directory);
    panel->setOption(QFileDialog::ShowDirsOnly);
    // In the folder where the user keeps repositories (the one the welcome window asked for), not
    // wherever Tarn was started from.
    panel->setDirectory(repositoryStartFolder());
    panel->setAttribute(Qt::WA_DeleteOnClose);
    // The panel is forgotten as it hides, before it reports what was chosen.
    connect(panel, &QFileDialog::finished, this, [this, panel](int result) {
        const QStringList chosen = panel->selectedFiles();
        if (result != QDialog::Accepted)
            return;
        for (const QString& path : chosen)
            openChosenFolder(path);
    });
    return panel;
}

void AppDelegateMenu::openChosenFolder(const QString& path) {
    TarnWindowController* tab = windows_.currentWindowController();
    if (!tab) {
        // No window (the folder panel of a start without one): a repository opens in a window of its own,
        // and any other folder gets a window to ask on.
        if (windows_.openRepository(path))
            return;
        windows_.newWindow();
        tab = windows_.currentWindowController();
    }
    if (tab)
        (void)ShowOpenRepositorySheetCommand::shared().openRepository(*tab, path);
}

void AppDelegateMenu::open(const QString& path) {
    const auto opened = windows_.openRepository(path);
    if (!opened && actions_.showOpeningError)
        actions_.showOpeningError(opened.error());
}

void AppDelegateMenu::fillOpenRecentMenu(QMenu* menu) {
    menu->clear();
    std::vector<RecentRepository> entries;
    if (actions_.recentRepositories)
        entries = actions_.recentRepositories();
    if (entries.size() > maximumRecentRepositories)
        entries.resize(maximumRecentRepositories);
    if (entries.empty()) {
        // A submenu without items does not open at all.
        menu->addAction(QStringLiteral("No Recent Repositories"))->setEnabled(false);
        return;
    }
    static const QIcon folderIcon = QIcon::fromTheme(QStringLiteral("folder"));
    for (const RecentRepository& entry : entries) {
        const QString title = entry.alias ? *entry.alias : QFileInfo(entry.path).fileName();
        QAction* item = menu->addAction(folderIcon, title);
        const QString path = entry.path;
        connect(item, &QAction::triggered, item, [this, path] { open(path); });
    }
}

void AppDelegateMenu::updateRepositoryMenu(QMenu* menu) {
    TarnWindowController* tab = windows_.currentWindowController();
    const std::shared_ptr<const GitModule> module = tab ? tab->gitModule() : nullptr;
    const bool hasGitignore = module && QFileInfo::exists(module->path() + QStringLiteral("/.gitignore"));
    for (QAction* item : menu->actions()) {
        if (menuTag(item) == gitignoreMissingTag)
            item->setVisible(module && !hasGitignore);
        else if (menuTag(item) == customCommandTag) {
            // A submenu goes with its own action.
            if (QMenu* submenu = item->menu(); submenu && submenu->parent() == menu)
                delete submenu;
            else
                delete item;
        }
    }
    // The repository's custom commands follow a separator, all tagged so that the next opening replaces them.
    const std::shared_ptr<RepositoryController> controller = tab ? tab->tabRepositoryController() : nullptr;
    if (!controller || !module)
        return;
    QAction* separator = menu->addSeparator();
    const qsizetype first = menu->actions().size();
    if (!RunCustomCommand::shared().addRepositoryCommands(*menu, *controller)) {
        delete separator;
        return;
    }
    setMenuTag(separator, customCommandTag);
    const QList<QAction*> items = menu->actions();
    for (qsizetype index = first; index < items.size(); ++index)
        setMenuTag(items[index], customCommandTag);
}

void AppDelegateMenu::updateViewMenu(QMenu* menu) {
    TarnWindowController* tab = windows_.currentWindowController();
    const std::shared_ptr<RepositoryController> controller = tab ? tab->tabRepositoryController() : nullptr;
    const std::shared_ptr<const WorktreeConfig> settings =
        controller ? controller->worktreeConfig() : nullptr;
    if (!settings)
        return;
    const auto check = [](QAction* item, bool on) {
        item->setCheckable(true);
        item->setChecked(on);
    };
    for (QAction* item : menu->actions()) {
        switch (menuTag(item)) {
        case reflogOrIgnoredFilesTag:
            if (const CommitController* commit = controller->commitController();
                commit && controller->isShowingLocalChanges()) {
                item->setText(QStringLiteral("Show Ignored Files"));
                check(item, commit->layoutMenu().showIgnoredFiles());
            } else {
                item->setText(tabActionTitle(Action::toggleShowReflogInRevisionList));
                check(item, controller->showReflogInRevisionList);
            }
            break;
        case hideTagsTag:
            check(item, settings->hideTags());
            break;
        case collapseAllMergesTag: {
            const auto data = controller->repositoryData();
            check(item, data && data->collapseState() && data->collapseState()->collapseAllMode());
            break;
        }
        case hideStashesTag:
            check(item, settings->hideStashes());
            break;
        case referenceFilterTag:
            item->setText(settings->filterReferences().isEmpty()
                              ? tabActionTitle(Action::toggleReferenceFilter)
                              : QStringLiteral("Clear Branch Filter"));
            break;
        case commitDetailsTag:
            if (const RevisionDetailsController* details = controller->revisionDetailsController())
                item->setText(details->isContentCollapsed()
                                  ? tabActionTitle(Action::toggleCommitDetailsPaneAction)
                                  : QStringLiteral("Hide Commit Details"));
            break;
        default:
            break;
        }
    }
}
