#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "Controls/AutoCompleteTextField.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::waitUntil;

// Offers the names that start with the field's last path component, below the component's start, and
// counts its calls.
class FolderProvider : public AutoCompleteProvider {
public:
    explicit FolderProvider(QStringList names, int* calls)
        : names_(std::move(names))
        , calls_(calls) {}

    std::optional<AutoCompleteSuggestions> suggestions(const QString& text) override {
        ++*calls_;
        if (text.isEmpty())
            return std::nullopt;
        const qsizetype start = text.lastIndexOf(QLatin1Char('/')) + 1;
        AutoCompleteSuggestions result;
        result.dropdownPosition = start;
        for (const QString& name : names_) {
            if (name.startsWith(text.mid(start)))
                result.suggestions.append({{start, text.size() - start}, name + QLatin1Char('/')});
        }
        return result;
    }

private:
    QStringList names_;
    int* calls_;
};

class AutoCompleteTextFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&dialog);
        field = new AutoCompleteTextField;
        other = new QPushButton(QStringLiteral("Create"));
        other->setDefault(true);
        layout->addWidget(field);
        layout->addWidget(other);
        QObject::connect(other, &QPushButton::clicked, &dialog, &QDialog::accept);
        field->setAutoCompleteProvider(std::make_unique<FolderProvider>(
            QStringList{"feature", "fix", "fun", "fourth", "fifth", "final", "fig"}, &calls));
        dialog.resize(300, 120);
        ASSERT_TRUE(tarn::test::showWithFocus(&dialog, field));
    }

    // Types text and waits for the list to show.
    bool typeAndShow(const QString& text) {
        QTest::keyClicks(field, text);
        return waitUntil([this] {
            return field->autoCompleteWindowController() && field->autoCompleteWindowController()->isShown();
        });
    }

    AutoCompleteWindowController* list() const { return field->autoCompleteWindowController(); }

    QDialog dialog;
    AutoCompleteTextField* field = nullptr;
    QPushButton* other = nullptr;
    int calls = 0;
};

TEST_F(AutoCompleteTextFieldTest, TypingQuicklyAsksTheProviderOnceAfterTheLastKey) {
    QTest::keyClicks(field, QStringLiteral("fea"));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(field->refreshSuggestions()->isPending());
    ASSERT_TRUE(waitUntil([this] { return calls > 0; }));
    QTest::qWait(120);
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(list());
    EXPECT_TRUE(list()->isShown());
    EXPECT_TRUE(field->hasKeyDownMonitor());
    EXPECT_EQ(list()->suggestions().suggestions,
              (QList<AutoCompleteSuggestion>{{{0, 3}, QStringLiteral("feature/")}}));
    // The list hangs below the field's text.
    EXPECT_GE(list()->window()->geometry().top(), field->mapToGlobal(QPoint(0, 0)).y());
}

TEST_F(AutoCompleteTextFieldTest, DownAndUpWrapAroundTheRows) {
    ASSERT_TRUE(typeAndShow(QStringLiteral("f")));
    ASSERT_EQ(list()->suggestions().suggestions.size(), 7);
    EXPECT_EQ(list()->selectedRow(), -1);
    // Up with no selection selects the last row.
    QTest::keyClick(field, Qt::Key_Up);
    EXPECT_EQ(list()->selectedRow(), 6);
    // Down on the last row selects the first.
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_EQ(list()->selectedRow(), 0);
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_EQ(list()->selectedRow(), 1);
    // Up on the first row goes to the last.
    QTest::keyClick(field, Qt::Key_Up);
    QTest::keyClick(field, Qt::Key_Up);
    EXPECT_EQ(list()->selectedRow(), 6);
    // The arrows never reached the field.
    EXPECT_EQ(field->text(), QStringLiteral("f"));
    EXPECT_EQ(field->cursorPosition(), 1);
}

TEST_F(AutoCompleteTextFieldTest, KeysThatReachTheListGoOnIntoTheField) {
    ASSERT_TRUE(typeAndShow(QStringLiteral("f")));
    // The list window holds the keyboard while it is up; keys meant for the field are passed on.
    QTest::keyClicks(list()->window(), QStringLiteral("ix"));
    EXPECT_EQ(field->text(), QStringLiteral("fix"));
    QTest::keyClick(list()->window(), Qt::Key_Down);
    EXPECT_EQ(list()->selectedRow(), 0);
    ASSERT_TRUE(waitUntil([this] { return list() && list()->suggestions().suggestions.size() == 1; }));
    EXPECT_EQ(list()->suggestions().suggestions.front().string, QStringLiteral("fix/"));
}

TEST_F(AutoCompleteTextFieldTest, ReturnWithoutSelectionIsSwallowed) {
    QSignalSpy actions(field, &AutoCompleteTextField::actionSent);
    ASSERT_TRUE(typeAndShow(QStringLiteral("fe")));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(actions.count(), 0);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(list()->isShown());
    EXPECT_EQ(field->text(), QStringLiteral("fe"));
}

TEST_F(AutoCompleteTextFieldTest, ReturnAppliesTheSelectedRowAndSendsTheActionOnce) {
    QSignalSpy actions(field, &AutoCompleteTextField::actionSent);
    ASSERT_TRUE(typeAndShow(QStringLiteral("release/fe")));
    QTest::keyClick(field, Qt::Key_Down);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(field->text(), QStringLiteral("release/feature/"));
    EXPECT_EQ(actions.count(), 1);
    EXPECT_FALSE(list());
    EXPECT_FALSE(field->hasKeyDownMonitor());
    EXPECT_TRUE(dialog.isVisible());
    // The next level is asked for after the delay; the provider has nothing below "feature/".
    const int before = calls;
    EXPECT_TRUE(field->refreshSuggestions()->isPending());
    ASSERT_TRUE(waitUntil([&] { return calls > before; }));
    EXPECT_EQ(actions.count(), 1);
}

TEST_F(AutoCompleteTextFieldTest, EscapeClosesOnlyTheList) {
    ASSERT_TRUE(typeAndShow(QStringLiteral("fi")));
    QWidget* window = list()->window();
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(list());
    EXPECT_FALSE(field->hasKeyDownMonitor());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(field->text(), QStringLiteral("fi"));
    // With the list closed, Escape reaches the dialog again.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(AutoCompleteTextFieldTest, AnEmptyFieldClosesTheList) {
    ASSERT_TRUE(typeAndShow(QStringLiteral("f")));
    QTest::keyClick(field, Qt::Key_Backspace);
    ASSERT_TRUE(waitUntil([this] { return !list(); }));
    EXPECT_FALSE(field->hasKeyDownMonitor());
}

TEST_F(AutoCompleteTextFieldTest, SevenRowsShowFiveAndScroll) {
    ASSERT_TRUE(typeAndShow(QStringLiteral("f")));
    const int row =
        AutoCompleteWindowController::kRowHeight + AutoCompleteWindowController::kIntercellSpacingHeight;
    EXPECT_EQ(list()->window()->height(), row * 5 + 2);
    EXPECT_EQ(list()->tableView()->model()->rowCount(), 7);
    EXPECT_TRUE(list()->tableView()->verticalScrollBar()->maximum() > 0);
    // A shorter answer shrinks the same window.
    QWidget* window = list()->window();
    QTest::keyClick(field, Qt::Key_I);
    ASSERT_TRUE(waitUntil([this] { return list() && list()->suggestions().suggestions.size() == 4; }));
    EXPECT_EQ(list()->window(), window);
    EXPECT_EQ(window->height(), row * 4 + 2);
    // One row: the window is as small as that.
    QTest::keyClick(field, Qt::Key_G);
    ASSERT_TRUE(waitUntil([this] { return list() && list()->suggestions().suggestions.size() == 1; }));
    EXPECT_EQ(window->height(), row + 2);
}

TEST_F(AutoCompleteTextFieldTest, ClickingARowAppliesIt) {
    QSignalSpy actions(field, &AutoCompleteTextField::actionSent);
    ASSERT_TRUE(typeAndShow(QStringLiteral("f")));
    QTableView* table = list()->tableView();
    const QRect second = table->visualRect(table->model()->index(1, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    EXPECT_EQ(field->text(), QStringLiteral("fix/"));
    EXPECT_EQ(actions.count(), 1);
    EXPECT_FALSE(list());
}

TEST_F(AutoCompleteTextFieldTest, RecomputingWhileNotEditedChangesNothing) {
    ASSERT_TRUE(typeAndShow(QStringLiteral("f")));
    QWidget* window = list()->window();
    other->setFocus(Qt::TabFocusReason);
    ASSERT_FALSE(field->isBeingEdited());
    const int before = calls;
    field->setText(QString());
    field->updateSuggestions();
    EXPECT_EQ(calls, before);
    EXPECT_EQ(list()->window(), window);
}

TEST_F(AutoCompleteTextFieldTest, SelectingRowsOutsideTheListFails) {
    ASSERT_TRUE(typeAndShow(QStringLiteral("fi")));
    ASSERT_TRUE(list()->selectRow(1));
    EXPECT_FALSE(list()->selectRow(-1));
    EXPECT_FALSE(list()->selectRow(4));
    EXPECT_EQ(list()->selectedRow(), 1);
    EXPECT_EQ(list()->selectedSuggestion()->string, QStringLiteral("fifth/"));
}

TEST_F(AutoCompleteTextFieldTest, AnchorPointIsBelowTheInsertionPointOfTheOffset) {
    field->setText(QStringLiteral("some/path"));
    const std::optional<QPoint> start = field->screenPoint(0);
    const std::optional<QPoint> slash = field->screenPoint(5);
    ASSERT_TRUE(start && slash);
    EXPECT_GT(slash->x(), start->x());
    EXPECT_EQ(slash->y(), start->y());
    EXPECT_GT(start->y(), field->mapToGlobal(QPoint(0, field->height() / 2)).y());
    EXPECT_FALSE(field->screenPoint(10));
    EXPECT_FALSE(field->screenPoint(-1));
}

TEST_F(AutoCompleteTextFieldTest, DestroyingTheFieldWithTheListShownIsSafe) {
    ASSERT_TRUE(typeAndShow(QStringLiteral("f")));
    QPointer<QWidget> window = list()->window();
    delete field;
    field = nullptr;
    QApplication::processEvents();
    EXPECT_FALSE(window);
    // The application's key handling goes on without the monitor.
    QTest::keyClick(other, Qt::Key_Down);
}

} // namespace
