/*
 * Sorts the outcome of a diff request into four paths: ignore it, show a notice, show the content
 * at once, or start a load for an unmerged file. An unmerged file goes through showUnmerged, which
 * either parses its text on the spot or hands a closure to startLoad. The closures hold copies of
 * what they need, so they do not depend on later changes to this view's fields.
 */
#include "UI/Diff/FileMergeView.h"

#include "Git/Commands/Diff/DiffContentLoading.h"
#include "Models/ChangedFile.h"
#include "Platform/Log.h"
#include "Utils/PathUtilities.h"

FileMergeView::FileMergeView(QWidget* parent)
    : FileDiffView(parent) {}

void FileMergeView::showDiff(const Content& request, bool) {
    // Also guarantees that the fallback to gitModule in showUnmerged is never null when a load
    // dereferences it.
    if (!gitModule)
        return;
    if (!request) {
        // A canceled request is no failure, so what is on view stays and nothing is logged.
        if (request.error().is(ResultError::Kind::canceled))
            return;
        TARN_LOG_ERROR("Can't show the conflicted file: {}", request.error().description());
        showNotice();
        return;
    }
    const std::shared_ptr<const DiffContent>& shown = *request;
    if (auto unmerged = std::dynamic_pointer_cast<const UnmergedDiffContent>(shown)) {
        showUnmerged(unmerged);
        return;
    }
    // These kinds arrive complete and need no further load, unlike unmerged content.
    if (dynamic_cast<const BinaryDiffContent*>(shown.get()) ||
        dynamic_cast<const LfsDiffContent*>(shown.get()) ||
        dynamic_cast<const UnknownBinaryDiffContent*>(shown.get()) ||
        dynamic_cast<const SubmoduleDiffContent*>(shown.get()))
        showLoadedContent(*shown);
    // Text and parsed diffs are the merger's own panes' to show.
}

// The test is on the content's type, not on the path: an image stored as a large-file pointer
// comes as LfsDiffContent and loses the header.
void FileMergeView::showLoadedContent(const DiffContent& content) {
    showDescribedContent(content);
    // Only an image's two versions keep the header.
    if (!dynamic_cast<const BinaryDiffContent*>(&content))
        hideHeader();
}

void FileMergeView::showUnmerged(const std::shared_ptr<const UnmergedDiffContent>& content) {
    const std::shared_ptr<const ChangedFile>& file = content->changedFile();
    switch (content->fileType()) {
    case UnmergedDiffContent::ContentType::text:
        return;
    case UnmergedDiffContent::ContentType::lfs: {
        // Both pointers stand in the diff text itself, so this case is answered without a job.
        const auto pointers = DiffContentLoading::unmergedLfsPointers(content->diffString());
        if (!pointers)
            return;
        showDescribedContent(
            LfsDiffContent(file, pointers->first, pointers->second, isImageFile(file->path())));
        hideHeader();
        return;
    }
    case UnmergedDiffContent::ContentType::binary: {
        beginRequest();
        // The content's own repository wins over the view's. The shared pointer is copied into the
        // closure and keeps the repository alive while the job runs.
        const std::shared_ptr<const GitModule> module =
            content->gitModule() ? content->gitModule() : gitModule;
        const QString text = content->diffString();
        if (isImageFile(file->path()))
            startLoad(QStringLiteral("Loading binary data for "), file,
                      [text, module, file](const JobMonitor& monitor) -> Content {
                          // The ids are parsed inside the job, so text without a usable pair ends
                          // as a failed result, like any other load error.
                          const auto ids = DiffContentLoading::unmergedBinaryIds(text);
                          if (!ids)
                              return gitFailure(ids.error());
                          return DiffContentLoading::loadBinaryDiffContent(*ids, *module, file, monitor);
                      });
        else
            startLoad(QStringLiteral("Loading binary info for "), file,
                      [text, module, file](const JobMonitor& monitor) -> Content {
                          const auto ids = DiffContentLoading::unmergedBinaryIds(text);
                          if (!ids)
                              return gitFailure(ids.error());
                          return DiffContentLoading::loadUnknownBinaryDiffContent(*ids, *module, file,
                                                                                  monitor);
                      });
        return;
    }
    case UnmergedDiffContent::ContentType::submodule: {
        // Returns before beginRequest, so a path that is not a submodule leaves the current
        // request alone.
        if (!file->isSubmodule())
            return;
        beginRequest();
        const std::shared_ptr<const GitModule> module =
            content->gitModule() ? content->gitModule() : gitModule;
        startLoad(QStringLiteral("Loading submodule "), file, [content, module](const JobMonitor& monitor) {
            return DiffContentLoading::loadSubmoduleMergeContent(*content, *module, monitor);
        });
        return;
    }
    }
}
