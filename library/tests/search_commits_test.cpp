/*
 * Checks the commit search of the C interface against a plain scan of what git log prints, then
 * its handling of pre-matched handles, cancellation and bad input. The fixture keeps one
 * repository and one commit store for each test. handle() interns an object id in that store and
 * search() passes the resulting handles together with the same store, which is what resolves them
 * back to ids.
 */
#include <cctype>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "bt.h"
#include "ffi/commit_store.h"
#include "varied_history.h"

namespace {

// The buffer starts zeroed, so a message shorter than it ends in a zero byte even if the call
// writes only the text.
std::string last_error() {
    char buffer[8192] = {};
    bt_last_error_message(reinterpret_cast<uint8_t*>(buffer), sizeof buffer);
    return buffer;
}

// Folds A to Z only, independent of the locale. Bytes of multi-byte UTF-8 characters lie outside
// that range and pass through, so "\xc3\x9c" stays as it is.
std::string ascii_lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

class CommitSearch : public tarn::test::VariedHistoryFixture {
protected:
    void SetUp() override {
        VariedHistoryFixture::SetUp();
        repo_ = init_repository();
        store_ = ffi::commit_store_to_bt(std::make_shared<object_db::CommitStore>(repo_ + "/.git"));
    }
    void TearDown() override {
        // Teardown runs in the reverse order of SetUp: the store is released before the base
        // fixture's own teardown.
        ffi::commit_store_release_bt(&store_);
        VariedHistoryFixture::TearDown();
    }

    // Interning does not require a commit behind the id: the failure cases pass a tree and an id
    // that no object has. The same id gives the same handle again, which the comparisons of
    // results rely on.
    OidHandle handle(const std::string& id) {
        return (*ffi::commit_store_from_bt(&store_))->intern(id_of(id));
    }

    // On success found holds the matches and error stays empty; on failure it is the other way
    // round.
    struct Outcome {
        BtResult code = BT_RESULT_SUCCESS;
        std::vector<OidHandle> found;
        std::string error;
    };

    Outcome search(const std::vector<OidHandle>& handles, const std::string& query,
                   const std::vector<OidHandle>& matched = {}, BtCancellationToken* token = nullptr) {
        const std::string git_dir = repo_ + "/.git";
        // The path record only borrows its strings, so git_dir is a named local that lives until
        // the call is over.
        const BtRepoPath path{repo_.c_str(), git_dir.c_str(), nullptr};
        // The null pointer and the sevens are markers: a failed search must leave them, and the
        // length is checked for it below.
        BtBuffer out{nullptr, 7, 7};
        Outcome outcome;
        outcome.code = bt_search_commits(&path, handles.data(), handles.size(), query.c_str(), matched.data(),
                                         matched.size(), &store_, token, &out);
        if (outcome.code != BT_RESULT_SUCCESS) {
            EXPECT_EQ(out.len, 7u) << "the result is written on success only";
            outcome.error = last_error();
            return outcome;
        }
        const auto* first = static_cast<const OidHandle*>(out.ptr);
        // The length counts handles, not bytes. They are copied out before the buffer is freed.
        outcome.found.assign(first, first + out.len);
        bt_buffer_free(&out);
        return outcome;
    }

    std::string repo_;
    BtCommitStore store_{};
};

TEST_F(CommitSearch, FindsWhatAScanOfGitLogFinds) {
    import_varied(repo_, 300);
    // Newest first, as git log lists them: each commit's id, raw author and raw message.
    struct Logged {
        std::string id, author, message;
    };
    std::vector<Logged> logged;
    std::vector<OidHandle> handles;
    // Zero bytes separate id, author and message, and \x02 ends a record, because a message can
    // itself contain newlines.
    std::istringstream log(git(repo_, {"log", "--no-use-mailmap", "--format=%H%x00%an <%ae>%x00%B%x02"}));
    std::string record;
    while (std::getline(log, record, '\x02')) {
        // git log puts a newline after each record, so it shows up at the front of the next one.
        // After the last record only that newline remains, which becomes empty here and is
        // skipped.
        if (!record.empty() && record.front() == '\n')
            record.erase(0, 1);
        if (record.empty())
            continue;
        const size_t first = record.find('\0');
        const size_t second = record.find('\0', first + 1);
        logged.push_back({record.substr(0, first), record.substr(first + 1, second - first - 1),
                          record.substr(second + 1)});
        handles.push_back(handle(logged.back().id));
    }
    ASSERT_EQ(logged.size(), 300u);

    // The lowered form is spelled out by hand because ascii_lower() cannot fold letters such as
    // "\xc3\x84" to "\xc3\xa4".
    struct Query {
        std::string text;
        std::string lowered; // the query after full Unicode lower-casing
        bool finds_some;
    };
    // git prints ids in lower case, so an upper-case prefix is found only if the query is
    // lower-cased first.
    std::string id_prefix = logged[17].id.substr(0, 9);
    for (char& c : id_prefix)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const Query queries[] = {
        {"parser", "parser", true},                // subject
        {"ZETA7 ", "zeta7 ", true},                // body, ASCII case ignored
        {"Builder", "builder", true},              // author name
        {"OLD.example", "old.example", true},      // author e-mail
        {id_prefix, ascii_lower(id_prefix), true}, // id prefix
        {"quentin", "quentin", false},             // only the committer has it
        {"R\xc3\x84UM", "r\xc3\xa4um", true},      // lower-cased query, text in lower case
        {"\xc3\x9cMIT", "\xc3\xbcmit", false},     // text in upper case: only ASCII folds
        {"", "", true},                            // everything
    };
    for (const Query& query : queries) {
        // The expected result folds the two sides differently: the query fully, the text in ASCII
        // only. "\xc3\x9cMIT" becomes "\xc3\xbcmit", while the same word in a commit keeps its
        // "\xc3\x9c" and does not match.
        std::vector<OidHandle> expected;
        for (size_t i = 0; i < logged.size(); ++i) {
            const Logged& commit = logged[i];
            if (commit.id.find(query.lowered) != std::string::npos ||
                ascii_lower(commit.author).find(query.lowered) != std::string::npos ||
                ascii_lower(commit.message).find(query.lowered) != std::string::npos)
                expected.push_back(handles[i]);
        }
        // Without this check, a query that should match could pass with both lists empty.
        EXPECT_EQ(!expected.empty(), query.finds_some) << query.text;
        const Outcome outcome = search(handles, query.text);
        ASSERT_EQ(outcome.code, BT_RESULT_SUCCESS) << outcome.error;
        // Comparing whole vectors also requires the matches to come in the order of the handles
        // passed in.
        EXPECT_EQ(outcome.found, expected) << query.text;
    }
}

// The query matches no commit, so handles[1] is found only because it was passed as matched. The
// handle outside was passed too but is not among those searched, so it must not appear.
TEST_F(CommitSearch, PreMatchedHandlesCountOnlyAmongTheSearched) {
    const std::vector<std::string> ids = import_varied(repo_, 4);
    const std::vector<OidHandle> handles = {handle(ids[3]), handle(ids[2]), handle(ids[1])};
    const OidHandle outside = handle(ids[0]);
    const Outcome outcome = search(handles, "nothing matches this", {outside, handles[1]});
    ASSERT_EQ(outcome.code, BT_RESULT_SUCCESS) << outcome.error;
    EXPECT_EQ(outcome.found, std::vector<OidHandle>{handles[1]});
    EXPECT_TRUE(search({}, "x").found.empty());
}

TEST_F(CommitSearch, CancellationEndsTheSearchWithCode2) {
    const std::vector<std::string> ids = import_varied(repo_, 50);
    std::vector<OidHandle> handles;
    // The 50 commits repeat 8000 times each. The count has to keep the second search running
    // beyond the 30 milliseconds after which its token is cancelled.
    for (int round = 0; round < 400000; ++round)
        handles.push_back(handle(ids[size_t(round) % ids.size()]));

    BtCancellationToken token = bt_cancellation_token_new();
    bt_cancellation_token_cancel(&token);
    Outcome before = search(handles, "", {}, &token);
    EXPECT_EQ(before.code, BT_RESULT_CANCELED);
    EXPECT_EQ(before.error, "search commits for '': search commits: canceled");
    bt_cancellation_token_free(&token);

    token = bt_cancellation_token_new();
    std::thread canceler([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        bt_cancellation_token_cancel(&token);
    });
    const Outcome during = search(handles, "nothing matches this", {}, &token);
    // The thread uses the token by reference, so it must be joined before the token is freed.
    canceler.join();
    EXPECT_EQ(during.code, BT_RESULT_CANCELED);
    EXPECT_EQ(during.error, "search commits for 'nothing matches this': search commits: canceled");
    bt_cancellation_token_free(&token);
}

TEST_F(CommitSearch, FailuresAndCommitsWithoutAuthor) {
    const std::string good = import_varied(repo_, 1).front();
    const std::string tree = git(repo_, {"rev-parse", "main^{tree}"}).substr(0, 40);
    const std::string broken = write_commit(repo_, "author A a@x 1700000000 +0000\n", "m\n");
    // This commit has no author header at all, which is no error: it is still found by its
    // message, in lower case against the query "QQQ".
    const std::string headless = write_commit(repo_, "committer C <c@x> 1 +0000\n", "qqq in message\n");
    const std::string missing = "1234567890123456789012345678901234567890";

    const Outcome found = search({handle(good), handle(headless)}, "QQQ");
    ASSERT_EQ(found.code, BT_RESULT_SUCCESS) << found.error;
    EXPECT_EQ(found.found, std::vector<OidHandle>{handle(headless)});

    struct Case {
        std::vector<OidHandle> handles;
        std::string query;
        std::string error;
    };
    // One bad handle fails the whole search, even after a good one: 9999 was not handed out by the
    // store. The errors quote the query as typed, not lower-cased. The byte \xff cannot occur in
    // UTF-8, so that query is refused before the message gains its "search commits for" context.
    const Case cases[] = {
        {{handle(good), 9999}, "qqq", "search commits for 'qqq': resolve oid handle 9999"},
        {{handle(tree)},
         "qqq",
         "search commits for 'qqq': search commits: read object " + tree + ": not a commit object"},
        {{handle(missing)}, "qqq", "search commits for 'qqq': search commits: find object " + missing},
        {{handle(broken)},
         "QQQ",
         "search commits for 'QQQ': search commits: search in commit " + broken +
             ": parse 'author' header: find email terminator in 'A a@x 1700000000 +0000'"},
        {{handle(good)}, "bad \xff", "create str from query ptr: invalid utf-8 sequence"},
    };
    for (const Case& test : cases) {
        const Outcome outcome = search(test.handles, test.query);
        EXPECT_EQ(outcome.code, BT_RESULT_FAILURE) << test.error;
        EXPECT_EQ(outcome.error, test.error);
    }
}

} // namespace
