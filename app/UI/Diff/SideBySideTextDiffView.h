#pragma once

// The side-by-side layout of a text diff: the old version of each hunk in the left text view, the new one
// in the right, line against line (the display model pads the shorter side with hatched alignment lines,
// so both texts have the same number of lines and lines never wrap). The two views copy each other's
// scroll position in both directions through their scroll bars; a flag per side keeps the follower's own
// change from being copied back, and both flags are up while the texts are replaced. Only the right view
// has a vertical scroll bar with the change map over it, and only when the view scrolls on its own; both
// keep a horizontal scroll bar, so that their text areas are equally high and stay level at the end. One
// find bar over both searches both texts (SideBySideFind).
// SideBySideCommitTextDiffView shows two stageable CommitDiffTextViews that know each other as siblings.
// Main thread only.

#include <memory>
#include <optional>

#include "UI/Diff/CommitDiffTextView.h"
#include "UI/Diff/SideBySideFind.h"
#include "UI/Diff/TextDiffViewChild.h"

class VerticalThemedLine;

class SideBySideTextDiffView : public TextDiffViewChild {
public:
    explicit SideBySideTextDiffView(bool hasVerticalScroller, QWidget* parent = nullptr);
    ~SideBySideTextDiffView() override;

    DiffTextView* leftTextView() const { return leftTextView_; }
    DiffTextView* rightTextView() const { return rightTextView_; }
    std::vector<DiffTextView*> textViews() const override { return {leftTextView_, rightTextView_}; }

    // The left text's height (both are equally high) with the horizontal scroll bar.
    std::optional<double> contentHeight() const override;
    void saveScrollPosition() override;
    void reload() override;
    void goToNextChange() override;
    void goToPreviousChange() override;

    // The find of both sides (Find, Find Next, Find Previous in either view), with its bar over them.
    SideBySideFind& find() const { return *find_; }

    bool leftScrollingInProgress() const { return leftScrollingInProgress_; }
    bool rightScrollingInProgress() const { return rightScrollingInProgress_; }

protected:
    SideBySideTextDiffView(bool hasVerticalScroller, DiffTextView* left, DiffTextView* right,
                           VisualDiff::Location location, QWidget* parent);
    void applyWordWrap() override;

private:
    // Copies from's scroll position to to while the flag of the side being followed is down.
    void syncScrollPosition(DiffTextView* from, DiffTextView* to, bool& following, bool fromIsLeft);

    DiffTextView* leftTextView_;
    DiffTextView* rightTextView_;
    VerticalThemedLine* separator_ = nullptr;
    std::unique_ptr<SideBySideFind> find_;
    bool rightScrollingInProgress_ = false;
    bool leftScrollingInProgress_ = false;
};

class SideBySideCommitTextDiffView : public SideBySideTextDiffView, public StageBarActions {
public:
    explicit SideBySideCommitTextDiffView(bool hasVerticalScroller, QWidget* parent = nullptr);

    CommitDiffTextView* leftCommitTextView() const;
    CommitDiffTextView* rightCommitTextView() const;

    std::optional<double> contentHeight() const override { return std::nullopt; }
    // Read from the right view, written to both.
    bool isStaged() const override;
    void setIsStaged(bool staged) override;
    bool isNewOrUntracked() const override;
    void setIsNewOrUntracked(bool newOrUntracked) override;
};
