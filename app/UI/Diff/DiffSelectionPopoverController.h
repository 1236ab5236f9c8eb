#pragma once

// The stage bar: a small floating bar with a stage, an unstage and a discard button that a stageable diff
// text view (CommitDiffTextView) places at the top of its active block. The bar knows neither hunks nor
// git: a button press finds the text view the bar belongs to and hands it to the delegate, which stages,
// unstages or discards its chosen lines. The text view's keys reach the same delegate. Main thread only.

#include <QFrame>
#include <QPointer>

#include "UI/Diff/TextViewReferenceWrapper.h"
#include "Utils/WeakDelegate.h"

class CommitDiffTextView;
class QToolButton;

class DiffSelectionPopoverControllerDelegate {
public:
    virtual ~DiffSelectionPopoverControllerDelegate() = default;
    // The text view's Return key and Ctrl+S.
    virtual void toggleStage(CommitDiffTextView* textView) = 0;
    virtual void stage(CommitDiffTextView* textView) = 0;
    virtual void unstage(CommitDiffTextView* textView) = 0;
    // The discard button, and the text view's Delete key and Ctrl+Shift+D.
    virtual void discard(CommitDiffTextView* textView) = 0;
};

class DiffSelectionPopoverController {
public:
    DiffSelectionPopoverController();
    ~DiffSelectionPopoverController();
    DiffSelectionPopoverController(const DiffSelectionPopoverController&) = delete;
    DiffSelectionPopoverController& operator=(const DiffSelectionPopoverController&) = delete;

    WeakDelegate<DiffSelectionPopoverControllerDelegate> customButtonActionDelegate;
    // The text view the bar belongs to, held weakly so that the bar never keeps it alive.
    TextViewReferenceWrapper<CommitDiffTextView> commitTextViewWrapper;

    // The bar, built on first use; the caller places it (it becomes a child of the widget it is put in).
    QFrame* view();
    QToolButton* stageButton() const { return stageButton_; }
    QToolButton* unstageButton() const { return unstageButton_; }
    QToolButton* discardButton() const { return discardButton_; }

    // The button actions: each hands the text view to the delegate; nothing without either.
    void stage();
    void unstage();
    void discard();

private:
    CommitDiffTextView* textView() const;

    QPointer<QFrame> view_;
    QToolButton* stageButton_ = nullptr;
    QToolButton* unstageButton_ = nullptr;
    QToolButton* discardButton_ = nullptr;
};
