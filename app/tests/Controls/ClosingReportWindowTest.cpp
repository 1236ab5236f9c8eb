// The window base: a window that keeps its frame stores it as it closes, before its owner hears of the
// close, and the next window under that name opens with it; a window that keeps none stores nothing.

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Controls/ClosingReportWindow.h"
#include "Extensions/Cocoa/WindowFrameAutosave.h"
#include "Platform/UserDefaults.h"

namespace {

TEST(ClosingReportWindowTest, AWindowKeepsItsFrameUnderItsNameAcrossWindows) {
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("defaults.json")));
    const QString name = QStringLiteral("TestWindowFrame");
    const QRect moved(120, 90, 420, 310);
    {
        ClosingReportWindow window;
        window.setWindowFlag(Qt::Window);
        window.resize(300, 200);
        EXPECT_FALSE(window.keepFrame(defaults, name)) << "nothing is stored yet";
        EXPECT_EQ(window.size(), QSize(300, 200));
        window.show();
        window.setGeometry(moved);
        std::optional<QRect> storedWhenOwnerHeard;
        window.closing = [&] { storedWhenOwnerHeard = savedWindowFrame(defaults, name); };
        window.close();
        EXPECT_EQ(storedWhenOwnerHeard, std::optional<QRect>(window.geometry()));
    }
    const std::optional<QRect> stored = savedWindowFrame(defaults, name);
    ASSERT_TRUE(stored);
    {
        ClosingReportWindow next;
        next.setWindowFlag(Qt::Window);
        EXPECT_TRUE(next.keepFrame(defaults, name));
        EXPECT_EQ(next.geometry(), *stored);
    }
    {
        // Without keepFrame the window stores nothing.
        ClosingReportWindow other;
        other.setWindowFlag(Qt::Window);
        other.show();
        other.setGeometry(10, 10, 50, 60);
        other.close();
        EXPECT_EQ(savedWindowFrame(defaults, name), stored);
        EXPECT_FALSE(savedWindowFrame(defaults, QString()));
    }
}

} // namespace
