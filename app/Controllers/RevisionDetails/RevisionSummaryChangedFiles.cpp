/*
 * Fills an outline with the files of one commit and answers the outline's questions about them as
 * its delegate. show stores the module and the commit and then passes the file headers on;
 * diffContent, the menus and target later read that stored state, so they speak of the commit
 * shown last. Menu items, editor items and the line history are borrowed from the changes tab
 * through fileActions, and without it they come back empty.
 */
#include "Controllers/RevisionDetails/RevisionSummaryChangedFiles.h"

#include <QHBoxLayout>
#include <QLayout>

#include "Controllers/RevisionDetails/RevisionChangesTabController.h"
#include "Git/Commands/Revision/GetRevisionFileChangesGitCommand.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"

RevisionSummaryChangedFiles::RevisionSummaryChangedFiles(const RevisionDetailsHost& host,
                                                         UserDefaults& defaults, QWidget* container)
    : host_(host)
    , defaults_(defaults) {
    // container must already have its layout, because the outline is added to it below. The host
    // and the defaults are kept as references and must outlive this object.
    QLayout* layout = container->layout();
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    expandAllButton_ = new QPushButton(QStringLiteral("Expand All"), container);
    expandAllButton_->setFlat(true);
    QObject::connect(expandAllButton_, &QPushButton::clicked, expandAllButton_, [this] { toggleAllFiles(); });
    bar->addWidget(expandAllButton_);
    if (auto* box = qobject_cast<QBoxLayout*>(layout))
        box->addLayout(bar);
    outline_ = new RevisionChangedFilesOutlineView(container);
    outline_->setAccessibleName(QStringLiteral("Changed Files"));
    outline_->diffTableViewControllerDelegate = this;
    layout->addWidget(outline_);
    updateExpandAllFilesButton();
}

RevisionSummaryChangedFiles::~RevisionSummaryChangedFiles() {
    // The outline belongs to container and can outlive this object, so its pointer back is
    // cleared. If container went first, the QPointer is null and there is nothing to do.
    if (outline_)
        outline_->diffTableViewControllerDelegate = nullptr;
}

void RevisionSummaryChangedFiles::show(std::shared_ptr<const GitModule> gitModule, std::optional<Sha> sha,
                                       const std::shared_ptr<const FullRevisionDetails>& details) {
    // The module and the commit are stored before the outline gets its files, since diffContent
    // reads both. Without details or a commit the header list stays empty, which clears the files
    // of the previous commit.
    gitModule_ = std::move(gitModule);
    sha_ = sha;
    std::vector<ChangedFileHeader> headers;
    if (details && details->revisionDetails() && sha_) {
        headers.reserve(details->changedFiles().size());
        for (const auto& file : details->changedFiles())
            headers.push_back(ChangedFileHeader::make(file));
    }
    outline_->setChangedFiles(std::move(headers));
}

void RevisionSummaryChangedFiles::toggleAllFiles() {
    const int count = static_cast<int>(outline_->changedFiles().size());
    // The state of all headers is taken before any is changed. With two of three files open,
    // allOpen is false and all three are expanded; the next click finds all open and collapses
    // them.
    bool allOpen = true;
    for (int header = 0; header < count; ++header)
        allOpen = allOpen && outline_->isHeaderExpanded(header);
    for (int header = 0; header < count; ++header) {
        if (allOpen)
            outline_->collapseHeader(header);
        else
            outline_->expandHeader(header);
    }
}

void RevisionSummaryChangedFiles::updateExpandAllFilesButton() {
    if (!expandAllButton_ || !outline_)
        return;
    // The same test as in toggleAllFiles, so the button names what its next click will do.
    bool allOpen = true;
    for (int header = 0; header < static_cast<int>(outline_->changedFiles().size()); ++header)
        allOpen = allOpen && outline_->isHeaderExpanded(header);
    expandAllButton_->setText(allOpen ? QStringLiteral("Collapse All") : QStringLiteral("Expand All"));
}

std::optional<FileDiffView::Content>
RevisionSummaryChangedFiles::diffContent(const std::shared_ptr<const ChangedFile>& file,
                                         bool loadLargeFiles) {
    if (!gitModule_ || !sha_ || !file)
        return std::nullopt;
    // The settings are read at each call, so a changed context size or whitespace choice applies
    // to the next diff that is read. The result is empty when no commit is shown.
    const int contextSize = static_cast<int>(defaults_.value(Settings::contextSize));
    const bool ignoreWhitespaces = defaults_.value(Settings::diffIgnoreWhitespaces);
    return GetRevisionFileChangesGitCommand::execute(gitModule_, RevisionDiffTarget::Revision(*sha_), file,
                                                     contextSize, ignoreWhitespaces, false, *monitor_,
                                                     loadLargeFiles);
}

void RevisionSummaryChangedFiles::revealFile(const QString& path) {
    if (onRevealFile)
        onRevealFile(path);
}

int RevisionSummaryChangedFiles::tabWidth() const {
    return host_.tabWidth ? host_.tabWidth() : 4;
}

std::vector<FileListView::Component> RevisionSummaryChangedFiles::components(int header) const {
    const auto& headers = outline_->changedFiles();
    // An index outside the current files, such as -1, gives an empty list, which both menu methods
    // take as no file to act on.
    if (header < 0 || header >= static_cast<int>(headers.size()))
        return {};
    return {FileListView::Component::file(headers[static_cast<size_t>(header)].changedFileObject)};
}

std::shared_ptr<const RevisionDiffTarget> RevisionSummaryChangedFiles::target() const {
    return sha_ ? std::make_shared<const RevisionDiffTarget::Revision>(*sha_) : nullptr;
}

std::vector<RevisionChangesMenuItem> RevisionSummaryChangedFiles::contextMenuItems(int header) const {
    auto acted = components(header);
    if (!fileActions || acted.empty() || !sha_)
        return {};
    return fileActions->contextMenuItems(std::move(acted), gitModule_, target(),
                                         RevisionChangesMenuInput::Place::summaryOutline);
}

void RevisionSummaryChangedFiles::runMenuAction(const RevisionChangesMenuItem& item, int header) {
    // The index is looked up again when the item runs, not when the menu was built, and the
    // conditions are those of contextMenuItems.
    const auto acted = components(header);
    if (fileActions && !acted.empty() && sha_)
        fileActions->runMenuAction(item, acted, gitModule_, target());
}

FileDiffView::EditorMenuItems RevisionSummaryChangedFiles::editorMenuItems() const {
    // The diff view belongs to the changes tab and can be absent; an empty value then stands for
    // no extra items.
    const FileDiffView* changesDiff = fileActions ? fileActions->fileDiffView() : nullptr;
    return changesDiff ? changesDiff->addEditorMenuItems : FileDiffView::EditorMenuItems();
}

FileDiffView::SelectedLinesHistory RevisionSummaryChangedFiles::selectedLinesHistory() const {
    return fileActions ? fileActions->showHistoryForSelectedLines : FileDiffView::SelectedLinesHistory();
}

void RevisionSummaryChangedFiles::menuNeedsUpdate(int header, QMenu& menu) {
    RevisionChangesMenuModel::toMenu(
        contextMenuItems(header), menu,
        [this, header](const RevisionChangesMenuItem& item) { runMenuAction(item, header); });
}
