#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include "object_db/commits.h"
#include "object_db/identity_cache.h"
#include "object_db/mailmap.h"
#include "object_db/object_db.h"
#include "varied_history.h"

namespace {

namespace commits = object_db::commits;
namespace ic = object_db::identity_cache;

class CommitSummaries : public tarn::test::VariedHistoryFixture {
protected:
    void SetUp() override {
        VariedHistoryFixture::SetUp();
        repo_ = init_repository();
    }

    ObjectDb open() {
        auto db = object_db::open_object_db(RepoPath{repo_, repo_ + "/.git", std::nullopt});
        EXPECT_TRUE(db.has_value()) << db.error().to_string();
        return std::move(*db);
    }

    static std::string line(const std::string& name, const std::string& email, uint64_t time,
                            const std::string& subject) {
        return name + '\0' + email + '\0' + std::to_string(time) + '\0' + subject;
    }

    // "name NUL e-mail NUL time NUL subject" per id, as git log prints %aN %aE %at %s; " [body]" follows
    // when the message has more.
    Result<std::vector<std::string>> summaries(const std::vector<std::string>& hex,
                                               ic::IdentityCache cache = ic::IdentityCache()) {
        const ObjectDb db = open();
        object_db::ReaderSlots readers;
        auto shared = std::make_shared<ic::SharedIdentityCache>();
        shared->cache = std::move(cache);
        std::vector<ObjectId> ids;
        for (const std::string& id : hex)
            ids.push_back(id_of(id));
        BT_ASSIGN_OR_RETURN(const std::vector<commits::CommitSummary> read,
                            commits::read_commit_summaries(db, readers, shared, ids));
        std::vector<std::string> lines;
        for (const commits::CommitSummary& summary : read) {
            if (summary.error) {
                lines.push_back("error: " + *summary.error);
                continue;
            }
            const ic::Identity author = ic::identity_at(shared->cache, summary.author);
            lines.push_back(line(author.name, author.email, summary.author_time, summary.subject) +
                            (summary.has_body ? " [body]" : ""));
        }
        return lines;
    }

    std::string repo_;
};

TEST_F(CommitSummaries, AgreeWithGitLogUnderTheMailmap) {
    std::vector<std::string> ids = import_varied(repo_, 300);
    write_file("repo/.mailmap", tarn::test::kVariedMailmap);
    std::reverse(ids.begin(), ids.end()); // git log's order

    std::vector<std::string> expected;
    std::istringstream log(git(repo_, {"log", "--format=%aN%x00%aE%x00%at%x00%s%x01%b%x02"}));
    std::string record;
    while (std::getline(log, record, '\x02')) {
        if (!record.empty() && record.front() == '\n')
            record.erase(0, 1);
        if (record.empty())
            continue;
        const size_t body = record.find('\x01');
        const bool has_body = record.find_first_not_of(" \t\r\n", body + 1) != std::string::npos;
        expected.push_back(record.substr(0, body) + (has_body ? " [body]" : ""));
    }
    ASSERT_EQ(expected.size(), ids.size());

    // With a single pool thread and with all of them: the order is the ids' order either way.
    for (const int threads : {1, 8}) {
        tbb::global_control limit(tbb::global_control::max_allowed_parallelism, size_t(threads));
        auto lines = summaries(ids, object_db::mailmap::parse_mailmap(repo_ + "/.mailmap"));
        ASSERT_TRUE(lines.has_value()) << lines.error().to_string();
        EXPECT_EQ(*lines, expected) << threads << " threads";
    }
}

TEST_F(CommitSummaries, SubjectsAndBodies) {
    const std::string author = "author A <x> 1700000000 +0000\ncommitter C <c@x> 1700000001 +0000\n";
    struct Case {
        std::string message;
        std::string expected;
    };
    const Case cases[] = {
        {"one line\n", "one line"},
        {"title\n\nbody\n", "title [body]"},
        {"two\nlines\n\nbody", "two lines [body]"},
        {"two\r\nlines\r\n\r\nbody\r\n", "two lines [body]"},
        {"title\n\r\nbody\n", "title [body]"},
        {"\nfirst line empty\n\nbody", " first line empty  body"},
        {"title\n\n  \n\n", "title"},
        {"lone\rreturn \t\n", "lone\rreturn"},
        {"caf\xe9\n", "caf\xc3\xa9"},
        {"", ""},
    };
    for (const Case& test : cases) {
        const std::string id = write_commit(repo_, author, test.message);
        auto lines = summaries({id});
        ASSERT_TRUE(lines.has_value()) << lines.error().to_string();
        EXPECT_EQ(lines->at(0), line("A", "x", 1700000000, test.expected)) << test.message;
    }
}

TEST_F(CommitSummaries, ACommitWithoutAuthorHasAnEmptyAuthor) {
    const std::string good = import_varied(repo_, 1).front();
    const std::string headless =
        write_commit(repo_, "committer C <c@x> 1700000001 +0000\n", "no author\n\nbody\n");
    auto lines = summaries({good, headless});
    ASSERT_TRUE(lines.has_value()) << lines.error().to_string();
    EXPECT_EQ(lines->at(1), line("", "", 0, "no author [body]"));
}

// One commit that cannot be read is marked with its error; the others of the call are read.
TEST_F(CommitSummaries, OneBadCommitIsMarkedWithItsError) {
    const std::string good = import_varied(repo_, 2).front();
    const std::string tree = git(repo_, {"rev-parse", "main^{tree}"}).substr(0, 40);
    const std::string broken = write_commit(repo_, "author A a@x 1700000000 +0000\n", "m\n");
    const std::string missing = "1234567890123456789012345678901234567890";
    const std::string bad_header =
        write_object(repo_, "commit", "tree " + tree + "\nauthor A <a> 1 +0000\nbad\n");
    const std::string no_separator =
        write_object(repo_, "commit", "tree " + tree + "\nauthor A <a> 1 +0000\nbad");
    struct Case {
        std::string id;
        std::string error;
    };
    const Case cases[] = {
        {missing, "find object " + missing},
        {tree, "read object " + tree + ": not a commit object"},
        {broken,
         "parse " + broken +
             " commit header: parse 'author' signature header: find email terminator in 'A a@x 1700000000 "
             "+0000'"},
        {bad_header,
         "parse " + bad_header + " commit header: skip header: find header separator for 'bad\n   ^'"},
        {no_separator, "parse " + no_separator + " commit header: find commit message separator:\nbad\n^"},
    };
    const auto good_line = summaries({good});
    ASSERT_TRUE(good_line);
    for (const Case& test : cases) {
        auto lines = summaries({good, test.id, good});
        ASSERT_TRUE(lines.has_value()) << test.id << ": " << lines.error().to_string();
        EXPECT_EQ(*lines,
                  (std::vector<std::string>{good_line->front(), "error: " + test.error, good_line->front()}));
    }
}

} // namespace
