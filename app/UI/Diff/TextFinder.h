#pragma once

// The search behind a code text view's find bar: every occurrence of the query in the view's text,
// ignoring case, found on a worker thread so that typing into the bar stays responsive over diffs of
// hundreds of thousands of lines. A newer text or query makes an answer still on its way count for
// nothing. The finder also remembers which move the user asked for while the answer was on its way, so
// that Return pressed right after typing still lands on a match. Main thread only (the search itself runs
// on a private worker pool).

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringView>

#include "Utils/StringUtilities.h"

class TextFinder {
public:
    // Where a move goes once the matches are known.
    enum class Move { none, firstFromAnchor, next, previous };

    // matchesChanged runs on the main thread after every answer of the search (also an empty one).
    explicit TextFinder(std::function<void()> matchesChanged);
    ~TextFinder();
    TextFinder(const TextFinder&) = delete;
    TextFinder& operator=(const TextFinder&) = delete;

    // Every occurrence of query in text, ignoring case, in text order and not overlapping; none for an
    // empty query.
    static std::vector<Strings::TextRange> findMatches(QStringView text, QStringView query);

    // The text searched; a new text searches again with the same query.
    void setText(const QString& text);
    const QString& query() const { return query_; }
    // The query searched; the same query as before searches nothing new.
    void setQuery(const QString& query);
    // Searches the text again for the query, also when neither changed.
    void restart();

    // Whether an answer is still on its way.
    bool isSearching() const { return searching_; }
    const std::vector<Strings::TextRange>& matches() const { return matches_; }
    // The matches that begin in [start, end), in text order.
    std::pair<std::vector<Strings::TextRange>::const_iterator,
              std::vector<Strings::TextRange>::const_iterator>
    matchesBetween(qsizetype start, qsizetype end) const;

    // The match a move from the selection [selectionStart, selectionEnd) lands on: the first match at or
    // after anchor (firstFromAnchor), the first one starting after the selection's start (next) or the
    // last one starting before it (previous), going round at the ends; none without matches.
    std::optional<Strings::TextRange> matchFor(Move move, qsizetype selectionStart, qsizetype anchor) const;

    // A move asked for while the answer was on its way; taken (and cleared) when the answer arrives.
    Move pendingMove = Move::none;

private:
    void search();

    std::function<void()> matchesChanged_;
    QString text_;
    QString query_;
    std::vector<Strings::TextRange> matches_;
    uint64_t generation_ = 0;
    bool searching_ = false;
    // Lets answers from the worker find out on the main thread whether the finder still exists.
    std::shared_ptr<TextFinder*> alive_;
};
