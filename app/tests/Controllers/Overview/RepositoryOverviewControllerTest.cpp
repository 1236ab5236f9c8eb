#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include "Controllers/Overview/RepositoryOverviewController.h"
#include "Controls/AttributedLabel.h"
#include "Controls/DateRange/DateRangeButton.h"
#include "Extensions/Bt/CommitStore.h"
#include "Extensions/Foundation/SharedDateFormatters.h"
#include "GitRunSupport.h"
#include "Jobs/JobQueue.h"
#include "OperationTestSupport.h"
#include "Screenshot.h"
#include "UI/FileContent/FallbackView.h"
#include "UI/RevisionList/SubjectHighlighting.h"

namespace {

class RepositoryOverviewControllerTest : public tarn::test::OperationTest {
protected:
    void SetUp() override {
        OperationTest::SetUp();
        repo_ = init_repository("repo");
    }
    void commitAs(const std::string& name, long seconds, const std::string& message) {
        auto environment = git_environment();
        environment["GIT_AUTHOR_NAME"] = name;
        environment["GIT_AUTHOR_EMAIL"] = name + "@example.com";
        environment["GIT_AUTHOR_DATE"] = environment["GIT_COMMITTER_DATE"] =
            "@" + std::to_string(seconds) + " +0000";
        git(repo_, {"add", "-A"});
        ASSERT_EQ(tarn::test::run_process({"git", "commit", "-q", "--allow-empty", "-m", message}, repo_,
                                          environment)
                      .exit_code,
                  0);
    }
    // src/ui/view.c changed in four commits, src/ui/model.c in two, docs/readme.md in one, a.txt in one.
    void makeHistory() {
        write_file("repo/src/ui/view.c", "1\n");
        write_file("repo/src/ui/model.c", "1\n");
        commitAs("Ann", 1704103200, "first"); // 1 January 2024, 10:00
        write_file("repo/src/ui/view.c", "2\n");
        write_file("repo/docs/readme.md", "docs\n");
        commitAs("Bob", 1706781600, "second"); // 1 February 2024
        write_file("repo/src/ui/view.c", "3\n");
        write_file("repo/src/ui/model.c", "3\n");
        commitAs("Ann", 1709287200, "third"); // 1 March 2024
        write_file("repo/src/ui/view.c", "4\n");
        write_file("repo/a.txt", "a\n");
        commitAs("Cid", 1711965600, "fourth\n\nwith a body"); // 1 April 2024
    }
    std::unique_ptr<RepositoryOverviewController>
    openWindow(RepositoryOverviewCommitsTabController::Actions actions = {}) {
        module_ = open();
        store_ = std::make_shared<CommitStore>(*module_);
        auto window = std::make_unique<RepositoryOverviewController>(
            RepositoryOverviewController::Input{module_, store_, QStringLiteral("main")}, std::move(actions));
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(1000, 760);
        window->show();
        window->windowDidLoad();
        return window;
    }
    static bool waitUntil(const std::function<bool()>& condition) {
        for (int i = 0; i < 2000 && !condition(); ++i)
            QTest::qWait(10);
        return condition();
    }
    std::string repo_;
    std::shared_ptr<const GitModule> module_;
    std::shared_ptr<CommitStore> store_;
};

TEST_F(RepositoryOverviewControllerTest, ReadsTheHistoryAndSelectsTheLargestFile) {
    makeHistory();
    std::vector<std::pair<std::string, QString>> revealed;
    RepositoryOverviewCommitsTabController::Actions actions;
    actions.revealInMainWindow = [&](const Revision& revision, const QString& path) {
        revealed.emplace_back(revision.sha().hexString().toStdString(), path);
    };
    std::vector<std::pair<QString, QString>> copied;
    actions.copySha = [&](const Revision& revision) {
        copied.emplace_back(QStringLiteral("sha"), revision.header().message);
    };
    actions.copyInfo = [&](const Revision& revision) {
        copied.emplace_back(QStringLiteral("info"), revision.header().message);
    };
    const auto window = openWindow(std::move(actions));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("repo - Repository Treemap"));
    EXPECT_EQ(window->placeholder()->title(), QStringLiteral("Loading"));
    ASSERT_TRUE(waitUntil([&] { return window->repositoryOverviewData().has_value(); }));
    EXPECT_FALSE(window->placeholder());
    EXPECT_TRUE(window->hintLabel()->isVisible());
    EXPECT_EQ(window->targetReferenceLabel()->text(), QStringLiteral("main"));

    // The button shows the oldest to the newest author date; the tree covers whole days.
    const QDateTime oldest = QDateTime::fromSecsSinceEpoch(1704103200);
    const QDateTime newest = QDateTime::fromSecsSinceEpoch(1711965600);
    EXPECT_EQ(window->dateRangeButton()->text(),
              mediumDateText(oldest) + QStringLiteral(" - ") + mediumDateText(newest));
    const auto& source = *window->dataSource();
    EXPECT_EQ(source.items[0].sizeValue, 4);
    // The largest path: src (4) → ui (4) → view.c (4).
    EXPECT_EQ(window->treemap()->selectedIndexPath(), source.largestItemPath());
    EXPECT_EQ(source.path(*window->treemap()->selectedIndexPath()), QStringLiteral("src/ui/view.c"));
    EXPECT_EQ(window->selectedFileNameLabel()->text(), QStringLiteral("view.c"));
    EXPECT_EQ(window->selectedFilePathLabel()->text(), QStringLiteral("src/ui"));

    const auto& revisions = window->commitsTabController()->revisions();
    ASSERT_EQ(revisions.size(), 4u);
    EXPECT_EQ(revisions[0]->header().message, QStringLiteral("fourth"));
    EXPECT_TRUE(revisions[0]->header().hasBody);
    const auto& authors = window->authorsTabController()->authors();
    ASSERT_EQ(authors.size(), 3u);
    EXPECT_EQ(authors[0].author.name(), QStringLiteral("Ann"));
    EXPECT_EQ(authors[0].commitsCount, 2);
    EXPECT_EQ(window->authorsTabController()->allCommitsCount(), 4);
    tarn::test::saveScreenshot(*window, QStringLiteral("repository-overview-treemap"));

    // The tooltip names the file, its folder and its commits; the root's counts every commit in range.
    const std::unique_ptr<QWidget> tip(window->tooltipView(source.largestItemPath()));
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->findChild<QLabel*>(QStringLiteral("filenameLabel"))->text(), QStringLiteral("view.c"));
    EXPECT_EQ(tip->findChild<QLabel*>(QStringLiteral("pathLabel"))->text(), QStringLiteral("src/ui"));
    EXPECT_EQ(tip->findChild<QLabel*>(QStringLiteral("descriptionLabel"))->text(),
              QStringLiteral("4 commits"));
    const std::unique_ptr<QWidget> rootTip(window->tooltipView({0}));
    EXPECT_EQ(rootTip->findChild<QLabel*>(QStringLiteral("descriptionLabel"))->text(),
              QStringLiteral("4 commits"));

    // A double click reveals the commit with the selected path.
    window->commitsTabController()->revealRow(1);
    ASSERT_EQ(revealed.size(), 1u);
    EXPECT_EQ(revealed[0].second, QStringLiteral("src/ui/view.c"));
    EXPECT_EQ(revealed[0].first, revisions[1]->sha().hexString().toStdString());
    // The menu of a row: the two window items, a separator and the copy item; none below the rows.
    const auto menu = window->commitsTabController()->menuForRow(0);
    ASSERT_EQ(menu->actions().size(), 4);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Open in Separate Window"));
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("Reveal in Tarn"));
    EXPECT_TRUE(menu->actions()[2]->isSeparator());
    EXPECT_EQ(menu->actions()[3]->text(), QStringLiteral("Copy Commit SHA"));
    // While the menu is open, holding Alt shows the commit's information in place of its id.
    QTest::keyPress(menu.get(), Qt::Key_Alt, Qt::AltModifier);
    ASSERT_EQ(menu->actions().size(), 4);
    EXPECT_EQ(menu->actions()[3]->text(), QStringLiteral("Copy Commit Info"));
    menu->actions()[3]->trigger();
    QTest::keyRelease(menu.get(), Qt::Key_Alt);
    ASSERT_EQ(menu->actions().size(), 4);
    EXPECT_EQ(menu->actions()[3]->text(), QStringLiteral("Copy Commit SHA"));
    menu->actions()[3]->trigger();
    EXPECT_EQ(copied,
              (std::vector<std::pair<QString, QString>>{{QStringLiteral("info"), QStringLiteral("fourth")},
                                                        {QStringLiteral("sha"), QStringLiteral("fourth")}}));
    EXPECT_TRUE(window->commitsTabController()->menuForRow(-1)->isEmpty());

    // Selecting the root shows the whole repository; a folder everything below it.
    window->treemap()->setSelectedIndexPath(IndexPath{0});
    EXPECT_EQ(window->commitsTabController()->revisions().size(), 4u);
    EXPECT_EQ(window->selectedFileNameLabel()->text(), QStringLiteral("repo"));

    // A range in which no commit lies: only the root, with 0, selected; both tabs empty.
    window->dateRangeButton()->setDateRange(
        {QDateTime::fromSecsSinceEpoch(1000000000), QDateTime::fromSecsSinceEpoch(1000000001)});
    EXPECT_EQ(window->dataSource()->items[0].sizeValue, 0);
    EXPECT_EQ(window->treemap()->selectedIndexPath(), (IndexPath{0}));
    EXPECT_TRUE(window->commitsTabController()->revisions().empty());
    EXPECT_TRUE(window->authorsTabController()->authors().empty());

    // February only: the day range keeps Bob's commit.
    window->dateRangeButton()->setDateRange(
        {QDateTime::fromSecsSinceEpoch(1706781600), QDateTime::fromSecsSinceEpoch(1706781600)});
    EXPECT_EQ(window->dataSource()->items[0].sizeValue, 1);
}

TEST_F(RepositoryOverviewControllerTest, CommitRowsShowTheSubjectAsTheCommitListDoes) {
    write_file("repo/a.txt", "1\n");
    commitAs("Ann", 1704103200, "plain subject");
    write_file("repo/a.txt", "2\n");
    commitAs("Ann", 1706781600, "feat: tagged subject\n\nwith a body");
    const auto window = openWindow();
    ASSERT_TRUE(waitUntil([&] { return window->repositoryOverviewData().has_value(); }));
    window->treemap()->setSelectedIndexPath(IndexPath{0});
    auto* table = window->commitsTabController()->findChild<QTableWidget*>(QStringLiteral("tableView"));
    ASSERT_TRUE(table);
    ASSERT_EQ(table->rowCount(), 2);
    const auto subjectOf = [&](int row) {
        auto* label =
            table->cellWidget(row, 0)->findChild<AttributedLabel*>(QStringLiteral("subjectTextField"));
        EXPECT_TRUE(label);
        return label ? label->attributedStringValue() : AttributedString();
    };
    // The newest first: its tag semibold and the return arrow after it, drawn as the commit list draws it.
    const AttributedString tagged = subjectOf(0);
    EXPECT_EQ(tagged.string(), QStringLiteral("feat: tagged subject \u21A9"));
    EXPECT_EQ(tagged, *SubjectHighlighting::highlightedSubject(QStringLiteral("feat: tagged subject"),
                                                               std::nullopt, true));
    EXPECT_EQ(tagged.attributes(0).fontWeight(), SubjectHighlighting::subjectPrefixAttributes().fontWeight());
    EXPECT_NE(tagged.attributes(7).fontWeight(), tagged.attributes(0).fontWeight());
    EXPECT_FALSE(tarn::test::saveScreenshot(*window->commitsTabController(),
                                            QStringLiteral("repository-overview-commit-subjects"))
                     .isEmpty());
    // A subject without tag or body is plain text.
    const AttributedString plain = subjectOf(1);
    EXPECT_EQ(plain.string(), QStringLiteral("plain subject"));
    EXPECT_EQ(plain.runs().size(), 1);
}

TEST_F(RepositoryOverviewControllerTest, ARepositoryWithoutCommitsShowsTheError) {
    const auto window = openWindow();
    ASSERT_TRUE(waitUntil([&] { return window->placeholder()->title() == QStringLiteral("Error"); }));
    EXPECT_TRUE(window->placeholder()->subtitle()->contains(QStringLiteral("does not have any commits")));
    EXPECT_FALSE(window->repositoryOverviewData());
}

TEST(RepositoryOverviewWholeDaysTest, RangesCoverWholeDays) {
    const DateRange range{QDateTime(QDate(2024, 5, 3), QTime(17, 0)),
                          QDateTime(QDate(2024, 5, 5), QTime(9, 0))};
    EXPECT_EQ(RepositoryOverviewController::expandToWholeDays(range),
              (DateRange{QDate(2024, 5, 3).startOfDay(), QDate(2024, 5, 6).startOfDay()}));
}

} // namespace
