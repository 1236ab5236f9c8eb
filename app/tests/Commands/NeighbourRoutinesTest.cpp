// The small routines that other views call: "Copy Path" of a worktree, the end of the remove-stash
// sheet, and the tag details' date formatter.

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include "Commands/CopyWorktreePath.h"
#include "Commands/RemoveStash.h"
#include "Controllers/RevisionDetails/TagDetailsDateFormatter.h"
#include "Controllers/SheetFramework/ErrorSheetProvider.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Controls/MenuItemWithActionHandler.h"
#include "FakeRepositoryController.h"
#include "GitRunSupport.h"
#include "SheetTestSupport.h"

namespace {

// Two other formats are put on the clipboard first, because a command that merely added its text
// would leave them behind.
TEST(CopyWorktreePathTest, PathReplacesEverythingOnTheClipboard) {
    // The clipboard takes ownership of this object in setMimeData(), so it is neither deleted nor
    // used afterwards.
    auto* earlier = new QMimeData;
    earlier->setHtml(QStringLiteral("<b>old</b>"));
    earlier->setData(QStringLiteral("application/x-other"), "data");
    QGuiApplication::clipboard()->setMimeData(earlier);

    const Worktree worktree(QStringLiteral("/work/trees/feature x"), QStringLiteral("refs/heads/x"), false,
                            false);
    // No parent is passed, so the test has to own the item.
    std::unique_ptr<MenuItemWithActionHandler> item(CopyWorktreePath::menuItem(worktree, nullptr));
    EXPECT_EQ(item->text(), "Copy Path");
    item->runActionHandler();
    // Asked for again, as the object set earlier belongs to the clipboard and may be gone once its
    // content is replaced.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), "/work/trees/feature x");
    EXPECT_FALSE(data->hasHtml());
    EXPECT_FALSE(data->hasFormat(QStringLiteral("application/x-other")));
}

TEST(TagDetailsDateFormatterTest, OneFormatterWithLongStyles) {
    const auto& first = TagDetailsDateFormatter::shared();
    EXPECT_EQ(&first, &TagDetailsDateFormatter::shared());
    EXPECT_EQ(first.dateStyle(), QLocale::LongFormat);
    EXPECT_EQ(first.timeStyle(), QLocale::LongFormat);
    const QDateTime date = QDateTime::fromSecsSinceEpoch(1700000000);
    const QLocale locale;
    // The expected text is built from the default locale and the local time zone, so the test
    // holds on any machine: long date, one space, long time.
    EXPECT_EQ(first.string(date), locale.toString(date.toLocalTime().date(), QLocale::LongFormat) + " " +
                                      locale.toString(date.toLocalTime().time(), QLocale::LongFormat));
}

// Notes the description of each error it is asked to show and returns no sheet, so no window opens
// during the test.
class RecordingProvider : public ErrorSheetProvider {
public:
    std::shared_ptr<TarnSheetController> makeErrorSheet(const ResultError& error,
                                                        std::optional<ErrorSuggestion>) override {
        shown.push_back(error.description());
        return nullptr;
    }
    std::vector<QString> shown;
};

class RemoveStashTest : public tarn::test::GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        init_repository();
        commit_file("repo", "a.txt", "a\n", "first");
        provider = std::make_shared<RecordingProvider>();
        // The shared provider is global to the process. TearDown() takes it out again so that
        // later tests do not report to this one.
        ErrorSheetProvider::setShared(provider);
        controller = std::make_unique<tarn::test::FakeRepositoryController>(qpath("repo"));
    }
    void TearDown() override {
        ErrorSheetProvider::setShared(nullptr);
        controller.reset();
        GitRunTest::TearDown();
    }
    std::shared_ptr<RecordingProvider> provider;
    std::unique_ptr<tarn::test::FakeRepositoryController> controller;
};

// The refresh is expected after cancel, success and error alike. The same error is run twice, with
// and without a window, and only the run with a window may show it.
TEST_F(RemoveStashTest, EveryEndRefreshesRevisionsAndStashesAndOnlyErrorsInAWindowAreShown) {
    tarn::test::QueuelessHost host;
    struct Case {
        TarnSheetResult result;
        bool inWindow;
        size_t errorsShown;
    };
    const Case cases[] = {
        {TarnSheetResult::cancel(), true, 0},
        {TarnSheetResult::success(), true, 0},
        {TarnSheetResult::error(ResultError::generic(QStringLiteral("stash gone"))), false, 0},
        {TarnSheetResult::error(ResultError::generic(QStringLiteral("stash gone"))), true, 1},
    };
    for (const Case& c : cases) {
        // Provider and controller serve all the cases, so what the previous case recorded is
        // cleared first.
        provider->shown.clear();
        controller->refreshes.clear();
        // A null host stands for a tab that is in no window.
        controller->host = c.inWindow ? &host : nullptr;
        TarnSheetController sheet;
        sheet.result = c.result;
        RemoveStash::sheetDidEnd(sheet, *controller);
        EXPECT_EQ(provider->shown.size(), c.errorsShown);
        // Stops the test here if there is no refresh, because the next lines read the first entry.
        ASSERT_EQ(controller->refreshes.size(), 1u);
        // Compared for equality, so a refresh of further subdomains would fail as well.
        EXPECT_EQ(controller->refreshes[0].subdomains, Subdomain::revisions | Subdomain::stashes);
        EXPECT_TRUE(controller->refreshes[0].dataFirst);
    }
}

} // namespace
