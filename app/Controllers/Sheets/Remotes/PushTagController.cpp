/*
 * Builds the sheets that push one or several tags to a chosen remote, and hands the push to the
 * tab's job queue. loadWindow() creates the widgets, windowDidLoad() sets the texts and then calls
 * updateUI(false), which fills the remote pop-up. The base class keeps the pop-up and its remotes
 * vector in step, since selectedRemote() turns the current index into an element of that vector.
 * Submit locks the weak reference to the tab and does nothing once the tab is gone.
 */
#include "Controllers/Sheets/Remotes/PushTagController.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "Controllers/Shared/TabContext.h"
#include "Controllers/SheetFramework/SheetJob.h"
#include "Controllers/Sheets/Remotes/RemoteJobs.h"
#include "Controllers/Sheets/Remotes/RemoteSheetSupport.h"
#include "Git/GitConfigFile.h"

namespace {

QLabel* boldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont bold = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    bold.setWeight(QFont::Bold);
    label->setFont(bold);
    return label;
}

// The row is returned without a parent; the caller's addLayout() takes it over. The label belongs
// to the given widget from the start.
QHBoxLayout* remoteRow(QComboBox* box, QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Remote:"), parent));
    row->addWidget(box, 1);
    return row;
}

} // namespace

TagPushSheetController::TagPushSheetController(std::weak_ptr<TabContext> repositoryController,
                                               std::shared_ptr<const GitModule> gitModule,
                                               std::optional<Remote> defaultRemote)
    : repositoryController_(std::move(repositoryController))
    , gitModule_(std::move(gitModule))
    , defaultRemote_(std::move(defaultRemote)) {}

void TagPushSheetController::updateUI(bool isUpdate) {
    // There is nothing to fill before loadWindow() has created the pop-up, or without a
    // repository.
    if (!remotesPopUpButton || !gitModule_)
        return;
    std::optional<QString> preferred;
    // The title has to be taken before clear() below wipes it. On a refill it replaces the
    // opener's remote, so a choice made by the user is not reset.
    if (isUpdate) {
        if (remotesPopUpButton->currentIndex() >= 0)
            preferred = remotesPopUpButton->currentText();
    } else if (defaultRemote_) {
        preferred = defaultRemote_->name();
    }
    // Clearing before the read means that after a failed one the pop-up has no current index, and
    // selectedRemote() gives null although remotes still holds the previous list.
    remotesPopUpButton->clear();
    const auto read = readRepositoryRemotes(*gitModule_);
    if (!read) {
        RemoteSheetSupport::endWithError(*this, read.error());
        return;
    }
    // Replaces the vector, which ends the life of any pointer that selectedRemote() returned
    // earlier.
    remotes = (*read)->items();
    RemoteSheetSupport::fillRemotes(*remotesPopUpButton, remotes);
    // The remote asked for (the default one, or the title chosen before a refill), else "origin"; one that
    // is gone gives the first remote.
    remotesPopUpButton->setCurrentText(
        RemoteSheetSupport::remoteNameToSelect(remotes, {preferred.value_or(QStringLiteral("origin"))}));
}

// The pointer leads into remotes, so use it before the next updateUI(). A missing pop-up and an
// empty one both count as index -1.
const Remote* TagPushSheetController::selectedRemote() const {
    const int index = remotesPopUpButton ? remotesPopUpButton->currentIndex() : -1;
    if (index < 0 || static_cast<size_t>(index) >= remotes.size())
        return nullptr;
    return &remotes[static_cast<size_t>(index)];
}

PushTagController::PushTagController(std::weak_ptr<TabContext> repositoryController,
                                     std::shared_ptr<const GitModule> gitModule,
                                     std::shared_ptr<const Tag> tag, std::optional<Remote> defaultRemote)
    : TagPushSheetController(std::move(repositoryController), std::move(gitModule), std::move(defaultRemote))
    , tag_(std::move(tag)) {}

// Every widget gets the window as its parent and is destroyed with it. The QPointer members then
// turn null, which the checks in updateUI() and selectedRemote() rely on.
QWidget* PushTagController::loadWindow() {
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("PushTagSheet"));
    messageLabel = boldLabel(QStringLiteral("Push Tag"), window);
    informativeLabel = new QLabel(QStringLiteral("Push tag to remote repository"), window);
    tagPointView = new GitPointView(window);
    remotesPopUpButton = new QComboBox(window);
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(104, 20, 20, 20);
    column->addWidget(messageLabel);
    column->addWidget(informativeLabel);
    column->addWidget(tagPointView);
    column->addLayout(remoteRow(remotesPopUpButton, window));
    column->addStretch(1);
    window->setMinimumWidth(440);
    return window;
}

// updateUI() comes last because it can end the sheet when the remotes can't be read.
void PushTagController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
    submitButton().setText(QStringLiteral("Push"));
    updateUI(false);
}

void PushTagController::updateUI(bool isUpdate) {
    // The view gets a bare pointer; tag_ keeps the tag alive for as long as this controller
    // exists. The badge is set before the base class reads the remotes, as that read may end the
    // sheet.
    if (tagPointView)
        tagPointView->setGitPoint(tag_.get());
    TagPushSheetController::updateUI(isUpdate);
}

void PushTagController::submit() {
    const Remote* remote = selectedRemote();
    if (!remote || !tag_)
        return;
    // The lock holds the tab for the rest of the call, so its queue can't vanish between here and
    // the scheduling.
    const auto controller = repositoryController_.lock();
    if (!controller)
        return;
    endSheetWithTabJob(*this, controller->jobQueue(),
                       RemoteJobs::pushTagJob(gitModule_, *remote, tag_, controller));
}

PushMultipleTagsController::PushMultipleTagsController(std::weak_ptr<TabContext> repositoryController,
                                                       std::shared_ptr<const GitModule> gitModule,
                                                       std::vector<std::shared_ptr<const Tag>> tags,
                                                       std::optional<Remote> defaultRemote)
    : TagPushSheetController(std::move(repositoryController), std::move(gitModule), std::move(defaultRemote))
    , tags_(std::move(tags)) {}

// The table is for reading only: no selection, no editing, no focus, and so no stop for the Tab
// key. Its one column is also the last, so stretching the last section makes the names fill the
// width.
QWidget* PushMultipleTagsController::loadWindow() {
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("PushMultipleTagsSheet"));
    messageLabel = boldLabel(QStringLiteral("Push Tags"), window);
    sheetDescription = new QLabel(window);
    tableView = new QTableWidget(window);
    tableView->setColumnCount(1);
    tableView->horizontalHeader()->setVisible(false);
    tableView->horizontalHeader()->setStretchLastSection(true);
    tableView->verticalHeader()->setVisible(false);
    tableView->setSelectionMode(QAbstractItemView::NoSelection);
    tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView->setFocusPolicy(Qt::NoFocus);
    remotesPopUpButton = new QComboBox(window);
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(104, 20, 20, 20);
    column->addWidget(messageLabel);
    column->addWidget(sheetDescription);
    column->addWidget(tableView, 1);
    column->addLayout(remoteRow(remotesPopUpButton, window));
    window->setMinimumSize(460, 300);
    return window;
}

void PushMultipleTagsController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
    // The texts and the table are set once, as tags_ doesn't change after construction; a later
    // updateUI(true) touches the remotes alone.
    sheetDescription->setText(QStringLiteral("Push ") + RemoteJobs::countedTags(tags_.size()) +
                              QStringLiteral(" to remote repository"));
    submitButton().setText(QStringLiteral("Push ") + RemoteJobs::countedTags(tags_.size(), true));
    // The rows have to exist before setItem() can place anything in them. The table then owns the
    // items.
    tableView->setRowCount(static_cast<int>(tags_.size()));
    for (size_t row = 0; row < tags_.size(); ++row)
        tableView->setItem(static_cast<int>(row), 0, new QTableWidgetItem(tags_[row]->name()));
    updateUI(false);
}

void PushMultipleTagsController::submit() {
    const auto controller = repositoryController_.lock();
    const Remote* remote = selectedRemote();
    if (!controller || !remote)
        return;
    // All tags go into one job, so the queue sees a single push however many there are.
    endSheetWithTabJob(*this, controller->jobQueue(),
                       RemoteJobs::pushTagsJob(gitModule_, *remote, tags_, controller));
}
