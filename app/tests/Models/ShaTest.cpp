/*
 * Checks the parsing, formatting, ordering and hashing of commit ids, their conversion to the
 * library's form, and the two kinds of head. There are two ways to parse: fromHexString() is
 * strict and returns an optional, while parsing() takes either letter case, ignores what follows
 * the id and answers with the zero id when it cannot read one. Most cases start from the id of
 * git's empty tree and alter it.
 */
#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

#include "Extensions/Bt/BtOid.h"
#include "Models/Head.h"
#include "Models/Sha.h"

namespace {

constexpr const char* kEmptyTree = "4b825dc642cb6eb9a060e54bf8d69288fbee4904";

TEST(Sha, StrictParsingAcceptsOnlyFortyLowerCaseDigits) {
    struct Case {
        QString text;
        bool parses;
    };
    // Each rejected row changes one thing: letter case, a length of 39 or 41, a letter that is no
    // hex digit, a space in front, or no text at all. Forty zeros are well formed, so the strict
    // parser does not treat the zero id as a failure.
    const Case cases[] = {
        {kEmptyTree, true},
        {QString(kEmptyTree).toUpper(), false},
        {QString(kEmptyTree).left(39), false},
        {QString(kEmptyTree) + "0", false},
        {QString(kEmptyTree).replace(17, 1, "g"), false},
        {QString(kEmptyTree).replace(0, 1, " "), false},
        {QString(40, u'0'), true},
        {QString(), false},
    };
    for (const Case& row : cases)
        EXPECT_EQ(Sha::fromHexString(row.text).has_value(), row.parses) << row.text.toStdString();
    // A slice of a line parses like a whole text.
    const QString line = QStringLiteral("pick %1 subject").arg(kEmptyTree);
    // "pick " takes five characters, so the slice from 5 is exactly the id.
    EXPECT_EQ(Sha::fromHexString(QStringView(line).mid(5, 40)), Sha::emptyTree());
}

TEST(Sha, TrustedParsingReadsEitherCaseAndNeverReadsPastTheText) {
    EXPECT_EQ(Sha::parsing(QString(kEmptyTree).toUpper()), Sha::emptyTree());
    EXPECT_EQ(Sha::parsing(std::string_view(kEmptyTree)), Sha::emptyTree());
    // Only the first 40 characters count.
    EXPECT_EQ(Sha::parsing(QString(kEmptyTree) + " refs/heads/main"), Sha::emptyTree());
    EXPECT_TRUE(Sha::parsing(QString(kEmptyTree).left(39)).isZero());
    // The remaining digits do follow in memory, so a parser that ignored the view's length would
    // read the full id and fail this check.
    EXPECT_TRUE(Sha::parsing(std::string_view(kEmptyTree, 12)).isZero());
    EXPECT_TRUE(Sha::parsing(QString(kEmptyTree).replace(3, 1, "x")).isZero());
}

TEST(Sha, WordsTextsAndTheLibraryForm) {
    const Sha tree = Sha::emptyTree();
    EXPECT_EQ(tree.hexString(), kEmptyTree);
    EXPECT_EQ(tree.shortHexString(), "4b825dc");
    // The 40 digits are split into 32-bit words of eight digits each, s0 holding the first eight
    // and s4 the last, with the leading digit in the highest bits.
    EXPECT_EQ(tree.s0, 0x4b825dc6u);
    EXPECT_EQ(tree.s4, 0xfbee4904u);

    const Sha zero = *Sha::fromHexString(QString(40, u'0'));
    EXPECT_EQ(zero, Sha{});
    EXPECT_EQ(zero.hexString(), QString(40, u'0'));
    EXPECT_EQ(zero.shortHexString(), "0000000");

    // Leading zeros stay.
    const Sha leading = *Sha::fromHexString(u"00000fff00000000000000000000000000000001");
    // Each word has to be padded to eight digits: 0x00000fff printed plainly would be "fff" and
    // shift everything after it.
    EXPECT_EQ(leading.hexString(), "00000fff00000000000000000000000000000001");
    EXPECT_EQ(leading.shortHexString(), "00000ff");

    const BtOid oid = toBtOid(tree);
    EXPECT_EQ(oid.s0, tree.s0);
    EXPECT_EQ(oid.s3, tree.s3);
    EXPECT_EQ(shaFromBtOid(oid), tree);
}

TEST(Sha, OrderFollowsTheHexTextsAndTheHashOnlyTheFirstWord) {
    // Listed in ascending order, with differences in the first, second and last words. The two ids
    // starting with f have the top bit set, so comparing words as signed numbers would put them
    // before the others.
    const QString ids[] = {
        "0000000100000000000000000000000000000000", "00000001000000000000000000000000000000ff",
        "00000001000000010000000000000000000000aa", "0000000f00000000000000000000000000000000",
        "fffffffe00000000000000000000000000000000", "ffffffff00000000000000000000000000000000",
    };
    for (size_t i = 0; i < std::size(ids); ++i) {
        for (size_t j = 0; j < std::size(ids); ++j) {
            const Sha left = *Sha::fromHexString(ids[i]);
            const Sha right = *Sha::fromHexString(ids[j]);
            // compare() returns an int whose sign alone matters; comparing it with 0 turns it into
            // an ordering that can be matched with that of the ids.
            EXPECT_EQ(left <=> right, ids[i].compare(ids[j]) <=> 0) << i << " " << j;
            EXPECT_EQ(left == right, i == j);
        }
    }
    const Sha a = *Sha::fromHexString(ids[0]);
    const Sha b = *Sha::fromHexString(ids[1]);
    EXPECT_NE(a, b);
    // These two ids differ only in the last word, so they collide by design and a hash container
    // has to tell them apart by equality.
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_EQ(std::hash<Sha>{}(a), std::hash<Sha>{}(b));
}

TEST(Head, TextEqualityAndHash) {
    const Head detached = Head::detachedHead(Sha::emptyTree());
    const Head symbolic = Head::reference("refs/heads/main");
    EXPECT_EQ(detached.kind(), Head::Kind::detachedHead);
    EXPECT_EQ(detached.text(), kEmptyTree);
    EXPECT_EQ(detached.sha(), Sha::emptyTree());
    // A head holds either an id or a reference name, and the accessor for the other one is empty.
    EXPECT_EQ(detached.referenceName(), std::nullopt);
    EXPECT_EQ(symbolic.kind(), Head::Kind::reference);
    EXPECT_EQ(symbolic.text(), "refs/heads/main");
    EXPECT_EQ(symbolic.referenceName(), "refs/heads/main");
    EXPECT_EQ(symbolic.sha(), std::nullopt);
    EXPECT_EQ(symbolic, Head::reference("refs/heads/main"));
    EXPECT_NE(symbolic, Head::reference("refs/heads/Main"));
    EXPECT_NE(detached, Head::detachedHead(Sha{}));
    EXPECT_EQ(qHash(detached), qHash(Head::detachedHead(Sha::emptyTree())));
    // The third head is a separate object equal to the first, so the set keeps two.
    QSet<Head> heads{detached, symbolic, Head::detachedHead(Sha::emptyTree())};
    EXPECT_EQ(heads.size(), 2);
}

} // namespace
