/*
 * Runs the controller behind the staged and unstaged file lists against real git repositories and
 * checks that the lists show what git itself reports. The fixture builds a repository with one
 * commit, changes it with a shell script and fills the lists from the resulting status. Clicks,
 * keys and drops on the widgets then reach a delegate, which runs git on the files' paths, brings
 * the status it holds up to date and fills the lists again. After a step, the rows of both lists
 * and the output of git status are turned into the same text form and compared. Tests about which
 * request is made, not about its effect, swap in a delegate that just writes requests down. The
 * controller must have its delegate before the first fill and be destroyed before it.
 */
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "Controllers/Commit/StageFileViewController.h"
#include "Controllers/Shared/FileStatusRefresh.h"
#include "Controls/FileListView/PromisedFilesMimeData.h"
#include "FileDrags.h"
#include "FileListTestSupport.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Git/GitRequestFactory.h"
#include "GitRunSupport.h"
#include "Platform/PrivateTemporaryDirectory.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "WidgetEvents.h"
#include "WidgetTestSupport.h"

namespace {

using namespace tarn::test;
using Files = StageFileViewController::Files;
using Mode = ChangedFileOutlineView::LayoutMode;

// Gives the letters that git prints in its status columns, so that a row built from a list can be
// compared with git's text as it stands. A status without a case of its own becomes X.
char letter(ChangedFile::Status status) {
    switch (status) {
    case ChangedFile::Status::added:
        return 'A';
    case ChangedFile::Status::copied:
        return 'C';
    case ChangedFile::Status::deleted:
        return 'D';
    case ChangedFile::Status::modified:
        return 'M';
    case ChangedFile::Status::renamed:
        return 'R';
    case ChangedFile::Status::typeChanged:
        return 'T';
    case ChangedFile::Status::unmerged:
        return 'U';
    case ChangedFile::Status::untracked:
        return '?';
    case ChangedFile::Status::ignored:
        return '!';
    default:
        return 'X';
    }
}

// Every file row of a list, as "S M path" (staged list) or "U M path", a rename with " <- old".
std::vector<std::string> listRows(FileListView& list, char side) {
    std::vector<std::string> rows;
    // A std::function, because the lambda has to call itself by name to go down into folders.
    // Folders give no row themselves, so the same files give the same rows in tree and flat
    // layouts, though perhaps in another order.
    const std::function<void(const FileListViewItem&)> walk = [&](const FileListViewItem& item) {
        for (const auto& child : item.children()) {
            if (child->isFolder()) {
                walk(*child);
                continue;
            }
            const auto file = list.dataSource()->file(*child);
            // A file changed on both sides is in both lists with a status for each. One staged and
            // then edited again gives an "S M" row and a "U M" row.
            const char status = letter(side == 'S' ? file->indexStatus() : file->worktreeStatus());
            std::string row = std::string(1, side) + " " + status + " " + file->path().toStdString();
            // The old path belongs to the staged side alone, as in porcelainRows. A file renamed
            // in the index and then edited gives "S R renamed.txt <- a.txt" but plain "U M
            // renamed.txt".
            if (file->oldPath() && side == 'S')
                row += " <- " + file->oldPath()->toStdString();
            rows.push_back(row);
        }
    };
    walk(list.dataSource()->root());
    return rows;
}

// git's own account of the same, from "git status --porcelain=v2 -z --untracked-files=all".
std::vector<std::string> porcelainRows(const std::string& output) {
    std::vector<std::string> fields;
    size_t start = 0;
    // With -z each field ends in a NUL, the last one too, so nothing is lost by stopping when no
    // further NUL is found. Empty output gives no fields and so no rows.
    for (size_t at = output.find('\0'); at != std::string::npos; at = output.find('\0', start)) {
        fields.push_back(output.substr(start, at - start));
        start = at + 1;
    }
    // Drops the given number of space-separated columns and returns the rest. Counting from the
    // front keeps paths that contain spaces whole. The record must have at least that many spaces.
    const auto after = [](const std::string& record, int spaces) {
        size_t at = 0;
        for (int i = 0; i < spaces; ++i)
            at = record.find(' ', at) + 1;
        return record.substr(at);
    };
    std::vector<std::string> rows;
    for (size_t i = 0; i < fields.size(); ++i) {
        const std::string& record = fields[i];
        if (record.empty())
            continue;
        // An untracked record is just "? path", with no status columns, so the path starts at
        // index 2.
        if (record[0] == '?') {
            rows.push_back("U ? " + record.substr(2));
            continue;
        }
        // Whatever pair of letters a conflict has, it becomes one "U U" row on the unstaged side
        // and none on the staged side. Ten columns stand before the path: the type, the status
        // pair, the submodule field, four modes and three hashes.
        if (record[0] == 'u') {
            rows.push_back("U U " + after(record, 10));
            continue;
        }
        // An ordinary record has eight columns before the path: type, status pair, submodule
        // field, three modes and two hashes. A rename or copy record, type 2, has the similarity
        // score as a ninth.
        const std::string path = after(record, record[0] == '1' ? 8 : 9);
        std::string old;
        // With -z the old path of a rename follows in a field of its own. Stepping i past it here
        // keeps the loop from reading it as a record. The fields "2 R. ... moved/c2.txt" and
        // "c.txt" thus become the one row "S R moved/c2.txt <- c.txt".
        if (record[0] == '2')
            old = " <- " + fields[++i];
        // Characters 2 and 3 are the index and the working tree status, with a dot for unchanged.
        // ".M" gives just a U row, "M." just an S row, and "MM" gives both.
        if (record[2] != '.')
            rows.push_back(std::string("S ") + record[2] + " " + path + old);
        if (record[3] != '.')
            rows.push_back(std::string("U ") + record[3] + " " + path);
    }
    return rows;
}

// The local changes view as far as these tests need it: staging and unstaging run git directly (add and
// reset of the files' paths), then the status is read as the tab reads it and the lists are filled.
// Requests of 1000 files or fewer re-read only their paths and merge them into the held status; larger
// ones read the whole working tree.
class GitStagingDelegate : public StageFileViewDelegate, public StageFileRequests {
public:
    using Files = FileListView::Files;
    using Components = std::vector<FileListView::Component>;

    // Keeps the controller by reference and does not register itself: whoever creates a delegate
    // must set both controller.delegate and controller.fileRequests to it.
    GitStagingDelegate(StageFileViewController& controller, std::shared_ptr<const GitModule> module)
        : controller_(controller)
        , module_(std::move(module)) {}

    // A log in call order. An action that leads to another leaves two entries here: toggling the
    // selection writes "toggle selection" and then "stage 1", for example. Tests clear it before
    // the step they look at.
    std::vector<std::string> requests;
    std::vector<QString> errors;
    // One entry for each time a context menu is about to open, holding the files the menu would
    // act on.
    std::vector<std::vector<FileListView::Component>> contextMenuTargets;

    // Replaces the held status as a whole and fills the lists from it. This has to run once before
    // a small request, since runOnPaths merges into what is held here. When the read fails, the
    // held status and the lists stay as they were.
    void readWholeStatus() {
        auto read = GetChangedFilesGitCommand{}.execute(*module_, {}, false, false, nullptr);
        ASSERT_TRUE(read.has_value()) << read.error().description().toStdString();
        staged_ = (*read)->staged;
        unstaged_ = (*read)->unstaged;
        controller_.updateFileLists(unstaged_, staged_);
    }

    void stageFiles(const Files& files) override {
        requests.push_back("stage " + std::to_string(files.size()));
        // With -A, git add also records deletions, so staging a file that was removed from the
        // working tree works like staging an edit.
        runOnPaths({QStringLiteral("add"), QStringLiteral("-A")}, files);
    }
    void unstageFiles(const Files& files) override {
        requests.push_back("unstage " + std::to_string(files.size()));
        runOnPaths({QStringLiteral("reset"), QStringLiteral("-q")}, files);
    }
    void stageAll(bool) override { stageFiles(unstaged_); }
    // The staged list is asked first. That is no preference between two selections, as selecting
    // in one list clears the other.
    void toggleStageOfSelection() override {
        requests.push_back("toggle selection");
        FileListView* staged = controller_.stagedFileListView();
        if (!staged->selectedRows().isEmpty())
            unstageFiles(staged->selectedFiles());
        else
            stageFiles(controller_.unstagedFileListView()->selectedFiles());
    }
    // Unstages just when nothing is left to stage. With files in both lists the first call stages
    // the rest and a second call unstages everything.
    void toggleStageAll() override {
        requests.push_back("toggle all");
        if (unstaged_.empty() && !staged_.empty())
            unstageFiles(staged_);
        else
            stageFiles(unstaged_);
    }
    void discardSelectedFiles() override { requests.push_back("discard"); }
    void showQuickLook() override { requests.push_back("quick look"); }
    void openWithDefaultApplications(const Components&) override { requests.push_back("open"); }
    void openExternalDiff(const FileListView::Component&) override { requests.push_back("external diff"); }
    void copyPaths(const Components&, bool fullPaths) override {
        requests.push_back(fullPaths ? "copy full paths" : "copy paths");
    }
    void fileSelectionDidChange() override { requests.push_back("selection"); }
    void layoutMenuNeedsUpdate(QMenu&) override { requests.push_back("layout menu"); }
    // The clicked row goes into the lookup together with the selection: a row inside the selection
    // stands for the whole selection, a row outside it for itself alone.
    void contextMenuNeedsUpdate(QMenu&, FileListView& list) override {
        contextMenuTargets.push_back(
            list.components(list.selectedItemIndexes(list.outlineView()->clickedRow())));
    }
    std::optional<QString> workingTreePath() const override { return module_->path(); }
    void presentError(const ResultError& error) override { errors.push_back(error.description()); }

private:
    void runOnPaths(QStringList arguments, const Files& files) {
        // The paths are copied out before anything else happens. stageAll and toggleStageAll pass
        // the held lists themselves, so files can be the very list that is assigned further down
        // and must not be read after that.
        QStringList paths;
        for (const auto& file : files) {
            paths.push_back(file->path());
            // A rename needs both of its paths. Resetting just moved/c2.txt would make that file
            // untracked again but leave the deletion of c.txt staged, and the partial read below
            // would not look at c.txt either.
            if (file->oldPath())
                paths.push_back(*file->oldPath());
        }
        // Ends the options, so that git takes a name starting with a dash as a path.
        arguments.push_back(QStringLiteral("--"));
        arguments.append(paths);
        const GitResponse response = gitRequest(*module_, arguments).execute(true);
        ASSERT_TRUE(response.has_value());
        // The limit is on paths, so a rename counts twice. 1000 plainly edited files still take
        // the partial read, 1001 the whole one.
        if (paths.size() > 1000) {
            readWholeStatus();
            return;
        }
        auto fresh = GetChangedFilesGitCommand{}.execute(*module_, paths, {}, false);
        ASSERT_TRUE(fresh.has_value());
        auto trace = JobMonitor::create();
        // The fresh status covers the given paths alone, so it is merged into the held lists and
        // does not replace them. Both sides are merged before the lists are filled, because a
        // staged file leaves one list and enters the other.
        staged_ = FileStatusRefresh::compareStatus(staged_, paths, (*fresh)->staged, *trace);
        unstaged_ = FileStatusRefresh::compareStatus(unstaged_, paths, (*fresh)->unstaged, *trace);
        controller_.updateFileLists(unstaged_, staged_);
    }

    StageFileViewController& controller_;
    std::shared_ptr<const GitModule> module_;
    Files staged_;
    Files unstaged_;
};

class StageFileViewControllerTest : public GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        // The controller works on the same defaults() into which the layout tests write their
        // setting.
        controller_ = std::make_unique<StageFileViewController>(&defaults());
        unstagedMenu_ = std::make_unique<QMenu>();
        stagedMenu_ = std::make_unique<QMenu>();
        // The controller gets plain pointers here; the fixture owns the menus and keeps them until
        // after TearDown has destroyed the controller.
        controller_->unstagedFileListViewContextMenu = unstagedMenu_.get();
        controller_->stagedFileListViewContextMenu = stagedMenu_.get();
    }
    void TearDown() override {
        // The controller goes first, because it holds plain pointers to the delegate. The
        // delegate's own reference back to the controller is not used while it is destroyed.
        controller_.reset();
        delegate_.reset();
        GitRunTest::TearDown();
    }

    // A repository with one commit of the given files, then the shell script run in it.
    void makeRepository(const std::map<std::string, std::string>& files, const std::string& script) {
        repo_ = init_repository();
        for (const auto& [name, content] : files)
            write_file("repo/" + name, content);
        git(repo_, {"add", "-A"});
        git(repo_, {"commit", "-q", "-m", "base"});
        // With -euo pipefail the script ends at its first failing command, so a step that goes
        // wrong shows up in the exit code and does not leave a half-prepared repository to be
        // tested.
        const auto changed =
            run_process({"bash", "-euo", "pipefail", "-c", script}, repo_, git_environment());
        ASSERT_EQ(changed.exit_code, 0) << changed.err;
        auto module = OpenRepositoryGitCommand::execute(QString::fromStdString(repo_));
        ASSERT_TRUE(module.has_value());
        delegate_ = std::make_unique<GitStagingDelegate>(*controller_, *module);
        // Both roles are set before the first fill, since filling the lists can already report a
        // selection to the delegate.
        controller_->delegate = delegate_.get();
        controller_->fileRequests = delegate_.get();
        controller_->view()->resize(420, 640);
        delegate_->readWholeStatus();
    }

    void expectListsEqualGit(const std::string& step) {
        auto rows = listRows(*controller_->unstagedFileListView(), 'U');
        const auto stagedRows = listRows(*controller_->stagedFileListView(), 'S');
        rows.insert(rows.end(), stagedRows.begin(), stagedRows.end());
        // Both sides are sorted, because git and the lists order files differently and the order
        // of the lists changes with the layout. What is compared is therefore the set of rows,
        // duplicates included, not their order.
        std::sort(rows.begin(), rows.end());
        auto expected =
            porcelainRows(git(repo_, {"status", "--porcelain=v2", "-z", "--untracked-files=all"}));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(rows, expected) << step;
    }

    FileListView& unstagedList() { return *controller_->unstagedFileListView(); }
    FileListView& stagedList() { return *controller_->stagedFileListView(); }
    // Looks at the rows as they are displayed, folders included, and compares the title, not the
    // path: moved/c2.txt is found as "c2.txt" in the tree. Returns -1 when no row has the title. A
    // row number is valid until the list is next filled, which is why the tests look it up again
    // for each step.
    static int rowOf(FileListView& list, const QString& title) {
        for (int row = 0; row < list.numberOfRows(); ++row) {
            if (list.itemAtRow(row)->title() == title)
                return row;
        }
        return -1;
    }
    // The point is in the coordinates of the viewport, so clicks have to be sent to viewport() and
    // not to the outline view itself.
    static QPoint pointOfRow(FileListView& list, int row) {
        return list.outlineView()->visualRect(::itemAtRow(*list.outlineView(), row)).center();
    }
    static std::vector<std::string> selectedTitles(FileListView& list) {
        std::vector<std::string> titles;
        for (const FileListViewItem* item : list.items(list.selectedRows()))
            titles.push_back(item->title().toStdString());
        return titles;
    }

    std::string repo_;
    std::unique_ptr<StageFileViewController> controller_;
    std::unique_ptr<GitStagingDelegate> delegate_;
    std::unique_ptr<QMenu> unstagedMenu_;
    std::unique_ptr<QMenu> stagedMenu_;
};

TEST_F(StageFileViewControllerTest, TheListsFollowGitThroughClicksKeysAndRenames) {
    // The move is a plain mv, not a git mv. Git therefore starts out with a deleted c.txt and an
    // untracked moved/c2.txt, two separate rows, until both are staged.
    makeRepository(
        {{"a.txt", "a\n"}, {"b.txt", "b\n"}, {"c.txt", "c\n"}, {"dir/d.txt", "d\n"}},
        "echo more >> a.txt; rm b.txt; echo new > dir/new.txt; mkdir moved; mv c.txt moved/c2.txt");
    expectListsEqualGit("start");
    ASSERT_TRUE(showWithFocus(controller_->view(), unstagedList().outlineView()));
    WidgetEvents events;

    // A double click stages its row; the selection moves on to the row that takes its place.
    unstagedList().selectRows({rowOf(unstagedList(), QStringLiteral("a.txt"))});
    events.doubleClick(unstagedList().outlineView()->viewport(),
                       pointOfRow(unstagedList(), rowOf(unstagedList(), QStringLiteral("a.txt"))));
    expectListsEqualGit("double click on a.txt");
    EXPECT_EQ(listRows(stagedList(), 'S'), std::vector<std::string>{"S M a.txt"});
    EXPECT_EQ(selectedTitles(unstagedList()), std::vector<std::string>{"b.txt"});

    // Return stages the selected folder with everything below it.
    unstagedList().selectRows({rowOf(unstagedList(), QStringLiteral("dir"))});
    WidgetEvents::key(unstagedList().outlineView(), Qt::Key_Return);
    expectListsEqualGit("return on dir");
    // listRows does not sort, so this also checks the order on display: the folder's file stands
    // before the file at the root.
    EXPECT_EQ(listRows(stagedList(), 'S'), (std::vector<std::string>{"S A dir/new.txt", "S M a.txt"}));

    // Ctrl-S stages both halves of a move, which git then counts as a rename.
    unstagedList().selectRows(
        {rowOf(unstagedList(), QStringLiteral("c.txt")), rowOf(unstagedList(), QStringLiteral("c2.txt"))});
    WidgetEvents::key(unstagedList().outlineView(), Qt::Key_S, Qt::ControlModifier);
    expectListsEqualGit("ctrl-s on the move");
    const auto renamed = listRows(stagedList(), 'S');
    // Searched for and not compared as a whole list, since a.txt and dir/new.txt are staged as
    // well by now.
    EXPECT_NE(std::find(renamed.begin(), renamed.end(), "S R moved/c2.txt <- c.txt"), renamed.end());

    // A double click in the staged list unstages the rename.
    stagedList().outlineView()->setFocus();
    const int renameRow = rowOf(stagedList(), QStringLiteral("c2.txt"));
    events.pause();
    events.doubleClick(stagedList().outlineView()->viewport(), pointOfRow(stagedList(), renameRow));
    expectListsEqualGit("double click on the rename");
    const auto back = listRows(unstagedList(), 'U');
    // The reset takes moved/c2.txt out of the index and puts c.txt back. The working tree has the
    // first and lacks the second, so the one rename row falls apart into an untracked and a
    // deleted one.
    EXPECT_NE(std::find(back.begin(), back.end(), "U ? moved/c2.txt"), back.end());
    EXPECT_NE(std::find(back.begin(), back.end(), "U D c.txt"), back.end());

    // Ctrl-Alt-Shift-S stages all, and then (nothing left unstaged) unstages all.
    WidgetEvents::key(stagedList().outlineView(), Qt::Key_S,
                      Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    expectListsEqualGit("stage all");
    // At this point both lists had files, so the shortcut staged. Now the unstaged list is empty,
    // and the same keys take the other branch of toggleStageAll.
    EXPECT_TRUE(listRows(unstagedList(), 'U').empty());
    WidgetEvents::key(stagedList().outlineView(), Qt::Key_S,
                      Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    expectListsEqualGit("unstage all");
    EXPECT_TRUE(listRows(stagedList(), 'S').empty());
}

TEST_F(StageFileViewControllerTest, AThousandAndOneFilesStayEqualToGitInEveryLayout) {
    std::map<std::string, std::string> files;
    // Spreads the files over ten folders by the last digit of their number: d0 gets 101 files,
    // from f0 to f1000, and d1 to d9 get 100 each, 1001 in all.
    for (int i = 0; i < 1001; ++i)
        files["d" + std::to_string(i % 10) + "/f" + std::to_string(i) + ".txt"] = "x\n";
    makeRepository(files, "for f in d*/f*.txt; do echo y >> \"$f\"; done");
    for (const Mode mode : {Mode::tree, Mode::list, Mode::combinedList}) {
        // Writes the setting by its raw key and then applies it with an explicit call. That a
        // change of the setting reaches the lists by itself is checked in the last test.
        byKey(defaults()).set(Settings::fileListLayout.key, ChangedFileOutlineView::rawValue(mode));
        controller_->applyLayout();
        // 1000 is the largest request that runOnPaths merges into the held status, 1001 the
        // smallest that makes it read the whole tree. Both ways must end in the same lists.
        for (const size_t count : {size_t(1000), size_t(1001)}) {
            // Read anew in each round. Every round ends with everything unstaged again, so the
            // full 1001 files must be back, and a file lost in a merge would stop the test here.
            const Files all = unstagedList().dataSource()->changedFiles();
            ASSERT_EQ(all.size(), 1001u);
            delegate_->stageFiles(Files(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(count)));
            expectListsEqualGit("stage " + std::to_string(count));
            EXPECT_EQ(stagedList().dataSource()->changedFiles().size(), count);
            const Files staged = stagedList().dataSource()->changedFiles();
            delegate_->unstageFiles(staged);
            expectListsEqualGit("unstage " + std::to_string(count));
            EXPECT_TRUE(stagedList().dataSource()->changedFiles().empty());
        }
    }
}

TEST_F(StageFileViewControllerTest, ARightClickOutsideTheSelectionActsOnThatRowAlone) {
    makeRepository({{"a.txt", "a\n"}, {"b.txt", "b\n"}, {"c.txt", "c\n"}},
                   "echo 1 >> a.txt; echo 2 >> b.txt; echo 3 >> c.txt");
    ASSERT_TRUE(showWithFocus(controller_->view(), unstagedList().outlineView()));
    unstagedList().selectRows({0, 1});
    WidgetEvents events;
    QWidget* viewport = unstagedList().outlineView()->viewport();
    // Row 2 is outside the selected rows 0 and 1, so the menu is for c.txt alone. The second
    // click, on row 0, is inside and stands for both selected files. The selection itself is still
    // the same at the end.
    events.rightClick(viewport, pointOfRow(unstagedList(), 2));
    events.pause();
    events.rightClick(viewport, pointOfRow(unstagedList(), 0));
    ASSERT_EQ(delegate_->contextMenuTargets.size(), 2u);
    const auto paths = [](const std::vector<FileListView::Component>& components) {
        std::vector<std::string> result;
        for (const auto& component : components)
            result.push_back(component.changedFile->path().toStdString());
        return result;
    };
    EXPECT_EQ(paths(delegate_->contextMenuTargets[0]), std::vector<std::string>{"c.txt"});
    EXPECT_EQ(paths(delegate_->contextMenuTargets[1]), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(unstagedList().selectedRows(), (QList<int>{0, 1}));
}

TEST_F(StageFileViewControllerTest, KeyEquivalentsAskTheDelegate) {
    makeRepository({{"a.txt", "a\n"}}, "echo 1 >> a.txt");
    ASSERT_TRUE(showWithFocus(controller_->view(), unstagedList().outlineView()));
    // Requests that would change the repository are only written down here.
    struct Recorder : GitStagingDelegate {
        using GitStagingDelegate::GitStagingDelegate;
        // The inherited versions would run git and log a second entry such as "stage 1". Then the
        // one-entry comparison below would fail, and the row would leave the list that later cases
        // need.
        void toggleStageOfSelection() override { requests.push_back("toggle selection"); }
        void toggleStageAll() override { requests.push_back("toggle all"); }
    };
    // This second delegate holds an empty status of its own. The rows on screen are still those
    // that delegate_ filled in.
    auto recorder = std::make_unique<Recorder>(
        *controller_, *OpenRepositoryGitCommand::execute(QString::fromStdString(repo_)));
    controller_->delegate = recorder.get();
    controller_->fileRequests = recorder.get();
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool inFilterField;
        const char* request; // empty: nothing
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Case cases[] = {
        {Qt::Key_S, ctrl | Qt::AltModifier | Qt::ShiftModifier, false, "toggle all"},
        {Qt::Key_S, ctrl, false, "toggle selection"},
        {Qt::Key_Return, Qt::NoModifier, false, "toggle selection"},
        {Qt::Key_D, ctrl | Qt::ShiftModifier, false, "discard"},
        {Qt::Key_Backspace, Qt::NoModifier, false, "discard"},
        {Qt::Key_Delete, Qt::NoModifier, false, "discard"},
        {Qt::Key_D, ctrl, false, "external diff"},
        {Qt::Key_C, ctrl | Qt::AltModifier, false, "copy full paths"},
        // Typing in the filter field is typing.
        {Qt::Key_Return, Qt::NoModifier, true, ""},
        {Qt::Key_Backspace, Qt::NoModifier, true, ""},
        {Qt::Key_S, ctrl, true, "toggle selection"},
    };
    unstagedList().selectRows({0});
    controller_->showFilterPanel();
    for (const Case& c : cases) {
        recorder->requests.clear();
        // The cast gives both branches of the conditional a common type; without it, two unrelated
        // widget pointers would not compile.
        QWidget* target = c.inFilterField ? static_cast<QWidget*>(controller_->filterTextField()->textField())
                                          : unstagedList().outlineView();
        WidgetEvents::key(target, c.key, c.modifiers);
        // An empty request text must become an empty list, not a list with one empty entry, to
        // match a log in which nothing was written.
        const std::vector<std::string> expected =
            *c.request ? std::vector<std::string>{c.request} : std::vector<std::string>{};
        EXPECT_EQ(recorder->requests, expected) << c.key << " in filter: " << c.inFilterField;
    }
    // The recorder dies at the end of this test body, before TearDown destroys the controller, so
    // the controller must be pointed back to the delegate that lives on.
    controller_->delegate = delegate_.get();
    controller_->fileRequests = delegate_.get();
}

TEST_F(StageFileViewControllerTest, OneSelectionAtATimeAndOneReportPerFill) {
    makeRepository({{"a.txt", "a\n"}, {"b.txt", "b\n"}}, "echo 1 >> a.txt; echo 2 >> b.txt; git add b.txt");
    unstagedList().selectRows({0});
    delegate_->requests.clear();
    stagedList().selectRows({0});
    EXPECT_TRUE(unstagedList().selectedRows().isEmpty());
    // Two lists changed, one gaining and one losing its selection, yet the delegate hears of it
    // once.
    EXPECT_EQ(delegate_->requests, std::vector<std::string>{"selection"});
    delegate_->requests.clear();
    delegate_->readWholeStatus();
    // Filling both lists again also makes a single report, and the selected file is still selected
    // afterwards.
    EXPECT_EQ(delegate_->requests, std::vector<std::string>{"selection"});
    EXPECT_EQ(controller_->selectedComponents().size(), 1u);
}

TEST_F(StageFileViewControllerTest, ButtonsFollowTheSelectionOrWithAltTheFileCounts) {
    makeRepository({{"a.txt", "a\n"}, {"b.txt", "b\n"}}, "echo 1 >> a.txt; echo 2 >> b.txt; git add b.txt");
    QPushButton& stage = *controller_->stageButton();
    QPushButton& unstage = *controller_->unstageButton();
    EXPECT_EQ(stage.text(), QStringLiteral("Stage"));
    EXPECT_FALSE(stage.isEnabled());
    EXPECT_FALSE(unstage.isEnabled());
    unstagedList().selectRows({0});
    EXPECT_TRUE(stage.isEnabled());
    EXPECT_FALSE(unstage.isEnabled());
    controller_->setOptionKeyPressed(true);
    EXPECT_EQ(stage.text(), QStringLiteral("Stage All"));
    EXPECT_EQ(unstage.text(), QStringLiteral("Unstage All"));
    // Nothing is selected in the staged list, but b.txt is in it, and with the option key down the
    // number of files decides.
    EXPECT_TRUE(unstage.isEnabled());
    controller_->setOptionKeyPressed(false);
    EXPECT_EQ(unstage.text(), QStringLiteral("Unstage"));
    EXPECT_FALSE(unstage.isEnabled());
    controller_->setEnabled(false);
    // Disabling the controller wins over the selection: a.txt is still selected here.
    EXPECT_FALSE(stage.isEnabled());
    controller_->setEnabled(true);

    QToolButton& toggle = *controller_->toggleStageAllButton();
    EXPECT_EQ(toggle.toolTip(), QStringLiteral("Stage All"));
    EXPECT_EQ(toggle.accessibleName(), QStringLiteral("Stage All"));
    // The unstaged files come first in updateFileLists and the staged ones second. Here just the
    // staged side has a file, so the toggle turns to unstaging.
    controller_->updateFileLists({}, stagedList().dataSource()->changedFiles());
    EXPECT_EQ(toggle.toolTip(), QStringLiteral("Unstage All"));
    EXPECT_EQ(toggle.accessibleName(), QStringLiteral("Unstage All"));
    EXPECT_EQ(toggle.property("imageName").toString(), QStringLiteral("UnstageAllIcon"));
    EXPECT_TRUE(toggle.isEnabled());
    controller_->updateFileLists({}, {});
    // With both lists empty the toggle is switched off but keeps the wording for unstaging.
    EXPECT_FALSE(toggle.isEnabled());
    EXPECT_EQ(toggle.toolTip(), QStringLiteral("Unstage All"));

    struct Label {
        bool hide;
        bool show;
        const char* text;
    };
    // Hidden untracked files take precedence: with both flags set, the label speaks of them and
    // says nothing about ignored files.
    const Label labels[] = {
        {true, true, "untracked files hidden"}, {false, true, "ignored files included"}, {false, false, ""}};
    for (const Label& label : labels) {
        controller_->updateStatusLabel(label.hide, label.show);
        EXPECT_EQ(controller_->unstagedStatusLabel()->text(), QString::fromLatin1(label.text));
    }
    // The pop-up's menu is the delegate's to fill, each time it opens.
    delegate_->requests.clear();
    // Emitting the signal by hand asks for the menu's contents without opening a pop-up on the
    // screen.
    emit controller_->fileListViewSettingsPopUpButton()->menu()->aboutToShow();
    EXPECT_EQ(delegate_->requests, std::vector<std::string>{"layout menu"});
    // Its face is the list picture.
    EXPECT_FALSE(controller_->fileListViewSettingsPopUpButton()->icon().isNull());
}

TEST_F(StageFileViewControllerTest, FocusAndPreviousAndNextFileWorkOnTheListWithTheSelection) {
    makeRepository({{"a.txt", "a\n"}, {"b.txt", "b\n"}, {"c.txt", "c\n"}},
                   "echo 1 >> a.txt; echo 2 >> b.txt; echo 3 >> c.txt; git add c.txt");
    ASSERT_TRUE(showWithFocus(controller_->view(), stagedList().outlineView()));
    // The focus is in the staged list, but neither list has a selection. In that case the unstaged
    // list gets the focus and its first file is selected.
    controller_->focusFileList();
    EXPECT_TRUE(unstagedList().outlineView()->hasFocus());
    EXPECT_EQ(selectedTitles(unstagedList()), std::vector<std::string>{"a.txt"});
    controller_->selectNextFile();
    EXPECT_EQ(selectedTitles(unstagedList()), std::vector<std::string>{"b.txt"});
    controller_->selectPreviousFile();
    // The first call goes from b.txt back to a.txt, this one has nowhere to go. The selection
    // stays on a.txt and does not wrap round to the end.
    controller_->selectPreviousFile();
    EXPECT_EQ(selectedTitles(unstagedList()), std::vector<std::string>{"a.txt"});
    stagedList().selectRows({0});
    controller_->focusFileList();
    EXPECT_TRUE(stagedList().outlineView()->hasFocus());
    // c.txt is the one staged file, so the next file would be in neither direction of this list;
    // the selection stays and does not cross over to the other list.
    controller_->selectNextFile();
    EXPECT_EQ(selectedTitles(stagedList()), std::vector<std::string>{"c.txt"});
}

TEST_F(StageFileViewControllerTest, DraggedRowsStageOrUnstageOnTheOtherListOnly) {
    makeRepository({{"a.txt", "a\n"}, {"dir/b.txt", "b\n"}, {"dir/c.txt", "c\n"}},
                   "echo 1 >> a.txt; echo 2 >> dir/b.txt; echo 3 >> dir/c.txt");
    // Fills the drag data through the list's delegate, without a mouse, for the drops below.
    const auto drag = [](FileListView& list, const QList<int>& rows) {
        auto data = std::make_unique<PromisedFilesMimeData>();
        EXPECT_TRUE(list.delegate()->fileListViewWriteRows(&list, rows, *data));
        return data;
    };
    const int dirRow = rowOf(unstagedList(), QStringLiteral("dir"));
    // A drag the tree starts carries the rows of its items.
    const std::unique_ptr<QMimeData> started(unstagedList().dataSource()->mimeData(
        {::itemAtRow(*unstagedList().outlineView(), 0), ::itemAtRow(*unstagedList().outlineView(), dirRow)}));
    ASSERT_NE(started, nullptr);
    // The data holds row numbers separated by spaces. min and max put the expected numbers in
    // ascending order wherever the folder stands in the list.
    EXPECT_EQ(started->data(StageFileViewController::unstagedFilesType()),
              QStringLiteral("%1 %2").arg(std::min(0, dirRow)).arg(std::max(0, dirRow)).toUtf8());
    auto fromUnstaged = drag(unstagedList(), {dirRow});
    EXPECT_EQ(fromUnstaged->data(StageFileViewController::unstagedFilesType()), QByteArray::number(dirRow));
    controller_->view()->show();
    // The list that the rows came from does not take them back.
    EXPECT_FALSE(
        dragAndDrop(*unstagedList().outlineView()->viewport(), *fromUnstaged, Qt::MoveAction).dropAccepted);
    EXPECT_TRUE(
        dragAndDrop(*stagedList().outlineView()->viewport(), *fromUnstaged, Qt::MoveAction).dropAccepted);
    expectListsEqualGit("dragged the folder to the staged list");
    EXPECT_EQ(listRows(stagedList(), 'S'), (std::vector<std::string>{"S M dir/b.txt", "S M dir/c.txt"}));

    // A new drag is made for the way back. The data names rows and not files, and the earlier drop
    // has filled both lists anew.
    auto fromStaged = drag(stagedList(), {rowOf(stagedList(), QStringLiteral("dir"))});
    EXPECT_TRUE(
        dragAndDrop(*unstagedList().outlineView()->viewport(), *fromStaged, Qt::MoveAction).dropAccepted);
    expectListsEqualGit("dragged the folder back");
    EXPECT_TRUE(listRows(stagedList(), 'S').empty());

    // Between rows nothing is dropped; text that is no row number is passed over.
    EXPECT_EQ(controller_->fileListViewValidateDrop(&stagedList(), *fromUnstaged, nullptr, 0),
              Qt::IgnoreAction);
    EXPECT_EQ(controller_->fileListViewValidateDrop(&stagedList(), *fromUnstaged, nullptr, -1),
              Qt::MoveAction);
    QMimeData junk;
    // One word that is no number, one number beyond the few rows of the list and one below zero.
    // No row remains, so the drop is refused and not taken as an empty request.
    junk.setData(StageFileViewController::unstagedFilesType(), "  x 99 -1 ");
    EXPECT_FALSE(controller_->fileListViewAcceptDrop(&stagedList(), junk, nullptr, -1));
}

TEST_F(StageFileViewControllerTest, UnmergedFilesAloneAreNotStagedByADrop) {
    // The script changes nothing, as the lists are filled by hand below with made-up files.
    makeRepository({{"a.txt", "a\n"}}, "true");
    struct Case {
        Files files;
        bool taken;
    };
    // Three conflicts alone are refused without any request. As soon as one ordinary file is among
    // the rows the drop is taken, and the conflict goes along with it: u1 and m.txt give "stage
    // 2".
    const Case cases[] = {
        {sorted({unmerged("u1"), unmerged("u2"), unmerged("u3")}), false},
        {sorted({unmerged("u1"), unstaged("m.txt")}), true},
    };
    struct Recorder : GitStagingDelegate {
        using GitStagingDelegate::GitStagingDelegate;
        // Just writes the request down, because the files exist in the lists but not in the
        // repository, where git add would fail on them.
        void stageFiles(const Files& files) override {
            requests.push_back("stage " + std::to_string(files.size()));
        }
    };
    Recorder recorder(*controller_, *OpenRepositoryGitCommand::execute(QString::fromStdString(repo_)));
    controller_->delegate = &recorder;
    controller_->fileRequests = &recorder;
    for (const Case& c : cases) {
        controller_->updateFileLists(c.files, {});
        QMimeData data;
        // The files have no folders, so each is one row and the row numbers run from 0 to the
        // count less one.
        data.setData(StageFileViewController::unstagedFilesType(), c.files.size() == 3 ? "0 1 2" : "0 1");
        recorder.requests.clear();
        EXPECT_EQ(controller_->fileListViewAcceptDrop(&stagedList(), data, nullptr, -1), c.taken);
        EXPECT_EQ(recorder.requests,
                  c.taken ? std::vector<std::string>{"stage 2"} : std::vector<std::string>{});
    }
    // The recorder is a local variable here, so the controller must let go of it before the test
    // body ends.
    controller_->delegate = delegate_.get();
    controller_->fileRequests = delegate_.get();
}

TEST_F(StageFileViewControllerTest, FilesDraggedOutAreCopiesAndAFailedCopyIsReported) {
    makeRepository({{"a.txt", "alpha\n"}, {"b.txt", "bravo\n"}}, "echo 1 >> a.txt; echo 2 >> b.txt");
    auto data = std::make_unique<PromisedFilesMimeData>();
    ASSERT_TRUE(controller_->fileListViewWriteRows(&unstagedList(), {0, 1}, *data));
    ASSERT_TRUE(data->hasUrls());
    const QList<QUrl> urls = data->urls();
    ASSERT_EQ(urls.size(), 2);
    for (const QUrl& url : urls) {
        const QString copy = url.toLocalFile();
        EXPECT_FALSE(copy.startsWith(QString::fromStdString(repo_))) << copy.toStdString();
        // Steps up from the folder that holds the copy to the one above it, which is the directory
        // that has to be private.
        EXPECT_TRUE(isPrivateDirectory(QFileInfo(copy).absolutePath() + QStringLiteral("/..")));
        // Both files are at the root of the repository, so the file name alone leads back to the
        // original.
        const QString original =
            QString::fromStdString(repo_) + QLatin1Char('/') + QFileInfo(copy).fileName();
        QFile a(copy), b(original);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        // The copy has the content of the working tree, edit included: for a.txt that is "alpha"
        // and "1", not the committed "alpha" alone.
        EXPECT_EQ(a.readAll(), b.readAll());
    }
    // Asking again hands out the same copies.
    EXPECT_EQ(data->urls(), urls);
    EXPECT_TRUE(delegate_->errors.empty());

    // Into a folder that holds one of the names already: the other is copied, the clash reported.
    QTemporaryDir destination;
    ASSERT_TRUE(destination.isValid());
    QFile existing(destination.filePath(QStringLiteral("b.txt")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("mine\n");
    existing.close();
    const QStringList names = controller_->fileListViewNamesOfPromisedFilesDroppedAt(
        &unstagedList(), destination.path(), unstagedList().items({0, 1}));
    // The name that clashed is returned too, so the list of names does not tell which files were
    // copied. The reported error does.
    EXPECT_EQ(names, (QStringList{destination.filePath(QStringLiteral("a.txt")),
                                  destination.filePath(QStringLiteral("b.txt"))}));
    QFile kept(destination.filePath(QStringLiteral("b.txt")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("mine\n"));
    EXPECT_TRUE(QFileInfo::exists(destination.filePath(QStringLiteral("a.txt"))));
    ASSERT_EQ(delegate_->errors.size(), 1u);
    EXPECT_TRUE(delegate_->errors.front().contains(QStringLiteral("b.txt")));
}

TEST_F(StageFileViewControllerTest, TheFilterAppliesToBothListsAfterTheTypingStops) {
    // src/main.c is edited, staged and edited again, so it is in both lists. That lets the test
    // see the filter act on each of them.
    makeRepository(
        {{"docs/readme.md", "r\n"}, {"src/main.c", "m\n"}},
        "echo 1 >> docs/readme.md; echo 2 >> src/main.c; git add src/main.c; echo 3 >> src/main.c");
    controller_->showFilterPanel();
    EXPECT_TRUE(controller_->isFilterPanelOpen());
    QTest::keyClicks(controller_->filterTextField()->textField(), QStringLiteral("READ"));
    const auto& filter = controller_->updateFilter();
    // Typing has only scheduled the filter. The four rows are still there: two folders and one
    // file in each.
    ASSERT_TRUE(filter->isPending());
    ASSERT_TRUE(filter->parameter().has_value());
    EXPECT_EQ(*filter->parameter(), QStringLiteral("READ"));
    EXPECT_EQ(filter->delay(), 0.3);
    EXPECT_EQ(unstagedList().numberOfRows(), 4);
    // Runs the scheduled filter at once and spares the test the delay. The typed capitals still
    // find readme.md, so case does not matter.
    filter->performNow(*filter->parameter());
    EXPECT_EQ(listRows(unstagedList(), 'U'), std::vector<std::string>{"U M docs/readme.md"});
    EXPECT_TRUE(listRows(stagedList(), 'S').empty());
    // All files of a list are still all of them.
    EXPECT_EQ(stagedList().dataSource()->changedFiles().size(), 1u);

    // Escape closes the panel and empties the filter.
    WidgetEvents::key(controller_->view(), Qt::Key_Escape);
    EXPECT_FALSE(controller_->isFilterPanelOpen());
    ASSERT_TRUE(filter->parameter().has_value());
    EXPECT_EQ(*filter->parameter(), QString());
    // Escape has also just scheduled the emptied filter, so the rows come back after this call and
    // not before.
    filter->performNow(*filter->parameter());
    EXPECT_EQ(listRows(stagedList(), 'S'), std::vector<std::string>{"S M src/main.c"});
}

TEST(StageFileViewSplitTest, TheDividerSnapsToTheMiddleAndLeavesEachListRoom) {
    struct Case {
        int proposed;
        int position;
    };
    // A height of 501 with a 1-point divider: the middle is 250.
    const Case cases[] = {{240, 250}, {265, 250}, {235, 250}, {234, 234}, {100, 131}, {400, 369}, {266, 266}};
    for (const Case& c : cases)
        EXPECT_EQ(StageFileViewController::constrainSplitPosition(501, 1, c.proposed), c.position)
            << c.proposed;
}

TEST_F(StageFileViewControllerTest, TheLayoutNotificationReshapesBothListsAndEachLayoutIsPictured) {
    // Gives each list files at several depths. a.txt is edited and then moved with git mv, which
    // leaves the edit unstaged, so renamed.txt is a rename in one list and a modification in the
    // other.
    makeRepository(
        {{"a.txt", "a\n"}, {"src/app/main.c", "m\n"}, {"src/lib/util.c", "u\n"}, {"docs/guide.md", "g\n"}},
        "echo 1 >> a.txt; echo 2 >> src/app/main.c; git add src/app/main.c; rm docs/guide.md; "
        "echo n > src/lib/new.c; git add src/lib/new.c; echo 3 >> src/lib/util.c; "
        "git mv a.txt renamed.txt");
    controller_->updateStatusLabel(false, true);
    controller_->view()->show();
    const std::pair<Mode, const char*> layouts[] = {
        {Mode::tree, "tree"}, {Mode::list, "list"}, {Mode::combinedList, "combined"}};
    for (const auto& [mode, name] : layouts) {
        // Only the setting is written, without a call to applyLayout. The lists must pick up the
        // change themselves, and at once, since they are checked right after.
        defaults().set(Settings::fileListLayout, ChangedFileOutlineView::rawValue(mode));
        for (FileListView* list : {&unstagedList(), &stagedList()}) {
            EXPECT_EQ(list->outlineView()->layoutMode(), mode) << name;
            EXPECT_EQ(list->dataSource()->rowsLayout(), mode) << name;
        }
        expectListsEqualGit(name);
        unstagedList().selectFirstFile();
        EXPECT_FALSE(saveScreenshot(*controller_->view(),
                                    QStringLiteral("StagedAndUnstagedLists-") + QString::fromLatin1(name))
                         .isEmpty());
    }
}

} // namespace
