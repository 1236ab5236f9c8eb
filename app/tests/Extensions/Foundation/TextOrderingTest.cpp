/*
 * Compares two text orders: localizedNumericCompare, for lists shown to people, and
 * plainTextCompare, which must match the byte order of UTF-8. The fixture fixes the default locale
 * for each test, as neither function is handed one. The tests check single pairs, whole sorted
 * lists, a difference at every position of a text, and sorting on several threads at once.
 */
#include <algorithm>
#include <thread>
#include <vector>

#include <QLocale>
#include <QStringList>

#include <gtest/gtest.h>

#include "Extensions/Foundation/TextOrdering.h"

namespace {

// Sets US English before each test; afterwards the default becomes the system locale, not whatever
// was set before.
class TextOrdering : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(TextOrdering, LocalizedOrderComparesDigitRunsAsNumbers) {
    struct Case {
        const char16_t* left;
        const char16_t* right;
        Qt::CaseSensitivity caseSensitivity;
        // A weak ordering fits because texts that differ, such as "origin" and "Origin" without
        // case, can still rank as equivalent.
        std::weak_ordering expected;
    };
    // By characters "branch-10" would come first, as '1' is below '9'; read as numbers, 9 is below
    // 10. "main" precedes "Main" here, the reverse of their byte order.
    const Case cases[] = {
        {u"branch-9", u"branch-10", Qt::CaseSensitive, std::weak_ordering::less},
        {u"release-2", u"release-10", Qt::CaseSensitive, std::weak_ordering::less},
        {u"refs/heads/v1.10", u"refs/heads/v1.9", Qt::CaseSensitive, std::weak_ordering::greater},
        {u"alpha", u"Beta", Qt::CaseSensitive, std::weak_ordering::less},
        {u"main", u"main", Qt::CaseSensitive, std::weak_ordering::equivalent},
        {u"main", u"Main", Qt::CaseSensitive, std::weak_ordering::less},
        {u"origin", u"Origin", Qt::CaseInsensitive, std::weak_ordering::equivalent},
        {u"\u00e9t\u00e9", u"ezz", Qt::CaseSensitive, std::weak_ordering::less},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(QString::fromUtf16(row.left).toStdString() + " / " +
                     QString::fromUtf16(row.right).toStdString());
        EXPECT_EQ(localizedNumericCompare(QStringView(row.left), QStringView(row.right), row.caseSensitivity),
                  row.expected);
    }
}

TEST_F(TextOrdering, PlainOrderIsTheByteOrderOfUtf8) {
    // Names the library sorts by their bytes: the application must walk them in the same order.
    QStringList names;
    for (const char16_t* name :
         {u"refs/heads/Main", u"refs/heads/feature", u"refs/heads/feature-x", u"refs/heads/feature/x",
          u"refs/heads/main", u"refs/heads/release-10", u"refs/heads/release-2", u"refs/heads/\u00e9t\u00e9",
          u"refs/heads/\uffee", u"refs/heads/\U0001F600"})
        names.append(QString::fromUtf16(name));
    // Each name is converted to UTF-8 and compared as bytes, which gives the reference order
    // without using the function under test.
    QStringList byBytes = names;
    std::sort(byBytes.begin(), byBytes.end(),
              [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
    QStringList plain = names;
    // The names above are already listed in byte order. Without the reversal, a comparison that
    // called everything equal could leave them in place and pass.
    std::reverse(plain.begin(), plain.end());
    std::sort(plain.begin(), plain.end(),
              [](const QString& a, const QString& b) { return plainTextCompare(a, b) < 0; });
    EXPECT_EQ(plain, byBytes);
    // UTF-16 order would put the emoji (surrogates) before U+FFEE.
    EXPECT_LT(QString::fromUtf16(u"\U0001F600"), QString::fromUtf16(u"\uffee"));
    // In UTF-16 the emoji starts with the unit D83D, below FFEE. In UTF-8 it starts with the byte
    // F0, above the EF of U+FFEE, so it has to rank higher.
    EXPECT_EQ(plainTextCompare(u"\U0001F600", u"\uffee"), std::strong_ordering::greater);
    EXPECT_EQ(plainTextCompare(u"main", u"main"), std::strong_ordering::equal);
    EXPECT_EQ(plainTextCompare(u"main", u"main2"), std::strong_ordering::less);

    // Wherever in a long text the first difference falls, it decides, in code point order.
    const QString common = QStringLiteral("refs/heads/feature/");
    // The common text has 19 characters, so the difference is tried at 20 places, from before the
    // first character to after the last.
    for (qsizetype at = 0; at <= common.size(); ++at) {
        // U+E000 lies just above the surrogate range: as a unit it exceeds D83D, as a code point
        // it is below 1F600. Comparing bare units would therefore give the wrong answer at every
        // position.
        QString low = common.left(at) + QChar(0xE000) + common.mid(at);
        QString high = common.left(at) + QChar(QChar::highSurrogate(0x1F600)) +
                       QChar(QChar::lowSurrogate(0x1F600)) + common.mid(at);
        EXPECT_EQ(plainTextCompare(low, high), std::strong_ordering::less) << at;
        EXPECT_EQ(plainTextCompare(high, low), std::strong_ordering::greater) << at;
        EXPECT_EQ(plainTextCompare(common.left(at) + u'a', common.left(at) + u'b'),
                  std::strong_ordering::less)
            << at;
        // A proper prefix ranks lower; at the last position the prefix is the whole text and both
        // are equal.
        EXPECT_EQ(plainTextCompare(common, common.left(at)),
                  at == common.size() ? std::strong_ordering::equal : std::strong_ordering::greater)
            << at;
    }
}

TEST_F(TextOrdering, EachThreadComparesWithItsOwnCollator) {
    const QStringList names = {"branch-10", "branch-9", "Branch-1", "branch-100",
                               "alpha",     "beta-2",   "beta-11"};
    // Sorts a fresh copy on each call, so threads share the names for reading and nothing else.
    const auto sorted = [&] {
        QStringList copy = names;
        std::stable_sort(copy.begin(), copy.end(), [](const QString& a, const QString& b) {
            return localizedNumericCompare(a, b) < 0;
        });
        return copy;
    };
    // "Branch-1" stands before "branch-9" because the number decides before the difference in case
    // does.
    const QStringList expected = {"alpha",    "beta-2",    "beta-11",   "Branch-1",
                                  "branch-9", "branch-10", "branch-100"};
    EXPECT_EQ(sorted(), expected);
    // All four slots exist before a thread starts. Each thread writes its own slot, and the vector
    // never moves them.
    std::vector<QStringList> results(4);
    std::vector<std::thread> threads;
    for (QStringList& result : results)
        threads.emplace_back([&] {
            // Repeating the sort makes it likely that the threads really overlap; the last round's
            // list is what gets checked.
            for (int round = 0; round < 200; ++round)
                result = sorted();
        });
    // The results may be read only after the joins, when no thread writes to them.
    for (std::thread& thread : threads)
        thread.join();
    for (const QStringList& result : results)
        EXPECT_EQ(result, expected);
}

TEST_F(TextOrdering, TheCLocaleStillComparesDigitRunsAsNumbers) {
    // Replaces the locale set by the fixture. A plain character comparison would put "Untitled 10"
    // first, as '1' is below '2'.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(localizedNumericCompare(u"Untitled 2", u"Untitled 10"), std::weak_ordering::less);
    EXPECT_EQ(localizedNumericCompare(u"untitled 2", u"Untitled 10", Qt::CaseInsensitive),
              std::weak_ordering::less);
}

} // namespace
