#include "Controllers/Commit/CommitController.h"

#include <cmath>

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "Controllers/Commit/LocalChangesDiffController.h"
#include "Controllers/Preferences/IntegrationPreferencesModel.h"
#include "Controllers/RepositoryCommandHooks.h"
#include "Controllers/Shared/RepositoryControllerInterface.h"
#include "Controllers/Sheets/RepositoryTrustConfirmation.h"
#include "Extensions/Bt/FsMonitor.h"
#include "Git/Commands/Config/GetCommitTemplate.h"
#include "Git/Commands/LeanBranching/LeanBranchingSync.h"
#include "Git/Commands/Log/CommitMessages.h"
#include "Git/Commands/Rebase/ContinueRebaseGitCommand.h"
#include "Git/Commands/Repository/CommitGitCommand.h"
#include "Git/Commands/Repository/ContinueAmGitCommand.h"
#include "Git/Commands/Repository/PrepareCommitMsgHookGitCommand.h"
#include "Git/Commands/Revision/ContinueCherryPickGitCommand.h"
#include "Git/Commands/Submodules/UpdateSubmodulesGitCommand.h"
#include "Git/Commands/WorkingDirectory/GetWorkingDirectoryChangedFilesGitCommand.h"
#include "Git/RepositoryConfig.h"
#include "Git/RepositorySettings.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryReferences.h"
#include "Models/RepositoryStatus.h"
#include "Models/SubmoduleStorage.h"
#include "Platform/MainThread.h"
#include "Platform/PreferenceKey.h"
#include "Platform/UserDefaults.h"
#include "UI/NotificationNames.h"

namespace {

// Logged, shown in the status bar and prominent.
constexpr Job::Flags kCommitJobFlags{7};

UserDefaults* defaultsOf(const std::shared_ptr<CommitControllerHost>& host) {
    return host && host->alive() ? &host->settingsDefaults() : nullptr;
}

NotificationCenter* centerOf(const std::shared_ptr<CommitControllerHost>& host) {
    return host && host->alive() ? host->notificationCenter() : nullptr;
}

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
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Alt && !key->isAutoRepeat())
                changed_(event->type() == QEvent::KeyPress);
        } else if (event->type() == QEvent::ApplicationDeactivate) {
            changed_(false);
        } else if (event->type() == QEvent::WindowActivate ||
                   (event->type() == QEvent::FocusIn &&
                    static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason)) {
            // Alt may have been released where no window of ours heard it (a window closed with Alt+F4):
            // the alternates follow the keyboard as it is now.
            changed_(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(bool)> changed_;
};

} // namespace

CommitController::CommitController(std::shared_ptr<CommitControllerHost> host)
    : host_(std::move(host))
    , stageFileViewController_(defaultsOf(host_), centerOf(host_))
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
                  defaultsOf(host_), centerOf(host_)) {
    stageFileViewController_.delegate = this;
}

CommitController::~CommitController() {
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
    view_ = new QWidget();
    view_->setObjectName(QStringLiteral("CommitController"));
    auto* rootLayout = new QHBoxLayout(view_);
    rootLayout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal, view_);
    splitter->setChildrenCollapsible(false);
    rootLayout->addWidget(splitter);

    // The lists, in their box.
    sidebarBox_ = new QWidget(splitter);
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
        lists->onEscape = [this, own] { return (own && own()) || handleEscape(); };
    }
    splitter->addWidget(sidebarBox_);

    // The diff area above the commit area.
    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    commitDiffView_ = new QWidget(right);
    commitDiffView_->setObjectName(QStringLiteral("commitDiffView"));
    commitDiffView_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    rightLayout->addWidget(commitDiffView_, 1);
    diffController_ = std::make_unique<LocalChangesDiffController>(host_, commitDiffView_);
    diffController_->selectPrevious = [this] { stageFileViewController_.selectPreviousFile(); };
    diffController_->selectNext = [this] { stageFileViewController_.selectNextFile(); };
    if (LocalChangesFileDiffView* fileDiff = diffController_->fileDiffView()) {
        fileDiff->toggleStage = [this](CommitDiffTextView* view) {
            if (view)
                toggleStageOfSelectedLines(*view);
        };
        fileDiff->discard = [this](CommitDiffTextView* view) {
            if (view)
                discardSelectedLines(*view);
        };
        fileDiff->addEditorMenuItems = [this](QMenu& menu, DiffTextView& textView, const ChangedFile& file) {
            CommitControllerHost* host = lockHost();
            RepositoryControllerInterface* tab = host ? host->tab() : nullptr;
            if (tab && LocalChangesHooks::shared().addEditorMenuItems)
                LocalChangesHooks::shared().addEditorMenuItems(*tab, menu, textView, file);
        };
    }

    auto* commitArea = new QWidget(right);
    commitArea->setObjectName(QStringLiteral("commitArea"));
    auto* areaLayout = new QVBoxLayout(commitArea);
    areaLayout->setContentsMargins(8, 6, 8, 6);
    areaLayout->setSpacing(2);
    messageTextView_ = new CommitHeaderTextView(commitArea, &defaultsFor(host_));
    messageTextView_->setObjectName(QStringLiteral("messageTextView"));
    messageTextView_->setPlaceholder(QStringLiteral("Summary"));
    messageTextView_->setAccessibleName(QStringLiteral("Summary"));
    messageTextView_->setFixedHeight(messageTextView_->sizeHint().height());
    messageDescriptionTextView_ = new CommitDescriptionTextView(commitArea);
    messageDescriptionTextView_->setObjectName(QStringLiteral("messageDescriptionTextView"));
    messageDescriptionTextView_->setPlaceholder(QStringLiteral("Description"));
    messageDescriptionTextView_->setAccessibleName(QStringLiteral("Description"));
    areaLayout->addWidget(messageTextView_);
    areaLayout->addWidget(messageDescriptionTextView_);
    auto* bar = new QWidget(commitArea);
    areaLayout->addWidget(bar);
    setupCommitBar(bar);
    rightLayout->addWidget(commitArea);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);

    for (PlaceHolderTextView* editor :
         std::initializer_list<PlaceHolderTextView*>{messageTextView_, messageDescriptionTextView_})
        editor->setFirstResponderDelegate(this);
    messageTextView_->customDelegate = this;
    messageDescriptionTextView_->customDelegate = this;
    QObject::connect(messageTextView_.data(), &QTextEdit::textChanged, view_.data(), [this] {
        if (commitButton_)
            commitButton_->setEnabled(canCommit());
    });
    QObject::connect(messageDescriptionTextView_.data(), &QTextEdit::textChanged, view_.data(),
                     [this] { updateDescriptionHeight(); });

    altWatcher_ = new AltKeyWatcher(view_, [this](bool held) { setOptionKeyPressed(held); });
    setMessage(CommitAreaRules::joinMessage(pendingSubject_, pendingDescription_));
    applyPageGuideLinePosition();
    applySpellChecking();
    observe();
    reloadFileLists();
    const auto controller = lockHost();
    const auto& config = controller ? controller->worktreeConfig() : nullptr;
    stageFileViewController_.updateStatusLabel(config && config->hideUntrackedFiles(), showIgnoredFiles());
    // The order Tab walks: the lists, the subject, the description, the button.
    QWidget::setTabOrder(messageTextView_, messageDescriptionTextView_);
    QWidget::setTabOrder(messageDescriptionTextView_, commitButton_);
    updateCommitButtons();
}

void CommitController::setupCommitBar(QWidget* bar) {
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 4, 10, 12);
    amendCheckBox_ = new QCheckBox(QStringLiteral("Amend"), bar);
    amendCheckBox_->setObjectName(QStringLiteral("amendCheckBox"));
    QObject::connect(amendCheckBox_.data(), &QCheckBox::clicked, bar, [this] { amendCheckBoxPressed(); });
    recentMessagesButton_ = new QToolButton(bar);
    recentMessagesButton_->setObjectName(QStringLiteral("recentMessagesButton"));
    recentMessagesButton_->setText(QStringLiteral("Recent"));
    recentMessagesButton_->setToolTip(QStringLiteral("Recent Commit Messages"));
    recentMessagesMenu_ = new QMenu(recentMessagesButton_);
    QObject::connect(recentMessagesButton_.data(), &QToolButton::clicked, bar,
                     [this] { showRecentMessagesMenu(); });
    warningLabel_ = new QLabel(bar);
    warningLabel_->setObjectName(QStringLiteral("warningLabel"));
    warningLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont small = warningLabel_->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    warningLabel_->setFont(small);
    warningLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    warningLabel_->hide();
    warningIcon_ = new QLabel(bar);
    warningIcon_->setObjectName(QStringLiteral("warningIcon"));
    warningIcon_->setPixmap(bar->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(18, 18));
    warningIcon_->setFixedSize(18, 18);
    warningIcon_->hide();
    commitButton_ = new QPushButton(QStringLiteral("Commit"), bar);
    commitButton_->setObjectName(QStringLiteral("commitButton"));
    QObject::connect(commitButton_.data(), &QPushButton::clicked, bar, [this] { commitButtonPressed(); });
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
    commitShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(commitShortcut, &QShortcut::activated, bar, [this] {
        if (commitButton_ && commitButton_->isEnabled())
            commitButtonPressed();
    });
    auto* pushShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Return), view_);
    pushShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(pushShortcut, &QShortcut::activated, bar, [this] {
        setOptionKeyPressed(true);
        if (commitButton_ && commitButton_->isEnabled())
            commitButtonPressed();
    });
}

void CommitController::observe() {
    const auto controller = lockHost();
    NotificationCenter* center = controller ? controller->notificationCenter() : nullptr;
    if (!center)
        return;
    const std::weak_ptr<int> alive = lifetime_;
    auto guarded = [this, alive](auto action) {
        return [this, alive, action](const Notification&) {
            if (!alive.expired())
                (this->*action)();
        };
    };
    observers_.push_back(center->addObserver(NotificationName::repositoryStatusUpdated(),
                                             controller->notificationSender(),
                                             guarded(&CommitController::repositoryStatusUpdated)));
    observers_.push_back(center->addObserver(NotificationName::pageGuideLinePositionChanged(),
                                             guarded(&CommitController::applyPageGuideLinePosition)));
    observers_.push_back(center->addObserver(NotificationName::enableCommitSpellCheckingChanged(),
                                             guarded(&CommitController::applySpellChecking)));
    observers_.push_back(center->addObserver(NotificationName::pushAutomaticallyOnCommitChanged(),
                                             guarded(&CommitController::updateCommitButtonTitle)));
    observers_.push_back(center->addObserver(NotificationName::commitSubjectLimitChanged(),
                                             [this, alive](const Notification&) {
                                                 if (!alive.expired() && messageTextView_)
                                                     messageTextView_->updateCharacterCount();
                                             }));
}

// The message

QString CommitController::subject() const {
    return messageTextView_ ? messageTextView_->string() : pendingSubject_;
}

QString CommitController::description() const {
    return messageDescriptionTextView_ ? messageDescriptionTextView_->string() : pendingDescription_;
}

QString CommitController::commitMessage() const {
    return CommitAreaRules::joinMessage(subject(), description());
}

void CommitController::setMessage(const QString& text) {
    const CommitAreaRules::SplitMessage split = CommitAreaRules::splitMessage(text);
    pendingSubject_ = split.subject;
    pendingDescription_ = split.description;
    if (messageTextView_ && messageTextView_->string() != split.subject)
        messageTextView_->setString(split.subject);
    if (messageDescriptionTextView_ && messageDescriptionTextView_->string() != split.description)
        messageDescriptionTextView_->setString(split.description);
}

void CommitController::saveDraft(const QString& message) {
    if (const auto controller = lockHost(); controller && controller->gitModule())
        controller->settings().saveDraftMessage(message);
}

void CommitController::applyPageGuideLinePosition() {
    if (!messageDescriptionTextView_)
        return;
    messageDescriptionTextView_->applyPageGuideLinePosition(defaultsFor(host_));
}

void CommitController::applySpellChecking() {
    if (!messageTextView_)
        return;
    messageTextView_->applySpellCheckingSetting();
}

// The rules' input

CommitAreaRules::Input CommitController::commitAreaInput() const {
    CommitAreaRules::Input input;
    const auto controller = lockHost();
    const auto status = controller ? controller->repositoryStatus() : nullptr;
    input.hasStatus = status != nullptr;
    if (status) {
        const RepositoryState& state = status->repositoryState();
        input.state = state.kind();
        if (const auto* rebase = state.get<RepositoryState::RebaseInProgress>())
            input.rebaseHasAmendCommit = rebase->amendSha.has_value();
        input.stagedCount = int64_t(status->staged().size());
        input.allConflictsResolved = CommitAreaRules::allConflictsResolved(status.get());
        input.hasChangesToCommit = CommitAreaRules::hasChangesToCommit(status.get());
    }
    input.committingInProgress = committingInProgress_;
    input.stageJobRunning = stageJob_ != nullptr;
    input.amend = amendCheckBox_ && amendCheckBox_->isChecked();
    if (input.amend && amendStagedFiles_)
        input.stagedCount = int64_t(amendStagedFiles_->size());
    input.subject = subject();
    input.optionKeyPressed = optionKeyPressed_;
    if (controller)
        input.pushAutomatically =
            controller->settingsDefaults().boolForKey(rawValue(PreferenceKey::pushAutomacicallyOnCommit));
    if (controller && controller->repositoryData()) {
        const auto& references = controller->repositoryData()->references();
        input.detachedHeadWithCommit =
            references && references->headOidHandle() && !references->activeBranch();
    }
    return input;
}

bool CommitController::hasChangesToCommit() const {
    const auto controller = lockHost();
    return CommitAreaRules::hasChangesToCommit(controller ? controller->repositoryStatus().get() : nullptr);
}

int CommitController::descriptionMaxLines() const {
    using Kind = RepositoryState::Kind;
    const auto controller = lockHost();
    const auto status = controller ? controller->repositoryStatus() : nullptr;
    if (!status)
        return 17;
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
    if (optionKeyPressed_ == pressed)
        return;
    optionKeyPressed_ = pressed;
    stageFileViewController_.setOptionKeyPressed(pressed);
    updateCommitButtonTitle();
}

void CommitController::updateCommitButtons() {
    if (!view_)
        return;
    const bool editing = messageEditingEnabled();
    for (QTextEdit* editor :
         std::initializer_list<QTextEdit*>{messageTextView_, messageDescriptionTextView_}) {
        editor->setReadOnly(!editing);
        editor->setTextInteractionFlags(editing ? Qt::TextEditorInteraction : Qt::NoTextInteraction);
        editor->setEnabled(editing);
    }
    recentMessagesButton_->setEnabled(editing);
    amendCheckBox_->setEnabled(editing);
    updateCommitButtonTitle();
    commitButton_->setEnabled(canCommit());
    updateWarning();
    updateDescriptionHeight();
}

void CommitController::updateCommitButtonTitle() {
    if (commitButton_)
        commitButton_->setText(CommitAreaRules::commitButtonTitle(commitAreaInput()));
}

void CommitController::updateWarning() {
    if (!warningLabel_)
        return;
    const CommitAreaRules::Input input = commitAreaInput();
    if (!input.hasStatus)
        return;
    const bool show = CommitAreaRules::showsDetachedHeadWarning(input);
    warningLabel_->setText(show ? QString::fromLatin1(CommitAreaRules::kDetachedHeadWarning) : QString());
    warningLabel_->setToolTip(warningLabel_->text());
    warningLabel_->setVisible(show);
    warningIcon_->setVisible(show);
}

int CommitController::descriptionHeight() const {
    return messageDescriptionTextView_ ? messageDescriptionTextView_->height() : 0;
}

void CommitController::updateDescriptionHeight() {
    if (!messageDescriptionTextView_)
        return;
    QTextDocument* document = messageDescriptionTextView_->document();
    document->setTextWidth(messageDescriptionTextView_->viewport()->width());
    const int wanted = int(std::ceil(document->size().height())) + kDescriptionMargin;
    const int height = std::min(wanted, descriptionMaxLines() * kDescriptionLineHeight + kDescriptionMargin);
    if (height == descriptionHeightConstant_)
        return;
    const int from = messageDescriptionTextView_->height();
    const bool smallGrowth = height > descriptionHeightConstant_ && height - descriptionHeightConstant_ < 30;
    descriptionHeightConstant_ = height;
    if (!descriptionHeightAnimation_) {
        descriptionHeightAnimation_ = new QVariantAnimation(messageDescriptionTextView_);
        QObject::connect(descriptionHeightAnimation_, &QVariantAnimation::valueChanged,
                         messageDescriptionTextView_,
                         [editor = messageDescriptionTextView_](const QVariant& value) {
                             if (editor)
                                 editor->setFixedHeight(value.toInt());
                         });
    }
    descriptionHeightAnimation_->stop();
    // A line or two grows at once; larger changes and every shrinking take a little longer.
    descriptionHeightAnimation_->setDuration(smallGrowth ? 50 : 150);
    descriptionHeightAnimation_->setStartValue(from);
    descriptionHeightAnimation_->setEndValue(height);
    descriptionHeightAnimation_->start();
}

// The lists

void CommitController::repositoryStatusUpdated() {
    const auto controller = lockHost();
    const auto status = controller ? controller->repositoryStatus() : nullptr;
    const auto* rebase =
        status ? status->repositoryState().get<RepositoryState::RebaseInProgress>() : nullptr;
    if (rebase) {
        if (!rebase->amendSha) {
            setMessage(controller->preparedCommitMessage());
        } else if (rebase->amendSha != rebaseAmendSha_ && amendCheckBox_) {
            // Stopped to edit a commit: amend once per stop, so that unchecking by hand stays.
            amendCheckBox_->setChecked(true);
            amendCheckBoxToggled();
        }
        rebaseAmendSha_ = rebase->amendSha;
    } else {
        rebaseAmendSha_.reset();
    }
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
        staged = amendStagedFiles_.value_or(FileListView::Files{});
        // What the amended commit would hold is read by git, in a job.
        if (controller && controller->gitModule() && controller->repositoryData() && controller->jobQueue()) {
            const auto module = controller->gitModule();
            const auto storage = controller->repositoryData()->submodules();
            const std::vector<Submodule> submodules = storage ? storage->items() : std::vector<Submodule>{};
            const std::weak_ptr<int> alive = lifetime_;
            controller->jobQueue()->schedule(
                Job::create(QStringLiteral("Amend Changes"), Job::Flags{}, [=, this](JobMonitor&) {
                    auto files = GetWorkingDirectoryChangedFilesGitCommand::execute(*module, submodules);
                    runOnMain([=, this, files = std::move(files)] {
                        if (alive.expired() || !amendCheckBox_ || !amendCheckBox_->isChecked())
                            return;
                        if (!files) {
                            showError(files.error());
                            amendStagedFiles_ = FileListView::Files{};
                        } else {
                            amendStagedFiles_ = *files;
                        }
                        const auto current = lockHost();
                        const auto now = current ? current->repositoryStatus() : nullptr;
                        refreshing_ = true;
                        stageFileViewController_.updateFileLists(
                            now ? now->unstaged() : FileListView::Files{}, *amendStagedFiles_);
                        refreshing_ = false;
                        updateCommitButtons();
                    });
                }));
        }
    }
    refreshing_ = true;
    stageFileViewController_.updateFileLists(unstaged, staged);
    refreshing_ = false;
}

void CommitController::fileSelectionDidChange() {
    const std::vector<FileListView::Component> components = stageFileViewController_.selectedComponents();
    selectedFile_ =
        components.size() == 1 && components.front().isFile() ? components.front().changedFile : nullptr;
    if (diffController_)
        diffController_->showFile(selectedFile_);
}

std::optional<QString> CommitController::workingTreePath() const {
    const auto controller = lockHost();
    if (!controller || !controller->gitModule())
        return std::nullopt;
    return controller->gitModule()->path();
}

void CommitController::presentError(const ResultError& error) {
    showError(error);
}

void CommitController::showError(const ResultError& error) {
    if (const auto controller = lockHost())
        controller->showErrorSheet(error);
}

// Amend

void CommitController::amendCheckBoxPressed() {
    amendCheckBoxToggled();
    if (const auto controller = lockHost())
        controller->refresh(Subdomain::repositoryStatus);
}

void CommitController::amendCheckBoxToggled() {
    const auto controller = lockHost();
    if (amendCheckBox_ && amendCheckBox_->isChecked()) {
        saveDraft(commitMessage());
        loadLastCommitMessage();
    } else {
        amendStagedFiles_.reset();
        if (controller)
            setMessage(controller->preparedCommitMessage());
    }
    updateCommitButtonTitle();
    if (commitButton_)
        commitButton_->setEnabled(canCommit());
    updateWarning();
    updateDescriptionHeight();
}

void CommitController::loadLastCommitMessage() {
    const auto controller = lockHost();
    if (!controller || !controller->gitModule() || !controller->jobQueue())
        return;
    const auto module = controller->gitModule();
    const std::weak_ptr<int> alive = lifetime_;
    controller->jobQueue()->schedule(
        Job::create(QStringLiteral("Last Commit Message"), Job::Flags{}, [=, this](JobMonitor&) {
            const QString message = lastCommitMessage(*module);
            runOnMain([=, this] {
                if (alive.expired() || !amendCheckBox_ || !amendCheckBox_->isChecked())
                    return;
                setMessage(message);
                updateCommitButtons();
            });
        }));
}

// Committing

void CommitController::scheduleJob(const QString& name, std::function<GitResult<>(JobMonitor&)> work,
                                   std::function<void(const GitResult<>&, JobMonitorState)> done,
                                   std::shared_ptr<Job>* remember) {
    const auto controller = lockHost();
    const auto module = controller->gitModule();
    const std::weak_ptr<int> alive = lifetime_;
    auto job = Job::create(name, kCommitJobFlags, [=](JobMonitor& monitor) {
        std::unique_ptr<FsMonitor::PauseGuard> pause = FsMonitor::PauseGuard::pauseShared(module);
        const GitResult<> result = work(monitor);
        pause.reset();
        const JobMonitorState state = monitor.state();
        runOnMain([=] {
            if (!alive.expired())
                done(result, state);
        });
    });
    if (remember)
        *remember = job;
    controller->jobQueue()->schedule(job);
}

void CommitController::commitButtonPressed() {
    const auto controller = lockHost();
    if (!controller || !controller->gitModule() || !controller->repositoryStatus() ||
        !controller->repositoryConfig() || !controller->commitStore() || !controller->jobQueue() ||
        !canCommit())
        return;
    const CommitAreaRules::Press press = CommitAreaRules::press(commitAreaInput());
    committingInProgress_ = true;
    updateCommitButtons();
    if (press == CommitAreaRules::Press::commit)
        commit();
    else
        continueOperation(press);
}

void CommitController::commit() {
    const auto controller = lockHost();
    const auto module = controller->gitModule();
    const auto config = controller->repositoryConfig();
    const QString message = commitMessage();
    const bool amend = amendCheckBox_ && amendCheckBox_->isChecked();
    const bool push = commitAndPush();
    const auto staged = controller->repositoryStatus()->staged().size();
    const QString progress = staged == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(staged);
    const std::optional<QString> signingKey = config->signingKey();
    const bool signOff = config->signOff();
    scheduleJob(
        amend ? QStringLiteral("Amend") : QStringLiteral("Commit"),
        [=](JobMonitor& monitor) {
            monitor.update(0, progress + QStringLiteral("..."), JobMonitorState::inProgress);
            return CommitGitCommand::execute(module, message, signingKey, signOff, amend, push, false,
                                             monitor);
        },
        [this, push](const GitResult<>& result, JobMonitorState state) { finishCommit(result, state, push); },
        &commitJob_);
}

void CommitController::finishCommit(const GitResult<>& result, JobMonitorState state, bool push) {
    const auto controller = lockHost();
    if (!controller)
        return;
    if (result) {
        saveDraft(QString());
        setMessage(QString());
        if (amendCheckBox_)
            amendCheckBox_->setChecked(false);
        amendStagedFiles_.reset();
    } else {
        saveDraft(commitMessage());
    }
    committingInProgress_ = false;
    updateCommitButtons();
    controller->refresh(Subdomain::all);
    if (!result) {
        if (state != JobMonitorState::canceled) {
            if (commitJob_)
                commitJob_->monitor().update(100, QStringLiteral("failed"), JobMonitorState::failed);
            showError(result.error());
        }
        return;
    }
    if (push && controller->gitModule() && controller->tab()) {
        auto& hooks = RepositoryCommandHooks::shared();
        const bool pushed = hooks.push && hooks.push(*controller->tab());
        if (!pushed && hooks.showPushSheet)
            hooks.showPushSheet(*controller->tab());
    }
}

void CommitController::continueOperation(CommitAreaRules::Press press) {
    const auto controller = lockHost();
    const auto module = controller->gitModule();
    const bool rebase = press == CommitAreaRules::Press::continueRebase;
    const QString name = rebase ? QStringLiteral("Continue Rebase")
                         : press == CommitAreaRules::Press::continueAm
                             ? QStringLiteral("Continue Am")
                             : QStringLiteral("Continue Cherry-Pick");
    // The submodules follow the commits the continuation records, unless the user switched that off.
    SubmodulesToUpdate submodules;
    const UserDefaults& defaults = controller->settingsDefaults();
    const QString updateKey = rawValue(PreferenceKey::updateSubmodulesOnCheckout);
    const auto data = controller->repositoryData();
    if ((!defaults.hasValueForKey(updateKey) || defaults.boolForKey(updateKey)) && data &&
        data->submodules()) {
        const auto status = controller->repositoryStatus();
        for (const Submodule& submodule : data->submodules()->items()) {
            bool changed = false;
            for (const auto* list : {&status->staged(), &status->unstaged()})
                for (const auto& file : *list)
                    changed = changed || file->path() == submodule.path();
            submodules.submodules.emplace_back(submodule, changed);
        }
    }
    const auto store = controller->commitStore();
    const auto config = controller->repositoryConfig();
    const std::optional<QString> signingKey = config ? config->signingKey() : std::nullopt;
    scheduleJob(
        name,
        [=](JobMonitor& monitor) -> GitResult<> {
            GitResult<> continued;
            switch (press) {
            case CommitAreaRules::Press::continueRebase:
                continued = ContinueRebaseGitCommand::execute(*module);
                // A rebase of a lean-branching sync that stopped on conflicts: the sync goes on with the
                // step that stopped (its steps update the submodules themselves).
                if (continued && store && SyncState::exists(*module))
                    return LeanBranching::runSteps(*module, *store, submodules, signingKey, monitor);
                break;
            case CommitAreaRules::Press::continueAm:
                continued = ContinueAmGitCommand::execute(*module);
                break;
            default:
                continued = ContinueCherryPickGitCommand::execute(*module);
                break;
            }
            if (submodules.submodules.empty())
                return continued;
            const GitResult<> updated =
                UpdateSubmodulesGitCommand::execute(*module, submodules, std::nullopt, monitor);
            return continued ? updated : continued;
        },
        [this, rebase](const GitResult<>& result, JobMonitorState) {
            const auto current = lockHost();
            if (!current)
                return;
            if (result && rebase) {
                saveDraft(QString());
                setMessage(QString());
                if (amendCheckBox_)
                    amendCheckBox_->setChecked(false);
                amendStagedFiles_.reset();
            }
            committingInProgress_ = false;
            updateCommitButtons();
            current->refresh(Subdomain::all);
            if (!result)
                showError(result.error());
        });
}

// The recent messages

void CommitController::showRecentMessagesMenu() {
    const auto controller = lockHost();
    if (!controller || !controller->gitModule() || !controller->jobQueue() || !recentMessagesMenu_)
        return;
    const auto module = controller->gitModule();
    const auto& data = controller->repositoryData();
    const auto& references = data ? data->references() : nullptr;
    const std::shared_ptr<const LocalBranch> branch = references ? references->activeBranch() : nullptr;
    const bool hook = module->hasPrepareCommitMsgHook();
    const std::weak_ptr<int> alive = lifetime_;
    controller->jobQueue()->schedule(
        Job::create(QStringLiteral("Recent Commit Messages"), Job::Flags{}, [=, this](JobMonitor&) {
            const QStringList messages = recentCommitMessages(*module, branch.get());
            // Looked up at every opening: an agent may have been installed or removed meanwhile.
            const std::vector<AiAgent> agents = AiAgents::installedAgents();
            runOnMain([=, this] {
                if (alive.expired() || !recentMessagesMenu_ || !recentMessagesButton_)
                    return;
                fillRecentMessagesMenu(*recentMessagesMenu_, messages, hook, agents);
                if (popsUpRecentMessagesMenu)
                    recentMessagesMenu_->popup(
                        recentMessagesButton_->mapToGlobal(QPoint(0, recentMessagesButton_->height())));
            });
        }));
}

void CommitController::fillRecentMessagesMenu(QMenu& menu, const QStringList& messages, bool hasHook,
                                              const std::vector<AiAgent>& agents) {
    menu.clear();
    const std::weak_ptr<int> alive = lifetime_;
    // The amend switch as the menu opens: it decides what the agent is asked to describe.
    const bool amend = amendCheckBox_ && amendCheckBox_->isChecked();
    const FileListView* staged = stageFileViewController_.stagedFileListView();
    const bool hasStagedFiles = staged && !staged->dataSource()->changedFiles().empty();
    for (const AiAgent agent : agents) {
        QAction* generate =
            menu.addAction(QStringLiteral("Generate commit message with ") + AiAgents::displayName(agent));
        generate->setEnabled(hasStagedFiles);
        QObject::connect(generate, &QAction::triggered, &menu, [this, alive, agent, amend] {
            if (alive.expired())
                return;
            // An agent works on the folder's content: a repository the user has not trusted is asked about
            // first.
            const auto controller = lockHost();
            RepositoryControllerInterface* tab = controller ? controller->tab() : nullptr;
            RepositoryTrustConfirmation::runWhenTrusted(
                tab ? tab->windowSheetHost() : nullptr, controller ? controller->gitModule() : nullptr,
                AiAgents::displayName(agent), [this, alive, agent, amend] {
                    if (!alive.expired())
                        generateCommitMessage(agent, amend);
                });
        });
    }
    if (hasHook) {
        QAction* hook = menu.addAction(QStringLiteral("Run prepare-commit-msg hook"));
        QObject::connect(hook, &QAction::triggered, &menu, [this, alive] {
            if (!alive.expired())
                runPrepareCommitMsgHook();
        });
        menu.addSeparator();
    }
    QAction* header = menu.addAction(QStringLiteral("  Recent Commit Messages"));
    header->setEnabled(false);
    menu.addSeparator();
    for (const QString& message : messages) {
        QAction* item = menu.addAction(CommitAreaRules::recentMessageTitle(message));
        QObject::connect(item, &QAction::triggered, &menu, [this, alive, message] {
            if (!alive.expired())
                takeProducedMessage(message);
        });
    }
}

void CommitController::takeProducedMessage(const QString& message) {
    setMessage(message);
    if (commitButton_)
        commitButton_->setEnabled(canCommit());
    updateDescriptionHeight();
}

void CommitController::runPrepareCommitMsgHook() {
    const auto controller = lockHost();
    if (!controller || !controller->gitModule() || !controller->jobQueue())
        return;
    const auto module = controller->gitModule();
    const std::weak_ptr<int> alive = lifetime_;
    controller->jobQueue()->schedule(Job::create(
        QStringLiteral("Run prepare-commit-msg hook"), kCommitJobFlags, [=, this](JobMonitor& monitor) {
            const GitResult<QString> message = PrepareCommitMsgHookGitCommand::execute(*module, monitor);
            runOnMain([=, this] {
                if (alive.expired())
                    return;
                if (!message) {
                    showError(message.error());
                    return;
                }
                takeProducedMessage(*message);
            });
        }));
}

void CommitController::generateCommitMessage(AiAgent agent, bool amend) {
    const auto controller = lockHost();
    if (!controller || !controller->gitModule() || !controller->jobQueue())
        return;
    const auto module = controller->gitModule();
    const UserDefaults& defaults = controller->settingsDefaults();
    const QString request = IntegrationPreferencesModel::currentAiRequest(
        defaults, IntegrationPreferencesModel::AiRequest::commitMessage);
    const CommitHeaderTextView::SubjectLimits subject = CommitHeaderTextView::subjectLimits(defaults);
    AiAgents::CommitMessageLimits limits;
    limits.lowLimit = subject.low;
    limits.highLimit = subject.high;
    if (messageDescriptionTextView_)
        limits.guideLine = messageDescriptionTextView_->wrapColumn();
    const AiAgents::RunContext context = AiAgents::runContext(module);
    // Only the answer last asked for reaches the editors.
    if (generateJob_)
        generateJob_->monitor().cancel();
    const std::weak_ptr<int> alive = lifetime_;
    // The job itself, filled in once made, so that its end can tell whether it is still the latest.
    const auto self = std::make_shared<std::weak_ptr<Job>>();
    auto job = Job::create(
        QStringLiteral("Generate commit message"), kCommitJobFlags, [=, this](JobMonitor& monitor) {
            const GitResult<QString> message =
                AiAgents::generateCommitMessage(agent, amend, request, limits, context, monitor);
            const bool canceled = monitor.state() == JobMonitorState::canceled;
            runOnMain([=, this] {
                if (alive.expired())
                    return;
                const bool latest = generateJob_ && generateJob_ == self->lock();
                if (latest)
                    generateJob_.reset();
                // A canceled request (by the user, or by a newer one) changes nothing.
                if (!latest || canceled || (!message && message.error().is(ResultError::Kind::canceled)))
                    return;
                if (!message) {
                    showError(message.error());
                    return;
                }
                takeProducedMessage(*message);
            });
        });
    *self = job;
    generateJob_ = job;
    controller->jobQueue()->schedule(job);
}

// The editors

bool CommitController::handleEscape() {
    if (!diffController_ || !diffController_->popUp() || !diffController_->popUp()->isVisible())
        return false;
    diffController_->closePopUp();
    return true;
}

bool CommitController::isMessageEmptyOrTemplate() const {
    const QString message = commitMessage();
    return message.isEmpty() || (commitTemplate_ && message == *commitTemplate_);
}

void CommitController::insertNewline() {
    if (messageDescriptionTextView_)
        messageDescriptionTextView_->setFocus(Qt::OtherFocusReason);
}

bool CommitController::handlePaste() {
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty())
        return false;
    const CommitAreaRules::SplitMessage split = CommitAreaRules::splitMessage(text);
    if (!isMessageEmptyOrTemplate() || split.subject.isEmpty() || split.description.isEmpty())
        return false;
    messageTextView_->setString(split.subject);
    messageDescriptionTextView_->setString(split.description);
    if (commitButton_)
        commitButton_->setEnabled(canCommit());
    updateDescriptionHeight();
    return true;
}

void CommitController::deleteBackward() {
    if (messageDescriptionTextView_ && messageDescriptionTextView_->string().isEmpty() && messageTextView_)
        messageTextView_->setFocus(Qt::OtherFocusReason);
}

void CommitController::textFieldDidBecomeFirstResponder(QWidget* sender) {
    if (sender != messageTextView_ && sender != messageDescriptionTextView_)
        return;
    updateCommitButtons();
    // An empty message gets the commit template. git is asked in a job; the answer fills the editors only
    // while the message is still empty and an editor still has the focus.
    const auto controller = lockHost();
    if (!controller || !controller->gitModule() || !controller->jobQueue() || !commitMessage().isEmpty())
        return;
    const auto module = controller->gitModule();
    const std::weak_ptr<int> alive = lifetime_;
    controller->jobQueue()->schedule(
        Job::create(QStringLiteral("Commit Template"), Job::Flags{}, [=, this](JobMonitor&) {
            const auto read = GetCommitTemplate::execute(*module, std::nullopt);
            runOnMain([=, this] {
                if (alive.expired())
                    return;
                // As the editors hold it, so that an untouched template compares equal.
                commitTemplate_.reset();
                if (read) {
                    const CommitAreaRules::SplitMessage split = CommitAreaRules::splitMessage(read->second);
                    commitTemplate_ = CommitAreaRules::joinMessage(split.subject, split.description);
                }
                const bool focused = (messageTextView_ && messageTextView_->hasFocus()) ||
                                     (messageDescriptionTextView_ && messageDescriptionTextView_->hasFocus());
                if (commitTemplate_ && focused && commitMessage().isEmpty()) {
                    setMessage(*commitTemplate_);
                    updateCommitButtons();
                }
            });
        }));
}

void CommitController::textFieldDidResignFirstResponder(QWidget* sender) {
    if (sender != messageTextView_ && sender != messageDescriptionTextView_)
        return;
    // Kept at once: the draft survives leaving the view, switching tabs and quitting. While amending the
    // editors hold the last commit's message, which must not replace the draft typed before.
    if (!amendCheckBox_ || !amendCheckBox_->isChecked())
        saveDraft(commitMessage());
    // An untouched template goes when the focus leaves both editors (it comes back on entering one).
    const std::weak_ptr<int> alive = lifetime_;
    QMetaObject::invokeMethod(
        view_.data(),
        [this, alive] {
            if (alive.expired())
                return;
            const bool focused = (messageTextView_ && messageTextView_->hasFocus()) ||
                                 (messageDescriptionTextView_ && messageDescriptionTextView_->hasFocus());
            if (!focused && commitTemplate_ && commitMessage() == *commitTemplate_)
                setMessage(QString());
            updateCommitButtons();
        },
        Qt::QueuedConnection);
    updateCommitButtons();
}
