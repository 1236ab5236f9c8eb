#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <QTest>

#include <gtest/gtest.h>

#include "Screenshot.h"
#include "UI/SmallWindows/AboutController.h"

namespace {

TEST(AboutWindowTest, VersionLineFollowsTheVersion) {
    AboutController about;
    about.setVersion(QStringLiteral("2.1"));
    EXPECT_FALSE(about.versionTextField->isHidden());
    EXPECT_EQ(about.versionTextField->text(), QStringLiteral("Version 2.1"));
    EXPECT_TRUE(about.copyrightLabel->text().contains(QString::number(QDate::currentDate().year())));
    EXPECT_TRUE(about.websiteTextField->showsLink());
    about.show();
    tarn::test::saveScreenshot(about, QStringLiteral("AboutWindow"));
    about.setVersion(QString());
    EXPECT_TRUE(about.versionTextField->isHidden());
}

TEST(AboutWindowTest, LegalLabelOpensTheLegalSheetUntilItEnds) {
    AboutController about;
    about.show();
    about.referenceTextFieldClicked(about.copyrightLabel);
    EXPECT_EQ(about.legalInfoController(), nullptr);

    QTest::mouseClick(about.legalReferenceLabel, Qt::LeftButton, {},
                      about.legalReferenceLabel->textRect().center());
    LegalInfoController* legal = about.legalInfoController();
    ASSERT_NE(legal, nullptr);
    EXPECT_EQ(legal->parentWidget(), &about);
    EXPECT_TRUE(legal->isVisible());
    EXPECT_EQ(legal->legalInfoTextView->toPlainText(), legalInfoText());
    // The notices name every library the program is linked with.
    for (const char* library :
         {"Qt 6", "spdlog", "{fmt}", "toml++", "MD4C", "JSON for Modern C++", "oneTBB", "OpenSSL", "ICU",
          "PCRE2", "zlib", "Hunspell", "libsecret", "GLib", "Chart.js", "Bootstrap"})
        EXPECT_TRUE(legalInfoText().contains(QLatin1String(library))) << library;
    tarn::test::saveScreenshot(*legal, QStringLiteral("LegalWindow"));
    legal->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(about.legalInfoController(), nullptr);
}

TEST(AboutWindowTest, LegalTextIsTheFileOrEmpty) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Legal"));
    EXPECT_TRUE(legalInfoText(path).isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Notices\nÄ line\n");
    file.close();
    EXPECT_EQ(legalInfoText(path), QStringLiteral("Notices\nÄ line\n"));
}

} // namespace
