#include "AppDelegateMenu.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/WindowManager/TabbedMainWindow.h"
#include "Controllers/WindowManager/WindowManager.h"
#include "Models/GitModule.h"
#include "Platform/UserDefaults.h"
#include "UI/Consts.h"
#include "UI/MainMenuItems.h"

namespace {

using Action = TarnWindowController::Action;

constexpr const char* builtProperty = "tarnMainMenu";
constexpr int gitignoreMissingTag = 40;
constexpr int customCommandTag = 1000;

QAction* addItem(QMenu* menu, const QString& title, const QKeySequence& shortcut,
                 std::function<void()> action) {
    QAction* item = menu->addAction(title);
    item->setShortcut(shortcut);
    item->setEnabled(static_cast<bool>(action));
    if (action)
        QObject::connect(item, &QAction::triggered, item, [action = std::move(action)] { action(); });
    return item;
}

} // namespace

AppDelegateMenu::AppDelegateMenu(WindowManager& windows, Actions actions)
    : windows_(windows)
    , actions_(std::move(actions)) {}

AppDelegateMenu::~AppDelegateMenu() {
    if (openPanel_)
        delete openPanel_.data();
}

void AppDelegateMenu::installOnMainWindows() {
    qApp->installEventFilter(this);
}

bool AppDelegateMenu::eventFilter(QObject* watched, QEvent* event) {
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
    // An action of the tab the user works in, when there is one and it may run.
    const auto tabAction = [this](Action action) {
        return [this, action] {
            if (TarnWindowController* tab = windows_.currentWindowController();
                tab && tab->isActionEnabled(action))
                tab->perform(action);
        };
    };

    QMenu* file = menuBar->addMenu(QStringLiteral("&File"));
    addItem(file, QStringLiteral("New Window"), QKeySequence(QStringLiteral("Ctrl+N")),
            [this] { newWindow(); });
    addItem(file, QStringLiteral("Open…"), QKeySequence::Open, [this] { openDocument(); });
    QMenu* recent = file->addMenu(QStringLiteral("Open Recent"));
    connect(recent, &QMenu::aboutToShow, recent, [this, recent] { fillOpenRecentMenu(recent); });
    addItem(file, QStringLiteral("Reopen Closed Tab"), QKeySequence(QStringLiteral("Ctrl+Shift+T")),
            [this] { restoreClosedTab(); });
    file->addSeparator();
    addItem(file, QStringLiteral("Command Palette…"), QKeySequence(QStringLiteral("Ctrl+Shift+O")),
            actions_.showQuickOpenWindow);
    addItem(file, QStringLiteral("Preferences…"), QKeySequence(QStringLiteral("Ctrl+,")),
            actions_.preferences);
    addItem(file, QStringLiteral("SSH Keys…"), {}, tabAction(Action::showConfigureSshKeysSheet));
    file->addSeparator();
    // Ends with the windows open, so that the session keeps them.
    addItem(file, QStringLiteral("Quit"), QKeySequence::Quit, [] { QCoreApplication::exit(0); });

    QMenu* view = menuBar->addMenu(QStringLiteral("&View"));
    addItem(view, QStringLiteral("Commit View"), QKeySequence(QStringLiteral("Ctrl+1")),
            tabAction(Action::showCommitView));
    addItem(view, QStringLiteral("All Commits"), QKeySequence(QStringLiteral("Ctrl+2")),
            tabAction(Action::showAllCommitsView));
    view->addSeparator();
    const struct {
        int tag;
        const char* title;
        Action action;
    } toggles[] = {
        {2001, "Show Lost Commits (Reflog)", Action::toggleShowReflogInRevisionList},
        {2002, "Hide Tags", Action::toggleHideTagsInRevisionList},
        {2005, "Hide Stashes", Action::toggleHideStashesInRevisionList},
        {2003, "Filter by Active Branch", Action::toggleReferenceFilter},
    };
    for (const auto& toggle : toggles)
        setMenuTag(addItem(view, QString::fromUtf8(toggle.title), {}, tabAction(toggle.action)), toggle.tag);
    setMenuTag(addItem(view, QStringLiteral("Show Commit Details"), {},
                       tabAction(Action::toggleCommitDetailsPaneAction)),
               2006);
    addItem(view, QStringLiteral("Tab List"), {}, tabAction(Action::toggleTabSidebar));

    QMenu* repository = menuBar->addMenu(QStringLiteral("&Repository"));
    setMenuTag(repository->menuAction(), sheetBlockedMenuTag);
    addItem(repository, QStringLiteral("Fetch…"), QKeySequence(QStringLiteral("Ctrl+Shift+F")),
            tabAction(Action::showFetchSheet));
    addItem(repository, QStringLiteral("Pull…"), QKeySequence(QStringLiteral("Ctrl+Shift+P")),
            tabAction(Action::showPullSheet));
    addItem(repository, QStringLiteral("Push…"), QKeySequence(QStringLiteral("Ctrl+Shift+U")),
            tabAction(Action::showPushSheet));
    repository->addSeparator();
    addItem(repository, QStringLiteral("New Branch…"), {}, tabAction(Action::showCreateBranchSheet));
    addItem(repository, QStringLiteral("New Tag…"), {}, tabAction(Action::showCreateTagSheet));
    addItem(repository, QStringLiteral("Save Stash…"), {}, tabAction(Action::saveStash));
    addItem(repository, QStringLiteral("Refresh"), QKeySequence::Refresh, tabAction(Action::refresh));
    setMenuTag(
        addItem(repository, QStringLiteral("Add .gitignore…"), {}, tabAction(Action::showAddGitignoreSheet)),
        gitignoreMissingTag);
    connect(repository, &QMenu::aboutToShow, repository,
            [this, repository] { updateRepositoryMenu(repository); });

    QMenu* help = menuBar->addMenu(QStringLiteral("&Help"));
    addItem(help, QStringLiteral("Tarn Website"), {},
            [] { QDesktopServices::openUrl(Consts::websiteUrl()); });
    addItem(help, QStringLiteral("Follow Tarn"), {},
            [] { QDesktopServices::openUrl(Consts::socialMediaUrl()); });
    addItem(help, QStringLiteral("Report an Issue"), {},
            [] { QDesktopServices::openUrl(Consts::issueTrackerUrl()); });
    addItem(help, QStringLiteral("Send Feedback…"), {}, tabAction(Action::showFeedbackSheet));
    help->addSeparator();
    addItem(help, QStringLiteral("Check for Updates…"), {}, actions_.checkForUpdates);
    addItem(help, QStringLiteral("About Tarn"), {}, actions_.showAboutWindow);
}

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
    if (openPanel_) {
        openPanel_->raise();
        openPanel_->activateWindow();
        return;
    }
    auto* panel = new QFileDialog(nullptr, QStringLiteral("Open a directory that contains a Git repository"));
    panel->setFileMode(QFileDialog::Directory);
    panel->setOption(QFileDialog::ShowDirsOnly);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    openPanel_ = panel;
    connect(panel, &QFileDialog::finished, this, [this, panel](int result) {
        const QStringList chosen = panel->selectedFiles();
        openPanel_ = nullptr;
        if (result != QDialog::Accepted)
            return;
        for (const QString& path : chosen)
            open(path);
    });
    panel->show();
}

void AppDelegateMenu::open(const QString& path) {
    const auto opened = windows_.openRepository(path);
    if (!opened && actions_.showOpeningError)
        actions_.showOpeningError(opened.error());
}

void AppDelegateMenu::fillOpenRecentMenu(QMenu* menu) {
    menu->clear();
    if (!actions_.recentRepositories)
        return;
    std::vector<RecentRepository> entries = actions_.recentRepositories();
    if (entries.size() > maximumRecentRepositories)
        entries.resize(maximumRecentRepositories);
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
        else if (menuTag(item) == customCommandTag)
            menu->removeAction(item);
    }
}

QString AppDelegateMenu::feedUrlString(const UserDefaults& defaults, const QString& server) {
    const bool stable = defaults.integerForKey(QStringLiteral("applicationUpdateChannel")) == 1;
    return server + (stable ? QStringLiteral("/update/feed-stable.xml") : QStringLiteral("/update/feed.xml"));
}
