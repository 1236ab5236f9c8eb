// The message box asked before something is thrown away outside a tab: "Cancel" is its default, so that
// Return keeps everything; only the action's own button says yes. Real widgets on the offscreen platform.

#include <functional>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "Controls/DestructiveQuestion.h"
#include "WidgetEvents.h"

namespace {

TEST(DestructiveQuestionTest, ReturnKeepsEverythingAndOnlyTheActionSaysYes) {
    struct Case {
        const char* what;
        std::function<void(QMessageBox&)> answer;
        bool confirmed;
    };
    const Case cases[] = {
        {"Return", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, false},
        {"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, false},
        {"the action",
         [](QMessageBox& box) {
             for (QAbstractButton* button : box.buttons())
                 if (button->text() == QStringLiteral("Delete"))
                     button->click();
         },
         true},
    };
    QWidget parent;
    parent.show();
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        QString defaultTitle;
        QString shownMessage;
        tarn::test::whenMessageBoxIsUp([&](QMessageBox& box) {
            defaultTitle = box.defaultButton() ? box.defaultButton()->text() : QString();
            shownMessage = box.text();
            testCase.answer(box);
        });
        EXPECT_EQ(
            askDestructiveQuestion(&parent, QStringLiteral("Do you want to delete 'src' source directory?"),
                                   QStringLiteral("You can't undo this action"), QStringLiteral("Delete")),
            testCase.confirmed);
        EXPECT_EQ(defaultTitle, QStringLiteral("Cancel"));
        EXPECT_EQ(shownMessage, QStringLiteral("Do you want to delete 'src' source directory?"));
    }
}

} // namespace
