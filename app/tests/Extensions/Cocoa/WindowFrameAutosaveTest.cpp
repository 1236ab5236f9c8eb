/*
 * Saves a window's geometry as text under a name in a settings store and restores it, also from a
 * second store on the same file. Text that is not four whole numbers with a positive width and
 * height counts as no frame, and the window then stays where it is.
 */
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include "Extensions/Cocoa/WindowFrameAutosave.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"

namespace {

TEST(WindowFrameAutosaveTest, AFrameComesBackUnderItsNameAcrossStores) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("defaults.json"));
    {
        UserDefaults defaults(file);
        QWidget window;
        window.setGeometry(40, 60, 700, 420);
        saveWindowFrame(window, defaults, QStringLiteral("SomeWindowFrame"));
    }
    // The first store is already destroyed, so the frame can only come from the file.
    UserDefaults reread(file);
    QWidget again;
    again.setGeometry(0, 0, 100, 100);
    EXPECT_TRUE(restoreWindowFrame(again, reread, QStringLiteral("SomeWindowFrame")));
    EXPECT_EQ(again.geometry(), QRect(40, 60, 700, 420));
    EXPECT_FALSE(restoreWindowFrame(again, reread, QStringLiteral("OtherWindowFrame")));
}

TEST(WindowFrameAutosaveTest, AStoredTextThatIsNoFrameIsNone) {
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("defaults.json")));
    // In order: too few numbers, a word, zero width, negative height, nothing, too many numbers.
    for (const char* text : {"1 2 3", "1 2 x 4", "1 2 0 4", "1 2 3 -4", "", "1 2 3 4 5"}) {
        SCOPED_TRACE(text);
        byKey(defaults).set(QStringLiteral("Frame"), QString::fromLatin1(text));
        EXPECT_FALSE(savedWindowFrame(defaults, QStringLiteral("Frame")).has_value());
        QWidget window;
        window.setGeometry(5, 6, 70, 80);
        EXPECT_FALSE(restoreWindowFrame(window, defaults, QStringLiteral("Frame")));
        EXPECT_EQ(window.geometry(), QRect(5, 6, 70, 80));
    }
    // A position may be negative, and extra spaces do no harm.
    byKey(defaults).set(QStringLiteral("Frame"), QStringLiteral(" -3  4 50 60 "));
    EXPECT_EQ(savedWindowFrame(defaults, QStringLiteral("Frame")), QRect(-3, 4, 50, 60));
}

} // namespace
