/*
 * Checks the text ByteCountFormatter gives for byte counts under different unit masks, counting
 * styles, locales and value types. Apart from the German case, the formatters built here take the
 * C locale, so the expected strings don't depend on the machine's settings. The last test uses the
 * shared formatter from lfsProgressByteCountFormatter() instead: it records texts on one thread,
 * then compares what eight threads get from the same object.
 */
#include <cstdint>
#include <limits>
#include <thread>
#include <type_traits>
#include <vector>

#include <QLocale>
#include <QVariant>

#include <gtest/gtest.h>

#include "Git/OutputPatterns.h"
#include "Utils/ByteCountFormatter.h"

namespace {

// Nothing in a formatter can be changed after it is made.
static_assert(!std::is_copy_assignable_v<ByteCountFormatter>);
static_assert(!std::is_move_assignable_v<ByteCountFormatter>);
// Callers must get a reference to the one shared object; returning a formatter by value would fail
// the build here.
static_assert(std::is_same_v<decltype(lfsProgressByteCountFormatter()), const ByteCountFormatter&>);

TEST(ByteCountFormatterTest, Texts) {
    struct Case {
        int64_t bytes;
        // A mask of the units the text may use, joined with |. The mask wins over readability:
        // 1,500,000 with only KB stays "1500 KB", and 1,000 with only MB rounds down to "0 MB".
        uint32_t units;
        ByteCountFormatter::CountStyle style;
        const char* text;
    };
    using Style = ByteCountFormatter::CountStyle;
    // KB are whole, MB keep one decimal and GB two, with trailing zeros dropped: 1,499 gives 1 KB,
    // 1,500 gives 2 KB, and 2,000,000 gives 2 MB, not 2.0 MB. The unit must be settled after
    // rounding, as 999,999 would otherwise read 1000 KB. The binary style divides by 1,024 per
    // step, so 1,572,864 / 1,048,576 is 1.5 MB. The smallest int64_t has its own row because its
    // negation doesn't fit the type.
    const std::vector<Case> cases{
        {0, ByteCountFormatter::useDefault, Style::file, "0 bytes"},
        {1, ByteCountFormatter::useDefault, Style::file, "1 byte"},
        {999, ByteCountFormatter::useDefault, Style::file, "999 bytes"},
        {1000, ByteCountFormatter::useDefault, Style::file, "1 KB"},
        {1499, ByteCountFormatter::useDefault, Style::file, "1 KB"},
        {1500, ByteCountFormatter::useDefault, Style::file, "2 KB"},
        {999'999, ByteCountFormatter::useDefault, Style::file, "1 MB"},
        {1'500'000, ByteCountFormatter::useDefault, Style::file, "1.5 MB"},
        {2'000'000, ByteCountFormatter::useDefault, Style::file, "2 MB"},
        {1'234'567'890, ByteCountFormatter::useDefault, Style::file, "1.23 GB"},
        {5'000'000'000'000, ByteCountFormatter::useDefault, Style::file, "5 TB"},
        {-2048, ByteCountFormatter::useDefault, Style::file, "-2 KB"},
        {std::numeric_limits<int64_t>::min(), ByteCountFormatter::useDefault, Style::file, "-9.22 EB"},
        {1024, ByteCountFormatter::useDefault, Style::memory, "1 KB"},
        {1'572'864, ByteCountFormatter::useDefault, Style::binary, "1.5 MB"},
        {1000, ByteCountFormatter::useAll, Style::file, "1 KB"},
        {1'500'000, ByteCountFormatter::useKB, Style::file, "1500 KB"},
        {1000, ByteCountFormatter::useMB, Style::file, "0 MB"},
        {3'000'000, ByteCountFormatter::useBytes | ByteCountFormatter::useGB, Style::file, "3000000 bytes"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.bytes);
        const ByteCountFormatter formatter(testCase.units, testCase.style, QLocale::c());
        EXPECT_EQ(formatter.stringFromByteCount(testCase.bytes), QString::fromUtf8(testCase.text));
    }
}

TEST(ByteCountFormatterTest, NumbersAndOtherValues) {
    const ByteCountFormatter formatter(ByteCountFormatter::useAll, ByteCountFormatter::CountStyle::file,
                                       QLocale::c());
    EXPECT_EQ(formatter.stringForObjectValue(QVariant::fromValue<qint64>(2048)), QStringLiteral("2 KB"));
    EXPECT_EQ(formatter.stringForObjectValue(QVariant(7)), QStringLiteral("7 bytes"));
    EXPECT_EQ(formatter.stringForObjectValue(QVariant(1500.9)), QStringLiteral("2 KB"));
    // The largest quint64 doesn't fit int64_t. It is held at the signed maximum,
    // 9,223,372,036,854,775,807, where a plain cast would wrap to -1.
    EXPECT_EQ(
        formatter.stringForObjectValue(QVariant::fromValue<quint64>(std::numeric_limits<quint64>::max())),
        QStringLiteral("9.22 EB"));
    // Text is not parsed, even when it holds a number.
    EXPECT_EQ(formatter.stringForObjectValue(QVariant(QStringLiteral("2048"))), std::nullopt);
    EXPECT_EQ(formatter.stringForObjectValue(QVariant()), std::nullopt);
    // NaN has to be caught before any conversion to an integer, which C++ leaves undefined for it.
    EXPECT_EQ(formatter.stringForObjectValue(QVariant(std::numeric_limits<double>::quiet_NaN())),
              std::nullopt);
}

TEST(ByteCountFormatterTest, TheLocaleGivesTheDigits) {
    const ByteCountFormatter german(ByteCountFormatter::useDefault, ByteCountFormatter::CountStyle::file,
                                    QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german.stringFromByteCount(1'500'000), QStringLiteral("1,5 MB"));
    EXPECT_EQ(german.stringFromByteCount(1'250'000'000), QStringLiteral("1,25 GB"));
}

// One formatter serves every thread at once, as the LFS progress of several transfers does.
TEST(ByteCountFormatterTest, OneSharedFormatterServesAllThreads) {
    const ByteCountFormatter& shared = lfsProgressByteCountFormatter();
    std::vector<int64_t> sizes;
    // Gives 1, 10, 73, 514 and so on, 15 sizes up to about 1.02 TB, so the threads pass through
    // each unit from bytes to TB.
    for (int64_t size = 1; size < 4'000'000'000'000; size = size * 7 + 3)
        sizes.push_back(size);
    std::vector<QString> expected;
    for (int64_t size : sizes)
        expected.push_back(shared.stringFromByteCount(size));

    // All eight lists exist before the first thread starts. The outer vector never grows
    // afterwards, so each thread's reference stays valid, and as each writes only its own list no
    // lock is needed.
    std::vector<std::vector<QString>> results(8);
    std::vector<std::thread> threads;
    for (auto& result : results) {
        threads.emplace_back([&sizes, &result] {
            for (int round = 0; round < 50; ++round) {
                for (int64_t size : sizes)
                    result.push_back(lfsProgressByteCountFormatter().stringFromByteCount(size));
            }
        });
    }
    // The threads hold references to sizes and results, so they must end before either is read
    // below or destroyed.
    for (std::thread& thread : threads)
        thread.join();
    for (const auto& result : results) {
        // Each round appends the sizes in order, 15 * 50 = 750 texts, so index 17 belongs to size
        // 17 % 15 = 2.
        ASSERT_EQ(result.size(), sizes.size() * 50);
        for (size_t index = 0; index < result.size(); ++index)
            ASSERT_EQ(result[index], expected[index % sizes.size()]);
    }
    EXPECT_EQ(shared.allowedUnits(), ByteCountFormatter::useAll);
}

} // namespace
