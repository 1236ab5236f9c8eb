/*
 * Checks the icons of file types, the colour labels of folders and the small view that draws such
 * a label. A label is stored in an extended attribute of the folder as one tag in a
 * comma-separated list, so the tests write and read that attribute directly and compare it with
 * what FinderColorLabel reports. ColorLabelView shows the same label when it is configured with a
 * path. The last test runs the composed application to see which widget ends up with the folder's
 * tooltip.
 */
#include <cerrno>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "ComposedApplication.h"
#include "Controls/ColorLabelView.h"
#include "Controls/FileTypeIconService.h"
#include "Extensions/Foundation/FinderColorLabel.h"
#include "Models/GitModule.h"
#include "Platform/ExtendedAttributes.h"
#include "Platform/NamedImage.h"
#include "Services/Theme.h"
#include "UI/WindowManager/DetachableTabBar.h"

namespace {

TEST(FileTypeIconService, LooksEachExtensionUpOnce) {
    std::vector<QString> lookups;
    // The lookup is passed in, so the test can note each request and still return a real icon. The
    // lambda refers to lookups, which therefore has to be declared before the service.
    FileTypeIconService service([&](const QString& extension) {
        lookups.push_back(extension);
        return FileTypeIconService::systemIcon(extension);
    });
    const QIcon first = service.icon("cpp");
    EXPECT_FALSE(first.isNull());
    // Copies of a QIcon share their cacheKey(), so an equal key means that the stored icon came
    // back.
    EXPECT_EQ(service.icon("cpp").cacheKey(), first.cacheKey());
    service.icon("");
    service.icon("");
    service.icon("png");
    // Five requests led to three lookups: the empty extension is remembered like the others.
    EXPECT_EQ(lookups, (std::vector<QString>{"cpp", "", "png"}));
}

TEST(FileTypeIconService, EveryExtensionAndTheFolderAndSubmoduleHaveIcons) {
    FileTypeIconService& service = FileTypeIconService::shared();
    EXPECT_EQ(&service, &FileTypeIconService::shared());
    for (const char* extension : {"", "txt", "swift", "no-such-extension"})
        EXPECT_FALSE(FileTypeIconService::systemIcon(extension).isNull()) << extension;
    EXPECT_FALSE(service.folderIcon().isNull());
    EXPECT_FALSE(service.submoduleIcon().isNull());
    EXPECT_EQ(service.submoduleIcon().cacheKey(),
              NamedImage::image(Theme::shared().resourceSubmodule).cacheKey());
}

TEST(FinderColorLabel, LabelNumbersAndNames) {
    // The label number is not the raw value of the colour: graphite has raw value 7 but label 1. A
    // name is found by using the number as index into fileLabels().
    const std::pair<TabColor, int> table[] = {
        {TabColor::none, 0},  {TabColor::red, 6},  {TabColor::orange, 7}, {TabColor::yellow, 5},
        {TabColor::green, 2}, {TabColor::blue, 4}, {TabColor::purple, 3}, {TabColor::graphite, 1}};
    for (const auto& [color, number] : table) {
        EXPECT_EQ(FinderColorLabel::labelNumber(color), number);
        EXPECT_EQ(FinderColorLabel::labelName(color), FinderColorLabel::fileLabels()[number]);
        // Number 0 stands for no label and is the one without a colour.
        EXPECT_EQ(FinderColorLabel::labelColor(number).has_value(), number != 0);
    }
    EXPECT_EQ(FinderColorLabel::labelName(TabColor::none), "None");
    EXPECT_EQ(FinderColorLabel::labelName(TabColor::red), "Red");
    // Raw values end at 7; one past either end gives no colour instead of a wrong one.
    EXPECT_EQ(tabColorFromRawValue(8), std::nullopt);
    EXPECT_EQ(tabColorFromRawValue(-1), std::nullopt);
    EXPECT_EQ(tabColorFromRawValue(7), TabColor::graphite);
}

// Gives each test a new folder without tags on a file system that is known to take user
// attributes.
class ColorLabelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath("repository");
        ASSERT_TRUE(QDir().mkdir(path));
        // Tries the file system under a name other than the tags attribute, so the folder still
        // starts without tags. ENOTSUP and EPERM skip the test, while another error fails it at
        // the assertion below.
        const auto probe = ExtendedAttributes::write(path, "user.tarn.probe", "1");
        if (!probe && (probe.error() == ENOTSUP || probe.error() == EPERM))
            GTEST_SKIP() << "the file system of " << folder.path().toStdString() << " refuses user xattrs";
        ASSERT_TRUE(probe);
    }

    QByteArray storedTags() const {
        const auto value = ExtendedAttributes::read(path, FinderColorLabel::kTagsAttribute);
        // Two layers are unwrapped: the outer one holds a read error, the inner one is empty when
        // the attribute is absent. Both end as an empty array here, so a test that must tell them
        // apart reads the attribute itself.
        return value && *value ? **value : QByteArray();
    }

    QTemporaryDir folder;
    QString path;
};

TEST_F(ColorLabelFixture, AColourReplacesTheOldColourTagAndKeepsTheOthers) {
    ASSERT_TRUE(ExtendedAttributes::write(path, FinderColorLabel::kTagsAttribute, "work,Green,clients"));
    EXPECT_EQ(FinderColorLabel::labelNumber(path), 2);

    ASSERT_TRUE(FinderColorLabel::setFinderColorLabel(path, TabColor::red));
    // Green is taken out of the middle and Red goes to the end; the other tags keep their order.
    EXPECT_EQ(storedTags(), "work,clients,Red");
    EXPECT_EQ(FinderColorLabel::labelNumber(path), 6);
    EXPECT_EQ(FinderColorLabel::labelColor(path), FinderColorLabel::labelColor(6));

    ASSERT_TRUE(FinderColorLabel::setFinderColorLabel(path, TabColor::none));
    EXPECT_EQ(storedTags(), "work,clients");
    // Other tags remain, but none of them is a colour, so there is no number at all, not 0.
    EXPECT_EQ(FinderColorLabel::labelNumber(path), std::nullopt);
    EXPECT_EQ(FinderColorLabel::tags(path), (QStringList{"work", "clients"}));
}

TEST_F(ColorLabelFixture, AFolderWithoutTagsGetsAndLosesItsColourCleanly) {
    EXPECT_TRUE(FinderColorLabel::tags(path).isEmpty());
    ASSERT_TRUE(FinderColorLabel::setFinderColorLabel(path, TabColor::graphite));
    EXPECT_EQ(storedTags(), "Gray");
    ASSERT_TRUE(FinderColorLabel::setFinderColorLabel(path, TabColor::none));
    const auto value = ExtendedAttributes::read(path, FinderColorLabel::kTagsAttribute);
    ASSERT_TRUE(value);
    // Taking away the last tag removes the attribute itself instead of leaving an empty value
    // behind.
    EXPECT_FALSE(value->has_value());
}

TEST_F(ColorLabelFixture, TheViewShowsTheFoldersLabel) {
    ASSERT_TRUE(FinderColorLabel::setFinderColorLabel(path, TabColor::blue));
    // The view sits three levels below row, and the tooltip is expected on row, so the nesting is
    // part of the test.
    QWidget row;
    auto* cell = new QWidget(&row);
    auto* holder = new QWidget(cell);
    auto* view = new ColorLabelView(holder);
    view->configure(path, false);
    EXPECT_EQ(view->color(), FinderColorLabel::labelColor(4));
    EXPECT_FALSE(view->isDirty());
    EXPECT_EQ(row.toolTip(), "repository\n" + path);

    // Without a path there is no colour, and the dirty flag is passed through independently.
    view->configure(std::nullopt, true);
    EXPECT_EQ(view->color(), std::nullopt);
    EXPECT_TRUE(view->isDirty());
}

TEST(ColorLabelView, DrawsARingADotOrNothing) {
    QWidget host;
    host.setAutoFillBackground(true);
    // A filled white background makes each pixel that the view leaves unpainted exactly white.
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, Qt::white);
    host.setPalette(palette);
    host.resize(9, 9);
    ColorLabelView& view = *new ColorLabelView(&host);
    EXPECT_EQ(view.sizeHint(), QSize(9, 9));
    view.resize(9, 9);
    // grab() paints the host and its child anew at each call, so a changed state shows without
    // running the event loop. In the 9 by 9 image (4, 4) is the centre, and (4, 1) lies on the
    // ring near the top.
    const auto centre = [&] { return host.grab().toImage().pixelColor(4, 4); };
    const auto edge = [&] { return host.grab().toImage().pixelColor(4, 1); };
    const QColor white(Qt::white);

    view.configure(std::nullopt, false);
    EXPECT_EQ(centre(), white);
    EXPECT_EQ(edge(), white);

    // Dirty without a colour still draws a dot, in grey; clean without a colour draws nothing.
    view.configure(std::nullopt, true);
    EXPECT_EQ(centre(), QColor(170, 170, 170));

    view.setColor(QColor(255, 59, 48));
    EXPECT_EQ(centre(), QColor(255, 59, 48));
    // Clean with a colour leaves the ring alone: the centre is white again and the edge keeps the
    // colour.
    view.setDirty(false);
    EXPECT_EQ(centre(), white);
    EXPECT_EQ(edge().rgb(), QColor(255, 59, 48).rgb());
}

class ColorLabelInTheApplicationTest : public tarn::test::ComposedApplicationTest {};

// The folder's name and path are the tip of the repository's tab, not of the window that holds the tab
// bar, where every view without a tip of its own (the diffs) would show it.
TEST_F(ColorLabelInTheApplicationTest, TheTabsLabelGivesItsTabTheFoldersTip) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    Window& tab = open("repo");
    TabbedMainWindow& window = mainWindow(tab);
    const int index = window.indexOf(tab);
    ASSERT_GE(index, 0);
    const QString expected = "repo\n" + QDir::cleanPath(controller(tab).gitModule()->path());
    // The tip may be set after open() has returned, so the test polls for it and prints the tip it
    // found if the wait fails.
    EXPECT_TRUE(tarn::test::waitUntil([&] { return window.tabBar()->tabToolTip(index) == expected; }))
        << window.tabBar()->tabToolTip(index).toStdString();
    // Climbs from the tab's view to the top window, where parentWidget() is null, so a tip on a
    // container in between is caught as well.
    for (QWidget* widget = tab.view(); widget; widget = widget->parentWidget())
        EXPECT_EQ(widget->toolTip(), QString()) << widget->metaObject()->className();
}

} // namespace
