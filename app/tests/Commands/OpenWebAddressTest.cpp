// The Help menu's pages in the composed application: each goes to the desktop's door with its address;
// where nothing on the desktop opens it, the tab shows an alert in Tarn's words with the address written
// out, and its "Copy Address" puts the address on the clipboard.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

#include "AppDelegateMenu.h"
#include "ComposedApplication.h"
#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Platform/DesktopStandIn.h"
#include "UI/Consts.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::waitUntil;

class OpenWebAddressTest : public tarn::test::ComposedApplicationTest {
protected:
    void SetUp() override {
        ComposedApplicationTest::SetUp();
        DesktopStandIn::set([this](const DesktopStandIn::Request& request) {
            if (request.kind == DesktopStandIn::Request::Kind::openUrl)
                asked_.push_back(request.target);
            return browser_;
        });
    }
    void TearDown() override {
        DesktopStandIn::set({});
        ComposedApplicationTest::TearDown();
    }

    bool browser_ = false;
    QStringList asked_;
};

TEST_F(OpenWebAddressTest, APageNoBrowserOpensIsShownWithItsAddressToCopy) {
    const struct {
        const char* item;
        QUrl address;
    } pages[] = {{"Tarn Website", Consts::websiteUrl()},
                 {"Follow Tarn", Consts::socialMediaUrl()},
                 {"Report an Issue", Consts::issueTrackerUrl()}};
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "First");
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    for (const auto& page : pages) {
        SCOPED_TRACE(page.item);
        const QString address = page.address.toString();
        asked_.clear();
        QApplication::clipboard()->clear();
        choose(tab, QString::fromUtf8(page.item));
        EXPECT_EQ(asked_, QStringList{address});
        QPointer<AlertSheetController> alert;
        ASSERT_TRUE(waitUntil([&] {
            alert = dynamic_cast<AlertSheetController*>(tab.sheetPresenter().currentSheet());
            return alert != nullptr;
        }));
        EXPECT_EQ(alert->messageText(), QStringLiteral("The web page cannot be opened"));
        EXPECT_TRUE(alert->informativeText().contains(address)) << alert->informativeText().toStdString();
        ASSERT_TRUE(alert->button(0));
        EXPECT_EQ(alert->button(0)->text(), QStringLiteral("Copy Address"));
        QTest::mouseClick(alert->button(0), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !tab.sheetPresenter().currentSheet(); }));
        EXPECT_EQ(QApplication::clipboard()->text(), address);
    }

    // A desktop whose browser takes the address shows nothing more.
    browser_ = true;
    asked_.clear();
    choose(tab, QStringLiteral("Report an Issue"));
    EXPECT_EQ(asked_, QStringList{Consts::issueTrackerUrl().toString()});
    QCoreApplication::processEvents();
    EXPECT_EQ(tab.sheetPresenter().currentSheet(), nullptr);
}

} // namespace
