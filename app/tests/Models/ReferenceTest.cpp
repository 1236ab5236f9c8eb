/*
 * Pins how a full reference name becomes an object of the matching class and what that object then
 * reports. Reference::make chooses by prefix and gives a null pointer for names it does not place.
 * Further tests cover the parts read from a name, the kind of a bisect mark, and the two ways to
 * compare references: equality, and the order used for sorting. The order tests run under a fixed
 * default locale, and the detached head entry is built directly, without make.
 */
#include <algorithm>

#include <QLocale>

#include <gtest/gtest.h>

#include "Models/Reference.h"

namespace {

// The first seven digits differ from one another, so a hash cut to "0123456" shows exactly how
// much was kept.
const QString kId = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
const QDateTime kDate = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);

// The defaults give handle 1, inactive and without upstream, so a case spells out only what it
// varies.
std::shared_ptr<const Reference> make(const QString& name, OidHandle handle = 1, bool active = false,
                                      std::optional<QString> upstream = std::nullopt) {
    return Reference::make(name, handle, kDate, active, std::move(upstream));
}

enum class Class { none, local, remote, tag, bisect };

// An object of some other class ends as none just like a null pointer, so a caller that must tell
// them apart has to look at the pointer too.
Class classOf(const std::shared_ptr<const Reference>& reference) {
    if (!reference)
        return Class::none;
    if (dynamic_cast<const LocalBranch*>(reference.get()))
        return Class::local;
    if (dynamic_cast<const RemoteBranch*>(reference.get()))
        return Class::remote;
    if (dynamic_cast<const Tag*>(reference.get()))
        return Class::tag;
    if (dynamic_cast<const BisectMark*>(reference.get()))
        return Class::bisect;
    return Class::none;
}

TEST(Reference, MakeClassifiesByPrefix) {
    struct Case {
        QString fullReference;
        Class kind;
        QString name;
    };
    // What follows the prefix is the name, slashes included. "refs/remotes/origin" has a remote
    // but no branch after it and gives nothing, while "refs/remotes/origin/HEAD" is a remote
    // branch like others.
    const Case cases[] = {
        {"refs/heads/feature/x", Class::local, "feature/x"},
        {"refs/tags/release-1", Class::tag, "release-1"},
        {"refs/remotes/origin/main", Class::remote, "origin/main"},
        {"refs/remotes/origin/HEAD", Class::remote, "origin/HEAD"},
        {"refs/remotes/origin", Class::none, ""},
        {"refs/bisect/bad", Class::bisect, "bad"},
        {"HEAD", Class::none, ""},
        {"refs/stash", Class::none, ""},
        {"refs/notes/commits", Class::none, ""},
        // The prefixes are case-sensitive.
        {"refs/Heads/main", Class::none, ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.fullReference.toStdString());
        const auto reference = make(row.fullReference, 7);
        // Stops the test if an expected reference is missing, before the null pointer could be
        // read below. Rows that expect none then leave through the continue.
        ASSERT_EQ(classOf(reference), row.kind);
        if (!reference)
            continue;
        EXPECT_EQ(reference->name(), row.name);
        EXPECT_EQ(reference->fullReference(), row.fullReference);
        EXPECT_EQ(reference->oidHandle(), 7u);
        EXPECT_EQ(reference->committerDate(), kDate);
        EXPECT_EQ(reference->objectName(), row.fullReference);
        EXPECT_EQ(reference->friendlyName(), row.name);
    }
}

TEST(Reference, LocalBranchesKeepActiveAndUpstreamOthersIgnoreThem) {
    const auto local = std::dynamic_pointer_cast<const LocalBranch>(
        make("refs/heads/main", 1, true, "refs/remotes/origin/main"));
    ASSERT_TRUE(local);
    EXPECT_TRUE(local->isActive());
    EXPECT_EQ(local->upstreamFullReference(), "refs/remotes/origin/main");
    EXPECT_EQ(local->upstreamRemote(), "origin");

    struct UpstreamCase {
        std::optional<QString> upstream;
        std::optional<QString> remote;
    };
    // The remote is the part between "refs/remotes/" and the next slash, so "upstream/feature/x"
    // gives "upstream". An upstream that is a local branch, or has no branch part after the
    // remote, gives no value.
    const UpstreamCase upstreams[] = {
        {std::nullopt, std::nullopt},
        {"refs/remotes/upstream/feature/x", "upstream"},
        {"refs/heads/main", std::nullopt},
        {"refs/remotes/origin", std::nullopt},
    };
    for (const UpstreamCase& row : upstreams) {
        const auto branch =
            std::dynamic_pointer_cast<const LocalBranch>(make("refs/heads/x", 1, false, row.upstream));
        EXPECT_EQ(branch->upstreamRemote(), row.remote) << row.upstream.value_or("none").toStdString();
    }

    // The first slash parts remote and short name, so a branch name can hold slashes itself:
    // "origin/feature/x" is "origin" and "feature/x".
    const auto remote = RemoteBranch::make("refs/remotes/origin/feature/x", 3, kDate);
    ASSERT_TRUE(remote);
    EXPECT_EQ(remote->remote(), "origin");
    EXPECT_EQ(remote->shortName(), "feature/x");
    EXPECT_EQ(remote->name(), "origin/feature/x");
    const auto remoteHead = RemoteBranch::make("refs/remotes/origin/HEAD", 3, kDate);
    EXPECT_EQ(remoteHead->shortName(), "HEAD");
}

TEST(Reference, BisectMarksTakeTheirKindFromTheTerm) {
    struct Case {
        QString name;
        BisectMark::Kind kind;
        QString abbreviated;
    };
    // The words good and old make a good mark and skip a skipped one; the other names here count
    // as bad, even "goo". Shortening drops the last 33 characters of a long name: "good-" and
    // forty digits are 45, which leaves the 12 of "good-0123456". Shorter names such as "new" stay
    // whole.
    const Case cases[] = {
        {"bad", BisectMark::Kind::bad, "bad"},
        {"good-" + kId, BisectMark::Kind::good, "good-0123456"},
        {"skip-" + kId, BisectMark::Kind::skip, "skip-0123456"},
        {"old-" + kId, BisectMark::Kind::good, "old-0123456"},
        {"new", BisectMark::Kind::bad, "new"},
        {"fixed-" + kId, BisectMark::Kind::bad, "fixed-0123456"},
        // Exactly 33 characters leave nothing, and nothing is a bad mark.
        {kId.left(33), BisectMark::Kind::bad, ""},
        {"goo", BisectMark::Kind::bad, "goo"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name.toStdString());
        const auto mark = std::dynamic_pointer_cast<const BisectMark>(make("refs/bisect/" + row.name));
        ASSERT_TRUE(mark);
        EXPECT_EQ(mark->name(), row.name);
        EXPECT_EQ(mark->kind(), row.kind);
        EXPECT_EQ(mark->abbreviatedName(), row.abbreviated);
    }
}

TEST(Reference, EqualityLooksAtHandleNameAndForLocalBranchesActiveAndUpstream) {
    struct Case {
        std::shared_ptr<const Reference> left;
        std::shared_ptr<const Reference> right;
        bool equal;
    };
    // Same handle and full reference as the tag it is compared with, but another name and date,
    // neither of which counts for equality.
    const auto otherDate = std::make_shared<Tag>(1, "refs/tags/v1", "another name", QDateTime());
    const Case cases[] = {
        {make("refs/heads/main"), make("refs/heads/main"), true},
        {make("refs/heads/main", 1), make("refs/heads/main", 2), false},
        {make("refs/heads/main"), make("refs/heads/Main"), false},
        {make("refs/heads/main", 1, true), make("refs/heads/main", 1, false), false},
        {make("refs/heads/main", 1, false, "refs/remotes/origin/main"), make("refs/heads/main"), false},
        {make("refs/heads/main", 1, false, "refs/remotes/origin/main"),
         make("refs/heads/main", 1, false, "refs/remotes/origin/main"), true},
        {make("refs/tags/v1"), otherDate, true},
        // A local branch and a reference of another class with the same handle and name.
        {make("refs/heads/main", 1, true), std::make_shared<HeadReference>(1, "refs/heads/main", "x", kDate),
         true},
    };
    for (size_t index = 0; index < std::size(cases); ++index) {
        // Both directions are checked because the mixed pair has to agree whichever side the local
        // branch is on. Its active flag and upstream count only against another local branch.
        EXPECT_EQ(*cases[index].left == *cases[index].right, cases[index].equal) << index;
        EXPECT_EQ(*cases[index].right == *cases[index].left, cases[index].equal) << index;
    }
}

// The default locale belongs to the whole process, so it is set before each test and reset
// afterwards to keep it from reaching other tests. The reset goes to the system locale, not to
// whatever was set before.
class ReferenceOrder : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(ReferenceOrder, CompareTable) {
    struct Case {
        std::shared_ptr<const Reference> left;
        std::shared_ptr<const Reference> right;
        // The order is weak because equivalent references can still differ, as the two tags with
        // unlike names and dates do.
        std::weak_ordering expected;
    };
    // The rows follow the steps of the comparison. The full reference comes first, with digits
    // read as numbers, so 9 is before 10 and heads/zeta before remotes/origin/alpha. Then comes
    // the handle, and for local branches the active flag, inactive first, and the upstream, none
    // first. Upstreams go by character code: "Z" is 90 and comes before "a" at 97, unlike in
    // alphabetical order.
    const Case cases[] = {
        {make("refs/heads/branch-9"), make("refs/heads/branch-10"), std::weak_ordering::less},
        {make("refs/tags/release-10"), make("refs/tags/release-2"), std::weak_ordering::greater},
        {make("refs/heads/zeta"), make("refs/remotes/origin/alpha"), std::weak_ordering::less},
        {make("refs/heads/main", 2), make("refs/heads/main", 1), std::weak_ordering::greater},
        {make("refs/heads/main", 1, true), make("refs/heads/main", 1, false), std::weak_ordering::greater},
        {make("refs/heads/main", 1, false), make("refs/heads/main", 1, false, "refs/remotes/o/main"),
         std::weak_ordering::less},
        {make("refs/heads/main", 1, false, "refs/remotes/o/Z"),
         make("refs/heads/main", 1, false, "refs/remotes/o/a"), std::weak_ordering::less},
        {make("refs/heads/main", 1, false, "refs/remotes/o/a"),
         make("refs/heads/main", 1, false, "refs/remotes/o/a"), std::weak_ordering::equivalent},
        // Only local branches go on past the handle.
        {make("refs/tags/v1", 1), std::make_shared<Tag>(1, "refs/tags/v1", "other", QDateTime()),
         std::weak_ordering::equivalent},
    };
    for (size_t index = 0; index < std::size(cases); ++index)
        EXPECT_EQ(Reference::compare(*cases[index].left, *cases[index].right), cases[index].expected)
            << index;
}

TEST_F(ReferenceOrder, SortingAListPutsNumbersInNumericOrder) {
    std::vector<std::shared_ptr<const Reference>> references;
    for (const char* name : {"refs/heads/branch-10", "refs/tags/v1.10", "refs/heads/branch-9",
                             "refs/tags/v1.9", "refs/remotes/origin/main", "refs/heads/Branch-2"})
        references.push_back(make(name));
    // Comparing full references groups the list into heads, remotes and tags. Plain text order
    // would put branch-10 before branch-9 and v1.10 before v1.9.
    std::stable_sort(references.begin(), references.end(),
                     [](const auto& a, const auto& b) { return Reference::compare(*a, *b) < 0; });
    QStringList names;
    for (const auto& reference : references)
        names.append(reference->fullReference());
    EXPECT_EQ(names, (QStringList{"refs/heads/Branch-2", "refs/heads/branch-9", "refs/heads/branch-10",
                                  "refs/remotes/origin/main", "refs/tags/v1.9", "refs/tags/v1.10"}));
}

TEST(HeadReference, DetachedHeadEntry) {
    // The entry takes the current time as its date, so the clock is read before it is built. The
    // check allows equality because both readings can fall in the same millisecond.
    const QDateTime before = QDateTime::currentDateTime();
    const HeadReference head(42);
    EXPECT_EQ(head.oidHandle(), 42u);
    EXPECT_EQ(head.fullReference(), "HEAD");
    EXPECT_EQ(head.name(), "HEAD");
    EXPECT_GE(head.committerDate(), before);
}

} // namespace
