/*
 * Keeps a list of changed files and a diff view in step with one commit target. Data enters
 * through show, which stores it and then reloads the list; selection changes, setting changes and
 * the request for a large file all lead to loadSelectedDiff. That method takes a snapshot of the
 * settings on the main thread, reads in a job, and hands the result back to the main thread, where
 * diffGeneration_ decides whether it is still wanted. The widgets are built on the first call of
 * view(). Callbacks that can fire late hold a weak reference to lifetime_ and test it before they
 * touch the controller.
 */
#include "Controllers/RevisionDetails/RevisionChangesTabController.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QMenu>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>

#include "Controllers/Shared/FileListLayoutItems.h"
#include "Controls/FileListView/ChangedFileOutlineView.h"
#include "Controls/ThemedSplitView.h"
#include "Git/Commands/Revision/GetRevisionFileChangesGitCommand.h"
#include "Git/GitWorkTree.h"
#include "Models/CustomCommand.h"
#include "Models/LfsLockingSupport.h"
#include "Models/RepositoryRemotes.h"
#include "Platform/DesktopApplications.h"
#include "Platform/DesktopOpen.h"
#include "Platform/MainThread.h"
#include "Platform/NamedImage.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "UI/Diff/DiffChangeNavigation.h"
#include "UI/Diff/DiffTextView.h"

// host and defaults are kept as references, so both must outlive the controller. A null defaults
// selects the standard user defaults.
RevisionChangesTabController::RevisionChangesTabController(const RevisionDetailsHost& host,
                                                           RevisionDetailsControllerMode mode,
                                                           UserDefaults* defaults)
    : host_(host)
    , mode_(mode)
    , defaults_(defaults ? *defaults : UserDefaults::standard()) {
    // The desktop opens a file with its default application through xdg-open.
    hasDefaultApplication = [](const QString&) {
        // The path is ignored: the answer is the same for every file and depends only on whether
        // xdg-open is found. The member is a plain std::function, so an owner can replace it after
        // construction.
        return DesktopApplications::findExecutable(QStringLiteral("xdg-open")).has_value();
    };
}

// Stops what could still call back into the controller, then settles who deletes the widget tree.
RevisionChangesTabController::~RevisionChangesTabController() {
    // Canceling only asks the job to stop. A result already on its way to the main thread is
    // turned away by the lifetime_ test in loadSelectedDiff.
    if (diffJob_)
        diffJob_->monitor().cancel();
    // A pending filter update holds itself until it fires; a gone tab has nothing to filter.
    if (updateFilter_)
        updateFilter_->cancel();
    // With a parent, the view can live longer than this delegate, so the list must not keep
    // pointing to it.
    if (fileListView_)
        fileListView_->setDelegate(nullptr);
    // A view placed in a parent belongs to that parent, and deleting it here would take it away
    // from its owner. Without a parent nobody else deletes it. The QPointer is null if the view
    // has already been destroyed.
    if (view_ && !view_->parent())
        delete view_.data();
}

// Builds the widgets on first use; show and showFilterPanel call it for that effect and ignore the
// result.
QWidget* RevisionChangesTabController::view() {
    if (!view_)
        setupView();
    return view_;
}

// Builds the widget tree first, then wires the delayed filter, the keys, the context menu and the
// setting observers, which rely on the widgets already being there.
void RevisionChangesTabController::setupView() {
    // Created without a parent; until someone gives it one, the destructor is responsible for it.
    view_ = new QWidget();
    auto* layout = new QVBoxLayout(view_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A themed split view, as every split view of the window is.
    auto* splitter = new ThemedSplitView(Qt::Horizontal, view_);
    splitter->setAccessibleName(QStringLiteral("Changed Files and Changes"));
    auto* listSide = new QWidget(splitter);
    auto* listLayout = new QVBoxLayout(listSide);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    auto* bar = new QHBoxLayout();
    bar->setContentsMargins(4, 2, 4, 2);
    filterTextField_ = new FilterTextField(listSide);
    filterTextField_->setPlaceholderString(QStringLiteral("Filter"));
    filterTextField_->setDelegate(this);
    filterTextField_->hide();
    bar->addWidget(filterTextField_, 1);
    // While the filter field is hidden, this spacer takes the free width and keeps the layout
    // button at the right edge. Once the field is shown, its stretch factor of 1 wins over the 0
    // here and the field gets that width.
    bar->addStretch(0);
    layoutButton_ = new QToolButton(listSide);
    layoutButton_->setIcon(NamedImage::image(QStringLiteral("NSListViewTemplate")));
    layoutButton_->setToolTip(QStringLiteral("File list layout"));
    layoutButton_->setAccessibleName(QStringLiteral("File list layout"));
    layoutButton_->setPopupMode(QToolButton::InstantPopup);
    auto* layoutMenu = new QMenu(layoutButton_);
    layoutButton_->setMenu(layoutMenu);
    // The menu is filled just before it opens, so its items are made from the current defaults and
    // need no updating when a setting changes.
    QObject::connect(layoutMenu, &QMenu::aboutToShow, layoutMenu, [this] { rebuildLayoutMenu(); });
    bar->addWidget(layoutButton_);
    listLayout->addLayout(bar);
    fileListView_ = new FileListView(listSide, &defaults_);
    fileListView_->outlineView()->setAccessibleName(QStringLiteral("Changed Files"));
    fileListView_->setDelegate(this);
    listLayout->addWidget(fileListView_, 1);
    fileDiffView_ = new FileDiffView(splitter);
    fileDiffView_->target = mode_ == RevisionDetailsControllerMode::detachedWindow
                                ? TextDiffView::Target::separateRevision
                                : TextDiffView::Target::revision;
    // Repeats the read for the current selection, this time with loadLargeFiles set. Later
    // selections go through updateDiff and start again with the limit in force.
    fileDiffView_->onShowLargeUntrackedChanges = [this] { loadSelectedDiff(true); };
    // The outer callback is looked up when the menu item is used, not now, so the owner may set
    // showHistoryForSelectedLines after the view has been built.
    fileDiffView_->showHistoryForSelectedLines = [this](DiffTextView& textView, const ChangedFile& file) {
        if (showHistoryForSelectedLines)
            showHistoryForSelectedLines(textView, file);
    };
    splitter->addWidget(listSide);
    splitter->addWidget(fileDiffView_);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    // The list starts with a quarter of the width, 260 of 1040, and the stretch factors favor the
    // diff when the window grows.
    splitter->setSizes({260, 780});
    layout->addWidget(splitter, 1);

    // The weak pointer expires when the controller's members are destroyed. It is captured by
    // value because the callback runs long after this function has returned.
    const std::weak_ptr<int> living = lifetime_;
    updateFilter_ = DelayedAction<QString>::create(0.3, [this, living](const QString& text) {
        if (!living.lock() || !fileListView_)
            return;
        // The filter string has to be in place before the reload, which passes the same files back
        // to the list so that they are filtered anew.
        fileListView_->setFilterString(text);
        fileListView_->reloadItems(fileListView_->dataSource()->changedFiles(), true, true);
    });
    auto* find = new QShortcut(QKeySequence::Find, view_);
    // Limits the shortcut to focus inside this tab, so other parts of the window can have their
    // own Find.
    find->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(find, &QShortcut::activated, view_, [this] { showFilterPanel(); });

    ChangedFileOutlineView* outline = fileListView_->outlineView();
    const std::weak_ptr<int> keysAlive = lifetime_;
    // The capture copies the list's own handler before the assignment replaces it. The list
    // therefore sees each key first, and the tab's keyDown gets only what the list has not
    // handled.
    outline->onKeyDown = [this, keysAlive, listKeys = outline->onKeyDown](QKeyEvent& event) {
        if (listKeys && listKeys(event))
            return true;
        return keysAlive.lock() && keyDown(event);
    };
    // Qt emits customContextMenuRequested only under this policy.
    outline->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(outline, &QWidget::customContextMenuRequested, outline,
                     [this](const QPoint& position) { showContextMenu(position); });

    const std::weak_ptr<int> alive = lifetime_;
    // Registers one member function as the handler of one setting. The inner lambda copies the
    // handler and the weak pointer, since the references of the outer lambda end with setupView.
    auto on = [&](const auto& setting, void (RevisionChangesTabController::*handler)()) {
        observers_.push_back(defaults_.observe(setting, [this, alive, handler](const Notification&) {
            if (alive.lock())
                (this->*handler)();
        }));
    };
    on(Settings::diffIgnoreWhitespaces, &RevisionChangesTabController::updateDiff);
    // The lines of context share their notice with the entire-file switches.
    on(Settings::contextSize, &RevisionChangesTabController::updateDiff);
    on(Settings::fileListLayout, &RevisionChangesTabController::applyFileListLayout);
    // The observer reports only later changes, so the stored layout is applied once by hand.
    applyFileListLayout();
}

void RevisionChangesTabController::showFilterPanel() {
    // The shortcut needs a built view anyway, but a direct caller may come before the first
    // view(), when filterTextField_ is still null.
    view();
    filterTextField_->show();
    filterTextField_->textField()->setFocus();
}

void RevisionChangesTabController::hideFilterPanel() {
    if (!isFilterPanelShown())
        return;
    filterTextField_->hide();
    // Focus returns to the list so that its keys, and those of keyDown, work again at once.
    fileListView_->outlineView()->setFocus();
}

void RevisionChangesTabController::toggleFilterPanel() {
    if (!isFilterPanelShown())
        showFilterPanel();
    else
        // Hides the panel through the delegate and reports the empty text, so every file shows again.
        filterTextField_->clear();
}

bool RevisionChangesTabController::keyDown(const QKeyEvent& event) {
    // The Enter key of the numeric keypad arrives with KeypadModifier set. Without masking it, the
    // next test would reject that key as a modified one. Ctrl+Space, for example, still has a
    // modifier left and is passed on.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier)
        return false;
    switch (event.key()) {
    case Qt::Key_Escape:
        if (!isFilterPanelShown())
            return false;
        toggleFilterPanel();
        return true;
    case Qt::Key_Space:
        if (mode_ != RevisionDetailsControllerMode::detachedWindow && target_ && toggleRevisionPopUp)
            toggleRevisionPopUp(target_);
        // Handled even when no pop-up is toggled, so Space goes no further.
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (const auto item = currentItem(); item && item->isFile() && target_ && showInSeparateWindow &&
                                             (mode_ == RevisionDetailsControllerMode::mainWindow ||
                                              mode_ == RevisionDetailsControllerMode::interactiveRebase))
            showInSeparateWindow(target_, item->changedFile->path());
        return false;
    default:
        return false;
    }
}

void RevisionChangesTabController::filterTextDidChange(FilterTextField* field) {
    // Hands over the text as it is now; the delayed action receives that copy and does not read
    // the field again.
    if (updateFilter_)
        updateFilter_->schedule(field->textField()->text());
}

void RevisionChangesTabController::rebuildLayoutMenu() {
    QMenu* menu = layoutButton_->menu();
    // Without clearing, each opening would append another set of the same items.
    menu->clear();
    addFileListLayoutItems(*menu, defaults_);
}

void RevisionChangesTabController::applyFileListLayout() {
    if (!fileListView_)
        return;
    fileListView_->outlineView()->setLayoutMode(ChangedFileOutlineView::storedLayoutMode(defaults_));
    fileListView_->reloadItems(fileListView_->dataSource()->changedFiles(), true, false);
}

// Only replaces the three pointers: the list is not reloaded and no diff is read, which is left to
// the caller.
void RevisionChangesTabController::setShown(std::shared_ptr<const GitModule> gitModule,
                                            std::shared_ptr<const FullRevisionDetails> fullRevisionDetails,
                                            std::shared_ptr<const RevisionDiffTarget> target) {
    gitModule_ = std::move(gitModule);
    fullRevisionDetails_ = std::move(fullRevisionDetails);
    target_ = std::move(target);
}

void RevisionChangesTabController::show(std::shared_ptr<const GitModule> gitModule,
                                        std::shared_ptr<const FullRevisionDetails> fullRevisionDetails,
                                        std::shared_ptr<const RevisionDiffTarget> target,
                                        std::optional<QString> fileToSelect) {
    view();
    // Stored before the list reloads. If the reload reports a selection change, loadSelectedDiff
    // then already reads against the new module and target, not the previous commit's.
    setShown(std::move(gitModule), std::move(fullRevisionDetails), std::move(target));
    // Missing details give an empty list, so no files of the previous commit stay behind.
    fileListView_->reloadItems(fullRevisionDetails_ ? fullRevisionDetails_->changedFiles()
                                                    : FullRevisionDetails::ChangedFiles{},
                               true, false);
    if (fileToSelect)
        fileListView_->selectFile(*fileToSelect);
    else if (fileListView_->selectedRows().isEmpty())
        fileListView_->selectFirstFile();
    else
        // The same rows stay selected, but they are another commit's files now.
        updateDiff();
}

std::vector<FileListView::Component> RevisionChangesTabController::actedOn(int clickedRow) const {
    if (!fileListView_)
        return {};
    return fileListView_->components(fileListView_->selectedItemIndexes(clickedRow));
}

// The fallback to the selected rows matters for callers without a click, such as
// fileListViewOpenExternalDiff. The result is nullopt when neither source yields a component.
std::optional<FileListView::Component> RevisionChangesTabController::currentItem(int clickedRow) const {
    auto components = actedOn(clickedRow);
    if (components.empty() && fileListView_)
        components = fileListView_->components(fileListView_->selectedRows());
    if (components.empty())
        return std::nullopt;
    return components.front();
}

// Cancels the running read, then either empties the diff view or schedules a new read for the
// first selected file.
void RevisionChangesTabController::loadSelectedDiff(bool loadLargeFiles) {
    if (!gitModule_ || !target_ || !fileDiffView_)
        return;
    if (diffJob_) {
        diffJob_->monitor().cancel();
        diffJob_.reset();
    }
    // Raised before the early returns below, so that selecting a folder also invalidates a read in
    // progress. Example: file A is read as generation 4, then B is selected and makes it 5; when
    // A's result arrives, 4 differs from 5 and it is dropped.
    const uint64_t generation = ++diffGeneration_;
    const auto components = fileListView_->components(fileListView_->selectedRows());
    fileDiffView_->gitModule = gitModule_;
    fileDiffView_->jobQueue = host_.queue();
    // Only the first selected component counts. With a folder in front, or nothing selected, the
    // old diff is removed and no job is started.
    if (components.empty() || !components.front().isFile()) {
        fileDiffView_->content.reset();
        fileDiffView_->reloadDiff();
        return;
    }
    const std::shared_ptr<JobQueue> queue = host_.queue();
    if (!queue)
        return;
    const int contextSize = static_cast<int>(defaults_.value(Settings::contextSize));
    const bool ignoreWhitespaces = defaults_.value(Settings::diffIgnoreWhitespaces);
    // Detached windows have their own entire-file switch, so changing it there leaves the other
    // windows' setting alone.
    const bool entireFile = defaults_.value(mode_ == RevisionDetailsControllerMode::detachedWindow
                                                ? Settings::separateRevisionDiffShowEntireFile
                                                : Settings::diffShowEntireFile);
    // The host may leave tabWidth unset; tabs are then 4 columns wide.
    const int tabWidth = host_.tabWidth ? host_.tabWidth() : 4;
    const std::weak_ptr<int> alive = lifetime_;
    // Everything the read needs is captured by value, so the job never touches members from its
    // own thread. The shared pointers keep the module, target and file alive even if show replaces
    // them meanwhile.
    auto job = Job::create(QStringLiteral("Revision file diff"), Job::Flags(),
                           [this, alive, generation, module = gitModule_, target = target_,
                            file = components.front().changedFile, contextSize, ignoreWhitespaces, entireFile,
                            tabWidth, loadLargeFiles](JobMonitor& monitor) {
                               auto result = GetRevisionFileChangesGitCommand::execute(
                                   module, *target, file, contextSize, ignoreWhitespaces, entireFile, monitor,
                                   loadLargeFiles);
                               // A canceled read may have stopped early, so its result is not
                               // passed on.
                               if (monitor.state() == JobMonitorState::canceled)
                                   return;
                               // The job only carries the this pointer along. It is first used on
                               // the main thread, after the lifetime_ test, which cannot race with
                               // the destructor because that runs on the same thread.
                               runOnMain([this, alive, generation, tabWidth, result = std::move(result)] {
                                   // The latest selection wins, not the last read to finish.
                                   if (!alive.lock() || generation != diffGeneration_ || !fileDiffView_)
                                       return;
                                   // The matching generation shows that diffJob_ is still this
                                   // job, so it is this job and not a newer one that gets
                                   // released.
                                   diffJob_.reset();
                                   fileDiffView_->tabWidth = tabWidth;
                                   fileDiffView_->content = result;
                                   fileDiffView_->reloadDiff();
                               });
                           });
    // Stored before scheduling, so a job that finishes quickly cannot have its reset undone by a
    // later assignment.
    diffJob_ = job;
    queue->schedule(job);
}

namespace {

QString componentPath(const FileListView::Component& component) {
    return component.isFile() ? component.changedFile->path() : component.folderPath;
}

// Joins the work tree and the relative path: /work/repo and src/a.cpp give /work/repo/src/a.cpp.
// Without a module the path stays relative.
QString fullPath(const GitModule* gitModule, const FileListView::Component& component) {
    const QString path = componentPath(component);
    return gitModule ? gitWorkTree(*gitModule) + QLatin1Char('/') + path : path;
}

void copyPaths(const GitModule* gitModule, const std::vector<FileListView::Component>& components,
               bool full) {
    QStringList paths;
    for (const auto& component : components)
        paths.push_back(full ? fullPath(gitModule, component) : componentPath(component));
    // One path per line with no newline after the last. An empty list of components replaces the
    // clipboard's text with an empty one.
    QApplication::clipboard()->setText(paths.join(QLatin1Char('\n')));
}

} // namespace

std::vector<RevisionChangesMenuItem> RevisionChangesTabController::contextMenuItems(int clickedRow) const {
    return contextMenuItems(actedOn(clickedRow), gitModule_, target_,
                            RevisionChangesMenuInput::Place::changesList);
}

// Gathers the state the menu depends on into one input and leaves the choice of items to
// RevisionChangesMenuModel::build. It reads no selection of its own, which lets it serve
// components shown outside this list.
std::vector<RevisionChangesMenuItem> RevisionChangesTabController::contextMenuItems(
    std::vector<FileListView::Component> components, const std::shared_ptr<const GitModule>& gitModule,
    std::shared_ptr<const RevisionDiffTarget> target, RevisionChangesMenuInput::Place place) const {
    RevisionChangesMenuInput input;
    input.place = place;
    input.components = std::move(components);
    // The parameter is empty after this move, so the code below has to use input.target.
    input.target = std::move(target);
    input.hasGitModule = gitModule != nullptr;
    // Without repository data the LFS fields keep their defaults and no custom commands are
    // offered.
    if (const auto data = host_.data()) {
        input.hasRepositoryData = true;
        input.gitLfsInitialized = data->gitLfsInitialized();
        input.lfsLockingRemote = supportsLfsLocking(*data);
        // The file commands of one row, a file or a folder, get its path at the commit.
        if (input.components.size() == 1 && input.target && gitModule)
            input.customCommands = RevisionChangesMenuModel::customCommandItems(
                *data, gitModule, CustomCommand::Target::file,
                CustomCommandEnvironment::RepositoryFileParameter{componentPath(input.components.front()),
                                                                  input.target->sha()});
    }
    input.hasDefaultApplication = hasDefaultApplication;
    input.editors = editors;
    return RevisionChangesMenuModel::build(input);
}

void RevisionChangesTabController::showContextMenu(const QPoint& position) {
    ChangedFileOutlineView* outline = fileListView_->outlineView();
    const QModelIndex index = outline->indexAt(position);
    // An item's row is looked up from the pointer stored in its index. A click below the last
    // item, or on an item without a row, becomes -1.
    const int clickedRow =
        index.isValid()
            ? fileListView_->rowForItem(static_cast<const FileListViewItem*>(index.internalPointer()))
                  .value_or(-1)
            : -1;
    QMenu menu(outline);
    RevisionChangesMenuModel::toMenu(
        contextMenuItems(clickedRow), menu,
        [this, clickedRow](const RevisionChangesMenuItem& item) { runMenuAction(item, clickedRow); });
    // exec returns only once the menu has closed, so the menu can live on the stack and the
    // captured clickedRow still applies when an action runs. The position is relative to the
    // viewport, not to the outline's frame.
    menu.exec(outline->viewport()->mapToGlobal(position));
}

void RevisionChangesTabController::runMenuAction(const RevisionChangesMenuItem& item, int clickedRow) {
    runMenuAction(item, actedOn(clickedRow), gitModule_, target_);
}

// Carries out the clipboard, desktop and file-tree actions here and forwards the rest. It uses
// only its arguments, not the tab's own module and target, so a caller can act on another list.
void RevisionChangesTabController::runMenuAction(const RevisionChangesMenuItem& item,
                                                 const std::vector<FileListView::Component>& components,
                                                 const std::shared_ptr<const GitModule>& gitModule,
                                                 const std::shared_ptr<const RevisionDiffTarget>& target) {
    const Action action = item.action;
    switch (action) {
    case Action::copyPath:
    case Action::copyFullPath:
        copyPaths(gitModule.get(), components, action == Action::copyFullPath);
        return;
    case Action::open: {
        // The working-tree files, also for a commit's list.
        QStringList paths;
        for (const auto& component : components)
            paths.push_back(fullPath(gitModule.get(), component));
        DesktopOpen::openWithDefaultApplication(paths);
        return;
    }
    case Action::showInFileManager: {
        // The file manager selects the files.
        QStringList paths;
        for (const auto& component : components)
            paths.push_back(fullPath(gitModule.get(), component));
        // With no component to reveal, as after a click on the empty part of the list, the
        // module's own path is shown instead.
        if (paths.isEmpty() && gitModule)
            paths.push_back(gitModule->path());
        DesktopOpen::revealInFileManager(paths);
        return;
    }
    case Action::showInFileTree:
        if (!components.empty() && showInFileTree)
            showInFileTree(componentPath(components.front()));
        return;
    default:
        // An action that is forwarded needs a handler, a module and a target; if one is missing,
        // nothing happens.
        if (fileAction && gitModule && target)
            fileAction(item, components);
        return;
    }
}

void RevisionChangesTabController::fileListViewCopy(FileListView* list, bool optionKeyPressed) {
    // Full paths need a work tree. Without a module fullPath would return relative paths, so the
    // clipboard is emptied instead.
    if (optionKeyPressed && !gitModule_) {
        QApplication::clipboard()->setText(QString());
        return;
    }
    copyPaths(gitModule_.get(), list->components(list->selectedRows()), optionKeyPressed);
}

void RevisionChangesTabController::fileListViewSelectionDidChange(FileListView*) {
    updateDiff();
}

// Acts on submodules only; a double click on an ordinary file or a folder does nothing here.
void RevisionChangesTabController::fileListViewDidDoubleClickRow(FileListView* list, int row) {
    const auto components = list->components({row});
    if (components.size() == 1 && components.front().isFile() &&
        components.front().changedFile->isSubmodule() && fileAction && gitModule_ && target_)
        fileAction(RevisionChangesMenuItem::of(Action::openSubmodule, components.front().changedFile->path()),
                   components);
}

// Compares one file even when several are selected, because currentItem returns just the first
// component.
void RevisionChangesTabController::fileListViewOpenExternalDiff(FileListView*) {
    const auto item = currentItem();
    if (item && item->isFile() && fileAction && gitModule_ && target_)
        fileAction(RevisionChangesMenuItem::of(Action::externalDiff), {*item});
}

void RevisionChangesTabController::fileListViewOpenFile(FileListView*) {
    if (gitModule_)
        runMenuAction(RevisionChangesMenuItem::of(Action::open), -1);
}

void RevisionChangesTabController::fileListViewCommandUpArrow(FileListView*) {
    // The text view is looked up at each key press, so no pointer to it can go stale. If the diff
    // view holds no text view at the moment, the key has no effect.
    if (TextDiffView* host = fileDiffView_ ? fileDiffView_->textDiffView() : nullptr)
        if (auto* text = host->findChild<DiffTextView*>())
            scrollToPreviousChange(text);
}

void RevisionChangesTabController::fileListViewCommandDownArrow(FileListView*) {
    if (TextDiffView* host = fileDiffView_ ? fileDiffView_->textDiffView() : nullptr)
        if (auto* text = host->findChild<DiffTextView*>())
            scrollToNextChange(text);
}
