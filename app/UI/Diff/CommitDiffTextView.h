#pragma once

// The diff text view of local changes, whose hunks and lines can be staged, unstaged or discarded. Over a
// DiffTextView it keeps an active block: the custom hunk under the pointer (found from the pointer's
// moves over the viewport, and again after every scroll and every new text, with no timer) or the text
// the user selected. The block is outlined, and a floating stage bar (DiffSelectionPopoverController)
// sits 5 points below its top, never higher than 5 points below the top of the view. The bar's buttons
// and the keys (Return and Ctrl+S toggle, Delete and Ctrl+Shift+D discard unstaged lines) hand the view
// to the bar's delegate, which asks the view for its chosen lines: selectedLineIndexes() as indexes into
// the Diff's lines, or selectedPatch() as a partial patch for git's apply command.
//
// Side by side, the two columns know each other as sibling: a hover on either side outlines the hunk on
// both and puts the bar on the new side only; a selection on one side clears the other's and freezes
// hovering on both. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QPoint>
#include <QPointer>
#include <QRectF>

#include "Models/Diff/PartialDiff.h"
#include "Models/Patch.h"
#include "UI/Diff/DiffSelectionPopoverController.h"
#include "UI/Diff/DiffTextView.h"

class CommitDiffTextView : public DiffTextView {
public:
    // What the stage bar acts on: a hovered custom hunk, or a selection.
    struct ActiveBlock {
        // The characters the block takes in the text of the view that made it.
        CharRange span;
        // Hover blocks: the hunk (its index in the view's model and its Chunk) and the custom hunk.
        std::optional<size_t> chunkIndex;
        std::shared_ptr<const Chunk> chunk;
        std::optional<size_t> customHunkIndex;
        // Selection blocks: the selected characters.
        std::optional<CharRange> manualSelection;

        bool isSelection() const { return manualSelection.has_value(); }
        bool isHover() const { return !manualSelection && customHunkIndex.has_value(); }

        friend bool operator==(const ActiveBlock&, const ActiveBlock&) = default;
    };

    // The bar's distance below the block's and the view's top, and from the view's right edge.
    static constexpr int stageBarInset = 5;
    static constexpr int stageBarTrailingInset = 20;

    explicit CommitDiffTextView(QWidget* parent = nullptr);
    ~CommitDiffTextView() override;

    // The base set-up, the stage bar (hidden) and hover tracking.
    void setup() override;

    bool isStaged() const { return isStaged_; }
    // Shows the unstage button for staged changes, the stage and discard buttons otherwise.
    void setIsStaged(bool staged);
    bool isNewOrUntracked = false;

    // The other column of a side-by-side pair; none in the split layout.
    QPointer<CommitDiffTextView> sibling;

    DiffSelectionPopoverController* stageBarController() const { return stageBarController_.get(); }

    const std::optional<ActiveBlock>& activeBlock() const { return activeBlock_; }
    // Redraws this view and the sibling and places both stage bars when the block changed.
    void setActiveBlock(std::optional<ActiveBlock> block);

    // Indexes into the Diff's lines of the selected lines, else of the active custom hunk (side by side: its
    // deleted lines of the old column and added lines of the new one); none without either.
    std::optional<std::vector<int64_t>> selectedLineIndexes() const;
    // The partial patch of those lines for kind; none without lines or when no change is among them.
    std::shared_ptr<const Patch> selectedPatch(PartialDiffKind kind) const;

    // The pointer moved to position (viewport coordinates) or left the view.
    void handleMouseMoved(const QPoint& position);
    void handleMouseExited();
    // Finds the custom hunk under the last pointer position.
    void updateActiveBlock();
    // Shows, hides and places the stage bar.
    void updateStageBar();

    // The viewport rectangle of characters range of this view's text (its full width); none without text.
    std::optional<QRectF> rect(CharRange range) const;
    // The rectangle of block in this view (a hover block of the sibling is found by its hunk); none when
    // this view does not show it.
    std::optional<QRectF> rect(const ActiveBlock& block) const;

protected:
    void visualPatchDidChange() override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The block the stage bar and the chosen lines go by: the own one, else a hovered block of the sibling.
    const ActiveBlock* effectiveBlock() const;
    std::optional<size_t> ownChunkIndex(const ActiveBlock& block) const;
    double blockTop(const QTextBlock& block) const;
    void selectionDidChange();
    void scrolled();
    void toggleStage();
    void discard();
    DiffSelectionPopoverControllerDelegate* delegate() const;

    bool isStaged_ = false;
    std::optional<ActiveBlock> activeBlock_;
    std::unique_ptr<DiffSelectionPopoverController> stageBarController_;
    // The last pointer position over the viewport; none while the pointer is elsewhere.
    std::optional<QPoint> lastMouseLocation_;
};
