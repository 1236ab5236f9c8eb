/*
 * Drives the details pane from selection to display. A selection goes into target_, which decides
 * the usable tabs, the header height and whether the separate-window button shows.
 * loadFullRevisionDetails then queues a job whose result comes back on the main thread to
 * didLoadFullRevisionDetails, which hands it to the header and to the active tab. A file asked for
 * too early waits in fileToSelect_ until that point. Widgets exist only after view() has run, so
 * methods that may be called earlier test their pointers first.
 */
#include "Controllers/RevisionDetails/RevisionDetailsController.h"

#include <algorithm>
#include <array>

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "Controllers/RevisionDetails/FullRevisionDetailsLoader.h"
#include "Controllers/RevisionDetails/RevisionChangesTabController.h"
#include "Controllers/RevisionDetails/RevisionDetailsTabItemController.h"
#include "Controllers/RevisionDetails/RevisionFileTreeTabController.h"
#include "Controllers/RevisionDetails/RevisionSummaryChangedFiles.h"
#include "Controllers/RevisionDetails/RevisionSummaryTabController.h"
#include "Controls/DraggableView.h"
#include "Controls/ThemedLine.h"
#include "Models/SubmoduleStorage.h"
#include "Platform/MainThread.h"
#include "Platform/NamedImage.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "UI/Diff/FileDiffView.h"
#include "UI/NotificationNames.h"
#include "UI/RevisionsHeader/RevisionsHeaderController.h"

namespace {

// The error as the notice names it: its case, then the values it carries, texts in double quotes.
QString noticeText(const ResultError& error) {
    // Indexed by the numeric value of ResultError::Kind, so the order here must follow that enum:
    // a kind with value 4 reads "tagMismatch". A new kind needs its name at the matching position.
    static const std::array<const char*, 24> names = {"btError",
                                                      "gitWorkingDirectoryNotExists",
                                                      "gitUnknownError",
                                                      "gitCallbackUnknownError",
                                                      "tagMismatch",
                                                      "lfsFileIsLocked",
                                                      "gitCommitFailed",
                                                      "checkoutLocalChangesWouldBeOverwritten",
                                                      "mergeLocalChangesWouldBeOverwritten",
                                                      "launchPathIsNotExecutable",
                                                      "connectionError",
                                                      "parseError",
                                                      "changesAreTooLarge",
                                                      "repositoryIsLocked",
                                                      "patchDoesNotApply",
                                                      "generic",
                                                      "bug",
                                                      "exception",
                                                      "gitDecodeError",
                                                      "gitAgreeingToXCodeLicenseRequired",
                                                      "notFound",
                                                      "canceled",
                                                      "unsupported",
                                                      "unknown"};
    const auto index = static_cast<size_t>(error.kind());
    // A kind beyond the end of the table reads as "unknown" instead of indexing out of bounds.
    const QString name = index < names.size() ? QString::fromLatin1(names[index]) : QStringLiteral("unknown");
    auto quoted = [](const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); };
    // Kinds with a text of their own show that text, the bare group shows just its name, and the
    // remaining kinds fall back on the general description. A generic error with message x reads
    // generic("x").
    switch (error.kind()) {
    case ResultError::Kind::gitUnknownError:
        return name + QLatin1Char('(') + quoted(error.stdOut()) + QStringLiteral(", ") +
               quoted(error.stdErr()) + QLatin1Char(')');
    case ResultError::Kind::btError:
    case ResultError::Kind::parseError:
    case ResultError::Kind::generic:
    case ResultError::Kind::bug:
    case ResultError::Kind::gitCallbackUnknownError:
        return name + QLatin1Char('(') + quoted(error.message()) + QLatin1Char(')');
    case ResultError::Kind::notFound:
    case ResultError::Kind::canceled:
    case ResultError::Kind::unsupported:
    case ResultError::Kind::unknown:
    case ResultError::Kind::gitDecodeError:
        return name;
    default:
        return name + QLatin1Char('(') + quoted(error.description()) + QLatin1Char(')');
    }
}

// The collapse button's image: a rounded frame with a filled band over its lower quarter.
QIcon collapseIcon(const QColor& color) {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawing is in a 12 by 12 grid scaled to the 24 pixel pixmap. The frame runs from 0.5 to
    // 11.5, so its height is 11 and the band takes 2.75 of it, from 8.75 down to 11.5.
    painter.scale(2, 2);
    const QRectF frame(0.5, 0.5, 11, 11);
    painter.setPen(QPen(color, 1.2));
    painter.drawRoundedRect(frame, 2.5, 2.5);
    QPainterPath band;
    band.addRoundedRect(
        QRectF(frame.left(), frame.bottom() - frame.height() / 4, frame.width(), frame.height() / 4), 2.5,
        2.5);
    painter.fillPath(band, color);
    return QIcon(pixmap);
}

// The four helpers below tell the kinds of target apart by dynamic_cast. A null target gives false
// or null from each of them, so callers may pass target_.get() before anything was shown.
bool isRevision(const RevisionDiffTarget* target) {
    return dynamic_cast<const RevisionDiffTarget::Revision*>(target) != nullptr;
}
bool isRange(const RevisionDiffTarget* target) {
    return dynamic_cast<const RevisionDiffTarget::Range*>(target) != nullptr;
}
bool isWorkingDirectory(const RevisionDiffTarget* target) {
    return dynamic_cast<const RevisionDiffTarget::WorkingDirectory*>(target) != nullptr;
}
const RevisionDiffTarget::MultipleRevisions* multiple(const RevisionDiffTarget* target) {
    return dynamic_cast<const RevisionDiffTarget::MultipleRevisions*>(target);
}

} // namespace

// Builds the tab controllers and wires their callbacks, but makes no pane widgets; those wait for
// view(). Null defaults or center select the shared instances, which are held by reference, so
// objects passed in must outlive the pane.
RevisionDetailsController::RevisionDetailsController(RevisionDetailsHost host, Mode mode,
                                                     QSplitter* parentSplitView, UserDefaults* defaults,
                                                     NotificationCenter* center)
    : host(std::move(host))
    , mode(mode)
    , defaults_(defaults ? *defaults : UserDefaults::standard())
    , center_(center ? *center : NotificationCenter::defaultCenter())
    , parentSplitView_(parentSplitView) {
    // this->host is the member. The parameter of the same name has been moved from by now and must
    // not be used here.
    summaryTab_ = std::make_unique<RevisionSummaryTabController>(this->host, &defaults_);
    changesTab_ = std::make_unique<RevisionChangesTabController>(this->host, mode, &defaults_);
    changesTab_->showInFileTree = [this](const QString& path) { selectFileInFileTree(path); };
    changesTab_->toggleRevisionPopUp = [this](std::shared_ptr<const RevisionDiffTarget> target) {
        toggleRevisionPopUpWindow(std::move(target));
    };
    changesTab_->showInSeparateWindow = [this](std::shared_ptr<const RevisionDiffTarget> target,
                                               const QString& path) {
        // The handler is looked up when the callback runs, not when it is made, so an owner may
        // set onShowInSeparateWindow after construction. Without a handler the request is dropped.
        if (onShowInSeparateWindow)
            onShowInSeparateWindow(std::move(target), path);
    };
    fileTreeTab_ = std::make_unique<RevisionFileTreeTabController>(this->host);
    summaryTab_->showRevisionInSeparateWindow = [this](const Sha& sha) {
        if (onShowInSeparateWindow)
            onShowInSeparateWindow(std::make_shared<const RevisionDiffTarget::Revision>(sha), std::nullopt);
    };
}

// Cancelling does not wait for the job. A result already on its way to the main thread is stopped
// by lifetime_, which expires with this object and is tested before any member is touched.
RevisionDetailsController::~RevisionDetailsController() {
    if (loadJob_)
        loadJob_->monitor().cancel();
    // The tabs' views go with the pane's view; the tabs let go of them first.
    delete view_.data();
}

QWidget* RevisionDetailsController::view() {
    if (!view_)
        setupViews();
    return view_;
}

void RevisionDetailsController::setupViews() {
    // view_ is set before the rest is built because the widgets below take it as their parent and
    // loadFullRevisionDetails refuses to run without it.
    view_ = new QWidget();
    auto* root = new QVBoxLayout(view_);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Makes an empty header area: a stretch at index 0 and a line at the bottom.
    // installRevisionsHeader relies on this order when it replaces item 0 with the real header.
    auto makeHeaderArea = [&](int height) {
        auto* area = new QWidget(view_);
        auto* layout = new QVBoxLayout(area);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addStretch(1);
        layout->addWidget(new ThemedLine(area));
        area->setFixedHeight(height);
        return area;
    };
    topHeader_ = makeHeaderArea(72);
    root->addWidget(topHeader_);

    auto* tabBar = new QWidget(view_);
    tabBar->setFixedHeight(29);
    auto* bar = new QHBoxLayout(tabBar);
    bar->setContentsMargins(15, 0, 10, 0);
    bar->setSpacing(0);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    // The order must match the tab index constants and the pages added to tabView_ below, since
    // one index addresses the title, the button and the page.
    const std::array<QString, 3> titles = {QStringLiteral("Commit"), QStringLiteral("Changes"),
                                           QStringLiteral("File Tree")};
    for (int index = 0; index < 3; ++index) {
        auto* button = new QPushButton(titles[static_cast<size_t>(index)], tabBar);
        button->setCheckable(true);
        button->setFlat(true);
        QFont font = button->font();
        font.setPointSizeF(13);
        font.setWeight(QFont::Medium);
        button->setFont(font);
        // The tabs share one width, widened where a title in the desktop's font needs more.
        button->setFixedWidth(std::max(81, button->sizeHint().width()));
        // The index is captured by value, as the loop variable is gone when the click comes. The
        // button is also the connection's context, so the connection ends with it.
        QObject::connect(button, &QPushButton::clicked, button, [this, index] { showTab(index); });
        buttons->addWidget(button);
        tabButtons_.push_back(button);
    }
    bar->addLayout(buttons);
    bar->addSpacing(1);
    resizeBar_ = new DraggableView(tabBar);
    resizeBar_->setTargetSplitView(parentSplitView_);
    bar->addWidget(resizeBar_, 1);
    separateWindowButton_ = new QToolButton(tabBar);
    separateWindowButton_->setAutoRaise(true);
    separateWindowButton_->setFixedWidth(27);
    separateWindowButton_->setIcon(NamedImage::image(QStringLiteral("OpenInSeparateWindowIcon")));
    separateWindowButton_->setToolTip(QStringLiteral("Open in new window\t⏎"));
    QObject::connect(separateWindowButton_, &QToolButton::clicked, separateWindowButton_,
                     [this] { showRevisionInSeparateWindow(); });
    bar->addWidget(separateWindowButton_);
    // Only the main window gets a collapse button; in other modes collapseButton_ stays null and
    // is tested before use.
    if (mode == Mode::mainWindow) {
        bar->addSpacing(4);
        auto* line = new VerticalThemedLine(tabBar);
        line->setFixedSize(1, 16);
        bar->addWidget(line);
        bar->addSpacing(6);
        collapseButton_ = new QToolButton(tabBar);
        collapseButton_->setAutoRaise(true);
        collapseButton_->setCheckable(true);
        collapseButton_->setFixedWidth(27);
        collapseButton_->setIcon(collapseIcon(tabBar->palette().color(QPalette::WindowText)));
        // The tooltips name no key: the View menu's "Hide Commit Details" carries none (Ctrl+Shift+D is the
        // local changes' discard key).
        collapseButton_->setToolTip(QStringLiteral("Hide commit details"));
        QObject::connect(collapseButton_, &QToolButton::clicked, collapseButton_,
                         [this] { toggleDetailsPane(); });
        bar->addWidget(collapseButton_);
    }
    root->addWidget(tabBar);
    root->addWidget(new ThemedLine(view_));

    // Below the tab bar: the content, or a notice in its place.
    contentStack_ = new QStackedWidget(view_);
    // The content must be the stack's first page, because removeFallback returns to index 0.
    auto* content = new QWidget(contentStack_);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    inlineHeader_ = makeHeaderArea(52);
    inlineHeader_->setParent(content);
    contentLayout->addWidget(inlineHeader_);
    tabView_ = new QStackedWidget(content);
    contentLayout->addWidget(tabView_, 1);
    contentStack_->addWidget(content);
    notice_ = new FallbackView(contentStack_);
    contentStack_->addWidget(notice_);
    root->addWidget(contentStack_, 1);

    // The header sits in the area the mode uses; the other keeps height 0.
    if (mode == Mode::mainWindow || mode == Mode::interactiveRebase) {
        topHeader_->setFixedHeight(0);
        topHeader_->hide();
        resizeBar_->show();
    } else {
        inlineHeader_->setFixedHeight(0);
        inlineHeader_->hide();
        resizeBar_->hide();
    }

    const std::array<RevisionDetailsTabItemController*, 3> tabs = {summaryTab_.get(), changesTab_.get(),
                                                                   fileTreeTab_.get()};
    // Pages go in by tab index, so setCurrentIndex in selectTab finds the right one. Object names
    // count from one: index 0 becomes "1".
    for (int index = 0; index < 3; ++index) {
        QWidget* page = tabs[static_cast<size_t>(index)]->view();
        page->setObjectName(QString::number(index + 1));
        tabView_->addWidget(page);
    }
    // The area stays in the layout with no height until a target is shown and updateHeaderHeight
    // gives it one.
    if (mode == Mode::mainWindow || mode == Mode::interactiveRebase)
        inlineHeader_->setFixedHeight(0);
    if (RevisionSummaryChangedFiles* files = summaryTab_->changedFiles()) {
        // A file revealed from the commit tab's list opens in the changes tab, whose controller
        // also serves as the list's file actions.
        files->onRevealFile = [this](const QString& path) { selectFileInChangesTab(path); };
        files->fileActions = changesTab_.get();
    }
    // Must come before the collapsed state is applied: showTab expands a collapsed pane, so the
    // other order would undo the stored collapse at once.
    restoreActiveTab();
    if (mode == Mode::mainWindow && defaults_.value(Settings::revisionDetailsPaneCollapsed)) {
        // setContentCollapsed changes this pane only; the host has to be told separately so that
        // its own layout follows.
        setContentCollapsed(true);
        if (host.setRevisionDetailsCollapsed)
            host.setRevisionDetailsCollapsed(true);
    }
    // The observer holds a weak reference to lifetime_ and tests it before using this, so a
    // notification that arrives after destruction does nothing.
    const std::weak_ptr<int> alive = lifetime_;
    // The issue links and the avatar service share the notice.
    bugtrackerObserver_ =
        defaults_.observe(Settings::showBugtrackerHyperlinks, [this, alive](const Notification&) {
            if (alive.lock())
                loadFullRevisionDetails();
        });
    installRevisionsHeader();
    updateSeparateWindowButton();
    updateTabButtons();
}

// Puts the header into the area the mode uses and connects it. Needs the areas from setupViews,
// with the stretch still at index 0.
void RevisionDetailsController::installRevisionsHeader() {
    QWidget* area = headerContainer();
    auto* layout = area ? qobject_cast<QVBoxLayout*>(area->layout()) : nullptr;
    if (!layout)
        return;
    revisionsHeader_ = std::make_unique<RevisionsHeaderController>();
    // In place of the area's spacer, above its bottom line; the area's height shows one or two rows.
    delete layout->takeAt(0);
    // Ignoring the vertical size hint lets the area's fixed height decide how much of the header
    // is seen, instead of the header asking for its own height.
    revisionsHeader_->view()->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    layout->insertWidget(0, revisionsHeader_->view(), 1);
    revisionsHeader_->onSwapRevisions = [this] { swapRevisions(); };
    // A handler set before the view was built is kept; the built-in one is installed only where
    // there is none.
    if (!onShowHeader)
        onShowHeader = [this](const FullRevisionDetails& details) {
            const auto data = host.data();
            const RevisionDetails* revision = details.revisionDetails().get();
            if (!revision)
                return;
            revisionsHeader_->show(*revision, data ? data->bugtrackers() : nullptr,
                                   details.srcRevisionDetails().get(),
                                   details.kind() == FullRevisionDetails::Kind::workingDirectory);
            // Uses the value updateHeaderHeight last computed, so that method must have run for
            // the target before its details arrive.
            revisionsHeader_->swapRevisionsButton->setVisible(swapButtonShown_);
        };
}

QWidget* RevisionDetailsController::headerContainer() const {
    return mode == Mode::mainWindow || mode == Mode::interactiveRebase ? inlineHeader_.data()
                                                                       : topHeader_.data();
}

// Reads maximumHeight because setFixedHeight sets it at once, while the real height changes only
// when the layout runs. isHidden is used so that an area in a window not yet on screen still
// counts.
int RevisionDetailsController::headerHeight() const {
    const QWidget* area = headerContainer();
    return area && !area->isHidden() ? area->maximumHeight() : 0;
}

bool RevisionDetailsController::isShowingNotice() const {
    return contentStack_ && contentStack_->currentWidget() == notice_;
}

void RevisionDetailsController::restoreActiveTab() {
    showTab(static_cast<int>(defaults_.value(Settings::revisionDetailsActiveTab)));
}

// Switches the tab without expanding the pane or loading, unlike showTab. The choice is stored for
// automatic switches too, so showing a range makes the changes tab the remembered one.
void RevisionDetailsController::selectTab(int index) {
    activeTab_ = index;
    // Clicking a checkable button flips its own state, so a click on the current tab would leave
    // it unchecked. Setting every button again restores it.
    for (int button = 0; button < static_cast<int>(tabButtons_.size()); ++button)
        tabButtons_[static_cast<size_t>(button)]->setChecked(button == index);
    if (tabView_)
        tabView_->setCurrentIndex(index);
    defaults_.set(Settings::revisionDetailsActiveTab, static_cast<RevisionDetailsTab>(index));
}

void RevisionDetailsController::activateChangesTab() {
    selectTab(changesTabIndex);
}

void RevisionDetailsController::showTab(int index) {
    if (isContentCollapsed_) {
        setContentCollapsed(false);
        if (host.setRevisionDetailsCollapsed)
            host.setRevisionDetailsCollapsed(false);
    }
    // The tab has to change before the header height is computed, as a single commit's height
    // depends on the active tab.
    selectTab(index);
    if (target_)
        updateHeaderHeight();
    // A load hands its details to the active tab alone, so a newly chosen tab needs a load of its
    // own even when the target has not changed.
    loadFullRevisionDetails();
}

void RevisionDetailsController::show(std::shared_ptr<const GitModule> gitModule,
                                     std::shared_ptr<const RevisionDiffTarget> target,
                                     std::optional<QString> fileToSelect) {
    // Builds the widgets if needed, since the updates below work on them.
    view();
    gitModule_ = std::move(gitModule);
    target_ = std::move(target);
    // Overwritten even when no file is given, so a request left over from an earlier target is not
    // applied to this one.
    fileToSelect_ = std::move(fileToSelect);
    ++showCount_;
    updateSeparateWindowButton();
    updateTabButtons();
    // These targets leave just the changes tab enabled, so the pane moves there. This precedes the
    // height update, which reads the active tab.
    if ((isRange(target_.get()) || isWorkingDirectory(target_.get())) && activeTab_ != changesTabIndex)
        activateChangesTab();
    updateHeaderHeight();
    // While collapsed only the target is remembered. Opening the pane through toggleDetailsPane,
    // showTab or selectFileInChangesTab starts the load.
    if (!isContentCollapsed_)
        loadFullRevisionDetails();
}

void RevisionDetailsController::updateSeparateWindowButton() {
    if (!separateWindowButton_)
        return;
    // In the main window, for example, a single commit or a range shows the button, while several
    // commits or the working directory hide it.
    const bool hidden = mode == Mode::detachedWindow || mode == Mode::aiReview || !target_ ||
                        isWorkingDirectory(target_.get()) || multiple(target_.get());
    separateWindowButton_->setHidden(hidden);
}

void RevisionDetailsController::updateTabButtons() {
    if (tabButtons_.size() != 3)
        return;
    // No target enables all three tabs. One commit does too, except for the file tree in an
    // interactive rebase. A range or the working directory leaves only the changes tab, and
    // several commits leave none.
    const RevisionDiffTarget* target = target_.get();
    const bool one = isRevision(target);
    const bool several = multiple(target) != nullptr;
    tabButtons_[commitTabIndex]->setEnabled(one || !target);
    tabButtons_[changesTabIndex]->setEnabled(!several);
    tabButtons_[fileTreeTabIndex]->setEnabled((one && mode != Mode::interactiveRebase) || !target);
}

// Sets the header area's height from target, mode and tab. A single commit in the main window gets
// 0 on the commit tab and 29 on the changes tab; in a detached window it gets 29 on either; a
// range gets 52. Several commits keep the previous height, as a notice replaces the content.
void RevisionDetailsController::updateHeaderHeight() {
    QWidget* area = headerContainer();
    if (!area || !target_ || multiple(target_.get()))
        return;
    const bool inlineArea = mode == Mode::mainWindow || mode == Mode::interactiveRebase;
    int height = 52;
    swapButtonShown_ = mode != Mode::aiReview;
    if (isRevision(target_.get())) {
        height = inlineArea && activeTab_ == commitTabIndex ? 0 : 29;
        swapButtonShown_ = false;
    }
    area->setFixedHeight(height);
    area->setVisible(height > 0);
}

// Applies the state to this pane's widgets only; telling the host and loading are left to the
// callers. Before the view exists just the flag is kept.
void RevisionDetailsController::setContentCollapsed(bool collapsed) {
    isContentCollapsed_ = collapsed;
    if (!view_)
        return;
    // Limited to the modes that use the top area. Elsewhere it was hidden for good in setupViews,
    // and setHidden(false) would bring it back. The inline area needs no handling, since it lies
    // inside contentStack_.
    if (mode == Mode::detachedWindow || mode == Mode::aiReview)
        topHeader_->setHidden(collapsed);
    contentStack_->setHidden(collapsed);
    if (mode == Mode::mainWindow || mode == Mode::interactiveRebase)
        resizeBar_->setHidden(collapsed);
    if (collapseButton_) {
        // setChecked does not emit clicked, so this does not call toggleDetailsPane again.
        collapseButton_->setChecked(collapsed);
        collapseButton_->setToolTip(collapsed ? QStringLiteral("Show commit details")
                                              : QStringLiteral("Hide commit details"));
    }
}

void RevisionDetailsController::toggleDetailsPane() {
    const bool collapsed = !isContentCollapsed_;
    setContentCollapsed(collapsed);
    if (host.setRevisionDetailsCollapsed)
        host.setRevisionDetailsCollapsed(collapsed);
    // The target may have changed while the pane was collapsed, so opening it loads the current
    // one.
    if (!collapsed)
        loadFullRevisionDetails();
}

void RevisionDetailsController::showFallback(const QString& title, const QString& subtitle) {
    notice_->setTitle(title);
    notice_->setSubtitle(subtitle);
    contentStack_->setCurrentWidget(notice_);
}

void RevisionDetailsController::removeFallback() {
    if (contentStack_)
        contentStack_->setCurrentIndex(0);
}

// Replaces any running load with one for the current target. Does nothing until there is a view, a
// module, a target, repository data and a commit store.
void RevisionDetailsController::loadFullRevisionDetails() {
    if (!gitModule_ || !target_ || !view_)
        return;
    const std::shared_ptr<const RepositoryData> data = host.data();
    const std::shared_ptr<CommitStore> store = host.store();
    if (!data || !store)
        return;
    if (const auto* several = multiple(target_.get())) {
        // Without the cancel, an earlier load could still finish and put its details in place of
        // the notice.
        if (loadJob_)
            loadJob_->monitor().cancel();
        loadJob_.reset();
        showFallback(QStringLiteral("Select two commits to see difference between them"),
                     QString::number(several->allShas().size()) + QStringLiteral(" commits selected"));
        return;
    }
    removeFallback();
    if (loadJob_)
        loadJob_->monitor().cancel();
    const std::shared_ptr<JobQueue> queue = host.queue();
    if (!queue) {
        loadJob_.reset();
        return;
    }
    // The job gets its own copy of the list, so the worker does not read it through the repository
    // data, which it holds only weakly.
    std::vector<Submodule> submodules =
        data->submodules() ? data->submodules()->items() : std::vector<Submodule>{};
    const std::weak_ptr<int> alive = lifetime_;
    // Held weakly so that a waiting job does not keep old repository data alive. Once that data is
    // gone the result would be out of date, and both the job and its main-thread part give up.
    const std::weak_ptr<const RepositoryData> snapshot = data;
    auto job = Job::create(QStringLiteral("Revision details"), Job::Flags(),
                           [this, alive, snapshot, module = gitModule_, target = target_, store,
                            submodules = std::move(submodules)](JobMonitor& monitor) {
                               if (snapshot.expired() || monitor.state() == JobMonitorState::canceled)
                                   return;
                               auto result = FullRevisionDetailsLoader::load(*module, *target, submodules,
                                                                             *store, monitor);
                               // A cancelled load may still return an error or a partial answer;
                               // leaving here keeps it from being shown.
                               if (monitor.state() == JobMonitorState::canceled)
                                   return;
                               // Widgets may be touched only on the main thread. The monitor is
                               // captured as a shared pointer so that its state can still be read
                               // when this runs.
                               runOnMain([this, alive, snapshot, module, target,
                                          monitor = monitor.shared_from_this(), result = std::move(result)] {
                                   // Must stay the first test: if lifetime_ has expired, this no
                                   // longer points to a live pane.
                                   if (!alive.lock() || snapshot.expired())
                                       return;
                                   // A newer load has replaced this one.
                                   if (monitor->state() == JobMonitorState::canceled)
                                       return;
                                   // Passes on the module and target the load was made for, so the
                                   // details are always paired with their own target.
                                   didLoadFullRevisionDetails(result, module, target);
                               });
                           });
    // Stored before scheduling, so the job can be cancelled from the moment it is queued.
    loadJob_ = job;
    queue->schedule(job);
}

void RevisionDetailsController::didLoadFullRevisionDetails(
    const GitResult<std::shared_ptr<const FullRevisionDetails>>& result,
    const std::shared_ptr<const GitModule>& gitModule,
    const std::shared_ptr<const RevisionDiffTarget>& target) {
    // An empty loadJob_ means that no load is pending; selectFileInChangesTab relies on this to
    // tell whether the held details are ready for use.
    loadJob_.reset();
    if (!result) {
        showFallback(QStringLiteral("Error"), noticeText(result.error()));
        // Dropping the old details keeps the file selection methods from pairing them with a
        // target they do not belong to.
        fullRevisionDetails_.reset();
        return;
    }
    fullRevisionDetails_ = *result;
    removeFallback();
    if (onShowHeader)
        onShowHeader(*fullRevisionDetails_);
    if (mode == Mode::detachedWindow && onSetWindowTitle)
        onSetWindowTitle(fullRevisionDetails_->revisionDetails()->sha().shortHexString());
    // A waiting file takes precedence over the active tab: the pane switches to the changes tab
    // and selects it there.
    if (fileToSelect_) {
        activateChangesTab();
        changesTab_->show(gitModule, fullRevisionDetails_, target, fileToSelect_);
        // The request is good for one load. If it stayed, each later reload would pull the user
        // back to the changes tab and this file.
        fileToSelect_.reset();
        // Asked for after the switch, so this is the list of the changes tab. Focus moves only if
        // the pane is visible.
        if (QWidget* outline = activeFileListOutlineView();
            outline && outline->window() && view_->isVisible())
            outline->setFocus();
        return;
    }
    if (RevisionDetailsTabItemController* tab = activeTabController())
        tab->show(gitModule, fullRevisionDetails_, target, std::nullopt);
}

RevisionDetailsTabItemController* RevisionDetailsController::activeTabController() const {
    switch (activeTab_) {
    case changesTabIndex:
        return changesTab_.get();
    case fileTreeTabIndex:
        return fileTreeTab_.get();
    // Covers the commit tab and also an index outside the known tabs, so the result is never an
    // unselected controller.
    default:
        return summaryTab_.get();
    }
}

// Takes one of three ways: a collapsed pane opens and loads, details already at hand are shown at
// once, and otherwise the path waits for didLoadFullRevisionDetails.
void RevisionDetailsController::selectFileInChangesTab(const QString& path) {
    if (!gitModule_ || !target_)
        return;
    if (isContentCollapsed_) {
        // A collapsed pane loads nothing, so the details it holds may be of an earlier commit: it opens and
        // loads the shown one, selecting the file once they are in.
        setContentCollapsed(false);
        if (host.setRevisionDetailsCollapsed)
            host.setRevisionDetailsCollapsed(false);
        fileToSelect_ = path;
        loadFullRevisionDetails();
        return;
    }
    if (fullRevisionDetails_ && !loadJob_) {
        activateChangesTab();
        // Leaving the commit tab can change the header: for a single commit in the main window it
        // grows from 0 to 29.
        updateHeaderHeight();
        changesTab_->show(gitModule_, fullRevisionDetails_, target_, path);
        return;
    }
    fileToSelect_ = path;
}

void RevisionDetailsController::selectFileInFileTree(const QString& path) {
    if (!gitModule_ || !fullRevisionDetails_ || !target_)
        return;
    showTab(fileTreeTabIndex);
    // Uses the details already held, so the file is selected without waiting for the load that
    // showTab has just started. That load later shows the tab again with no file named.
    fileTreeTab_->show(gitModule_, fullRevisionDetails_, target_, path);
}

void RevisionDetailsController::swapRevisions() {
    if (const auto* range = dynamic_cast<const RevisionDiffTarget::Range*>(target_.get())) {
        // Makes a new range because targets are const and a running job may share the old one. The
        // load that follows cancels that job. Targets other than a range are left alone.
        target_ = std::make_shared<const RevisionDiffTarget::Range>(range->src(), range->sha());
        loadFullRevisionDetails();
    }
}

std::optional<QString> RevisionDetailsController::changesTabFilePath() const {
    // No current item, or one that is not a file, gives no path.
    if (const auto item = changesTab_->currentItem(); item && item->isFile())
        return item->changedFile->path();
    return std::nullopt;
}

std::optional<QString> RevisionDetailsController::currentChangedFilePath() const {
    return activeTab_ == changesTabIndex ? changesTabFilePath() : std::nullopt;
}

void RevisionDetailsController::showRevisionInSeparateWindow() {
    if (!target_ || !onShowInSeparateWindow)
        return;
    // Names a file only while the changes tab is showing, so from the other tabs the window opens
    // without a selection. The pop-up below differs in this.
    onShowInSeparateWindow(target_, currentChangedFilePath());
}

void RevisionDetailsController::toggleRevisionPopUpWindow(std::shared_ptr<const RevisionDiffTarget> target) {
    if (!target || !onToggleRevisionPopUp)
        return;
    // The file of the changes tab, whichever tab is showing: the pop-up opens on its changes.
    onToggleRevisionPopUp(std::move(target), changesTabFilePath());
}

QWidget* RevisionDetailsController::activeFileListOutlineView() const {
    if (activeTab_ == changesTabIndex && changesTab_->fileListView())
        return changesTab_->fileListView()->outlineView();
    if (activeTab_ == fileTreeTabIndex)
        return fileTreeTab_->outlineView();
    return nullptr;
}

// Gives the same two functions to both file lists. They are stored and called later, so whatever
// they capture must stay valid as long as the lists do.
void RevisionDetailsController::setupKeyViewLoop(std::function<QWidget*()> next,
                                                 std::function<QWidget*()> previous) {
    std::vector<InputEventHandlerOutlineView*> outlines{fileTreeTab_->outlineView()};
    // A changes list that does not exist at this moment is passed over and gets no targets until
    // this is called again.
    if (changesTab_->fileListView())
        outlines.push_back(changesTab_->fileListView()->outlineView());
    for (InputEventHandlerOutlineView* outline : outlines) {
        if (!outline)
            continue;
        outline->resolveNextTabTarget = next;
        outline->resolvePreviousTabTarget = previous;
    }
}
