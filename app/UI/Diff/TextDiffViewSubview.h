#pragma once

// The operations through which a file's diff view, a text diff host and the host's child drive each other:
// any view shown in a file diff view can save its scroll position; a text diff child shows one Diff with
// its tab width, entire-file choice and origin, shares a scroll-position cache, builds its text views'
// context menus through a function and steps through the change blocks; the stageable children of local
// changes also carry the staged and new-or-untracked flags and the stage and discard actions that their
// stage bars and keys call with the asking text view.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Models/Diff.h"
#include "Models/Diff/DiffTextViewScrollPositionCache.h"
#include "Models/Diff/VisualDiff.h"

class CodeTextView;
class CommitDiffTextView;
class DiffTextView;
class QMenu;
class QWidget;

class FileDiffViewSubview {
public:
    virtual ~FileDiffViewSubview() = default;
    // Stores the current scroll position in the view's position cache; nothing without one.
    virtual void saveScrollPosition() = 0;
};

class TextDiffViewSubview : public FileDiffViewSubview {
public:
    // Builds the context menu of a clicked text view; none shows no menu.
    using ContextMenu = std::function<std::unique_ptr<QMenu>(CodeTextView*)>;

    virtual QWidget* widget() = 0;
    // The text views of the child, the one whose position navigation uses last.
    virtual std::vector<DiffTextView*> textViews() const = 0;

    virtual std::shared_ptr<const Diff> diff() const = 0;
    virtual int tabWidth() const = 0;
    virtual bool entireFile() const = 0;
    virtual VisualDiff::Location location() const = 0;
    virtual std::shared_ptr<DiffTextViewScrollPositionCache> positionCache() const = 0;
    virtual void setPositionCache(std::shared_ptr<DiffTextViewScrollPositionCache> cache) = 0;
    // The height the child needs without a vertical scroll bar of its own; none for the stageable ones.
    virtual std::optional<double> contentHeight() const = 0;
    virtual const ContextMenu& contextMenu() const = 0;
    virtual void setContextMenu(ContextMenu menu) = 0;

    // Stores the four values and rebuilds the shown text.
    virtual void show(std::shared_ptr<const Diff> diff, int tabWidth, bool entireFile,
                      VisualDiff::Location location) = 0;
    virtual void goToNextChange() = 0;
    virtual void goToPreviousChange() = 0;
};

// Carried by the stageable children beside TextDiffViewSubview.
class CommitTextDiffViewSubview {
public:
    virtual ~CommitTextDiffViewSubview() = default;

    // Called with the text view whose stage bar or keys asked.
    using TextViewAction = std::function<void(CommitDiffTextView*)>;

    virtual bool isStaged() const = 0;
    // Also switches the stage bars' buttons.
    virtual void setIsStaged(bool staged) = 0;
    virtual bool isNewOrUntracked() const = 0;
    virtual void setIsNewOrUntracked(bool newOrUntracked) = 0;
    // Stages or unstages the asking view's chosen lines.
    virtual const TextViewAction& toggleStage() const = 0;
    virtual void setToggleStage(TextViewAction action) = 0;
    // Discards the asking view's chosen lines.
    virtual const TextViewAction& discard() const = 0;
    virtual void setDiscard(TextViewAction action) = 0;
};
