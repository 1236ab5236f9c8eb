#include "Controllers/Merge/MergeConflictViewController.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Controllers/Sheets/Merge/SideBySideMergeController.h"
#include "Controllers/Sheets/SheetHost.h"
#include "Git/Commands/Merge/ResolveConflictGitCommand.h"
#include "Jobs/JobQueue.h"
#include "Platform/MainThread.h"
#include "Services/ExternalMergeSession.h"
#include "Services/PreferencesStore.h"

namespace {

QString pointName(const std::optional<RepositoryState>& state, bool local) {
    if (!state)
        return {};
    const auto point = local ? state->localGitPoint() : state->remoteGitPoint();
    return point ? point->friendlyName() : QString();
}

} // namespace

MergeConflictViewController::MergeConflictViewController(SheetHost& host, QWidget* parent)
    : QWidget(parent)
    , host_(host) {
    auto* column = new QVBoxLayout(this);
    auto* cards = new QGridLayout;
    // The remote side on the left, the local side on the right.
    remoteVersionCheckBox_ = new QPushButton(this);
    localVersionCheckBox_ = new QPushButton(this);
    remoteCheckBox_ = new QCheckBox(QStringLiteral("Use this version"), this);
    localCheckBox_ = new QCheckBox(QStringLiteral("Use this version"), this);
    for (QPushButton* card : {remoteVersionCheckBox_.data(), localVersionCheckBox_.data()}) {
        card->setCheckable(true);
        card->setMinimumHeight(72);
    }
    cards->addWidget(remoteVersionCheckBox_, 0, 0);
    cards->addWidget(localVersionCheckBox_, 0, 1);
    cards->addWidget(remoteCheckBox_, 1, 0, Qt::AlignHCenter);
    cards->addWidget(localCheckBox_, 1, 1, Qt::AlignHCenter);
    column->addLayout(cards);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    resolveButton_ = new QPushButton(this);
    externalToolButton_ = new QPushButton(QStringLiteral("Open in Merge Tool"), this);
    buttons->addWidget(resolveButton_);
    buttons->addWidget(externalToolButton_);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);

    const auto pair = [this](QPushButton* card, QCheckBox* box) {
        connect(card, &QPushButton::toggled, this, [this, box](bool on) {
            box->setChecked(on);
            updateResolveButton();
        });
        connect(box, &QCheckBox::toggled, this, [this, card](bool on) {
            card->setChecked(on);
            updateResolveButton();
        });
    };
    pair(localVersionCheckBox_, localCheckBox_);
    pair(remoteVersionCheckBox_, remoteCheckBox_);
    connect(resolveButton_, &QPushButton::clicked, this, [this] { resolve(); });
    connect(externalToolButton_, &QPushButton::clicked, this, [this] {
        if (!gitModule_ || !changedFile_)
            return;
        const GitResult<> opened =
            ExternalMergeSession::open(::mergeTool(), *gitModule_, changedFile_->path());
        if (!opened)
            host_.showErrorSheet(opened.error());
        else if (refreshRepository)
            refreshRepository();
    });
}

void MergeConflictViewController::showConflict(std::shared_ptr<const GitModule> gitModule,
                                               const ChangedFile& changedFile,
                                               std::optional<RepositoryState> repositoryState) {
    gitModule_ = std::move(gitModule);
    changedFile_ = changedFile;
    repositoryState_ = std::move(repositoryState);
    const bool localDeleted = changedFile.indexStatus() == ChangedFile::Status::deleted;
    const bool remoteDeleted = changedFile.worktreeStatus() == ChangedFile::Status::deleted;
    const bool bothPresent = !localDeleted && !remoteDeleted;
    const auto caption = [](const QString& name, ChangedFile::Status status) {
        return name + QLatin1Char('\n') + ChangedFile::displayName(status);
    };
    const QString local = pointName(repositoryState_, true);
    const QString remote = pointName(repositoryState_, false);
    localVersionCheckBox_->setText(
        caption(local.isEmpty() ? QStringLiteral("Local") : local, changedFile.indexStatus()));
    remoteVersionCheckBox_->setText(
        caption(remote.isEmpty() ? QStringLiteral("Remote") : remote, changedFile.worktreeStatus()));
    for (QPushButton* card : {localVersionCheckBox_.data(), remoteVersionCheckBox_.data()})
        card->setChecked(bothPresent);
    localCheckBox_->setChecked(bothPresent);
    remoteCheckBox_->setChecked(bothPresent);
    updateResolveButton();
}

MergeConflictChoice MergeConflictViewController::choice() const {
    if (!changedFile_)
        return {};
    return MergeConflictChoice::make(localVersionCheckBox_->isChecked(), remoteVersionCheckBox_->isChecked(),
                                     changedFile_->indexStatus() == ChangedFile::Status::deleted,
                                     changedFile_->worktreeStatus() == ChangedFile::Status::deleted,
                                     pointName(repositoryState_, true), pointName(repositoryState_, false));
}

void MergeConflictViewController::updateResolveButton() {
    if (!changedFile_)
        return;
    const MergeConflictChoice current = choice();
    resolveButton_->setText(current.title);
    resolveButton_->setEnabled(current.enabled && !resolving_);
    externalToolButton_->setVisible(current.offersExternalTool);
}

void MergeConflictViewController::resolve() {
    if (!gitModule_ || !changedFile_ || resolving_)
        return;
    const MergeConflictChoice current = choice();
    if (current.action == MergeConflictChoice::Action::none)
        return;
    if (current.action == MergeConflictChoice::Action::merge) {
        auto sheet = std::make_shared<SideBySideMergeController>(gitModule_, *changedFile_, repositoryState_);
        QPointer<MergeConflictViewController> weakSelf(this);
        host_.showOperationSheet(sheet, [weakSelf](const TarnSheetResult&) {
            if (weakSelf && weakSelf->refreshRepository)
                weakSelf->refreshRepository();
        });
        return;
    }
    const std::shared_ptr<JobQueue> queue = host_.sheetJobQueue();
    if (!queue)
        return;
    resolving_ = true;
    updateResolveButton();
    const auto module = gitModule_;
    const ChangedFile file = *changedFile_;
    const UnmergedFileVersionType version = current.action == MergeConflictChoice::Action::takeLocal
                                                ? UnmergedFileVersionType::local
                                                : UnmergedFileVersionType::remote;
    QPointer<MergeConflictViewController> weakSelf(this);
    queue->schedule(Job::create(QStringLiteral("Resolve conflict"), Job::Flags::logged, [=](JobMonitor&) {
        const GitResult<> result = ResolveConflictGitCommand::execute(*module, file, version);
        std::optional<ResultError> error;
        if (!result)
            error = result.error();
        runOnMain([=] {
            if (weakSelf)
                weakSelf->finishResolving(error);
        });
    }));
}

void MergeConflictViewController::finishResolving(const std::optional<ResultError>& error) {
    resolving_ = false;
    if (error) {
        host_.showErrorSheet(*error);
        updateResolveButton();
        return;
    }
    for (QPushButton* card : {localVersionCheckBox_.data(), remoteVersionCheckBox_.data()})
        card->setChecked(true);
    updateResolveButton();
    if (refreshRepository)
        refreshRepository();
}
