// The copy texts of commits: leading zeros kept in every word and in the short id, lines joined with a
// line feed and none after the last, nothing at all for no commits.

#include <gtest/gtest.h>

#include "Models/RevisionClipboardText.h"

namespace {

Revision revision(const char16_t* hex, const char* message) {
    return Revision(*Sha::fromHexString(hex), 0,
                    RevisionHeader{nullptr, {}, QString::fromLatin1(message), false, {}});
}

} // namespace

TEST(RevisionClipboardTextTest, EveryIdKeepsItsLeadingZerosAndLinesHaveNoFinalFeed) {
    const std::vector<Revision> revisions{
        revision(u"00000abc0000000100000002000000030000000f", "First"),
        revision(u"fedcba9876543210fedcba9876543210fedcba98", "Second: more")};
    EXPECT_EQ(
        revisionIdLines(revisions),
        QStringLiteral("00000abc0000000100000002000000030000000f\nfedcba9876543210fedcba9876543210fedcba98"));
    EXPECT_EQ(revisionSummaryLines(revisions), QStringLiteral("00000ab - First\nfedcba9 - Second: more"));
    EXPECT_EQ(revisionIdLines({}), QString());
    EXPECT_EQ(revisionSummaryLines({}), QString());
}
