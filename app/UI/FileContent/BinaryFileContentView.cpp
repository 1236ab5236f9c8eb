/*
 * Shows a single version of a binary file in one content view and runs the actions of its buttons.
 * show() replaces the file and looks for an LFS image in the local store; load() fetches it
 * through the smudge instead, and both hand the bytes to showBytes(). One smudge_ serves fetches
 * and saves alike, so show() must move it on to the next file before it replaces the content.
 */
#include "UI/FileContent/BinaryFileContentView.h"

#include <QPointer>
#include <QVBoxLayout>

#include "Git/Commands/GitLfs/GitLfsGetCachedFilesGitCommand.h"
#include "Services/RepositoryManager.h"
#include "UI/FileContent/BinaryContentActions.h"
#include "UI/FileContent/BinaryContentView.h"

BinaryFileContentView::BinaryFileContentView(QWidget* parent)
    : QWidget(parent)
    , binaryContentView(new BinaryContentView(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(binaryContentView, 0, Qt::AlignHCenter | Qt::AlignTop);
    layout->addStretch();
    // The guarded pointer turns a button call into nothing if this view no longer exists.
    const QPointer<BinaryFileContentView> self(this);
    binaryContentView->loadLfsImageButtonClick = [self] {
        if (self)
            self->load();
    };
    binaryContentView->cancelButtonClick = [self] {
        if (self)
            self->cancel();
    };
    binaryContentView->saveAsMenuItemClick = [self] {
        if (self)
            self->saveAs();
    };
}

BinaryFileContentView::~BinaryFileContentView() = default;

void BinaryFileContentView::show(std::shared_ptr<const BinaryContent> content,
                                 std::shared_ptr<const GitModule> gitModule) {
    smudge_.nextFile();
    binaryContent_ = std::move(content);
    gitModule_ = std::move(gitModule);
    // Must precede the lookup below, since it resets the pane and would drop a preview. With a
    // single version there is no title, no colour and no changed-pixel image.
    binaryContentView->show(binaryContent_, gitModule_, std::nullopt, std::nullopt, std::nullopt);
    // Null content also gives a null pointer here, so an empty view ends at the next check.
    const auto* lfs = dynamic_cast<const LfsContent*>(binaryContent_.get());
    if (!lfs || !lfs->isImage() || !gitModule_)
        return;
    const GitResult<QByteArray> object =
        GitLfsGetCachedFilesGitCommand::execute(gitModule_->commonGitDir(), lfs->lfsPointer().sha256String);
    // A missing object is no error; the pane stays as it is and the user can still load it.
    if (object)
        showBytes(*object);
}

void BinaryFileContentView::showBytes(const QByteArray& bytes) {
    binaryContentView->setDiffImage(std::nullopt);
    binaryContentView->showImage(bytes);
    const QImage& image = binaryContentView->image();
    // Undecodable bytes give a null image, whose size of 0 by 0 has no ratio, so the default
    // proportions are used.
    if (image.isNull())
        binaryContentView->updateAspectRatio(BinaryContentView::defaultWidth,
                                             BinaryContentView::defaultHeight);
    else
        binaryContentView->updateAspectRatio(image.width(), image.height());
    binaryContentView->updateGeometry();
}

// An owner that sets showError takes over the display; otherwise the shared presenter is used with
// this view as its parent.
void BinaryFileContentView::reportError(const ResultError& error) {
    if (showError)
        showError(error);
    else
        BinaryContentActions::errorPresenter()(this, error);
}

void BinaryFileContentView::load() {
    const auto lfs = std::dynamic_pointer_cast<const LfsContent>(binaryContent_);
    if (!gitModule_ || !lfs)
        return;
    // The false asks for a fetch to display, which becomes void once show() moves on to another
    // file.
    smudge_.start(
        *jobQueue_, gitModule_, lfs->lfsPointer(), *binaryContentView, false,
        [self = QPointer<BinaryFileContentView>(this)](const GitResult<QByteArray>& bytes, bool current) {
            // An outdated fetch is dropped whole, its error included.
            if (!self || !current)
                return;
            if (bytes)
                self->showBytes(*bytes);
            else
                self->reportError(bytes.error());
        });
}

void BinaryFileContentView::cancel() {
    smudge_.cancel();
}

void BinaryFileContentView::saveAs() {
    if (!gitModule_ || !binaryContent_)
        return;
    // Suggests the last part of the path, so "docs/img/plan.png" is offered as "plan.png". No
    // destination means that nothing is saved and a running fetch goes on.
    const std::optional<QString> destination = BinaryContentActions::savePanel()(
        this, BinaryContentActions::saveDirectory(RepositoryManager::shared().sourceDirs),
        binaryContent_->path().section(QLatin1Char('/'), -1));
    if (!destination)
        return;
    if (const auto* lfs = dynamic_cast<const LfsContent*>(binaryContent_.get())) {
        // Written also once another file shows: the user asked for this file.
        smudge_.start(*jobQueue_, gitModule_, lfs->lfsPointer(), *binaryContentView, true,
                      [self = QPointer<BinaryFileContentView>(this),
                       path = *destination](const GitResult<QByteArray>& bytes, bool) {
                          if (!self)
                              return;
                          // Holds either the fetch error or the outcome of the write, so a failed
                          // fetch creates no file and both are reported in one place.
                          const GitResult<> written = bytes ? BinaryContentActions::writeFile(path, *bytes)
                                                            : GitResult<>(std::unexpect, bytes.error());
                          if (!written)
                              self->reportError(written.error());
                      });
        return;
    }
    // The remaining kinds of content need no smudge, so one still running is stopped before the
    // image's own bytes are written directly.
    cancel();
    if (const auto* image = dynamic_cast<const ImageContent*>(binaryContent_.get()))
        if (const GitResult<> written = BinaryContentActions::writeFile(*destination, image->data());
            !written)
            reportError(written.error());
}
