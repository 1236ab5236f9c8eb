// The text diff hosts and their children on the offscreen platform, with diffs that git wrote in a
// temporary repository: the layout of each place, what a layout switch carries over, staging a hovered
// hunk and selected lines through the keys and the stage bar (checked with git's own index), the two
// columns of the side-by-side layout kept level, change navigation, and pictures of both layouts.

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "DiffModelSupport.h"
#include "Git/Commands/WorkingDirectory/ApplyDiffLinesGitCommand.h"
#include "Models/Diff/VisualDiffLookups.h"
#include "OperationTestSupport.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "UI/Diff/CommitDiffTextView.h"
#include "UI/Diff/SideBySideTextDiffView.h"
#include "UI/Diff/SplitTextDiffView.h"
#include "UI/Diff/TextDiffView.h"
#include "WidgetEvents.h"
#include "WidgetTestSupport.h"

namespace {

using namespace tarn::test;
using Target = TextDiffView::Target;
using LayoutMode = TextDiffView::LayoutMode;
using Type = VisualLine::LineType;

std::string numbered(int first, int last, const std::string& prefix = "l") {
    std::string text;
    for (int line = first; line <= last; ++line)
        text += prefix + std::to_string(line) + "\n";
    return text;
}

// Thirty lines; the working tree changes lines 3 and 4 (the first hunk) and line 25 (the second).
const std::string kOriginal = numbered(1, 30);
const std::string kChanged = numbered(1, 2) + "L3\nL4\n" + numbered(5, 24) + "L25\n" + numbered(26, 30);

// Stores an integer user default for one test and takes it away afterwards.
class IntegerDefault {
public:
    IntegerDefault(QString key, qint64 value)
        : key_(std::move(key)) {
        byKey(UserDefaults::standard()).set(key_, value);
    }
    ~IntegerDefault() { byKey(UserDefaults::standard()).removeObjectForKey(key_); }
    IntegerDefault(const IntegerDefault&) = delete;
    IntegerDefault& operator=(const IntegerDefault&) = delete;

private:
    QString key_;
};

class TextDiffViewTest : public IndexOperationTest {
protected:
    void SetUp() override {
        IndexOperationTest::SetUp();
        commit_file(repository(), "f.txt", kOriginal, "thirty lines");
        write_file(inRepository("f.txt"), kChanged);
        module_ = module();
        ASSERT_TRUE(module_);
    }

    // The diff of f.txt: the working tree against the index, or the index against HEAD.
    std::shared_ptr<const Diff> fileDiff(bool staged = false) {
        std::vector<std::string> arguments = gitDiffArguments();
        if (staged)
            arguments.push_back("--cached");
        arguments.insert(arguments.end(), {"--", "f.txt"});
        const auto patch = parsedPatch(decoded(git(repository(), arguments)));
        return patch->diffs().empty() ? nullptr : patch->diffs().front();
    }

    std::string indexVersion() { return git(repository(), {"show", ":f.txt"}); }

    // The owner's side of the stage bar: stages (or unstages) the asking view's chosen lines with git.
    CommitTextDiffViewSubview::TextViewAction stagingAction(bool unstage = false) {
        return [this, unstage](CommitDiffTextView* textView) {
            ++actions_;
            const std::optional<std::vector<int64_t>> lines = textView->selectedLineIndexes();
            if (!lines || !textView->visualPatch())
                return;
            const Diff& diff = *textView->visualPatch()->visualDiff.node;
            const GitResult<> result = unstage ? ApplyDiffLinesGitCommand::unstage(*module_, diff, *lines)
                                               : ApplyDiffLinesGitCommand::stage(*module_, diff, *lines);
            EXPECT_TRUE(result) << result.error().description().toStdString();
        };
    }

    static void show(QWidget& widget, QSize size = {760, 520}) {
        widget.resize(size);
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
        QCoreApplication::processEvents();
    }

    // Moves the pointer over the middle of the first line of custom hunk customHunk of hunk chunk.
    static void hover(CommitDiffTextView* textView, size_t chunk, size_t customHunk) {
        const VisualChunk& visualChunk = textView->visualPatch()->visualDiff.visualChunks.at(chunk);
        const CharRange span = customHunkSpan(visualChunk, customHunk);
        const std::optional<QRectF> area = textView->rect(CharRange{span.lowerBound, span.lowerBound + 1});
        ASSERT_TRUE(area);
        const QPoint point(textView->viewport()->width() / 3, static_cast<int>(area->center().y()));
        QMouseEvent move(QEvent::MouseMove, point, textView->viewport()->mapToGlobal(point), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(textView->viewport(), &move);
    }

    // The characters of the display line of kind type whose text is text.
    static CharRange lineRange(const DiffTextView* textView, const QString& text, Type type = Type::context) {
        const VisualPatch& patch = *textView->visualPatch();
        for (const VisualChunk& chunk : patch.visualDiff.visualChunks) {
            for (const VisualLine& line : chunk.visualLines) {
                if (line.type == type && textOf(patch, line.charRange) == text + QLatin1Char('\n'))
                    return line.charRange;
            }
        }
        ADD_FAILURE() << "no line " << text.toStdString();
        return {};
    }

    std::shared_ptr<const GitModule> module_;
    int actions_ = 0;
};

TEST(TextDiffViewLayoutTest, EachPlaceReadsItsOwnKey) {
    struct Case {
        Target target;
        const char* key;
        qint64 stored;
        LayoutMode expected;
    };
    const std::vector<Case> cases = {
        {Target::revision, "revisionDiffLayoutMode", 0, LayoutMode::split},
        {Target::revision, "revisionDiffLayoutMode", 1, LayoutMode::sideBySide},
        {Target::revision, "revisionDiffLayoutMode", 2, LayoutMode::split},
        {Target::separateRevision, "separateRevisionDiffLayoutMode", 0, LayoutMode::split},
        {Target::separateRevision, "separateRevisionDiffLayoutMode", 2, LayoutMode::sideBySide},
        {Target::commit, "commitDiffLayoutMode", 1, LayoutMode::sideBySide},
        {Target::commit, "commitDiffLayoutMode", -1, LayoutMode::split},
        {Target::popup, "popupDiffLayoutMode", 2, LayoutMode::sideBySide},
        {Target::popup, "popupDiffLayoutMode", 0, LayoutMode::split},
        {Target::history, "historyDiffLayoutMode", 1, LayoutMode::sideBySide},
        {Target::hunkHistory, "historyDiffLayoutMode", 2, LayoutMode::split},
        {Target::hunkHistory, "historyDiffLayoutMode", 1, LayoutMode::sideBySide},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextDiffView::layoutModeSetting(c.target).key, QString::fromLatin1(c.key));
        EXPECT_EQ(TextDiffView::layoutMode(c.target, c.stored), c.expected) << c.key << " " << c.stored;
        const IntegerDefault stored(QString::fromLatin1(c.key), c.stored);
        const TextDiffView host(c.target, true);
        EXPECT_EQ(host.layoutMode(), c.expected) << c.key << " " << c.stored;
        const bool sideBySide = dynamic_cast<SideBySideTextDiffView*>(host.child()) != nullptr;
        EXPECT_EQ(sideBySide, c.expected == LayoutMode::sideBySide) << c.key;
    }
}

// A diff sized to its content in a list of diffs: each wheel gesture scrolls the diff sideways or the list,
// as a whole, by its direction when it begins; a vertical swipe that drifts sideways keeps scrolling the
// list. In both layouts.
TEST_F(TextDiffViewTest, AStackedDiffKeepsTheDirectionEachGestureBeganWith) {
    const std::string wide(600, 'w');
    commit_file(repository(), "wide.txt", "a\n" + wide + "\n", "wide");
    write_file(inRepository("wide.txt"), "b\n" + wide + "x\n");
    std::vector<std::string> arguments = gitDiffArguments();
    arguments.insert(arguments.end(), {"--", "wide.txt"});
    const auto patch = parsedPatch(decoded(git(repository(), arguments)));
    ASSERT_FALSE(patch->diffs().empty());
    for (const qint64 mode : {0, 1}) {
        SCOPED_TRACE(mode);
        const IntegerDefault stored(QStringLiteral("revisionDiffLayoutMode"), mode);
        QScrollArea list;
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        auto* host = new TextDiffView(Target::revision, false);
        host->setFixedHeight(150);
        layout->addWidget(host);
        layout->addStretch();
        content->setFixedSize(600, 2000);
        list.setWidget(content);
        list.resize(620, 400);
        list.show();
        host->child()->show(patch->diffs().front(), 8, false, VisualDiff::Location::revision);
        QApplication::processEvents();
        ASSERT_FALSE(host->child()->textViews().empty());
        DiffTextView* text = host->child()->textViews().back();
        ASSERT_GT(text->horizontalScrollBar()->maximum(), 0);
        const auto rowPosition = [&] { return text->horizontalScrollBar()->value(); };
        const auto listPosition = [&] { return list.verticalScrollBar()->value(); };
        WidgetEvents events;
        const QPoint point(40, 20);

        events.wheel(text->viewport(), point, QPoint(-4, -30), Qt::ScrollBegin);
        events.wheel(text->viewport(), point, QPoint(-40, -6), Qt::ScrollUpdate);
        events.wheel(text->viewport(), point, QPoint(-40, 0), Qt::ScrollMomentum);
        EXPECT_EQ(rowPosition(), 0);
        EXPECT_GT(listPosition(), 0);

        const int listAfterVertical = listPosition();
        events.wheel(text->viewport(), point, QPoint(-60, -4), Qt::ScrollBegin);
        events.wheel(text->viewport(), point, QPoint(-10, -90), Qt::ScrollUpdate);
        EXPECT_GT(rowPosition(), 0);
        EXPECT_EQ(listPosition(), listAfterVertical);
    }
}

TEST_F(TextDiffViewTest, ASwitchOfTheLayoutKeepsWhatTheChildShowed) {
    const IntegerDefault stored(QStringLiteral("revisionDiffLayoutMode"), 0);
    TextDiffView host(Target::revision, true);
    show(host);
    const auto diff = fileDiff();
    const auto cache = std::make_shared<DiffTextViewScrollPositionCache>();
    int menus = 0;
    host.child()->setPositionCache(cache);
    host.child()->setContextMenu([&menus](CodeTextView*) {
        ++menus;
        return std::unique_ptr<QMenu>();
    });
    host.child()->show(diff, 8, true, VisualDiff::Location::unstaged);
    TextDiffViewSubview* split = host.child();
    ASSERT_TRUE(dynamic_cast<SplitTextDiffView*>(split));

    UserDefaults::standard().set(Settings::revisionDiffLayoutMode, DiffLayoutMode::sideBySide);
    TextDiffViewSubview* sideBySide = host.child();
    ASSERT_TRUE(dynamic_cast<SideBySideTextDiffView*>(sideBySide));
    EXPECT_EQ(sideBySide->diff(), diff);
    EXPECT_EQ(sideBySide->tabWidth(), 8);
    EXPECT_TRUE(sideBySide->entireFile());
    EXPECT_EQ(sideBySide->location(), VisualDiff::Location::unstaged);
    EXPECT_EQ(sideBySide->positionCache(), cache);
    ASSERT_TRUE(sideBySide->contextMenu());
    sideBySide->contextMenu()(nullptr);
    EXPECT_EQ(menus, 1);
    // Both columns show the diff, equally long.
    auto* columns = static_cast<SideBySideTextDiffView*>(sideBySide);
    ASSERT_TRUE(columns->leftTextView()->visualPatch());
    EXPECT_EQ(columns->leftTextView()->visualPatch()->visualDiff.node, diff);
    EXPECT_EQ(columns->leftTextView()->document()->blockCount(),
              columns->rightTextView()->document()->blockCount());
    // The old child went with the switch, and the plain host remembered where it was.
    EXPECT_TRUE(cache->position(columns->leftTextView()->visualPatch()->visualDiff).has_value());
}

TEST_F(TextDiffViewTest, TheLocalChangesHostCarriesItsFlagsAndActionsOver) {
    const IntegerDefault stored(QStringLiteral("commitDiffLayoutMode"), 0);
    CommitTextDiffView host;
    show(host);
    ASSERT_TRUE(dynamic_cast<SplitCommitTextDiffView*>(host.child()));
    host.commitChild()->setIsStaged(true);
    host.commitChild()->setIsNewOrUntracked(true);
    int discards = 0;
    host.commitChild()->setToggleStage(stagingAction());
    host.commitChild()->setDiscard([&discards](CommitDiffTextView*) { ++discards; });
    host.child()->show(fileDiff(), 4, false, VisualDiff::Location::unstaged);

    UserDefaults::standard().set(Settings::commitDiffLayoutMode, DiffLayoutMode::sideBySide);
    auto* columns = dynamic_cast<SideBySideCommitTextDiffView*>(host.child());
    ASSERT_TRUE(columns);
    EXPECT_TRUE(columns->isStaged());
    EXPECT_TRUE(columns->leftCommitTextView()->isStaged());
    EXPECT_TRUE(columns->isNewOrUntracked());
    // A staged view offers only the unstage button, on both sides.
    for (CommitDiffTextView* textView : {columns->leftCommitTextView(), columns->rightCommitTextView()}) {
        EXPECT_TRUE(textView->stageBarController()->stageButton()->isHidden());
        EXPECT_FALSE(textView->stageBarController()->unstageButton()->isHidden());
        EXPECT_TRUE(textView->stageBarController()->discardButton()->isHidden());
    }
    columns->discard(columns->rightCommitTextView());
    EXPECT_EQ(discards, 1);
    columns->setIsStaged(false);
    columns->toggleStage(columns->leftCommitTextView());
    EXPECT_EQ(actions_, 1);
}

TEST_F(TextDiffViewTest, HoveringAHunkAndPressingCtrlSStagesExactlyThatHunk) {
    SplitCommitTextDiffView view(true);
    view.setToggleStage(stagingAction());
    view.show(fileDiff(), 4, false, VisualDiff::Location::unstaged);
    show(view);
    CommitDiffTextView* textView = view.commitTextView();
    ASSERT_EQ(textView->visualPatch()->visualDiff.visualChunks.size(), 2u);

    hover(textView, 1, 0);
    ASSERT_TRUE(textView->activeBlock());
    EXPECT_TRUE(textView->activeBlock()->isHover());
    QFrame* bar = textView->stageBarController()->view();
    EXPECT_TRUE(bar->isVisible());
    const std::optional<QRectF> area = textView->rect(*textView->activeBlock());
    ASSERT_TRUE(area);
    EXPECT_EQ(bar->y(), std::max(static_cast<int>(std::lround(area->top())) + 5, 5));
    EXPECT_EQ(bar->geometry().right() + 1, textView->viewport()->width() - 20);

    QTest::keyClick(textView, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(actions_, 1);
    EXPECT_EQ(indexVersion(), numbered(1, 24) + "L25\n" + numbered(26, 30));

    // The staged diff, shown staged: Return over its only hunk unstages it again.
    SplitCommitTextDiffView staged(true);
    staged.setIsStaged(true);
    staged.setToggleStage(stagingAction(true));
    staged.show(fileDiff(true), 4, false, VisualDiff::Location::staged);
    show(staged);
    hover(staged.commitTextView(), 0, 0);
    QTest::keyClick(staged.commitTextView(), Qt::Key_Return);
    EXPECT_EQ(indexVersion(), kOriginal);
}

TEST_F(TextDiffViewTest, StagingSelectedLinesStagesExactlyThoseLines) {
    SplitCommitTextDiffView view(true);
    view.setToggleStage(stagingAction());
    view.show(fileDiff(), 4, false, VisualDiff::Location::unstaged);
    show(view);
    CommitDiffTextView* textView = view.commitTextView();
    // The deleted line 3 alone.
    const CharRange deleted = lineRange(textView, QStringLiteral("l3"), Type::deleted);
    textView->setSelection(deleted.lowerBound, deleted.upperBound - 1);
    ASSERT_TRUE(textView->activeBlock());
    EXPECT_TRUE(textView->activeBlock()->isSelection());
    // A selection freezes hovering.
    hover(textView, 1, 0);
    EXPECT_TRUE(textView->activeBlock()->isSelection());
    EXPECT_TRUE(textView->stageBarController()->view()->isVisible());
    textView->stageBarController()->stageButton()->click();
    EXPECT_EQ(indexVersion(), numbered(1, 2) + numbered(4, 30));

    // The diff read again (git now shows l4 deleted before L3 and L4 added): the added line 3 alone, with
    // the key; the unchosen deletion stays as context before it.
    view.show(fileDiff(), 4, false, VisualDiff::Location::unstaged);
    const CharRange added = lineRange(textView, QStringLiteral("L3"), Type::added);
    textView->setSelection(added.lowerBound, added.upperBound - 1);
    QTest::keyClick(textView, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(actions_, 2);
    EXPECT_EQ(indexVersion(), numbered(1, 2) + "l4\nL3\n" + numbered(5, 30));

    // An empty selection takes the block away and hides the bar; leaving the view drops a hover.
    textView->setSelection(0, 0);
    EXPECT_FALSE(textView->activeBlock());
    EXPECT_FALSE(textView->stageBarController()->view()->isVisible());
    hover(textView, 1, 0);
    EXPECT_TRUE(textView->activeBlock());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(textView->viewport(), &leave);
    EXPECT_FALSE(textView->activeBlock());
}

TEST_F(TextDiffViewTest, AScrollChecksTheHunkUnderTheStillPointerAgain) {
    SplitCommitTextDiffView view(true);
    view.show(fileDiff(), 4, false, VisualDiff::Location::unstaged);
    show(view, {600, 130});
    CommitDiffTextView* textView = view.commitTextView();
    const VisualDiff& visualDiff = textView->visualPatch()->visualDiff;
    const CharRange second = customHunkSpan(visualDiff.visualChunks[1], 0);
    // The pointer rests on the second line of the view; the first hunk's first line is there.
    const QPoint point(textView->viewport()->width() / 3, static_cast<int>(1.5 * textView->lineHeight()) + 2);
    QMouseEvent move(QEvent::MouseMove, point, textView->viewport()->mapToGlobal(point), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(textView->viewport(), &move);
    ASSERT_TRUE(textView->activeBlock());
    EXPECT_EQ(textView->activeBlock()->chunkIndex, 0u);

    // The text moves under the pointer: the second hunk's block is under it now, with no pointer event.
    textView->scrollToCharacter(second.lowerBound);
    ASSERT_EQ(textView->firstVisibleCharacter().first, second.lowerBound);
    ASSERT_TRUE(textView->activeBlock());
    EXPECT_EQ(textView->activeBlock()->chunkIndex, 1u);
    QFrame* bar = textView->stageBarController()->view();
    EXPECT_EQ(bar->y(), 5 + static_cast<int>(std::lround(textView->rect(second)->top())));

    // Its top scrolled out of view: the bar stays 5 points below the top of the view.
    const QTextBlock third =
        textView->document()->findBlock(static_cast<int>(second.lowerBound)).next().next();
    textView->scrollToCharacter(third.position());
    ASSERT_TRUE(textView->activeBlock());
    EXPECT_EQ(textView->activeBlock()->chunkIndex, 1u);
    EXPECT_LT(textView->rect(second)->top(), 0);
    EXPECT_EQ(bar->y(), 5);
    EXPECT_TRUE(bar->isVisible());
}

TEST_F(TextDiffViewTest, SideBySideColumnsStayLevelAndShareTheHoveredHunk) {
    // Long enough to scroll both ways: long lines in both versions, many hunks.
    std::string longOld, longNew;
    for (int line = 1; line <= 300; ++line) {
        const std::string text = "line " + std::to_string(line) + " " + std::string(120, 'x');
        longOld += text + "\n";
        longNew += (line % 20 == 0 ? "changed " + text + "\nadded\n" : line % 33 == 0 ? "" : text + "\n");
    }
    commit_file(repository(), "long.txt", longOld, "long");
    write_file(inRepository("long.txt"), longNew);
    std::vector<std::string> arguments = gitDiffArguments();
    arguments.insert(arguments.end(), {"--", "long.txt"});
    const auto diff = parsedPatch(decoded(git(repository(), arguments)))->diffs().front();

    SideBySideCommitTextDiffView view(true);
    view.setToggleStage(stagingAction());
    view.show(diff, 4, false, VisualDiff::Location::unstaged);
    show(view, {700, 300});
    CommitDiffTextView* left = view.leftCommitTextView();
    CommitDiffTextView* right = view.rightCommitTextView();
    EXPECT_EQ(left->document()->blockCount(), right->document()->blockCount());
    ASSERT_GT(right->verticalScrollBar()->maximum(), 40);
    EXPECT_EQ(left->verticalScrollBar()->maximum(), right->verticalScrollBar()->maximum());

    struct Scroll {
        bool fromLeft;
        bool vertical;
        int value;
    };
    for (const Scroll& scroll : std::vector<Scroll>{{false, true, 37},
                                                    {true, true, 12},
                                                    {true, false, 60},
                                                    {false, false, 25},
                                                    {false, true, 100000}}) {
        CommitDiffTextView* from = scroll.fromLeft ? left : right;
        (scroll.vertical ? from->verticalScrollBar() : from->horizontalScrollBar())->setValue(scroll.value);
        EXPECT_EQ(left->verticalScrollBar()->value(), right->verticalScrollBar()->value()) << scroll.value;
        EXPECT_EQ(left->horizontalScrollBar()->value(), right->horizontalScrollBar()->value())
            << scroll.value;
        EXPECT_EQ(left->visibleLines().front().line, right->visibleLines().front().line);
        EXPECT_FALSE(view.leftScrollingInProgress());
        EXPECT_FALSE(view.rightScrollingInProgress());
    }
    // The last scroll went to the very end: the mover kept its place there.
    EXPECT_EQ(right->verticalScrollBar()->value(), right->verticalScrollBar()->maximum());

    // Hovering a hunk on the old side outlines it on both and puts the bar on the new side only; the bar
    // stages the whole hunk, the deleted line of the old side with the added lines of the new.
    right->verticalScrollBar()->setValue(0);
    hover(left, 0, 0);
    ASSERT_TRUE(left->activeBlock());
    EXPECT_FALSE(left->stageBarController()->view()->isVisible());
    EXPECT_TRUE(right->stageBarController()->view()->isVisible());
    right->stageBarController()->stageButton()->click();
    EXPECT_EQ(actions_, 1);
    const std::string staged = git(repository(), {"diff", "--cached"});
    EXPECT_NE(staged.find("-line 20 "), std::string::npos);
    EXPECT_NE(staged.find("+changed line 20 "), std::string::npos);
    EXPECT_NE(staged.find("+added"), std::string::npos);
    EXPECT_EQ(staged.find("line 33 "), std::string::npos);
    EXPECT_EQ(staged.find("line 40 "), std::string::npos);

    // A selection on one side clears the other side's.
    const CharRange leftLine = lineRange(left, QStringLiteral("line 18 ") + QString(120, 'x'));
    left->setSelection(leftLine.lowerBound, leftLine.upperBound - 1);
    right->setSelection(leftLine.lowerBound, leftLine.upperBound - 1);
    EXPECT_FALSE(left->textCursor().hasSelection());
    EXPECT_TRUE(right->activeBlock() && right->activeBlock()->isSelection());
}

TEST_F(TextDiffViewTest, CtrlDownAndUpStepThroughTheChanges) {
    const IntegerDefault stored(QStringLiteral("historyDiffLayoutMode"), 0);
    TextDiffView host(Target::history, true);
    host.child()->show(fileDiff(), 4, false, VisualDiff::Location::revision);
    show(host, {600, 90});
    auto* split = dynamic_cast<SplitTextDiffView*>(host.child());
    ASSERT_TRUE(split);
    DiffTextView* textView = split->textView();
    const VisualDiff& visualDiff = textView->visualPatch()->visualDiff;
    const int64_t firstHunk = customHunkSpan(visualDiff.visualChunks[0], 0).lowerBound;
    const int64_t secondHunk = customHunkSpan(visualDiff.visualChunks[1], 0).lowerBound;
    textView->setFocus();

    // From the first hunk's header line to its first change block; each step glides there, and a step
    // asked for during a glide goes on from where it ends.
    textView->scrollToCharacter(visualDiff.visualChunks[0].charRange.lowerBound);
    const auto top = [&] { return textView->firstVisibleCharacter().first; };
    const auto settlesAt = [&](int64_t character) {
        return waitUntil([&] { return textView->navigationPosition() == top() && top() == character; });
    };
    QTest::keyClick(textView, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_TRUE(settlesAt(firstHunk)) << top();
    QTest::keyClick(textView, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(settlesAt(secondHunk)) << top();
    // In the last hunk there is nothing further.
    QTest::keyClick(textView, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_TRUE(settlesAt(secondHunk)) << top();
    QTest::keyClick(textView, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_TRUE(settlesAt(firstHunk)) << top();
    QTest::keyClick(textView, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_TRUE(settlesAt(firstHunk)) << top();
    // Two steps at once: the second starts where the first ends, and the view is still on its way.
    QTest::keyClick(textView, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NE(top(), secondHunk);
    EXPECT_EQ(textView->navigationPosition(), secondHunk);
    QTest::keyClick(textView, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_TRUE(settlesAt(firstHunk)) << top();

    // With the focus outside the host the keys are not the host's.
    QWidget window;
    auto* outside = new QLineEdit(&window);
    show(window, {200, 40});
    QTest::keyClick(outside, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(textView->firstVisibleCharacter().first, firstHunk);
}

TEST_F(TextDiffViewTest, PicturesOfBothLayouts) {
    SplitCommitTextDiffView split(true);
    split.show(fileDiff(), 4, false, VisualDiff::Location::unstaged);
    show(split, {640, 420});
    hover(split.commitTextView(), 1, 0);
    ASSERT_TRUE(split.commitTextView()->activeBlock());
    EXPECT_FALSE(saveScreenshot(split, QStringLiteral("diff-unified-stage-bar")).isEmpty());

    SideBySideCommitTextDiffView sideBySide(true);
    sideBySide.show(fileDiff(), 4, false, VisualDiff::Location::unstaged);
    show(sideBySide, {900, 420});
    hover(sideBySide.leftCommitTextView(), 0, 0);
    ASSERT_TRUE(sideBySide.leftCommitTextView()->activeBlock());
    EXPECT_FALSE(saveScreenshot(sideBySide, QStringLiteral("diff-side-by-side-stage-bar")).isEmpty());
}

} // namespace
