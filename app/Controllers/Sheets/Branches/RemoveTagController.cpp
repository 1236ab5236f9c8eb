/*
 * Shows one tag in a point view or several in a list, and turns the remote box into the list of
 * remotes handed to deleteTags. loadWindow creates both views, and windowDidLoad shows the one
 * that fits the number of tags and words the sheet to match. submit copies what the job needs, so
 * the work itself touches neither widgets nor the controller.
 */
#include "Controllers/Sheets/Branches/RemoveTagController.h"

#include <QHBoxLayout>

#include "Controllers/SheetFramework/BranchSheetLayout.h"
#include "Controllers/SheetFramework/SheetJob.h"
#include "Controllers/Sheets/Branches/BranchReferenceSheetSupport.h"

using namespace BranchReferenceOperations;

RemoveTagController::RemoveTagController(std::weak_ptr<TabContext> repositoryController,
                                         std::shared_ptr<const GitModule> gitModule,
                                         std::vector<std::shared_ptr<const Tag>> tags,
                                         std::vector<Remote> remotes,
                                         std::shared_ptr<const RepositoryReferences> references)
    : repositoryController_(std::move(repositoryController))
    , gitModule_(std::move(gitModule))
    , tags_(std::move(tags))
    , remotes_(std::move(remotes))
    , references_(std::move(references)) {}

// Both tag views go into the same row with the same stretch; since windowDidLoad hides one of
// them, the other takes up the free width.
QWidget* RemoveTagController::loadWindow() {
    const BranchSheetFrame frame = makeBranchSheetFrame(*this, QStringLiteral("RemoveTagSheet"), 520);
    sheetHeader = messageLabel;
    sheetDescription = informativeLabel;
    auto* row = new QHBoxLayout;
    sheetTitle = new QLabel(frame.window);
    row->addWidget(sheetTitle, 0, Qt::AlignTop);
    gitPointView = new GitPointView(frame.window);
    row->addWidget(gitPointView, 1);
    gitPointsView = new GitPointsView(frame.window);
    row->addWidget(gitPointsView, 1);
    frame.rows->addLayout(row);
    deleteRemoteCheckbox = new QCheckBox(frame.window);
    frame.rows->addWidget(deleteRemoteCheckbox);
    return frame.window;
}

void RemoveTagController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
    // Anything but exactly one tag takes the list path, so front() below is only reached when
    // there is a tag.
    const bool one = tags_.size() == 1;
    listHeight_ = one ? 34 : 82;
    gitPointView->setVisible(one);
    gitPointsView->setVisible(!one);
    if (one) {
        // Hands over a bare pointer. tags_ holds the tag and is not changed after construction, so
        // the pointer stays valid as long as the controller does.
        gitPointView->setGitPoint(tags_.front().get());
    } else {
        // Only the list is fixed, to 82 here; the single view keeps its natural height.
        gitPointsView->setFixedHeight(listHeight_);
        gitPointsView->setGitPoints({tags_.begin(), tags_.end()});
        gitPointsView->reloadData();
    }
    sheetHeader->setText(one ? QStringLiteral("Delete Tag") : QStringLiteral("Delete Tags"));
    sheetDescription->setText(one ? QStringLiteral("Delete tag from your repository")
                                  : QStringLiteral("Delete tags from your repository"));
    sheetTitle->setText(one ? QStringLiteral("Tag:") : QStringLiteral("Tags:"));
    deleteRemoteCheckbox->setText(one ? QStringLiteral("Delete tag from remote repositories")
                                      : QStringLiteral("Delete tags from remote repositories"));
    submitButton().setText(one ? QStringLiteral("Delete Tag")
                               : QStringLiteral("Delete ") + QString::number(tags_.size()) +
                                     QStringLiteral(" Tags"));
    // Unticked as well as disabled, because submit asks only whether the box is checked and a
    // disabled box can still be checked.
    if (remotes_.empty())
        deleteRemoteCheckbox->setChecked(false);
    deleteRemoteCheckbox->setEnabled(!remotes_.empty());
}

QString RemoveTagController::jobName() const {
    if (tags_.size() == 1)
        return QStringLiteral("Delete tag '") + tags_.front()->name() + '\'';
    return QStringLiteral("Delete ") + QString::number(tags_.size()) + QStringLiteral(" tags");
}

void RemoveTagController::submit() {
    if (isOperationInProgress)
        return;
    // An unticked box becomes an empty list of remotes, so deleteTags needs no separate flag: with
    // two remotes it gets both or none.
    const std::vector<Remote> remotes = deleteRemoteCheckbox->isChecked() ? remotes_ : std::vector<Remote>{};
    // One object for both sides: the job passes it to deleteTags and the end hook stores it after
    // success, so the hook sees what the job did to the lists.
    auto lists =
        std::make_shared<ReferenceLists>(BranchReferenceSheetSupport::referenceLists(references_.get()));
    runSheetJob(
        *this, gitModule_,
        {.title = jobName(),
         .flags = Job::Flags::logged,
         .inProgressText = QStringLiteral("Deleting\u2026"),
         .aroundEnd =
             BranchReferenceSheetSupport::storingReferenceListsOnSuccess(repositoryController_, lists)},
        [module = gitModule_, tags = tags_, remotes, lists](JobMonitor& monitor, const SheetJobStatus&) {
            // Works on the captured copies alone; the tags stay alive through the shared pointers
            // in the copied vector, even if the controller goes first.
            return deleteTags(monitor, *module, tags, remotes, *lists);
        });
}
