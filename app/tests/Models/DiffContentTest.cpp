/*
 * Checks how the two commit ids are read from the index line of a combined submodule diff, and
 * which kind of diff target a list of selected commits turns into. Both tests name commits by one
 * repeated digit, so an expected id can be told at sight from its neighbours.
 */
#include <gtest/gtest.h>

#include "Models/DiffContent.h"
#include "Models/RevisionDiffTarget.h"

namespace {

// The parsed result is dereferenced unchecked, so digit has to be a hexadecimal character;
// sha('a') is the id of forty a's.
Sha sha(char digit) {
    return *Sha::fromHexString(QString(40, QLatin1Char(digit)));
}

TEST(DiffContentTest, SubmoduleMergeShas) {
    const QString a(40, 'a');
    const QString b(40, 'b');
    // The refused rows hold two index lines, upper-case digits, a first id of 39 digits, one of 41
    // digits, and no ids.
    const struct {
        QString text;
        bool found;
    } cases[] = {
        {"diff --cc sub\nindex " + a + "," + b + "..0000000000000000000000000000000000000000\n", true},
        {"index " + a + "," + b + "\nindex " + a + "," + b + "\n", false},
        {"index " + a.toUpper() + "," + b.toUpper() + "\n", false},
        {"index " + a.left(39) + "," + b + "\n", false},
        {"index a" + a + "," + b + "\n", false},
        {"no ids at all", false},
    };
    for (const auto& entry : cases) {
        const UnmergedDiffContent content(nullptr, nullptr, entry.text,
                                          UnmergedDiffContent::ContentType::submodule);
        const auto shas = parseSubmoduleMergeShas(content);
        // A mismatch ends the whole test here, so the ids below are compared only for a row that
        // was meant to yield them.
        ASSERT_EQ(shas.has_value(), entry.found) << entry.text.toStdString();
        if (shas) {
            EXPECT_EQ(shas->first, sha('a'));
            EXPECT_EQ(shas->second, sha('b'));
        }
    }
}

TEST(DiffContentTest, TargetsOfASelection) {
    // An empty selection gives a null pointer rather than an empty target, so a caller has to test
    // for it.
    EXPECT_EQ(RevisionDiffTarget::fromSelection({}), nullptr);
    const auto one = RevisionDiffTarget::fromSelection({sha('1')});
    ASSERT_NE(dynamic_cast<const RevisionDiffTarget::Revision*>(one.get()), nullptr);
    EXPECT_EQ(one->sha(), sha('1'));

    // The first selected commit is the end even when it is the older one.
    const auto two = RevisionDiffTarget::fromSelection({sha('1'), sha('2')});
    // The cast only borrows the object; the smart pointer above must outlive it.
    const auto* range = dynamic_cast<const RevisionDiffTarget::Range*>(two.get());
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->sha(), sha('1'));
    EXPECT_EQ(range->src(), sha('2'));

    // From three commits on, the order of selection is kept unsorted, and sha() answers with the
    // first one, here 3.
    const auto three = RevisionDiffTarget::fromSelection({sha('3'), sha('1'), sha('2')});
    const auto* multiple = dynamic_cast<const RevisionDiffTarget::MultipleRevisions*>(three.get());
    ASSERT_NE(multiple, nullptr);
    EXPECT_EQ(multiple->sha(), sha('3'));
    EXPECT_EQ(multiple->allShas(), (std::vector<Sha>{sha('3'), sha('1'), sha('2')}));
}

} // namespace
