/*
 * Checks the base behaviour of a sheet: its result, its row of buttons and status, its keys and
 * focus, alerts built on it, and the helpers that switch its controls and resize its window. The
 * plain tests build a sheet alone, where asking for its window or content view is enough to have
 * the controls made. The fixture tests show the sheet on a tab of an active window, since focus
 * and keys need one, and read the outcome in the completion passed to showSheet. A button's
 * click() is expected to complete the sheet at once, while a key press is waited for.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Extensions/Cocoa/ViewEnabling.h"
#include "Extensions/Cocoa/WindowExtensions.h"
#include "Services/Theme.h"
#include "SheetTestSupport.h"

namespace {

using namespace tarn::test;

TEST(TarnSheetControllerTest, StartsAsCancelWithoutWindow) {
    WindowlessSheet sheet;
    EXPECT_TRUE(sheet.result.isCancel());
    EXPECT_FALSE(sheet.isOperationInProgress);
    EXPECT_FALSE(sheet.longOperationInProgress);
    EXPECT_EQ(sheet.window(), nullptr);
    // Loaded does not mean that a window exists: here window() is null and this is still true, so
    // it cannot stand in for a null check.
    EXPECT_TRUE(sheet.isWindowLoaded());
    // submitButton() returns a reference and cannot answer "none", so a sheet that may lack the
    // row is asked this first.
    EXPECT_FALSE(sheet.hasSubmitButton());
    // The standard rows need a window.
    sheet.setupStandardLayout();
    sheet.setupStandardLayoutWithIcon();
    EXPECT_FALSE(sheet.hasSubmitButton());
    // Ending a sheet that is on no tab changes its result and nothing else.
    sheet.submit();
    // The result is set by submit() itself and does not depend on a completion being there to run.
    EXPECT_TRUE(sheet.result.isSuccess());
}

TEST(TarnSheetControllerTest, TheStandardLayoutBuildsTheBottomRow) {
    TestSheet sheet;
    QWidget* content = sheet.window();
    ASSERT_NE(content, nullptr);
    // Direct children of the content view, in this order: the name field of the sheet, then the row.
    std::vector<QWidget*> children;
    // children() also holds objects that are no widgets, such as the layout, so the cast filters
    // them out. Qt keeps the list in order of creation until a child is raised or lowered, which
    // would change the order checked below.
    for (QObject* child : content->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child))
            children.push_back(widget);
    }
    // This must stop the test when it fails, because the lines below index up to 5.
    ASSERT_EQ(children.size(), 6u);
    EXPECT_EQ(children[0], sheet.nameField.data());
    EXPECT_EQ(children[1], sheet.progressIndicator.data());
    EXPECT_EQ(children[2], sheet.statusImageView.data());
    EXPECT_EQ(children[3], sheet.statusLabel.data());
    EXPECT_EQ(children[4], &sheet.submitButton());
    EXPECT_EQ(children[5], sheet.cancelButton.data());
    EXPECT_EQ(sheet.submitButton().text(), QStringLiteral("Submit"));
    // Return and Enter belong to the sheet and press its default button, Submit, whatever its title.
    EXPECT_TRUE(sheet.submitButton().isDefault());
    // The button carries no key of its own. A shortcut would be lost on renaming, since setText()
    // replaces it by whatever the new title defines; being the default button survives that.
    EXPECT_TRUE(sheet.submitButton().shortcut().isEmpty());
    EXPECT_EQ(sheet.cancelButton->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(sheet.progressIndicator->size(), QSize(16, 16));
    EXPECT_EQ(sheet.statusImageView->size(), QSize(18, 18));
    // isHidden() is used because the content is not shown yet: isVisible() would be false for
    // every child, hidden on purpose or not.
    EXPECT_TRUE(sheet.progressIndicator->isHidden());
    EXPECT_TRUE(sheet.statusImageView->isHidden());
    EXPECT_TRUE(sheet.statusLabel->isHidden());

    // Laid out: Cancel left of Submit at the bottom right, the status place at the bottom left.
    sheet.setStatus(SheetStatus::inProgress, QStringLiteral("Working…"));
    content->resize(400, 160);
    content->show();
    // Computes the geometry now, not when the event loop next gets to it, so that the rectangles
    // read below are final.
    content->layout()->activate();
    const QRect submit = sheet.submitButton().geometry();
    const QRect cancel = sheet.cancelButton->geometry();
    // QRect::right() is the last column inside the rectangle, hence the extra 1: in a content 400
    // wide, a button whose right() is 379 leaves 400 - 379 - 1 = 20.
    EXPECT_EQ(content->width() - submit.right() - 1, 20);
    EXPECT_EQ(content->height() - submit.bottom() - 1, 20);
    EXPECT_EQ(submit.left() - cancel.right() - 1, 7);
    EXPECT_EQ(sheet.progressIndicator->geometry().left(), 20);
    // Margin 20, status place 18, gap 10: the text starts at 48. The place is as wide as the icon,
    // not as the spinner's 16, so the text does not move when one replaces the other.
    EXPECT_EQ(sheet.statusLabel->geometry().left(), 20 + 18 + 10);
    // The label takes all the room up to 20 before Cancel, whatever the length of its text.
    EXPECT_EQ(cancel.left() - sheet.statusLabel->geometry().right() - 1, 20);
    // The spinner's place stays when the icon shows instead.
    sheet.setStatus(SheetStatus::warning, QStringLiteral("Careful"));
    content->layout()->activate();
    EXPECT_EQ(sheet.statusImageView->geometry().left(), 20);
    EXPECT_EQ(sheet.statusLabel->geometry().left(), 20 + 18 + 10);
    content->hide();
}

TEST(TarnSheetControllerTest, TheIconLayoutAddsTheApplicationIcon) {
    class IconSheet : public TestSheet {
    protected:
        void windowDidLoad() override {
            // Calls the step of TarnSheetController and not that of TestSheet, so that the layout
            // with the icon is the one this override sets up.
            TarnSheetController::windowDidLoad();
            setupStandardLayoutWithIcon();
        }
    };
    IconSheet sheet;
    QWidget* content = sheet.window();
    ImageView* icon = nullptr;
    for (ImageView* view : content->findChildren<ImageView*>(Qt::FindDirectChildrenOnly)) {
        // The image name picks the application icon out from any other ImageView lying directly in
        // the content.
        if (view->imageName() == QStringLiteral("icon_128x128"))
            icon = view;
    }
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->geometry(), QRect(20, 20, 64, 64));
    EXPECT_FALSE(icon->image().isNull());
    EXPECT_TRUE(sheet.hasSubmitButton());
}

TEST(TarnSheetControllerTest, SubmitIsOnExactlyWhenTheInputIsValidAndNoLongOperationRuns) {
    // A sheet whose input is valid while its name field holds text, tied to the base's rule.
    class NamedSheet : public TestSheet {
    public:
        // A sheet whose field does not exist counts as invalid, so the rule can be asked at any
        // time without touching a null pointer.
        bool isValid() override { return nameField && !nameField->text().isEmpty(); }

    protected:
        void windowDidLoad() override {
            TestSheet::windowDidLoad();
            // Ties the rule to the signal: each change of the text evaluates isValid() and the
            // long operation flag again. It comes after the base step, as the field must exist to
            // be connected.
            updateSubmitButtonOn(nameField, &QLineEdit::textChanged);
        }
    };
    struct Case {
        const char* typed;
        bool longOperation;
        bool enabled;
    };
    const Case cases[] = {
        {"work", false, true},
        {"", false, false},
        {"work", true, false},
        {"", true, false},
    };
    NamedSheet sheet;
    sheet.window();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.longOperation ? " during a long operation" : ""));
        // QLineEdit emits textChanged only when the text really differs. Passing through another
        // text makes sure that the typed one below emits it, even an empty text on an empty field.
        sheet.nameField->setText(QStringLiteral("changed"));
        // Set between the two texts, so that only the second signal can bring it to the button. In
        // the third row "changed" turns Submit on, the flag goes up, and "work", though valid,
        // must turn it off.
        sheet.longOperationInProgress = c.longOperation;
        sheet.nameField->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(sheet.submitButton().isEnabled(), c.enabled);
    }
}

TEST(TarnSheetControllerTest, TheStatusAreaFollowsTheStatus) {
    // One status and what must show for it. A text of nullopt means that none was given; imageName
    // is compared only in rows that show the icon.
    struct Case {
        SheetStatus status;
        std::optional<QString> text;
        bool spinner;
        bool icon;
        QString imageName;
        bool textShown;
        bool inProgress;
    };
    const Theme& theme = Theme::shared();
    const std::vector<Case> cases{
        {SheetStatus::inProgress, std::nullopt, true, false, {}, false, true},
        {SheetStatus::inProgress, QStringLiteral("Fetching…"), true, false, {}, true, true},
        {SheetStatus::warning, QStringLiteral("Merge will cause conflicts"), false, true,
         theme.resourceCaution, true, false},
        {SheetStatus::error, QStringLiteral("Invalid name"), false, true, theme.resourceCaution, true, false},
        {SheetStatus::error, std::nullopt, false, true, theme.resourceCaution, false, false},
        {SheetStatus::success, QStringLiteral("No conflicts"), false, true, theme.resourceCheckMarkStroked,
         true, false},
        {SheetStatus::idle, QStringLiteral("ignored"), false, false, {}, false, false},
    };
    // The table takes its names from the theme, so a changed name would agree with itself there.
    // These two lines pin the actual names.
    EXPECT_EQ(theme.resourceCaution, QStringLiteral("NSCaution"));
    EXPECT_EQ(theme.resourceCheckMarkStroked, QStringLiteral("CheckMarkStroked"));
    TestSheet sheet;
    QWidget* content = sheet.window();
    // isVisible() is true only when the parents are shown too, so the content has to be on screen
    // for the checks below.
    content->show();
    for (const Case& testCase : cases) {
        SCOPED_TRACE(static_cast<int>(testCase.status));
        // Each case starts from a different state: in progress with a text.
        sheet.setStatus(SheetStatus::inProgress, QStringLiteral("before"));
        // The text from before must not linger: an error without a text stops the spinner and
        // shows the icon but hides the label, and idle hides everything even though a text is
        // passed.
        sheet.setStatus(testCase.status, testCase.text);
        EXPECT_EQ(sheet.progressIndicator->isVisible(), testCase.spinner);
        EXPECT_EQ(sheet.progressIndicator->isAnimating(), testCase.spinner);
        EXPECT_EQ(sheet.statusImageView->isVisible(), testCase.icon);
        // A hidden icon may keep the name of an earlier status, so its name counts only while it
        // shows.
        if (testCase.icon) {
            EXPECT_EQ(sheet.statusImageView->imageName(), testCase.imageName);
        }
        EXPECT_EQ(sheet.statusLabel->isVisible(), testCase.textShown);
        if (testCase.textShown) {
            EXPECT_EQ(sheet.statusLabel->text(), *testCase.text);
        }
        EXPECT_EQ(sheet.isOperationInProgress, testCase.inProgress);
    }
    // The last row left the status area empty, so there must be something on show again for
    // hideStatus() to take away.
    sheet.setStatus(SheetStatus::warning, QStringLiteral("careful"));
    sheet.hideStatus();
    EXPECT_FALSE(sheet.progressIndicator->isVisible());
    EXPECT_FALSE(sheet.statusImageView->isVisible());
    EXPECT_FALSE(sheet.statusLabel->isVisible());
    content->hide();
}

// A status text wider than its place wraps onto more lines, all of them shown: the sheet grows to hold
// them, and shrinks back when the text goes.
TEST(TarnSheetControllerTest, ALongStatusTextWrapsAndShowsWhole) {
    TestWindow window;
    const auto tab = window.addTab(QStringLiteral("Tab"));
    ASSERT_TRUE(window.showActive());
    auto sheet = std::make_shared<TestSheet>();
    ASSERT_TRUE(tab->showSheet(sheet, false, [](TestSheet&) {}));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet->window()));
    // Taken after the window is exposed and before any text, as the height the sheet must return
    // to exactly.
    const int heightBefore = sheet->window()->height();
    const QString text = QStringLiteral(
        "The remote end hung up unexpectedly while fetching a very large pack file from the server, "
        "after the connection had been idle for longer than the server allows");
    sheet->setStatus(SheetStatus::error, text);
    QApplication::processEvents();
    QLabel& label = *sheet->statusLabel;
    EXPECT_EQ(label.text(), text);
    ASSERT_TRUE(label.isVisible());
    // Too wide for one line, and every line of it shown, inside the sheet.
    EXPECT_GT(label.fontMetrics().horizontalAdvance(text), label.width());
    // heightForWidth() gives the height the wrapped text needs at the label's present width;
    // anything less would cut off lines.
    EXPECT_GE(label.height(), label.heightForWidth(label.width()));
    // Guards the check above from passing with a label that reports the height of a single line.
    EXPECT_GE(label.heightForWidth(label.width()), 2 * label.fontMetrics().lineSpacing());
    // The label is a direct child of the sheet's window, so its geometry and the window's rect()
    // share one coordinate system.
    EXPECT_TRUE(sheet->window()->rect().contains(label.geometry())) << "within the sheet";
    EXPECT_GT(sheet->window()->height(), heightBefore);
    sheet->hideStatus();
    QApplication::processEvents();
    EXPECT_EQ(sheet->window()->height(), heightBefore);
    sheet->cancel();
}

TEST(TarnSheetControllerTest, SubviewsEnabledWalksBoxesAndSkipsContainers) {
    QWidget content;
    auto* field = new QLineEdit(&content);
    auto* box = new QGroupBox(&content);
    auto* fieldInBox = new QLineEdit(box);
    auto* container = new QWidget(&content);
    auto* fieldInContainer = new QLineEdit(container);
    auto* image = new ImageView(&content);
    auto* imageInBox = new ImageView(box);
    auto* label = new QLabel(&content);

    setSubviewsEnabled(&content, false);
    EXPECT_FALSE(field->isEnabled());
    EXPECT_FALSE(fieldInBox->isEnabled());
    EXPECT_FALSE(label->isEnabled());
    // The box itself stays enabled while its field is switched. A disabled parent would disable
    // everything within it, the image view included.
    EXPECT_TRUE(box->isEnabled());
    EXPECT_TRUE(container->isEnabled());
    // A plain QWidget is neither switched nor entered, so controls placed in such a container keep
    // their state and must be handled by the sheet that owns them.
    EXPECT_TRUE(fieldInContainer->isEnabled());
    EXPECT_TRUE(image->isEnabled());
    EXPECT_TRUE(imageInBox->isEnabled());

    setSubviewsEnabled(&content, true);
    EXPECT_TRUE(field->isEnabled());
    EXPECT_TRUE(fieldInBox->isEnabled());

    // A sheet's standard Submit and Cancel lie directly in the content view and follow.
    TestSheet sheet;
    // No window() call comes first here: contentView() is relied on to have the controls built.
    setSubviewsEnabled(sheet.contentView(), false);
    EXPECT_FALSE(sheet.submitButton().isEnabled());
    EXPECT_FALSE(sheet.cancelButton->isEnabled());
    EXPECT_FALSE(sheet.nameField->isEnabled());
    setSubviewsEnabled(sheet.contentView(), true);
    EXPECT_TRUE(sheet.submitButton().isEnabled());
}

// A tab in an active window for the tests that press keys. The tab is declared after the window
// and so is destroyed before it.
class SheetKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        tab = window.addTab(QStringLiteral("A"));
        // Without an active window QApplication::focusWidget() is null. A fatal failure here also
        // keeps the test body from running.
        ASSERT_TRUE(window.showActive());
    }
    TestWindow window;
    std::unique_ptr<PlainTab> tab;
};

TEST_F(SheetKeysTest, ControlReturnSubmitsAGitOperationSheet) {
    int completions = 0;
    auto sheet = std::make_shared<TestGitOperationSheet>();
    tab->showSheet(sheet, false, [&](TestGitOperationSheet&) { ++completions; });
    ASSERT_EQ(QApplication::focusWidget(), sheet->messageView.data());
    ASSERT_NE(sheet->submitShortcutButton(), nullptr);
    // Being a direct child of the content view puts this button within reach of
    // setSubviewsEnabled(), which is how Control-Return goes off along with the visible buttons.
    EXPECT_EQ(sheet->submitShortcutButton()->parentWidget(), sheet->contentView());
    // With no size it is never seen and exists only to carry the shortcut.
    EXPECT_EQ(sheet->submitShortcutButton()->size(), QSize(0, 0));

    // Return belongs to the text view.
    QTest::keyClick(sheet->messageView.data(), Qt::Key_Return);
    // A key may end the sheet a little later, so "nothing happened" can be claimed only after some
    // time has passed.
    QTest::qWait(250);
    EXPECT_EQ(completions, 0);
    // The new line proves that the key arrived at the text view and was used there, not merely
    // lost.
    EXPECT_EQ(sheet->messageView->toPlainText(), QStringLiteral("\n"));
    // Control-Return submits, as Submit does.
    QTest::keyClick(sheet->messageView.data(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return completions == 1; }));
    EXPECT_TRUE(sheet->result.isSuccess());
}

TEST_F(SheetKeysTest, ADisabledSheetIgnoresItsShortcuts) {
    int completions = 0;
    auto sheet = std::make_shared<TestGitOperationSheet>();
    tab->showSheet(sheet, false, [&](TestGitOperationSheet&) { ++completions; });
    // While its operation runs the sheet has disabled its controls; no key ends it.
    setSubviewsEnabled(sheet->contentView(), false);
    QTest::keyClick(sheet->messageView.data(), Qt::Key_Return, Qt::ControlModifier);
    // Escape goes to the content view, which is not switched off itself, since
    // setSubviewsEnabled() treats only what lies in it. It has no effect because Cancel is off.
    QTest::keyClick(sheet->contentView(), Qt::Key_Escape);
    QTest::qWait(250);
    EXPECT_EQ(completions, 0);
    // click() does nothing on a disabled button, so the controls must come back on before Cancel
    // can end the sheet.
    setSubviewsEnabled(sheet->contentView(), true);
    sheet->cancelButton->click();
    // Exactly one completion also shows that neither of the earlier keys was kept and acted on
    // later.
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(sheet->result.isCancel());
}

TEST_F(SheetKeysTest, AnAlertEndsWithTheResponseOfItsButton) {
    // The response is 1000 plus the index of the button: "Remove" at index 0 gives 1000, "Cancel"
    // at index 1 gives 1001.
    struct Case {
        int button;
        int response;
        TarnSheetResult::Kind kind;
    };
    for (const Case& testCase :
         {Case{0, 1000, TarnSheetResult::Kind::success}, Case{1, 1001, TarnSheetResult::Kind::cancel}}) {
        auto alert = std::make_shared<AlertSheetController>(
            QStringLiteral("Remove remote 'origin'?"), QStringLiteral("This cannot be undone."),
            QStringList{QStringLiteral("Remove"), QStringLiteral("Cancel")});
        int response = 0;
        // Stays empty if the completion never runs, so a missing completion cannot pass for one of
        // the kinds.
        std::optional<TarnSheetResult::Kind> kind;
        tab->showSheet(alert, false, [&](AlertSheetController& ended) {
            response = ended.response();
            kind = ended.result.kind();
        });
        EXPECT_EQ(alert->messageLabel->text(), QStringLiteral("Remove remote 'origin'?"));
        EXPECT_EQ(alert->informativeLabel->text(), QStringLiteral("This cannot be undone."));
        // The action is the rightmost button.
        EXPECT_GT(alert->button(0)->x(), alert->button(1)->x());
        alert->button(testCase.button)->click();
        EXPECT_EQ(response, testCase.response);
        EXPECT_EQ(kind, testCase.kind);
    }
    // Escape chooses Cancel.
    auto alert = std::make_shared<AlertSheetController>(
        QStringLiteral("Abort?"), QString(), QStringList{QStringLiteral("Abort"), QStringLiteral("Cancel")});
    int response = 0;
    tab->showSheet(alert, false, [&](AlertSheetController& ended) { response = ended.response(); });
    // Sent to the content view and not to a button, so that the key is answered by the sheet as a
    // whole.
    QTest::keyClick(alert->contentView(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return response == 1001; }));
}

// A sheet that names its Submit button after its action keeps Return and Enter (the keypad's): they press
// the button, as Submit's own key did, and do nothing while it is off.
TEST_F(SheetKeysTest, ReturnAndEnterPressTheDefaultButtonWhateverItsTitle) {
    // Enter comes with KeypadModifier, as the keypad sends it; a match on the key without
    // modifiers would miss it.
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Case& testCase :
         {Case{Qt::Key_Return, Qt::NoModifier}, Case{Qt::Key_Enter, Qt::KeypadModifier}}) {
        SCOPED_TRACE(int(testCase.key));
        int completions = 0;
        auto sheet = std::make_shared<TestSheet>();
        tab->showSheet(sheet, false, [&](TestSheet&) { ++completions; });
        // The ampersand makes Qt give the button an Alt shortcut in place of any it had, which is
        // the case where a Return shortcut would vanish.
        sheet->submitButton().setText(QStringLiteral("Create &Branch"));
        // The focus is in a text field, so the key has to get past the field to reach the default
        // button.
        ASSERT_EQ(QApplication::focusWidget(), sheet->nameField.data());
        // The same key is pressed with the button off and then on, so the enabled state alone
        // makes the difference.
        sheet->submitButton().setEnabled(false);
        QTest::keyClick(sheet->nameField.data(), testCase.key, testCase.modifiers);
        QTest::qWait(250);
        EXPECT_EQ(completions, 0);
        sheet->submitButton().setEnabled(true);
        QTest::keyClick(sheet->nameField.data(), testCase.key, testCase.modifiers);
        EXPECT_TRUE(waitUntil([&] { return completions == 1; }));
        EXPECT_TRUE(sheet->result.isSuccess());
    }
}

// Return chooses the default button: the action of a plain alert, "Cancel" of one that throws something
// away, where Escape still chooses "Cancel" too.
TEST_F(SheetKeysTest, ReturnNeverChoosesTheActionOfADestructiveAlert) {
    struct Case {
        AlertSheetController::Kind kind;
        Qt::Key key;
        int response;
    };
    using Kind = AlertSheetController::Kind;
    for (const Case& testCase :
         {Case{Kind::plain, Qt::Key_Return, 1000}, Case{Kind::destructive, Qt::Key_Return, 1001},
          Case{Kind::destructive, Qt::Key_Escape, 1001}}) {
        SCOPED_TRACE(testCase.response);
        auto alert = std::make_shared<AlertSheetController>(
            QStringLiteral("Discard changes?"), QString(),
            QStringList{QStringLiteral("Discard"), QStringLiteral("Cancel")});
        alert->setKind(testCase.kind);
        int response = 0;
        tab->showSheet(alert, false, [&](AlertSheetController& ended) { response = ended.response(); });
        // "Cancel" is at index 1 and the action at 0, so a destructive alert has default 1 and a
        // plain one default 0; 1 - defaultIndex is then the other button.
        const int defaultIndex = testCase.kind == Kind::destructive ? 1 : 0;
        EXPECT_EQ(alert->defaultButtonIndex(), defaultIndex);
        EXPECT_TRUE(alert->button(defaultIndex)->isDefault());
        EXPECT_FALSE(alert->button(1 - defaultIndex)->isDefault());
        // The key goes to the content view, not to the button with the focus, which is Cancel in
        // both kinds. Return on the plain alert still gives 1000, so the default button decides
        // and not the focus.
        QTest::keyClick(alert->contentView(), testCase.key);
        EXPECT_TRUE(waitUntil([&] { return response == testCase.response; })) << response;
    }
    // Without a "Cancel", the first button stays the default.
    const auto lone =
        AlertSheetController::destructive(QStringLiteral("Gone"), QString(), {QStringLiteral("OK")});
    EXPECT_EQ(lone->kind(), AlertSheetController::Kind::destructive);
    // The alert is never shown: the default index follows from its kind and titles alone.
    EXPECT_EQ(lone->defaultButtonIndex(), 0);
}

// The focus starts on the leftmost button, Cancel, so that Space throws nothing away, while Return chooses
// the default button. A sheet of the standard layout with no control of its own starts on Cancel too.
TEST_F(SheetKeysTest, TheFocusStartsWhereSpaceCannotThrowAnythingAway) {
    using Kind = AlertSheetController::Kind;
    for (const Kind kind : {Kind::destructive, Kind::plain}) {
        SCOPED_TRACE(int(kind));
        auto alert = std::make_shared<AlertSheetController>(
            QStringLiteral("Discard changes?"), QString(),
            QStringList{QStringLiteral("Discard"), QStringLiteral("Cancel")});
        alert->setKind(kind);
        int ended = 0;
        tab->showSheet(alert, false, [&](AlertSheetController& sheet) { ended = sheet.response(); });
        // Index 1 is the leftmost button, as the buttons run from right to left. On failure the
        // message names the widget that had the focus instead.
        EXPECT_EQ(QApplication::focusWidget(), alert->button(1))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none")
            << " "
            << (qobject_cast<QPushButton*>(QApplication::focusWidget())
                    ? qobject_cast<QPushButton*>(QApplication::focusWidget())->text().toStdString()
                    : std::string());
        // Space presses the focused button, not the default one. Hence 1001 for the plain alert
        // too, where Return would give 1000.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_TRUE(waitUntil([&] { return ended == 1001; })) << ended;
    }

    // A sheet with nothing but the standard row, so the first focus has no field to go to.
    class ButtonsOnly : public TarnSheetController {
    protected:
        QWidget* loadWindow() override {
            auto* window = new QWidget;
            window->resize(300, 100);
            return window;
        }
        void windowDidLoad() override {
            TarnSheetController::windowDidLoad();
            // This creates the Submit button, so it must come before the title is set on the next
            // line.
            setupStandardLayout();
            submitButton().setText(QStringLiteral("Delete"));
        }
    };
    auto sheet = std::make_shared<ButtonsOnly>();
    std::optional<TarnSheetResult::Kind> kind;
    tab->showSheet(sheet, false, [&](ButtonsOnly& ended) { kind = ended.result.kind(); });
    EXPECT_EQ(QApplication::focusWidget(), sheet->cancelButton.data());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(waitUntil([&] { return kind.has_value(); }));
    EXPECT_EQ(kind, TarnSheetResult::Kind::cancel);
}

TEST(WindowExtensionsTest, ResizeKeepsTheRightEdgeAndTheVerticalCentre) {
    QWidget window;
    window.setGeometry(300, 200, 500, 400);
    // The right edge is 300 + 500 = 800 and the vertical centre 200 + 400 / 2 = 400. A size of 400
    // by 440 therefore starts at x = 800 - 400 = 400 and y = 400 - 220 = 180.
    resizeWindow(&window, 400, 440, false);
    EXPECT_EQ(window.geometry(), QRect(400, 180, 400, 440));

    // A sheet's window is content only: the height given is its height.
    TestSheet sheet;
    QWidget* sheetWindow = sheet.window();
    sheetWindow->setGeometry(0, 0, 360, 140);
    resizeWindow(sheetWindow, 360, 200, false);
    EXPECT_EQ(sheetWindow->size(), QSize(360, 200));
}

TEST(WindowExtensionsTest, AnAnimatedResizeEndsAtTheSameFrame) {
    QWidget window;
    window.setGeometry(300, 200, 500, 400);
    window.show();
    resizeWindow(&window, 600, 300, true);
    // With the edge at 800 and the centre at 400 again, 600 by 300 ends at x = 200 and y = 250.
    // The whole frame is compared, so a step on the way does not count as the end.
    EXPECT_TRUE(waitUntil([&] { return window.geometry() == QRect(200, 250, 600, 300); }));
}

TEST(WindowExtensionsTest, TheLightThemeKeepsTheWindowsAppearance) {
    // The rest holds for the light theme only, so the test stops here under a dark one.
    ASSERT_FALSE(Theme::shared().isDark());
    QWidget window;
    QPalette palette = window.palette();
    // A colour set on this window alone, so that any palette written over it by the call below
    // would show.
    palette.setColor(QPalette::Window, QColor(12, 34, 56));
    window.setPalette(palette);
    applyThemeAppearance(&window);
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(12, 34, 56));
}

} // namespace
