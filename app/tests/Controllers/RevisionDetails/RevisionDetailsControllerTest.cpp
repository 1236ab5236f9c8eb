#include <set>
#include <string>

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "Controllers/RevisionDetails/RevisionChangesTabController.h"
#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "Controllers/RevisionDetails/RevisionFileTreeTabController.h"
#include "Controllers/RevisionDetails/RevisionSummaryTabController.h"
#include "Controls/CommitDescriptionFont.h"
#include "LoadedRepositorySupport.h"
#include "Models/Reference.h"
#include "Platform/UserDefaultsByKey.h"
#include "RevisionDetailsFixture.h"
#include "Screenshot.h"
#include "WidgetEvents.h"

namespace {

class RevisionDetailsControllerTest : public tarn::test::LoadedRevisionDetailsTest {
protected:
    void SetUp() override {
        LoadedRevisionDetailsTest::SetUp();
        host_.setRevisionDetailsCollapsed = [this](bool collapsed) {
            collapsedReports_.push_back(collapsed);
        };
        host_.selectRevision = [this](const Sha& sha) { selected_.push_back(sha); };
    }

    std::unique_ptr<RevisionDetailsController> makePane(RevisionDetailsControllerMode mode) {
        auto pane = std::make_unique<RevisionDetailsController>(host_, mode, nullptr, &defaults(), &center_);
        pane->view()->resize(1000, 640);
        return pane;
    }

    Sha sha(const std::string& name) { return Sha::parsing(std::string_view(ids[name])); }

    // Shows target and waits until its load has finished.
    void showAndWait(RevisionDetailsController& pane, std::shared_ptr<const RevisionDiffTarget> target) {
        pane.show(controller_->gitModule(), std::move(target), std::nullopt);
        ASSERT_TRUE(tarn::test::waitUntil([&] {
            QCoreApplication::processEvents();
            return !pane.loadFullRevisionDetailsJob();
        }));
    }

    std::vector<bool> collapsedReports_;
    std::vector<Sha> selected_;
};

TEST_F(RevisionDetailsControllerTest, AMergeCommitShowsItsRecordBadgesAndParents) {
    byKey(defaults()).set("revisionDetailsActiveTab", 0);
    auto pane = makePane(RevisionDetailsControllerMode::mainWindow);
    showAndWait(*pane, std::make_shared<RevisionDiffTarget::Revision>(sha("merge")));
    ASSERT_TRUE(pane->fullRevisionDetails());
    RevisionSummaryTabController& summary = pane->summaryTab();
    EXPECT_EQ(summary.revisionShaLabel->text().toStdString(), ids["merge"]);
    const std::string log = git(repository_, {"log", "-1", "--format=%an|%ae|%s", ids["merge"]});
    EXPECT_EQ((summary.authorNameLabel->text() + '|' + summary.authorEmailLabel->text() + '|' +
               summary.subjectTextView->toPlainText())
                  .toStdString(),
              tarn::test::trimmedLine(log));
    // Two parents, each its own link of seven digits and a space.
    EXPECT_EQ(summary.parentsTextView->toHtml().count("<a href="), 2);
    EXPECT_TRUE(summary.parentsTextView->toHtml().contains(QString::fromStdString(ids["main2"])));
    summary.openLink(QString::fromStdString(ids["side"]));
    ASSERT_EQ(selected_.size(), 1u);
    EXPECT_EQ(selected_[0], sha("side"));
    // The badges are the references git lists at the commit.
    std::set<std::string> expected;
    for (const QString& line : QString::fromStdString(git(repository_, {"for-each-ref", "--points-at",
                                                                        ids["merge"], "--format=%(refname)"}))
                                   .split('\n', Qt::SkipEmptyParts))
        expected.insert(line.toStdString());
    std::set<std::string> shown;
    for (ReferenceView* badge : summary.referencePanelView->badges())
        shown.insert(badge->decoratedReference()->reference->fullReference().toStdString());
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(summary.revisionShaLabelTop(), 106);
    for (ReferenceView* badge : summary.referencePanelView->badges()) {
        const Reference& reference = *badge->decoratedReference()->reference;
        const bool cell =
            dynamic_cast<const Tag*>(&reference) || dynamic_cast<const RemoteBranch*>(&reference);
        EXPECT_EQ(badge->labelLeadingConstant(), cell ? 24 : 4) << reference.name().toStdString();
    }
    // The committer row shows only where the committer differs in name, e-mail or time.
    const std::string people =
        git(repository_, {"log", "-1", "--format=%an %ae %at|%cn %ce %ct", ids["merge"]});
    const QStringList sides = QString::fromStdString(tarn::test::trimmedLine(people)).split('|');
    EXPECT_EQ(summary.committerNameLabel->isHidden(), sides[0] == sides[1]);
    // One commit on the commit tab: the inline header takes no room.
    EXPECT_EQ(pane->headerHeight(), 0);
    pane->view()->show();
    EXPECT_FALSE(tarn::test::saveScreenshot(*pane->view(), "revision-details-merge-commit").isEmpty());

    showAndWait(*pane, std::make_shared<RevisionDiffTarget::Revision>(sha("root")));
    EXPECT_EQ(summary.revisionShaLabelTop(), 84);
    EXPECT_TRUE(summary.parentsTextView->toPlainText().isEmpty());
    showAndWait(*pane, std::make_shared<RevisionDiffTarget::Revision>(sha("second")));
    EXPECT_FALSE(summary.committerNameLabel->isHidden());
    EXPECT_TRUE(summary.descriptionBox->isVisibleTo(pane->view()));
}

// A commit whose object has no author line shows as git shows it: no author, its committer, its message;
// not an error.
TEST_F(RevisionDetailsControllerTest, ACommitWithoutAnAuthorShowsWithAnEmptyOne) {
    const std::string id = commitWithoutAuthor(repository_, ids["merge"], "no-author");
    reload();
    auto pane = makePane(RevisionDetailsControllerMode::mainWindow);
    showAndWait(*pane, std::make_shared<RevisionDiffTarget::Revision>(Sha::parsing(std::string_view(id))));
    EXPECT_FALSE(pane->isShowingNotice()) << pane->notice()->subtitle().value_or(QString()).toStdString();
    ASSERT_TRUE(pane->fullRevisionDetails());
    RevisionSummaryTabController& summary = pane->summaryTab();
    const std::string log = git(repository_, {"log", "-1", "--format=%an|%ae|%cn|%ce|%s", id});
    EXPECT_EQ((summary.authorNameLabel->text() + '|' + summary.authorEmailLabel->text() + '|' +
               summary.committerNameLabel->text() + '|' + summary.committerEmailLabel->text() + '|' +
               summary.subjectTextView->toPlainText())
                  .toStdString(),
              tarn::test::trimmedLine(log));
    EXPECT_FALSE(summary.committerNameLabel->isHidden());
    EXPECT_EQ(summary.revisionShaLabel->text().toStdString(), id);
}

TEST_F(RevisionDetailsControllerTest, TheRepositorysIssueRulesLinkTheMessage) {
    write_file(
        repository_ + "/.git/issuetracker",
        "[issuetracker \"Issues\"]\n\tregex = \"#(\\\\d+)\"\n\turl = \"https://issues.example.com/$1\"\n");
    reload();
    waitForIdle();
    ASSERT_TRUE(controller_->repositoryData()->bugtrackers());
    ASSERT_EQ(controller_->repositoryData()->bugtrackers()->bugtrackers().size(), 1u);
    byKey(defaults()).set("showBugtrackerHyperlinks", true);
    byKey(defaults()).set("revisionDetailsActiveTab", 0);
    auto pane = makePane(RevisionDetailsControllerMode::mainWindow);
    showAndWait(*pane, std::make_shared<RevisionDiffTarget::Revision>(sha("second")));
    RevisionSummaryTabController& summary = pane->summaryTab();
    ASSERT_TRUE(tarn::test::waitUntil([&] {
        return summary.descriptionTextView->toHtml().contains("href=\"https://issues.example.com/12\"");
    })) << summary.descriptionTextView->toHtml().toStdString();
    // The first line's two leading spaces are kept, as are the message's other spaces.
    EXPECT_TRUE(summary.descriptionTextView->toPlainText().startsWith("  Indented body line\nSee #12"))
        << summary.descriptionTextView->toPlainText().toStdString();
    EXPECT_EQ(summary.descriptionTextView->font().family(), commitDescriptionFont().family());
    EXPECT_EQ(summary.descriptionTextView->font().pointSize(), commitDescriptionFont().pointSize());
}

TEST_F(RevisionDetailsControllerTest, AMessageSearchHighlightsItsMatchesUntilItCloses) {
    byKey(defaults()).set("revisionDetailsActiveTab", 0);
    auto pane = makePane(RevisionDetailsControllerMode::mainWindow);
    showAndWait(*pane, std::make_shared<RevisionDiffTarget::Revision>(sha("second")));
    RevisionSummaryTabController& summary = pane->summaryTab();
    summary.setSearchString(QStringLiteral("OTHER"));
    EXPECT_EQ(summary.authorNameLabel->textFormat(), Qt::RichText);
    EXPECT_TRUE(summary.authorNameLabel->text().contains("<span style=\"background-color:"));
    EXPECT_TRUE(summary.authorNameLabel->text().contains(">Other</span> Author"));
    summary.setSearchString(QStringLiteral("indented"));
    EXPECT_TRUE(summary.descriptionTextView->toHtml().contains(">Indented</span> body line"));
    EXPECT_EQ(summary.authorNameLabel->textFormat(), Qt::PlainText);
    summary.setSearchString(std::nullopt);
    EXPECT_FALSE(summary.descriptionTextView->toHtml().contains("<span"));
    EXPECT_EQ(summary.authorNameLabel->text(), "Other Author");
}

TEST_F(RevisionDetailsControllerTest, TheChangesTabReadsTheSelectedFilesDiffInAJob) {
    byKey(defaults()).set("revisionDetailsActiveTab", 1);
    auto pane = makePane(RevisionDetailsControllerMode::mainWindow);
    showAndWait(*pane, std::make_shared<RevisionDiffTarget::Revision>(sha("second")));
    RevisionChangesTabController& changes = pane->changesTab();
    EXPECT_EQ(changes.fileListView()->dataSource()->changedFiles().size(), 2u);
    // The first file was selected, and its diff is read by a job, not here.
    ASSERT_TRUE(changes.diffJob());
    EXPECT_FALSE(changes.fileDiffView()->content.has_value());
    ASSERT_TRUE(tarn::test::waitUntil([&] {
        QCoreApplication::processEvents();
        return !changes.diffJob();
    }));
    ASSERT_TRUE(changes.fileDiffView()->content.has_value());
    EXPECT_TRUE(changes.fileDiffView()->content->has_value());
    EXPECT_FALSE(changes.layoutButton()->icon().isNull());
    // The menu of the selection is the model's.
    const auto menu = changes.contextMenuItems(-1);
    ASSERT_TRUE(RevisionChangesMenuModel::find(menu, {"History…"}));
    EXPECT_TRUE(RevisionChangesMenuModel::find(menu, {"History…"})->enabled);
    EXPECT_EQ(pane->headerHeight(), 29);
    // The filter shows only matching paths, 0.3 seconds after the last edit, and all again once cleared.
    EXPECT_FALSE(changes.isFilterPanelShown());
    changes.toggleFilterPanel();
    EXPECT_TRUE(changes.isFilterPanelShown());
    changes.filterTextField()->textField()->setText("b.t");
    changes.filterTextDidChange(changes.filterTextField());
    EXPECT_TRUE(tarn::test::waitUntil([&] { return changes.fileListView()->numberOfRows() == 1; }));
    changes.toggleFilterPanel();
    EXPECT_FALSE(changes.isFilterPanelShown());
    EXPECT_TRUE(tarn::test::waitUntil([&] { return changes.fileListView()->numberOfRows() == 2; }));

    // A range goes to the changes tab with the range's files.
    byKey(defaults()).set("revisionDetailsActiveTab", 0);
    auto rangePane = makePane(RevisionDetailsControllerMode::mainWindow);
    showAndWait(*rangePane, std::make_shared<RevisionDiffTarget::Range>(sha("merge"), sha("root")));
    EXPECT_EQ(rangePane->activeTabIndex(), RevisionDetailsController::changesTabIndex);
    EXPECT_FALSE(rangePane->tabButton(RevisionDetailsController::commitTabIndex)->isEnabled());
    EXPECT_EQ(byKey(defaults()).integerForKey("revisionDetailsActiveTab"), 1);
    EXPECT_EQ(rangePane->headerHeight(), 52);
    EXPECT_TRUE(rangePane->isSwapButtonShown());
    EXPECT_EQ(
        rangePane->changesTab().fileListView()->dataSource()->changedFiles().size(),
        QString::fromStdString(git(repository_, {"diff", "-M", "--name-status", ids["root"], ids["merge"]}))
            .split('\n', Qt::SkipEmptyParts)
            .size());
}

TEST_F(RevisionDetailsControllerTest, SeveralCommitsAndMissingCommitsShowANotice) {
    auto pane = makePane(RevisionDetailsControllerMode::mainWindow);
    pane->show(controller_->gitModule(), std::make_shared<RevisionDiffTarget::Revision>(sha("merge")),
               std::nullopt);
    const std::shared_ptr<Job> running = pane->loadFullRevisionDetailsJob();
    ASSERT_TRUE(running);
    pane->show(controller_->gitModule(),
               std::make_shared<RevisionDiffTarget::MultipleRevisions>(
                   std::vector{sha("merge"), sha("root"), sha("side")}),
               std::nullopt);
    EXPECT_EQ(running->monitor().state(), JobMonitorState::canceled);
    EXPECT_FALSE(pane->loadFullRevisionDetailsJob());
    EXPECT_TRUE(pane->isShowingNotice());
    EXPECT_EQ(pane->notice()->title(), "Select two commits to see difference between them");
    EXPECT_EQ(pane->notice()->subtitle(), "3 commits selected");
    for (int index = 0; index < 3; ++index)
        EXPECT_FALSE(pane->tabButton(index)->isEnabled());
    EXPECT_TRUE(pane->showRevisionInSeparateWindowButton()->isHidden());
    // The button is a picture alone, the notice the common one with its picture.
    EXPECT_FALSE(pane->showRevisionInSeparateWindowButton()->icon().isNull());
    EXPECT_TRUE(pane->showRevisionInSeparateWindowButton()->text().isEmpty());
    EXPECT_FALSE(pane->notice()->imageView->pixmap().isNull());
    const Sha missing = Sha::parsing(std::string_view("00000000000000000000000000000000000000aa"));
    showAndWait(*pane, std::make_shared<RevisionDiffTarget::Range>(sha("merge"), missing));
    EXPECT_TRUE(pane->isShowingNotice());
    EXPECT_EQ(pane->notice()->title(), "Error");
    EXPECT_EQ(pane->notice()->subtitle(),
              "generic(\"Commit not found: " + QString::fromStdString(ids["merge"]) + " or " +
                  missing.hexString() + "\")");
    EXPECT_FALSE(pane->fullRevisionDetails());
}

TEST_F(RevisionDetailsControllerTest, ModesPlaceTheHeaderAndTheCollapseButton) {
    byKey(defaults()).set("revisionDetailsPaneCollapsed", true);
    auto main = makePane(RevisionDetailsControllerMode::mainWindow);
    EXPECT_TRUE(main->isContentCollapsed());
    EXPECT_EQ(collapsedReports_, std::vector<bool>{true});
    ASSERT_TRUE(main->collapseDetailsButton());
    // A collapsed pane loads nothing; a tab button expands it and loads.
    main->show(controller_->gitModule(), std::make_shared<RevisionDiffTarget::Revision>(sha("merge")),
               std::nullopt);
    EXPECT_FALSE(main->loadFullRevisionDetailsJob());
    main->showTab(RevisionDetailsController::changesTabIndex);
    EXPECT_FALSE(main->isContentCollapsed());
    EXPECT_EQ(collapsedReports_.back(), false);
    EXPECT_TRUE(main->loadFullRevisionDetailsJob());
    auto detached = makePane(RevisionDetailsControllerMode::detachedWindow);
    EXPECT_FALSE(detached->isContentCollapsed());
    EXPECT_FALSE(detached->collapseDetailsButton());
    EXPECT_TRUE(detached->headerResizeBarView()->isHidden());
    QString title;
    detached->onSetWindowTitle = [&](const QString& text) { title = text; };
    showAndWait(*detached, std::make_shared<RevisionDiffTarget::Revision>(sha("merge")));
    EXPECT_EQ(title.toStdString(), ids["merge"].substr(0, 7));
    EXPECT_TRUE(detached->showRevisionInSeparateWindowButton()->isHidden());
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(detached->commitDetailsTabView()->widget(index)->objectName(), QString::number(index + 1));
    byKey(defaults()).set("revisionDetailsActiveTab", 7);
    auto rebase = makePane(RevisionDetailsControllerMode::interactiveRebase);
    EXPECT_FALSE(rebase->isContentCollapsed());
    EXPECT_EQ(rebase->activeTabIndex(), RevisionDetailsController::commitTabIndex);
    rebase->show(controller_->gitModule(), std::make_shared<RevisionDiffTarget::Revision>(sha("merge")),
                 std::nullopt);
    EXPECT_FALSE(rebase->tabButton(RevisionDetailsController::fileTreeTabIndex)->isEnabled());
    waitForIdle();
}

} // namespace

namespace {

// Tab and Shift-Tab leave the file list of the changes tab and of the file-tree tab for the views the
// owner names; the commit tab has no file list in the loop.
TEST_F(RevisionDetailsControllerTest, TabLeavesEitherFileListForTheViewsTheOwnerNames) {
    QWidget window;
    auto pane = makePane(RevisionDetailsControllerMode::mainWindow);
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    auto* after = new QLineEdit(&window);
    layout->addWidget(before);
    layout->addWidget(pane->view());
    layout->addWidget(after);
    window.show();
    QApplication::setActiveWindow(&window);
    showAndWait(*pane, std::make_shared<RevisionDiffTarget::Revision>(sha("second")));
    pane->setupKeyViewLoop([&] { return static_cast<QWidget*>(after); },
                           [&] { return static_cast<QWidget*>(before); });

    pane->showTab(RevisionDetailsController::commitTabIndex);
    EXPECT_EQ(pane->activeFileListOutlineView(), nullptr);
    for (const int tab :
         {RevisionDetailsController::changesTabIndex, RevisionDetailsController::fileTreeTabIndex}) {
        SCOPED_TRACE(tab);
        pane->showTab(tab);
        QWidget* list = pane->activeFileListOutlineView();
        ASSERT_NE(list, nullptr);
        list->setFocus();
        tarn::test::WidgetEvents::key(list, Qt::Key_Tab);
        EXPECT_EQ(window.focusWidget(), after);
        list->setFocus();
        tarn::test::WidgetEvents::key(list, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(window.focusWidget(), before);
    }
    EXPECT_EQ(pane->activeFileListOutlineView(), pane->fileTreeTab().outlineView());
}

} // namespace
