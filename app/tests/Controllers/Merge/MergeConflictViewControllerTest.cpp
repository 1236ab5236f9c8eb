#include <QCoreApplication>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Controllers/Merge/MergeConflictChoice.h"
#include "Controllers/Merge/MergeConflictViewController.h"
#include "Controllers/Sheets/Merge/SideBySideMergeController.h"
#include "FakeRepositoryController.h"
#include "MergeConflictFixture.h"
#include "SheetTestSupport.h"

namespace {

using tarn::test::qs;
using Action = MergeConflictChoice::Action;

TEST(MergeConflictChoiceTest, TheButtonFollowsTheChosenSides) {
    struct Case {
        bool local, remote, localDeleted, remoteDeleted;
        const char* title;
        bool enabled, external;
        Action action;
    };
    for (const Case& test : {
             Case{true, false, false, false, "Choose 'main'", true, false, Action::takeLocal},
             Case{false, true, false, false, "Choose 'theirs'", true, false, Action::takeRemote},
             Case{true, false, true, false, "Delete file", true, false, Action::takeLocal},
             Case{false, true, false, true, "Delete file", true, false, Action::takeRemote},
             Case{true, true, false, false, "Merge in Tarn", true, true, Action::merge},
             Case{true, true, true, false, "Select version to resolve with", false, false, Action::none},
             Case{false, false, false, false, "Select version to resolve with", false, false, Action::none},
         }) {
        SCOPED_TRACE(test.title);
        const MergeConflictChoice choice = MergeConflictChoice::make(
            test.local, test.remote, test.localDeleted, test.remoteDeleted, "main", "theirs");
        EXPECT_EQ(choice.title, test.title);
        EXPECT_EQ(choice.enabled, test.enabled);
        EXPECT_EQ(choice.offersExternalTool, test.external);
        EXPECT_EQ(choice.action, test.action);
    }
    EXPECT_EQ(MergeConflictChoice::make(false, true, false, false, "", "").title, "Choose 'Remote'");
}

class MergeConflictViewControllerTest : public tarn::test::MergeConflictFixture {
protected:
    std::unique_ptr<MergeConflictViewController> open(const std::string& relative) {
        repository_ = std::make_unique<tarn::test::FakeRepositoryController>(qs(path(relative)));
        EXPECT_TRUE(repository_->loadStatus());
        tab_ = window_.addTab("repo");
        auto view = std::make_unique<MergeConflictViewController>(*tab_, tab_->page());
        view->refreshRepository = [this] { ++refreshes; };
        const ChangedFile file(std::nullopt, "f.txt", ChangedFile::Status::unmerged,
                               ChangedFile::Status::unmerged, false);
        view->showConflict(moduleOf(relative), file, repository_->status->repositoryState());
        return view;
    }

    tarn::test::TestWindow window_;
    std::unique_ptr<tarn::test::PlainTab> tab_;
    std::unique_ptr<tarn::test::FakeRepositoryController> repository_;
    int refreshes = 0;
};

TEST_F(MergeConflictViewControllerTest, ResolvesWithOursWithTheirsAndWithTheMerger) {
    struct Case {
        const char* name;
        bool keepLocal, keepRemote;
        const char* expected;
    };
    int number = 0;
    for (const Case& test : {Case{"ours", true, false, "ours\n"}, Case{"theirs", false, true, "theirs\n"},
                             Case{"merger", true, true, "theirs\n"}}) {
        SCOPED_TRACE(test.name);
        const std::string relative = "case" + std::to_string(number++);
        const std::string repository = makeConflict(relative, {"f.txt", "base\n", "ours\n", "theirs\n"});
        refreshes = 0;
        auto view = open(relative);
        // Both sides exist, so both start chosen.
        EXPECT_TRUE(view->localCheckBox()->isChecked());
        EXPECT_EQ(view->resolveButton()->text(), "Merge in Tarn");
        EXPECT_FALSE(view->externalToolButton()->isHidden());
        view->localCheckBox()->setChecked(test.keepLocal);
        view->remoteVersionCheckBox()->setChecked(test.keepRemote);
        EXPECT_EQ(view->localVersionCheckBox()->isChecked(), test.keepLocal);
        EXPECT_EQ(view->remoteCheckBox()->isChecked(), test.keepRemote);
        view->resolveButton()->click();
        if (test.keepLocal && test.keepRemote) {
            SideBySideMergeController* sheet = nullptr;
            ASSERT_TRUE(tarn::test::waitUntil([&] {
                QCoreApplication::processEvents();
                sheet = dynamic_cast<SideBySideMergeController*>(tab_->sheetPresenter().currentSheet());
                return sheet && sheet->mergerContentController()->mergeMode.has_value();
            }));
            sheet->mergerContentController()->allRemoteCheckbox()->checkbox()->click();
            sheet->submitButton().click();
        }
        ASSERT_TRUE(tarn::test::waitUntil([&] {
            QCoreApplication::processEvents();
            return refreshes > 0;
        }));
        expectResolvedAs(repository, "f.txt", StageVersion{test.expected, "100644"});
    }
}

} // namespace
