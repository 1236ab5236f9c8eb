// The file diff view on the offscreen platform with diffs that git wrote in a temporary repository: which
// content view each kind of file reaches, the notices with their "Load Diff" buttons, background loads on a
// real job queue (a new request cancels the one it replaces, and a failure replaces the shown diff), and
// copy as patch checked with git's own apply command.

#include <filesystem>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Git/Commands/WorkingDirectory/GetWorkingDirectoryFileChangesGitCommand.h"
#include "Git/LfsPointerRules.h"
#include "OperationTestSupport.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "UI/Diff/CommitDiffTextView.h"
#include "UI/Diff/CopyAsPatch.h"
#include "UI/Diff/DiffTextView.h"
#include "UI/Diff/FileDiffView.h"
#include "UI/FileContent/BinaryDiffView.h"
#include "UI/FileContent/SubmoduleDiffView.h"
#include "UI/RevisionsHeader/RevisionsHeaderController.h"

namespace {

using namespace tarn::test;
using Status = ChangedFile::Status;
using Content = FileDiffView::Content;

// Every test here gets a fresh view wired to the fixture's repository and to a real job queue.
// Text and notices are there as soon as showDiff returns, while binary and submodule content
// arrives later through a job, so a test must wait with loaded() before it looks at those.
class FileDiffViewTest : public IndexOperationTest {
protected:
    void SetUp() override {
        IndexOperationTest::SetUp();
        view = std::make_unique<FileDiffView>();
        view->gitModule = module();
        view->jobQueue = queue;
        view->resize(800, 600);
    }

    void TearDown() override {
        // The view goes first, so nothing can ask for a new load while the queue drains. The wait
        // comes before the base TearDown because a load may still be working in the repository
        // that the base fixture owns.
        view.reset();
        waitUntil([this] { return !queue->activeJob() && !anyRunning(); });
        IndexOperationTest::TearDown();
    }

    // The queue is asked by job name, so this tries three prefixes with five file names, for
    // example "Loading binary info for b.bin". A test that loads a file of another name in the
    // background must add that name here, or TearDown will not see its job by name.
    bool anyRunning() const {
        for (const char* prefix :
             {"Loading binary data for ", "Loading binary info for ", "Loading submodule "})
            for (const char* name : {"b.bin", "logo.svg", "s", "pic.png", "wide.png"})
                if (queue->runningJob(QString(prefix) + name))
                    return true;
        return false;
    }

    // Runs the reader directly on the calling thread, so the content is complete before the view
    // sees it and any later waiting concerns the view's own loads. With loadLarge set, an
    // untracked file over the reader's limit is read after all.
    Content read(const std::shared_ptr<const ChangedFile>& changedFile, bool loadLarge = false) {
        return GetWorkingDirectoryFileChangesGitCommand::executeInternal(module(), changedFile, nullptr, 3,
                                                                         false, false, loadLarge, false);
    }

    // Leaves the file committed and unchanged, so that a later write_file to the same name becomes
    // an unstaged modification. The text may hold NUL bytes if the caller builds the string with
    // an explicit length.
    void commitFile(const std::string& name, const std::string& text) {
        write_file(inRepository(name), text);
        git(repository(), {"add", name});
        git(repository(), {"commit", "-q", "-m", "add " + name});
    }

    // Waits until the view's background load has delivered.
    bool loaded() {
        // Also true at once when no load was ever started. Tests that must prove a background load
        // therefore assert activeRefreshJob() before they call this.
        return waitUntil([this] { return !view->activeRefreshJob(); });
    }

    // An empty string stands for two cases: no notice is shown, or the notice has no title.
    QString noticeTitle() const {
        return view->fallbackView() ? view->fallbackView()->title().value_or(QString()) : QString();
    }
    BinaryDiffView* binaryView() const { return dynamic_cast<BinaryDiffView*>(view->subView()); }
    // The content the binary view shows on side, which must be of kind Kind.
    template <typename Kind> const Kind* shownContent(BinaryDiffView::Side side) const {
        // Callers check binaryView() for null first, since it is dereferenced here. A wrong kind
        // throws, which fails the test with a message; a null result would crash in the callers,
        // which use the pointer straight away.
        const auto* content = dynamic_cast<const Kind*>(binaryView()->binaryContent(side).get());
        if (!content)
            throw std::runtime_error("the binary view shows another kind of content");
        return content;
    }

    // Shared with the views that some tests create themselves, so the wait in TearDown covers
    // their loads too.
    std::shared_ptr<JobQueue> queue = JobQueue::create();
    std::unique_ptr<FileDiffView> view;
};

// One repository holds a text, a binary, an LFS pointer and an svg file, all shown by the same
// view in turn. Each step thus also checks that the previous file's content view gives way to the
// next.
TEST_F(FileDiffViewTest, EachKindOfFileReachesItsView) {
    commitFile("t.txt", "one\n");
    // The explicit length keeps the NUL byte, which makes git treat the file as binary; built from
    // the literal alone, the string would end after "a".
    commitFile("b.bin", std::string("a\0b", 3));
    commitFile("p", LfsPointerRules::versionLine().toStdString() + "\noid sha256:" + std::string(64, 'a') +
                        "\nsize 10\n");
    commitFile("logo.svg", "<svg/>\n");
    write_file(inRepository("t.txt"), "two\n");
    write_file(inRepository("b.bin"), std::string("a\0c", 3));
    write_file(inRepository("p"), LfsPointerRules::versionLine().toStdString() +
                                      "\noid sha256:" + std::string(64, 'b') + "\nsize 12\n");
    write_file(inRepository("logo.svg"), "<svg></svg>\n");
    // The first status is that of the index, the second that of the work tree: modified on disk,
    // nothing staged.
    const auto unstaged = [](const char* name) { return file(name, Status::none, Status::modified); };

    view->showDiff(read(unstaged("t.txt")));
    ASSERT_NE(view->textDiffView(), nullptr);
    EXPECT_FALSE(view->header().view()->isHidden());
    EXPECT_EQ(view->header().mode, FileViewHeaderMode::text);

    // A pointer file is small text, and both sides can be taken from the diff itself. The binary
    // view is therefore expected without a wait: the new side with the id of 64 times 'b', the old
    // side with its recorded size of 10.
    view->showDiff(read(unstaged("p")));
    ASSERT_NE(binaryView(), nullptr);
    EXPECT_EQ(shownContent<LfsContent>(BinaryDiffView::Side::dst)->lfsPointer().sha256String,
              QString(64, 'b'));
    EXPECT_EQ(shownContent<LfsContent>(BinaryDiffView::Side::src)->size(), 10);

    view->showDiff(read(unstaged("b.bin")));
    ASSERT_TRUE(view->activeRefreshJob());
    EXPECT_EQ(view->activeRefreshJob()->name(), "Loading binary info for b.bin");
    ASSERT_TRUE(loaded());
    ASSERT_NE(binaryView(), nullptr);
    EXPECT_EQ(shownContent<BinaryContent>(BinaryDiffView::Side::dst)->size(), 3);
    // The size alone would not show that the file was taken for something other than a picture, so
    // image content is ruled out separately.
    EXPECT_EQ(dynamic_cast<const ImageContent*>(binaryView()->binaryContent(BinaryDiffView::Side::dst).get()),
              nullptr);

    // An svg has no NUL byte and is text to git, yet it must reach the binary view as an image.
    // Its job loads the data itself, as the name says, and the bytes of the new side are compared
    // below.
    view->showDiff(read(unstaged("logo.svg")));
    ASSERT_TRUE(view->activeRefreshJob());
    EXPECT_EQ(view->activeRefreshJob()->name(), "Loading binary data for logo.svg");
    ASSERT_TRUE(loaded());
    ASSERT_NE(binaryView(), nullptr);
    EXPECT_EQ(shownContent<ImageContent>(BinaryDiffView::Side::dst)->data(), QByteArray("<svg></svg>\n"));
    EXPECT_EQ(view->header().mode, FileViewHeaderMode::image);

    // Content of a conflict is not this view's: nothing changes.
    QWidget* before = view->subView();
    view->showDiff(Content(std::make_shared<const UnmergedDiffContent>(
        unstaged("t.txt"), module(), QString(), UnmergedDiffContent::ContentType::text)));
    EXPECT_EQ(view->subView(), before);
}

// The header offers to highlight changed pixels exactly while the shown images have a difference image:
// two images of one size have one, images of different sizes and binary files of no image none.
// The pop-up lays a diff's sides out next to each other by default: there its wrap toggle is off from the
// first diff shown, whatever the wrap setting says.
TEST_F(FileDiffViewTest, TheWrapToggleFollowsTheLayoutOfTheTargetShown) {
    commitFile("t.txt", "one\n");
    write_file(inRepository("t.txt"), "two\n");
    // With the setting on, a toggle that is off and disabled can only come from the layout.
    UserDefaults::standard().set(Settings::diffWordWrapKey, true);
    // Set before the first showDiff, because the toggle has to be right from the first diff shown.
    view->target = TextDiffView::Target::popup;
    view->showDiff(read(file("t.txt", Status::none, Status::modified)));
    ASSERT_NE(view->textDiffView(), nullptr);
    EXPECT_FALSE(view->header().wordWrapToggleButton->isEnabled());
    EXPECT_FALSE(view->header().wordWrapToggleButton->isChecked());
    // The setting lives in the shared defaults and outlasts this view, so it is switched off for
    // tests that run later in the same process.
    UserDefaults::standard().set(Settings::diffWordWrapKey, false);
}

TEST_F(FileDiffViewTest, TheHighlightToggleIsOfferedExactlyWithADifferenceImage) {
    // Encodes a plain image in memory. The fill is needed because a new QImage has undefined
    // pixels, and the buffer must be open for writing before save can use it.
    const auto png = [](QSize size, Qt::GlobalColor color) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes.toStdString();
    };
    commitFile("pic.png", png({4, 4}, Qt::red));
    // Both pictures start as the same red 4 x 4 image. pic.png keeps that size and changes colour,
    // wide.png grows to 6 x 4, so the size is what decides between the two cases.
    commitFile("wide.png", png({4, 4}, Qt::red));
    commitFile("b.bin", std::string("a\0b", 3));
    write_file(inRepository("pic.png"), png({4, 4}, Qt::blue));
    write_file(inRepository("wide.png"), png({6, 4}, Qt::blue));
    write_file(inRepository("b.bin"), std::string("a\0c", 3));
    // Fetched once and read after every file: the header and its button stay the same while the
    // content below changes.
    const QToolButton* toggle = view->header().highlightPixelsToggleButton;
    ASSERT_NE(toggle, nullptr);
    struct Case {
        const char* name;
        bool offered;
    };
    // pic.png comes twice so that the toggle has to turn on again after wide.png turned it off.
    // The two cases that expect it off each follow one where it was on, so a state left over from
    // the file before would be noticed.
    for (const Case& test :
         {Case{"pic.png", true}, Case{"wide.png", false}, Case{"pic.png", true}, Case{"b.bin", false}}) {
        view->showDiff(read(file(test.name, Status::none, Status::modified)));
        ASSERT_TRUE(loaded()) << test.name;
        ASSERT_NE(binaryView(), nullptr) << test.name;
        // The difference image may be ready later than the load itself, so an offered toggle is
        // waited for. A toggle that must be off is checked as soon as the load has delivered.
        if (test.offered)
            EXPECT_TRUE(waitUntil([&] { return toggle->isEnabled(); })) << test.name;
        else
            EXPECT_FALSE(toggle->isEnabled()) << test.name;
    }
}

TEST_F(FileDiffViewTest, ASubmoduleChangeIsLoadedInTheBackground) {
    const std::string sub = init_repository("sub");
    git(sub, {"config", "user.name", "A"});
    git(sub, {"config", "user.email", "a@example.com"});
    write_file("sub/f", "1\n");
    git(sub, {"add", "f"});
    git(sub, {"commit", "-q", "-m", "one"});
    // Git refuses by default to clone a submodule from a local path; the option allows it for this
    // one command.
    git(repository(), {"-c", "protocol.file.allow=always", "submodule", "add", "-q", path(sub), "s"});
    git(repository(), {"commit", "-q", "-m", "sub"});
    write_file(inRepository("s/f"), "2\n");
    // The commit moves the submodule's HEAD while the outer repository still records the first
    // commit, and that difference is the change shown.
    git(inRepository("s"), {"commit", "-q", "-am", "two"});
    const auto changed =
        std::make_shared<const ChangedFile>(std::nullopt, "s", Status::none, Status::modified, true);
    view->showDiff(read(changed));
    ASSERT_TRUE(view->activeRefreshJob());
    EXPECT_EQ(view->activeRefreshJob()->name(), "Loading submodule s");
    ASSERT_TRUE(loaded());
    auto* submodule = dynamic_cast<SubmoduleDiffView*>(view->subView());
    ASSERT_NE(submodule, nullptr);
    const RevisionsHeaderController& header = *submodule->headerController();
    // The first row carries the commit the outer repository records, here HEAD~, and the other row
    // the commit now checked out. Git is asked for nine digits because the labels are compared as
    // whole texts.
    EXPECT_EQ(header.revisionRow.shaLabel->text(),
              qs(git(inRepository("s"), {"rev-parse", "--short=9", "HEAD~"})).trimmed());
    EXPECT_EQ(header.otherRevisionRow.shaLabel->text(),
              qs(git(inRepository("s"), {"rev-parse", "--short=9", "HEAD"})).trimmed());
}

TEST_F(FileDiffViewTest, LargeDiffsWaitForLoadDiff) {
    commitFile("min.js", "a\n");
    // Short lines, more than the limit of characters in all.
    std::string many;
    // Each line is 99 characters and a newline, so 10486 lines give 1,048,600 characters. No
    // single line is long; the total is what triggers the notice.
    for (int line = 0; line < 10486; ++line)
        many += std::string(99, 'x') + "\n";
    write_file(inRepository("min.js"), many);
    view->showDiff(read(file("min.js", Status::none, Status::modified)));
    EXPECT_EQ(noticeTitle(), "Large diffs are not rendered by default");
    ASSERT_EQ(view->fallbackView()->buttonTitle(), "Load Diff");
    // The notice is the common one, with its picture, and reports its height after each of its layouts.
    EXPECT_FALSE(view->fallbackView()->imageView->pixmap().isNull());
    std::vector<std::pair<QString, double>> reported;
    // Connected before the view is shown and the notice resized, so that those layouts are heard.
    // Several reports may come, and the last one is the one compared.
    view->heightChanged = [&](const QString& path, double height) { reported.emplace_back(path, height); };
    view->show();
    view->fallbackView()->resize(500, 320);
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), std::make_pair(QString("min.js"), FileDiffView::noticeHeight));
    // The view already holds this diff, so the button lays it out at once, without a new read and
    // without the owner, who has set no callback yet.
    view->fallbackView()->button->click();
    EXPECT_NE(view->textDiffView(), nullptr);

    // An untracked file over the reader's limit: its notice asks the owner to read it again.
    write_file(inRepository("big.txt"), std::string(5242881, 'y'));
    const auto untracked = file("big.txt", Status::untracked, Status::untracked);
    int asked = 0;
    // Runs inside the click of the notice's own button and calls showDiff from there, so the view
    // must cope with its content being replaced while that click is still being handled.
    view->onShowLargeUntrackedChanges = [&] {
        ++asked;
        view->showDiff(read(untracked, true));
    };
    view->showDiff(read(untracked));
    EXPECT_TRUE(noticeTitle().startsWith("Changes are too large (")) << noticeTitle().toStdString();
    EXPECT_TRUE(view->header().view()->isHidden());
    // Two limits apply in turn. The reader's notice is answered by the owner, who reads the file
    // again with loadLarge; the diff that results is still over the view's own limit and gets the
    // other notice. The owner is asked once, as the second notice has not been clicked.
    view->fallbackView()->button->click();
    EXPECT_EQ(asked, 1);
    // Read again, it is a diff like any other, too large to lay out unasked.
    EXPECT_EQ(noticeTitle(), "Large diffs are not rendered by default");
}

TEST_F(FileDiffViewTest, TheLatestRequestWinsAndAFailureReplacesTheDiff) {
    commitFile("t.txt", "one\n");
    commitFile("b.bin", std::string("a\0b", 3));
    write_file(inRepository("t.txt"), "two\n");
    write_file(inRepository("b.bin"), std::string("a\0c", 3));
    // Keep the queue busy so the binary load cannot finish before the next request.
    std::promise<void> release;
    // A shared future can be copied into the job's function, which a plain one cannot. If an
    // assertion leaves the test early, the destroyed promise makes the future ready and wait()
    // still returns, so the holding job ends and TearDown can finish.
    std::shared_future<void> released = release.get_future().share();
    queue->schedule(Job::create("hold", Job::Flags(), [released](JobMonitor&) { released.wait(); }));
    view->showDiff(read(file("b.bin", Status::none, Status::modified)));
    // The test keeps its own reference, because the view lets go of the job with the next request
    // and its state is examined after that.
    const std::shared_ptr<Job> binaryLoad = view->activeRefreshJob();
    ASSERT_TRUE(binaryLoad);
    view->showDiff(read(file("t.txt", Status::none, Status::modified)));
    EXPECT_EQ(binaryLoad->monitor().state(), JobMonitorState::canceled);
    // Text needs no load, so the new request cancels the old job and puts none in its place.
    EXPECT_FALSE(view->activeRefreshJob());
    release.set_value();
    ASSERT_TRUE(waitUntil([&] { return binaryLoad->status() == Job::Status::finished; }));
    // Gives anything the canceled load may have posted a chance to run; the text diff checked next
    // must survive it.
    QCoreApplication::processEvents();
    EXPECT_NE(view->textDiffView(), nullptr);

    // A canceled read changes nothing; any other failure clears the diff and says why.
    view->showDiff(Content(gitFailure(ResultError::canceled())));
    EXPECT_NE(view->textDiffView(), nullptr);
    view->showDiff(Content(gitFailure(ResultError::generic("the disk went away"))));
    EXPECT_EQ(view->textDiffView(), nullptr);
    EXPECT_EQ(noticeTitle(), "Error");
    // The title is the same for every failure checked here; the reason stands in the subtitle.
    EXPECT_EQ(view->fallbackView()->subtitle(), ResultError::generic("the disk went away").description());
}

TEST_F(FileDiffViewTest, CopyAsPatchGivesAPatchGitApplies) {
    // Lines two and four change and line three does not, so the copied patch has to carry two
    // separate changes with the right context between them.
    commitFile("t.txt", "a\nb\nc\nd\n");
    write_file(inRepository("t.txt"), "a\nB\nc\nD\n");
    view->showDiff(read(file("t.txt", Status::none, Status::modified)));
    ASSERT_NE(view->textDiffView(), nullptr);
    const std::vector<DiffTextView*> textViews = view->textDiffView()->child()->textViews();
    ASSERT_FALSE(textViews.empty());
    DiffTextView* textView = textViews.back();
    // Nothing selected copies nothing.
    EXPECT_EQ(CopyAsPatch::patchText(*textView), std::nullopt);
    // The patch is built from the selection, so selecting everything yields the file's whole
    // change.
    textView->selectAll();
    const std::optional<QString> text = CopyAsPatch::patchText(*textView);
    ASSERT_TRUE(text);
    CopyAsPatch::copy(*textView);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), *text);
    write_file("copied.patch", text->toStdString());
    // The work tree already has the new text, and the patch would not apply to it. Restoring the
    // file gives back the old lines that the patch expects.
    git(repository(), {"checkout", "--", "t.txt"});
    // Tried with --check first through git_result, which hands back the exit code, so a rejected
    // patch is reported together with git's message and the patch text.
    const tarn::test::ProcessOutput check =
        git_result(repository(), {"apply", "--check", path("copied.patch")});
    EXPECT_EQ(check.exit_code, 0) << check.err << text->toStdString();
    git(repository(), {"apply", path("copied.patch")});
    EXPECT_EQ(read_file(inRepository("t.txt")), "a\nB\nc\nD\n");
}

// Uses a view of its own, since the fixture's view has no stage bar. It is a local and so is
// destroyed before TearDown waits for the queue.
TEST_F(FileDiffViewTest, LocalChangesShowAStageableHost) {
    LocalChangesFileDiffView local;
    local.gitModule = module();
    local.jobQueue = queue;
    commitFile("t.txt", "one\n");
    write_file(inRepository("t.txt"), "two\n");
    git(repository(), {"add", "t.txt"});
    local.showDiff(read(file("t.txt", Status::modified, Status::none)));
    ASSERT_NE(local.commitTextDiffView(), nullptr);
    auto* child = local.commitTextDiffView()->commitChild();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->isStaged());
    EXPECT_FALSE(child->isNewOrUntracked());
    CommitDiffTextView* asked = nullptr;
    // Set after the diff is shown, so the child must look the callback up when it is called; a
    // copy taken during showDiff would still be empty.
    local.toggleStage = [&](CommitDiffTextView* textView) { asked = textView; };
    auto* textView =
        dynamic_cast<CommitDiffTextView*>(local.commitTextDiffView()->child()->textViews().back());
    ASSERT_NE(textView, nullptr);
    child->toggleStage()(textView);
    EXPECT_EQ(asked, textView);

    write_file(inRepository("new.txt"), "n\n");
    // An untracked file counts as new and not as staged, although both of its statuses are set.
    local.showDiff(read(file("new.txt", Status::untracked, Status::untracked)));
    ASSERT_NE(local.commitTextDiffView(), nullptr);
    EXPECT_TRUE(local.commitTextDiffView()->commitChild()->isNewOrUntracked());
    EXPECT_FALSE(local.commitTextDiffView()->commitChild()->isStaged());
    // A failure leaves no stage bar of the previous file behind.
    local.showDiff(Content(gitFailure(ResultError::generic("gone"))));
    EXPECT_EQ(local.commitTextDiffView(), nullptr);
    EXPECT_EQ(local.fallbackView()->title(), "Error");
}

} // namespace

namespace {

// The panel of a conflicted file, as the owner would make it: it records what it was asked to show.
class RecordingConflictView : public QWidget, public FileDiffConflictView {
public:
    // Later calls overwrite what earlier ones left, apart from the count. Holding the shared
    // content keeps it alive after the view has moved on.
    void showConflict(const std::shared_ptr<const DiffContent>& content, const ChangedFile& file,
                      bool resolved) override {
        ++shown;
        lastResolved = resolved;
        lastPath = file.path();
        lastContent = content;
    }
    int shown = 0;
    bool lastResolved = false;
    QString lastPath;
    std::shared_ptr<const DiffContent> lastContent;
};

// Separators become "-", so one list comparison checks the items, their order and their grouping.
QStringList menuTitles(QMenu& menu) {
    QStringList titles;
    for (QAction* action : menu.actions())
        titles.push_back(action->isSeparator() ? QStringLiteral("-") : action->text());
    return titles;
}

TEST_F(FileDiffViewTest, LocalChangesMenusFollowTheSideOfTheIndex) {
    commitFile("t.txt", "one\n");
    write_file(inRepository("t.txt"), "two\n");
    struct Case {
        const char* name;
        bool staged;
        QStringList titles;
    };
    // These entries follow the stage items on both sides of the index. The neighbouring separators
    // are separate actions in the menu's list; QMenu merges them only when it draws.
    const QStringList shared = {"-", "-", "History for Selected Lines", "-", "Copy", "Copy as Patch", "-"};
    // The unstaged case must come first: staging t.txt for the second case moves the change into
    // the index and leaves nothing unstaged.
    for (const Case& test :
         {Case{"unstaged", false, QStringList{"Stage", "-", "Discard Changes\u2026"} + shared},
          Case{"staged", true, QStringList{"Unstage"} + shared}}) {
        SCOPED_TRACE(test.name);
        if (test.staged)
            git(repository(), {"add", "t.txt"});
        LocalChangesFileDiffView local;
        local.gitModule = module();
        local.jobQueue = queue;
        int toggled = 0;
        int discarded = 0;
        int histories = 0;
        local.toggleStage = [&](CommitDiffTextView*) { ++toggled; };
        local.discard = [&](CommitDiffTextView*) { ++discarded; };
        local.showHistoryForSelectedLines = [&](DiffTextView&, const ChangedFile& shown) {
            EXPECT_EQ(shown.path(), "t.txt");
            ++histories;
        };
        local.showDiff(read(test.staged ? file("t.txt", Status::modified, Status::none)
                                        : file("t.txt", Status::none, Status::modified)));
        ASSERT_NE(local.commitTextDiffView(), nullptr);
        auto* textView =
            dynamic_cast<CommitDiffTextView*>(local.commitTextDiffView()->child()->textViews().back());
        ASSERT_NE(textView, nullptr);
        std::unique_ptr<QMenu> menu = local.commitTextDiffView()->child()->contextMenu()(textView);
        ASSERT_TRUE(menu);
        EXPECT_EQ(menuTitles(*menu), test.titles);
        // The history of the selected lines: off while nothing is selected.
        const auto historyItem = [](QMenu& built) -> QAction* {
            for (QAction* action : built.actions())
                if (action->text() == "History for Selected Lines")
                    return action;
            return nullptr;
        };
        ASSERT_TRUE(historyItem(*menu));
        EXPECT_FALSE(historyItem(*menu)->isEnabled());
        // A menu fixes its enabled items when it is built, so the selection needs a second menu.
        // The first one stays in use below for the stage and discard items.
        textView->setSelection(0, 3);
        std::unique_ptr<QMenu> selected = local.commitTextDiffView()->child()->contextMenu()(textView);
        ASSERT_TRUE(selected && historyItem(*selected));
        ASSERT_TRUE(historyItem(*selected)->isEnabled());
        historyItem(*selected)->trigger();
        EXPECT_EQ(histories, 1);
        // The first item is "Stage" or "Unstage" depending on the case, and both go through the
        // same callback.
        menu->actions().front()->trigger();
        EXPECT_EQ(toggled, 1);
        if (!test.staged) {
            // Position 2 in the unstaged list "Stage", "-", "Discard Changes…"; the staged menu
            // has no such item.
            menu->actions().at(2)->trigger();
            EXPECT_EQ(discarded, 1);
        }
    }
}

TEST_F(FileDiffViewTest, AConflictedFileShowsTheOwnersPanel) {
    LocalChangesFileDiffView local;
    local.gitModule = module();
    local.jobQueue = queue;
    const auto conflicted =
        std::make_shared<const ChangedFile>(std::nullopt, "c.txt", Status::unmerged, Status::unmerged, false);
    // The conflict exists only as diff text handed to the view, so the repository needs no real
    // merge and c.txt need not exist.
    const auto unmerged = [&](const QString& text) {
        return Content(std::make_shared<const UnmergedDiffContent>(conflicted, module(), text,
                                                                   UnmergedDiffContent::ContentType::text));
    };
    // Without a maker a conflict changes nothing.
    local.showDiff(unmerged("* Unmerged path c.txt"));
    EXPECT_EQ(local.subView(), nullptr);

    int made = 0;
    local.makeConflictView = [&]() -> QWidget* {
        ++made;
        return new RecordingConflictView;
    };
    struct Case {
        const char* name;
        QString text;
        bool resolved;
    };
    // The resolved flag follows from the text. A bare "* Unmerged path" line and a combined diff
    // that adds "<<<<<<<" both count as unresolved; a combined diff with no marker left, here with
    // the new line "c", counts as resolved.
    for (const Case& test : {Case{"unmerged path", "* Unmerged path c.txt", false},
                             Case{"markers", "@@@ -1 -1 +1 @@@\n++<<<<<<< ours\n", false},
                             Case{"markers removed", "@@@ -1 -1 +1 @@@\n- a\n +b\n++c\n", true}}) {
        SCOPED_TRACE(test.name);
        local.showDiff(unmerged(test.text));
        auto* panel = dynamic_cast<RecordingConflictView*>(local.subView());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->lastResolved, test.resolved);
        EXPECT_EQ(panel->lastPath, "c.txt");
        // The header is hidden for a resolved file and shown without a mode for an unresolved one.
        // Since the resolved case comes last, the header has to change from shown to hidden.
        EXPECT_EQ(local.header().view()->isHidden(), test.resolved);
        if (!test.resolved) {
            EXPECT_EQ(local.header().mode, FileViewHeaderMode::none);
        }
    }
    // One panel serves every conflicted file.
    EXPECT_EQ(made, 1);
    // The count belongs to a single panel, so three calls confirm that it was reused. The conflict
    // shown before the maker was set had no panel to reach and is not counted.
    EXPECT_EQ(dynamic_cast<RecordingConflictView*>(local.subView())->shown, 3);
}

} // namespace
