/*
 * Tests the owner of records that a C library fills and that must be released by its free
 * function, and the calls that turn the library's result codes into results or errors. The first
 * group uses a small counting record, so that moves, refills and sharing can be checked release by
 * release. The second makes real library calls on temporary repositories and follows both the
 * records and the error text. That text is kept per thread until it is read, so the order of calls
 * and reads matters in those tests.
 */
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Extensions/Bt/BtCall.h"
#include "Extensions/Bt/BtOid.h"
#include "Extensions/Bt/BtRecord.h"
#include "Extensions/Bt/CommitStore.h"
#include "Extensions/Bt/LibraryReads.h"
#include "Extensions/Bt/LibraryRepository.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "GitFixture.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "bt.h"

namespace {

// A record whose free function counts: every call, and every release of the record named by id (a cleared
// record has id 0). Both counters belong to the test that uses them.
struct Probe {
    int id = 0;
};

// The free function is a template argument and cannot carry state, so it reaches the counters
// through these pointers. They are set between SetUp() and TearDown(), and a record freed outside
// that span would write through null.
std::vector<int>* g_freedIds = nullptr;
int* g_freeCalls = nullptr;

// Counts the call before looking at the id, so releasing a cleared record shows in the calls but
// not in the list of ids.
void freeProbe(Probe* probe) {
    ++*g_freeCalls;
    if (probe->id != 0)
        g_freedIds->push_back(probe->id);
    probe->id = -1; // a second release of the same memory would show as id -1
}

using OwnedProbe = BtRecord<Probe, &freeProbe>;

class BtRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_freedIds = &freed;
        g_freeCalls = &calls;
    }
    void TearDown() override {
        g_freedIds = nullptr;
        g_freeCalls = nullptr;
    }

    // Owners must be locals of a test body: they are then gone before TearDown() clears the
    // pointers to these two.
    std::vector<int> freed;
    int calls = 0;
};

TEST_F(BtRecordTest, ARecordIsFreedExactlyOnceWhereverItWasMoved) {
    {
        OwnedProbe first(Probe{1});
        OwnedProbe moved(std::move(first));
        EXPECT_EQ(moved->id, 1);
        // Moving leaves a cleared record behind, not the old contents, so the two owners cannot
        // release the same thing.
        EXPECT_EQ(first->id, 0);
        OwnedProbe target(Probe{2});
        target = std::move(moved);
        // Assigning released the record the target held, at once.
        EXPECT_EQ(freed, std::vector<int>{2});
        EXPECT_EQ((*target).id, 1);
        OwnedProbe& same = target;
        // A move onto itself. Releasing the held record first, as the assignment above did with
        // record 2, would lose record 1 here.
        target = std::move(same);
        EXPECT_EQ(target->id, 1);
        EXPECT_EQ(freed, std::vector<int>{2});
    }
    // Moved-from owners free nothing; each record went exactly once.
    EXPECT_EQ(freed, (std::vector<int>{2, 1}));
    // Three owners went out of scope, but just records 2 and 1 reached the free function. A call
    // for a moved-from owner would raise this count even though a cleared id is not listed.
    EXPECT_EQ(calls, 2);

    { const OwnedProbe empty; }
    // An owner that was given no record makes no call either.
    EXPECT_EQ(calls, 2);
}

TEST_F(BtRecordTest, FillFreesTheHeldRecordAndOwnsWhatTheEntryWrites) {
    {
        OwnedProbe owner(Probe{3});
        Probe* slot = owner.fill();
        // The old record goes before the pointer is handed out; otherwise the entry would
        // overwrite it and it would leak.
        EXPECT_EQ(freed, std::vector<int>{3});
        EXPECT_EQ(slot->id, 0);
        // The pointer leads to the owner's own record, so what is written through it is what the
        // owner later frees.
        EXPECT_EQ(slot, owner.get());
        slot->id = 4;
    }
    EXPECT_EQ(freed, (std::vector<int>{3, 4}));

    // An entry that wrote nothing leaves a cleared record, which is still handed to the free function.
    {
        OwnedProbe untouched;
        (void)untouched.fill();
    }
    EXPECT_EQ(freed, (std::vector<int>{3, 4}));
    // Records 3 and 4 and the cleared one. Once fill() has been called the owner cannot tell
    // whether anything was written, so it frees in either case.
    EXPECT_EQ(calls, 3);
}

TEST_F(BtRecordTest, ASharedRecordIsFreedWhenTheLastHolderLetsGo) {
    OwnedProbe owner(Probe{5});
    const Probe* record = owner.get();
    std::shared_ptr<const Probe> shared = std::move(owner).share();
    // The contents move to a new place and the owner is left cleared, so pointers taken from the
    // owner earlier do not lead to the shared record.
    EXPECT_NE(shared.get(), record);
    EXPECT_EQ(shared->id, 5);
    EXPECT_EQ(owner->id, 0);
    std::shared_ptr<const Probe> copy = shared;
    // One of two holders lets go, so nothing may be freed yet.
    shared.reset();
    EXPECT_TRUE(freed.empty());
    copy.reset();
    EXPECT_EQ(freed, std::vector<int>{5});
    EXPECT_EQ(calls, 1);
}

class BtCallTest : public tarn::test::GitFixture {
protected:
    static QString qs(const std::string& text) { return QString::fromStdString(text); }
};

// A read's outcome without its value.
template <typename Value> GitResult<> outcome(const GitResult<Value>& result) {
    if (result)
        return {};
    return gitFailure(result.error());
}

// The sanitizers watch these real records: a leak or a second release fails the test run.
TEST_F(BtCallTest, AFilledLibraryRecordComesBackOwnedAndSurvivesMovesAndSharing) {
    const std::string repository = init_repository();
    commit_file(repository, "a.txt", "a\n", "first");

    // fillBt() is given the entry's arguments without the record and supplies that itself;
    // callBt(), used further down, takes it as the explicit last argument.
    GitResult<OwnedBtRepoPath> opened = fillBt<OwnedBtRepoPath>(bt_repository_open, repository.c_str());
    ASSERT_TRUE(opened.has_value()) << opened.error().description().toStdString();
    OwnedBtRepoPath moved = std::move(*opened);
    EXPECT_STREQ(moved->work_dir, repository.c_str());
    // The result still counts as a success after the move, but the record in it is cleared.
    EXPECT_EQ((*opened)->work_dir, nullptr);

    const auto module =
        std::make_shared<const GitModule>(qs(repository), qs(repository + "/.git"), std::nullopt,
                                          std::nullopt, shareLibraryRepository(std::move(moved)));
    ASSERT_NE(btRepoPath(*module), nullptr);
    // The record has now passed from the result to a local and on into the module, and its string
    // is still intact.
    EXPECT_STREQ(btRepoPath(*module)->work_dir, repository.c_str());

    const CommitStore store(*module);
    GitResult<OwnedBtReferences> references = readReferences(*module, false, store);
    ASSERT_TRUE(references.has_value());
    EXPECT_GT((*references)->name_ends_len, 0u);
    OwnedBtReferences kept;
    kept = std::move(*references);
    EXPECT_GT(kept->name_ends_len, 0u);
}

TEST_F(BtCallTest, EachFailureCodeBecomesItsErrorKindAndAFailureCarriesTheLibrarysText) {
    const std::string repository = init_repository();
    for (int commit = 0; commit < 3; ++commit)
        commit_file(repository, "a.txt", std::to_string(commit) + "\n", "change " + std::to_string(commit));
    const std::string outside = path("outside");
    std::filesystem::create_directories(outside);
    const auto module = OpenRepositoryGitCommand::execute(qs(repository)).value();
    const CommitStore store(*module);
    std::vector<OidHandle> handles;
    for (const std::string& id :
         {git(repository, {"rev-parse", "HEAD"}), git(repository, {"rev-parse", "HEAD~1"})})
        handles.push_back(store.oidHandle(*Sha::fromHexString(qs(id).trimmed())));

    // Starts before the cases run, so it catches the "failure" case as well as the direct call
    // after the loop, which makes the two lines expected at the end.
    tarn::test::LogCapture log;
    struct Case {
        const char* name;
        // The calls yield different kinds of values; outcome() drops these so that all fit one
        // signature.
        std::function<GitResult<>()> call;
        ResultError::Kind kind;
    };
    // A well-formed id for which this small repository has no object, so the read fails by not
    // finding it and not by a malformed argument.
    const Sha missing = *Sha::fromHexString(QString(40, QLatin1Char('1')));
    const BtOid missingOid = toBtOid(missing);
    const std::vector<Case> cases{
        {"failure", [&] { return outcome(fillBt<OwnedBtRepoPath>(bt_repository_open, outside.c_str())); },
         ResultError::Kind::btError},
        {"notFound",
         [&] {
             return outcome(fillBt<OwnedBtBlob>(bt_blob_read, btRepoPath(*module), &missingOid, uint64_t{0}));
         },
         ResultError::Kind::notFound},
        {"canceled",
         [&] {
             JobMonitor monitor;
             // Canceled before the search begins, so the outcome does not depend on how fast the
             // search runs.
             monitor.cancel();
             return outcome(matchingCommits(*module, handles, QStringLiteral("change"), {}, store, monitor));
         },
         ResultError::Kind::canceled},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const GitResult<> result = testCase.call();
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().kind(), testCase.kind);
    }
    // A cancel's text, if the library stored one, is not read by the translation.
    (void)lastBtErrorMessage();

    // The temporary owner lives until the end of this statement, so the pointer from fill() is
    // valid throughout the call.
    const GitResult<> failed = callBt(bt_repository_open, outside.c_str(), OwnedBtRepoPath().fill());
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().kind(), ResultError::Kind::btError);
    // The translation read the text: the next read on this thread finds nothing.
    EXPECT_EQ(lastBtErrorMessage(), QString());
    EXPECT_TRUE(failed.error().message().contains(
        qs("not a git repository (or any parent up to root)\n'" + outside + "'")))
        << failed.error().message().toStdString();
    // Only the two failures with a library text were logged, one line each.
    EXPECT_EQ(log.linesContaining("Bt error: discover repository").size(), 2u);
}

TEST_F(BtCallTest, ACallWhoseFailureIsNoErrorDropsTheTextWithoutLogging) {
    const std::string repository = init_repository();
    commit_file(repository, "a.txt", "a\n", "first");
    const std::string outside = path("outside");
    std::filesystem::create_directories(outside);
    tarn::test::LogCapture log;

    // Here failure is an ordinary answer: the caller gets an empty optional. The text must be
    // dropped all the same, or a later read on this thread would find it.
    EXPECT_FALSE(tryFillBt<OwnedBtRepoPath>(bt_repository_open, outside.c_str()).has_value());
    EXPECT_EQ(lastBtErrorMessage(), QString());
    EXPECT_FALSE(tryCallBt(bt_head_read, outside.c_str(), OwnedBtHead().fill()));
    EXPECT_EQ(lastBtErrorMessage(), QString());
    EXPECT_TRUE(log.linesContaining("Bt error").empty());

    // The same entry succeeds on a real git directory, so the false above was due to the
    // directory. The target comes back as a full reference name.
    const std::optional<OwnedBtHead> head =
        tryFillBt<OwnedBtHead>(bt_head_read, (repository + "/.git").c_str());
    ASSERT_TRUE(head.has_value());
    EXPECT_STREQ((*head)->symref_target, "refs/heads/main");
}

TEST_F(BtCallTest, ACallWithoutARecordGivesSuccessAndItsOutputs) {
    const std::string repository = init_repository();
    commit_file(repository, "a.txt", "a\n", "first");
    const auto module = OpenRepositoryGitCommand::execute(qs(repository)).value();
    // Starts as neither of the two answers, so the 0 below proves that the call wrote it.
    uint8_t dirty = 2;
    ASSERT_TRUE(callBt(bt_repository_is_dirty, btRepoPath(*module), nullptr, &dirty).has_value());
    EXPECT_EQ(dirty, 0);
    // Changes the working tree and stages nothing; that alone must make the repository dirty.
    write_file("repo/a.txt", "changed\n");
    ASSERT_TRUE(callBt(bt_repository_is_dirty, btRepoPath(*module), nullptr, &dirty).has_value());
    EXPECT_EQ(dirty, 1);
    EXPECT_TRUE(btOutcome(BT_RESULT_SUCCESS).has_value());
}

} // namespace
