/*
 * Builds the window that lists a path's commits beside the diff of the selection, and keeps tree,
 * timeline and diff in step. create() assembles and connects the widgets, then loadHistory() reads
 * the commits on the job queue and hands them to historyLoaded() on the main thread. That fills
 * rows_, the table linking tree rows to revision items, which selection, menus and clicks look up.
 * A selection change ends in selectionChanged(), which rebuilds selectedRevisions_ before
 * showDiff() and updateTimeline() read it. Background results check on the main thread that the
 * controller still exists before they touch it.
 */
#include "Controllers/BlameHistory/FileHistoryWindowController.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Controllers/Shared/MenuEntry.h"
#include "Controls/ClosingReportWindow.h"
#include "Controls/FileTypeIconService.h"
#include "Controls/FilepathLabel.h"
#include "Extensions/Foundation/SharedDateFormatters.h"
#include "Git/Commands/Revision/GetRevisionFileChangesGitCommand.h"
#include "Platform/MainThread.h"
#include "Platform/NamedImage.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/Hosting/AvatarManager.h"
#include "Services/Theme.h"
#include "UI/Blame/FileHistoryOutlineView.h"
#include "UI/Blame/FileHistoryRowDelegate.h"
#include "UI/Diff/FileDiffView.h"
#include "UI/FileContent/FallbackContainerView.h"
#include "UI/Search/RevisionTimelineView.h"

namespace {

// The order matters: subjectColumn stays first as the one visible column, the header labels in
// create() follow the same sequence, and columnCount stays last because it serves as the count and
// as the loop bound.
enum Column { subjectColumn, authorColumn, dateColumn, commitColumn, pathColumn, columnCount };

// Stores most values twice: as text in the hidden columns, and as roles on the subject column,
// where the delegate and eventFilter() look. The item must hold a revision, since it is
// dereferenced unchecked.
void fillCommitColumns(QTreeWidgetItem& row, const RevisionItem& item) {
    using Delegate = FileHistoryRowDelegate;
    const Revision& revision = *item.revision->revision();
    const RevisionHeader& header = revision.header();
    row.setText(subjectColumn, header.message);
    row.setData(subjectColumn, Delegate::hasBodyRole, header.hasBody);
    // Stored as an int so it fits in a QVariant; eventFilter() casts it back to decide where the
    // row's button lies.
    row.setData(
        subjectColumn, Delegate::rowRole,
        int(item.kind == RevisionItem::Kind::folder ? Delegate::Row::folderCommit : Delegate::Row::commit));
    // Without an author the texts, roles and tooltip stay unset, and the tooltip copied to the
    // subject column below is then empty.
    if (header.author) {
        row.setText(authorColumn, header.author->name());
        row.setToolTip(authorColumn, header.author->name() + QStringLiteral(" <") + header.author->email() +
                                         QLatin1Char('>'));
        row.setData(subjectColumn, Delegate::authorNameRole, header.author->name());
        row.setData(subjectColumn, Delegate::authorEmailRole, header.author->email());
    }
    row.setText(dateColumn, mediumDateText(header.authorDate));
    row.setData(subjectColumn, Delegate::dateRole, mediumDateText(header.authorDate));
    row.setText(commitColumn, FileHistoryModel::shortSha(revision.sha()));
    row.setData(subjectColumn, Delegate::shortShaRole, FileHistoryModel::shortSha(revision.sha()));
    // The painted row carries the whole commit: the tooltips of its avatar (the item's own), its date and
    // its button.
    row.setToolTip(subjectColumn, row.toolTip(authorColumn));
    row.setData(subjectColumn, Delegate::dateToolTipRole, mediumDateShortTimeText(header.authorDate));
    row.setData(subjectColumn, Delegate::openToolTipRole,
                QStringLiteral("Open '") + FileHistoryModel::shortSha(revision.sha()) +
                    QStringLiteral("' in separate window"));
}

// Serves commit rows as well as file rows, so it leaves the subject text and the row kind alone;
// historyLoaded() sets both for file rows.
void fillFileColumns(QTreeWidgetItem& row, const ChangedFile& file) {
    using Delegate = FileHistoryRowDelegate;
    row.setText(pathColumn, file.path());
    row.setData(subjectColumn, Delegate::pathRole, file.path());
    row.setData(subjectColumn, Delegate::changeTypeRole, int(file.changeType()));
    row.setData(subjectColumn, Delegate::submoduleRole, file.isSubmodule());
}

} // namespace

// A null defaults selects the standard store. Widgets are built and connected before loadHistory()
// runs at the end, because historyLoaded() and showError() use them without null checks.
FileHistoryWindowController* FileHistoryWindowController::create(Input input, Actions actions,
                                                                 UserDefaults* defaults) {
    UserDefaults& store = defaults ? *defaults : UserDefaults::standard();
    auto* controller = new FileHistoryWindowController(std::move(input), std::move(actions), store);
    auto* window = &controller->makeWindow(QStringLiteral("HistoryWindow"));
    // Refers to the controller's own copy, as the input parameter has already been moved from.
    const FileHistoryMode& mode = controller->input_.mode;
    window->setWindowTitle(FileHistoryModel::windowTitle(mode.path));

    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QWidget(window);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 4, 8, 4);
    auto* icon = new QLabel(bar);
    const bool submodule =
        std::any_of(controller->input_.submodules.begin(), controller->input_.submodules.end(),
                    [&mode](const Submodule& item) { return item.path() == mode.path; });
    const QString name = mode.path.section(QLatin1Char('/'), -1);
    // For "src/main.cpp" the name is "main.cpp", the dot is at 4 and the suffix is "cpp". A
    // leading dot (".gitignore", index 0) or no dot (index -1) fails dot > 0 and gives an empty
    // suffix.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The submodule test comes first, so a submodule path gets its own icon whatever the mode's
    // kind says.
    icon->setPixmap((submodule ? FileTypeIconService::shared().submoduleIcon()
                     : mode.kind == FileHistoryMode::Kind::directory
                         ? FileTypeIconService::shared().folderIcon()
                         : FileTypeIconService::shared().icon(dot > 0 ? name.mid(dot + 1) : QString()))
                        .pixmap(16, 16));
    controller->filepathLabel_ = new FilepathLabel(bar);
    controller->filepathLabel_->setFilepath(mode.path);
    controller->targetReferenceImageView_ = new QLabel(bar);
    controller->targetReferenceImageView_->setObjectName(QStringLiteral("TargetReferenceImage"));
    controller->targetReferenceImageView_->setPixmap(NamedImage::image(controller->input_.startIsTag
                                                                           ? Theme::shared().resourceTag
                                                                           : Theme::shared().resourceBranch)
                                                         .pixmap(16, 16));
    controller->targetReferenceLabel_ = new QLabel(controller->input_.startName, bar);
    for (QLabel* reference : {controller->targetReferenceImageView_, controller->targetReferenceLabel_})
        reference->setVisible(controller->input_.start.has_value());
    barLayout->addWidget(icon);
    barLayout->addWidget(controller->filepathLabel_, 1);
    barLayout->addWidget(controller->targetReferenceImageView_);
    barLayout->addWidget(controller->targetReferenceLabel_);
    layout->addWidget(bar);
    controller->timeline_ = new RevisionTimelineView(window);
    layout->addWidget(controller->timeline_);

    auto* splitter = new QSplitter(Qt::Horizontal, window);
    splitter->setAccessibleName(QStringLiteral("History and Changes"));
    controller->outlineView_ = new FileHistoryOutlineView(splitter);
    QTreeWidget* outline = controller->outlineView_;
    outline->setColumnCount(columnCount);
    outline->setHeaderLabels({QStringLiteral("Subject"), QStringLiteral("Author"), QStringLiteral("Date"),
                              QStringLiteral("Commit"), QStringLiteral("Path")});
    // Only file mode allows several rows, so comparing two commits and the notice for three or
    // more arise there alone.
    outline->setSelectionMode(mode.kind == FileHistoryMode::Kind::file ? QAbstractItemView::ExtendedSelection
                                                                       : QAbstractItemView::SingleSelection);
    outline->setIndentation(mode.kind == FileHistoryMode::Kind::directory ? 8 : 0);
    outline->setRootIsDecorated(mode.kind == FileHistoryMode::Kind::directory);
    // A double click reveals the row's commit in the tab; it must not also fold a folder commit's files away.
    outline->setExpandsOnDoubleClick(false);
    outline->setContextMenuPolicy(Qt::CustomContextMenu);
    // One painted column; the others keep the row's values for copying and for the menus.
    outline->setItemDelegate(new FileHistoryRowDelegate(outline));
    outline->setHeaderHidden(true);
    for (int column = authorColumn; column < columnCount; ++column)
        outline->setColumnHidden(column, true);
    // Uniform heights let Qt measure one row for all. Folder mode mixes commit and file rows, so
    // there each row is measured.
    outline->setUniformRowHeights(mode.kind != FileHistoryMode::Kind::directory);
    // The open-in-window buttons are painted by the rows; their clicks are found on the viewport.
    outline->viewport()->installEventFilter(controller);
    controller->diffStack_ = new QStackedWidget(splitter);
    controller->fileDiffView_ = new FileDiffView(controller->diffStack_);
    controller->fileDiffView_->gitModule = controller->input_.gitModule;
    controller->fileDiffView_->jobQueue = controller->jobQueue_;
    controller->fileDiffView_->target = TextDiffView::Target::history;
    // Repeats the current diff with the size limit lifted. The permission is not stored: the next
    // selection or settings change goes through showDiff() with its default of false.
    controller->fileDiffView_->onShowLargeUntrackedChanges = [controller] {
        controller->showDiff(controller->actions_.tabWidth ? controller->actions_.tabWidth() : 4, true);
    };
    // Both notices share this container, the second page of the stack; showDiff() and showError()
    // pick one with setFallbackView() and then switch the page.
    controller->noticeContainer_ = new FallbackContainerView(controller->diffStack_);
    controller->selectionNotice_ = new FallbackView(controller->noticeContainer_);
    controller->errorNotice_ = new FallbackView(controller->noticeContainer_);
    controller->selectionNotice_->hide();
    controller->errorNotice_->hide();
    controller->diffStack_->addWidget(controller->fileDiffView_);
    controller->diffStack_->addWidget(controller->noticeContainer_);
    splitter->setStretchFactor(1, 2);
    // The first widths add up to 1100, the default window width used below when no frame is kept.
    splitter->setSizes({420, 680});
    layout->addWidget(splitter, 1);

    QObject::connect(outline, &QTreeWidget::itemSelectionChanged, controller,
                     [controller] { controller->selectionChanged(); });
    QObject::connect(
        outline, &QTreeWidget::itemDoubleClicked, controller, [controller](QTreeWidgetItem* row, int) {
            const auto item = controller->itemOf(row);
            if (!item || !controller->actions_.revealInMainWindow)
                return;
            // Uses the file's path as recorded in that commit, and the window's path for a row
            // without a changed file. actions_ is read at click time, so callbacks replaced
            // through setActions() take effect here.
            controller->actions_.revealInMainWindow(
                item->sha(), item->changedFile ? item->changedFile->path() : controller->input_.mode.path);
        });
    QObject::connect(
        outline, &QWidget::customContextMenuRequested, controller, [controller](const QPoint& position) {
            // The position is in viewport coordinates, which itemAt() expects and which the
            // viewport maps to the screen below. Over empty space there is no item, and the menu
            // then acts on the selection.
            const auto clicked = controller->itemOf(controller->outlineView_->itemAt(position));
            if (std::unique_ptr<QMenu> menu = controller->contextMenu(clicked); menu && !menu->isEmpty())
                menu->exec(controller->outlineView_->viewport()->mapToGlobal(position));
        });
    AvatarManager::repaintWhenAvatarsArrive(*outline->viewport());
    const QPointer<FileHistoryWindowController> self(controller);
    // The notification's content is ignored because showDiff() reads the settings afresh. The
    // guarded pointer covers a notice that arrives after the controller is gone.
    const auto reload = [self](const Notification&) {
        if (self)
            self->reloadDiff();
    };
    // The lines of context share their notice with the entire-file switches.
    controller->observers_.push_back(controller->defaults_.observe(Settings::diffIgnoreWhitespaces, reload));
    controller->observers_.push_back(controller->defaults_.observe(Settings::contextSize, reload));
    controller->closeWithCloseKey();
    if (!window->keepFrame(store, frameAutosaveName()))
        window->resize(1100, 750);
    controller->loadHistory();
    return controller;
}

// Keeps a reference to defaults, so the store must outlive the controller.
FileHistoryWindowController::FileHistoryWindowController(Input input, Actions actions, UserDefaults& defaults)
    : input_(std::move(input))
    , actions_(std::move(actions))
    , defaults_(defaults) {}

// Stops a diff still being read. A result already on its way to the main thread is dropped there
// by the guarded pointer.
FileHistoryWindowController::~FileHistoryWindowController() {
    if (showDiffJob_)
        showDiffJob_->monitor().cancel();
}

// Without a repository or commit store nothing is scheduled: the list stays empty and isLoaded()
// stays false.
void FileHistoryWindowController::loadHistory() {
    if (!input_.gitModule || !input_.commitStore)
        return;
    const QPointer<FileHistoryWindowController> self(this);
    // The job captures copies of all it needs, so the worker never reads the controller's members.
    // The guarded pointer is only carried along and is tested on the main thread, where the
    // controller lives.
    auto job = Job::create(
        QStringLiteral("Load history for '") + input_.mode.path + QLatin1Char('\''), Job::Flags(),
        [self, module = input_.gitModule, store = input_.commitStore, submodules = input_.submodules,
         mode = input_.mode, start = input_.start](JobMonitor& monitor) {
            auto load = FileHistoryModel::loadFileHistory(*module, submodules, mode, start, *store);
            if (monitor.state() == JobMonitorState::canceled)
                return;
            // The closure is mutable so that the loaded history can be moved once more, into
            // historyLoaded(), instead of being copied.
            runOnMain([self, load = std::move(load)]() mutable {
                if (!self)
                    return;
                // Set for success and failure alike, and before either handler runs, so isLoaded()
                // is already true while the first selection is made.
                self->loaded_ = true;
                if (!load)
                    self->showError(load.error());
                else
                    self->historyLoaded(std::move(*load));
            });
        });
    jobQueue_->schedule(job);
}

// Makes one top-level row per revision in the order given. Hunk mode depends on this: showDiff()
// uses the row's top-level index to find its patch in patches_, so rows must not be sorted or left
// out.
void FileHistoryWindowController::historyLoaded(FileHistoryModel::Load load) {
    revisions_ = std::move(load.revisions);
    patches_ = std::move(load.patches);
    timeline_->setRevisions(load.history);
    // rows_ holds raw pointers to items that clear() deletes. Emptying it first means a selection
    // signal sent during clear() finds no row to touch.
    rows_.clear();
    outlineView_->clear();
    for (const auto& item : revisions_) {
        auto* row = new QTreeWidgetItem(outlineView_);
        fillCommitColumns(*row, *item);
        if (item->changedFile)
            fillFileColumns(*row, *item->changedFile);
        // Appended in display order, a folder commit before its files; selectionChanged() takes
        // the order of the selection from this.
        rows_.emplace_back(row, item);
        if (item->kind != RevisionItem::Kind::folder)
            continue;
        // A commit row of a folder is a group: only its files can be selected.
        row->setFlags(row->flags() & ~Qt::ItemIsSelectable);
        // Shows the fold arrow even for a folder commit that has no file rows.
        row->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        for (const auto& file : item->subItems) {
            auto* child = new QTreeWidgetItem(row);
            child->setText(subjectColumn, file->changedFile ? file->changedFile->path() : QString());
            child->setData(subjectColumn, FileHistoryRowDelegate::rowRole,
                           int(FileHistoryRowDelegate::Row::file));
            if (file->changedFile)
                fillFileColumns(*child, *file->changedFile);
            rows_.emplace_back(child, file);
        }
    }
    // Comes after the loop because it expands the rows that exist at the time of the call.
    outlineView_->expandAll();
    outlineView_->header()->setStretchLastSection(true);
    // With no item to select, for which null is returned, no diff is started. Otherwise
    // selectItems() also loads the diff and marks the timeline.
    if (const auto first = FileHistoryModel::itemToSelect(revisions_, input_.revisionToSelect)) {
        selectItems({first});
        if (QTreeWidgetItem* row = rowOf(first))
            outlineView_->scrollToItem(row);
    }
}

// Compares pointers without dereferencing them, so a null row, such as a click below the last one,
// simply gives null.
std::shared_ptr<RevisionItem> FileHistoryWindowController::itemOf(QTreeWidgetItem* row) const {
    for (const auto& [candidate, item] : rows_)
        if (candidate == row)
            return item;
    return nullptr;
}

// Matches by object identity, not by sha: an equal item that is not the one loaded into the tree
// has no row and gives null.
QTreeWidgetItem* FileHistoryWindowController::rowOf(const std::shared_ptr<RevisionItem>& item) const {
    for (const auto& [row, candidate] : rows_)
        if (candidate == item)
            return row;
    return nullptr;
}

void FileHistoryWindowController::selectItems(const std::vector<std::shared_ptr<RevisionItem>>& items) {
    {
        // Clearing and selecting would each signal a change and start a diff of their own.
        // Blocked, any number of items leads to the single selectionChanged() call below; items
        // without a row are skipped.
        const QSignalBlocker blocker(outlineView_);
        outlineView_->clearSelection();
        for (const auto& item : items)
            if (QTreeWidgetItem* row = rowOf(item))
                row->setSelected(true);
    }
    selectionChanged();
}

// The result follows the rows, not the clicks: choosing row 5 and then row 2 still puts row 2 in
// front. showDiff(), updateTimeline() and the menu treat the front item as the leading one.
void FileHistoryWindowController::selectionChanged() {
    selectedRevisions_.clear();
    // In row order, top to bottom.
    for (const auto& [row, item] : rows_)
        if (row->isSelected())
            selectedRevisions_.push_back(item);
    showDiff(actions_.tabWidth ? actions_.tabWidth() : 4);
    updateTimeline();
}

// Leaves selection and timeline as they are. Without a tabWidth callback the width is 4, as in
// selectionChanged().
void FileHistoryWindowController::reloadDiff() {
    showDiff(actions_.tabWidth ? actions_.tabWidth() : 4);
}

// Three or more items show a notice, an empty selection or one without a changed file leaves the
// pane as it is, hunk mode shows a stored patch at once, and the remaining one or two items are
// read by a job.
void FileHistoryWindowController::showDiff(int tabWidth, bool loadLargeFiles) {
    const size_t count = selectedRevisions_.size();
    if (count >= 3) {
        selectionNotice_->setTitle(FileHistoryModel::manySelectedTitle());
        selectionNotice_->setSubtitle(FileHistoryModel::manySelectedSubtitle(count));
        noticeContainer_->setFallbackView(selectionNotice_);
        diffStack_->setCurrentWidget(noticeContainer_);
        return;
    }
    if (count == 0 || !selectedRevisions_.front()->changedFile)
        return;
    if (showDiffJob_) {
        showDiffJob_->monitor().cancel();
        showDiffJob_.reset();
    }
    // Canceling alone is not enough, as the old job may already have posted its result. If
    // selection A took number 1 and B takes 2, A's late result compares 1 with 2 and is dropped.
    const uint64_t generation = ++diffGeneration_;
    diffStack_->setCurrentWidget(fileDiffView_);
    const auto file = selectedRevisions_.front()->changedFile;
    if (input_.mode.kind == FileHistoryMode::Kind::hunk) {
        const QTreeWidgetItem* row = rowOf(selectedRevisions_.front());
        // A missing row gives -1, which the range check below rejects together with an index past
        // the last patch. The const_cast is there because indexOfTopLevelItem() takes a non-const
        // pointer.
        const int index = row ? outlineView_->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(row)) : -1;
        if (index < 0 || index >= patches_.size())
            return;
        // Target, tab width and content are set before reloadDiff(), here as in the job's result,
        // so that it works on a consistent set.
        fileDiffView_->target = TextDiffView::Target::hunkHistory;
        fileDiffView_->tabWidth = tabWidth;
        fileDiffView_->content = FileHistoryModel::hunkContent(patches_[index], file, input_.gitModule);
        fileDiffView_->reloadDiff();
        return;
    }
    // The worker dereferences this, so diffTarget() has to yield a value for the one or two
    // revisions that get this far.
    const auto target = FileHistoryModel::diffTarget(selectedRevisions_);
    // The settings are read here on the main thread and captured by value, so the worker does not
    // touch defaults_.
    const int contextSize = static_cast<int>(defaults_.value(Settings::contextSize));
    const bool ignoreWhitespaces = defaults_.value(Settings::diffIgnoreWhitespaces);
    const bool entireFile = defaults_.value(Settings::diffShowEntireFile);
    const QPointer<FileHistoryWindowController> self(this);
    auto job = Job::create(QStringLiteral("Load diff for history"), Job::Flags(),
                           [self, generation, target, file, module = input_.gitModule, contextSize,
                            ignoreWhitespaces, entireFile, tabWidth, loadLargeFiles](JobMonitor& monitor) {
                               // Checked before the command, so a job canceled while queued runs
                               // no git, and again after it, so a canceled result is not posted.
                               if (monitor.state() == JobMonitorState::canceled)
                                   return;
                               auto result = GetRevisionFileChangesGitCommand::execute(
                                   module, *target, file, contextSize, ignoreWhitespaces, entireFile, monitor,
                                   loadLargeFiles);
                               if (monitor.state() == JobMonitorState::canceled)
                                   return;
                               runOnMain([self, generation, tabWidth, result = std::move(result)] {
                                   if (!self || generation != self->diffGeneration_)
                                       return;
                                   // Must follow the generation check: a stale result that reset
                                   // the handle would drop the newer job, which could then no
                                   // longer be canceled.
                                   self->showDiffJob_.reset();
                                   self->fileDiffView_->target = TextDiffView::Target::history;
                                   self->fileDiffView_->tabWidth = tabWidth;
                                   self->fileDiffView_->content = result;
                                   self->fileDiffView_->reloadDiff();
                               });
                           });
    // Kept so that the next showDiff(), the closing window or the destructor can cancel the job.
    showDiffJob_ = job;
    jobQueue_->schedule(job);
}

// Turns a left release on a painted button into a click. It acts on the release, so any selection
// change made by the press is already in selectedRevisions_ when openInSeparateWindow() reads it.
bool FileHistoryWindowController::eventFilter(QObject* watched, QEvent* event) {
    if (watched != outlineView_->viewport() || event->type() != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    QTreeWidgetItem* row = outlineView_->itemAt(mouse->position().toPoint());
    if (mouse->button() != Qt::LeftButton || !row)
        return false;
    const auto kind = static_cast<FileHistoryRowDelegate::Row>(
        row->data(subjectColumn, FileHistoryRowDelegate::rowRole).toInt());
    // The event position and the row's rectangle are both in viewport coordinates, so they compare
    // directly. A release outside the button returns false and reaches the tree as usual.
    if (!FileHistoryRowDelegate::openButtonRect(outlineView_->visualItemRect(row), kind)
             .contains(mouse->position().toPoint()))
        return false;
    openInSeparateWindow(itemOf(row));
    // Consumes the release so the tree does not handle it too.
    return true;
}

// Does nothing for a null row, a file row or an unset callback. The selection is passed along to
// help determine which file, if any, the new window is given.
void FileHistoryWindowController::openInSeparateWindow(const std::shared_ptr<RevisionItem>& row) {
    if (!row || row->kind == RevisionItem::Kind::file || !actions_.openInSeparateWindow)
        return;
    actions_.openInSeparateWindow(row->sha(), FileHistoryModel::separateWindowFile(*row, selectedRevisions_));
}

QWidget* FileHistoryWindowController::sheetHostWidget() const {
    return window();
}

std::shared_ptr<JobQueue> FileHistoryWindowController::sheetJobQueue() const {
    return jobQueue_;
}

// This window supplies no menu lock for its sheets.
std::shared_ptr<SheetMenuLock> FileHistoryWindowController::sheetMenuLock() const {
    return nullptr;
}

void FileHistoryWindowController::updateTimeline() {
    // With nothing selected nothing is marked.
    if (selectedRevisions_.empty()) {
        timeline_->setActiveRevisionShas(std::nullopt, std::nullopt);
        return;
    }
    // One selected commit gives its sha and no second, two give both with the upper row first, and
    // three or more mark only the topmost.
    timeline_->setActiveRevisionShas(
        selectedRevisions_.front()->sha(),
        selectedRevisions_.size() == 2 ? std::optional<Sha>(selectedRevisions_[1]->sha()) : std::nullopt);
}

// With A and B selected, a click on B gives both and a click on C gives C alone. A null click
// gives the selection, which may be empty.
std::vector<std::shared_ptr<RevisionItem>>
FileHistoryWindowController::clickedOrSelected(const std::shared_ptr<RevisionItem>& clicked) const {
    if (clicked &&
        std::find(selectedRevisions_.begin(), selectedRevisions_.end(), clicked) == selectedRevisions_.end())
        return {clicked};
    return selectedRevisions_;
}

std::vector<FileHistoryModel::MenuItem>
FileHistoryWindowController::menuModel(const std::shared_ptr<RevisionItem>& clicked) const {
    FileHistoryModel::MenuInput input;
    input.mode = input_.mode.kind;
    input.selected = selectedRevisions_;
    input.clickedOrSelected = clickedOrSelected(clicked);
    const auto& rows = input.clickedOrSelected;
    // The first row's file decides the path handed to the tab; without rows or a changed file it
    // is the window's own path.
    const QString path =
        !rows.empty() && rows.front()->changedFile ? rows.front()->changedFile->path() : input_.mode.path;
    // Called once mode and rows are filled in, so the callback can read them from input while
    // adding to it, and before buildMenu() uses the result.
    if (actions_.fillMenuInput)
        actions_.fillMenuInput(input, path);
    return FileHistoryModel::buildMenu(input);
}

namespace {

// Converts menu items to entries, calling itself for submenus with the same run callback. An item
// that is no separator and has no action counts as a submenu.
MenuModel entriesOf(const std::vector<FileHistoryModel::MenuItem>& items,
                    const std::function<void(const FileHistoryModel::MenuItem&)>& run) {
    MenuModel model;
    for (const auto& item : items) {
        if (item.separator) {
            model.push_back(MenuEntry::separator());
            continue;
        }
        if (item.action == FileHistoryModel::MenuItem::Action::none) {
            MenuEntry submenu = MenuEntry::menu(item.title, entriesOf(item.submenu, run));
            submenu.enabled = item.enabled;
            model.push_back(std::move(submenu));
            continue;
        }
        // Captures the item and run by value, because contextMenu() passes a temporary list that
        // is gone by the time an entry is chosen. A disabled item gets no callback.
        MenuEntry entry = item.enabled ? MenuEntry::item(item.title, [run, item] { run(item); })
                                       : MenuEntry::off(item.title);
        entry.alternate = item.alternate;
        model.push_back(std::move(entry));
    }
    return model;
}

} // namespace

std::unique_ptr<QMenu>
FileHistoryWindowController::contextMenu(const std::shared_ptr<RevisionItem>& clicked) {
    auto menu = std::make_unique<QMenu>();
    // Fixed when the menu is built and captured by its entries, so a chosen item acts on these
    // rows even if the selection changes meanwhile.
    const auto rows = clickedOrSelected(clicked);
    const QPointer<FileHistoryWindowController> self(this);
    // The alternates (the commit's information for its id) show while Alt is held.
    renderMenuFollowingAlt(
        *menu, entriesOf(menuModel(clicked), [self, rows](const FileHistoryModel::MenuItem& item) {
            if (self && self->actions_.runMenuItem)
                self->actions_.runMenuItem(item, rows);
        }));
    return menu;
}

// Reports a failed history load. An unknown git error shows git's own error output, other kinds
// their description.
void FileHistoryWindowController::showError(const ResultError& error) {
    errorNotice_->setTitle(QStringLiteral("Error"));
    errorNotice_->setSubtitle(error.is(ResultError::Kind::gitUnknownError) ? error.stdErr()
                                                                           : error.description());
    noticeContainer_->setFallbackView(errorNotice_);
    diffStack_->setCurrentWidget(noticeContainer_);
}

// Cancels at closing instead of waiting for the destructor, which may cancel the same job again.
void FileHistoryWindowController::windowWillClose() {
    if (showDiffJob_)
        showDiffJob_->monitor().cancel();
}
