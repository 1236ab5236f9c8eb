#pragma once

// The change of one file whose diff is no text: an image or other binary file, or a file stored through
// Git LFS. The old and the new version stand side by side, each in a BinaryContentView; when both are
// decoded images the view also offers swipe and onion skin, and the changed-pixel image lies over the new
// version when the setting asks for it. An LFS version comes from the repository's local LFS store when
// the object is there; otherwise the user can fetch it through git's smudge filter (a job of the view's
// own queue, with progress and cancel). Either version can be saved to a file; a failed fetch or save is
// shown to the user (showError, or a message box without one). Every new file starts side by side, and
// what the view still does for the previous one stays out of its panes: a fetch stops (its bytes are the
// previous file's), a save goes on writing the file the user chose. Main thread; only the smudge runs
// elsewhere.

#include <functional>
#include <memory>
#include <optional>

#include <QImage>
#include <QWidget>

#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Models/Content.h"
#include "Models/DiffContent.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "UI/FileContent/BinaryContentActions.h"
#include "UI/FileContent/ImageDiff.h"

class BinaryContentView;
class OnionSkinImageDiffView;
class QToolButton;
class SwipeImageDiffView;

class BinaryDiffView : public QWidget {
public:
    enum class Mode { sideBySide, swipe, onionSkin };
    enum class Side { src, dst };

    // Qt's show() stays reachable beside the content's show().
    using QWidget::show;

    explicit BinaryDiffView(QWidget* parent = nullptr);
    ~BinaryDiffView() override;

    // Called after every layout pass: the height that the content asks for may have changed (an image
    // fetched later, the mode buttons shown).
    std::function<void()> heightChanged;
    // Told on every change of the changed-pixel image whether there is one now.
    std::function<void(bool present)> diffImageChanged;
    // Shows a failed fetch or save; a message box over the window when unset.
    std::function<void(const ResultError& error)> showError;

    // Takes a BinaryDiffContent, UnknownBinaryDiffContent or LfsDiffContent; ignores any other.
    void show(std::shared_ptr<const GitModule> gitModule, const DiffContent& content, bool showTitle);

    // The per-side actions of the content views.
    void loadLfsImage(Side side);
    void cancelSmudge(Side side);
    void saveAs(Side side);

    // The mode buttons' actions; swipe and onion skin only while both sides have image data.
    void showMode(Mode mode);
    Mode mode() const { return mode_; }

    BinaryContentView* contentView(Side side) const {
        return side == Side::src ? oldContentView : newContentView;
    }
    QWidget* container(Side side) const { return side == Side::src ? oldContainer : newContainer; }
    const std::optional<ImageData>& imageData(Side side) const {
        return side == Side::src ? srcImageData_ : dstImageData_;
    }
    const std::shared_ptr<const BinaryContent>& binaryContent(Side side) const {
        return side == Side::src ? srcBinaryContent_ : dstBinaryContent_;
    }
    const std::shared_ptr<Job>& activeSmudgeJob(Side side) const { return smudge(side).job(); }
    const std::optional<QImage>& diffImage() const { return diffImage_; }
    const std::shared_ptr<JobQueue>& jobQueue() const { return jobQueue_; }

    QWidget* oldContainer = nullptr;
    QWidget* newContainer = nullptr;
    BinaryContentView* oldContentView = nullptr;
    BinaryContentView* newContentView = nullptr;
    QWidget* sideBySideView = nullptr;
    SwipeImageDiffView* swipeImageDiffView = nullptr;
    OnionSkinImageDiffView* onionSkinImageDiffView = nullptr;
    QWidget* diffModesContainer = nullptr;
    QToolButton* sideBySideButton = nullptr;
    QToolButton* swipeButton = nullptr;
    QToolButton* onionSkinButton = nullptr;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showSides(std::shared_ptr<const BinaryContent> src, std::shared_ptr<const BinaryContent> dst);
    void setDiffImage(std::optional<QImage> diffImage);
    void recomputeDiffImage();
    // Shows an object's bytes on a side: image data, the changed pixels, the preview.
    void showLfsBytes(Side side, const QByteArray& bytes);
    void updateDiffModes();
    void reportError(const ResultError& error);
    std::optional<ImageData>& imageDataRef(Side side) {
        return side == Side::src ? srcImageData_ : dstImageData_;
    }
    BinaryContentActions::PaneSmudge& smudge(Side side) {
        return side == Side::src ? srcSmudge_ : dstSmudge_;
    }
    const BinaryContentActions::PaneSmudge& smudge(Side side) const {
        return side == Side::src ? srcSmudge_ : dstSmudge_;
    }

    std::shared_ptr<JobQueue> jobQueue_ = JobQueue::create();
    std::shared_ptr<const GitModule> gitModule_;
    std::optional<ImageData> srcImageData_;
    std::optional<ImageData> dstImageData_;
    std::optional<QImage> diffImage_;
    std::shared_ptr<const BinaryContent> srcBinaryContent_;
    std::shared_ptr<const BinaryContent> dstBinaryContent_;
    BinaryContentActions::PaneSmudge srcSmudge_;
    BinaryContentActions::PaneSmudge dstSmudge_;
    bool showTitle_ = false;
    Mode mode_ = Mode::sideBySide;
};
