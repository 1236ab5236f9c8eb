#pragma once

// The bar above a shown file: its icon and path (both paths for a renamed file) and, for a text diff, the
// buttons that go to the previous and next change and the toggles of the diff display settings (ignore
// whitespace, hidden symbols, word wrap, fewer and more context lines, entire file, split or side-by-side
// layout), or for an image diff the toggle that highlights changed pixels. Every toggle is a user default
// shared by the whole application: a click stores the new value, which the store announces with the
// setting's notice; every header observes those settings to bring its own buttons up to date (the one that
// stored keeps its button as the user left it while the notice is delivered), and the views that depend on
// a setting observe it too. The place (target) picks the layout and entire-file keys. Main thread only.

#include <optional>
#include <vector>

#include <QPointer>
#include <QString>

#include "Platform/NotificationCenter.h"
#include "Platform/UserDefaults.h"
#include "UI/Diff/TextDiffView.h"

class FilepathLabel;
class QLabel;
class QToolButton;
class QWidget;

enum class FileViewHeaderMode { none = 0, text = 1, image = 2 };

class FileViewHeaderController {
public:
    // The width of the highlight toggle when it shows.
    static constexpr int highlightPixelsWidth = 18;

    explicit FileViewHeaderController(UserDefaults& userDefaults = UserDefaults::standard());
    ~FileViewHeaderController();
    FileViewHeaderController(const FileViewHeaderController&) = delete;
    FileViewHeaderController& operator=(const FileViewHeaderController&) = delete;

    // The bar; the owner places it (it becomes a child of the widget it is put in).
    QWidget* view() const { return view_; }

    TextDiffView::Target target = TextDiffView::Target::revision;
    std::optional<QString> filepath;
    std::optional<QString> oldFilepath;
    bool isSubmodule = false;
    FileViewHeaderMode mode = FileViewHeaderMode::none;
    bool highlightPixelsToggleButtonEnabled = false;

    // Whether the target's stored layout is side by side.
    bool isSideBySideLayout() const;
    // The target's entire-file key; none for the history of chosen lines, which has none.
    // The show-entire-file setting of the header's target; none for targets without the choice.
    const Settings::Setting<bool>* entireFileSetting() const;

    // Bring the controls up to date after the owner changed the fields: mode; target (layout and
    // context buttons); the file fields; the highlight field.
    void updateButtonsVisibility();
    void updateIgnoreWhitespacesButton();
    void updateShowHiddenSymbolsButton();
    void updateWordWrapButton();
    void updateLayoutModeButton();
    void updateContextSizeButtons();
    void updateHighlightPixelsButton();
    void updateFile();

    // The text diff host beside the bar (the first TextDiffView among the bar's siblings); none without one.
    TextDiffView* textDiffView() const;

    QToolButton* previousButton = nullptr;
    QToolButton* nextButton = nullptr;
    QLabel* fileIconImageView = nullptr;
    FilepathLabel* filepathLabel = nullptr;
    QToolButton* ignoreWhitespacesToggleButton = nullptr;
    QToolButton* showHiddenSymbolsToggleButton = nullptr;
    QToolButton* wordWrapToggleButton = nullptr;
    QToolButton* decreaseVisibleLinesButton = nullptr;
    QToolButton* increaseVisibleLinesButton = nullptr;
    QToolButton* showEntireFileToggleButton = nullptr;
    QToolButton* diffLayoutModeToggleButton = nullptr;
    QToolButton* highlightPixelsToggleButton = nullptr;

    // The button actions (a toggle's new state is its checked state).
    void previousButtonClicked();
    void nextButtonClicked();
    void ignoreWhitespacesToggleButtonClicked();
    void showHiddenSymbolsToggleButtonClicked();
    void wordWrapToggleButtonClicked();
    void highlightPixelsToggleButtonClicked();
    void showEntireFileToggleButtonClicked();
    void diffLayoutModeToggleButtonClicked();
    void decreaseVisibleLinesButtonClicked();
    void increaseVisibleLinesButtonClicked();

private:
    void build();
    void observe();
    // Stores the toggle's state in setting (which announces it), with updating set meanwhile.
    void toggled(QToolButton* button, const Settings::Setting<bool>& setting, bool* updating);
    void changeContextSize(int step);

    UserDefaults& userDefaults_;
    QPointer<QWidget> view_;
    std::vector<ObserverToken> observers_;
    bool updateIgnoreWhitespacesUpdating_ = false;
    bool showHiddenSymbolsUpdating_ = false;
    bool wordWrapToggleButtonUpdating_ = false;
    bool diffContextSizeButtonsUpdating_ = false;
    bool diffLayoutModeToggleButtonUpdating_ = false;
};

// The toggle's tint: the accent colour when on, the default when off.
void tintToggle(QToolButton* button);
