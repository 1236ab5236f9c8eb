#pragma once

// What the text diff children (split and side by side, plain and stageable) share: the shown diff with its
// tab width, entire-file choice and origin, the scroll-position cache, the context-menu function their
// text views ask through, the height report for an embedding owner, the diff display settings they follow
// (hidden symbols, font; word wrap where the layout allows it), and for the stageable children the stage
// and discard actions that their stage bars and keys reach. Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include <QWidget>

#include "Platform/NotificationCenter.h"
#include "UI/Diff/CodeTextView.h"
#include "UI/Diff/DiffSelectionPopoverController.h"
#include "UI/Diff/TextDiffViewSubview.h"

class QFont;

class TextDiffViewChild : public QWidget, public TextDiffViewSubview, public CodeTextViewMenuDelegate {
public:
    ~TextDiffViewChild() override;

    // Called after every layout pass and after a change of the text's height (wrap, font); an embedding
    // owner resizes the view. Dropped when the view leaves its parent.
    std::function<void()> heightChanged;

    QWidget* widget() override { return this; }
    std::shared_ptr<const Diff> diff() const override { return diff_; }
    int tabWidth() const override { return tabWidth_; }
    bool entireFile() const override { return entireFile_; }
    VisualDiff::Location location() const override { return location_; }
    std::shared_ptr<DiffTextViewScrollPositionCache> positionCache() const override { return positionCache_; }
    void setPositionCache(std::shared_ptr<DiffTextViewScrollPositionCache> cache) override {
        positionCache_ = std::move(cache);
    }
    const ContextMenu& contextMenu() const override { return contextMenu_; }
    void setContextMenu(ContextMenu menu) override { contextMenu_ = std::move(menu); }
    void show(std::shared_ptr<const Diff> diff, int tabWidth, bool entireFile,
              VisualDiff::Location location) override;

    // Rebuilds the display model from the stored values and gives it to the text views.
    virtual void reload() = 0;

    std::unique_ptr<QMenu> menu(QContextMenuEvent* event, CodeTextView* textView) override;

    // The tab distance of tabWidth spaces in font.
    static double tabDistance(int tabWidth, const QFont& font);

protected:
    TextDiffViewChild(int tabWidth, VisualDiff::Location location, QWidget* parent);

    // Follows the settings: calls the three appliers now and on each change.
    void observeSettings();
    virtual void applyWordWrap() = 0;
    void applyShowHiddenSymbols();
    void applyFont();

    bool event(QEvent* event) override;

    std::shared_ptr<const Diff> diff_;
    int tabWidth_ = 0;
    bool entireFile_ = false;
    VisualDiff::Location location_ = VisualDiff::Location::revision;
    std::shared_ptr<DiffTextViewScrollPositionCache> positionCache_;
    ContextMenu contextMenu_;

private:
    std::vector<ObserverToken> observers_;
};

// The stage and discard actions of a stageable child; every stage bar button and key ends in one of them.
class StageBarActions : public CommitTextDiffViewSubview, public DiffSelectionPopoverControllerDelegate {
public:
    const TextViewAction& toggleStage() const override { return toggleStage_; }
    void setToggleStage(TextViewAction action) override { toggleStage_ = std::move(action); }
    const TextViewAction& discard() const override { return discard_; }
    void setDiscard(TextViewAction action) override { discard_ = std::move(action); }

    void toggleStage(CommitDiffTextView* textView) override;
    void stage(CommitDiffTextView* textView) override;
    void unstage(CommitDiffTextView* textView) override;
    void discard(CommitDiffTextView* textView) override;

private:
    TextViewAction toggleStage_;
    TextViewAction discard_;
};
