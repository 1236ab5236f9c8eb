/*
 * Drives sheets over two tabs of a real window and checks who has the input, which sheet is up and
 * what the caller is told. A sheet goes from showSheet to shown or waiting, then ends by submit,
 * cancel or endSheet; its completion runs and the next waiting sheet comes up. The tabs of a
 * window share one menu lock, so a test about the menu looks at the whole window and not at one
 * tab. Operation sheets add a step between the end of the sheet and its completion, where an error
 * is shown as a further sheet on the same tab.
 */
#include <memory>
#include <vector>

#include <QApplication>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Commands/Shared/SharedCommand.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "SheetTestSupport.h"

namespace {

using namespace tarn::test;

// What a completion saw, each time it ran.
struct Outcome {
    // Compared by address and not followed, as the sheet may be gone once its completion has run.
    TarnSheetController* sheet = nullptr;
    TarnSheetResult::Kind kind = TarnSheetResult::Kind::cancel;
    // Stays empty for a result that carries no error, so a success or a cancel compares equal to
    // an empty string.
    QString errorText;
};

// Makes a completion that appends to outcomes. It holds the vector by reference, so the vector
// must live until the sheet has ended; the size of the vector then counts how often completions
// ran, and its order is the order in which the sheets ended.
template <typename Sheet> auto recordInto(std::vector<Outcome>& outcomes) {
    return [&outcomes](Sheet& sheet) {
        Outcome outcome{&sheet, sheet.result.kind(), {}};
        // resultError() is tested before it is read, since a success or a cancel gives nothing to
        // describe.
        if (sheet.result.resultError())
            outcome.errorText = sheet.result.resultError()->description();
        outcomes.push_back(outcome);
    };
}

// A null widget counts as outside, which matters because childAt() and focusWidget() both return
// null when they find nothing. isAncestorOf() is false for the widget itself, hence the separate
// comparison.
bool isInside(const QWidget* widget, const QWidget* ancestor) {
    return widget && (widget == ancestor || ancestor->isAncestorOf(widget));
}

// Gives each test a fresh window with two plain tabs and no sheet. Tab A has index 0 and tab B
// index 1, which the tests rely on when they switch tabs by number.
class SheetPresenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        tabA = window.addTab(QStringLiteral("A"));
        tabB = window.addTab(QStringLiteral("B"));
        // The focus checks need an active window: without one QApplication::focusWidget() is null
        // and they would fail for a reason that has nothing to do with sheets.
        ASSERT_TRUE(window.showActive());
    }

    // Declared before the tabs, so it is destroyed after them and they can still reach its tab
    // widget and menu lock while they go away.
    TestWindow window;
    std::unique_ptr<PlainTab> tabA;
    std::unique_ptr<PlainTab> tabB;
};

TEST_F(SheetPresenterTest, ASheetBlocksItsTabAndNotTheOther) {
    auto sheet = std::make_shared<TestSheet>();
    ASSERT_TRUE(tabA->showSheet(sheet, false));

    // Tab A: its content takes no input, and a click where its button is lands on the sheet's layer.
    EXPECT_FALSE(tabA->button->isEnabled());
    EXPECT_FALSE(tabA->field->isEnabled());
    // Taken in window coordinates, because both the hit test and the click below start from the
    // window and not from the button.
    const QPoint buttonPoint = centreInWindow(tabA->button);
    QWidget* hit = window.window.childAt(buttonPoint);
    EXPECT_TRUE(isInside(hit, tabA->sheetPresenter().overlay()));
    // Sent to the native window, so Qt itself picks the widget under the point. A click sent
    // straight to the button would go round the sheet's layer and prove nothing about it.
    QTest::mouseClick(window.window.windowHandle(), Qt::LeftButton, {}, buttonPoint);
    EXPECT_EQ(tabA->buttonClicks, 0);
    // The keyboard is in the sheet.
    EXPECT_TRUE(isInside(QApplication::focusWidget(), sheet->window()));
    // Focus is not just somewhere in the sheet but on its name field, so the user can type at
    // once.
    EXPECT_EQ(QApplication::focusWidget(), sheet->nameField.data());

    // The tab bar and tab B stay usable.
    EXPECT_TRUE(window.tabs->tabBar()->isEnabled());
    window.tabs->setCurrentIndex(1);
    // The button's place in the window is read only after its page is up; a click computed earlier
    // could miss it.
    ASSERT_TRUE(waitUntil([&] { return tabB->button->isVisible(); }));
    EXPECT_TRUE(tabB->button->isEnabled());
    QTest::mouseClick(window.window.windowHandle(), Qt::LeftButton, {}, centreInWindow(tabB->button));
    EXPECT_EQ(tabB->buttonClicks, 1);

    // Back on tab A the sheet is still up; once it ends the content takes clicks again.
    window.tabs->setCurrentIndex(0);
    ASSERT_TRUE(waitUntil([&] { return sheet->window()->isVisible(); }));
    sheet->cancel();
    // Read right after cancel() without running the event loop: the tab is given back within the
    // call itself.
    EXPECT_TRUE(tabA->button->isEnabled());
    EXPECT_FALSE(tabA->sheetPresenter().overlay()->isVisible());
    QTest::mouseClick(window.window.windowHandle(), Qt::LeftButton, {}, centreInWindow(tabA->button));
    EXPECT_EQ(tabA->buttonClicks, 1);
}

// The end of a sheet must give back what the sheet took and no more. The field is off before the
// sheet opens and has to be off afterwards, while the button and the late widget come back.
TEST_F(SheetPresenterTest, ContentDisabledForItsOwnReasonsStaysDisabled) {
    tabA->field->setEnabled(false);
    auto sheet = std::make_shared<TestSheet>();
    tabA->showSheet(sheet, false);
    // A widget added while the sheet is up is blocked too.
    auto* late = new QPushButton(QStringLiteral("Late"), tabA->page());
    // A child added to a page that is already visible stays hidden until it is shown.
    late->show();
    QApplication::processEvents();
    EXPECT_FALSE(late->isEnabled());
    sheet->cancel();
    EXPECT_TRUE(tabA->button->isEnabled());
    EXPECT_TRUE(late->isEnabled());
    EXPECT_FALSE(tabA->field->isEnabled());
}

// At most one ordinary sheet is up on a tab. The second showSheet queues its sheet without showing
// it, and the end of the first brings it up.
TEST_F(SheetPresenterTest, ASecondSheetWaitsForTheFirst) {
    std::vector<Outcome> outcomes;
    auto first = std::make_shared<TestSheet>();
    auto second = std::make_shared<TestSheet>();
    tabA->showSheet(first, false, recordInto<TestSheet>(outcomes));
    tabA->showSheet(second, false, recordInto<TestSheet>(outcomes));

    SheetPresenter& presenter = tabA->sheetPresenter();
    EXPECT_EQ(presenter.shownSheets(), std::vector<TarnSheetController*>{first.get()});
    EXPECT_EQ(presenter.waitingSheets(), std::vector<TarnSheetController*>{second.get()});
    EXPECT_EQ(first->presentation(), TarnSheetController::Presentation::shown);
    EXPECT_EQ(second->presentation(), TarnSheetController::Presentation::waiting);
    EXPECT_FALSE(second->window()->isVisible());

    // One call does three things in a row: it ends the first sheet, runs its completion and shows
    // the second. No events are processed before the checks, so none of this may be put off.
    first->submit();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].sheet, first.get());
    EXPECT_EQ(presenter.currentSheet(), second.get());
    EXPECT_TRUE(second->window()->isVisible());
    EXPECT_FALSE(first->window()->isVisible());
    // There is no gap between two sheets in which the content is usable.
    EXPECT_FALSE(tabA->button->isEnabled());

    second->cancel();
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[1].sheet, second.get());
    EXPECT_FALSE(presenter.hasSheets());
    EXPECT_TRUE(tabA->button->isEnabled());
}

// A critical sheet does not wait: it goes over the ordinary one at once, even past a sheet that
// was already queued. Ordinary sheets keep their single place below it.
TEST_F(SheetPresenterTest, ACriticalSheetGoesOnTop) {
    std::vector<Outcome> outcomes;
    auto ordinary = std::make_shared<TestSheet>();
    auto next = std::make_shared<TestSheet>();
    auto prompt = std::make_shared<TestSheet>();
    tabA->showSheet(ordinary, false, recordInto<TestSheet>(outcomes));
    tabA->showSheet(next, false, recordInto<TestSheet>(outcomes));
    tabA->showSheet(prompt, true, recordInto<TestSheet>(outcomes));

    SheetPresenter& presenter = tabA->sheetPresenter();
    // The list runs from bottom to top, so the critical sheet is last and is also the current one.
    EXPECT_EQ(presenter.shownSheets(), (std::vector<TarnSheetController*>{ordinary.get(), prompt.get()}));
    EXPECT_EQ(presenter.currentSheet(), prompt.get());
    EXPECT_EQ(presenter.waitingSheets(), std::vector<TarnSheetController*>{next.get()});
    // The prompt lies over the sheet below, which takes no input meanwhile.
    QWidget* promptFrame = presenter.frameOf(*prompt);
    QWidget* ordinaryFrame = presenter.frameOf(*ordinary);
    const QPoint promptCentre = centreInWindow(prompt->window());
    EXPECT_TRUE(isInside(window.window.childAt(promptCentre), promptFrame));
    EXPECT_TRUE(promptFrame->isEnabled());
    EXPECT_FALSE(ordinaryFrame->isEnabled());
    // The field was not disabled by itself; in Qt a child of a disabled widget is disabled too, so
    // turning off the frame is enough.
    EXPECT_FALSE(ordinary->nameField->isEnabled());
    EXPECT_TRUE(isInside(QApplication::focusWidget(), prompt->window()));

    // The sheet below ends by its own code while the prompt is up: the waiting one comes up below the
    // prompt, which stays on top.
    ordinary->endSheet(TarnSheetResult::success());
    // The list goes from ordinary, prompt to next, prompt: the waiting sheet takes the lower place
    // and does not land on top.
    EXPECT_EQ(presenter.shownSheets(), (std::vector<TarnSheetController*>{next.get(), prompt.get()}));
    EXPECT_EQ(presenter.currentSheet(), prompt.get());
    EXPECT_FALSE(presenter.frameOf(*next)->isEnabled());

    prompt->cancel();
    EXPECT_EQ(presenter.currentSheet(), next.get());
    EXPECT_TRUE(presenter.frameOf(*next)->isEnabled());
    // Focus has to be moved into the sheet that is uncovered, as the one that held it is gone.
    EXPECT_TRUE(isInside(QApplication::focusWidget(), next->window()));
    next->cancel();
    ASSERT_EQ(outcomes.size(), 3u);
    // The completions follow the order in which the sheets ended, not the order in which they were
    // presented: next was handed over before prompt but ended after it.
    EXPECT_EQ(outcomes[0].sheet, ordinary.get());
    EXPECT_EQ(outcomes[1].sheet, prompt.get());
    EXPECT_EQ(outcomes[2].sheet, next.get());
}

// With three sheets, pass i finds exactly sheet i shown, and its submit() brings up sheet i + 1.
// After the last pass nothing is left.
TEST_F(SheetPresenterTest, WaitingSheetsComeUpInTheOrderTheyCame) {
    std::vector<Outcome> outcomes;
    std::vector<std::shared_ptr<TestSheet>> sheets;
    for (int i = 0; i < 3; ++i) {
        sheets.push_back(std::make_shared<TestSheet>());
        tabA->showSheet(sheets.back(), false, recordInto<TestSheet>(outcomes));
    }
    SheetPresenter& presenter = tabA->sheetPresenter();
    EXPECT_EQ(presenter.waitingSheets(),
              (std::vector<TarnSheetController*>{sheets[1].get(), sheets[2].get()}));
    for (size_t i = 0; i < sheets.size(); ++i) {
        ASSERT_EQ(presenter.shownSheets(), std::vector<TarnSheetController*>{sheets[i].get()})
            << "sheet " << i;
        EXPECT_TRUE(sheets[i]->window()->isVisible());
        sheets[i]->submit();
    }
    ASSERT_EQ(outcomes.size(), 3u);
    for (size_t i = 0; i < sheets.size(); ++i)
        EXPECT_EQ(outcomes[i].sheet, sheets[i].get());
    EXPECT_FALSE(presenter.hasSheets());
}

// The end of a critical sheet must not be taken for a free place. The ordinary sheet below still
// holds it, so next waits until that one ends as well.
TEST_F(SheetPresenterTest, AWaitingSheetStaysWaitingWhileAnOrdinarySheetIsUnderAnEndedCriticalOne) {
    std::vector<Outcome> outcomes;
    auto ordinary = std::make_shared<TestSheet>();
    auto next = std::make_shared<TestSheet>();
    auto prompt = std::make_shared<TestSheet>();
    tabA->showSheet(ordinary, false, recordInto<TestSheet>(outcomes));
    tabA->showSheet(prompt, true, recordInto<TestSheet>(outcomes));
    tabA->showSheet(next, false, recordInto<TestSheet>(outcomes));
    SheetPresenter& presenter = tabA->sheetPresenter();
    EXPECT_EQ(presenter.shownSheets(), (std::vector<TarnSheetController*>{ordinary.get(), prompt.get()}));
    EXPECT_EQ(presenter.waitingSheets(), std::vector<TarnSheetController*>{next.get()});

    prompt->cancel();
    EXPECT_EQ(presenter.shownSheets(), std::vector<TarnSheetController*>{ordinary.get()});
    EXPECT_EQ(presenter.waitingSheets(), std::vector<TarnSheetController*>{next.get()});
    EXPECT_EQ(next->presentation(), TarnSheetController::Presentation::waiting);
    EXPECT_FALSE(next->window()->isVisible());
    // The sheet below gets its input back when the critical one leaves, though it stays where it
    // was.
    EXPECT_TRUE(presenter.frameOf(*ordinary)->isEnabled());

    ordinary->submit();
    EXPECT_EQ(presenter.shownSheets(), std::vector<TarnSheetController*>{next.get()});
    EXPECT_TRUE(next->window()->isVisible());
    next->cancel();
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(outcomes[0].sheet, prompt.get());
    EXPECT_EQ(outcomes[1].sheet, ordinary.get());
    EXPECT_EQ(outcomes[2].sheet, next.get());
    EXPECT_FALSE(presenter.hasSheets());
}

// Runs each way to end a sheet and expects exactly one completion with the matching result. The
// second half ends one sheet again and again to show that later ends are ignored.
TEST_F(SheetPresenterTest, TheResultReachesTheCallerOnce) {
    struct Case {
        const char* name;
        std::function<void(TestSheet&)> end;
        TarnSheetResult::Kind kind;
        QString errorText;
    };
    const std::vector<Case> cases{
        {"Submit button",
         [](TestSheet& sheet) { sheet.submitButton().click(); },
         TarnSheetResult::Kind::success,
         {}},
        {"Return key",
         [](TestSheet& sheet) { QTest::keyClick(sheet.nameField.data(), Qt::Key_Return); },
         TarnSheetResult::Kind::success,
         {}},
        {"Cancel button",
         [](TestSheet& sheet) { sheet.cancelButton->click(); },
         TarnSheetResult::Kind::cancel,
         {}},
        {"Escape key",
         [](TestSheet& sheet) { QTest::keyClick(sheet.nameField.data(), Qt::Key_Escape); },
         TarnSheetResult::Kind::cancel,
         {}},
        {"failed operation",
         [](TestSheet& sheet) {
             sheet.endSheet(TarnSheetResult::error(ResultError::generic(QStringLiteral("branch exists"))));
         },
         TarnSheetResult::Kind::error, QStringLiteral("branch exists")},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::vector<Outcome> outcomes;
        auto sheet = std::make_shared<TestSheet>();
        // The shared pointer is moved into showSheet, so this plain one is what is left for the
        // test. It is good for calls until the sheet ends and afterwards serves just as an address
        // to compare.
        TestSheet* presented = sheet.get();
        ASSERT_TRUE(tabA->showSheet(std::move(sheet), false, recordInto<TestSheet>(outcomes)));
        testCase.end(*presented);
        // A key clicks its button the way a button shows a shortcut: pressed briefly, then clicked.
        ASSERT_TRUE(waitUntil([&] { return !outcomes.empty(); }));
        // The wait above stops at the first outcome; this fails if the same end reported twice.
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].sheet, presented);
        EXPECT_EQ(outcomes[0].kind, testCase.kind);
        EXPECT_EQ(outcomes[0].errorText, testCase.errorText);
        // The caller did not keep the controller: the tab kept it alive until the completion had run.
        // Nothing that happens afterwards reaches the caller again.
        EXPECT_FALSE(tabA->sheetPresenter().hasSheets());
        EXPECT_TRUE(tabA->button->isEnabled());
    }

    std::vector<Outcome> outcomes;
    // Kept by the test this time, so that the controller is still there to be ended after its
    // completion has run.
    auto sheet = std::make_shared<TestSheet>();
    tabA->showSheet(sheet, false, recordInto<TestSheet>(outcomes));
    sheet->submit();
    sheet->cancel();
    sheet->endSheet(TarnSheetResult::error(ResultError::generic(QStringLiteral("late"))));
    sheet->submit();
    ASSERT_EQ(outcomes.size(), 1u);
    // The result is settled by the first end: neither the cancel nor the late error has replaced
    // the success.
    EXPECT_TRUE(sheet->result.isSuccess());
}

// A sheet may end before it was ever shown. Its completion runs at once, and the end of the first
// sheet must not bring it up afterwards.
TEST_F(SheetPresenterTest, AWaitingSheetThatEndsLeavesTheQueue) {
    std::vector<Outcome> outcomes;
    auto first = std::make_shared<TestSheet>();
    auto second = std::make_shared<TestSheet>();
    tabA->showSheet(first, false, recordInto<TestSheet>(outcomes));
    tabA->showSheet(second, false, recordInto<TestSheet>(outcomes));
    second->endSheet(TarnSheetResult::error(ResultError::canceled()));
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].sheet, second.get());
    EXPECT_EQ(outcomes[0].kind, TarnSheetResult::Kind::error);
    first->cancel();
    // One outcome for each sheet: had the ended one been left in the queue, hasSheets() below
    // would still be true.
    EXPECT_EQ(outcomes.size(), 2u);
    EXPECT_FALSE(tabA->sheetPresenter().hasSheets());
}

// A refused sheet leaves no trace: showSheet returns false, the completion does not run, and
// neither the content nor the menu is locked. The one log line is how the refusal can be noticed.
TEST_F(SheetPresenterTest, AControllerWithoutWindowIsNotPresented) {
    LogCapture log;
    bool completed = false;
    auto sheet = std::make_shared<WindowlessSheet>();
    EXPECT_FALSE(tabA->showSheet(sheet, false, [&](WindowlessSheet&) { completed = true; }));
    EXPECT_FALSE(completed);
    EXPECT_FALSE(tabA->sheetPresenter().hasSheets());
    EXPECT_TRUE(window.repositoryItemsEnabled());
    EXPECT_TRUE(tabA->button->isEnabled());
    EXPECT_EQ(log.linesContaining("Cannot open sheet because the controller doesn't have window").size(), 1u);
}

// A controller that is up is refused on another tab and also on its own, even as a critical sheet.
// The completions passed with the refused calls are dropped, so the cancel gives one outcome and
// not three.
TEST_F(SheetPresenterTest, ASheetIsNotPresentedTwiceAtOnce) {
    std::vector<Outcome> outcomes;
    auto sheet = std::make_shared<TestSheet>();
    EXPECT_TRUE(tabA->showSheet(sheet, false, recordInto<TestSheet>(outcomes)));
    EXPECT_FALSE(tabB->showSheet(sheet, false, recordInto<TestSheet>(outcomes)));
    EXPECT_FALSE(tabA->showSheet(sheet, true, recordInto<TestSheet>(outcomes)));
    sheet->cancel();
    EXPECT_EQ(outcomes.size(), 1u);
    // Zero shows that the refused calls did not count in the lock; a count left over would keep
    // the menu locked for good.
    EXPECT_EQ(window.menuLock->openSheetCount(), 0);
    // Once ended, the same controller may be presented again.
    EXPECT_TRUE(tabB->showSheet(sheet, false, recordInto<TestSheet>(outcomes)));
    sheet->submit();
    EXPECT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[1].kind, TarnSheetResult::Kind::success);
}

// The lock counts the open sheets of one window over all its tabs, and the repository items come
// back when the count reaches zero. Another window has a lock of its own.
TEST_F(SheetPresenterTest, MenuItemsComeBackWhenNoSheetIsUpInTheWindow) {
    TestWindow other;
    std::unique_ptr<PlainTab> otherTab = other.addTab(QStringLiteral("C"));

    auto onA = std::make_shared<TestSheet>();
    auto onB = std::make_shared<TestSheet>();
    auto elsewhere = std::make_shared<TestSheet>();
    tabA->showSheet(onA, false);
    EXPECT_TRUE(window.repositoryItemsDisabled());
    // Only the repository items are locked; an item that does not need the repository stays
    // usable.
    EXPECT_TRUE(window.fileItem->isEnabled());
    EXPECT_TRUE(other.repositoryItemsEnabled());

    tabB->showSheet(onB, false);
    otherTab->showSheet(elsewhere, false);
    // The sheets on A and B count; the one in the other window does not.
    EXPECT_EQ(window.menuLock->openSheetCount(), 2);

    // The first of two sheets of the window ends: the items stay locked.
    onA->cancel();
    EXPECT_TRUE(window.repositoryItemsDisabled());
    // The other window's sheet ends: this window is not affected.
    elsewhere->cancel();
    EXPECT_TRUE(other.repositoryItemsEnabled());
    EXPECT_TRUE(window.repositoryItemsDisabled());
    onB->cancel();
    EXPECT_TRUE(window.repositoryItemsEnabled());
}

// The lock must be held across the hand-over from one sheet to the next, or the menu would be
// usable for a moment between them.
TEST_F(SheetPresenterTest, ACompletionThatPresentsTheNextSheetKeepsTheMenuLocked) {
    InstalledErrorProvider errors;
    bool lockedInCompletion = false;
    auto sheet = std::make_shared<TestSheet>();
    // The completion notes the state of the menu while it runs, since a check after endSheet()
    // could not tell whether the items had been enabled in between.
    tabA->showOperationSheet(
        sheet, [&](const TarnSheetResult&) { lockedInCompletion = window.repositoryItemsDisabled(); });
    sheet->endSheet(TarnSheetResult::error(ResultError::generic(QStringLiteral("failed"))));
    EXPECT_TRUE(lockedInCompletion);
    // The error sheet is up now: the items stay locked until it ends too.
    ASSERT_EQ(errors.provider->sheets.size(), 1u);
    EXPECT_TRUE(window.repositoryItemsDisabled());
    errors.provider->sheets[0]->cancel();
    EXPECT_TRUE(window.repositoryItemsEnabled());
}

// A command as the framework wants them: one shared instance, a sheet for its work, and no error
// display of its own.
class RunTestOperation {
public:
    // The same object serves every caller, so its counters carry over from one test to the next.
    // Tests compare them with a value read beforehand and not with zero.
    static RunTestOperation& shared() { return sharedCommand<RunTestOperation>(); }

    // The completion keeps a plain this, which relies on the shared instance still being there
    // when the sheet ends. It does not look at the error, as showing that is up to
    // showOperationSheet.
    void execute(SheetHost& tab, std::shared_ptr<TestSheet> sheet) {
        tab.showOperationSheet(std::move(sheet), [this](const TarnSheetResult& result) {
            ++finished;
            lastKind = result.kind();
        });
    }

    // Counts completions, not sheets: a sheet that stays up after a refusal has not been counted
    // yet.
    int finished = 0;
    TarnSheetResult::Kind lastKind = TarnSheetResult::Kind::cancel;
};

// A git run that refused the operation leaves the sheet up, its input given back and the error on top; one
// that stopped half-way (with conflicts), a refusal after an earlier step had changed the repository, or any
// other failure ends the sheet as before.
TEST_F(SheetPresenterTest, ASheetWhoseGitRunWasRefusedStaysWithItsInput) {
    InstalledErrorProvider errors;
    const struct {
        const char* name;
        ResultError error;
        // Whether the sheet is still up after the error has been dismissed.
        bool kept;
        // Picks errorAfterChange() over error() for the result. The last case needs it: there the
        // sheet must end because an earlier step has already changed something.
        bool afterChange = false;
    } cases[] = {
        {"invalid name",
         ResultError::gitUnknownError({}, QStringLiteral("fatal: 'a b' is not a valid tag name.")), true},
        {"local changes",
         ResultError::mergeLocalChangesWouldBeOverwritten(QStringLiteral("error: Your local "
                                                                         "changes")),
         true},
        {"locked", ResultError::repositoryIsLocked(QStringLiteral("fatal: Unable to create 'x/index.lock'")),
         true},
        {"conflicts",
         ResultError::gitUnknownError(
             QStringLiteral("CONFLICT (content): Merge conflict in a.txt\nAutomatic "
                            "merge failed; fix conflicts and then commit the result."),
             {}),
         false},
        {"rebase stopped",
         ResultError::gitCallbackUnknownError(QStringLiteral("error: could not apply 1a2b3c4")), false},
        {"other failure", ResultError::generic(QStringLiteral("remote rejected")), false},
        {"refused after a change",
         ResultError::gitCallbackUnknownError(
             QStringLiteral(" ! [remote rejected] v1 -> v1 (pre-receive hook declined)")),
         false, true},
    };
    RunTestOperation& command = RunTestOperation::shared();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both counts grow from case to case, so each case is measured against what it found.
        const int finishedBefore = command.finished;
        const size_t shownBefore = errors.provider->sheets.size();
        auto sheet = std::make_shared<TestSheet>();
        command.execute(*tabA, sheet);
        sheet->nameField->setText(QStringLiteral("typed"));
        // Puts the sheet in the state of a running operation, with its field off and its status in
        // progress, so that there is something to give back after a refusal.
        sheet->nameField->setEnabled(false);
        sheet->setStatus(SheetStatus::inProgress, QStringLiteral("Working\u2026"));
        sheet->endSheet(c.afterChange ? TarnSheetResult::errorAfterChange(c.error)
                                      : TarnSheetResult::error(c.error));
        // The error is shown in each case, whether or not the sheet is kept.
        ASSERT_EQ(errors.provider->sheets.size(), shownBefore + 1);
        EXPECT_EQ(tabA->sheetPresenter().currentSheet(), errors.provider->sheets.back().get());
        // The error sheet goes first; until then it is the current one and covers a sheet that was
        // kept.
        errors.provider->sheets.back()->cancel();
        EXPECT_EQ(sheet->presentation() == TarnSheetController::Presentation::shown, c.kept);
        // A kept sheet adds nothing, as its work is not over; an ended one adds exactly one.
        EXPECT_EQ(command.finished, finishedBefore + (c.kept ? 0 : 1));
        if (!c.kept)
            continue;
        EXPECT_EQ(tabA->sheetPresenter().currentSheet(), sheet.get());
        EXPECT_EQ(sheet->nameField->text(), QStringLiteral("typed"));
        EXPECT_TRUE(sheet->nameField->isEnabled());
        EXPECT_FALSE(sheet->isOperationInProgress);
        // Ends the kept sheet so that the tab is free for the next case. This is also when its
        // completion runs at last, with the cancel and not with the earlier error.
        sheet->cancel();
        EXPECT_EQ(command.lastKind, TarnSheetResult::Kind::cancel);
    }
}

// The command itself shows no error, yet one appears: showOperationSheet passes it to the
// installed provider and puts the sheet it gets on the same tab.
TEST_F(SheetPresenterTest, ErrorsTakeTheErrorWindowPath) {
    InstalledErrorProvider errors;
    // Counts the visible top-level widgets. An error shown in a dialog of its own would raise the
    // number, while a sheet inside the tab does not.
    const auto visibleWindows = [] {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            count += widget->isVisible() ? 1 : 0;
        return count;
    };
    const int windowsBefore = visibleWindows();
    RunTestOperation& command = RunTestOperation::shared();
    EXPECT_EQ(&command, &RunTestOperation::shared());
    const int finishedBefore = command.finished;

    auto sheet = std::make_shared<TestSheet>();
    command.execute(*tabA, sheet);
    sheet->endSheet(TarnSheetResult::error(ResultError::generic(QStringLiteral("remote rejected"))));

    // This error is not a refusal by git, so the sheet ended at once and the completion ran while
    // the error sheet was still to be dismissed.
    EXPECT_EQ(command.finished, finishedBefore + 1);
    EXPECT_EQ(command.lastKind, TarnSheetResult::Kind::error);
    ASSERT_EQ(errors.provider->sheets.size(), 1u);
    EXPECT_EQ(errors.provider->sheets[0]->error.description(), QStringLiteral("remote rejected"));
    // Shown as a sheet of the same tab, and nothing else appeared.
    EXPECT_EQ(tabA->sheetPresenter().currentSheet(), errors.provider->sheets[0].get());
    EXPECT_EQ(visibleWindows(), windowsBefore);
    errors.provider->sheets[0]->cancel();

    // Success and cancel show no error.
    for (bool submit : {true, false}) {
        auto next = std::make_shared<TestSheet>();
        command.execute(*tabA, next);
        // The first pass ends by success, the second by cancel.
        submit ? next->submit() : next->cancel();
    }
    EXPECT_EQ(errors.provider->sheets.size(), 1u);
    // One for the error, one for the submit and one for the cancel.
    EXPECT_EQ(command.finished, finishedBefore + 3);
}

// No provider is installed here, so there is no sheet to show. The caller gets null, and the text
// must still reach the log or the error would be lost.
TEST_F(SheetPresenterTest, WithoutAnErrorWindowTheErrorIsLogged) {
    LogCapture log;
    EXPECT_EQ(tabA->showErrorSheet(ResultError::generic(QStringLiteral("lost error"))), nullptr);
    EXPECT_EQ(log.linesContaining("lost error").size(), 1u);
    EXPECT_FALSE(tabA->sheetPresenter().hasSheets());
}

TEST_F(SheetPresenterTest, TheJobQueueIsTheTabs) {
    auto sheet = std::make_shared<TestSheet>();
    tabA->showSheet(sheet, false);
    // A sheet has no queue of its own; it gets the one of the tab it is on, so its jobs run with
    // that tab's.
    EXPECT_EQ(sheet->jobQueue(), tabA->sheetJobQueue());
    EXPECT_NE(sheet->jobQueue(), tabB->sheetJobQueue());
    sheet->cancel();

    // Opened after the lookups that succeed, so the two lines counted below belong to the two
    // requests that find nothing.
    LogCapture log;
    // Off any tab, and on a tab without a queue: none, logged once per request.
    EXPECT_EQ(sheet->jobQueue(), nullptr);
    PlainTab noQueue(window.tabs, QStringLiteral("Welcome"), window.menuLock, nullptr);
    auto onNoQueue = std::make_shared<TestSheet>();
    noQueue.showSheet(onNoQueue, false);
    EXPECT_EQ(onNoQueue->jobQueue(), nullptr);
    EXPECT_EQ(log.linesContaining("❗️Can't find JobQueue").size(), 2u);
    // Ended before noQueue leaves the scope, so the tab does not go away with a sheet still up.
    onNoQueue->cancel();
}

// Two ways to lose the sheets of a tab. Closing the tab drops them without running a completion,
// while cancelAllSheets() ends each one properly and tells its caller. The menu is released in
// both.
TEST_F(SheetPresenterTest, ClosingATabWithSheetsReleasesTheMenu) {
    std::unique_ptr<PlainTab> closing = window.addTab(QStringLiteral("Closing"));
    bool completed = false;
    auto shown = std::make_shared<TestSheet>();
    auto waiting = std::make_shared<TestSheet>();
    // Both completions set the same flag, so one check covers the shown and the waiting sheet.
    closing->showSheet(shown, false, [&](TestSheet&) { completed = true; });
    closing->showSheet(waiting, false, [&](TestSheet&) { completed = true; });
    EXPECT_TRUE(window.repositoryItemsDisabled());

    // The page goes first (as when its tab is closed), then the tab's controller.
    delete closing->page();
    closing.reset();
    EXPECT_TRUE(window.repositoryItemsEnabled());
    EXPECT_FALSE(completed);
    // The controllers still own their windows.
    ASSERT_NE(shown->window(), nullptr);
    // Qt deletes the children of a deleted widget, so the window must have been taken out of the
    // page in time. Having no parent, it now belongs to its controller alone.
    EXPECT_EQ(shown->window()->parent(), nullptr);
    // Ended although no completion ran.
    EXPECT_EQ(shown->presentation(), TarnSheetController::Presentation::ended);

    std::unique_ptr<PlainTab> cancelled = window.addTab(QStringLiteral("Cancelled"));
    std::vector<Outcome> outcomes;
    auto first = std::make_shared<TestSheet>();
    auto second = std::make_shared<TestSheet>();
    cancelled->showSheet(first, false, recordInto<TestSheet>(outcomes));
    cancelled->showSheet(second, true, recordInto<TestSheet>(outcomes));
    cancelled->sheetPresenter().cancelAllSheets();
    // Two outcomes: the critical sheet and the ordinary one below it were both cancelled.
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].kind, TarnSheetResult::Kind::cancel);
    EXPECT_EQ(outcomes[1].kind, TarnSheetResult::Kind::cancel);
    EXPECT_TRUE(window.repositoryItemsEnabled());
}

// The lock is held by the sheets that are up, so a tab that changes windows has to release the old
// window's menu and lock the new one's, without the sheet ending.
TEST_F(SheetPresenterTest, ATabThatMovesTakesItsSheetsToTheNewWindowsMenu) {
    // A tab whose window can change, as when it is dragged to another window.
    struct MovingTab : PlainTab {
        using PlainTab::PlainTab;
        // Stands in for the window the tab is in; sheetMenuLock() answers with whatever is set
        // here.
        std::shared_ptr<SheetMenuLock> lock;
        std::shared_ptr<SheetMenuLock> sheetMenuLock() const override { return lock; }
    };
    TestWindow other;
    // The lock passed to the base is null because the override above answers instead. The real one
    // has to be set before the sheet is shown, or nothing would be locked.
    MovingTab tab(window.tabs, QStringLiteral("Moving"), nullptr);
    tab.lock = window.menuLock;
    auto sheet = std::make_shared<TestSheet>();
    tab.showSheet(sheet, false);
    EXPECT_TRUE(window.repositoryItemsDisabled());
    tab.lock = other.menuLock;
    // Told only after sheetMenuLock() already gives the new lock; the presenter has no other sign
    // that the answer has changed.
    tab.sheetPresenter().sheetMenuLockChanged();
    EXPECT_TRUE(window.repositoryItemsEnabled());
    EXPECT_TRUE(other.repositoryItemsDisabled());
    // The end must release the new window's lock, not the one that was in use when the sheet was
    // shown.
    sheet->cancel();
    EXPECT_TRUE(other.repositoryItemsEnabled());
}

} // namespace
