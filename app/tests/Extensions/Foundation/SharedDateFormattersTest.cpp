/*
 * Checks that the date texts hold the right parts and that autostash messages end in such a text.
 * The expected tail comes from the same formatter as the message, so no month name or day order is
 * spelled out here. Fixed dates are passed in, which keeps the results apart from the clock.
 */
#include <gtest/gtest.h>

#include "Extensions/Foundation/SharedDateFormatters.h"
#include "Git/Commands/Operations/LocalChangesOperation.h"

TEST(SharedDateFormattersTest, DateAndTimeTextsCarryTheirParts) {
    const QDateTime date(QDate(2026, 3, 4), QTime(17, 6));
    const QString withTime = mediumDateShortTimeText(date);
    const QString dateOnly = mediumDateText(date);
    EXPECT_TRUE(dateOnly.contains(QStringLiteral("2026"))) << dateOnly.toStdString();
    EXPECT_TRUE(withTime.startsWith(dateOnly + QStringLiteral(", "))) << withTime.toStdString();
    // Just the minutes are looked for, since 17 may be shown as 5 on a 12-hour clock.
    EXPECT_TRUE(withTime.contains(QStringLiteral("06"))) << withTime.toStdString();
    // One minute later is 17:07 on the same day: the time text must change and the date text must
    // not.
    EXPECT_NE(mediumDateShortTimeText(date.addSecs(60)), withTime);
    EXPECT_EQ(mediumDateText(date.addSecs(60)), dateOnly);
}

TEST(SharedDateFormattersTest, AutostashMessagesOfSwitches) {
    const QDateTime now(QDate(2026, 3, 4), QTime(5, 6));
    const QString when = mediumDateShortTimeText(now);
    EXPECT_EQ(LocalChangesOperation::switchAutostashMessage(QStringLiteral("main"), QStringLiteral("topic"),
                                                            false, now),
              QStringLiteral("Autostash. Switch from 'main' to 'topic' ") + when);
    EXPECT_EQ(LocalChangesOperation::switchAutostashMessage(QStringLiteral("main"),
                                                            QStringLiteral("release-2"), true, now),
              QStringLiteral("Autostash. Switch from 'main' to 'release-2' (detached HEAD) ") + when);
    // An unborn branch has no name.
    EXPECT_TRUE(LocalChangesOperation::switchAutostashMessage(QString(), QStringLiteral("x"), false, now)
                    .startsWith(QStringLiteral("Autostash. Switch from '' to 'x' ")));
}
