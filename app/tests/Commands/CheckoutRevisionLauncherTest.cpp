#include <gtest/gtest.h>

#include <QCheckBox>

#include "Commands/CheckoutRevision.h"
#include "Controllers/Revision/CheckoutRevisionController.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "LoadedRepositorySupport.h"
#include "SheetTestSupport.h"

using tarn::test::waitUntil;

namespace {

class CheckoutRevisionLauncherTest : public tarn::test::LoadedRepositoryTest {
protected:
    void SetUp() override {
        LoadedRepositoryTest::SetUp();
        repo_ = init_repository();
        commit_file(repo_, "a.txt", "1", "first");
        commit_file(repo_, "a.txt", "2", "second");
        tab_ = window_.addTab(QStringLiteral("repo"));
        window_.window.show();
    }

    // The first commit, as the commit list hands it to the command.
    std::shared_ptr<const Revision> firstCommit() {
        const std::optional<Sha> sha =
            Sha::fromHexString(QString::fromStdString(git(repo_, {"rev-parse", "main~1"})).trimmed());
        EXPECT_TRUE(sha);
        return std::make_shared<Revision>(*sha, controller_->commitStore()->oidHandle(*sha),
                                          RevisionHeader{});
    }

    CheckoutRevisionController* shownSheet() const {
        return dynamic_cast<CheckoutRevisionController*>(tab_->sheetPresenter().currentSheet());
    }

    QString head() { return QString::fromStdString(git(repo_, {"rev-parse", "HEAD"})).trimmed(); }

    std::string repo_;
    tarn::test::TestWindow window_;
    std::unique_ptr<tarn::test::PlainTab> tab_;
};

} // namespace

TEST_F(CheckoutRevisionLauncherTest, OpensTheSheetOnlyForAFullyOpenRepositoryInAWindow) {
    // Not read yet: no snapshot, no status.
    const auto opened = tarn::test::openRepository(repo_);
    controller_ =
        std::make_shared<tarn::test::TestRepositoryController>(opened.module, opened.store, &center_);
    controller_->repositoryRefresh().setUserDefaults(&defaults());
    const Sha someSha = controller_->commitStore()->sha(0);
    EXPECT_FALSE(showCheckoutRevisionSheet(*controller_, tab_.get(), nullptr, someSha));

    reload();
    EXPECT_FALSE(showCheckoutRevisionSheet(*controller_, nullptr, firstCommit(), firstCommit()->sha()));
    EXPECT_FALSE(tab_->sheetPresenter().hasSheets());

    CheckoutRevision::shared().execute(*controller_, tab_.get(), firstCommit());
    CheckoutRevisionController* sheet = shownSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->gitPointSha, firstCommit()->sha());
    EXPECT_EQ(sheet->gitPoint->objectName(), firstCommit()->sha().hexString());
    EXPECT_EQ(sheet->gitModule, controller_->gitModule());
    EXPECT_EQ(sheet->commitStore, controller_->commitStore());
    EXPECT_EQ(sheet->repositoryReferences, controller_->repositoryData()->references());
    EXPECT_EQ(sheet->messageLabel->text(), "Checkout '" + firstCommit()->sha().shortHexString() + "'");
    sheet->cancelAction();
    EXPECT_FALSE(tab_->sheetPresenter().hasSheets());
}

TEST_F(CheckoutRevisionLauncherTest, SheetKnowsWhetherTrackedFilesChanged) {
    open(repo_);
    const struct {
        const char* name;
        const char* file;
        bool dirty;
    } cases[] = {{"clean", nullptr, false},
                 {"untracked only", "repo/new.txt", false},
                 {"tracked change", "repo/a.txt", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file)
            write_file(c.file, "changed");
        reload();
        const auto sheet =
            showCheckoutRevisionSheet(*controller_, tab_.get(), firstCommit(), firstCommit()->sha());
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->workingDirectoryIsDirty, c.dirty);
        EXPECT_EQ(!sheet->localChangesOptionsView->isHidden(), c.dirty);
        sheet->cancelAction();
    }
}

TEST_F(CheckoutRevisionLauncherTest, CheckoutDetachesHeadAndRefreshesTheTab) {
    open(repo_);
    const Sha target = firstCommit()->sha();
    CheckoutRevision::shared().execute(*controller_, tab_.get(), firstCommit());
    const QPointer<CheckoutRevisionController> sheet = shownSheet();
    ASSERT_TRUE(sheet);
    sheet->submitButton().click();
    ASSERT_TRUE(waitUntil([&] { return !tab_->sheetPresenter().hasSheets(); }));
    EXPECT_EQ(head(), target.hexString());
    EXPECT_NE(git_result(repo_, {"symbolic-ref", "-q", "HEAD"}).exit_code, 0);
    // The completion read the repository again: it is detached now.
    ASSERT_TRUE(waitUntil([&] {
        return !controller_->jobQueue()->hasRunningJobs() &&
               !controller_->repositoryData()->references()->activeBranch();
    }));
    EXPECT_TRUE(controller_->errors.empty());
}

TEST_F(CheckoutRevisionLauncherTest, FailedCheckoutShowsTheErrorAndKeepsTheChanges) {
    write_file("repo/a.txt", "local work");
    open(repo_);
    const QString before = head();
    const auto sheet =
        showCheckoutRevisionSheet(*controller_, tab_.get(), firstCommit(), firstCommit()->sha());
    ASSERT_TRUE(sheet);
    ASSERT_FALSE(sheet->localChangesOptionsView->discardRadioButton->isChecked());
    ASSERT_TRUE(sheet->localChangesOptionsView->doNotChangeRadioButton->isChecked());
    sheet->submitButton().click();
    ASSERT_TRUE(waitUntil([&] { return !tab_->sheetPresenter().hasSheets(); }));
    EXPECT_EQ(controller_->errors.size(), 1u);
    EXPECT_EQ(head(), before);
    EXPECT_EQ(read_file("repo/a.txt"), "local work");
    waitForIdle();
}

TEST_F(CheckoutRevisionLauncherTest, ATagIsCheckedOutByItsCommitAndNamesTheJob) {
    git(repo_, {"tag", "-a", "-m", "release", "release-2", "main~1"});
    open(repo_);
    const Sha target = *Sha::fromHexString(
        QString::fromStdString(git(repo_, {"rev-parse", "release-2^{commit}"})).trimmed());
    const auto tag = std::make_shared<const Tag>(controller_->commitStore()->oidHandle(target),
                                                 QStringLiteral("refs/tags/release-2"),
                                                 QStringLiteral("release-2"), QDateTime());
    const auto sheet = showCheckoutRevisionSheet(*controller_, tab_.get(), tag, target);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->messageLabel->text(), "Checkout 'release-2'");
    EXPECT_TRUE(sheet->localChangesOptionsView->isHidden());
    sheet->submitButton().click();
    ASSERT_TRUE(waitUntil([&] { return !tab_->sheetPresenter().hasSheets(); }));
    waitForIdle();
    EXPECT_EQ(head(), target.hexString());
    EXPECT_NE(git_result(repo_, {"symbolic-ref", "-q", "HEAD"}).exit_code, 0);
    const auto jobs = tab_->sheetJobQueue()->loggedJobs([](const Job&) { return true; });
    ASSERT_FALSE(jobs.empty());
    EXPECT_EQ(jobs.back()->name(), QStringLiteral("Checkout 'release-2'"));
    EXPECT_TRUE(controller_->errors.empty());
}
