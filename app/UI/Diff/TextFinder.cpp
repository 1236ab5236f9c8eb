/*
 * Finds the occurrences of a query on one background thread and picks the match a move lands on. A
 * new text, a new query or a restart leads to search(), which numbers the search and hands copies
 * of both strings to the worker. The answer comes back to the main thread and counts if its number
 * is still the current one. Both lookups are binary searches, so they rely on matches_ staying in
 * the text order in which findMatches builds it.
 */
#include "UI/Diff/TextFinder.h"

#include <algorithm>

#include <QCoreApplication>
#include <QThreadPool>

#include "Platform/MainThread.h"

namespace {

// One worker for every finder: a search is one pass over a text, and a newer search of the same finder
// makes the older one's answer worthless anyway. The application waits for it as it ends, so that no
// search still posts its answer while the application goes away.
QThreadPool& searchQueue() {
    static QThreadPool* pool = [] {
        // Has no delete; the wait for a running search happens in the post routine, which Qt runs
        // as the application object is destroyed.
        auto* created = new QThreadPool;
        created->setMaxThreadCount(1);
        qAddPostRoutine([] { searchQueue().waitForDone(); });
        return created;
    }();
    return *pool;
}

} // namespace

TextFinder::TextFinder(std::function<void()> matchesChanged)
    : matchesChanged_(std::move(matchesChanged))
    , alive_(std::make_shared<TextFinder*>(this)) {}

TextFinder::~TextFinder() {
    alive_.reset();
}

std::vector<Strings::TextRange> TextFinder::findMatches(QStringView text, QStringView query) {
    std::vector<Strings::TextRange> found;
    if (query.isEmpty())
        return found;
    // Going on behind the whole match keeps results from overlapping: "aa" in "AAaaa" is found at
    // 0 and 2, not at 1 or 3.
    for (qsizetype at = text.indexOf(query, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(query, at + query.size(), Qt::CaseInsensitive))
        found.push_back({at, query.size()});
    return found;
}

void TextFinder::setText(const QString& text) {
    text_ = text;
    search();
}

void TextFinder::setQuery(const QString& query) {
    if (query == query_)
        return;
    query_ = query;
    search();
}

void TextFinder::restart() {
    search();
}

void TextFinder::search() {
    // Raised for an empty query too, or an answer still on its way would refill the matches
    // cleared below. In that case the callback runs before setText or setQuery returns.
    const uint64_t generation = ++generation_;
    if (query_.isEmpty()) {
        searching_ = false;
        matches_.clear();
        if (matchesChanged_)
            matchesChanged_();
        return;
    }
    // The previous matches stay readable until the new answer replaces them.
    searching_ = true;
    std::weak_ptr<TextFinder*> alive = alive_;
    searchQueue().start([alive, generation, text = text_, query = query_] {
        // A finder gone or searching something newer already would throw the answer away.
        if (const std::shared_ptr<TextFinder*> finder = alive.lock(); !finder)
            return;
        std::vector<Strings::TextRange> found = findMatches(text, query);
        runOnMain([alive, generation, found = std::move(found)]() mutable {
            const std::shared_ptr<TextFinder*> finder = alive.lock();
            if (!finder || generation != (*finder)->generation_)
                return;
            (*finder)->searching_ = false;
            (*finder)->matches_ = std::move(found);
            if ((*finder)->matchesChanged_)
                (*finder)->matchesChanged_();
        });
    });
}

std::pair<std::vector<Strings::TextRange>::const_iterator, std::vector<Strings::TextRange>::const_iterator>
TextFinder::matchesBetween(qsizetype start, qsizetype end) const {
    const auto byLocation = [](const Strings::TextRange& match, qsizetype location) {
        return match.location < location;
    };
    const auto first = std::lower_bound(matches_.begin(), matches_.end(), start, byLocation);
    // A match that starts before start but reaches past it is left out, and one starting at end is
    // too.
    const auto last = std::lower_bound(first, matches_.end(), end, byLocation);
    return {first, last};
}

std::optional<Strings::TextRange> TextFinder::matchFor(Move move, qsizetype selectionStart,
                                                       qsizetype anchor) const {
    if (matches_.empty() || move == Move::none)
        return std::nullopt;
    const auto byLocation = [](const Strings::TextRange& match, qsizetype location) {
        return match.location < location;
    };
    switch (move) {
    case Move::firstFromAnchor: {
        const auto found = std::lower_bound(matches_.begin(), matches_.end(), anchor, byLocation);
        return found == matches_.end() ? matches_.front() : *found;
    }
    case Move::next: {
        // With matches at 0, 5 and 9 and the selection at 5, next looks from 6 and lands on 9;
        // previous looks from 5 and steps back to 0.
        const auto found = std::lower_bound(matches_.begin(), matches_.end(), selectionStart + 1, byLocation);
        return found == matches_.end() ? matches_.front() : *found;
    }
    case Move::previous: {
        const auto found = std::lower_bound(matches_.begin(), matches_.end(), selectionStart, byLocation);
        return found == matches_.begin() ? matches_.back() : *(found - 1);
    }
    case Move::none:
        break;
    }
    return std::nullopt;
}
