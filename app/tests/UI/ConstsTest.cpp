#include <QFontDatabase>
#include <QFontInfo>

#include "AppTestSupport.h"
#include "Git/GitConsts.h"
#include "IsolatedProfile.h"
#include "Models/HostingServiceConsts.h"
#include "Platform/FolderConsts.h"
#include "Services/DesignConsts.h"
#include "UI/Consts.h"

namespace {

TEST(ConstsTest, AddressesAreAbsoluteAndMadeOnce) {
    for (const QUrl* url :
         {&Consts::websiteUrl(), &Consts::issueTrackerUrl(), &Consts::leanBranchingHelpUrl(),
          &Consts::socialMediaUrl(), &Consts::gitHubProfileSettingsUrl(),
          &Consts::Services::bitbucketWebUrl(), &Consts::Services::gitHubWebUrl(),
          &Consts::Services::gitLabWebUrl(), &Consts::Services::Api::bitbucketApiUrl(),
          &Consts::Services::Api::gitHubApiUrl(), &Consts::Services::Api::gitLabApiUrl()}) {
        EXPECT_TRUE(url->isValid()) << url->toString().toStdString();
        EXPECT_FALSE(url->isRelative()) << url->toString().toStdString();
        EXPECT_EQ(url->scheme(), "https");
    }
    EXPECT_EQ(&Consts::websiteUrl(), &Consts::websiteUrl());
    EXPECT_EQ(Consts::gitHubProfileSettingsUrl().toString(), "https://github.com/settings/profile");
    EXPECT_EQ(Consts::Services::Api::gitLabApiUrl(), Consts::Services::gitLabWebUrl());
}

TEST(ConstsTest, ProgramsOfAPackageManager) {
    EXPECT_EQ(Consts::Git::brewGitPath(), "/home/linuxbrew/.linuxbrew/bin/git");
    EXPECT_EQ(Consts::Git::gpgSearchPaths(),
              QStringList({"/home/linuxbrew/.linuxbrew/bin/gpg", "/usr/local/bin/gpg", "/usr/bin/gpg"}));
}

TEST(ConstsTest, FontsUseTheSystemFontsAtTheirSizes) {
    using namespace Consts::Design;
    const QString system = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    EXPECT_EQ(digitsFont().family(), system);
    EXPECT_EQ(digitsFont().pointSizeF(), 13.0);
    EXPECT_EQ(digitsHeavyFont().weight(), QFont::Black);
    EXPECT_EQ(tableFont().pointSizeF(), 12.0);
    EXPECT_EQ(tableSmallFont().pointSizeF(), 10.0);
    EXPECT_EQ(tableSemiboldFont().weight(), QFont::DemiBold);
    EXPECT_EQ(tableBoldFont().weight(), QFont::Bold);
    EXPECT_EQ(editorFont().family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    EXPECT_EQ(editorFont().pointSizeF(), 11.0);
}

TEST(ConstsTest, Palettes) {
    using namespace Consts::Design;
    ASSERT_EQ(graphColors().size(), 13u);
    EXPECT_EQ(graphColors().front(), QColor(255, 149, 2));
    EXPECT_EQ(graphColors()[7], QColor(142, 142, 145));
    EXPECT_EQ(graphColors().back(), QColor(255, 111, 97));
    for (const QColor& color : graphColors())
        EXPECT_EQ(color.alpha(), 255);
    ASSERT_EQ(avatarColorPairs().size(), 5u);
    EXPECT_EQ(avatarColorPairs()[0], std::make_pair(QColor(55, 159, 239), QColor(117, 212, 250)));
    EXPECT_EQ(avatarColorPairs()[4], std::make_pair(QColor(88, 202, 107), QColor(170, 220, 145)));
}

TEST(ConstsTest, FoldersFollowTheXdgFolders) {
    tarn::test::IsolatedProfile profile;
    EXPECT_EQ(Consts::Folders::applicationSupport(), profile.folder("data") + "/Tarn");
    EXPECT_EQ(Consts::Folders::configuration(), profile.folder("config") + "/Tarn");
    EXPECT_EQ(Consts::Folders::logs(), profile.folder("state") + "/Tarn");
    // A relative XDG_STATE_HOME is ignored, as the XDG rules say.
    qputenv("XDG_STATE_HOME", "relative/state");
    EXPECT_EQ(Consts::Folders::logs(), QDir::homePath() + "/.local/state/Tarn");
}

} // namespace
