// The object database a commit store keeps open across calls: shared by consecutive reads, opened again
// when the packs change, and answering as git does after each change (git cat-file for every object,
// git log for the headers of a page).

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bt.h"
#include "bt_commit_test_support.h"
#include "ffi/commit_store.h"
#include "object_db/inflater.h"
#include "object_db/kept_object_db.h"
#include "object_db/object_db.h"
#include "varied_history.h"

namespace {

using tarn::test::oid_from_hex;
using tarn::test::RepoRecord;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

class KeptObjectDb : public tarn::test::VariedHistoryFixture {
protected:
    void SetUp() override {
        VariedHistoryFixture::SetUp();
        repo = init_repository();
        record = std::make_unique<RepoRecord>(repo);
        paths = RepoPath{repo, repo + "/.git", std::nullopt};
        store = bt_commit_store_new(record->git_dir.c_str());
        import_varied(repo, 40);
        git(repo, {"repack", "-adq"});
    }
    void TearDown() override {
        bt_commit_store_free(&store);
        VariedHistoryFixture::TearDown();
    }

    object_db::KeptObjectDb& kept() { return ffi::commit_store_from_bt(&store).value()->kept_object_db(); }

    // "<id> <kind> <size>" of every object, as git cat-file lists them and as the kept database reads them.
    std::vector<std::string> git_objects() {
        return lines_of(git(repo, {"cat-file", "--batch-all-objects",
                                   "--batch-check=%(objectname) %(objecttype) %(objectsize)"}));
    }
    std::vector<std::string> our_objects(const ObjectDb& db, const std::vector<std::string>& listed) {
        std::vector<std::string> ours;
        Inflater inflater;
        for (const std::string& line : listed) {
            const std::string id = line.substr(0, 40);
            auto found = object_db::find_object(db, id_of(id), inflater);
            if (!found || !*found) {
                ours.push_back(id + " unread");
                continue;
            }
            ours.push_back(fmt::format("{} {} {}", id, object_db::object_kind_name((*found)->kind),
                                       (*found)->data.size()));
        }
        return ours;
    }

    // The summaries of HEAD's history read through the store in one page, and as git log gives them.
    std::vector<std::string> page_summaries() {
        std::vector<OidHandle> handles;
        for (const std::string& id : lines_of(git(repo, {"rev-list", "HEAD"}))) {
            const BtOid oid = oid_from_hex(id);
            handles.push_back(bt_commit_store_get_handle(&store, &oid));
        }
        BtCommitHeaders headers{};
        EXPECT_EQ(bt_identities_collect(record->get(), handles.data(), handles.size(), &store, &headers),
                  BT_RESULT_SUCCESS)
            << tarn::test::take_last_error();
        std::vector<std::string> summaries;
        for (uint64_t index = 0; index < headers.headers_len; ++index)
            summaries.push_back(headers.headers[index].error ? "error" : headers.headers[index].summary);
        bt_identities_free(&headers);
        return summaries;
    }
    std::vector<std::string> git_summaries() { return lines_of(git(repo, {"log", "--format=%s"})); }

    std::string repo;
    RepoPath paths;
    std::unique_ptr<RepoRecord> record;
    BtCommitStore store{};
};

TEST_F(KeptObjectDb, TwoReadsShareOneDatabaseAndItsMappings) {
    EXPECT_EQ(page_summaries(), git_summaries());
    const std::shared_ptr<const ObjectDb> first = kept().get(paths).value();
    EXPECT_EQ(page_summaries(), git_summaries());
    EXPECT_EQ(kept().get(paths).value(), first);
    // The pages mapped the pack once, and it stays mapped between them.
    EXPECT_GT(kept().resident_bytes(), 0u);
    EXPECT_EQ(object_db::resident_bytes(*first), kept().resident_bytes());
}

// Each change of the repository, then the answers of the kept database beside git's, and whether the
// database was opened again for it.
TEST_F(KeptObjectDb, AnswersAsGitAfterEveryChangeOfTheObjects) {
    struct Change {
        const char* name;
        std::vector<std::vector<std::string>> commands;
        bool reopens;
    };
    const std::vector<Change> changes = {
        {"new loose objects", {{"commit", "-q", "--allow-empty", "-m", "loose one"}}, false},
        {"repack -ad", {{"repack", "-adq"}}, true},
        {"a second pack beside the first",
         {{"commit", "-q", "--allow-empty", "-m", "packed alone"}, {"repack", "-dq"}},
         true},
        {"loose objects and repack -ad, loose ones pruned",
         {{"commit", "-q", "--allow-empty", "-m", "after"}, {"repack", "-adq"}, {"prune-packed"}},
         true},
        {"a commit-graph written", {{"commit-graph", "write", "--reachable"}}, true},
        {"nothing", {}, false},
    };
    EXPECT_EQ(page_summaries(), git_summaries());
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const std::shared_ptr<const ObjectDb> before = kept().get(paths).value();
        for (const std::vector<std::string>& command : change.commands)
            git(repo, command);
        EXPECT_EQ(page_summaries(), git_summaries());
        const std::shared_ptr<const ObjectDb> after = kept().get(paths).value();
        EXPECT_EQ(after != before, change.reopens);
        const std::vector<std::string> listed = git_objects();
        EXPECT_EQ(our_objects(*after, listed), listed);
    }
}

TEST_F(KeptObjectDb, ARepositoryWithoutObjectsFailsAndKeepsNothing) {
    object_db::KeptObjectDb own;
    const RepoPath nowhere{path("none"), path("none/.git"), std::nullopt};
    EXPECT_FALSE(own.get(nowhere).has_value());
    EXPECT_EQ(own.resident_bytes(), 0u);
    // The same holder then opens a real one.
    EXPECT_TRUE(own.get(paths).has_value());
}

} // namespace
