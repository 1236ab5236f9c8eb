/*
 * Builds the blame window and moves it from one commit to the next. The history load fills the
 * pop-up and the timeline and selects the first commit; after that the pop-up, a click on an id
 * and the back and forward buttons send a BlameArgs through refreshBlameAction_ to refreshBlame,
 * which loads the blame in a job, and blameLoaded shows the diff and the gutter's rows. Jobs work
 * on copies and return through runOnMain. requestGeneration_ tells the current request from
 * replaced ones, and blameItems_ must stay parallel to the gutter's rows.
 */
#include "Controllers/BlameHistory/BlameWindowController.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Controllers/Shared/MenuEntry.h"
#include "Controls/ClosingReportWindow.h"
#include "Controls/FileTypeIconService.h"
#include "Controls/FilepathLabel.h"
#include "Extensions/Foundation/SharedDateFormatters.h"
#include "Platform/MainThread.h"
#include "Platform/UserDefaults.h"
#include "UI/Blame/BlameGutterView.h"
#include "UI/Diff/DiffTextView.h"
#include "UI/Diff/FileDiffView.h"
#include "UI/Diff/SplitTextDiffView.h"
#include "UI/Search/RevisionTimelineView.h"

namespace {

// The blame column needs one text line per display line: the diff never wraps here.
class BlameTextDiffView : public SplitTextDiffView {
public:
    BlameTextDiffView()
        : SplitTextDiffView(true) {
        // Set here as well as in the override, because a virtual call made while the base class is
        // being constructed does not reach this class.
        textView()->setLineWrapMode(QPlainTextEdit::NoWrap);
    }

protected:
    void applyWordWrap() override { textView()->setLineWrapMode(QPlainTextEdit::NoWrap); }
};

QString extensionOf(const QString& path) {
    const QString name = path.section(QLatin1Char('/'), -1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at position 0 does not start an extension: "a/b.tar.gz" gives "gz", while ".gitignore"
    // and "Makefile" give an empty string.
    return dot > 0 ? name.mid(dot + 1) : QString();
}

QString popUpTitle(const Revision& revision) {
    QString title = BlameModel::shortId(revision.sha()) + QLatin1Char('\t') + revision.header().message;
    const QString date = mediumDateText(revision.header().authorDate);
    if (!date.isEmpty())
        title += QStringLiteral(" (") + date + QLatin1Char(')');
    return title;
}

} // namespace

BlameWindowController* BlameWindowController::create(Input input, Actions actions, UserDefaults* defaults) {
    UserDefaults& store = defaults ? *defaults : UserDefaults::standard();
    auto* controller = new BlameWindowController(std::move(input), std::move(actions));
    auto* window = &controller->makeWindow(QStringLiteral("BlameWindow"));
    const QString path = controller->input_.changedFile->path();
    window->setWindowTitle(BlameModel::windowTitle(path));

    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QWidget(window);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 4, 8, 4);
    controller->iconLabel_ = new QLabel(bar);
    controller->iconLabel_->setPixmap(FileTypeIconService::shared().icon(extensionOf(path)).pixmap(16, 16));
    controller->pathLabel_ = new FilepathLabel(bar);
    controller->pathLabel_->setFilepath(path);
    controller->pathLabel_->setObjectName(QStringLiteral("BlameFilepathLabel"));
    controller->busyIndicator_ = new QProgressBar(bar);
    // An empty range makes Qt draw the bar as a moving busy indicator without a percentage.
    controller->busyIndicator_->setRange(0, 0);
    controller->busyIndicator_->setMaximumWidth(60);
    controller->busyIndicator_->setTextVisible(false);
    controller->revisionsPopUp_ = new QComboBox(bar);
    controller->revisionsPopUp_->setMinimumContentsLength(40);
    controller->revisionsPopUp_->setEnabled(false);
    controller->backButton_ = new QToolButton(bar);
    controller->backButton_->setArrowType(Qt::LeftArrow);
    controller->backButton_->setToolTip(QStringLiteral("Back"));
    controller->forwardButton_ = new QToolButton(bar);
    controller->forwardButton_->setArrowType(Qt::RightArrow);
    controller->forwardButton_->setToolTip(QStringLiteral("Forward"));
    barLayout->addWidget(controller->iconLabel_);
    barLayout->addWidget(controller->pathLabel_, 1);
    barLayout->addWidget(controller->busyIndicator_);
    barLayout->addWidget(controller->backButton_);
    barLayout->addWidget(controller->forwardButton_);
    barLayout->addWidget(controller->revisionsPopUp_);
    layout->addWidget(bar);
    controller->timeline_ = new RevisionTimelineView(window);
    layout->addWidget(controller->timeline_);

    auto* body = new QWidget(window);
    auto* bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    // Created before the gutter, which is given its text view. It starts without a parent and gets
    // body as its parent when the layout takes it in.
    controller->textDiffControl_ = new BlameTextDiffView;
    controller->gutter_ = new BlameGutterView(controller->textDiffControl_->textView(), body);
    bodyLayout->addWidget(controller->gutter_);
    bodyLayout->addWidget(controller->textDiffControl_, 1);
    controller->notice_ = new FallbackView(body);
    controller->notice_->hide();
    bodyLayout->addWidget(controller->notice_, 1);
    layout->addWidget(body, 1);

    // Callbacks that are not Qt connections have no receiver to cut them off, so they hold this
    // guarded pointer and test it. The connections below name controller as their context and end
    // with it.
    const QPointer<BlameWindowController> self(controller);
    controller->refreshBlameAction_ = DelayedAction<BlameArgs>::create(0.1, [self](const BlameArgs& args) {
        if (self)
            self->refreshBlame(args);
    });
    QObject::connect(controller->revisionsPopUp_, qOverload<int>(&QComboBox::activated), controller,
                     [controller](int index) { controller->revisionChosen(index); });
    QObject::connect(controller->backButton_, &QToolButton::clicked, controller,
                     [controller] { controller->stepBack(); });
    QObject::connect(controller->forwardButton_, &QToolButton::clicked, controller,
                     [controller] { controller->stepForward(); });
    BlameGutterView* gutter = controller->gutter_;
    // Turns the row into an index of the history, so that the pop-up moves along and the path is
    // the one the history gives for that commit.
    gutter->onIdClicked = [self](size_t row) {
        if (!self)
            return;
        const auto* revision = self->rowRevision(row);
        if (!revision)
            return;
        // A commit outside the file's history changes nothing.
        for (size_t i = 0; i < self->revisions_.size(); ++i) {
            const auto& entry = self->revisions_[i];
            if (entry->revision()->sha() != (*revision)->sha())
                continue;
            self->revisionChosen(static_cast<int>(i));
            return;
        }
    };
    gutter->onOpenInSeparateWindow = [self](size_t row) {
        if (!self || !self->actions_.openInSeparateWindow)
            return;
        if (const auto* revision = self->rowRevision(row))
            self->actions_.openInSeparateWindow((*revision)->sha(), self->input_.changedFile->path());
    };
    gutter->onDoubleClicked = [self](size_t row) {
        if (!self || !self->actions_.revealInMainWindow)
            return;
        if (const auto* revision = self->rowRevision(row))
            self->actions_.revealInMainWindow((*revision)->sha(), self->input_.changedFile->path());
    };
    gutter->onContextMenu = [self](size_t row, const QPoint& position) {
        if (!self)
            return;
        // menu is owned here for the whole of exec, which returns when the menu closes. A row
        // without a commit gives an empty menu, and nothing opens.
        if (std::unique_ptr<QMenu> menu = self->menuForRow(row); menu && !menu->isEmpty())
            menu->exec(position);
    };
    controller->closeWithCloseKey();
    if (!window->keepFrame(store, frameAutosaveName()))
        window->resize(1100, 750);
    // The list is still empty and its index is -1: -1 >= 1 and -1 < -1 are both false, so both
    // buttons start disabled.
    controller->updateUndoButtons();
    runOnMain([self] {
        if (self)
            self->loadHistory();
    });
    return controller;
}

BlameWindowController::BlameWindowController(Input input, Actions actions)
    : input_(std::move(input))
    , actions_(std::move(actions)) {}

// Cancels the running blame and a request still waiting in the delayed action. The history job is
// not canceled here; its result finds self null and is dropped.
BlameWindowController::~BlameWindowController() {
    if (activeRefreshJob_)
        activeRefreshJob_->monitor().cancel();
    if (refreshBlameAction_)
        refreshBlameAction_->cancel();
}

DiffTextView* BlameWindowController::textView() const {
    return textDiffControl_ ? textDiffControl_->textView() : nullptr;
}

bool BlameWindowController::isBusy() const {
    // isHidden reads the indicator's own flag, so after setBusy(true) this is true even while the
    // window itself is not shown; isVisible would say no.
    return busyIndicator_ && !busyIndicator_->isHidden();
}

void BlameWindowController::setBusy(bool busy) {
    if (busyIndicator_)
        busyIndicator_->setVisible(busy);
}

// Does nothing without a module or a commit store. What the job reads is copied into it, and the
// controller is touched again inside runOnMain, after self has been tested.
void BlameWindowController::loadHistory() {
    if (!input_.gitModule || !input_.commitStore)
        return;
    setBusy(true);
    const QPointer<BlameWindowController> self(this);
    const QString path = input_.changedFile->path();
    auto job = Job::create(
        QStringLiteral("Load history for '") + path + QLatin1Char('\''), Job::Flags(),
        [self, module = input_.gitModule, store = input_.commitStore, submodules = input_.submodules, path,
         sha = input_.sha, start = input_.start](JobMonitor& monitor) {
            auto load = BlameModel::loadHistory(*module, submodules, path, sha, start, *store);
            if (monitor.state() == JobMonitorState::canceled)
                return;
            runOnMain([self, load = std::move(load)] {
                if (!self)
                    return;
                if (!load)
                    self->showError(load.error());
                else
                    self->historyLoaded(*load);
            });
        });
    jobQueue_->schedule(job);
}

void BlameWindowController::historyLoaded(const BlameModel::HistoryLoad& load) {
    revisionsPopUp_->setEnabled(true);
    revisionsPopUp_->clear();
    if (load.history.empty()) {
        showNotice(QStringLiteral("Not found"));
        return;
    }
    // The pop-up's entries are added in the order of revisions_, so an index of one is an index of
    // the other; selectRevision and revisionChosen rely on that.
    revisions_ = load.history;
    timeline_->setRevisions(revisions_);
    for (const auto& entry : revisions_)
        revisionsPopUp_->addItem(popUpTitle(*entry->revision()));
    selectRevision(load.lastChange, input_.changedFile->path());
}

// Serves the first load and the back and forward steps. A commit the history lacks falls to entry
// 0, and the request then names that entry's commit instead of sha, while the path stays the
// caller's. The empty check comes first because revisionIndex answers 0 there too.
void BlameWindowController::selectRevision(const Sha& sha, const QString& path) {
    if (revisions_.empty())
        return;
    const size_t index = BlameModel::revisionIndex(revisions_, sha);
    {
        const QSignalBlocker blocker(revisionsPopUp_);
        revisionsPopUp_->setCurrentIndex(static_cast<int>(index));
    }
    refreshBlameAction_->performNow(BlameArgs{revisions_[index]->revision()->sha(), path});
}

// The path comes from the entry's first changed file, so a commit older than a rename is blamed
// under the name the file had then. An index outside the list, such as a combo box's -1 for no
// choice, and an entry without changed files make no request.
void BlameWindowController::revisionChosen(int index) {
    if (index < 0 || index >= static_cast<int>(revisions_.size()))
        return;
    const auto& entry = revisions_[static_cast<size_t>(index)];
    if (entry->changedFiles().empty())
        return;
    {
        const QSignalBlocker blocker(revisionsPopUp_);
        revisionsPopUp_->setCurrentIndex(index);
    }
    refreshBlameAction_->schedule(BlameArgs{entry->revision()->sha(), entry->changedFiles().front()->path()});
}

// Starts the load of one commit's blame in place of the one that is running. The label, icon and
// timeline change at once, while the diff and the gutter keep their content until blameLoaded.
void BlameWindowController::refreshBlame(const BlameArgs& args) {
    setBusy(true);
    pathLabel_->setFilepath(args.filepath);
    iconLabel_->setPixmap(FileTypeIconService::shared().icon(extensionOf(args.filepath)).pixmap(16, 16));
    timeline_->setActiveRevisionShas(args.sha, std::nullopt);
    if (activeRefreshJob_) {
        activeRefreshJob_->monitor().cancel();
        activeRefreshJob_.reset();
    }
    // Canceling is not enough, because a job past its last check may have posted its result
    // already. If request 1 does so while request 2 runs, its generation 1 no longer equals 2 and
    // the result is dropped.
    const uint64_t generation = ++requestGeneration_;
    const QPointer<BlameWindowController> self(this);
    // Looked up here because revisions_ belongs to the main thread; the job gets the finished
    // record.
    const auto file = BlameModel::blamedFile(revisions_, args);
    auto job = Job::create(QStringLiteral("Load blame for '") + args.sha.hexString() + QLatin1Char('\''),
                           Job::Flags(),
                           [self, generation, args, file, module = input_.gitModule,
                            store = input_.commitStore](JobMonitor& monitor) {
                               auto load = BlameModel::loadBlame(module, file, args.sha, *store, monitor);
                               if (monitor.state() == JobMonitorState::canceled)
                                   return;
                               runOnMain([self, generation, args, load = std::move(load)] {
                                   // A newer request has replaced this one.
                                   if (!self || generation != self->requestGeneration_)
                                       return;
                                   // Reached by the current request alone, so this releases its
                                   // own job and not a newer one.
                                   self->activeRefreshJob_.reset();
                                   if (!load)
                                       self->showError(load.error());
                                   else
                                       self->blameLoaded(args, *load);
                               });
                           });
    activeRefreshJob_ = job;
    jobQueue_->schedule(job);
}

// Shows the diff first and then attributes the patch held by the text view, so that the rows'
// display lines match the text on screen. A request that fails the checks below is not recorded in
// the back/forward list.
void BlameWindowController::blameLoaded(const BlameArgs& args, const BlameModel::BlameLoad& load) {
    if (!load.textDiff) {
        showNotice(QStringLiteral("Blame can only be used for text files"));
        return;
    }
    const auto* parsed = dynamic_cast<const ParsedDiffContent*>(load.content.get());
    const int tabWidth = actions_.tabWidth ? actions_.tabWidth() : 4;
    textDiffControl_->show(parsed ? parsed->diff() : nullptr, tabWidth, true, VisualDiff::Location::revision);
    const auto& patch = textDiffControl_->textView()->visualPatch();
    std::shared_ptr<const Revision> revision;
    for (const auto& entry : revisions_)
        if (entry->revision()->sha() == args.sha)
            revision = entry->revision();
    if (!patch || !revision) {
        setBusy(false);
        return;
    }
    // After a step back the commit pushed here is already the current item, so the forward items
    // stay. A newly chosen commit drops them.
    undoManager_.push(args);
    updateUndoButtons();
    setBusy(false);
    shownRequest_ = args;
    blameItems_ = BlameModel::makeBlameItems(load.parentBlame, *patch, revision, load.mergeBlame);
    // The code goes on after the notice, so the gutter gets an empty list and the rows of the
    // previous commit go.
    if (blameItems_.empty())
        showNotice(QStringLiteral("Not found"));
    std::vector<BlameGutterRow> rows;
    for (const BlameItem& item : blameItems_) {
        BlameGutterRow row;
        row.firstLine = item.firstDisplayLine;
        // A row without a commit still goes in, with nothing but its first line. Leaving it out
        // would shift the later rows against blameItems_, and a click would find the wrong commit.
        if (item.revision) {
            const RevisionHeader& header = item.revision->header();
            row.shortId = BlameModel::shortId(item.revision->sha());
            row.message = header.message;
            row.hasBody = header.hasBody;
            row.date = mediumDateText(header.authorDate);
            row.toolTip = QStringLiteral("Navigate to '") + row.shortId + QLatin1Char('\'');
            row.buttonToolTip =
                QStringLiteral("Open '") + row.shortId + QStringLiteral("' in separate window");
            if (header.author) {
                row.author = *header.author;
                row.toolTip += QLatin1Char('\n') + header.author->name() + QStringLiteral(" <") +
                               header.author->email() + QLatin1Char('>');
            }
        }
        rows.push_back(std::move(row));
    }
    gutter_->setRows(std::move(rows));
}

// undo moves the list's index before the load starts, so the buttons can be updated at once. With
// nothing to go back to, no request is made.
void BlameWindowController::stepBack() {
    if (const auto item = undoManager_.undo())
        selectRevision(item->sha, item->filepath);
    updateUndoButtons();
}

void BlameWindowController::stepForward() {
    if (const auto item = undoManager_.redo())
        selectRevision(item->sha, item->filepath);
    updateUndoButtons();
}

void BlameWindowController::updateUndoButtons() {
    backButton_->setEnabled(undoManager_.canUndo());
    forwardButton_->setEnabled(undoManager_.canRedo());
}

// Null for a row past the end or without a commit. The result points into blameItems_ and holds
// until the next blameLoaded replaces that list, so copy the shared pointer to keep the commit
// longer.
const std::shared_ptr<const Revision>* BlameWindowController::rowRevision(size_t row) const {
    if (row >= blameItems_.size() || !blameItems_[row].revision)
        return nullptr;
    return &blameItems_[row].revision;
}

std::unique_ptr<QMenu> BlameWindowController::menuForRow(size_t row) {
    auto menu = std::make_unique<QMenu>();
    const auto* found = rowRevision(row);
    if (!found)
        return menu;
    // Copied, because the menu can stay open while a new blame replaces blameItems_; its actions
    // then still mean the commit it was opened on.
    const std::shared_ptr<const Revision> revision = *found;
    const QPointer<BlameWindowController> self(this);
    const QString path = input_.changedFile->path();
    MenuEntry info = MenuEntry::item(QStringLiteral("Copy Commit Info"), [self, revision] {
        if (self && self->actions_.copyInfo)
            self->actions_.copyInfo(*revision);
    });
    info.alternate = true;
    // The commit's information shows in place of its id while Alt is held.
    renderMenuFollowingAlt(
        *menu, {
                   MenuEntry::item(QStringLiteral("Open in Separate Window"),
                                   [self, revision, path] {
                                       if (self && self->actions_.openInSeparateWindow)
                                           self->actions_.openInSeparateWindow(revision->sha(), path);
                                   }),
                   MenuEntry::item(QStringLiteral("Reveal in Tarn"),
                                   [self, revision, path] {
                                       if (self && self->actions_.revealInMainWindow)
                                           self->actions_.revealInMainWindow(revision->sha(), path);
                                   }),
                   MenuEntry::separator(),
                   MenuEntry::item(QStringLiteral("Save as\u2026"),
                                   [self, revision] {
                                       if (self && self->actions_.saveAs)
                                           self->actions_.saveAs(revision->sha());
                                   }),
                   MenuEntry::separator(),
                   MenuEntry::item(QStringLiteral("Copy Commit SHA"),
                                   [self, revision] {
                                       if (self && self->actions_.copySha)
                                           self->actions_.copySha(*revision);
                                   }),
                   std::move(info),
               });
    return menu;
}

void BlameWindowController::showError(const ResultError& error) {
    showNotice(error.is(ResultError::Kind::gitUnknownError) ? error.stdErr() : error.description());
}

// Clears the busy state too, so the paths that end in a notice need no setBusy(false) of their
// own.
void BlameWindowController::showNotice(const QString& message) {
    setBusy(false);
    notice_->setTitle(QStringLiteral("Error"));
    notice_->setSubtitle(message);
    notice_->show();
}

// Closing cancels the blame in progress without waiting for the destructor; loadBlame sees it at
// its next check between git commands.
void BlameWindowController::windowWillClose() {
    if (activeRefreshJob_)
        activeRefreshJob_->monitor().cancel();
}
