// A file renamed without changes in the composed application's local changes: its diff has no lines, so
// the pane says it was renamed without changes under the header that names both paths; a rename that
// also changes lines shows them, and a binary file renamed and changed shows its binary diff.

#include <QLabel>

#include <gtest/gtest.h>

#include "ComposedApplication.h"
#include "Controllers/Commit/CommitController.h"
#include "Controllers/Commit/LocalChangesDiffController.h"
#include "Controls/FileListView/FileListView.h"
#include "UI/Diff/FileDiffView.h"
#include "UI/Diff/TextDiffView.h"
#include "UI/FileContent/BinaryDiffView.h"
#include "UI/FileContent/FallbackView.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::waitUntil;

class RenameDiffInTheApplicationTest : public tarn::test::ComposedApplicationTest {};

} // namespace

TEST_F(RenameDiffInTheApplicationTest, ARenameWithoutChangesSaysSoAndOneWithChangesShowsThem) {
    init_repository("repo");
    commit_file("repo", "long.txt", "one\ntwo\nthree\nfour\nfive\nsix\n", "first");
    commit_file("repo", "other.txt", "1\n2\n3\n4\n5\n6\n7\n8\n", "second");
    std::string bytes(4000, '\0');
    // Every seventh byte is zero, and git takes a file with a zero byte near its start as binary.
    for (size_t index = 0; index < bytes.size(); ++index)
        bytes[index] = static_cast<char>(index % 7 == 0 ? 0 : 'a' + index % 26);
    commit_file("repo", "data.bin", bytes, "data");
    git("repo", {"mv", "long.txt", "story.txt"});
    git("repo", {"mv", "other.txt", "moved.txt"});
    // One of eight lines changes, which leaves the contents similar enough for git to still pair
    // the two paths as a rename.
    write_file("repo/moved.txt", "1\n2\n3\n4\n5\n6\n7\neight\n");
    git("repo", {"add", "moved.txt"});
    git("repo", {"mv", "data.bin", "blob.bin"});
    // Index 100 is no multiple of 7, so this replaces a 'w' and leaves the zero bytes alone. The
    // size stays 4000, and one differing byte keeps the rename recognisable.
    bytes[100] = 'Z';
    write_file("repo/blob.bin", bytes);
    git("repo", {"add", "blob.bin"});
    // The blank second status column shows that the edits made after each move are staged too;
    // without the adds, two entries would read "RM". All three files thus belong to the staged
    // list.
    ASSERT_EQ(git("repo", {"status", "--porcelain"}),
              "R  data.bin -> blob.bin\nR  other.txt -> moved.txt\nR  long.txt -> story.txt\n");
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    RepositoryController& repository = controller(tab);
    repository.showLocalChanges(false);
    CommitController* commit = nullptr;
    // The controller may not exist at first, so each poll fetches it again. Waiting for three rows
    // as well ensures that every file can be selected below.
    ASSERT_TRUE(waitUntil([&] {
        commit = repository.commitController();
        return commit && commit->stageFileViewController().stagedFileListView()->numberOfRows() == 3;
    }));
    LocalChangesFileDiffView* view = commit->diffController()->fileDiffView();

    // The unchanged rename is selected first, so the later selections also prove that its notice
    // goes away.
    commit->stageFileViewController().stagedFileListView()->selectFile("story.txt");
    FallbackView* notice = nullptr;
    // The view is asked anew on each poll, because the notice appears only some time after the
    // selection.
    ASSERT_TRUE(waitUntil([&] {
        notice = view->fallbackView();
        return notice && notice->title() == QStringLiteral("Renamed without changes");
    }));
    EXPECT_TRUE(notice->titleLabel->isVisibleTo(&mainWindow(tab)));
    EXPECT_EQ(notice->titleLabel->text(), QStringLiteral("Renamed without changes"));
    EXPECT_TRUE(view->header().view()->isVisibleTo(&mainWindow(tab)));

    commit->stageFileViewController().stagedFileListView()->selectFile("moved.txt");
    ASSERT_TRUE(waitUntil([&] { return view->textDiffView() != nullptr; }));
    EXPECT_FALSE(view->fallbackView());

    commit->stageFileViewController().stagedFileListView()->selectFile("blob.bin");
    // The cast tells the binary diff from any other subview, so the wait ends only once that kind
    // is in place.
    ASSERT_TRUE(waitUntil([&] { return dynamic_cast<BinaryDiffView*>(view->subView()) != nullptr; }));
    EXPECT_FALSE(view->fallbackView());
}
