// The submodule view with a submodule made by git in a temporary repository, reached through the file
// diff view: its counts equal git's own (rev-list's left and right counts, the submodule's status), and
// the commit header's rows name the old and the new commit as git does, and which labels and buttons each
// place shows.

#include <memory>
#include <sstream>
#include <string>

#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Git/Commands/WorkingDirectory/GetWorkingDirectoryFileChangesGitCommand.h"
#include "OperationTestSupport.h"
#include "Screenshot.h"
#include "Services/Theme.h"
#include "UI/Diff/FileDiffView.h"
#include "UI/FileContent/SubmoduleDiffView.h"
#include "UI/RevisionList/RevisionTableView.h"
#include "UI/RevisionList/RevisionVisualGraph.h"
#include "UI/RevisionList/RevisionsDataSource.h"
#include "UI/RevisionsHeader/RevisionsHeaderController.h"

namespace {

using namespace tarn::test;
using Status = ChangedFile::Status;
using Mode = SubmoduleDiffView::Mode;

class SubmoduleDiffViewTest : public IndexOperationTest {
protected:
    void TearDown() override {
        view.reset();
        waitUntil([this] { return !queue->hasRunningJobs(); });
        IndexOperationTest::TearDown();
    }

    void commitIn(const std::string& repo, const std::string& name, const std::string& text) {
        write_file(repo + "/" + name, text);
        git(repo, {"add", name});
        git(repo, {"commit", "-q", "-m", "change " + name});
    }

    std::string head(const std::string& repo) { return git(repo, {"rev-parse", "HEAD"}).substr(0, 40); }

    std::shared_ptr<JobQueue> queue = JobQueue::create();
    std::unique_ptr<FileDiffView> view;
};

TEST_F(SubmoduleDiffViewTest, CountsAreGitsOwn) {
    const std::string sub = init_repository("sub");
    git(sub, {"config", "user.name", "A"});
    git(sub, {"config", "user.email", "a@example.com"});
    commitIn(sub, "f", "1\n");
    git(repository(), {"-c", "protocol.file.allow=always", "submodule", "add", "-q", path(sub), "s"});
    const std::string inner = inRepository("s");
    git(inner, {"config", "user.name", "A"});
    git(inner, {"config", "user.email", "a@example.com"});
    // The recorded commit gets two commits of its own, the checked-out one three: they diverge.
    git(inner, {"checkout", "-q", "-b", "old"});
    commitIn(inner, "a", "a\n");
    commitIn(inner, "b", "b\n");
    const std::string oldId = head(inner);
    git(repository(), {"add", "s"});
    git(repository(), {"commit", "-q", "-m", "sub"});
    git(inner, {"checkout", "-q", "-b", "new", "HEAD~2"});
    for (const char* name : {"c", "d", "e"})
        commitIn(inner, name, "x\n");
    const std::string newId = head(inner);
    write_file(inner + "/f", "dirty\n");
    write_file(inner + "/c", "dirty too\n");

    view = std::make_unique<FileDiffView>();
    view->gitModule = module();
    view->jobQueue = queue;
    view->target = TextDiffView::Target::commit;
    view->resize(800, 600);
    const auto changed =
        std::make_shared<const ChangedFile>(std::nullopt, "s", Status::none, Status::modified, true);
    view->showDiff(GetWorkingDirectoryFileChangesGitCommand::executeInternal(module(), changed, nullptr, 3,
                                                                             false, false, false, false));
    ASSERT_TRUE(waitUntil([&] { return !view->activeRefreshJob(); }));
    auto* submodule = dynamic_cast<SubmoduleDiffView*>(view->subView());
    ASSERT_NE(submodule, nullptr);

    std::istringstream counts(
        git(repository(), {"-C", "s", "rev-list", "--left-right", "--count", oldId + "..." + newId}));
    int64_t behind = 0;
    int64_t ahead = 0;
    counts >> behind >> ahead;
    ASSERT_EQ(behind, 2);
    ASSERT_EQ(ahead, 3);
    EXPECT_EQ(submodule->behindAheadLabel->text(), SubmoduleDiffView::behindAheadText({behind, ahead}));
    EXPECT_EQ(submodule->behindAheadLabel->text(), "2\u21933\u2191");

    std::istringstream status(git(inner, {"status", "--porcelain"}));
    int dirty = 0;
    for (std::string line; std::getline(status, line);)
        dirty += !line.empty();
    ASSERT_EQ(dirty, 2);
    EXPECT_EQ(submodule->uncommittedChangesLabel->text(), SubmoduleDiffView::uncommittedText(dirty));
    EXPECT_EQ(submodule->uncommittedChangesLabel->text(), "2 uncommitted files");
    EXPECT_TRUE(submodule->uncommittedChangesLabel->toolTip() == "2 uncommitted files\n\nc\nf" ||
                submodule->uncommittedChangesLabel->toolTip() == "2 uncommitted files\n\nf\nc");
    EXPECT_FALSE(submodule->uncommittedChangesLabel->isHidden());
    EXPECT_EQ(submodule->titleLabel->text(), "Submodule 's' changed");
    // Its commits are the change itself: a merge there toggles without opening a pop-over of its own.
    EXPECT_FALSE(submodule->tableView->graphPointer().showsTooltip);
    // The header names the old commit in its first row on the diff's red, the new one in its second on
    // its green, each with git's author and subject; the two sides of the move are not offered for a swap.
    RevisionsHeaderController* header = submodule->headerController();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->view()->parentWidget(), submodule->headerContainer);
    const struct {
        const RevisionsHeaderController::Row& row;
        std::string id;
        QColor background;
    } sides[] = {{header->revisionRow, oldId, Theme::shared().diffDeletedColor.resolve(header->view())},
                 {header->otherRevisionRow, newId, Theme::shared().diffAddedColor.resolve(header->view())}};
    for (const auto& side : sides) {
        const auto logged = [&](const char* format) {
            return QString::fromStdString(
                       git(inner, {"log", "-1", std::string("--format=") + format, side.id}))
                .trimmed();
        };
        SCOPED_TRACE(side.id);
        EXPECT_TRUE(side.row.line->isVisibleTo(submodule));
        EXPECT_TRUE(side.row.customLabel->isHidden());
        EXPECT_EQ(side.row.shaLabel->text(), QString::fromStdString(side.id.substr(0, 9)));
        EXPECT_EQ(RevisionsHeaderController::labelBackground(*side.row.shaLabel), side.background);
        EXPECT_EQ(side.row.authorLabel->text(), logged("%an"));
        EXPECT_EQ(side.row.headerTextView->toPlainText(), logged("%s"));
        EXPECT_FALSE(side.row.authorDateLabel->text().isEmpty());
    }
    EXPECT_NE(sides[0].row.headerTextView->toPlainText(), sides[1].row.headerTextView->toPlainText());
    EXPECT_FALSE(header->swapRevisionsButton->isVisibleTo(submodule));
    // Both rows fit in the top area, above the list.
    submodule->resize(800, int(submodule->contentHeight()));
    submodule->layout()->activate();
    submodule->headerContainer->layout()->activate();
    const int headerBottom =
        header->otherRevisionRow.line->mapTo(submodule, QPoint(0, header->otherRevisionRow.line->height()))
            .y();
    EXPECT_GT(headerBottom,
              submodule->titleLabel->mapTo(submodule, QPoint(0, submodule->titleLabel->height())).y());
    EXPECT_LE(headerBottom, submodule->tableView->mapTo(submodule, QPoint(0, 0)).y());
    EXPECT_EQ(submodule->tableView->mapTo(submodule, QPoint(0, 0)).y(), 87);
    EXPECT_FALSE(saveScreenshot(*submodule, "submodule-change-header").isEmpty());
    EXPECT_EQ(submodule->dataSource()->rowCount(),
              static_cast<int64_t>(submodule->content()->revisionStorage()->rowCount()));
    EXPECT_GT(submodule->dataSource()->rowCount(), 0);
    // The new commit's row is marked green, the old one's red; the rows between are not marked.
    int marked = 0;
    for (int64_t row = 0; row < submodule->dataSource()->rowCount(); ++row) {
        const Sha sha =
            submodule->content()->commitStore()->sha(submodule->dataSource()->visualGraph()->oidHandle(row));
        const std::optional<QColor> background = submodule->shaBackground(row);
        if (sha.hexString().toStdString() == newId)
            EXPECT_EQ(background, Theme::shared().diffAddedColor.resolve(
                                      static_cast<const QWidget*>(submodule->tableView)));
        else if (sha.hexString().toStdString() == oldId)
            EXPECT_EQ(background, Theme::shared().diffDeletedColor.resolve(
                                      static_cast<const QWidget*>(submodule->tableView)));
        else
            EXPECT_FALSE(background);
        marked += background.has_value();
    }
    EXPECT_GE(marked, 1);
    // Uncommitted files inside: no update button in the local changes.
    EXPECT_TRUE(submodule->updateSubmoduleButton->isHidden());
    EXPECT_FALSE(submodule->openSubmoduleButton->isHidden());
    EXPECT_GT(submodule->contentHeight(), 130);

    // The same change elsewhere: the buttons and labels of each place.
    const SubmoduleDiffContent& loaded = *submodule->content();
    SubmoduleDiffContent::Fields clean{
        loaded.submoduleGitModule(), loaded.gitConfig(),     loaded.srcRevision(),
        loaded.dstRevision(),        loaded.srcSha(),        loaded.dstSha(),
        loaded.references(),         loaded.remotes(),       loaded.revisionStorage(),
        loaded.commitStore(),        BehindAheadCount{0, 0}, {},
        loaded.bugtrackers()};
    const auto cleanContent = std::make_shared<const SubmoduleDiffContent>(loaded.changedFile(), clean);
    SubmoduleDiffView alone(true);
    std::vector<QString> opened;
    alone.openSubmoduleClicked = [&](const QString& path) { opened.push_back(path); };
    const struct {
        Mode mode;
        bool update;
        bool open;
        bool title;
    } cases[] = {{Mode::localChanges, true, true, true},
                 {Mode::revision, false, true, true},
                 {Mode::conflict, false, false, false}};
    for (const auto& entry : cases) {
        alone.show(cleanContent, entry.mode, queue);
        EXPECT_EQ(!alone.updateSubmoduleButton->isHidden(), entry.update) << int(entry.mode);
        EXPECT_EQ(!alone.openSubmoduleButton->isHidden(), entry.open) << int(entry.mode);
        EXPECT_EQ(!alone.titleLabel->isHidden(), entry.title) << int(entry.mode);
        EXPECT_TRUE(alone.uncommittedChangesLabel->isHidden());
        EXPECT_EQ(alone.behindAheadLabel->text(), "");
    }
    // Without its closure the update button does nothing and is disabled; open reports the path.
    EXPECT_FALSE(alone.updateSubmoduleButton->isEnabled());
    alone.show(cleanContent, Mode::revision, queue);
    alone.openSubmoduleButton->click();
    EXPECT_EQ(opened, std::vector<QString>{"s"});
}

TEST(SubmoduleDiffViewTexts, CountsAndFiles) {
    const struct {
        BehindAheadCount count;
        const char* text;
    } cases[] = {{{3, 0}, "3\u2193"}, {{0, 2}, "2\u2191"}, {{0, 0}, ""}, {{1, 4}, "1\u21934\u2191"}};
    for (const auto& entry : cases)
        EXPECT_EQ(SubmoduleDiffView::behindAheadText(entry.count), QString::fromUtf8(entry.text));
    EXPECT_EQ(SubmoduleDiffView::uncommittedText(1), "1 uncommitted file");
    EXPECT_EQ(SubmoduleDiffView::uncommittedText(5), "5 uncommitted files");
}

} // namespace
