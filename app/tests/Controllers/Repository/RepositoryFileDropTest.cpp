// Files and folders dropped on a repository tab from the file manager, in real windows on the offscreen
// platform: a folder opens as a repository in a tab of its own, a patch file opens the apply-patch sheet
// over the tab, which applies it to the working tree, and everything else is refused. Only the first path
// of a drop counts.

#include <QDir>
#include <QFileDialog>
#include <QMimeData>
#include <QPointer>

#include <gtest/gtest.h>

#include "Commands/ApplyPatch.h"
#include "Commands/RepositoryMenuCommands.h"
#include "Controllers/Commit/CommitController.h"
#include "Controllers/Commit/StageFileViewController.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/Patches/PatchSheets.h"
#include "Controls/FileListView/FileListView.h"
#include "Extensions/Cocoa/OutlineViewExtensions.h"
#include "FileDrags.h"
#include "Platform/PrivateTemporaryDirectory.h"
#include "Platform/UserDefaultsByKey.h"
#include "RepositoryTabFixture.h"
#include "Services/PreferencesStore.h"
#include "SheetTestSupport.h"

using tarn::test::dragAndDrop;
using tarn::test::DragResult;
using tarn::test::files;
using tarn::test::waitUntil;

namespace {

class RepositoryFileDropTest : public tarn::test::RepositoryTabFixture {
protected:
    void SetUp() override {
        RepositoryTabFixture::SetUp();
        repo_ = init_repository("repo");
        commit_file(repo_, "a.txt", "one\n", "first");
        commit_file(repo_, "b.txt", "one\n", "second");
    }

    // Drops paths on the tab's view.
    DragResult drop(const Window& tab, const QStringList& paths) {
        const std::unique_ptr<QMimeData> data = files(paths);
        return dragAndDrop(*controller(tab).view(), *data);
    }
    // Drops paths; when the drop is taken, applies the patch through the sheet that opens for it and waits
    // for the jobs, else no sheet opens.
    bool dropAndWait(Window& tab, const QStringList& paths) {
        const bool accepted = drop(tab, paths).dropAccepted;
        if (accepted)
            applyThroughSheet(tab, paths.value(0));
        else
            EXPECT_EQ(tab.visibleSheetController(), nullptr);
        return accepted;
    }
    // The apply-patch sheet over the tab shows patchPath; Apply, then wait for the sheet and its jobs.
    void applyThroughSheet(Window& tab, const QString& patchPath) {
        auto* sheet = dynamic_cast<ApplyPatchController*>(tab.visibleSheetController());
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(sheet->pathTextField);
        EXPECT_EQ(sheet->pathTextField->text(), patchPath);
        ASSERT_TRUE(sheet->submitButton().isEnabled());
        sheet->submitButton().click();
        EXPECT_TRUE(waitUntil([&] { return !controller(tab).jobQueue()->hasRunningJobs(); }));
        EXPECT_TRUE(waitUntil([&] { return tab.visibleSheetController() != sheet; }));
        EXPECT_TRUE(waitUntil([&] { return !controller(tab).jobQueue()->hasRunningJobs(); }));
    }
    std::string status() { return git(repo_, {"status", "--porcelain", "--untracked-files=no"}); }

    std::string repo_;
};

TEST_F(RepositoryFileDropTest, AFolderFirstOpensItsRepositoryInASecondTab) {
    Window& tab = open(repo_);
    const std::string other = init_repository("other");
    commit_file(other, "c.txt", "1", "first");
    write_file("notes.txt", "plain\n");

    // A folder behind a file does not count.
    EXPECT_FALSE(drop(tab, {qpath("notes.txt"), QString::fromStdString(other)}).dropAccepted);
    EXPECT_EQ(manager_->managedWindows().size(), 1u);

    // Dropped on the commit list, the drop reaches the tab's view.
    const std::unique_ptr<QMimeData> data = files({QString::fromStdString(other), qpath("notes.txt")});
    const DragResult result = dragAndDrop(*controller(tab).tableView()->viewport(), *data);
    EXPECT_TRUE(result.enterAccepted && result.moveAccepted && result.dropAccepted);
    ASSERT_EQ(manager_->managedWindows().size(), 2u);
    Window* opened = manager_->managedWindows().back();
    ASSERT_NE(opened, &tab);
    ASSERT_TRUE(opened->gitModule());
    EXPECT_EQ(opened->gitModule()->path(), QString::fromStdString(other));
    EXPECT_EQ(host_->selectedWindow(tab), opened);
    EXPECT_EQ(host_->windowOf(*opened), host_->windowOf(tab));
    EXPECT_TRUE(waitUntil([&] { return loaded(*opened); }));
}

TEST_F(RepositoryFileDropTest, AFolderThatIsNoRepositoryOpensNothingAndTheTabShowsWhy) {
    tarn::test::InstalledErrorProvider errors;
    Window& tab = open(repo_);
    write_file("plain/readme.txt", "no repository here\n");

    EXPECT_FALSE(drop(tab, {qpath("plain")}).dropAccepted);
    EXPECT_EQ(manager_->managedWindows().size(), 1u);
    ASSERT_EQ(errors.provider->sheets.size(), 1u);
    const auto expected = manager_->openRepository(qpath("plain"));
    ASSERT_FALSE(expected.has_value());
    EXPECT_EQ(errors.provider->sheets[0]->error.description(), expected.error().description());
    EXPECT_EQ(tab.sheetPresenter().currentSheet(), errors.provider->sheets[0].get());
}

// A patch of git's patch formatter and one of git diff both go into the working tree; of two patches
// only the first is applied. A patch that does not apply is answered too, and the tab shows git's error.
TEST_F(RepositoryFileDropTest, APatchFileIsAppliedToTheWorkingTree) {
    tarn::test::InstalledErrorProvider errors;
    write_file("repo/a.txt", "one\ntwo\n");
    git(repo_, {"commit", "--quiet", "-am", "change a"});
    git(repo_, {"format-patch", "--quiet", "-1", "-o", root()});
    const QString formatted = qpath("0001-change-a.patch");
    git(repo_, {"reset", "--quiet", "--hard", "HEAD~1"});
    write_file("repo/b.txt", "one\nthree\n");
    write_file("diff.patch", git(repo_, {"diff"}));
    git(repo_, {"checkout", "--quiet", "--", "b.txt"});
    Window& tab = open(repo_);

    EXPECT_TRUE(dropAndWait(tab, {formatted, qpath("diff.patch")}));
    EXPECT_EQ(status(), "M  a.txt\n");
    EXPECT_EQ(read_file("repo/a.txt"), "one\ntwo\n");
    // No commit was made.
    EXPECT_EQ(git(repo_, {"log", "--format=%s", "-1"}), "second\n");

    git(repo_, {"reset", "--quiet", "--hard"});
    EXPECT_TRUE(dropAndWait(tab, {qpath("diff.patch")}));
    EXPECT_EQ(status(), "M  b.txt\n");
    EXPECT_TRUE(errors.provider->sheets.empty());
    // The next file dialog starts where the dropped patch was.
    EXPECT_EQ(byKey(UserDefaults::standard()).stringForKey(QStringLiteral("recentPatchDirectory")),
              qpath(""));

    git(repo_, {"reset", "--quiet", "--hard"});
    write_file("broken.patch", "this is no patch\n");
    EXPECT_TRUE(dropAndWait(tab, {qpath("broken.patch")}));
    EXPECT_TRUE(waitUntil([&] { return !errors.provider->sheets.empty(); }));
    EXPECT_EQ(status(), "");
}

// The apply-patch command without a file asks for one over the tab, starting in the folder of the last
// patch, and remembers the folder of the one chosen.
TEST_F(RepositoryFileDropTest, WithoutAFileTheApplyPatchCommandAsksForOne) {
    write_file("repo/a.txt", "one\nfour\n");
    write_file("patches/four.patch", git(repo_, {"diff"}));
    git(repo_, {"checkout", "--quiet", "--", "a.txt"});
    write_file("elsewhere/.keep", "");
    setRecentPatchDirectory(qpath("elsewhere"), defaults());
    Window& tab = open(repo_);
    RepositoryController& content = controller(tab);

    EXPECT_EQ(ApplyPatch::shared().execute(content, std::nullopt, defaults()), nullptr);
    QPointer<QFileDialog> panel = content.view()->findChild<QFileDialog*>();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->directory().absolutePath(), qpath("elsewhere"));
    EXPECT_EQ(panel->labelText(QFileDialog::Accept), "Apply Patch");
    EXPECT_EQ(panel->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(status(), "");

    panel->selectFile(qpath("patches/four.patch"));
    static_cast<QDialog*>(panel.data())->accept();
    EXPECT_TRUE(!panel || panel->isHidden());
    applyThroughSheet(tab, qpath("patches/four.patch"));
    EXPECT_EQ(status(), "M  a.txt\n");
    EXPECT_EQ(byKey(defaults()).stringForKey(QStringLiteral("recentPatchDirectory")), qpath("patches"));
}

// The main window's apply-patch action asks for a file, and a pasted patch opens the sheet with its text,
// which applies it to the working tree; other pasted text is no patch.
TEST_F(RepositoryFileDropTest, TheApplyPatchActionAndAPastedPatchOpenTheSheet) {
    write_file("repo/a.txt", "one\nfive\n");
    const std::string patch = git(repo_, {"diff"});
    git(repo_, {"checkout", "--quiet", "--", "a.txt"});
    Window& tab = open(repo_);
    installRepositoryMenuCommands(tab.commands());
    ASSERT_TRUE(tab.isActionEnabled(TabAction::applyPatch));

    tab.perform(TabAction::applyPatch);
    QPointer<QFileDialog> panel = controller(tab).view()->findChild<QFileDialog*>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->labelText(QFileDialog::Accept), "Apply Patch");
    panel->reject();
    EXPECT_EQ(tab.visibleSheetController(), nullptr);

    EXPECT_FALSE(tab.paste(QStringLiteral("no patch")));
    EXPECT_EQ(tab.visibleSheetController(), nullptr);
    ASSERT_TRUE(tab.paste(QString::fromStdString(patch)));
    auto* sheet = dynamic_cast<ApplyPatchController*>(tab.visibleSheetController());
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isClipboardMode());
    EXPECT_FALSE(tab.pastedPatch());
    sheet->submitButton().click();
    EXPECT_TRUE(waitUntil([&] { return tab.visibleSheetController() == nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return !controller(tab).jobQueue()->hasRunningJobs(); }));
    EXPECT_EQ(read_file("repo/a.txt"), "one\nfive\n");
}

TEST_F(RepositoryFileDropTest, PlainFilesAndDragsWithoutFilesAreRefused) {
    Window& tab = open(repo_);
    RepositoryController& content = controller(tab);
    write_file("notes.txt", "plain\n");
    write_file("fix.diff", "diff --git a/a.txt b/a.txt\n");

    for (const QString& path : {qpath("notes.txt"), qpath("fix.diff"), qpath("missing")}) {
        EXPECT_FALSE(dropAndWait(tab, {path})) << path.toStdString();
    }
    EXPECT_EQ(manager_->managedWindows().size(), 1u);
    EXPECT_EQ(status(), "");

    // Text and web addresses are no files: the tab offers nothing for them.
    QMimeData text;
    text.setText(qpath("repo"));
    QMimeData web;
    web.setUrls({QUrl("https://example.com/repo.git")});
    for (QMimeData* data : {&text, &web}) {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        EXPECT_EQ(content.draggingEntered(enter), Qt::IgnoreAction);
        const DragResult result = dragAndDrop(*content.view(), *data);
        EXPECT_FALSE(result.enterAccepted || result.dropAccepted);
    }
    const std::unique_ptr<QMimeData> folder = files({qpath("repo")});
    QDragMoveEvent move(QPoint(5, 5), Qt::CopyAction, folder.get(), Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(content.draggingUpdated(move), Qt::CopyAction);
}

// Rows dragged out of the local changes and let go over the tab are no files from outside: a patch among
// them opens no apply-patch sheet, a repository among them no tab, and no copy of them is made.
TEST_F(RepositoryFileDropTest, RowsDraggedOutOfTheLocalChangesAreNoDrop) {
    write_file("repo/a.txt", "one\nsix\n");
    write_file("repo/fix.patch", git(repo_, {"diff"}));
    git(repo_, {"checkout", "--quiet", "--", "a.txt"});
    const std::string nested = init_repository("repo/other");
    commit_file(nested, "c.txt", "1", "first");
    Window& tab = open(repo_);
    RepositoryController& content = controller(tab);
    content.showLocalChanges(false);
    ASSERT_TRUE(waitUntil([&] { return content.commitController() != nullptr; }));
    FileListView& list = *content.commitController()->stageFileViewController().unstagedFileListView();
    const std::optional<QString> temporary = privateTemporaryDirectory();
    ASSERT_TRUE(temporary);

    // The row titled title, or -1.
    const auto rowOf = [&](const QString& title) {
        for (int row = 0; row < list.numberOfRows(); ++row)
            if (list.itemAtRow(row)->title() == title)
                return row;
        return -1;
    };
    ASSERT_TRUE(waitUntil(
        [&] { return rowOf(QStringLiteral("fix.patch")) >= 0 && rowOf(QStringLiteral("other")) >= 0; }));

    for (const QString title : {QStringLiteral("fix.patch"), QStringLiteral("other")}) {
        SCOPED_TRACE(title.toStdString());
        const int row = rowOf(title);
        ASSERT_GE(row, 0);
        const std::unique_ptr<QMimeData> data(
            list.dataSource()->mimeData({itemAtRow(*list.outlineView(), row)}));
        ASSERT_TRUE(data && data->hasUrls());
        const DragResult result = dragAndDrop(*content.view(), *data);
        EXPECT_FALSE(result.enterAccepted || result.moveAccepted || result.dropAccepted);
        EXPECT_EQ(tab.visibleSheetController(), nullptr);
    }
    EXPECT_EQ(manager_->managedWindows().size(), 1u);
    EXPECT_EQ(QDir(*temporary).entryList({QStringLiteral("drag-*")}, QDir::Dirs), QStringList());
    EXPECT_EQ(status(), "");
}

} // namespace
