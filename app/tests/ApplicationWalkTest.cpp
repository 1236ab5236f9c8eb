// The running application's wiring, walked whole: the application composed as main composes it, on the
// offscreen platform, over a repository made with git that has a remote, a stash, a submodule, a worktree,
// a tag, a conflict and staged and unstaged changes. Every main menu, toolbar menu and button and the
// context menu of every row and text of each view is opened, and each enabled item is triggered against a
// recording host: sheets, windows, dialogs (answered by cancelling), popups, jobs, the clipboard and what
// would go to the desktop (stood in for at the platform's doors) are recorded, never shown to the outside.
// A window or sheet that an item opens is walked in turn (once per kind). The views are a table of the
// tab's panes, each with the rows of its fixture (every row kind of the sidebar, the commit list with
// several commits selected, the local changes, the merger's panes); a view whose items move its rows puts
// the fixture back after each item. The walk fails on an enabled item that reaches no handler, a key shown
// on an item that neither a shortcut nor the view's own key handling acts on (the key is pressed there to
// see), a hook slot left empty after composition, and a visible control of the main window without an
// accessible name. It prints what it triggered per view.

#include <cxxabi.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include "AppDelegateComposition.h"
#include "AppTestSupport.h"
#include "ComposedApplication.h"
#include "Controllers/Commit/CommitController.h"
#include "Controllers/Commit/LocalChangesMenus.h"
#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/MainWindow/ToolbarManager.h"
#include "Controllers/Repository/RepositoryController.h"
#include "Controllers/RevisionDetails/RevisionChangesTabController.h"
#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "Controllers/RevisionDetails/RevisionFileTreeTabController.h"
#include "Controllers/Shared/RepositoryBrowserHooks.h"
#include "Controllers/Shared/RepositoryCommandHooks.h"
#include "Controllers/Shared/RevisionWindowHooks.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/SheetFramework/ErrorSheetProvider.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controllers/WindowManager/TabbedMainWindow.h"
#include "Controllers/WindowManager/TabbedWindowHost.h"
#include "Controllers/WindowManager/WindowManager.h"
#include "Controls/FileListView/FileListView.h"
#include "GitFixture.h"
#include "IsolatedProfile.h"
#include "Jobs/JobQueue.h"
#include "Platform/ApplicationQuit.h"
#include "Platform/DesktopStandIn.h"
#include "Platform/UserDefaults.h"
#include "PrivateSessionBus.h"
#include "RecordedUrls.h"
#include "Services/RepositoryManager.h"
#include "UI/Blame/BlameGutterView.h"
#include "UI/RevisionList/RevisionTableView.h"
#include "UI/Sidebar/SidebarController.h"

namespace {

using Action = TabAction;

// Faults the walk found that are not mended yet; each is reported and must go once it is mended (the
// walk then fails on an entry that no longer occurs).
const std::set<std::pair<QString, QString>> openFaults = {};

// Items the walk never triggers: they end the program or close the tab under the walk, or show the
// statistics web page, whose engine runs only in a child process of the tests (no sandbox, no sanitizers).
const std::set<QString> notTriggered = {QStringLiteral("Quit"), QStringLiteral("Close Tab"),
                                        QStringLiteral("Repository Statistics…"),
                                        QStringLiteral("Statistics")};

// The protected QObject::isSignalConnected, named through a class that makes it accessible.
struct SignalPeek : QObject {
    static bool connected(const QObject& object, const QMetaMethod& signal) {
        return (object.*(&SignalPeek::isSignalConnected))(signal);
    }
};

QString typeName(const QObject& object) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(object).name(), nullptr, nullptr, &status);
    const QString name =
        status == 0 ? QString::fromLatin1(demangled) : QString::fromLatin1(typeid(object).name());
    std::free(demangled);
    return name;
}

QString plainTitle(QString title) {
    return title.remove(QLatin1Char('&'));
}

// Whether triggering action reaches code: a connection to its signals, its group's or its menu's.
bool reachesHandler(const QAction& action) {
    if (SignalPeek::connected(action, QMetaMethod::fromSignal(&QAction::triggered)) ||
        (action.isCheckable() && SignalPeek::connected(action, QMetaMethod::fromSignal(&QAction::toggled))))
        return true;
    if (const QActionGroup* group = action.actionGroup();
        group && SignalPeek::connected(*group, QMetaMethod::fromSignal(&QActionGroup::triggered)))
        return true;
    for (QObject* owner : action.associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(owner);
            menu && SignalPeek::connected(*menu, QMetaMethod::fromSignal(&QMenu::triggered)))
            return true;
    }
    return false;
}

// One item of a menu as the walk saw it, with the titles that lead to it from the menu's top.
struct MenuItem {
    QStringList path;
    QKeySequence shortcut;
    bool enabled = false;
    bool handled = false;
};

// Reads menu and its submenus (each filled as when it opens).
void collect(QMenu& menu, const QStringList& path, std::vector<MenuItem>& items) {
    for (QAction* action : menu.actions()) {
        if (action->isSeparator() || !action->isVisible() || qobject_cast<QWidgetAction*>(action))
            continue;
        const QStringList itemPath = path + QStringList{plainTitle(action->text())};
        if (QMenu* submenu = action->menu()) {
            emit submenu->aboutToShow();
            collect(*submenu, itemPath, items);
            continue;
        }
        items.push_back({itemPath, action->shortcut(), action->isEnabled(), reachesHandler(*action)});
    }
}

// The action at path in menu, filling submenus on the way; null when it is gone.
QAction* find(QMenu& menu, const QStringList& path) {
    QMenu* current = &menu;
    for (qsizetype depth = 0; depth < path.size(); ++depth) {
        QAction* found = nullptr;
        for (QAction* action : current->actions()) {
            if (!action->isSeparator() && plainTitle(action->text()) == path[depth]) {
                found = action;
                break;
            }
        }
        if (!found || depth + 1 == path.size())
            return found;
        if (!found->menu())
            return nullptr;
        current = found->menu();
        emit current->aboutToShow();
    }
    return nullptr;
}

// What one view offers the walk: a place that opens a menu (a row's or a text's right click, a menu of the
// menu bar or the toolbar), named for the report.
struct Surface {
    QString label;
    std::function<void()> open;
    // The widget the menu's keys go to.
    QPointer<QWidget> keyTarget;
    // Makes what the menu acts on the selection, as before pressing one of its keys; none for menus of the
    // window.
    std::function<void()> select = {};
};

// The titles of index and its parents, outermost first: names a row across rebuilds of its model.
QString rowPath(const QModelIndex& index) {
    QStringList titles;
    for (QModelIndex at = index.siblingAtColumn(0); at.isValid(); at = at.parent())
        titles.prepend(at.data(Qt::DisplayRole).toString());
    return titles.join(QLatin1Char('/'));
}

// The row under parent named path (rowPath), going down only into the rows on its way; invalid when gone.
QModelIndex rowOnPath(const QAbstractItemModel& model, const QModelIndex& parent, const QString& path) {
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        const QString at = rowPath(index);
        if (at == path)
            return index;
        if (path.startsWith(at + QLatin1Char('/')))
            if (const QModelIndex found = rowOnPath(model, index, path); found.isValid())
                return found;
    }
    return {};
}

// The row of view named path, scrolled into view; invalid when it is gone.
QModelIndex locateRow(QAbstractItemView& view, const QString& path) {
    const QModelIndex index = view.model() ? rowOnPath(*view.model(), QModelIndex(), path) : QModelIndex();
    if (index.isValid())
        view.scrollTo(index);
    return index;
}

// The recording host: takes everything the application opens while the walk runs.
class RecordingHost : public QObject {
public:
    RecordingHost() {
        qApp->installEventFilter(this);
        DesktopStandIn::set([this](const DesktopStandIn::Request& request) {
            record(QStringLiteral("desktop ") + request.target + QLatin1Char(' ') +
                   request.arguments.join(' '));
            return true;
        });
        connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
                [this] { record(QStringLiteral("clipboard")); });
        // Closing the first-run window ends the application: recorded, so that the test program's later
        // event loops still run.
        ApplicationQuit::setStandIn([this] { record(QStringLiteral("quit")); });
    }
    ~RecordingHost() override {
        ApplicationQuit::setStandIn({});
        DesktopStandIn::set({});
        qApp->removeEventFilter(this);
    }

    void record(const QString& effect) { effects.push_back(effect); }

    // The next menu shown goes to menuShown, then closes; a menu that nobody waits for just closes.
    std::function<void(QMenu&)> menuShown;
    bool menuSeen = false;
    QStringList effects;
    tarn::test::RecordedUrls urls{
        [this](const QUrl& url) { record(QStringLiteral("url ") + url.toString()); }};
    // Top-level windows and popups shown since the last clearing.
    std::vector<QPointer<QWidget>> shownWindows;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (auto* menu = qobject_cast<QMenu*>(widget)) {
            menuSeen = true;
            QPointer<QMenu> shown = menu;
            auto handler = std::exchange(menuShown, {});
            if (!handler)
                record(QStringLiteral("menu"));
            QTimer::singleShot(0, menu, [shown, handler] {
                if (!shown)
                    return;
                if (handler)
                    handler(*shown);
                if (shown)
                    shown->hide();
            });
            return false;
        }
        if (!widget->isWindow() || widget->windowType() == Qt::ToolTip)
            return false;
        if (auto* dialog = qobject_cast<QDialog*>(widget)) {
            record(QStringLiteral("dialog ") + typeName(*dialog));
            QPointer<QDialog> answered = dialog;
            QTimer::singleShot(0, dialog, [answered] {
                if (answered)
                    answered->reject();
            });
            return false;
        }
        if (!qobject_cast<TabbedMainWindow*>(widget)) {
            record(QStringLiteral("window ") + typeName(*widget));
            shownWindows.emplace_back(widget);
        }
        return false;
    }
};

// A failure of the walk: the view, the item (or what failed there) and why. A finding is what the walk
// reports without failing: a row or text whose right click opens no menu (a list of a sheet, a group
// header), an item whose menu did not come back after an earlier item changed the rows.
struct Failure {
    QString view;
    QString item;
    QString why;
    bool finding = false;
};

class ApplicationWalkTest : public tarn::test::GitFixture {
protected:
    void SetUp() override {
        GitFixture::SetUp();
        ASSERT_TRUE(bus_.isConnected());
        buildRepository();
        host_ = std::make_unique<TabbedWindowHost>();
        manager_ = std::make_unique<WindowManager>(*host_, std::nullopt, 3600);
        defaults_ =
            std::make_unique<UserDefaults>(profile_.folder("config") + QStringLiteral("/Tarn/defaults.json"));
        savedSourceFolders_ = RepositoryManager::shared().sourceDirs;
        RepositoryManager::shared().sourceDirs = {QString::fromStdString(root())};
        // The tabs mark their repositories opened in the list and the browser's rescans add the walk's
        // repositories to it; the walk leaves it as it found it.
        savedRepositories_ = RepositoryManager::shared().repositories;
    }
    void TearDown() override {
        recorder_.reset();
        for (TarnWindowController* tab : manager_->managedWindows()) {
            if (const auto& controller = tab->tabRepositoryController()) {
                EXPECT_TRUE(tarn::test::waitUntil([&] { return !controller->jobQueue()->hasRunningJobs(); }));
            }
        }
        composition_.reset();
        // The error window the composition installed for the whole program goes with the walk.
        ErrorSheetProvider::setShared(nullptr);
        manager_.reset();
        host_.reset();
        tarn::test::endRescans();
        RepositoryManager::shared().sourceDirs = savedSourceFolders_;
        RepositoryManager::shared().repositories = savedRepositories_;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GitFixture::TearDown();
    }

    // origin (bare) <- repo, with a tag, a stash, a submodule, a worktree, a merge conflict in progress, a
    // staged and an unstaged change and an untracked file.
    void buildRepository() {
        init_repository("lib");
        commit_file("lib", "lib.txt", "lib\n", "lib");
        init_repository("repo");
        commit_file("repo", "a.txt", "one\n", "first");
        commit_file("repo", "b.txt", "b\n", "second");
        git("repo", {"tag", "-a", "v1.0", "-m", "version 1.0"});
        git("repo", {"-c", "protocol.file.allow=always", "submodule", "add", "--quiet", path("lib"), "lib"});
        git("repo", {"commit", "-q", "-m", "lib as a submodule"});
        git(root(), {"clone", "--quiet", "--bare", path("repo"), path("origin.git")});
        git("repo", {"remote", "add", "origin", path("origin.git")});
        git("repo", {"fetch", "--quiet", "origin"});
        git("repo", {"branch", "--set-upstream-to=origin/main", "main"});
        git("repo", {"worktree", "add", "--quiet", "-b", "side-worktree", path("worktree")});
        git("repo", {"checkout", "-q", "-b", "topic"});
        commit_file("repo", "a.txt", "topic\n", "topic change");
        git("repo", {"checkout", "-q", "main"});
        commit_file("repo", "a.txt", "main\n", "main change");
        write_file("repo/b.txt", "stashed\n");
        git("repo", {"stash", "push", "-q", "-m", "a stash"});
        git_result("repo", {"merge", "--no-edit", "topic"});
        write_file("repo/staged.txt", "staged\n");
        git("repo", {"add", "staged.txt"});
        write_file("repo/b.txt", "unstaged\n");
        write_file("repo/untracked.txt", "new\n");
    }

    void launch() {
        composition_ = std::make_unique<AppDelegateComposition>(*manager_, *defaults_, bus_.connection());
        recorder_ = std::make_unique<RecordingHost>();
        composition_->delegate().applicationDidFinishLaunching(
            {QStringLiteral("Tarn"), QString::fromStdString(path("repo"))});
        ASSERT_TRUE(tarn::test::waitUntil([&] { return repositoryTab() && loaded(); }));
        TabbedMainWindow* window = host_->windowOf(*repositoryTab());
        ASSERT_TRUE(window);
        manager_->host().makeKeyAndOrderFront(*repositoryTab());
        window->resize(1400, 900);
        window->show();
        window->activateWindow();
        settle();
    }

    TarnWindowController* repositoryTab() const {
        for (TarnWindowController* tab : manager_->managedWindows()) {
            if (tab->tabRepositoryController() && tab->gitModule())
                return tab;
        }
        return nullptr;
    }
    RepositoryController& controller() const { return *repositoryTab()->tabRepositoryController(); }
    bool loaded() const {
        const auto& tab = repositoryTab()->tabRepositoryController();
        return tab->repositoryData() && tab->repositoryStatus() && !tab->jobQueue()->hasRunningJobs();
    }
    TabbedMainWindow* mainWindow() const { return host_->windowOf(*repositoryTab()); }

    // Lets what an item started run out, then takes down what it opened: the tabs' sheets, windows, popups.
    void settle() {
        for (int turn = 0; turn < 4; ++turn)
            QCoreApplication::processEvents();
        for (TarnWindowController* tab : manager_->managedWindows()) {
            if (const auto& controller = tab->tabRepositoryController())
                tarn::test::waitUntil([&] { return !controller->jobQueue()->hasRunningJobs(); },
                                      std::chrono::seconds(10));
        }
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
    }

    // Records and cancels the tabs' sheets (not the one under a walk); a sheet of a kind not walked yet is
    // walked first.
    void takeDownSheets(int depth) {
        for (TarnWindowController* tab : manager_->managedWindows()) {
            SheetPresenter& presenter = tab->sheetPresenter();
            std::set<const TarnSheetController*> recorded;
            for (int round = 0; round < 20; ++round) {
                std::vector<TarnSheetController*> sheets = presenter.shownSheets();
                for (TarnSheetController* waiting : presenter.waitingSheets())
                    sheets.push_back(waiting);
                std::erase_if(sheets, [&](TarnSheetController* sheet) {
                    return walking_ && sheet->window() == walking_;
                });
                if (sheets.empty())
                    break;
                TarnSheetController* sheet = sheets.front();
                const QString kind = typeName(*sheet);
                if (recorded.insert(sheet).second)
                    recorder_->record(QStringLiteral("sheet ") + kind);
                if (depth == 0 && walkedKinds_.insert(kind).second && sheet->window()) {
                    QPointer<TarnSheetController> walked = sheet;
                    walkWithin(QStringLiteral("sheet ") + kind, sheet->window());
                    if (!walked)
                        continue;
                }
                sheet->cancel();
                QCoreApplication::processEvents();
                // A sheet that closes only through its submit (the workspaces sheet) ends as cancelled.
                const std::vector<TarnSheetController*> still = presenter.shownSheets();
                if (std::find(still.begin(), still.end(), sheet) != still.end()) {
                    sheet->endSheet(TarnSheetResult::cancel());
                    QCoreApplication::processEvents();
                }
            }
        }
    }
    void takeDownWindows(int depth) {
        const auto windows = std::exchange(recorder_->shownWindows, {});
        for (const QPointer<QWidget>& window : windows) {
            if (!window || !window->isVisible() || window == walking_)
                continue;
            // Windows of one class are told apart by their names (the blame and the history windows).
            const QString kind =
                typeName(*window) +
                (window->objectName().isEmpty() ? QString() : QLatin1Char(' ') + window->objectName());
            if (depth == 0 && window->windowType() != Qt::Popup && walkedKinds_.insert(kind).second)
                walkWithin(QStringLiteral("window ") + kind, window);
            if (window && window != walking_)
                window->close();
        }
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
    // Walks a sheet or window that an item opened, keeping it up meanwhile.
    void walkWithin(const QString& view, QWidget* container) {
        QPointer<QWidget> saved = std::exchange(walking_, container);
        walkContainer(view, container, 1);
        walking_ = saved;
    }

    // The jobs logged on every tab's queue, as a number that grows with each new job.
    uint64_t jobCount() const {
        uint64_t count = 0;
        for (TarnWindowController* tab : manager_->managedWindows()) {
            if (const auto& controller = tab->tabRepositoryController())
                count += controller->jobQueue()->jobLogVersion();
        }
        return count;
    }

    // Opens surface's menu and hands it to use; false when no menu opened.
    bool withMenu(const Surface& surface, const std::function<void(QMenu&)>& use) {
        bool used = false;
        recorder_->menuSeen = false;
        recorder_->menuShown = [&](QMenu& menu) {
            use(menu);
            used = true;
        };
        surface.open();
        tarn::test::waitUntil([&] { return used; }, std::chrono::milliseconds(60));
        recorder_->menuShown = {};
        for (int turn = 0; turn < 2; ++turn)
            QCoreApplication::processEvents();
        return used;
    }

    // Whether key does something where it is shown: an action or shortcut of the window has it, or the
    // widget the menu acts on claims it.
    static bool keyBound(const QKeySequence& key, QWidget* target) {
        QWidget* window = target ? target->window() : nullptr;
        if (!window)
            return false;
        const auto hasKey = [&](const QAction* action) {
            return action->isEnabled() && action->shortcuts().contains(key) &&
                   !action->associatedObjects().isEmpty() &&
                   std::any_of(action->associatedObjects().cbegin(), action->associatedObjects().cend(),
                               [](QObject* owner) {
                                   auto* widget = qobject_cast<QWidget*>(owner);
                                   return widget && !qobject_cast<QMenu*>(widget->window());
                               });
        };
        for (const QAction* action : window->findChildren<QAction*>()) {
            if (hasKey(action))
                return true;
        }
        for (const QShortcut* shortcut : window->findChildren<QShortcut*>()) {
            if (shortcut->isEnabled() && shortcut->keys().contains(key))
                return true;
        }
        // A menu bar's items keep their actions in the menus, which are children of the window.
        if (const auto* main = qobject_cast<const TabbedMainWindow*>(window)) {
            for (const QAction* action : main->menuBar()->findChildren<QAction*>()) {
                if (action->isEnabled() && action->shortcuts().contains(key))
                    return true;
            }
        }
        const QKeyCombination combination = key[0];
        QKeyEvent claim(QEvent::ShortcutOverride, combination.key(), combination.keyboardModifiers());
        claim.ignore();
        QApplication::sendEvent(target, &claim);
        return claim.isAccepted();
    }

    // Opens each surface's menu, then triggers each enabled item once per distinct menu.
    void walk(const QString& view, const std::vector<Surface>& surfaces, int depth,
              const std::function<void()>& restore = {}) {
        std::set<QString> menusSeen;
        std::set<QString> triggeredTitles;
        int& triggered = triggeredPerView_[view];
        for (const Surface& surface : surfaces) {
            // What an item did may have taken the view down (a window that closed).
            if (!surface.keyTarget)
                continue;
            std::vector<MenuItem> items;
            if (!withMenu(surface, [&](QMenu& menu) { collect(menu, {}, items); })) {
                failures_.push_back(
                    {view, surface.label, QStringLiteral("its right click opens no menu"), true});
                continue;
            }
            QStringList signature;
            for (const MenuItem& item : items)
                signature.push_back(item.path.join('/') + (item.enabled ? "+" : "-"));
            if (!menusSeen.insert(signature.join('|')).second)
                continue;
            // The keys are checked in the state the menu was opened in, before an item changes the view.
            for (const MenuItem& item : items) {
                if (item.enabled && !item.shortcut.isEmpty() && !keyBound(item.shortcut, surface.keyTarget) &&
                    !keyActs(surface, item.shortcut, depth, restore))
                    failures_.push_back({view, item.path.join(QStringLiteral(" > ")),
                                         QStringLiteral("shows ") + item.shortcut.toString() +
                                             QStringLiteral(" but nothing binds it")});
            }
            for (const MenuItem& item : items) {
                const QString title = item.path.join(QStringLiteral(" > "));
                if (!item.enabled)
                    continue;
                if (!item.handled) {
                    failures_.push_back({view, title, QStringLiteral("is enabled but reaches no handler")});
                    continue;
                }
                if (notTriggered.contains(item.path.last()) || !triggeredTitles.insert(title).second)
                    continue;
                trigger(view, surface, item, depth);
                if (restore)
                    restore();
                ++triggered;
            }
        }
    }

    // Lets what an item or key started run out, records a job it queued, and takes down what it opened.
    void takeDownEffects(uint64_t jobsBefore, int depth) {
        settle();
        if (jobCount() != jobsBefore)
            recorder_->record(QStringLiteral("job"));
        takeDownSheets(depth);
        takeDownWindows(depth);
        settle();
    }

    void takeDownLate(int depth) {
        recorder_->effects.clear();
        takeDownSheets(depth);
        takeDownWindows(depth);
        if (!recorder_->effects.isEmpty() && qEnvironmentVariableIsSet("TARN_WALK_TRACE"))
            std::fprintf(stderr, "[ walk ] came late: %s\n", qPrintable(recorder_->effects.join(", ")));
    }

    // Whether key, pressed on what the menu acts on, does something there (the views that take their keys
    // in their own key handling: the lists' Del and Ctrl+C).
    bool keyActs(const Surface& surface, const QKeySequence& key, int depth,
                 const std::function<void()>& restore) {
        if (!surface.select || !surface.keyTarget)
            return false;
        takeDownLate(depth);
        surface.select();
        settle();
        recorder_->effects.clear();
        const uint64_t jobsBefore = jobCount();
        const QKeyCombination combination = key[0];
        if (QWidget* target = surface.keyTarget)
            QTest::keyClick(target, combination.key(), combination.keyboardModifiers());
        takeDownEffects(jobsBefore, depth);
        const bool acted = !recorder_->effects.isEmpty();
        keepRepositoryTab();
        if (restore)
            restore();
        return acted;
    }

    void trigger(const QString& view, const Surface& surface, const MenuItem& item, int depth) {
        if (qEnvironmentVariableIsSet("TARN_WALK_TRACE"))
            std::fprintf(stderr, "[ walk ] %s: %s\n", qPrintable(view), qPrintable(item.path.join(" > ")));
        // What the last item left to come late (a sheet at the end of its job) goes first.
        takeDownLate(depth);
        recorder_->effects.clear();
        const uint64_t jobsBefore = jobCount();
        const bool opened = withMenu(surface, [&](QMenu& menu) {
            if (QAction* action = find(menu, item.path)) {
                menu.hide();
                action->trigger();
            }
        });
        if (!opened) {
            failures_.push_back(
                {view, item.path.join(" > "), QStringLiteral("its menu did not open again"), true});
            return;
        }
        takeDownEffects(jobsBefore, depth);
        if (qEnvironmentVariableIsSet("TARN_WALK_TRACE"))
            std::fprintf(stderr, "[ walk ]     -> %s\n", qPrintable(recorder_->effects.join(", ")));
        effectsPerView_[view] += recorder_->effects.size();
        keepRepositoryTab();
    }

    // An item that changed the window's tabs (a workspace chosen) took the repository's tab away: it opens
    // again, as the user would open it, so that the walk goes on over it.
    // The tab under the walk (the repository browser's, when it is walked) comes back to the front.
    void keepRepositoryTab() {
        if (!repositoryTab()) {
            ASSERT_TRUE(manager_->openRepository(QString::fromStdString(path("repo"))));
            ASSERT_TRUE(tarn::test::waitUntil([&] { return repositoryTab() && loaded(); }));
        }
        TarnWindowController* walked = walkedTab_ ? walkedTab_.data() : repositoryTab();
        if (manager_->currentWindowController() != walked) {
            manager_->host().makeKeyAndOrderFront(*walked);
            settle();
        }
    }

    // The context menu event of a right click at a point of target.
    static std::function<void()> rightClickAt(QPointer<QWidget> target, QPoint at) {
        return [target, at] {
            if (!target)
                return;
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
            QApplication::sendEvent(target, &event);
        };
    }

    // The surfaces of every visible list, tree and text view inside container: one per row, one per text.
    static std::vector<Surface> viewSurfaces(QWidget* container) {
        std::vector<Surface> surfaces;
        // Events processed below may end the sheet that holds the views (a git run it started was refused).
        const QPointer<QWidget> shown(container);
        std::vector<QPointer<QAbstractItemView>> views;
        for (QAbstractItemView* view : container->findChildren<QAbstractItemView*>())
            views.emplace_back(view);
        for (const QPointer<QAbstractItemView>& view : views) {
            if (!shown || !view || !view->isVisible() || qobject_cast<QComboBox*>(view->parentWidget()) ||
                view->window() != shown->window())
                continue;
            if (auto* tree = qobject_cast<QTreeView*>(view.data()))
                tree->expandAll();
            QCoreApplication::processEvents();
            if (!shown || !view)
                continue;
            QWidget* viewport = view->viewport();
            std::set<QString> seen;
            for (int y = 1; y < viewport->height(); y += 3) {
                const QModelIndex index = view->indexAt(QPoint(8, y));
                if (!index.isValid() || !seen.insert(rowPath(index)).second)
                    continue;
                const QString path = rowPath(index);
                const QString label = typeName(*view) + QStringLiteral(" row \"") +
                                      index.data(Qt::DisplayRole).toString() + QLatin1Char('"');
                QPointer<QAbstractItemView> target = view;
                surfaces.push_back(
                    {label,
                     [target, path] {
                         const QModelIndex row = target ? locateRow(*target, path) : QModelIndex();
                         if (!row.isValid())
                             return;
                         QWidget* viewport = target->viewport();
                         const QRect rect = target->visualRect(row);
                         const QPoint at(std::min(rect.center().x(), viewport->width() / 2),
                                         rect.center().y());
                         // As a right click arrives: the press, then the context menu event on the widget
                         // under the pointer.
                         QTest::mousePress(viewport, Qt::RightButton, {}, at);
                         QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
                         QApplication::sendEvent(viewport, &event);
                         if (target)
                             QTest::mouseRelease(target->viewport(), Qt::RightButton, {}, at);
                     },
                     QPointer<QWidget>(view.data()),
                     [target, path] {
                         const QModelIndex row = target ? locateRow(*target, path) : QModelIndex();
                         if (!row.isValid())
                             return;
                         target->setFocus(Qt::MouseFocusReason);
                         target->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect |
                                                                            QItemSelectionModel::Rows);
                     }});
            }
        }
        if (!shown)
            return surfaces;
        const auto addText = [&](QAbstractScrollArea* text) {
            if (!text->isVisible() || text->window() != container->window())
                return;
            QPointer<QWidget> target = text->viewport();
            const QPoint at(std::min(20, target->width() / 2), std::min(10, target->height() / 2));
            QPointer<QAbstractScrollArea> area = text;
            surfaces.push_back({typeName(*text) + QStringLiteral(" text"), rightClickAt(target, at),
                                QPointer<QWidget>(text), [area] {
                                    if (!area)
                                        return;
                                    area->setFocus(Qt::MouseFocusReason);
                                    QMetaObject::invokeMethod(area, "selectAll");
                                }});
        };
        // The blame window's gutter: its menu, opened on the first line's commit.
        for (BlameGutterView* gutter : container->findChildren<BlameGutterView*>()) {
            if (!gutter->isVisible() || gutter->window() != container->window() ||
                container->window()->objectName() != QLatin1String("BlameWindow"))
                continue;
            QPointer<QWidget> target = gutter;
            const QPoint at(gutter->width() / 2, 5);
            surfaces.push_back(
                {QStringLiteral("BlameGutterView row"), rightClickAt(target, at), QPointer<QWidget>(gutter)});
        }
        for (QPlainTextEdit* text : container->findChildren<QPlainTextEdit*>())
            addText(text);
        for (QTextEdit* text : container->findChildren<QTextEdit*>())
            addText(text);
        return surfaces;
    }

    // Several commits selected, the menu opened on one of them.
    Surface severalCommitsSurface() {
        QPointer<RevisionTableView> table = controller().tableView();
        const auto select = [table] {
            if (!table)
                return;
            table->setFocus(Qt::MouseFocusReason);
            table->selectRow(1);
            table->selectionModel()->select(table->model()->index(2, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        };
        return {QStringLiteral("RevisionTableView rows 2 and 3 selected"),
                [table, select] {
                    if (!table)
                        return;
                    select();
                    QWidget* viewport = table->viewport();
                    const QPoint at = table->visualRect(table->model()->index(1, 0)).center();
                    QTest::mousePress(viewport, Qt::RightButton, {}, at);
                    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
                    QApplication::sendEvent(viewport, &event);
                    if (table)
                        QTest::mouseRelease(table->viewport(), Qt::RightButton, {}, at);
                },
                QPointer<QWidget>(table.data()), select};
    }

    void walkContainer(const QString& view, QWidget* container, int depth,
                       const std::function<void()>& restore = {}) {
        walk(view, viewSurfaces(container), depth, restore);
    }

    // A menu of the menu bar or the toolbar, opened as the user opens it.
    static Surface menuSurface(const QString& label, QMenu* menu, QWidget* keyTarget) {
        QPointer<QMenu> shown = menu;
        return {label,
                [shown] {
                    if (shown)
                        shown->popup(QPoint(100, 100));
                },
                QPointer<QWidget>(keyTarget)};
    }

    void walkMainMenus() {
        std::vector<Surface> surfaces;
        for (QAction* item : mainWindow()->menuBar()->actions()) {
            if (QMenu* menu = item->menu())
                surfaces.push_back(menuSurface(plainTitle(item->text()), menu, mainWindow()));
        }
        walk(QStringLiteral("main menu"), surfaces, 0);
    }

    void walkToolbar() {
        QToolBar* toolBar = mainWindow()->toolbarManager()->toolBar();
        std::vector<Surface> menus;
        int& clicked = triggeredPerView_[QStringLiteral("toolbar buttons")];
        for (QToolButton* button : toolBar->findChildren<QToolButton*>()) {
            if (!button->isVisible())
                continue;
            const QString name = button->toolTip().isEmpty() ? button->text() : button->toolTip();
            if (QMenu* menu = button->menu()) {
                menus.push_back(menuSurface(name, menu, mainWindow()));
                continue;
            }
            if (!button->isEnabled() || qobject_cast<QMenu*>(button->parentWidget()))
                continue;
            const bool handled =
                SignalPeek::connected(*button, QMetaMethod::fromSignal(&QAbstractButton::clicked)) ||
                SignalPeek::connected(*button, QMetaMethod::fromSignal(&QAbstractButton::pressed)) ||
                SignalPeek::connected(*button, QMetaMethod::fromSignal(&QAbstractButton::released)) ||
                (button->defaultAction() && reachesHandler(*button->defaultAction()));
            if (!handled) {
                failures_.push_back({QStringLiteral("toolbar buttons"), name,
                                     QStringLiteral("is enabled but reaches no handler")});
                continue;
            }
            recorder_->effects.clear();
            button->click();
            settle();
            takeDownSheets(0);
            takeDownWindows(0);
            settle();
            effectsPerView_[QStringLiteral("toolbar buttons")] += recorder_->effects.size();
            ++clicked;
        }
        walk(QStringLiteral("toolbar menus"), menus, 0);
    }

    void showAllCommits() {
        repositoryTab()->perform(Action::showAllCommitsView);
        settle();
    }
    void showCommitView() {
        repositoryTab()->perform(Action::showCommitView);
        settle();
    }
    // The first commit of the list selected and details tab index shown.
    QWidget* detailsTab(int index) {
        showAllCommits();
        RevisionTableView* table = controller().tableView();
        table->selectRow(1);
        settle();
        RevisionDetailsController* details = controller().revisionDetailsController();
        details->showTab(index);
        settle();
        return details->commitDetailsTabView()->currentWidget();
    }

    // Every visible interactive control of window (the main window unless given) has a name that
    // assistive technology reads: buttons, fields, lists, text views, split views, scroll bars, and each
    // visible cell of a shown header.
    void checkAccessibleNames(const QString& where, QWidget* window = nullptr) {
        const auto fail = [&](const QWidget& widget, const QString& what) {
            failures_.push_back({QStringLiteral("accessibility ") + where,
                                 typeName(widget) + QLatin1Char(' ') + widget.objectName() + what +
                                     QStringLiteral(" in ") +
                                     (widget.parentWidget() ? typeName(*widget.parentWidget()) : QString()),
                                 QStringLiteral("has no accessible name")});
        };
        for (QWidget* widget : (window ? window : mainWindow())->findChildren<QWidget*>()) {
            const bool interactive =
                qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractItemView*>(widget) ||
                qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QTextEdit*>(widget) ||
                qobject_cast<QSplitter*>(widget) || qobject_cast<QScrollBar*>(widget);
            if (!interactive || !widget->isVisible() || qobject_cast<QComboBox*>(widget->parentWidget()))
                continue;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            const QString name = accessible ? accessible->text(QAccessible::Name) : widget->accessibleName();
            if (name.trimmed().isEmpty())
                fail(*widget, QString());
            // A header's cells are read by their titles, as the table's own cells are.
            if (auto* header = qobject_cast<QHeaderView*>(widget); header && header->model()) {
                for (int section = 0; section < header->count(); ++section) {
                    if (header->isSectionHidden(section) || header->sectionSize(section) == 0)
                        continue;
                    const QString title =
                        header->model()
                            ->headerData(section, header->orientation(), Qt::AccessibleTextRole)
                            .toString() +
                        header->model()
                            ->headerData(section, header->orientation(), Qt::DisplayRole)
                            .toString();
                    if (title.trimmed().isEmpty())
                        fail(*widget, QStringLiteral(" cell ") + QString::number(section));
                }
            }
        }
    }

    void checkHookSlots() {
        const TabCommandHooks& tab = controller().commands().tab;
        const SidebarCommandHooks& sidebar = controller().commands().sidebar;
        const LocalChangesHooks& local = controller().commands().localChanges;
        const RepositoryCommandHooks& repository = controller().commands().repository;
        const RepositoryBrowserHooks& browser = controller().commands().repositoryBrowser;
        const RevisionWindowHooks& revision = controller().commands().revisionWindows;
        const AppDelegate::Services& services = composition_->delegate().services();
        RevisionDetailsController* details = controller().revisionDetailsController();
        RevisionChangesTabController* changes = details ? &details->changesTab() : nullptr;
        RevisionFileTreeTabController* fileTree = details ? &details->fileTreeTab() : nullptr;
        const std::pair<const char*, bool> hookSlots[] = {
            {"TabCommandHooks::toggleActiveBranchFilter", bool(tab.toggleActiveBranchFilter)},
            {"TabCommandHooks::showFeedbackSheet", bool(tab.showFeedbackSheet)},
            {"TabCommandHooks::applyPatch", bool(tab.applyPatch)},
            {"TabCommandHooks::updateReferenceFilter", bool(tab.updateReferenceFilter)},
            {"TabCommandHooks::clearReferenceFilter", bool(tab.clearReferenceFilter)},
            {"TabCommandHooks::pinReference", bool(tab.pinReference)},
            {"TabCommandHooks::showCheckoutRevisionSheet", bool(tab.showCheckoutRevisionSheet)},
            {"TabCommandHooks::showCreateBranchSheet", bool(tab.showCreateBranchSheet)},
            {"TabCommandHooks::checkoutBranch", bool(tab.checkoutBranch)},
            {"TabCommandHooks::trackRemoteBranch", bool(tab.trackRemoteBranch)},
            {"TabCommandHooks::applyStash", bool(tab.applyStash)},
            {"TabCommandHooks::saveSnapshot", bool(tab.saveSnapshot)},
            {"TabCommandHooks::fillBranchMenu", bool(tab.fillBranchMenu)},
            {"TabCommandHooks::fillOpenInMenu", bool(tab.fillOpenInMenu)},
            {"TabCommandHooks::showRevisionListMenu", bool(tab.showRevisionListMenu)},
            {"TabCommandHooks::showSidebarMenu", bool(tab.showSidebarMenu)},
            {"TabCommandHooks::sidebarAddMenuItem", bool(tab.sidebarAddMenuItem)},
            {"SidebarCommandHooks::removeReferences", bool(sidebar.removeReferences)},
            {"SidebarCommandHooks::rebaseInteractiveOntoCommit", bool(sidebar.rebaseInteractiveOntoCommit)},
            {"SidebarCommandHooks::mergeBranch", bool(sidebar.mergeBranch)},
            {"SidebarCommandHooks::rebaseBranch", bool(sidebar.rebaseBranch)},
            {"SidebarCommandHooks::rebaseInteractive", bool(sidebar.rebaseInteractive)},
            {"SidebarCommandHooks::renameLocalBranch", bool(sidebar.renameLocalBranch)},
            {"SidebarCommandHooks::removeStashes", bool(sidebar.removeStashes)},
            {"SidebarCommandHooks::removeLocalBranches", bool(sidebar.removeLocalBranches)},
            {"SidebarCommandHooks::removeRemoteBranches", bool(sidebar.removeRemoteBranches)},
            {"SidebarCommandHooks::removeTags", bool(sidebar.removeTags)},
            {"SidebarCommandHooks::openSubmodule", bool(sidebar.openSubmodule)},
            {"SidebarCommandHooks::openWorktree", bool(sidebar.openWorktree)},
            {"LocalChangesHooks::openExternalDiff", bool(local.openExternalDiff)},
            {"LocalChangesHooks::blame", bool(local.blame)},
            {"LocalChangesHooks::fileHistory", bool(local.fileHistory)},
            {"LocalChangesHooks::openSubmodule", bool(local.openSubmodule)},
            {"LocalChangesHooks::updateSubmodule", bool(local.updateSubmodule)},
            {"LocalChangesHooks::discardSubmoduleChanges", bool(local.discardSubmoduleChanges)},
            {"LocalChangesHooks::createPartialStash", bool(local.createPartialStash)},
            {"LocalChangesHooks::saveAsPatch", bool(local.saveAsPatch)},
            {"LocalChangesHooks::showIgnorePatternSheet", bool(local.showIgnorePatternSheet)},
            {"LocalChangesHooks::showLfsTrackSheet", bool(local.showLfsTrackSheet)},
            {"LocalChangesHooks::lfsLock", bool(local.lfsLock)},
            {"LocalChangesHooks::lfsLockingAvailable", bool(local.lfsLockingAvailable)},
            {"LocalChangesHooks::lfsUnlock", bool(local.lfsUnlock)},
            {"LocalChangesHooks::addEditorMenuItems", bool(local.addEditorMenuItems)},
            {"FileDiffView::addEditorMenuItems (changes tab)",
             changes && changes->fileDiffView() && bool(changes->fileDiffView()->addEditorMenuItems)},
            {"FileContentView::addExternalEditorItems (file tree)",
             fileTree && fileTree->fileContentView() &&
                 bool(fileTree->fileContentView()->addExternalEditorItems)},
            {"RepositoryCommandHooks::addGitignoreTemplate", bool(repository.addGitignoreTemplate)},
            {"RepositoryCommandHooks::bisect", bool(repository.bisect)},
            {"RepositoryCommandHooks::abortConflict", bool(repository.abortConflict)},
            {"RepositoryCommandHooks::push", bool(repository.push)},
            {"RepositoryCommandHooks::showPushSheet", bool(repository.showPushSheet)},
            {"RepositoryCommandHooks::showRepositorySettings", bool(repository.showRepositorySettings)},
            {"RemoteSheetHooks::showAddRemoteSheet",
             bool(controller().commands().remoteSheets.showAddRemoteSheet)},
            {"RepositoryBrowserHooks::rescan", bool(browser.rescan)},
            {"RepositoryBrowserHooks::scanFolder", bool(browser.scanFolder)},
            {"RepositoryBrowserHooks::showRescanSheet", bool(browser.showRescanSheet)},
            {"RepositoryBrowserHooks::makeStatisticsPage", bool(browser.makeStatisticsPage)},
            {"RevisionWindowHooks::showRevisionInSeparateWindow",
             bool(revision.showRevisionInSeparateWindow)},
            {"RevisionWindowHooks::toggleRevisionPopUp", bool(revision.toggleRevisionPopUp)},
            {"RevisionWindowHooks::installFileActions", bool(revision.installFileActions)},
            {"RepositoryListHooks::repositoryShown",
             bool(controller().commands().repositoryList.repositoryShown)},
            {"WorkflowSheets::lfsFetch", bool(controller().commands().workflowSheets.lfsFetch)},
            {"WorkflowSheets::lfsStatus", bool(controller().commands().workflowSheets.lfsStatus)},
            {"WorkflowSheets::gitflowStartRelease",
             bool(controller().commands().workflowSheets.gitflowStartRelease)},
            {"AppDelegate::Services::hasSourceFolders", bool(services.hasSourceFolders)},
            {"AppDelegate::Services::saveRepositoryList", bool(services.saveRepositoryList)},
            {"AppDelegate::Services::repositoryListProblems", bool(services.repositoryListProblems)},
            {"AppDelegate::Services::showWelcomeWindow", bool(services.showWelcomeWindow)},
            {"AppDelegate::Services::closeWelcomeWindow", bool(services.closeWelcomeWindow)},
            {"AppDelegate::Services::showCloneSheet", bool(services.showCloneSheet)},
            {"AppDelegate::Services::automaticFetchTick", bool(services.automaticFetchTick)},
            {"AppDelegate::Services::hostingNotificationsTick", bool(services.hostingNotificationsTick)},
            {"AppDelegate::Services::scheduleStatusUpdateIfDue", bool(services.scheduleStatusUpdateIfDue)},
            {"AppDelegate::Services::showNewYearNote", bool(services.showNewYearNote)},
            {"AppDelegateMenu::Actions::preferences", bool(services.menuActions.preferences)},
            {"AppDelegateMenu::Actions::showAboutWindow", bool(services.menuActions.showAboutWindow)},
            {"AppDelegateMenu::Actions::recentRepositories", bool(services.menuActions.recentRepositories)},
            {"AppDelegateMenu::Actions::showNotificationList",
             bool(services.menuActions.showNotificationList)},
            // The delegate sets its own when the composition gives none.
            {"AppDelegateMenu::Actions::showQuickOpenWindow", true},
            {"AppDelegateMenu::Actions::showOpeningError", true},
            // Set always; without an update feed ("updateFeedURL") its rule keeps the item off.
            {"AppDelegateMenu::Actions::checkForUpdates", bool(services.menuActions.checkForUpdates)},
            {"AppDelegateMenu::Actions::canCheckForUpdates", bool(services.menuActions.canCheckForUpdates)},
        };
        for (const auto& [name, set] : hookSlots) {
            if (!set)
                failures_.push_back({QStringLiteral("hooks"), QString::fromLatin1(name),
                                     QStringLiteral("is left empty after composition")});
        }
    }

    void report() {
        std::printf("[ walk ] items triggered per view (effects recorded):\n");
        for (const auto& [view, count] : triggeredPerView_)
            std::printf("[ walk ]   %-60s %4d (%zu)\n", qPrintable(view), count, effectsPerView_[view]);
        std::vector<std::pair<QString, QString>> unexpected;
        std::set<std::pair<QString, QString>> seen;
        for (const Failure& failure : failures_) {
            const std::pair<QString, QString> key{failure.view, failure.item};
            if (!failure.finding)
                seen.insert(key);
            if (failure.finding)
                std::printf("[ walk ] finding: %s: %s %s\n", qPrintable(failure.view),
                            qPrintable(failure.item), qPrintable(failure.why));
            else if (openFaults.contains(key))
                std::printf("[ walk ] open fault: %s: %s %s\n", qPrintable(failure.view),
                            qPrintable(failure.item), qPrintable(failure.why));
            else
                ADD_FAILURE() << failure.view.toStdString() << ": \"" << failure.item.toStdString() << "\" "
                              << failure.why.toStdString();
        }
        for (const auto& expected : openFaults) {
            EXPECT_TRUE(seen.contains(expected))
                << expected.first.toStdString() << ": \"" << expected.second.toStdString()
                << "\" works now: take it off the open faults";
        }
    }

    tarn::test::IsolatedProfile profile_;
    tarn::test::PrivateSessionBus bus_;
    std::unique_ptr<TabbedWindowHost> host_;
    std::unique_ptr<WindowManager> manager_;
    std::unique_ptr<UserDefaults> defaults_;
    std::unique_ptr<AppDelegateComposition> composition_;
    std::unique_ptr<RecordingHost> recorder_;
    QStringList savedSourceFolders_;
    std::vector<RepositoryManager::Repository> savedRepositories_;
    std::vector<Failure> failures_;
    std::map<QString, int> triggeredPerView_;
    std::map<QString, size_t> effectsPerView_;
    std::set<QString> walkedKinds_;
    // The tab whose views are walked when it is not the repository's.
    QPointer<TarnWindowController> walkedTab_;
    // The sheet or window under a walk of its own, which the take-down leaves up.
    QPointer<QWidget> walking_;
};

TEST_F(ApplicationWalkTest, EveryMenuItemShortcutAndHookOfTheComposedApplicationIsWired) {
    ASSERT_NO_FATAL_FAILURE(launch());
    checkHookSlots();

    // The views of the repository tab and how the walk reaches each.
    struct View {
        const char* name;
        std::function<QWidget*()> reach;
        // Puts the fixture's rows back after each item (an item that stages a file moves its row).
        std::function<void()> restore = {};
    };
    const auto restoreLocalChanges = [this] {
        git_result("repo", {"reset", "-q", "--", "b.txt", "staged.txt", "untracked.txt"});
        for (const char* added : {".gitignore", ".gitattributes"}) {
            git_result("repo", {"rm", "-q", "--cached", "--ignore-unmatch", added});
            std::filesystem::remove(path("repo/") + added);
        }
        write_file("repo/b.txt", "unstaged\n");
        write_file("repo/staged.txt", "staged\n");
        write_file("repo/untracked.txt", "new\n");
        git("repo", {"add", "staged.txt"});
        git_result("repo", {"checkout", "-m", "--", "a.txt"});
        repositoryTab()->perform(Action::refresh);
        tarn::test::waitUntil([&] { return loaded(); });
        settle();
    };
    const View views[] = {
        {"sidebar",
         [this]() -> QWidget* {
             showAllCommits();
             return controller().sidebar.lock() ? controller().sidebar.lock()->outlineView()->parentWidget()
                                                : nullptr;
         }},
        {"commit list",
         [this]() -> QWidget* {
             showAllCommits();
             return controller().tableView()->parentWidget();
         }},
        {"summary tab",
         [this]() -> QWidget* { return detailsTab(RevisionDetailsController::commitTabIndex); }},
        {"changes tab",
         [this]() -> QWidget* { return detailsTab(RevisionDetailsController::changesTabIndex); }},
        {"file tree",
         [this]() -> QWidget* { return detailsTab(RevisionDetailsController::fileTreeTabIndex); }},
        // The conflicted file selected and both versions taken: the built-in merger's panes.
        {"merger",
         [this]() -> QWidget* {
             showCommitView();
             CommitController* commit = controller().commitController();
             if (!commit)
                 return nullptr;
             FileListView* unstaged = commit->stageFileViewController().unstagedFileListView();
             const QModelIndex row =
                 unstaged ? locateRow(*unstaged->outlineView(), QStringLiteral("a.txt")) : QModelIndex();
             if (!row.isValid())
                 return nullptr;
             unstaged->outlineView()->selectionModel()->setCurrentIndex(
                 row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
             settle();
             // Both versions taken, the conflict view's resolve button opens the merger.
             auto* conflict = commit->view()->findChild<QWidget*>(QStringLiteral("conflictView"));
             if (!conflict || !conflict->isVisible())
                 return nullptr;
             for (QCheckBox* version : conflict->findChildren<QCheckBox*>())
                 if (!version->isChecked())
                     version->click();
             settle();
             for (QPushButton* button : conflict->findChildren<QPushButton*>())
                 if (button->isVisible() && button->isEnabled() &&
                     button->text().startsWith(QStringLiteral("Merge")))
                     button->click();
             settle();
             for (TarnSheetController* sheet : repositoryTab()->sheetPresenter().shownSheets()) {
                 walkedKinds_.insert(QStringLiteral("sheet ") + typeName(*sheet));
                 walking_ = sheet->window();
                 return sheet->window();
             }
             return nullptr;
         }},
        {"local changes",
         [this]() -> QWidget* {
             showCommitView();
             tarn::test::waitUntil([&] { return controller().commitController() != nullptr; });
             return controller().commitController() ? controller().commitController()->view() : nullptr;
         },
         restoreLocalChanges},
    };

    showAllCommits();
    checkAccessibleNames(QStringLiteral("commit list"));
    walkMainMenus();
    walkToolbar();
    for (const View& view : views) {
        QWidget* container = view.reach();
        // A sheet left up disables the tab's views, whose right clicks then open nothing.
        takeDownLate(0);
        if (!container) {
            failures_.push_back({QString::fromLatin1(view.name), QStringLiteral("(the view)"),
                                 QStringLiteral("could not be reached"), true});
            continue;
        }
        checkAccessibleNames(QString::fromLatin1(view.name));
        std::vector<Surface> surfaces = viewSurfaces(container);
        if (view.name == std::string_view("commit list"))
            surfaces.push_back(severalCommitsSurface());
        walk(QString::fromLatin1(view.name), surfaces, 0, view.restore);
        walking_ = nullptr;
    }
    showCommitView();
    checkAccessibleNames(QStringLiteral("local changes"));
    // The sidebar's commit search, and the welcome window.
    showAllCommits();
    if (const auto sidebar = controller().sidebar.lock(); sidebar && sidebar->searchRadioButton()) {
        sidebar->searchRadioButton()->click();
        settle();
        checkAccessibleNames(QStringLiteral("search"));
        sidebar->branchesRadioButton()->click();
        settle();
    }
    composition_->delegate().services().showWelcomeWindow();
    settle();
    QWidget* welcome = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && typeName(*window).contains(QStringLiteral("WelcomeWindowController")))
            welcome = window;
    if (welcome) {
        checkAccessibleNames(QStringLiteral("welcome window"), welcome);
        composition_->delegate().services().closeWelcomeWindow();
        settle();
    } else {
        failures_.push_back({QStringLiteral("welcome window"), QStringLiteral("(the window)"),
                             QStringLiteral("could not be reached"), true});
    }

    // The repository browser, in a tab of its own.
    manager_->openRepositoryManagerTab(*repositoryTab());
    settle();
    TarnWindowController* browser = manager_->currentWindowController();
    ASSERT_TRUE(browser && browser->repositoryManagerController());
    walkedTab_ = browser;
    walkContainer(QStringLiteral("repository browser"), browser->view(), 0);
    walkedTab_ = nullptr;

    report();
}

} // namespace
