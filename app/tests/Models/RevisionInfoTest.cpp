/*
 * Checks how one line of five separated fields (id, author name, e-mail, seconds since the epoch,
 * message) becomes a RevisionInfo, and what is logged when the line is rejected. Lines are joined
 * with the parser's own separator, so the tests do not depend on its value.
 */
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Models/RevisionInfo.h"

namespace {

const QString kId = QStringLiteral("0123456789abcdef0123456789abcdef01234567");

QString line(const QStringList& fields) {
    return fields.join(RevisionInfo::separator);
}

TEST(RevisionInfo, ParsesFiveFields) {
    const auto info =
        RevisionInfo::parse(line({kId, "Ada Lovelace", "ada@example.com", "1700000000", "Fix the parser"}));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->sha.hexString(), kId);
    EXPECT_EQ(info->author->name(), "Ada Lovelace");
    EXPECT_EQ(info->author->email(), "ada@example.com");
    EXPECT_EQ(info->authorDate, QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
    EXPECT_EQ(info->message, "Fix the parser");
}

TEST(RevisionInfo, FieldsTable) {
    struct Case {
        QStringList fields;
        std::optional<qint64> seconds;
        QString message;
    };
    // Empty names and e-mails are accepted, and the seconds may carry a sign. 4102444800 is above
    // 2147483647, so it would not survive a signed 32-bit integer.
    const Case cases[] = {
        {{kId, "", "", "0", "m"}, 0, "m"},
        {{kId, "a", "e", "+42", "m"}, 42, "m"},
        {{kId, "a", "e", "-42", "m"}, -42, "m"},
        {{kId, "a", "e", "4102444800", "m"}, 4102444800, "m"},
        // Fields after the fifth are ignored, so a message holding the separator keeps its first part.
        {{kId, "a", "e", "1", "first", "second"}, 1, "first"},
    };
    for (const Case& row : cases) {
        const auto info = RevisionInfo::parse(line(row.fields));
        ASSERT_TRUE(info) << line(row.fields).toStdString();
        EXPECT_EQ(info->authorDate.toSecsSinceEpoch(), row.seconds);
        EXPECT_EQ(info->message, row.message);
        EXPECT_EQ(info->author->name(), row.fields[1]);
    }
    EXPECT_EQ(RevisionInfo::parse(line({kId, "", "", "0", "m"}))->authorDate,
              QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC));
}

TEST(RevisionInfo, RejectedLinesLogWhy) {
    struct Case {
        QString line;
        std::string logged;
    };
    // Each row breaks one thing: four fields instead of five, an upper-case id, an id of 39
    // digits, then dates with a letter, no digits, a lone sign or a leading space. The last date
    // is one more than the largest qint64.
    const Case cases[] = {
        {line({kId, "a", "e", "1"}), "Cannot parse revision info in '"},
        {line({kId.toUpper(), "a", "e", "1", "m"}), "Cannot parse sha in line '"},
        {line({kId.left(39), "a", "e", "1", "m"}), "Cannot parse sha in line '"},
        {line({kId, "a", "e", "12a", "m"}), "Cannot parse date in line '"},
        {line({kId, "a", "e", "", "m"}), "Cannot parse date in line '"},
        {line({kId, "a", "e", "+", "m"}), "Cannot parse date in line '"},
        {line({kId, "a", "e", " 1", "m"}), "Cannot parse date in line '"},
        {line({kId, "a", "e", "9223372036854775808", "m"}), "Cannot parse date in line '"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.line.toStdString());
        // Created anew for each row, so the count of one below covers this parse alone.
        tarn::test::LogCapture log;
        EXPECT_EQ(RevisionInfo::parse(row.line), std::nullopt);
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, spdlog::level::err);
        EXPECT_EQ(lines[0].function, "parse");
        // The table's prefixes end with the opening quote; the rejected line and the closing quote
        // are added here.
        EXPECT_EQ(lines[0].text, row.logged + row.line.toStdString() + "'");
    }
}

} // namespace
