#pragma once

// The host a file's diff view puts in place of a text diff. It knows the place it shows the diff in
// (Target), reads that place's layout setting from the user defaults, makes the matching child (split or
// side by side) and builds it anew, with the shown diff, tab width, entire-file choice, origin, context
// menu and position cache handed over, whenever "diffLayoutModeChanged" is posted. Ctrl+Down and Ctrl+Up
// in one of its text views step to the next and previous change. It reports its height after every
// layout and whenever its child reports a change of the text's height. CommitTextDiffView is the host of
// local changes: its children are the stageable ones, which also get the staged and new-or-untracked flags
// and the stage and discard actions of the old child. Main thread only.

#include <functional>
#include <memory>

#include <QWidget>

#include "Platform/NotificationCenter.h"
#include "Platform/Setting.h"
#include "Platform/SettingValues.h"
#include "UI/Diff/TextDiffViewSubview.h"

class TextDiffViewChild;

class TextDiffView : public QWidget, public FileDiffViewSubview {
public:
    using LayoutMode = DiffLayoutMode;

    // The place a diff is shown in.
    enum class Target {
        // The commit selected in the commit list.
        revision,
        // A commit in a window of its own.
        separateRevision,
        // The local changes.
        commit,
        popup,
        // A file's history.
        history,
        // The history of chosen lines.
        hunkHistory,
    };

    // The setting of target's layout, and the layout a stored value means there (a number that is no
    // layout reads as the place's default).
    static const Settings::EnumSetting<DiffLayoutMode>& layoutModeSetting(Target target);
    static LayoutMode layoutMode(Target target, qint64 storedValue);
    // The layout stored for target now.
    static LayoutMode storedLayoutMode(Target target);

    TextDiffView(Target target, bool hasVerticalScroller, QWidget* parent = nullptr);
    ~TextDiffView() override;

    Target target() const { return target_; }
    bool hasVerticalScroller() const { return hasVerticalScroller_; }
    LayoutMode layoutMode() const { return layoutMode_; }
    TextDiffViewSubview* child() const { return child_; }

    // Called after every layout and after each height report of the child; dropped when the host leaves its
    // parent.
    std::function<void()> heightChanged;

    // Reads the layout of the target and builds the child anew (also when the layout did not change).
    void updateLayoutMode();
    virtual void rebuildChild();

    void saveScrollPosition() override;

protected:
    // Without buildChild the subclass builds the first child itself, once it is complete.
    TextDiffView(Target target, bool hasVerticalScroller, bool buildChild, QWidget* parent);

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Removes the old child and puts child in, handing the old child's values over; the child's height
    // reports become the host's.
    void installChild(TextDiffViewChild* child, bool saveFirst);

    TextDiffViewSubview* child_ = nullptr;
    Target target_;
    bool hasVerticalScroller_;
    LayoutMode layoutMode_ = LayoutMode::split;

private:
    ObserverToken layoutObserver_;
};

class CommitTextDiffView : public TextDiffView {
public:
    explicit CommitTextDiffView(QWidget* parent = nullptr);

    // The child as the stageable children are; never none after creation.
    CommitTextDiffViewSubview* commitChild() const;

    void rebuildChild() override;
};
