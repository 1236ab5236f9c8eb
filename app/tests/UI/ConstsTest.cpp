/*
 * Checks the application's fixed values: web addresses, git and gpg paths, fonts, colours and the
 * folders it keeps its data in. Values that depend on the machine, such as the system font
 * families and the home folder, are asked from Qt while the test runs, so the tests compare
 * against the same source as the code. The constants are returned by reference, and two tests
 * compare addresses to prove that repeated calls give one object. Only the folder test changes its
 * surroundings, through an isolated profile and the environment.
 */
#include <set>

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>

#include "AppTestSupport.h"
#include "Git/GitConsts.h"
#include "Git/GitInstanceType.h"
#include "IsolatedProfile.h"
#include "Models/HostingServiceConsts.h"
#include "Platform/FolderConsts.h"
#include "Services/DesignConsts.h"
#include "Services/Hosting/AvatarManager.h"
#include "UI/Consts.h"

namespace {

// The loop holds pointers to the returned references, so a new address only has to join the list
// to get the same three checks. The text of a failing address is printed, since the loop alone
// would not tell which one failed.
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
    // Compares addresses, not values: two calls have to give the very same object.
    EXPECT_EQ(&Consts::websiteUrl(), &Consts::websiteUrl());
    EXPECT_EQ(Consts::gitHubProfileSettingsUrl().toString(), "https://github.com/settings/profile");
    // For GitLab the API address and the web address are equal, unlike a setup with a host of its
    // own for the API.
    EXPECT_EQ(Consts::Services::Api::gitLabApiUrl(), Consts::Services::gitLabWebUrl());
}

// The package manager's git is the one the brew git instance runs, and its gpg lies beside it; every
// gpg looked for is an absolute path to a program named gpg, each looked for once.
TEST(ConstsTest, ProgramsOfAPackageManager) {
    EXPECT_EQ(Consts::Git::brewGitPath(), "/home/linuxbrew/.linuxbrew/bin/git");
    EXPECT_EQ(Consts::Git::gpgSearchPaths(),
              QStringList({"/home/linuxbrew/.linuxbrew/bin/gpg", "/usr/local/bin/gpg", "/usr/bin/gpg"}));
    EXPECT_EQ(GitInstanceType::brew().gitPath(), Consts::Git::brewGitPath());
    // Compares the folders alone, so the first gpg in the search order is the one beside the
    // package manager's git.
    EXPECT_EQ(QFileInfo(Consts::Git::gpgSearchPaths().front()).path(),
              QFileInfo(Consts::Git::brewGitPath()).path());
    for (const QString& gpg : Consts::Git::gpgSearchPaths()) {
        EXPECT_TRUE(QFileInfo(gpg).isAbsolute()) << gpg.toStdString();
        EXPECT_EQ(QFileInfo(gpg).fileName(), "gpg");
        EXPECT_EQ(Consts::Git::gpgSearchPaths().count(gpg), 1);
    }
}

// Sizes are compared exactly, while families are compared with what Qt reports for this machine,
// because the system fonts differ between desktops.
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
    // What the lists rely on: the small font is smaller, each heavier font really heavier, and the editor's
    // font gives every character the same width, so that diff columns line up.
    EXPECT_LT(tableSmallFont().pointSizeF(), tableFont().pointSizeF());
    // The next three checks form a chain, semibold below bold below black, so two fonts set to the
    // same weight break it even if each still looks heavy.
    EXPECT_LT(tableFont().weight(), tableSemiboldFont().weight());
    EXPECT_LT(tableSemiboldFont().weight(), tableBoldFont().weight());
    EXPECT_LT(tableBoldFont().weight(), digitsHeavyFont().weight());
    const QFontMetricsF editor(editorFont());
    // A narrow and a wide letter repeated four times give equal widths only in a fixed-width font.
    EXPECT_EQ(editor.horizontalAdvance(QStringLiteral("iiii")),
              editor.horizontalAdvance(QStringLiteral("MMMM")));
}

// The bar's plain words: one font for both appearances, the label colour of the palette it is drawn on.
TEST(ConstsTest, NotificationBarPlainTextFollowsTheAppearance) {
    const Consts::Design::TextAttributes& attributes = Consts::Design::notificationBarTextAttributes();
    // The attributes are made once; the loop below resolves this one object against two palettes.
    EXPECT_EQ(&attributes, &Consts::Design::notificationBarTextAttributes());
    EXPECT_EQ(attributes.font.pointSizeF(), 13);
    EXPECT_EQ(attributes.font.weight(), QFont::Normal);
    EXPECT_EQ(attributes.font.family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    // The label colour also picks the window colour under it: black words go on white, the light
    // grey ones on a dark window.
    for (const QColor& label : {QColor(Qt::black), QColor(235, 235, 235)}) {
        QPalette palette;
        palette.setColor(QPalette::Window,
                         label == QColor(Qt::black) ? QColor(Qt::white) : QColor(30, 30, 30));
        palette.setColor(QPalette::WindowText, label);
        EXPECT_EQ(attributes.foreground.resolve(palette), label);
    }
}

TEST(ConstsTest, Palettes) {
    using namespace Consts::Design;
    // Stops the test on a wrong size, because the fixed index 7 below would otherwise read past
    // the end of a shorter list.
    ASSERT_EQ(graphColors().size(), 13u);
    EXPECT_EQ(graphColors().front(), QColor(255, 149, 2));
    EXPECT_EQ(graphColors()[7], QColor(142, 142, 145));
    EXPECT_EQ(graphColors().back(), QColor(255, 111, 97));
    for (const QColor& color : graphColors())
        EXPECT_EQ(color.alpha(), 255);
    ASSERT_EQ(avatarColorPairs().size(), 5u);
    EXPECT_EQ(avatarColorPairs()[0], std::make_pair(QColor(55, 159, 239), QColor(117, 212, 250)));
    EXPECT_EQ(avatarColorPairs()[4], std::make_pair(QColor(88, 202, 107), QColor(170, 220, 145)));
    // Two lanes of the graph, or two avatars, never share a colour; every address picks one of the pairs.
    std::set<QRgb> lanes;
    for (const QColor& color : graphColors())
        lanes.insert(color.rgba());
    EXPECT_EQ(lanes.size(), graphColors().size());
    std::set<std::pair<QRgb, QRgb>> pairs;
    for (const auto& [top, bottom] : avatarColorPairs()) {
        // Equal ends would turn the gradient into a flat colour.
        EXPECT_NE(top, bottom);
        pairs.insert({top.rgba(), bottom.rgba()});
    }
    EXPECT_EQ(pairs.size(), avatarColorPairs().size());
    // The addresses include an empty one, one with a capital letter and one outside ASCII; each
    // must still give an index that can be used on the five pairs, so 0 to 4.
    for (const QString& email : {QStringLiteral("ada@example.com"), QStringLiteral(""), QStringLiteral("Z@x"),
                                 QStringLiteral("\u00e9l\u00e8ve@example.org")}) {
        const int index = AvatarManager::gradientIndex(email);
        EXPECT_GE(index, 0) << email.toStdString();
        EXPECT_LT(index, static_cast<int>(avatarColorPairs().size())) << email.toStdString();
    }
}

TEST(ConstsTest, FoldersFollowTheXdgFolders) {
    // Has to exist before the first folder is asked for, as the expected paths are built from its
    // folders.
    tarn::test::IsolatedProfile profile;
    EXPECT_EQ(Consts::Folders::applicationSupport(), profile.folder("data") + "/Tarn");
    EXPECT_EQ(Consts::Folders::configuration(), profile.folder("config") + "/Tarn");
    EXPECT_EQ(Consts::Folders::logs(), profile.folder("state") + "/Tarn");
    // A relative XDG_STATE_HOME is ignored, as the XDG rules say.
    qputenv("XDG_STATE_HOME", "relative/state");
    // The log folder was already asked for above with another result, so this also shows that the
    // variable is read again on a later call and not remembered.
    EXPECT_EQ(Consts::Folders::logs(), QDir::homePath() + "/.local/state/Tarn");
}

} // namespace
