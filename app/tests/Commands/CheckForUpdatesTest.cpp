// "Check for Updates…" in the composed application: off while no update feed is set, saying so in its
// tooltip and status text; with one, it reads
// the chosen channel's feed once and tells on the tab what it found, a newer release with a button that
// opens its web page (nothing is downloaded), or that Tarn is up to date; the Updates pane then shows the
// check's date.

#include <gtest/gtest.h>

#include <QMenuBar>
#include <QPointer>
#include <QTest>

#include "ComposedApplication.h"
#include "Controllers/Preferences/PreferencesWindowController.h"
#include "Controllers/Preferences/UpdatesPreferencesController.h"
#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "FakeHttpServer.h"
#include "Platform/DesktopStandIn.h"
#include "Platform/UserDefaultsByKey.h"

namespace {

using tarn::test::FakeHttpServer;
using tarn::test::HttpRequest;
using tarn::test::HttpResponse;
using tarn::test::waitUntil;

QByteArray feedOffering(const QByteArray& version) {
    return "<?xml version=\"1.0\"?><rss version=\"2.0\" xmlns:rel=\"http://example.com/release\"><channel>"
           "<item><title>Tarn " +
           version + "</title><link>https://example.com/tarn/" + version +
           "</link><enclosure url=\"https://example.com/tarn.tar\" rel:shortVersionString=\"" + version +
           "\"/></item></channel></rss>";
}

class CheckForUpdatesTest : public tarn::test::ComposedApplicationTest {
protected:
    void SetUp() override {
        ComposedApplicationTest::SetUp();
        savedVersion_ = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(QStringLiteral("2.5.0"));
        DesktopStandIn::set([this](const DesktopStandIn::Request& request) {
            if (request.kind == DesktopStandIn::Request::Kind::openUrl)
                opened_.push_back(request.target);
            return true;
        });
    }
    void TearDown() override {
        DesktopStandIn::set({});
        QCoreApplication::setApplicationVersion(savedVersion_);
        ComposedApplicationTest::TearDown();
    }
    // The Help item as its menu shows it on opening.
    QAction& checkItem(Window& tab) {
        QMenuBar& bar = *mainWindow(tab).menuBar();
        QMenu* help = tarn::test::topMenu(bar, QStringLiteral("&Help"));
        EXPECT_TRUE(help);
        if (help)
            emit help->aboutToShow();
        QAction* item = tarn::test::findItem(bar, QStringLiteral("Check for Updates…"));
        EXPECT_TRUE(item);
        return item ? *item : *bar.addAction(QStringLiteral("missing"));
    }
    // Triggers the item and waits for the alert it shows.
    QPointer<AlertSheetController> check(Window& tab) {
        checkItem(tab).trigger();
        QPointer<AlertSheetController> alert;
        EXPECT_TRUE(waitUntil([&] {
            alert = dynamic_cast<AlertSheetController*>(tab.sheetPresenter().currentSheet());
            return alert != nullptr;
        }));
        return alert;
    }

    FakeHttpServer server_;
    QString savedVersion_;
    QStringList opened_;
};

TEST_F(CheckForUpdatesTest, WithAFeedTheItemReadsTheChannelsFeedAndShowsWhatItFound) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "First");
    Window& tab = open("repo");
    EXPECT_FALSE(checkItem(tab).isEnabled());
    // Off, and saying why where the pointer rests on it and on the status line.
    EXPECT_EQ(checkItem(tab).toolTip(), "No update feed is set: Tarn is updated by your package manager.");
    EXPECT_EQ(checkItem(tab).statusTip(), checkItem(tab).toolTip());
    EXPECT_TRUE(tarn::test::topMenu(*mainWindow(tab).menuBar(), QStringLiteral("&Help"))->toolTipsVisible());

    byKey(*applicationDefaults_).set(QStringLiteral("updateFeedURL"), server_.url().toString());
    server_.respond([](const HttpRequest& request) {
        return HttpResponse{200, {}, feedOffering(request.path.endsWith("-stable.xml") ? "2.5" : "2.6.1")};
    });
    ASSERT_TRUE(checkItem(tab).isEnabled());
    EXPECT_TRUE(checkItem(tab).statusTip().isEmpty());
    QPointer<AlertSheetController> alert = check(tab);
    ASSERT_TRUE(alert);
    ASSERT_EQ(server_.requests().size(), 1u);
    EXPECT_EQ(server_.requests()[0].path, "/update/feed.xml");
    EXPECT_EQ(alert->messageText(), "Tarn 2.6.1 is available");
    EXPECT_TRUE(alert->informativeText().startsWith("Tarn 2.6.1\n"))
        << alert->informativeText().toStdString();
    ASSERT_TRUE(alert->button(0));
    EXPECT_EQ(alert->button(0)->text(), "Open Web Page");
    QTest::mouseClick(alert->button(0), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !tab.sheetPresenter().currentSheet(); }));
    EXPECT_EQ(opened_, QStringList{"https://example.com/tarn/2.6.1"});

    server_.clear();
    byKey(*applicationDefaults_).set(QStringLiteral("applicationUpdateChannel"), qint64(1));
    alert = check(tab);
    ASSERT_TRUE(alert);
    ASSERT_EQ(server_.requests().size(), 1u);
    EXPECT_EQ(server_.requests()[0].path, "/update/feed-stable.xml");
    EXPECT_EQ(alert->messageText(), "Tarn is up to date");
    alert->chooseButton(0);
    ASSERT_TRUE(waitUntil([&] { return !tab.sheetPresenter().currentSheet(); }));

    // The pane shows when the check took place.
    ASSERT_TRUE(
        tarn::test::triggerItem(*tarn::test::topMenu(*mainWindow(tab).menuBar(), "&File"), "Preferences…"));
    auto* pane = tarn::test::shownWindowChild<UpdatesPreferencesController>();
    ASSERT_TRUE(pane);
    EXPECT_NE(pane->lastUpdateCheckTextField->text(), "never");
    EXPECT_TRUE(pane->automaticallyCheckForUpdatesCheckBox->isEnabled());
    EXPECT_EQ(opened_.size(), 1);
}

} // namespace
