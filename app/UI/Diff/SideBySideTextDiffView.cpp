/*
 * Keeps two text views of one diff level by copying the scroll bar values of the side that moved
 * to the other. A new diff comes in through reload(), which builds both patches at once, swaps the
 * texts with the copying blocked, then restores a cached position on one side and lets the copying
 * bring the other along. The two in-progress flags are the state that the scroll handlers and
 * reload() share. The commit variant puts stageable text views into the same layout.
 */
#include "UI/Diff/SideBySideTextDiffView.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>

#include "Controls/ThemedLine.h"
#include "Services/PreferencesStore.h"
#include "UI/Diff/DiffChangeNavigation.h"
#include "UI/Diff/FindBar.h"

SideBySideTextDiffView::SideBySideTextDiffView(bool hasVerticalScroller, QWidget* parent)
    : SideBySideTextDiffView(hasVerticalScroller, new DiffTextView, new DiffTextView,
                             VisualDiff::Location::revision, parent) {}

// The text views come without a parent; the layout makes this widget their parent, so they are
// deleted with it. The tab width of 0 is only a start value, which show() replaces before it
// reloads.
SideBySideTextDiffView::SideBySideTextDiffView(bool hasVerticalScroller, DiffTextView* left,
                                               DiffTextView* right, VisualDiff::Location location,
                                               QWidget* parent)
    : TextDiffViewChild(0, location, parent)
    , leftTextView_(left)
    , rightTextView_(right) {
    // The find bar lies over both sides, so that opening it moves neither text against the other.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new FindBar(this);
    column->addWidget(bar);
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    column->addLayout(layout, 1);
    separator_ = new VerticalThemedLine;
    separator_->setFixedWidth(1);
    layout->addWidget(leftTextView_, 1);
    layout->addWidget(separator_);
    layout->addWidget(rightTextView_, 1);
    for (DiffTextView* textView : {leftTextView_, rightTextView_}) {
        textView->setup();
        textView->contextMenuDelegate = this;
        textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        textView->scrollsOnlySideways = !hasVerticalScroller;
    }
    // The left bar is hidden in either case, but it still holds the value that the scroll copying
    // reads and sets.
    leftTextView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rightTextView_->setVerticalScrollBarPolicy(hasVerticalScroller ? Qt::ScrollBarAsNeeded
                                                                   : Qt::ScrollBarAlwaysOff);
    leftTextView_->setViewMode(DiffViewMode::sideBySideOld);
    rightTextView_->setViewMode(DiffViewMode::sideBySideNew);
    rightTextView_->showDocumentSchemeInRuler = hasVerticalScroller;
    rightTextView_->updateDocumentSchemePlacement();
    find_ = std::make_unique<SideBySideFind>(bar, leftTextView_, rightTextView_);

    const auto follow = [this](DiffTextView* from, DiffTextView* to, bool fromIsLeft) {
        bool& following = fromIsLeft ? leftScrollingInProgress_ : rightScrollingInProgress_;
        syncScrollPosition(from, to, following, fromIsLeft);
    };
    for (QScrollBar* bar : {leftTextView_->verticalScrollBar(), leftTextView_->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this,
                [this, follow] { follow(leftTextView_, rightTextView_, true); });
    for (QScrollBar* bar : {rightTextView_->verticalScrollBar(), rightTextView_->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this,
                [this, follow] { follow(rightTextView_, leftTextView_, false); });
    // A text area that grows or shrinks (a window resize) may have moved the follower alone.
    connect(rightTextView_->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this, follow] { follow(rightTextView_, leftTextView_, false); });
    // Comes last, because it calls applyWordWrap() and textViews() at once: both need the text
    // views, and from this constructor the virtual calls reach this class's versions.
    observeSettings();
}

SideBySideTextDiffView::~SideBySideTextDiffView() = default;

// Example: the left side scrolls from 10 to 12. The left flag goes up and the right bar is set to
// 12, which it reports before setValue() returns; its handler finds the left flag up and stops.
// Then the left flag comes down.
void SideBySideTextDiffView::syncScrollPosition(DiffTextView* from, DiffTextView* to, bool& following,
                                                bool fromIsLeft) {
    // The side being moved to follow the other reports its own change: not copied back.
    const bool otherFollowing = fromIsLeft ? rightScrollingInProgress_ : leftScrollingInProgress_;
    if (otherFollowing)
        return;
    following = true;
    to->verticalScrollBar()->setValue(from->verticalScrollBar()->value());
    to->horizontalScrollBar()->setValue(from->horizontalScrollBar()->value());
    following = false;
}

// The layout of a plain text document gives its height in lines, not pixels, hence the factor.
// Example: 20 lines of 16 pixels, a margin of 4 and a bar of 14 make 20 * 16 + 2 * 4 + 14 = 342.
// The bar always counts, as its policy keeps it shown.
std::optional<double> SideBySideTextDiffView::contentHeight() const {
    const QTextDocument* document = leftTextView_->document();
    return document->documentLayout()->documentSize().height() * leftTextView_->lineHeight() +
           2 * document->documentMargin() + leftTextView_->horizontalScrollBar()->sizeHint().height();
}

// Needs a text on both sides: before the first diff, or after it was taken away, nothing is saved.
void SideBySideTextDiffView::saveScrollPosition() {
    if (!positionCache_ || !leftTextView_->visualPatch() || !rightTextView_->visualPatch())
        return;
    const auto [leftTop, leftOffset] = leftTextView_->firstVisibleCharacter();
    const auto [rightTop, rightOffset] = rightTextView_->firstVisibleCharacter();
    positionCache_->savePosition(leftTextView_->visualPatch()->visualDiff, leftTop, leftOffset,
                                 rightTextView_->visualPatch()->visualDiff, rightTop, rightOffset);
}

void SideBySideTextDiffView::reload() {
    if (!diff_) {
        leftTextView_->setVisualPatch(nullptr);
        rightTextView_->setVisualPatch(nullptr);
        return;
    }
    const double tabs = tabDistance(tabWidth_, diffFont());
    // Has to run before the patches are replaced, since it reads the first visible characters of
    // the old texts.
    saveScrollPosition();
    auto [left, right] = sideBySideVisualPatches(diff_, entireFile_, location_);
    // Replacing the texts moves both sides; that is not a scroll to copy.
    leftScrollingInProgress_ = true;
    // Both flags are needed, as each handler looks only at the flag of the other side.
    rightScrollingInProgress_ = true;
    for (DiffTextView* textView : {leftTextView_, rightTextView_})
        textView->setTabStopDistance(tabs);
    leftTextView_->setVisualPatch(std::make_shared<const VisualPatch>(std::move(left)));
    rightTextView_->setVisualPatch(std::make_shared<const VisualPatch>(std::move(right)));
    // The flags must be down before the restore below: it scrolls one side only and relies on the
    // copying for the other.
    leftScrollingInProgress_ = false;
    rightScrollingInProgress_ = false;
    if (positionCache_) {
        const std::optional<DiffTextViewScrollPositionCache::PairTarget> target =
            positionCache_->restoreTarget(leftTextView_->visualPatch()->visualDiff,
                                          rightTextView_->visualPatch()->visualDiff);
        if (target)
            (target->inNewColumn ? rightTextView_ : leftTextView_)
                ->scrollToCharacter(target->target.character, target->target.offsetY);
    }
}

// Steps in the right text view alone; when that scrolls, the copying takes the left one along.
void SideBySideTextDiffView::goToNextChange() {
    scrollToNextChange(rightTextView_);
}

void SideBySideTextDiffView::goToPreviousChange() {
    scrollToPreviousChange(rightTextView_);
}

void SideBySideTextDiffView::applyWordWrap() {
    // Lines stand against lines: never wrapped, whatever the setting says.
    for (DiffTextView* textView : {leftTextView_, rightTextView_})
        textView->setLineWrapMode(QPlainTextEdit::NoWrap);
    if (heightChanged)
        heightChanged();
}

// The text views made here are CommitDiffTextViews, on which the static casts of the two accessors
// below rely. Both stage bars report to this one object, so a request from either side ends in the
// same stage and discard functions.
SideBySideCommitTextDiffView::SideBySideCommitTextDiffView(bool hasVerticalScroller, QWidget* parent)
    : SideBySideTextDiffView(hasVerticalScroller, new CommitDiffTextView, new CommitDiffTextView,
                             VisualDiff::Location::unstaged, parent) {
    leftCommitTextView()->stageBarController()->customButtonActionDelegate = this;
    rightCommitTextView()->stageBarController()->customButtonActionDelegate = this;
    leftCommitTextView()->sibling = rightCommitTextView();
    rightCommitTextView()->sibling = leftCommitTextView();
}

CommitDiffTextView* SideBySideCommitTextDiffView::leftCommitTextView() const {
    return static_cast<CommitDiffTextView*>(leftTextView());
}

CommitDiffTextView* SideBySideCommitTextDiffView::rightCommitTextView() const {
    return static_cast<CommitDiffTextView*>(rightTextView());
}

bool SideBySideCommitTextDiffView::isStaged() const {
    return rightCommitTextView()->isStaged();
}

void SideBySideCommitTextDiffView::setIsStaged(bool staged) {
    leftCommitTextView()->setIsStaged(staged);
    rightCommitTextView()->setIsStaged(staged);
}

bool SideBySideCommitTextDiffView::isNewOrUntracked() const {
    return rightCommitTextView()->isNewOrUntracked;
}

void SideBySideCommitTextDiffView::setIsNewOrUntracked(bool newOrUntracked) {
    leftCommitTextView()->isNewOrUntracked = newOrUntracked;
    rightCommitTextView()->isNewOrUntracked = newOrUntracked;
}
