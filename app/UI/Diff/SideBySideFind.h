#pragma once

// The find of the side-by-side layout: one bar over both text views, searching the old and the new text
// at once. Its count is the matches of both; Find Next and Find Previous visit them line by line, on a line
// the old side's before the new side's, going round at the ends, starting from the selection of the view
// the command came from (or of the last match). A match is selected in its own view, and the other view
// is brought to the same scroll position, so that the two texts stay line against line. Main thread only.

#include <compare>
#include <cstdint>

#include <QPointer>

#include "UI/Diff/CodeTextView.h"
#include "UI/Diff/FindBar.h"

class SideBySideFind : public CodeTextFindHost {
public:
    // bar: placed by the owner over both views; hidden until the find is opened. The views take this as
    // their find host until it goes.
    SideBySideFind(FindBar* bar, CodeTextView* left, CodeTextView* right);
    ~SideBySideFind() override;
    SideBySideFind(const SideBySideFind&) = delete;
    SideBySideFind& operator=(const SideBySideFind&) = delete;

    FindBar* bar() const { return bar_; }
    // The matches of both sides.
    qsizetype matchCount() const;

    void showFindBar(CodeTextView& textView) override;
    void hideFindBar() override;
    bool isFindBarVisible() const override;
    void findNext(CodeTextView& textView) override;
    void findPrevious(CodeTextView& textView) override;
    void searchMatchesChanged(CodeTextView& textView) override;
    void searchedTextReplaced(CodeTextView& textView) override;

private:
    // Where a match lies in the order of visiting: its line, its side (0 old, 1 new), its column.
    struct Place {
        int64_t line = 0;
        int side = 0;
        int64_t column = 0;
        friend auto operator<=>(const Place&, const Place&) = default;
    };
    Place placeOf(int side, qsizetype position) const;
    int sideOf(const CodeTextView& textView) const { return &textView == views_[0] ? 0 : 1; }
    bool isSearching() const;
    void updateCount();
    void find(CodeTextView& textView, int move);
    void moveToMatch(int move);
    void setCurrent(CodeTextView& textView);

    QPointer<FindBar> bar_;
    CodeTextView* views_[2];
    CodeTextView* current_;
    // A move asked for while a search was on its way (a TextFinder::Move).
    int pendingMove_ = 0;
    // Set while a new query goes to both sides.
    bool startingSearches_ = false;
};
