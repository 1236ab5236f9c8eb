#pragma once

// The split layout of a text diff: one column in which the deleted lines of each change are followed by
// its added lines. SplitTextDiffView shows a read-only DiffTextView; SplitCommitTextDiffView a stageable
// CommitDiffTextView whose stage bar and keys end in its stage and discard actions. Both wrap lines by the
// setting "diffWordWrapKey" and follow the hidden-symbols and font settings. With the document scheme the
// view has its own vertical scroll bar with the change map over it; without, it is meant to be sized to
// its content (contentHeight()) inside a longer list. Main thread only.

#include <optional>

#include "UI/Diff/CommitDiffTextView.h"
#include "UI/Diff/TextDiffViewChild.h"

class SplitTextDiffView : public TextDiffViewChild {
public:
    explicit SplitTextDiffView(bool showDocumentScheme, QWidget* parent = nullptr);

    DiffTextView* textView() const { return textView_; }
    std::vector<DiffTextView*> textViews() const override { return {textView_}; }

    // The height of the whole text, with the horizontal scroll bar when it shows.
    std::optional<double> contentHeight() const override;
    void saveScrollPosition() override;
    void reload() override;
    void goToNextChange() override;
    void goToPreviousChange() override;

protected:
    SplitTextDiffView(bool showDocumentScheme, DiffTextView* textView, int tabWidth,
                      VisualDiff::Location location, QWidget* parent);
    void applyWordWrap() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DiffTextView* textView_;
};

class SplitCommitTextDiffView : public SplitTextDiffView, public StageBarActions {
public:
    explicit SplitCommitTextDiffView(bool showDocumentScheme, QWidget* parent = nullptr);

    CommitDiffTextView* commitTextView() const;

    std::optional<double> contentHeight() const override { return std::nullopt; }
    bool isStaged() const override;
    void setIsStaged(bool staged) override;
    bool isNewOrUntracked() const override;
    void setIsNewOrUntracked(bool newOrUntracked) override;
};
