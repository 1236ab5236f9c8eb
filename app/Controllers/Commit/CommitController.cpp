/*
 * Builds the local changes view and connects its parts: the file lists, the diff area, the message
 * editors and the commit bar. The parts call back through hooks, and a status notification adjusts
 * the message or the amend switch before it reloads the lists and refreshes the buttons. The
 * button's title, its usability and the warning come from a new commitAreaInput snapshot judged by
 * CommitAreaRules. Git is read in jobs that return through runOnMain, where lifetime_ is tested
 * before a member is touched. Widgets are created at the first call of view(), so code that can
 * run earlier tests them for null.
 */
#include "Controllers/Commit/CommitController.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

#include "Controllers/Commit/LocalChangesDiffController.h"
#include "Controllers/Shared/TabContext.h"
#include "Git/Commands/Log/CommitMessages.h"
#include "Git/Commands/WorkingDirectory/GetWorkingDirectoryChangedFilesGitCommand.h"
#include "Git/GitWorkTree.h"
#include "Git/RepositoryConfig.h"
#include "Git/RepositorySettings.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryReferences.h"
#include "Models/RepositoryStatus.h"
#include "Models/SubmoduleStorage.h"
#include "Platform/MainThread.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "UI/NotificationNames.h"

namespace {

// Null without a host or with one that is no longer alive; its settings are not asked for in that
// case.
UserDefaults* defaultsOf(const std::shared_ptr<CommitControllerHost>& host) {
    return host && host->alive() ? &host->settingsDefaults() : nullptr;
}

// For callers that need a reference: the standard defaults stand in when the host has none to
// give.
UserDefaults& defaultsFor(const std::shared_ptr<CommitControllerHost>& host) {
    UserDefaults* defaults = defaultsOf(host);
    return defaults ? *defaults : UserDefaults::standard();
}

// Reports the Alt key's changes while any window of the application has the focus, and the key's real
// state whenever a window becomes active.
class AltKeyWatcher : public QObject {
public:
    AltKeyWatcher(QObject* parent, std::function<void(bool)> changed)
        : QObject(parent)
        , changed_(std::move(changed)) {
        // Installed on the application, the filter sees the events of all its objects, not just
        // one widget's. One key press can pass here several times on its way up the parents;
        // setOptionKeyPressed drops the repeats.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // The auto-repeat of a held key can include releases, which would report the key as up
            // while it is still down.
            if (key->key() == Qt::Key_Alt && !key->isAutoRepeat())
                changed_(event->type() == QEvent::KeyPress);
        } else if (event->type() == QEvent::ApplicationDeactivate) {
            // Once another application has the focus, the release of Alt is not delivered here, so
            // the key counts as released from now on.
            changed_(false);
        } else if (event->type() == QEvent::WindowActivate ||
                   (event->type() == QEvent::FocusIn &&
                    static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason)) {
            // Alt may have been released where no window of ours heard it (a window closed with Alt+F4):
            // the alternates follow the keyboard as it is now.
            changed_(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier));
        }
        // The filter just listens: the base class returns false, and the event goes on to its
        // receiver.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(bool)> changed_;
};

} // namespace

// The hooks capture this and look up the host at each call instead of holding it, so a closed tab
// makes them return null or do nothing. staging_ and fileListMenu_ are built from
// stageFileViewController_, which therefore has to be declared before them in the class.
CommitController::CommitController(std::shared_ptr<CommitControllerHost> host)
    : host_(std::move(host))
    , stageFileViewController_(defaultsOf(host_))
    , staging_(stageFileViewController_, stagingHooks())
    , fileListMenu_(stageFileViewController_, staging_)
    , run_(runHooks())
    , messageSources_(messageSourceHooks())
    , editors_(editorHooks())
    , layoutMenu_(FileListLayoutMenu::Hooks{
                      .settings = [this]() -> RepositorySettings* {
                          const auto controller = lockHost();
                          return controller ? &controller->settings() : nullptr;
                      },
                      .hasWorkingTree =
                          [this] {
                              const auto controller = lockHost();
                              return controller && controller->gitModule();
                          },
                      .refreshStatus =
                          [this] {
                              if (const auto controller = lockHost())
                                  controller->refresh(Subdomain::repositoryStatusAndChangedFiles);
                          },
                      .updateStatusLabel =
                          [this](bool hideUntracked, bool showIgnored) {
                              stageFileViewController_.updateStatusLabel(hideUntracked, showIgnored);
                          },
                  },
                  defaultsOf(host_)) {
    stageFileViewController_.delegate = this;
    stageFileViewController_.fileRequests = &staging_;
}

CommitController::~CommitController() {
    // The order matters. Observers go first, so that no notification arrives during the teardown.
    // The watcher is a child of the view but goes before it, because its callback uses this
    // controller while the widgets are being destroyed. Deleting null is harmless, which covers a
    // view that was not loaded.
    observers_.clear();
    delete altWatcher_.data();
    delete view_.data();
}

// The view

QWidget* CommitController::view() {
    if (!view_)
        loadView();
    return view_;
}

void CommitController::loadView() {
    // Created without a parent: whoever asks for the view places it, and the destructor deletes
    // it.
    view_ = new QWidget();
    view_->setObjectName(QStringLiteral("CommitController"));
    auto* rootLayout = new QHBoxLayout(view_);
    rootLayout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal, view_);
    splitter->setAccessibleName(QStringLiteral("Files and Changes"));
    splitter->setChildrenCollapsible(false);
    rootLayout->addWidget(splitter);
    splitter->addWidget(loadLists(splitter));
    // The diff area above the commit area.
    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    // The stretch of 1 gives spare height to the diff; the commit area, added without one, keeps
    // the height it asks for.
    rightLayout->addWidget(loadDiffArea(right), 1);
    rightLayout->addWidget(loadCommitArea(right));
    splitter->addWidget(right);
    // When the window grows, the lists keep their width and the right side takes the extra space.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);

    // The watcher, the observers and the first filling come after all three areas are built,
    // because their callbacks reach the lists, the editors and the buttons.
    altWatcher_ = new AltKeyWatcher(view_, [this](bool held) { setOptionKeyPressed(held); });
    observe();
    // Fills the lists from the status already known; otherwise they would stay empty until the
    // next status notification.
    reloadFileLists();
    const auto controller = lockHost();
    // The conditional yields a temporary, and binding it to a const reference keeps it alive to
    // the end of the function. Without a host or a configuration, untracked files count as not
    // hidden.
    const auto& config = controller ? controller->worktreeConfig() : nullptr;
    stageFileViewController_.updateStatusLabel(config && config->hideUntrackedFiles(),
                                               layoutMenu_.showIgnoredFiles());
    // The order Tab walks, as the view reads: the lists, the subject, the description, then the bar below
    // them from left to right (Amend, the recent messages, the commit button).
    QWidget::setTabOrder(editors_.subjectView(), editors_.descriptionView());
    QWidget::setTabOrder(editors_.descriptionView(), amendCheckBox_);
    QWidget::setTabOrder(amendCheckBox_, recentMessagesButton_);
    QWidget::setTabOrder(recentMessagesButton_, commitButton_);
    // The tab opened again while the commit it started before it closed still runs.
    run_.followCommitUnderWay();
    // Runs after followCommitUnderWay, so that a commit still running is taken into account in
    // what is enabled.
    updateCommitButtons();
}

QWidget* CommitController::loadLists(QWidget* parent) {
    sidebarBox_ = new QWidget(parent);
    sidebarBox_->setObjectName(QStringLiteral("sidebarBox"));
    auto* sidebarLayout = new QVBoxLayout(sidebarBox_);
    sidebarLayout->setContentsMargins(0, 0, 0, 0);
    // The lists' context menus belong to this view, which fills them for the clicked rows as they open.
    stageFileViewController_.unstagedFileListViewContextMenu = new QMenu(view_);
    stageFileViewController_.stagedFileListViewContextMenu = new QMenu(view_);
    sidebarLayout->addWidget(stageFileViewController_.view());
    if (auto* lists = dynamic_cast<KeyDownObservableView*>(stageFileViewController_.view())) {
        // Escape closes the diff pop-up window once the lists' own use of it (the filter) is done.
        std::function<bool()> own = lists->onEscape;
        // own is a copy of the former handler. Calling lists->onEscape from here instead would
        // call this lambda again without end. A true result from own stops there, so one Escape
        // does one thing; an empty own goes straight to the pop-up.
        lists->onEscape = [this, own] { return (own && own()) || handleEscape(); };
    }
    return sidebarBox_;
}

QWidget* CommitController::loadDiffArea(QWidget* parent) {
    commitDiffView_ = new QWidget(parent);
    commitDiffView_->setObjectName(QStringLiteral("commitDiffView"));
    commitDiffView_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    diffController_ = std::make_unique<LocalChangesDiffController>(host_, commitDiffView_);
    // The diff area does not know the lists: moving to another file and staging go back through
    // these callbacks.
    diffController_->selectPrevious = [this] { stageFileViewController_.selectPreviousFile(); };
    diffController_->selectNext = [this] { stageFileViewController_.selectNextFile(); };
    diffController_->amending = [this] { return amending(); };
    diffController_->stageFiles = [this](const LocalChangesStaging::Files& files) {
        staging_.stageFiles(files);
    };
    // Whole files and selected lines both go through staging_, the object whose stageJob
    // commitAreaInput reads to block editing and committing.
    if (LocalChangesFileDiffView* fileDiff = diffController_->fileDiffView()) {
        fileDiff->toggleStage = [this](CommitDiffTextView* view) {
            if (view)
                staging_.toggleStageOfSelectedLines(*view);
        };
        fileDiff->discard = [this](CommitDiffTextView* view) {
            if (view)
                staging_.discardSelectedLines(*view);
        };
    }
    return commitDiffView_;
}

QWidget* CommitController::loadCommitArea(QWidget* parent) {
    auto* commitArea = new QWidget(parent);
    commitArea->setObjectName(QStringLiteral("commitArea"));
    auto* areaLayout = new QVBoxLayout(commitArea);
    areaLayout->setContentsMargins(8, 6, 8, 6);
    areaLayout->setSpacing(2);
    // Has to come before the editors' views are put in the layout below, since loading is what
    // prepares them.
    editors_.load(commitArea);
    areaLayout->addWidget(editors_.subjectView());
    areaLayout->addWidget(editors_.descriptionView());
    areaLayout->addWidget(editors_.draftStatusView());
    auto* bar = new QWidget(commitArea);
    areaLayout->addWidget(bar);
    setupCommitBar(bar);
    return commitArea;
}

void CommitController::setupCommitBar(QWidget* bar) {
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 4, 10, 12);
    amendCheckBox_ = new QCheckBox(QStringLiteral("Amend"), bar);
    amendCheckBox_->setObjectName(QStringLiteral("amendCheckBox"));
    // clicked is sent for a press by the user or a call of click(), but not for setChecked. Code
    // that sets the box itself must therefore do the work of amendCheckBoxToggled on its own, as
    // repositoryStatusUpdated and clearCommittedMessage do.
    QObject::connect(amendCheckBox_.data(), &QCheckBox::clicked, bar, [this] { amendCheckBoxPressed(); });
    recentMessagesButton_ = new QToolButton(bar);
    recentMessagesButton_->setObjectName(QStringLiteral("recentMessagesButton"));
    recentMessagesButton_->setText(QStringLiteral("Recent"));
    recentMessagesButton_->setToolTip(QStringLiteral("Recent Commit Messages"));
    recentMessagesMenu_ = new QMenu(recentMessagesButton_);
    QObject::connect(recentMessagesButton_.data(), &QToolButton::clicked, bar,
                     [this] { messageSources_.showRecentMessagesMenu(); });
    messageSources_.setMenu(recentMessagesButton_, recentMessagesMenu_);
    warningLabel_ = new QLabel(bar);
    warningLabel_->setObjectName(QStringLiteral("warningLabel"));
    warningLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont small = warningLabel_->font();
    // 85 percent of the normal size: a 10 point font becomes 8.5 points.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    warningLabel_->setFont(small);
    // With the Ignored policy the label's text does not count towards the bar's minimum width, so
    // a long warning is cut off instead of pushing the window wider.
    warningLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    warningLabel_->hide();
    warningIcon_ = new QLabel(bar);
    warningIcon_->setObjectName(QStringLiteral("warningIcon"));
    warningIcon_->setPixmap(bar->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(18, 18));
    warningIcon_->setFixedSize(18, 18);
    warningIcon_->hide();
    commitButton_ = new QPushButton(QStringLiteral("Commit"), bar);
    commitButton_->setObjectName(QStringLiteral("commitButton"));
    QObject::connect(commitButton_.data(), &QPushButton::clicked, bar,
                     [this] { run_.commitButtonPressed(); });
    layout->addWidget(amendCheckBox_);
    layout->addWidget(recentMessagesButton_);
    layout->addSpacing(8);
    layout->addWidget(warningLabel_, 1);
    layout->addSpacing(10);
    layout->addWidget(warningIcon_);
    layout->addSpacing(20);
    layout->addWidget(commitButton_);

    // Ctrl+Return commits; with Alt held too, the push default is inverted for this press.
    auto* commitShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), view_);
    // Works while the focus is in this view or one of its children, so another view in the same
    // window can use the same keys.
    commitShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(commitShortcut, &QShortcut::activated, bar, [this] {
        // The shortcut calls the commit run directly, not through the button, so a disabled button
        // has to be respected here.
        if (commitButton_ && commitButton_->isEnabled())
            run_.commitButtonPressed();
    });
    auto* pushShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Return), view_);
    pushShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(pushShortcut, &QShortcut::activated, bar, [this] {
        // commitAndPush reads this flag, so it has to be set before the press is handled. It is
        // not cleared here; the watcher does that when Alt is released or the focus leaves the
        // application.
        setOptionKeyPressed(true);
        if (commitButton_ && commitButton_->isEnabled())
            run_.commitButtonPressed();
    });
}

void CommitController::observe() {
    const auto controller = lockHost();
    NotificationCenter* center = controller ? controller->notificationCenter() : nullptr;
    // Without a host or a notification center nothing is observed, and the view keeps what
    // loadView put in it.
    if (!center)
        return;
    // Expires together with the controller. A callback that still arrives afterwards sees this and
    // returns before it uses the captured this.
    const std::weak_ptr<int> alive = lifetime_;
    // Makes a handler from a member function without arguments, with the lifetime test built in.
    // Handlers that call into editors_ repeat the test by hand.
    auto guarded = [this, alive](auto action) {
        return [this, alive, action](const Notification&) {
            if (!alive.expired())
                (this->*action)();
        };
    };
    // Passing the sender limits this to the host's own repository; updates that other senders post
    // are not delivered here.
    observers_.push_back(center->addObserver(NotificationName::repositoryStatusUpdated(),
                                             controller->notificationSender(),
                                             guarded(&CommitController::repositoryStatusUpdated)));
    UserDefaults& defaults = controller->settingsDefaults();
    observers_.push_back(
        defaults.observe(Settings::pageGuideLinePosition, [this, alive](const Notification&) {
            if (!alive.expired())
                editors_.applyPageGuideLinePosition();
        }));
    observers_.push_back(
        defaults.observe(Settings::enableCommitSpellChecking, [this, alive](const Notification&) {
            if (!alive.expired())
                editors_.applySpellChecking();
        }));
    observers_.push_back(defaults.observe(Settings::pushAutomacicallyOnCommit,
                                          guarded(&CommitController::updateCommitButtonTitle)));
    // Both limits share the notice.
    observers_.push_back(
        defaults.observe(Settings::commitSubjectLimitLow, [this, alive](const Notification&) {
            if (!alive.expired() && editors_.subjectView())
                editors_.subjectView()->updateCharacterCount();
        }));
}

// The message

// The rules' input

CommitAreaRules::Input CommitController::commitAreaInput() const {
    // Collected anew at each call and not cached, so the title, the button and the warning follow
    // the widgets and the status as they are at that moment.
    CommitAreaRules::Input input;
    const auto controller = lockHost();
    const auto status = controller ? controller->repositoryStatus() : nullptr;
    input.hasStatus = status != nullptr;
    // Without a status the defaults of Input stay: state ok, nothing staged, conflicts resolved.
    // hasStatus is false then, and that alone makes canCommit refuse.
    if (status) {
        const RepositoryState& state = status->repositoryState();
        input.state = state.kind();
        // get gives null in any state but a rebase, so rebaseHasAmendCommit stays false there.
        if (const auto* rebase = state.get<RepositoryState::RebaseInProgress>())
            input.rebaseHasAmendCommit = rebase->amendSha.has_value();
        input.stagedCount = int64_t(status->staged().size());
        input.allConflictsResolved = CommitAreaRules::allConflictsResolved(status.get());
        input.hasChangesToCommit = CommitAreaRules::hasChangesToCommit(status.get());
    }
    input.committingInProgress = run_.committingInProgress();
    input.stageJobRunning = staging_.stageJob() != nullptr;
    input.amend = amendCheckBox_ && amendCheckBox_->isChecked();
    // While amending, the files of the amended commit count, not those of the index. With 1 staged
    // file and 3 in the amended commit the count is 3; until the job has delivered its list, it
    // stays 1.
    if (input.amend && amendStagedFiles_)
        input.stagedCount = int64_t(amendStagedFiles_->size());
    input.subject = editors_.subject();
    input.optionKeyPressed = optionKeyPressed_;
    if (controller)
        input.pushAutomatically = controller->settingsDefaults().value(Settings::pushAutomacicallyOnCommit);
    if (controller && controller->repositoryData()) {
        // All three are needed for the warning: loaded references, a commit under HEAD and no
        // active branch. A repository without a commit yet does not count as detached.
        const auto& references = controller->repositoryData()->references();
        input.detachedHeadWithCommit =
            references && references->headOidHandle() && !references->activeBranch();
    }
    return input;
}

bool CommitController::hasChangesToCommit() const {
    const auto controller = lockHost();
    // The raw pointer is used up within this one expression. Keeping it for a later statement
    // could leave it dangling once the status is replaced.
    return CommitAreaRules::hasChangesToCommit(controller ? controller->repositoryStatus().get() : nullptr);
}

int CommitController::descriptionMaxLines() const {
    using Kind = RepositoryState::Kind;
    const auto controller = lockHost();
    const auto status = controller ? controller->repositoryStatus() : nullptr;
    if (!status)
        return 17;
    // A merge, for example, limits the description to 9 lines, while a plain state allows 17, the
    // same as having no status.
    switch (status->repositoryState().kind()) {
    case Kind::mergeInProgress:
    case Kind::rebaseInProgress:
    case Kind::cherryPickInProgress:
    case Kind::revertInProgress:
    case Kind::squashInProgress:
    case Kind::unmergedFiles:
    case Kind::amInProgress:
    case Kind::sequencerInProgress:
        return 9;
    default:
        return 17;
    }
}

// The commit area

void CommitController::setOptionKeyPressed(bool pressed) {
    // The watcher reports the same state many times; returning early spares the lists and the
    // title the repeated work.
    if (optionKeyPressed_ == pressed)
        return;
    optionKeyPressed_ = pressed;
    stageFileViewController_.setOptionKeyPressed(pressed);
    updateCommitButtonTitle();
}

void CommitController::updateCommitButtons() {
    // Hooks and status updates can arrive before the view is loaded. This one test covers all the
    // widgets used without a check below.
    if (!view_)
        return;
    const bool editing = messageEditingEnabled();
    for (QTextEdit* editor :
         std::initializer_list<QTextEdit*>{editors_.subjectView(), editors_.descriptionView()}) {
        editor->setReadOnly(!editing);
        // Comes after setReadOnly, which changes these flags itself. With no interaction, text in
        // a locked editor cannot even be selected.
        editor->setTextInteractionFlags(editing ? Qt::TextEditorInteraction : Qt::NoTextInteraction);
        editor->setEnabled(editing);
    }
    recentMessagesButton_->setEnabled(editing);
    amendCheckBox_->setEnabled(editing);
    updateCommitButtonTitle();
    commitButton_->setEnabled(canCommit());
    updateWarning();
    // descriptionMaxLines depends on the repository state, so the height is worked out again with
    // the buttons.
    editors_.updateDescriptionHeight();
}

void CommitController::updateCommitButtonTitle() {
    // Reached from the Alt key and from a settings change too, so the button may not exist yet.
    if (commitButton_)
        commitButton_->setText(CommitAreaRules::commitButtonTitle(commitAreaInput()));
}

void CommitController::updateWarning() {
    if (!warningLabel_)
        return;
    const CommitAreaRules::Input input = commitAreaInput();
    // Without a status the warning is left as it was, neither shown nor hidden.
    if (!input.hasStatus)
        return;
    const bool show = CommitAreaRules::showsDetachedHeadWarning(input);
    // The text is emptied as well as hidden, so the tool tip copied from it does not keep the old
    // warning.
    warningLabel_->setText(show ? QString::fromLatin1(CommitAreaRules::kDetachedHeadWarning) : QString());
    warningLabel_->setToolTip(warningLabel_->text());
    warningLabel_->setVisible(show);
    warningIcon_->setVisible(show);
}

// The lists

void CommitController::repositoryStatusUpdated() {
    const auto controller = lockHost();
    const auto status = controller ? controller->repositoryStatus() : nullptr;
    const auto* rebase =
        status ? status->repositoryState().get<RepositoryState::RebaseInProgress>() : nullptr;
    // rebase is non-null just when there is a controller, so controller is used below without a
    // test of its own.
    if (rebase) {
        if (!rebase->amendSha) {
            editors_.setMessage(controller->preparedCommitMessage());
        } else if (rebase->amendSha != rebaseAmendSha_ && amendCheckBox_) {
            // Stopped to edit a commit: amend once per stop, so that unchecking by hand stays.
            amendCheckBox_->setChecked(true);
            // setChecked sends no clicked signal, so the toggle's work is called by hand.
            // amendCheckBoxPressed is not used, because it would ask for another status refresh
            // from within a status update.
            amendCheckBoxToggled();
        }
        // Remembered so that the next update with the same commit leaves the box alone, while a
        // stop at a different commit ticks it again.
        rebaseAmendSha_ = rebase->amendSha;
    } else {
        // Forgotten once the rebase is over, so a later rebase that stops at the same commit turns
        // amending on again.
        rebaseAmendSha_.reset();
    }
    // Runs after the amend switch is settled, because the switch decides which staged list is
    // shown.
    reloadFileLists();
    updateCommitButtons();
}

void CommitController::reloadFileLists() {
    if (!view_)
        return;
    const auto controller = lockHost();
    const auto status = controller ? controller->repositoryStatus() : nullptr;
    const bool amend = amendCheckBox_ && amendCheckBox_->isChecked();
    FileListView::Files unstaged = status ? status->unstaged() : FileListView::Files{};
    FileListView::Files staged = status ? status->staged() : FileListView::Files{};
    if (amend) {
        // The list from the last job, if there is one, stands in while a new job runs; the first
        // time it is empty.
        staged = amendStagedFiles_.value_or(FileListView::Files{});
        // What the amended commit would hold is read by git, in a job.
        if (controller && controller->gitModule() && controller->repositoryData() && controller->jobQueue()) {
            // The job captures copies of the module pointer and of the submodule list, so it does
            // not go back to the host or the shared storage while it runs.
            const auto module = controller->gitModule();
            const auto storage = controller->repositoryData()->submodules();
            const std::vector<Submodule> submodules = storage ? storage->items() : std::vector<Submodule>{};
            const std::weak_ptr<int> alive = lifetime_;
            controller->jobQueue()->schedule(
                Job::create(QStringLiteral("Amend Changes"), Job::Flags{}, [=, this](JobMonitor&) {
                    // Runs inside the job, so no widget or member is touched here; that waits for
                    // runOnMain.
                    auto files = GetWorkingDirectoryChangedFilesGitCommand::execute(*module, submodules);
                    runOnMain([=, this, files = std::move(files)] {
                        // The tab may have closed, or amending been switched off, while git was
                        // reading. The lifetime test has to stand first, since the others already
                        // read members.
                        if (alive.expired() || !amendCheckBox_ || !amendCheckBox_->isChecked())
                            return;
                        if (!files) {
                            showError(files.error());
                            // An empty list, not a missing one: the job has answered, and the
                            // count used by commitAreaInput becomes 0.
                            amendStagedFiles_ = FileListView::Files{};
                        } else {
                            amendStagedFiles_ = *files;
                        }
                        // The status is fetched again because the one seen when the job was
                        // scheduled may be outdated by now.
                        const auto current = lockHost();
                        const auto now = current ? current->repositoryStatus() : nullptr;
                        stageFileViewController_.updateFileLists(
                            now ? now->unstaged() : FileListView::Files{}, *amendStagedFiles_);
                        updateCommitButtons();
                    });
                }));
        }
    }
    // Shows at once what is known. While amending, the job's answer replaces these lists later.
    stageFileViewController_.updateFileLists(unstaged, staged);
}

void CommitController::fileSelectionDidChange() {
    const std::vector<FileListView::Component> components = stageFileViewController_.selectedComponents();
    // No selection, several rows or a folder all give null, which is handed on to the diff area as
    // well. selectedFile_ is kept so that amendCheckBoxToggled can show the same file again.
    selectedFile_ =
        components.size() == 1 && components.front().isFile() ? components.front().changedFile : nullptr;
    if (diffController_)
        diffController_->showFile(selectedFile_);
}

std::optional<QString> CommitController::workingTreePath() const {
    const auto controller = lockHost();
    // No value means that there is no repository to ask, because the host is gone or has no
    // module.
    if (!controller || !controller->gitModule())
        return std::nullopt;
    return gitWorkTree(*controller->gitModule());
}

void CommitController::showQuickLook() {
    // The first selected row's file, also when several rows are selected and the view beside the lists
    // shows none; nothing for a folder.
    const std::vector<FileListView::Component> components = stageFileViewController_.selectedComponents();
    if (diffController_)
        diffController_->openPopUp(
            !components.empty() && components.front().isFile() ? components.front().changedFile : nullptr);
}

void CommitController::selectPreviousChange() {
    if (diffController_)
        diffController_->goToPreviousChange();
}

void CommitController::selectNextChange() {
    if (diffController_)
        diffController_->goToNextChange();
}

void CommitController::presentError(const ResultError& error) {
    showError(error);
}

void CommitController::showError(const ResultError& error) {
    if (const auto controller = lockHost())
        controller->showErrorSheet(error);
}

// Amend

bool CommitController::amending() const {
    // Before the view is loaded there is no box, and that counts as not amending.
    return amendCheckBox_ && amendCheckBox_->isChecked();
}

void CommitController::amendCheckBoxPressed() {
    // The switch takes effect first, so the refresh requested next finds the new mode. Changes
    // made by code call amendCheckBoxToggled alone and start no refresh from here.
    amendCheckBoxToggled();
    if (const auto controller = lockHost())
        controller->refresh(Subdomain::repositoryStatus);
}

void CommitController::amendCheckBoxToggled() {
    const auto controller = lockHost();
    if (amendCheckBox_ && amendCheckBox_->isChecked()) {
        // Saved before the last commit's message is loaded, because that message will replace the
        // text in the editors.
        editors_.saveDraft(editors_.commitMessage());
        loadLastCommitMessage();
    } else {
        // Drops the amended commit's files, so commitAreaInput counts the staged files of the
        // status again.
        amendStagedFiles_.reset();
        if (controller)
            editors_.setMessage(controller->preparedCommitMessage());
    }
    updateCommitButtonTitle();
    if (commitButton_)
        commitButton_->setEnabled(canCommit());
    updateWarning();
    editors_.updateDescriptionHeight();
    // A staged file's diff depends on the switch: against HEAD, or against its parent while amending.
    if (diffController_ && selectedFile_ && selectedFile_->staged())
        diffController_->showFile(selectedFile_);
}

void CommitController::loadLastCommitMessage() {
    const auto controller = lockHost();
    if (!controller || !controller->gitModule() || !controller->jobQueue())
        return;
    // The job holds its own copy of the module pointer, so it does not depend on the host staying
    // open.
    const auto module = controller->gitModule();
    const std::weak_ptr<int> alive = lifetime_;
    controller->jobQueue()->schedule(
        Job::create(QStringLiteral("Last Commit Message"), Job::Flags{}, [=, this](JobMonitor&) {
            const QString message = lastCommitMessage(*module);
            runOnMain([=, this] {
                // If amending was switched off while git was reading, a late answer would
                // overwrite the prepared message that amendCheckBoxToggled has put back.
                if (alive.expired() || !amendCheckBox_ || !amendCheckBox_->isChecked())
                    return;
                editors_.setMessage(message);
                // The loaded message may fill an empty subject, which changes what canCommit
                // answers.
                updateCommitButtons();
            });
        }));
}

// Committing

CommitRun::Hooks CommitController::runHooks() {
    // CommitRun reaches the view through these hooks and asks for the input and the message when
    // it needs them. runningChanged refreshes the buttons because a running commit blocks both
    // editing and a second commit.
    return {
        .host = [this] { return lockHost(); },
        .input = [this] { return commitAreaInput(); },
        .message = [this] { return editors_.commitMessage(); },
        .committed = [this] { clearCommittedMessage(); },
        .keepDraft = [this] { editors_.saveDraft(editors_.commitMessage()); },
        .showDraftLeft = [this] { showDraftLeft(); },
        .runningChanged = [this] { updateCommitButtons(); },
        .showError = [this](const ResultError& error) { showError(error); },
    };
}

void CommitController::showDraftLeft() {
    const auto controller = lockHost();
    if (!controller)
        return;
    // The commit's end wrote the draft in the worktree's settings, which this tab read before.
    controller->settings().reloadSettingsIfChanged();
    // setChecked does not run amendCheckBoxToggled, so the files are dropped and the message is
    // set by hand below. The message comes last, after the settings were reloaded, so that it is
    // prepared from what the commit's end wrote.
    if (amendCheckBox_)
        amendCheckBox_->setChecked(false);
    amendStagedFiles_.reset();
    editors_.setMessage(controller->preparedCommitMessage());
}

void CommitController::clearCommittedMessage() {
    // The stored draft is emptied along with the editors, so the text just committed does not stay
    // behind as a draft.
    editors_.saveDraft(QString());
    editors_.setMessage(QString());
    if (amendCheckBox_)
        amendCheckBox_->setChecked(false);
    amendStagedFiles_.reset();
    // The button and the lists follow the switch at once, not only at the next refresh.
    updateCommitButtons();
    // With amend off by now, this shows the staged files of the status and schedules no job.
    reloadFileLists();
}

void CommitController::emptyMessageAndUncheckAmend() {
    editors_.setMessage(QString());
    // Changes the box silently: no clicked signal, so no draft is saved, no prepared message is
    // loaded and no refresh is requested.
    if (QCheckBox* amend = amendCheckBox())
        amend->setChecked(false);
}

void CommitController::pressAmendOffAndEmptyMessage() {
    // Unlike setChecked, click() runs the whole path of a user's press, refresh included.
    // Switching amend off puts the prepared message in the editors, so they have to be emptied
    // after it and not before.
    if (QCheckBox* amend = amendCheckBox(); amend && amend->isChecked())
        amend->click();
    editors_.setMessage(QString());
}

void CommitController::selectUnstagedFile(const QString& path) {
    // Does nothing as long as there is no unstaged list.
    if (FileListView* list = stageFileViewController_.unstagedFileListView())
        list->selectFile(path);
}

// Messages from elsewhere

CommitMessageEditors::Hooks CommitController::editorHooks() {
    // The editors get the host, the settings and the amend state by asking, so they hold no copies
    // that could go stale. defaults uses defaultsFor because a reference is needed even without a
    // host.
    return {
        .host = [this] { return lockHost(); },
        .defaults = [this]() -> UserDefaults& { return defaultsFor(host_); },
        .amending = [this] { return amending(); },
        .descriptionMaxLines = [this] { return descriptionMaxLines(); },
        .messageChanged =
            [this] {
                // Typing can change whether a commit is possible, but not the title, which does
                // not read the subject.
                if (commitButton_)
                    commitButton_->setEnabled(canCommit());
            },
        .focusChanged = [this] { updateCommitButtons(); },
        .moveUpOrDown = [this] { messageSources_.showRecentMessagesMenu(); },
    };
}

CommitMessageSources::Hooks CommitController::messageSourceHooks() {
    // The sources of messages are given questions to ask and one way to deliver: whatever they
    // produce goes to editors_.takeMessage.
    return {
        .host = [this] { return lockHost(); },
        .sheetHost = [this]() -> SheetHost* {
            // Host, tab and window are followed step by step, and a missing one gives null instead
            // of a sheet host.
            const auto controller = lockHost();
            TabContext* tab = controller ? controller->tab() : nullptr;
            return tab ? tab->windowSheetHost() : nullptr;
        },
        .amending = [this] { return amending(); },
        .hasStagedFiles =
            [this] {
                // Reads the list on show, not the status, so while amending the files of the
                // amended commit count as staged.
                const FileListView* staged = stageFileViewController_.stagedFileListView();
                return staged && !staged->dataSource()->changedFiles().empty();
            },
        .wrapColumn = [this]() -> std::optional<int> {
            // No value before the description editor exists; otherwise the column at which that
            // editor wraps.
            if (!editors_.descriptionView())
                return std::nullopt;
            return editors_.descriptionView()->wrapColumn();
        },
        .popsUpMenu = [this] { return popsUpRecentMessagesMenu; },
        .produced = [this](const QString& message) { editors_.takeMessage(message); },
        .showError = [this](const ResultError& error) { showError(error); },
    };
}

// The editors

bool CommitController::handleEscape() {
    // False says that Escape was not used here, so the caller can pass it on. True is returned
    // just when a visible pop-up was closed.
    if (!diffController_ || !diffController_->popUp() || !diffController_->popUp()->isVisible())
        return false;
    diffController_->closePopUp();
    return true;
}
