// The file view header with a settings store and a notification centre of its own: toggles that store
// their setting and bring every header up to date, the word-wrap toggle under the side-by-side layout, the
// context-size steps, the entire-file toggle per place, the image mode and the path shown.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

#include "Controls/FilepathLabel.h"
#include "GitFixture.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "UI/Diff/FileViewHeaderController.h"

namespace {

using Target = TextDiffView::Target;
using tarn::test::GitFixture;

// Builds headers over one settings store, clicks their buttons and compares the value stored, the
// notification posted and the state of the buttons, including those of headers that were not
// clicked. header() makes a controller, gives it a mode and a target and runs the updates its
// buttons depend on; headers_ owns the controllers until teardown, so several can follow the store
// at once. byKey reads and writes the store by the plain name of a key, which also pins the names
// under which settings are kept.
class FileViewHeaderControllerTest : public GitFixture {
protected:
    void SetUp() override {
        GitFixture::SetUp();
        defaults_ = std::make_unique<UserDefaults>(QString::fromStdString(path("defaults.json")));
    }
    // The headers were given a reference to the store, so they are destroyed before it.
    void TearDown() override {
        headers_.clear();
        defaults_.reset();
        GitFixture::TearDown();
    }

    // The returned reference stays valid when later calls grow headers_, because the vector moves
    // only the pointers. target is set before the last three updates, since the key of the layout
    // mode, for one, depends on it.
    FileViewHeaderController& header(Target target = Target::revision,
                                     FileViewHeaderMode mode = FileViewHeaderMode::text) {
        headers_.push_back(std::make_unique<FileViewHeaderController>(*defaults_));
        FileViewHeaderController& made = *headers_.back();
        made.mode = mode;
        made.updateButtonsVisibility();
        made.target = target;
        made.updateLayoutModeButton();
        made.updateContextSizeButtons();
        made.updateWordWrapButton();
        return made;
    }

    UserDefaults& defaults() { return *defaults_; }

    std::unique_ptr<UserDefaults> defaults_;
    std::vector<std::unique_ptr<FileViewHeaderController>> headers_;
};

TEST_F(FileViewHeaderControllerTest, AToggleStoresItsSettingAndEveryHeaderFollows) {
    FileViewHeaderController& first = header();
    FileViewHeaderController& second = header();
    // Counted as well as recorded: the second header follows the change without posting it again,
    // so one click gives one post.
    int posts = 0;
    QVariant posted;
    const ObserverToken token =
        defaults().observe(Settings::diffIgnoreWhitespaces, [&](const Notification& notification) {
            ++posts;
            posted = notification.object;
        });
    first.ignoreWhitespacesToggleButton->click();
    EXPECT_TRUE(byKey(defaults()).boolForKey(QStringLiteral("diffIgnoreWhitespaces")));
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(posted, QVariant(true));
    EXPECT_TRUE(first.ignoreWhitespacesToggleButton->isChecked());
    EXPECT_TRUE(second.ignoreWhitespacesToggleButton->isChecked());

    second.showHiddenSymbolsToggleButton->click();
    EXPECT_TRUE(byKey(defaults()).boolForKey(QStringLiteral("diffShowHiddenSymbols")));
    EXPECT_TRUE(first.showHiddenSymbolsToggleButton->isChecked());
    second.showHiddenSymbolsToggleButton->click();
    EXPECT_FALSE(first.showHiddenSymbolsToggleButton->isChecked());
}

TEST_F(FileViewHeaderControllerTest, SideBySideTurnsWordWrapOffAndBackRestoresIt) {
    byKey(defaults()).set(QStringLiteral("diffWordWrapKey"), true);
    FileViewHeaderController& made = header(Target::commit);
    FileViewHeaderController& other = header(Target::commit);
    EXPECT_TRUE(made.wordWrapToggleButton->isChecked());
    EXPECT_TRUE(made.wordWrapToggleButton->isEnabled());

    made.diffLayoutModeToggleButton->click();
    // The commit target has a layout key of its own, where 1 stands for side by side and 0 for the
    // other layout.
    EXPECT_EQ(byKey(defaults()).integerForKey(QStringLiteral("commitDiffLayoutMode")), 1);
    for (FileViewHeaderController* shown : {&made, &other}) {
        EXPECT_TRUE(shown->diffLayoutModeToggleButton->isChecked());
        EXPECT_FALSE(shown->wordWrapToggleButton->isChecked());
        EXPECT_FALSE(shown->wordWrapToggleButton->isEnabled());
    }
    made.diffLayoutModeToggleButton->click();
    EXPECT_EQ(byKey(defaults()).integerForKey(QStringLiteral("commitDiffLayoutMode")), 0);
    // Nothing has set word wrap again, so the checked state comes from the setting stored at the
    // start: side by side overrode it in the buttons without losing it.
    EXPECT_TRUE(other.wordWrapToggleButton->isChecked());
    EXPECT_TRUE(other.wordWrapToggleButton->isEnabled());
    // The other places keep their own layout.
    EXPECT_FALSE(byKey(defaults()).hasValueForKey(QStringLiteral("revisionDiffLayoutMode")));
}

// A step is one line, as in 3 to 2 or 5 to 6, with two exceptions: an increase from 0 goes
// straight to 2, and a decrease from 0 stays at 0.
TEST_F(FileViewHeaderControllerTest, ContextSizeSteps) {
    struct Case {
        qint64 stored;
        bool more;
        qint64 expected;
    };
    FileViewHeaderController& made = header();
    for (const Case& c :
         std::vector<Case>{{3, false, 2}, {1, false, 0}, {0, true, 2}, {0, false, 0}, {5, true, 6}}) {
        // One header serves all the cases, so a click has to start from the value stored here and
        // not from one taken when the header was made.
        byKey(defaults()).set(QStringLiteral("contextSize"), c.stored);
        QVariant posted;
        // Registered after the starting value is stored, so that posted can hold only what the
        // click sent.
        const ObserverToken token = defaults().observe(
            Settings::contextSize, [&](const Notification& notification) { posted = notification.object; });
        (c.more ? made.increaseVisibleLinesButton : made.decreaseVisibleLinesButton)->click();
        EXPECT_EQ(byKey(defaults()).integerForKey(QStringLiteral("contextSize")), c.expected) << c.stored;
        EXPECT_EQ(posted.toLongLong(), c.expected) << c.stored;
    }
}

TEST_F(FileViewHeaderControllerTest, TheEntireFileToggleOfEachPlace) {
    struct Case {
        Target target;
        std::optional<QString> key;
    };
    // The history of chosen lines first, while nothing is stored yet.
    const std::vector<Case> cases = {
        {Target::hunkHistory, std::nullopt},
        {Target::revision, QStringLiteral("diffShowEntireFile")},
        {Target::popup, QStringLiteral("diffShowEntireFile")},
        {Target::separateRevision, QStringLiteral("separateRevisionDiffShowEntireFile")},
    };
    for (const Case& c : cases) {
        FileViewHeaderController& made = header(c.target);
        if (!c.key) {
            EXPECT_FALSE(made.showEntireFileToggleButton->isEnabled());
            EXPECT_FALSE(made.decreaseVisibleLinesButton->isEnabled());
            EXPECT_FALSE(made.increaseVisibleLinesButton->isEnabled());
            // Called directly because click() does nothing on a disabled button; the handler
            // itself must also store nothing for a place without a key.
            made.showEntireFileToggleButtonClicked();
            EXPECT_FALSE(byKey(defaults()).hasValueForKey(QStringLiteral("diffShowEntireFile")));
            EXPECT_FALSE(
                byKey(defaults()).hasValueForKey(QStringLiteral("separateRevisionDiffShowEntireFile")));
            continue;
        }
        made.showEntireFileToggleButton->click();
        EXPECT_TRUE(byKey(defaults()).boolForKey(*c.key)) << c.key->toStdString();
        // With the entire file shown there is no context to size, so both steps stay disabled
        // until the toggle is off again.
        EXPECT_FALSE(made.decreaseVisibleLinesButton->isEnabled());
        EXPECT_FALSE(made.increaseVisibleLinesButton->isEnabled());
        // Switching off also prepares the next case: revision and popup share a key, and popup's
        // first click has to find it off to turn it on.
        made.showEntireFileToggleButton->click();
        EXPECT_FALSE(byKey(defaults()).boolForKey(*c.key));
        EXPECT_TRUE(made.increaseVisibleLinesButton->isEnabled());
    }
    // The separate window's toggle left the main window's setting alone.
    EXPECT_FALSE(byKey(defaults()).boolForKey(QStringLiteral("diffShowEntireFile")));
}

TEST_F(FileViewHeaderControllerTest, ImageModeShowsOnlyTheHighlightToggle) {
    // Stored as true from the start, so the unchecked button further down can be due only to
    // highlightPixelsToggleButtonEnabled.
    byKey(defaults()).set(QStringLiteral("imageDiffHighlightPixels"), true);
    FileViewHeaderController& made = header(Target::revision, FileViewHeaderMode::image);
    // The header is never shown, so isVisible() would be false for its buttons either way;
    // isHidden() tells which ones the mode has hidden.
    EXPECT_FALSE(made.highlightPixelsToggleButton->isHidden());
    EXPECT_EQ(made.highlightPixelsToggleButton->maximumWidth(), 18);
    for (QToolButton* button : {made.previousButton, made.nextButton, made.wordWrapToggleButton,
                                made.diffLayoutModeToggleButton, made.showEntireFileToggleButton})
        EXPECT_TRUE(button->isHidden());
    made.updateHighlightPixelsButton();
    EXPECT_FALSE(made.highlightPixelsToggleButton->isEnabled());
    EXPECT_FALSE(made.highlightPixelsToggleButton->isChecked());
    // The flag is a plain field, so the update has to follow it; the button is then enabled and
    // takes up the stored true.
    made.highlightPixelsToggleButtonEnabled = true;
    made.updateHighlightPixelsButton();
    EXPECT_TRUE(made.highlightPixelsToggleButton->isEnabled());
    EXPECT_TRUE(made.highlightPixelsToggleButton->isChecked());

    made.mode = FileViewHeaderMode::none;
    made.updateButtonsVisibility();
    EXPECT_TRUE(made.highlightPixelsToggleButton->isHidden());
    EXPECT_EQ(made.highlightPixelsToggleButton->maximumWidth(), 0);
}

TEST_F(FileViewHeaderControllerTest, ThePathsShown) {
    FileViewHeaderController& made = header();
    EXPECT_TRUE(made.fileIconImageView->isHidden());
    EXPECT_TRUE(made.filepathLabel->isHidden());
    made.filepath = QStringLiteral("src/new.cpp");
    made.oldFilepath = QStringLiteral("src/old.cpp");
    made.updateFile();
    EXPECT_FALSE(made.fileIconImageView->isHidden());
    EXPECT_FALSE(made.filepathLabel->isHidden());
    EXPECT_EQ(made.filepathLabel->filepath(), QStringLiteral("src/new.cpp"));
    EXPECT_EQ(made.filepathLabel->oldFilepath(), QStringLiteral("src/old.cpp"));
    // oldFilepath keeps its value, so the missing filepath alone is what hides the label and
    // empties its path.
    made.filepath.reset();
    made.updateFile();
    EXPECT_TRUE(made.filepathLabel->isHidden());
    EXPECT_TRUE(made.filepathLabel->filepath().isEmpty());
}

} // namespace
