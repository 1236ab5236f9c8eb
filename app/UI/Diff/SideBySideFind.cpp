/*
 * Joins the searches of two text views behind one find bar. A changed query goes to both views,
 * and searchMatchesChanged() then updates the count and carries out the move kept in pendingMove_,
 * once neither side is searching. moveToMatch() merges the matches of both sides into one order,
 * selects the chosen one and makes its view the current one, from which the next command starts.
 */
#include "UI/Diff/SideBySideFind.h"

#include <optional>
#include <utility>

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextBlock>

#include "UI/Diff/FindBar.h"
#include "UI/Diff/TextFinder.h"

SideBySideFind::SideBySideFind(FindBar* bar, CodeTextView* left, CodeTextView* right)
    : bar_(bar)
    , views_{left, right}
    , current_(right) {
    bar_->hide();
    bar_->searchedView = current_;
    bar_->queryChanged = [this](const QString& query) {
        // Kept for later because the matches may not be there yet; searchMatchesChanged() makes
        // the move when both sides are done.
        pendingMove_ = int(TextFinder::Move::firstFromAnchor);
        // An empty query answers at once: the other side's old matches must not count meanwhile.
        startingSearches_ = true;
        for (CodeTextView* view : views_)
            view->searchForHost(query);
        startingSearches_ = false;
        // Stands in for the reports ignored while startingSearches_ was set. If both searches have
        // already ended, the move happens now, otherwise at a later report.
        searchMatchesChanged(*current_);
    };
    bar_->commandRequested = [this](FindBar::Command command) { current_->performFindCommand(int(command)); };
    for (CodeTextView* view : views_)
        view->findHost = this;
}

SideBySideFind::~SideBySideFind() {
    // The views are plain pointers and must still exist here; the bar is held by a QPointer and
    // may have gone first.
    for (CodeTextView* view : views_)
        view->findHost = nullptr;
    if (bar_) {
        bar_->queryChanged = nullptr;
        bar_->commandRequested = nullptr;
    }
}

qsizetype SideBySideFind::matchCount() const {
    qsizetype count = 0;
    for (const CodeTextView* view : views_)
        if (const TextFinder* finder = view->textFinder(); finder && view->isSearchShown())
            count += static_cast<qsizetype>(finder->matches().size());
    return count;
}

bool SideBySideFind::isSearching() const {
    for (const CodeTextView* view : views_)
        if (const TextFinder* finder = view->textFinder(); finder && finder->isSearching())
            return true;
    return false;
}

void SideBySideFind::updateCount() {
    bar_->setMatchCount(matchCount(), isSearching());
}

void SideBySideFind::setCurrent(CodeTextView& textView) {
    current_ = &textView;
    bar_->searchedView = &textView;
}

void SideBySideFind::showFindBar(CodeTextView& textView) {
    setCurrent(textView);
    // A bar that is already open keeps its query and its matches and only gets the focus.
    if (bar_->isHidden()) {
        // A selection within one line is what the user most likely looks for.
        if (const std::optional<QString> selected = textView.textWithoutFormatting(textView.selectedRange());
            selected && !selected->isEmpty() && !selected->contains(QLatin1Char('\n')))
            bar_->field()->setText(*selected);
        // Shown before the searches start, since searchMatchesChanged() makes no move while the
        // bar is hidden.
        bar_->show();
        for (CodeTextView* view : views_)
            view->searchForHost(bar_->query());
        updateCount();
    }
    bar_->focusField();
}

void SideBySideFind::hideFindBar() {
    if (bar_->isHidden())
        return;
    // Asked before hiding, because a hidden widget loses the focus.
    const bool hadFocus = bar_->isAncestorOf(QApplication::focusWidget());
    bar_->hide();
    pendingMove_ = int(TextFinder::Move::none);
    for (CodeTextView* view : views_)
        view->endHostedSearch();
    if (hadFocus)
        current_->setFocus(Qt::OtherFocusReason);
}

bool SideBySideFind::isFindBarVisible() const {
    return bar_ && !bar_->isHidden();
}

void SideBySideFind::findNext(CodeTextView& textView) {
    find(textView, int(TextFinder::Move::next));
}

void SideBySideFind::findPrevious(CodeTextView& textView) {
    find(textView, int(TextFinder::Move::previous));
}

void SideBySideFind::find(CodeTextView& textView, int move) {
    // showFindBar() may fill the field from the selection. If the query is still empty, the bar
    // stays open for typing and nothing moves.
    if (bar_->isHidden() || bar_->query().isEmpty()) {
        showFindBar(textView);
        if (bar_->query().isEmpty())
            return;
    }
    setCurrent(textView);
    moveToMatch(move);
}

void SideBySideFind::searchMatchesChanged(CodeTextView&) {
    if (startingSearches_)
        return;
    // The count follows each report, but a pending move waits for both sides, so that it chooses
    // among all their matches.
    updateCount();
    if (isSearching() || bar_->isHidden())
        return;
    // Emptied as it is read, so that one request moves the selection only once.
    if (const int move = std::exchange(pendingMove_, int(TextFinder::Move::none));
        move != int(TextFinder::Move::none))
        moveToMatch(move);
}

void SideBySideFind::searchedTextReplaced(CodeTextView&) {
    // Only noted here; the move is made by a later searchMatchesChanged(), when the matches belong
    // to the new text.
    pendingMove_ = int(TextFinder::Move::firstFromAnchor);
}

SideBySideFind::Place SideBySideFind::placeOf(int side, qsizetype position) const {
    const QTextBlock block = views_[side]->document()->findBlock(static_cast<int>(position));
    return Place{block.blockNumber(), side, static_cast<int64_t>(position - block.position())};
}

void SideBySideFind::moveToMatch(int move) {
    if (isSearching()) {
        pendingMove_ = move;
        return;
    }
    const int currentSide = sideOf(*current_);
    const Place from = placeOf(currentSide, current_->selectedRange().location);
    // The first and last match of all, and the nearest after (or at) and before the place moved from.
    struct Found {
        Place place;
        int side = 0;
        Strings::TextRange range;
    };
    std::optional<Found> first, last, after, atOrAfter, before;
    for (int side = 0; side < 2; ++side) {
        const TextFinder* finder = views_[side]->textFinder();
        if (!finder)
            continue;
        for (const Strings::TextRange& match : finder->matches()) {
            const Found found{placeOf(side, match.location), side, match};
            if (!first || found.place < first->place)
                first = found;
            if (!last || found.place > last->place)
                last = found;
            // Strictly after, so that Find Next leaves the match it stands on. With matches at
            // (2,0,4), (2,1,0) and (5,0,1) and the selection starting at the first, next gives
            // (2,1,0), while previous finds nothing before and goes round to (5,0,1).
            if (found.place > from && (!after || found.place < after->place))
                after = found;
            if (found.place >= from && (!atOrAfter || found.place < atOrAfter->place))
                atOrAfter = found;
            if (found.place < from && (!before || found.place > before->place))
                before = found;
        }
    }
    std::optional<Found> target;
    switch (TextFinder::Move(move)) {
    case TextFinder::Move::firstFromAnchor:
        // A match starting right at the selection counts, so a longer query that still matches
        // there stays in place instead of jumping ahead.
        target = atOrAfter ? atOrAfter : first;
        break;
    case TextFinder::Move::next:
        target = after ? after : first;
        break;
    case TextFinder::Move::previous:
        target = before ? before : last;
        break;
    case TextFinder::Move::none:
        break;
    }
    // Without a match in either view, both selections and scroll positions stay as they are.
    if (!target)
        return;
    CodeTextView* shown = views_[target->side];
    CodeTextView* other = views_[1 - target->side];
    // One current match: the other side lets go of its selection where its cursor is.
    if (other->textCursor().hasSelection()) {
        const qsizetype at = other->textCursor().position();
        other->setSelection(at, at);
    }
    shown->setSelection(target->range.location, target->range.location + target->range.length);
    shown->ensureCursorVisible();
    // The other side stands where the match's side stands, whatever moving its cursor did to it.
    other->verticalScrollBar()->setValue(shown->verticalScrollBar()->value());
    other->horizontalScrollBar()->setValue(shown->horizontalScrollBar()->value());
    setCurrent(*shown);
}
