/*
 * Hosts one child that shows a text diff split or side by side, and exchanges it when the layout
 * setting is posted as changed. The observer calls updateLayoutMode(), which reads the mode and
 * calls the virtual rebuildChild(); that makes the new child and passes it to installChild(),
 * where the old child's values move over. Keys reach the host through an event filter on the
 * child's text views, height reports through a callback.
 */
#include "UI/Diff/TextDiffView.h"

#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "UI/Diff/DiffTextView.h"
#include "UI/Diff/SideBySideTextDiffView.h"
#include "UI/Diff/SplitTextDiffView.h"

const Settings::EnumSetting<DiffLayoutMode>& TextDiffView::layoutModeSetting(Target target) {
    switch (target) {
    case Target::revision:
        return Settings::revisionDiffLayoutMode;
    case Target::separateRevision:
        return Settings::separateRevisionDiffLayoutMode;
    case Target::commit:
        return Settings::commitDiffLayoutMode;
    case Target::popup:
        return Settings::popupDiffLayoutMode;
    case Target::history:
    case Target::hunkHistory:
        return Settings::historyDiffLayoutMode;
    }
    // Reached only with a value outside the enumeration, as each named place returns above.
    return Settings::revisionDiffLayoutMode;
}

TextDiffView::LayoutMode TextDiffView::layoutMode(Target target, qint64 storedValue) {
    return layoutModeSetting(target).fromStored(storedValue);
}

TextDiffView::LayoutMode TextDiffView::storedLayoutMode(Target target) {
    return UserDefaults::standard().value(layoutModeSetting(target));
}

TextDiffView::TextDiffView(Target target, bool hasVerticalScroller, QWidget* parent)
    : TextDiffView(target, hasVerticalScroller, true, parent) {}

TextDiffView::TextDiffView(Target target, bool hasVerticalScroller, bool buildChild, QWidget* parent)
    : QWidget(parent)
    , target_(target)
    , hasVerticalScroller_(hasVerticalScroller) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layoutObserver_ = UserDefaults::standard().observe(layoutModeSetting(target_),
                                                       [this](const Notification&) { updateLayoutMode(); });
    // A virtual call from this constructor reaches this class's rebuildChild(), never an override.
    // A subclass with children of its own therefore passes false and calls updateLayoutMode()
    // itself.
    if (buildChild)
        updateLayoutMode();
}

TextDiffView::~TextDiffView() {
    // Gives up the observation first, so that no notice rebuilds a child while the host is being
    // taken apart.
    layoutObserver_.reset();
}

void TextDiffView::updateLayoutMode() {
    layoutMode_ = storedLayoutMode(target_);
    rebuildChild();
}

void TextDiffView::rebuildChild() {
    if (layoutMode_ == LayoutMode::sideBySide)
        installChild(new SideBySideTextDiffView(hasVerticalScroller_), true);
    else
        installChild(new SplitTextDiffView(hasVerticalScroller_), true);
}

void TextDiffView::installChild(TextDiffViewChild* child, bool saveFirst) {
    // These start values go to the new child when there is no old one: no diff, a tab width of 4,
    // not the entire file.
    std::shared_ptr<const Diff> diff;
    int tabWidth = 4;
    bool entireFile = false;
    VisualDiff::Location location = VisualDiff::Location::revision;
    TextDiffViewSubview::ContextMenu menu;
    std::shared_ptr<DiffTextViewScrollPositionCache> cache;
    bool staged = false;
    bool newOrUntracked = false;
    CommitTextDiffViewSubview::TextViewAction discard;
    CommitTextDiffViewSubview::TextViewAction toggleStage;
    TextDiffViewSubview* old = child_;
    if (old) {
        // The position goes into the cache that the new child receives, so its reload can restore
        // it in the other layout.
        if (saveFirst)
            old->saveScrollPosition();
        diff = old->diff();
        tabWidth = old->tabWidth();
        entireFile = old->entireFile();
        location = old->location();
        menu = old->contextMenu();
        cache = old->positionCache();
        // The cast fails for the read-only children, which leaves the flags false and the actions
        // empty.
        if (auto* commit = dynamic_cast<CommitTextDiffViewSubview*>(old)) {
            staged = commit->isStaged();
            newOrUntracked = commit->isNewOrUntracked();
            discard = commit->discard();
            toggleStage = commit->toggleStage();
        }
        for (DiffTextView* textView : old->textViews())
            textView->removeEventFilter(this);
        // Everything needed has been read by now, and old must not be used after this. Deleting
        // the widget also takes it out of the host's layout.
        delete old->widget();
    }
    child_ = child;
    // Has to come before show(), whose reload restores the position from this cache.
    child->setPositionCache(cache);
    if (auto* commit = dynamic_cast<CommitTextDiffViewSubview*>(child)) {
        commit->setIsStaged(staged);
        commit->setIsNewOrUntracked(newOrUntracked);
        commit->setDiscard(std::move(discard));
        commit->setToggleStage(std::move(toggleStage));
    }
    // A wrap or font change alters the text's height without a layout pass of the host: the child's own
    // report goes on as the host's.
    child->heightChanged = [self = QPointer<TextDiffView>(this)] {
        // The QPointer is null once the host is gone, so a late report of the child ends here.
        if (self && self->heightChanged)
            self->heightChanged();
    };
    // Stores the four values and reloads; this is not QWidget's own show().
    child->show(std::move(diff), tabWidth, entireFile, location);
    child->setContextMenu(std::move(menu));
    for (DiffTextView* textView : child->textViews())
        textView->installEventFilter(this);
    // The child was made without a parent; the layout gives it the host, which then owns it.
    layout()->addWidget(child->widget());
}

void TextDiffView::saveScrollPosition() {
    if (child_)
        child_->saveScrollPosition();
}

bool TextDiffView::eventFilter(QObject* watched, QEvent* event) {
    // Ctrl+Down and Ctrl+Up in a text view of the host, whatever other modifiers are held.
    if (child_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & Qt::ControlModifier) &&
            (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
            // Qt sends ShortcutOverride before it looks for a shortcut. Accepting it makes the
            // same keys arrive again as a KeyPress, which then takes the step; otherwise a
            // shortcut on Ctrl+Down could take them first.
            if (event->type() == QEvent::ShortcutOverride) {
                event->accept();
                return true;
            }
            if (key->key() == Qt::Key_Down)
                child_->goToNextChange();
            else
                child_->goToPreviousChange();
            // Ends the event here, so that the text view does not act on the same keys too.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TextDiffView::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize) {
        if (heightChanged)
            heightChanged();
    } else if (event->type() == QEvent::ParentChange && !parentWidget()) {
        heightChanged = nullptr;
    }
    return handled;
}

CommitTextDiffView::CommitTextDiffView(QWidget* parent)
    : TextDiffView(Target::commit, true, false, parent) {
    // The object is a CommitTextDiffView by now, so the virtual call reaches the override below.
    updateLayoutMode();
}

CommitTextDiffViewSubview* CommitTextDiffView::commitChild() const {
    return dynamic_cast<CommitTextDiffViewSubview*>(child_);
}

void CommitTextDiffView::rebuildChild() {
    // Always with a vertical scroll bar of their own; the old child's position is not saved first.
    if (layoutMode_ == LayoutMode::sideBySide)
        installChild(new SideBySideCommitTextDiffView(true), false);
    else
        installChild(new SplitCommitTextDiffView(true), false);
}
