#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Models/GitConfig.h"
#include "Models/ReferenceStorage.h"

namespace {

using Range = ReferenceStorage::Range;
using Upstream = UpstreamTrackingReference;

std::shared_ptr<const ReferenceStorage> storage(const QStringList& refs, const QStringList& symrefs = {},
                                                const QStringList& targets = {},
                                                const std::vector<Upstream>& upstreams = {},
                                                bool dates = false) {
    std::vector<OidHandle> handles;
    std::vector<QDateTime> committerDates;
    for (qsizetype index = 0; index < refs.size(); ++index) {
        handles.push_back(static_cast<OidHandle>(100 + index));
        if (dates)
            committerDates.push_back(QDateTime::fromSecsSinceEpoch(1000 + index, Qt::UTC));
    }
    return std::make_shared<const ReferenceStorage>(refs, std::move(handles), 77, std::move(committerDates),
                                                    symrefs, targets, upstreams);
}

const QStringList kRefs = {"HEAD",
                           "refs/heads/feature",
                           "refs/heads/main",
                           "refs/heads/topic",
                           "refs/remotes/origin/feature",
                           "refs/remotes/origin/main",
                           "refs/tags/v1"};

TEST(ReferenceStorage, RangesHeadAndActiveBranch) {
    const auto references = storage(kRefs, {"HEAD"}, {"refs/heads/main"});
    EXPECT_EQ(references->localBranches(), (Range{1, 4}));
    EXPECT_EQ(references->remoteBranches(), (Range{4, 6}));
    EXPECT_EQ(references->tags(), (Range{6, 7}));
    EXPECT_EQ(references->activeBranchIndex(), 2);
    EXPECT_EQ(references->headOidHandle(), 102u);
    EXPECT_EQ(references->refsHash(), 77u);
    EXPECT_EQ(references->upstreams(), (std::vector<std::optional<QString>>(3)));

    const auto empty = ReferenceStorage::empty();
    EXPECT_EQ(empty->localBranches(), Range{});
    EXPECT_EQ(empty->remoteBranches(), Range{});
    EXPECT_EQ(empty->tags(), Range{});
    EXPECT_EQ(empty->headOidHandle(), std::nullopt);
    EXPECT_EQ(empty->activeBranchIndex(), std::nullopt);
    EXPECT_EQ(empty->refsHash(), 0u);
    EXPECT_EQ(empty->upstreamsHash(), ReferenceStorage::upstreamsHashOf({}));
}

TEST(ReferenceStorage, HeadTable) {
    struct Case {
        QStringList refs;
        QStringList symrefs;
        QStringList targets;
        std::optional<int64_t> active;
        std::optional<OidHandle> head;
    };
    const Case cases[] = {
        // Detached: no HEAD among the symbolic references, HEAD's own entry gives the commit.
        {kRefs, {}, {}, std::nullopt, 100},
        // Branch names are case-sensitive: refs/heads/Main is not refs/heads/main.
        {{"refs/heads/Main", "refs/heads/main"}, {"HEAD"}, {"refs/heads/main"}, 1, 101},
        {{"refs/heads/Main", "refs/heads/main"}, {"HEAD"}, {"refs/heads/Main"}, 0, 100},
        {{"refs/heads/main"}, {"HEAD"}, {"refs/heads/MAIN"}, std::nullopt, std::nullopt},
        // An unborn branch: HEAD names a branch that does not exist yet.
        {{"refs/heads/main"}, {"HEAD"}, {"refs/heads/new"}, std::nullopt, std::nullopt},
        {{"refs/heads/main"},
         {"refs/remotes/origin/HEAD", "HEAD"},
         {"refs/remotes/origin/main", "refs/heads/main"},
         0,
         100},
        {{}, {}, {}, std::nullopt, std::nullopt},
    };
    for (size_t index = 0; index < std::size(cases); ++index) {
        const auto references = storage(cases[index].refs, cases[index].symrefs, cases[index].targets);
        EXPECT_EQ(references->activeBranchIndex(), cases[index].active) << index;
        EXPECT_EQ(references->headOidHandle(), cases[index].head) << index;
    }
}

TEST(ReferenceStorage, UpstreamsAreJoinedInPlainOrder) {
    // The library lists names by their bytes: "Zed" before "alpha", "feature" before "feature-x" before
    // "feature/x"; the upstream list comes in the same order.
    const QStringList refs = {"refs/heads/Zed",       "refs/heads/alpha",     "refs/heads/feature",
                              "refs/heads/feature-x", "refs/heads/feature/x", "refs/heads/\u00e9t\u00e9"};
    const std::vector<Upstream> upstreams = {
        {"refs/heads/Zed", "refs/remotes/origin/Zed"},
        {"refs/heads/feature-x", "refs/remotes/origin/feature-x"},
        {"refs/heads/feature/x", "refs/heads/alpha"},
        {"refs/heads/gone", "refs/remotes/origin/gone"},
        {"refs/heads/\u00e9t\u00e9", "refs/remotes/origin/\u00e9t\u00e9"},
    };
    const auto references = storage(refs, {}, {}, upstreams);
    EXPECT_EQ(references->upstreams(),
              (std::vector<std::optional<QString>>{"refs/remotes/origin/Zed", std::nullopt, std::nullopt,
                                                   "refs/remotes/origin/feature-x", "refs/heads/alpha",
                                                   "refs/remotes/origin/\u00e9t\u00e9"}));
    EXPECT_EQ(references->upstreamsHash(), ReferenceStorage::upstreamsHashOf(upstreams));
    EXPECT_NE(references->upstreamsHash(), ReferenceStorage::upstreamsHashOf({upstreams[0]}));
}

TEST(ReferenceStorage, ReplacingHead) {
    const auto dated = storage(kRefs, {"HEAD"}, {"refs/heads/main"},
                               {{"refs/heads/main", "refs/remotes/origin/main"}}, true);
    {
        const auto moved = dated->replacingHead(std::nullopt);
        EXPECT_EQ(moved->refs(), kRefs.mid(1));
        EXPECT_EQ(moved->oidHandles().front(), 101u);
        EXPECT_EQ(moved->committerDates().size(), 6u);
        EXPECT_EQ(moved->committerDates().front(), QDateTime::fromSecsSinceEpoch(1001, Qt::UTC));
        EXPECT_EQ(moved->localBranches(), (Range{0, 3}));
        EXPECT_EQ(moved->remoteBranches(), (Range{3, 5}));
        EXPECT_EQ(moved->tags(), (Range{5, 6}));
        EXPECT_TRUE(moved->symrefs().isEmpty());
        EXPECT_TRUE(moved->symrefTargets().isEmpty());
        EXPECT_EQ(moved->headOidHandle(), std::nullopt);
        EXPECT_EQ(moved->activeBranchIndex(), std::nullopt);
        EXPECT_EQ(moved->upstreams(), dated->upstreams());
        EXPECT_EQ(moved->upstreamsHash(), dated->upstreamsHash());
        EXPECT_EQ(moved->refsHash(), dated->refsHash());
    }
    {
        const auto moved = dated->replacingHead(5);
        EXPECT_EQ(moved->refs(), kRefs);
        EXPECT_EQ(moved->oidHandles().front(), 5u);
        EXPECT_EQ(moved->localBranches(), dated->localBranches());
        EXPECT_EQ(moved->headOidHandle(), 5u);
        EXPECT_EQ(moved->activeBranchIndex(), std::nullopt);
    }
    const auto withoutHead = storage(kRefs.mid(1));
    {
        const auto moved = withoutHead->replacingHead(9);
        EXPECT_EQ(moved->refs(), kRefs);
        EXPECT_EQ(moved->oidHandles().front(), 9u);
        EXPECT_EQ(moved->oidHandles()[1], 100u);
        EXPECT_TRUE(moved->committerDates().empty());
        EXPECT_EQ(moved->localBranches(), (Range{1, 4}));
        EXPECT_EQ(moved->remoteBranches(), (Range{4, 6}));
        EXPECT_EQ(moved->tags(), (Range{6, 7}));
        EXPECT_EQ(moved->headOidHandle(), 9u);
    }
    {
        const auto same = withoutHead->replacingHead(std::nullopt);
        EXPECT_EQ(same->refs(), withoutHead->refs());
        EXPECT_EQ(same->localBranches(), withoutHead->localBranches());
    }
    // A kind without names stays the empty range at 0 when HEAD comes or goes.
    const auto branchesOnly = storage({"refs/heads/main"});
    const auto inserted = branchesOnly->replacingHead(3);
    EXPECT_EQ(inserted->localBranches(), (Range{1, 2}));
    EXPECT_EQ(inserted->tags(), Range{});
    EXPECT_EQ(inserted->replacingHead(std::nullopt)->localBranches(), (Range{0, 1}));
    EXPECT_EQ(inserted->replacingHead(std::nullopt)->tags(), Range{});
}

TEST(ReferenceStorage, MapThroughRefspecsTable) {
    using Pairs = std::vector<std::pair<QString, QString>>;
    struct Case {
        QString name;
        Pairs refspecs;
        std::optional<QString> result;
    };
    const Pairs usual = {{"refs/heads/*", "refs/remotes/origin/*"}};
    const Case cases[] = {
        {"refs/heads/main", usual, "refs/remotes/origin/main"},
        {"refs/heads/feature/x", usual, "refs/remotes/origin/feature/x"},
        {"refs/tags/v1", usual, std::nullopt},
        {"refs/heads/main", {{"refs/heads/main", "refs/remotes/origin/trunk"}}, "refs/remotes/origin/trunk"},
        {"refs/heads/mainline", {{"refs/heads/main", "refs/remotes/origin/trunk"}}, std::nullopt},
        // A source with "*" and a destination without gives nothing for that pair; the next pair is tried.
        {"refs/heads/main", {{"refs/heads/*", "refs/remotes/origin/fixed"}}, std::nullopt},
        {"refs/heads/main",
         {{"refs/heads/*", "refs/remotes/origin/fixed"}, usual[0]},
         "refs/remotes/origin/main"},
        {"refs/heads/x-main-y", {{"refs/heads/x-*-y", "refs/remotes/o/*"}}, "refs/remotes/o/main"},
        // Prefix and suffix must not overlap.
        {"refs/heads/ab", {{"refs/heads/ab*b", "refs/remotes/o/*"}}, std::nullopt},
        {"refs/heads/abb", {{"refs/heads/ab*b", "refs/remotes/o/*"}}, "refs/remotes/o/"},
        {"refs/heads/main", {}, std::nullopt},
    };
    for (const Case& row : cases)
        EXPECT_EQ(mapThroughRefspecs(row.name, row.refspecs), row.result) << row.name.toStdString();
}

GitConfig config(std::vector<GitConfig::Section> sections) {
    return GitConfig(std::move(sections));
}

TEST(GitConfig, ReadUpstreams) {
    const GitConfig configuration = config({
        {"core", "", {{"bare", "false"}}},
        {"remote",
         "origin",
         {{"url", "https://example.com/r.git"}, {"fetch", "+refs/heads/*:refs/remotes/origin/*"}}},
        {"branch", "topic", {{"remote", "origin"}, {"merge", "refs/heads/topic"}}},
        {"branch", "feature", {{"remote", "origin"}, {"merge", "refs/heads/feature"}}},
        {"branch", "local", {{"remote", "."}, {"merge", "refs/heads/feature"}}},
        // The last values count.
        {"branch", "twice", {{"remote", "nowhere"}, {"merge", "refs/heads/x"}, {"remote", "origin"}}},
        {"branch", "tagged", {{"remote", "origin"}, {"merge", "refs/tags/v1"}}},
        {"branch", "incomplete", {{"remote", "origin"}}},
        {"branch", "unknown-remote", {{"remote", "mirror"}, {"merge", "refs/heads/main"}}},
        {"branch", "", {{"remote", "origin"}, {"merge", "refs/heads/main"}}},
        // A second section for a remote adds its refspecs; malformed values are ignored.
        {"remote", "other", {{"fetch", "refs/heads/only-source"}, {"fetch", ":refs/x"}}},
        {"remote", "other", {{"fetch", "refs/heads/*:refs/remotes/other/*"}}},
        {"branch", "Alpha", {{"remote", "other"}, {"merge", "refs/heads/alpha"}}},
        // Section and variable names are read without regard to case, subsections with it.
        {"Branch", "Beta", {{"Remote", "origin"}, {"MERGE", "refs/heads/beta"}}},
    });
    tarn::test::LogCapture log;
    const std::vector<Upstream> upstreams = configuration.readUpstreams();
    EXPECT_EQ(upstreams, (std::vector<Upstream>{
                             {"refs/heads/Alpha", "refs/remotes/other/alpha"},
                             {"refs/heads/Beta", "refs/remotes/origin/beta"},
                             {"refs/heads/feature", "refs/remotes/origin/feature"},
                             {"refs/heads/local", "refs/heads/feature"},
                             {"refs/heads/topic", "refs/remotes/origin/topic"},
                             {"refs/heads/twice", "refs/remotes/origin/x"},
                         }));
    const auto warnings = log.linesContaining("Invalid upstream binding");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].level, spdlog::level::warn);
    EXPECT_EQ(warnings[0].text, "Invalid upstream binding: refs/heads/tagged -> origin:refs/tags/v1");
    EXPECT_TRUE(config({}).readUpstreams().empty());
}

} // namespace
