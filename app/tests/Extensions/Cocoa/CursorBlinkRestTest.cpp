#include <chrono>
#include <functional>
#include <memory>

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Extensions/Cocoa/CursorBlinkRest.h"

namespace {

using namespace std::chrono_literals;

// Counts the timer events delivered to a field and to the objects inside it (its blink timer's owner).
class TimerEvents : public QObject {
public:
    explicit TimerEvents(QWidget& field)
        : field_(field) {
        qApp->installEventFilter(this);
    }
    ~TimerEvents() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Timer) {
            for (const QObject* at = watched; at; at = at->parent())
                if (at == &field_) {
                    ++count;
                    break;
                }
        }
        return false;
    }

private:
    QWidget& field_;
};

struct FieldCase {
    const char* name;
    std::function<QWidget*(QWidget*)> make;
};

class CursorBlinkRestTest : public ::testing::TestWithParam<FieldCase> {
protected:
    void SetUp() override {
        window.resize(300, 200);
        auto* layout = new QVBoxLayout(&window);
        field = GetParam().make(&window);
        layout->addWidget(field);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(tarn::test::waitUntil([&] { return QApplication::activeWindow() == &window; }));
        field->setFocus();
        ASSERT_TRUE(tarn::test::waitUntil([&] { return field->hasFocus(); }));
        // Set after the focus change, which wakes the cursor of the application's own rest, if any: a quick
        // blink (a toggle every 100 ms), so that a few blinks fit before a rest.
        platformFlashTime = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(flashTime);
    }
    void TearDown() override { QApplication::setCursorFlashTime(platformFlashTime); }

    // Whether the field's cursor blinked within two blinks.
    bool blinks() {
        TimerEvents events(*field);
        return tarn::test::waitUntil([&] { return events.count > 0; },
                                     std::chrono::milliseconds(2 * flashTime));
    }

    const int flashTime = 200;
    int platformFlashTime = 0;
    QWidget window;
    QWidget* field = nullptr;
};

TEST_P(CursorBlinkRestTest, TheCursorRestsWithoutInputAndBlinksAgainAtAKey) {
    const CursorBlinkRest rest(600ms);
    EXPECT_TRUE(blinks());
    ASSERT_TRUE(tarn::test::waitUntil([&] { return rest.resting(); }));
    EXPECT_EQ(QApplication::cursorFlashTime(), 0);
    EXPECT_FALSE(blinks());

    QTest::keyClick(field, Qt::Key_A);
    EXPECT_FALSE(rest.resting());
    EXPECT_EQ(QApplication::cursorFlashTime(), flashTime);
    EXPECT_TRUE(blinks());
    // And it rests again after the next spell without input.
    EXPECT_TRUE(tarn::test::waitUntil([&] { return rest.resting(); }));
}

TEST_P(CursorBlinkRestTest, GoneItGivesTheCursorItsBlinkingBack) {
    {
        const CursorBlinkRest rest(50ms);
        ASSERT_TRUE(tarn::test::waitUntil([&] { return rest.resting(); }));
    }
    EXPECT_EQ(QApplication::cursorFlashTime(), flashTime);
    EXPECT_TRUE(blinks());
}

TEST_P(CursorBlinkRestTest, ACursorThatDoesNotBlinkIsLeftAlone) {
    QApplication::setCursorFlashTime(0);
    const CursorBlinkRest rest(50ms);
    QTest::qWait(150);
    EXPECT_FALSE(rest.resting());
    QTest::keyClick(field, Qt::Key_A);
    EXPECT_EQ(QApplication::cursorFlashTime(), 0);
}

TEST_P(CursorBlinkRestTest, WithoutAFocusedTextFieldNothingWaitsToRest) {
    QPushButton button(&window);
    button.show();
    button.setFocus();
    ASSERT_TRUE(tarn::test::waitUntil([&] { return button.hasFocus(); }));
    const CursorBlinkRest rest(50ms);
    EXPECT_FALSE(rest.waiting());
    QTest::qWait(200);
    EXPECT_FALSE(rest.resting());
    // Back in the field, the cursor rests after its spell.
    field->setFocus();
    EXPECT_TRUE(rest.waiting());
    EXPECT_TRUE(tarn::test::waitUntil([&] { return rest.resting(); }));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, CursorBlinkRestTest,
    ::testing::Values(
        FieldCase{"LineEdit", [](QWidget* parent) -> QWidget* { return new QLineEdit(parent); }},
        FieldCase{"PlainTextEdit", [](QWidget* parent) -> QWidget* { return new QPlainTextEdit(parent); }}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return info.param.name; });

} // namespace
