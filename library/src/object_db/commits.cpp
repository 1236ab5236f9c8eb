/*
 * Reads many commits in parallel, either to fill summaries (author, time, one-line subject,
 * whether a body follows) or to find the commits whose id, author or message holds a query. Both
 * jobs go through parallel_map, whose tasks write their results at their own index, so output
 * keeps the order of the input. A task borrows its thread's reader slot to fetch the raw object,
 * then moves one cursor through the headers in their fixed order: tree, parents, author, the rest,
 * blank line, message. The two differ on failure: a summary records its own error and the rest go
 * on, while one unreadable commit ends a search.
 */
#include "object_db/commits.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include <fmt/format.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "object_db/object/parsing.h"
#include "object_db/object_db.h"
#include "object_db/refs_db/text.h"
#include "parsing/parsing.h"

namespace object_db::commits {

namespace {

namespace op = object_db::object::parsing;
using ::parsing::ByteCursor;

// The first error of a parallel map, and the flag that stops its other tasks.
class FirstError {
public:
    // Relaxed order is enough because the flag only saves work: a task that sees it late processes
    // some more items, and the error itself is guarded by the mutex.
    bool stopped() const { return stopped_.load(std::memory_order_relaxed); }

    void store(Error error) {
        std::lock_guard lock(mutex_);
        // Later errors are dropped. First means first in time, not lowest index: if item 90 fails
        // before item 3, the error of item 90 is kept.
        if (!error_)
            error_.emplace(std::move(error));
        stopped_.store(true, std::memory_order_relaxed);
    }

    // Takes no lock, so it may run only once no task can still call store; parallel_map calls it
    // after parallel_for has returned.
    std::optional<Error> take() { return std::move(error_); }

private:
    std::atomic<bool> stopped_{false};
    std::mutex mutex_;
    std::optional<Error> error_;
};

// Runs process(index) -> Result<void> over [0, count) on the shared pool, each chunk in order, until all
// are done or one fails.
template <typename Process> std::optional<Error> parallel_map(size_t count, Process&& process) {
    // process is called from several threads at once, so whatever it shares needs a lock or a
    // separate element per index. With a count of 0 it is never called and the result is no error.
    FirstError first;
    tbb::parallel_for(tbb::blocked_range<size_t>(0, count), [&](const tbb::blocked_range<size_t>& range) {
        for (size_t index = range.begin(); index != range.end(); ++index) {
            // Checked before each item, so after a failure the other chunks end at their next
            // item; items already running are finished.
            if (first.stopped())
                return;
            Result<void> done = process(index);
            if (!done) {
                first.store(std::move(done).error());
                return;
            }
        }
    });
    return first.take();
}

Error with_cursor(std::string_view message, const ByteCursor& cursor) {
    return Error(fmt::format("{}\n{}", message, ::parsing::display_bytes(cursor)));
}

// A commit object read through the running thread's reader slot.
Result<RawObject> read_commit(const ObjectDb& db, ReaderSlots& readers, const ObjectId& id) {
    Result<std::optional<RawObject>> found;
    {
        // The slot's reader is in use for the whole read, so its lock is held that long and
        // released before the result is examined.
        ReaderSlots::Slot& slot = readers.current();
        std::lock_guard lock(slot.mutex);
        found = read_object(db, id, slot.value);
    }
    if (!found)
        return std::unexpected(std::move(found).error());
    // A missing object is a successful read that found nothing; here it becomes an error, so
    // callers have a single failure path.
    if (!*found)
        return std::unexpected(Error::format("find object {}", id.to_hex()));
    return std::move(**found);
}

// The author line, or none when the commit has no author line: such a commit (which git accepts) must not
// fail a whole page or search.
Result<std::optional<op::Signature>> parse_author(ByteCursor& cursor) {
    // The cursor stays where it was when the line is absent, so skip_to_message goes on from that
    // same header.
    if (!cursor.rest().starts_with("author "))
        return std::nullopt;
    return op::parse_signature(cursor, "author ");
}

// Moves past the headers that follow the author line and the blank line before the message.
Result<void> skip_to_message(ByteCursor& cursor, std::string_view separator_message) {
    for (;;) {
        BT_ASSIGN_OR_RETURN(const bool skipped, add_context(op::skip_header(cursor), "skip header"));
        if (!skipped)
            break;
    }
    if (!::parsing::skip_newline(cursor))
        return std::unexpected(with_cursor(separator_message, cursor));
    return {};
}

// The first paragraph as one line: trailing white space removed, line breaks made blanks.
std::string one_line_subject(std::string_view paragraph) {
    // The decoded string must outlive trimmed, which is a view into it.
    const std::string decoded = ::parsing::decode_string(paragraph);
    const std::string_view trimmed = refs_db::text::trim_end_unicode(decoded);
    std::string subject;
    subject.reserve(trimmed.size());
    for (size_t i = 0; i < trimmed.size(); ++i) {
        // A CR LF pair gives one blank, not two, and a CR on its own is kept: "a\r\nb\nc" becomes
        // "a b c". Trimming came first, so a final line break leaves no blank at the end.
        if (trimmed[i] == '\r' && i + 1 < trimmed.size() && trimmed[i + 1] == '\n') {
            subject.push_back(' ');
            ++i;
        } else if (trimmed[i] == '\n') {
            subject.push_back(' ');
        } else {
            subject.push_back(trimmed[i]);
        }
    }
    return subject;
}

// A commit without an author line keeps the defaults here: an empty author and time 0.
struct ParsedSummary {
    std::string author;
    uint64_t author_time = 0;
    std::string subject;
    bool has_body = false;
};

Result<ParsedSummary> parse_summary(std::string_view bytes) {
    ByteCursor cursor{bytes, 0};
    BT_ASSIGN_OR_RETURN(const bool has_tree, ::parsing::find_eol(cursor, "tree "));
    if (!has_tree)
        return std::unexpected(with_cursor("find tree header:", cursor));
    // Takes zero or more parent lines: none for a root commit, two or more for a merge.
    for (;;) {
        BT_ASSIGN_OR_RETURN(const bool parent, ::parsing::find_eol(cursor, "parent "));
        if (!parent)
            break;
    }
    ParsedSummary summary;
    BT_ASSIGN_OR_RETURN(const std::optional<op::Signature> author,
                        add_context(parse_author(cursor), "parse 'author' signature header"));
    if (author) {
        BT_ASSIGN_OR_RETURN(summary.author, op::decode_identity(author->identity));
        summary.author_time = author->time;
    }
    BT_TRY(skip_to_message(cursor, "find commit message separator:"));

    const std::string_view message = cursor.rest();
    const size_t subject_end = op::find_subject_end(message);
    summary.subject = one_line_subject(message.substr(0, subject_end));
    // subject_end counts from the start of the message, which is where the cursor stands, so
    // adding it moves the cursor just past the subject. If only white space follows, the commit
    // has no body.
    cursor.position += subject_end;
    ::parsing::skip_whitespace(cursor);
    summary.has_body = !cursor.at_end();
    return summary;
}

// Whether text (UTF-8 when valid, else read as Windows-1252) holds the query.
bool text_matches(const AhoCorasick& matcher, std::string_view bytes) {
    // Valid UTF-8 is searched in place; only other text pays for a decoded copy.
    if (utils::is_valid_utf8(bytes))
        return matcher.is_match(bytes);
    return matcher.is_match(::parsing::decode_string(bytes));
}

// Whether the author or the message of a commit object holds the query.
Result<bool> commit_text_matches(std::string_view bytes, const AhoCorasick& matcher) {
    ByteCursor cursor{bytes, 0};
    BT_ASSIGN_OR_RETURN(const bool has_tree, ::parsing::find_eol(cursor, "tree "));
    if (!has_tree)
        return std::unexpected(with_cursor("skip 'tree' header:", cursor));
    for (;;) {
        BT_ASSIGN_OR_RETURN(const bool parent, ::parsing::find_eol(cursor, "parent "));
        if (!parent)
            break;
    }
    BT_ASSIGN_OR_RETURN(const std::optional<op::Signature> author,
                        add_context(parse_author(cursor), "parse 'author' header"));
    // Author and message are searched separately, so a match never spans the two, and the other
    // headers, the committer's among them, are not searched. A hit here returns before the
    // remaining headers are parsed.
    if (author && text_matches(matcher, author->identity))
        return true;
    BT_TRY(skip_to_message(cursor, "skip commit message separator:"));
    return text_matches(matcher, cursor.rest());
}

// Overwrites out, reusing its storage, with two lower-case digits per byte, high half first: the
// byte 0xA3 gives "a3".
void write_hex(const ObjectId& id, std::string& out) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out.resize(ObjectId::kSize * 2);
    for (size_t i = 0; i < ObjectId::kSize; ++i) {
        out[2 * i] = kDigits[id.bytes[i] >> 4];
        out[2 * i + 1] = kDigits[id.bytes[i] & 0xF];
    }
}

} // namespace

Result<std::vector<CommitSummary>>
read_commit_summaries(const ObjectDb& db, ReaderSlots& readers,
                      std::shared_ptr<identity_cache::SharedIdentityCache> cache,
                      std::span<const ObjectId> ids) {
    // Sized up front so that tasks fill separate elements without a lock and the vector never
    // moves under them.
    std::vector<CommitSummary> summaries(ids.size());
    std::optional<Error> failed = parallel_map(ids.size(), [&](size_t index) -> Result<void> {
        const ObjectId& id = ids[index];
        CommitSummary& summary = summaries[index];
        // Each commit answers for itself: one that cannot be read is marked with its error, and the others
        // of the page are still read.
        auto unreadable = [&](Error error) -> Result<void> {
            summary.error = utils::to_utf8_lossy(std::move(error).to_string());
            // Returning success below keeps parallel_map from stopping the other commits. The
            // author still gets an interned value, that of the empty name.
            std::lock_guard lock(cache->mutex);
            summary.author = identity_cache::intern_identity(cache->cache, "");
            return {};
        };
        Result<RawObject> object = read_commit(db, readers, id);
        if (!object)
            return unreadable(std::move(object).error());
        Result<ParsedSummary> read = add_context(
            parse_summary(object->data), [&] { return fmt::format("parse {} commit header", id.to_hex()); });
        if (!read)
            return unreadable(std::move(read).error());
        ParsedSummary& parsed = *read;
        {
            // The cache is shared by all tasks, so its lock is taken only for the interning, after
            // reading and parsing are done.
            std::lock_guard lock(cache->mutex);
            summary.author = identity_cache::intern_identity(cache->cache, parsed.author);
        }
        summary.subject = std::move(parsed.subject);
        summary.author_time = parsed.author_time;
        summary.has_body = parsed.has_body;
        return {};
    });
    if (failed)
        return std::unexpected(std::move(*failed));
    return summaries;
}

Result<SearchQuery> build_search_query(std::string_view query) {
    if (!utils::is_valid_utf8(query))
        return std::unexpected(Error("invalid utf-8 sequence"));
    SearchQuery built;
    const icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(query.data(), static_cast<int32_t>(query.size())));
    icu::UnicodeString lowered(text);
    // The root locale makes lowering independent of the user's language; under Turkish rules, "I"
    // would become a dotless i.
    lowered.toLower(icu::Locale::getRoot());
    lowered.toUTF8String(built.lowered);
    // An empty query returns without a matcher, so code that uses the matcher must deal with the
    // empty query first.
    if (built.lowered.empty())
        return built;
    const std::string_view pattern = built.lowered;
    Result<AhoCorasick> matcher =
        AhoCorasick::build(std::span<const std::string_view>(&pattern, 1), {.ascii_case_insensitive = true});
    if (!matcher)
        return std::unexpected(std::move(matcher).error().context("build case-insensitive matcher"));
    built.matcher.emplace(std::move(*matcher));
    return built;
}

Result<std::vector<OidHandle>> search_commits(const ObjectDb& db, ReaderSlots& readers,
                                              PoolSlots<std::string>& buffers,
                                              const std::unordered_set<OidHandle>& pre_matched,
                                              const SearchQuery& query, utils::CancelFlag cancel,
                                              std::span<const SearchItem> items) {
    // Bytes rather than vector<bool>, whose packed bits threads could not set at the same time
    // without a race.
    std::vector<uint8_t> matched(items.size(), 0);
    std::optional<Error> failed = parallel_map(items.size(), [&](size_t index) -> Result<void> {
        const SearchItem& item = items[index];
        // Cancellation is tested once per item and travels as an error, so it stops the other
        // tasks and the search gives no partial result.
        BT_TRY(cancel.check());
        // Tests run from cheapest to dearest: a set lookup, then the id's digits, and only then
        // reading the object.
        if (pre_matched.contains(item.handle)) {
            matched[index] = 1;
            return {};
        }
        {
            PoolSlots<std::string>::Slot& buffer = buffers.current();
            std::lock_guard lock(buffer.mutex);
            write_hex(item.id, buffer.value);
            // Matches anywhere in the id, not just at its start. The digits are lower case and so
            // is the query, so "ABC" finds an id containing "abc".
            if (buffer.value.find(query.lowered) != std::string::npos) {
                matched[index] = 1;
                return {};
            }
        }
        BT_ASSIGN_OR_RETURN(const RawObject object, read_commit(db, readers, item.id));
        // Only an empty query has no matcher, and every id holds the empty text.
        BT_ASSIGN_OR_RETURN(const bool hit,
                            add_context(commit_text_matches(object.data, *query.matcher), [&] {
                                return fmt::format("search in commit {}", item.id.to_hex());
                            }));
        matched[index] = hit ? 1 : 0;
        return {};
    });
    if (failed)
        return std::unexpected(std::move(*failed));
    // Collected after the parallel part, so handles come out in the order of items, and an item
    // listed twice appears twice if it matches.
    std::vector<OidHandle> result;
    for (size_t index = 0; index < items.size(); ++index)
        if (matched[index])
            result.push_back(items[index].handle);
    return result;
}

} // namespace object_db::commits
