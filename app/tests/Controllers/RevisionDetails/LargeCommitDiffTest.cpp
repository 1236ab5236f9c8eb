// A commit's file over the size limit, in the composed application: selecting it in the commit's changes
// tab reads only the sizes stored in the commit's trees, and "Load Diff" reads the diff after all; the
// commit tab's inline diff shows the same notice in a row tall enough for it, and its "Load Diff" too.

#include <string>

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "ComposedApplication.h"
#include "Controllers/Repository/RepositoryController.h"
#include "Controllers/RevisionDetails/RevisionChangesTabController.h"
#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "Controllers/RevisionDetails/RevisionSummaryChangedFiles.h"
#include "Controllers/RevisionDetails/RevisionSummaryTabController.h"
#include "Git/Commands/WorkingDirectory/GetWorkingDirectoryFileChangesGitCommand.h"
#include "UI/Diff/FileDiffView.h"
#include "UI/FileContent/FallbackView.h"
#include "UI/RevisionDetails/RevisionChangedFilesOutlineView.h"

namespace {

using GetWorkingDirectoryFileChangesGitCommand::largeUntrackedFileLimit;
using tarn::test::waitUntil;

class LargeCommitDiffTest : public tarn::test::ComposedApplicationTest {
protected:
    // A repository whose last commit changes big.txt to many short lines, more bytes than the limit.
    void makeRepository() {
        init_repository("repo");
        commit_file("repo", "big.txt", "small\n", "first");
        std::string text;
        while (text.size() <= size_t(largeUntrackedFileLimit))
            text += "a line of the large file, numbered " + std::to_string(text.size()) + "\n";
        commit_file("repo", "big.txt", text, "large");
    }
    static QString noticeTitle(const FileDiffView& view) {
        const FallbackView* notice = view.fallbackView();
        return notice && notice->isVisibleTo(&view) && notice->title() ? *notice->title() : QString();
    }
    static bool tooLarge(const FileDiffView& view) {
        return view.content && !view.content->has_value() &&
               view.content->error().is(ResultError::Kind::changesAreTooLarge) &&
               view.content->error().fileSize() > largeUntrackedFileLimit;
    }
    static bool parsed(const FileDiffView& view) {
        return view.content && view.content->has_value() &&
               dynamic_cast<const ParsedDiffContent*>(view.content->value().get()) != nullptr;
    }
};

TEST_F(LargeCommitDiffTest, AFileOverTheLimitIsMeasuredFromTheTreesUntilLoadDiff) {
    makeRepository();
    Window& tab = open("repo");
    RevisionDetailsController* pane = controller(tab).revisionDetailsController();
    ASSERT_TRUE(pane);
    pane->showTab(RevisionDetailsController::changesTabIndex);
    controller(tab).selectHead(false);
    RevisionChangesTabController& changes = pane->changesTab();
    ASSERT_TRUE(waitUntil([&] { return changes.fileListView()->dataSource()->changedFiles().size() == 1; }));
    changes.fileListView()->selectFile(QStringLiteral("big.txt"));
    FileDiffView& view = *changes.fileDiffView();
    ASSERT_TRUE(waitUntil([&] { return tooLarge(view); }));
    EXPECT_TRUE(noticeTitle(view).startsWith("Changes are too large")) << noticeTitle(view).toStdString();

    QTest::mouseClick(view.fallbackView()->button, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return parsed(view); }));

    // The commit tab lists the file with its diff inline: the same notice, in a row that shows it.
    pane->showTab(RevisionDetailsController::commitTabIndex);
    RevisionSummaryChangedFiles* files = pane->summaryTab().changedFiles();
    ASSERT_TRUE(files);
    RevisionChangedFilesOutlineView& outline = *files->outlineView();
    ASSERT_TRUE(waitUntil([&] { return outline.changedFiles().size() == 1; }));
    QTest::mouseClick(files->expandAllFilesButton(), Qt::LeftButton);
    ASSERT_TRUE(outline.diffView(0));
    FileDiffView& inlineView = *outline.diffView(0);
    ASSERT_TRUE(waitUntil([&] { return tooLarge(inlineView); }));
    EXPECT_TRUE(waitUntil([&] { return inlineView.height() > inlineView.fallbackView()->button->height(); }))
        << inlineView.height();
    QTest::mouseClick(inlineView.fallbackView()->button, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return parsed(inlineView); }));
}

} // namespace
