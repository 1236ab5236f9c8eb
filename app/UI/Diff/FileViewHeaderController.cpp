/*
 * Builds a bar of buttons and keeps them in step with the stored settings in both directions. A
 * click stores a value, and a change notice runs the matching update method, which reads the store
 * again. While most toggles store, a flag stops their own notice from setting the checked state a
 * second time. The public fields are plain data: after changing them, the owner must call the
 * update methods that read them. The view may be destroyed before the controller, so the update
 * methods check view_ before they touch a button.
 */
#include "UI/Diff/FileViewHeaderController.h"

#include <algorithm>

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "Controls/FileTypeIconService.h"
#include "Controls/FilepathLabel.h"
#include "Platform/Settings.h"

// Starts from the button's own palette and replaces one role. The off colour is read from the
// application palette, because the button's palette may still hold the highlight from the last
// time it was on.
void tintToggle(QToolButton* button) {
    if (!button)
        return;
    QPalette colors = button->palette();
    const QColor text = button->isChecked()
                            ? QApplication::palette().color(QPalette::Active, QPalette::Highlight)
                            : QApplication::palette().color(QPalette::Active, QPalette::ButtonText);
    colors.setColor(QPalette::ButtonText, text);
    button->setPalette(colors);
}

// build must come first, since the update methods dereference the buttons. With the default
// fields, mode none hides every button and the missing filepath hides the icon and the label.
FileViewHeaderController::FileViewHeaderController(UserDefaults& userDefaults)
    : userDefaults_(userDefaults) {
    build();
    observe();
    updateButtonsVisibility();
    updateIgnoreWhitespacesButton();
    updateShowHiddenSymbolsButton();
    updateWordWrapButton();
    updateContextSizeButtons();
    updateLayoutModeButton();
    updateHighlightPixelsButton();
    updateFile();
}

// The observers go first, so no notice can reach a half-destroyed controller. If a parent widget
// has already deleted the bar, the QPointer is null and the delete does nothing.
FileViewHeaderController::~FileViewHeaderController() {
    observers_.clear();
    delete view_.data();
}

void FileViewHeaderController::build() {
    view_ = new QWidget;
    view_->setObjectName(QStringLiteral("FileViewHeader"));
    auto* layout = new QHBoxLayout(view_);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(2);
    fileIconImageView = new QLabel(view_);
    fileIconImageView->setFixedSize(16, 16);
    layout->addWidget(fileIconImageView);
    filepathLabel = new FilepathLabel(view_);
    layout->addWidget(filepathLabel, 1);
    // Makes one button, appends it to the layout and binds it to a member function, so the order
    // of the calls below is the order on the bar.
    const auto button = [this, layout](const QString& title, const QString& tip, bool checkable,
                                       void (FileViewHeaderController::*action)()) {
        auto* created = new QToolButton(view_);
        created->setText(title);
        created->setToolTip(tip);
        created->setCheckable(checkable);
        created->setAutoRaise(true);
        layout->addWidget(created);
        // clicked comes from a user's click and not from setChecked, so the update methods can set
        // a toggle without storing its value again. With view_ as context, the connection ends
        // with the bar.
        QObject::connect(created, &QToolButton::clicked, view_, [this, action] { (this->*action)(); });
        return created;
    };
    using Self = FileViewHeaderController;
    previousButton = button(QStringLiteral("\u2191"), QStringLiteral("Previous Change\tCtrl+Up"), false,
                            &Self::previousButtonClicked);
    nextButton = button(QStringLiteral("\u2193"), QStringLiteral("Next Change\tCtrl+Down"), false,
                        &Self::nextButtonClicked);
    ignoreWhitespacesToggleButton = button(QStringLiteral("\u2423"), QStringLiteral("Ignore Whitespace"),
                                           true, &Self::ignoreWhitespacesToggleButtonClicked);
    showHiddenSymbolsToggleButton = button(QStringLiteral("\u00b6"), QStringLiteral("Show Hidden Symbols"),
                                           true, &Self::showHiddenSymbolsToggleButtonClicked);
    wordWrapToggleButton = button(QStringLiteral("\u21a9"), QStringLiteral("Wrap Lines"), true,
                                  &Self::wordWrapToggleButtonClicked);
    decreaseVisibleLinesButton = button(QStringLiteral("\u2212"), QStringLiteral("Fewer Context Lines"),
                                        false, &Self::decreaseVisibleLinesButtonClicked);
    increaseVisibleLinesButton = button(QStringLiteral("+"), QStringLiteral("More Context Lines"), false,
                                        &Self::increaseVisibleLinesButtonClicked);
    showEntireFileToggleButton = button(QStringLiteral("\u2195"), QStringLiteral("Show Entire File"), true,
                                        &Self::showEntireFileToggleButtonClicked);
    diffLayoutModeToggleButton = button(QStringLiteral("\u25eb"), QStringLiteral("Side by Side"), true,
                                        &Self::diffLayoutModeToggleButtonClicked);
    highlightPixelsToggleButton = button(QStringLiteral("\u25a6"), QStringLiteral("Highlight Changed Pixels"),
                                         true, &Self::highlightPixelsToggleButtonClicked);
}

void FileViewHeaderController::observe() {
    // Keeps the returned token in observers_, which holds the observation until the destructor
    // clears it. The handler is copied into the callback, since the local lambdas below are gone
    // when a notice arrives.
    const auto watch = [this](const auto& setting, auto handler) {
        observers_.push_back(userDefaults_.observe(setting, [this, handler](const Notification&) {
            if (view_)
                handler();
        }));
    };
    watch(Settings::diffIgnoreWhitespaces, [this] { updateIgnoreWhitespacesButton(); });
    watch(Settings::diffShowHiddenSymbols, [this] { updateShowHiddenSymbolsButton(); });
    // The lines of context and both places' entire-file switches.
    watch(Settings::contextSize, [this] { updateContextSizeButtons(); });
    // The wrap button depends on the layout as well as on its own setting, so either notice
    // refreshes both.
    const auto updateLayoutAndWrap = [this] {
        updateLayoutModeButton();
        updateWordWrapButton();
    };
    watch(Settings::diffWordWrapKey, updateLayoutAndWrap);
    // The notice that every place's layout shares.
    watch(Settings::revisionDiffLayoutMode, updateLayoutAndWrap);
    watch(Settings::imageDiffHighlightPixels, [this] { updateHighlightPixelsButton(); });
}

bool FileViewHeaderController::isSideBySideLayout() const {
    return userDefaults_.value(TextDiffView::layoutModeSetting(target)) ==
           TextDiffView::LayoutMode::sideBySide;
}

// Null means that the target has no entire-file choice, so callers must test the result before
// they use it. Separate revisions have a key of their own, and the remaining targets share one.
const Settings::Setting<bool>* FileViewHeaderController::entireFileSetting() const {
    switch (target) {
    case TextDiffView::Target::hunkHistory:
        return nullptr;
    case TextDiffView::Target::separateRevision:
        return &Settings::separateRevisionDiffShowEntireFile;
    default:
        return &Settings::diffShowEntireFile;
    }
}

void FileViewHeaderController::updateButtonsVisibility() {
    if (!view_)
        return;
    const bool text = mode == FileViewHeaderMode::text;
    for (QToolButton* button :
         {previousButton, nextButton, ignoreWhitespacesToggleButton, showHiddenSymbolsToggleButton,
          wordWrapToggleButton, decreaseVisibleLinesButton, increaseVisibleLinesButton,
          showEntireFileToggleButton, diffLayoutModeToggleButton})
        button->setVisible(text);
    const bool image = mode == FileViewHeaderMode::image;
    highlightPixelsToggleButton->setVisible(image);
    // Outside image mode the width is set to 0 as well as the button being hidden; in image mode
    // it is highlightPixelsWidth, 18.
    highlightPixelsToggleButton->setFixedWidth(image ? highlightPixelsWidth : 0);
}

void FileViewHeaderController::updateIgnoreWhitespacesButton() {
    if (!view_)
        return;
    // During this header's own store the button already shows the new state, so only the tint is
    // refreshed. A notice caused elsewhere finds the flag clear and takes the stored value.
    if (!updateIgnoreWhitespacesUpdating_)
        ignoreWhitespacesToggleButton->setChecked(userDefaults_.value(Settings::diffIgnoreWhitespaces));
    tintToggle(ignoreWhitespacesToggleButton);
}

void FileViewHeaderController::updateShowHiddenSymbolsButton() {
    if (!view_)
        return;
    if (!showHiddenSymbolsUpdating_)
        showHiddenSymbolsToggleButton->setChecked(userDefaults_.value(Settings::diffShowHiddenSymbols));
    tintToggle(showHiddenSymbolsToggleButton);
}

void FileViewHeaderController::updateWordWrapButton() {
    if (!view_)
        return;
    if (!wordWrapToggleButtonUpdating_) {
        // Side by side, lines stand against lines and never wrap.
        const bool sideBySide = isSideBySideLayout();
        // The stored choice is not touched. With wrap stored as on, the button shows off and
        // disabled side by side, and shows on again when the layout goes back to split.
        wordWrapToggleButton->setChecked(!sideBySide && userDefaults_.value(Settings::diffWordWrapKey));
        wordWrapToggleButton->setEnabled(!sideBySide);
    }
    tintToggle(wordWrapToggleButton);
}

void FileViewHeaderController::updateLayoutModeButton() {
    if (!view_)
        return;
    if (!diffLayoutModeToggleButtonUpdating_)
        diffLayoutModeToggleButton->setChecked(isSideBySideLayout());
    tintToggle(diffLayoutModeToggleButton);
}

void FileViewHeaderController::updateContextSizeButtons() {
    if (!view_)
        return;
    // Looked up on each call because the owner may have changed target since the last one.
    const Settings::Setting<bool>* setting = entireFileSetting();
    if (!setting) {
        // Without a setting there is nothing to read, so the three buttons are disabled and the
        // checked state stays as it was.
        for (QToolButton* button :
             {decreaseVisibleLinesButton, increaseVisibleLinesButton, showEntireFileToggleButton})
            button->setEnabled(false);
        return;
    }
    const bool entireFile = userDefaults_.value(*setting);
    showEntireFileToggleButton->setEnabled(true);
    // With the entire file on show, the number of context lines has no effect. These two lines
    // stay outside the flag's check, so a click on the entire-file toggle still enables or
    // disables its neighbours.
    decreaseVisibleLinesButton->setEnabled(!entireFile);
    increaseVisibleLinesButton->setEnabled(!entireFile);
    // The click handler has already tinted the toggle by the time its own notice arrives, so both
    // steps can be skipped here.
    if (!diffContextSizeButtonsUpdating_) {
        showEntireFileToggleButton->setChecked(entireFile);
        tintToggle(showEntireFileToggleButton);
    }
}

void FileViewHeaderController::updateHighlightPixelsButton() {
    if (!view_)
        return;
    highlightPixelsToggleButton->setEnabled(highlightPixelsToggleButtonEnabled);
    // A disabled toggle shows as off whatever is stored, and the stored value comes back into view
    // once the owner enables it and calls this again.
    highlightPixelsToggleButton->setChecked(highlightPixelsToggleButtonEnabled &&
                                            userDefaults_.value(Settings::imageDiffHighlightPixels));
    tintToggle(highlightPixelsToggleButton);
}

void FileViewHeaderController::updateFile() {
    if (!view_)
        return;
    // No path is a valid state: texts and icon are emptied before hiding, so nothing of the
    // previous file remains in the widgets.
    if (!filepath) {
        fileIconImageView->clear();
        filepathLabel->setFilepath(QString());
        filepathLabel->setOldFilepath(std::nullopt);
        filepathLabel->updateText();
        fileIconImageView->hide();
        filepathLabel->hide();
        return;
    }
    FileTypeIconService& icons = FileTypeIconService::shared();
    // suffix takes what follows the last dot, so "docs/archive.tar.gz" is looked up as "gz". A
    // submodule is a directory, so its name is not used to choose an icon.
    const QIcon icon = isSubmodule ? icons.submoduleIcon() : icons.icon(QFileInfo(*filepath).suffix());
    fileIconImageView->setPixmap(icon.pixmap(16, 16));
    fileIconImageView->show();
    filepathLabel->show();
    filepathLabel->setFilepath(*filepath);
    filepathLabel->updateText();
    filepathLabel->setOldFilepath(oldFilepath);
    filepathLabel->updateText();
}

// Searches anew on each call and stores no pointer, so it follows the bar when the owner moves it
// to another parent. A bar without a parent has no siblings and gives null.
TextDiffView* FileViewHeaderController::textDiffView() const {
    if (!view_ || !view_->parentWidget())
        return nullptr;
    for (QObject* sibling : view_->parentWidget()->children()) {
        if (auto* host = dynamic_cast<TextDiffView*>(sibling))
            return host;
    }
    return nullptr;
}

void FileViewHeaderController::previousButtonClicked() {
    // Does nothing when there is no host beside the bar or the host has no child yet.
    if (TextDiffView* host = textDiffView(); host && host->child())
        host->child()->goToPreviousChange();
}

void FileViewHeaderController::nextButtonClicked() {
    if (TextDiffView* host = textDiffView(); host && host->child())
        host->child()->goToNextChange();
}

// The button has already flipped when clicked arrives, so its checked state is the new value. The
// flag covers just the notices delivered before set returns, and it must be cleared afterwards or
// the button would ignore later changes from elsewhere.
void FileViewHeaderController::toggled(QToolButton* button, const Settings::Setting<bool>& setting,
                                       bool* updating) {
    const bool on = button->isChecked();
    tintToggle(button);
    if (updating)
        *updating = true;
    userDefaults_.set(setting, on);
    if (updating)
        *updating = false;
}

void FileViewHeaderController::ignoreWhitespacesToggleButtonClicked() {
    toggled(ignoreWhitespacesToggleButton, Settings::diffIgnoreWhitespaces,
            &updateIgnoreWhitespacesUpdating_);
}

void FileViewHeaderController::showHiddenSymbolsToggleButtonClicked() {
    toggled(showHiddenSymbolsToggleButton, Settings::diffShowHiddenSymbols, &showHiddenSymbolsUpdating_);
}

void FileViewHeaderController::wordWrapToggleButtonClicked() {
    toggled(wordWrapToggleButton, Settings::diffWordWrapKey, &wordWrapToggleButtonUpdating_);
}

void FileViewHeaderController::highlightPixelsToggleButtonClicked() {
    // Needs no flag: the update reads back the value just stored, and an enabled button then keeps
    // the state it has.
    toggled(highlightPixelsToggleButton, Settings::imageDiffHighlightPixels, nullptr);
}

void FileViewHeaderController::showEntireFileToggleButtonClicked() {
    tintToggle(showEntireFileToggleButton);
    const Settings::Setting<bool>* setting = entireFileSetting();
    if (!setting)
        return;
    const bool on = showEntireFileToggleButton->isChecked();
    // Written out instead of going through toggled because the setting depends on the target and
    // can be null.
    diffContextSizeButtonsUpdating_ = true;
    userDefaults_.set(*setting, on);
    diffContextSizeButtonsUpdating_ = false;
}

void FileViewHeaderController::diffLayoutModeToggleButtonClicked() {
    const bool on = diffLayoutModeToggleButton->isChecked();
    tintToggle(diffLayoutModeToggleButton);
    // Only the layout toggle is held. The same notice also runs updateWordWrapButton, whose own
    // flag is clear, so the wrap button is enabled or disabled at once.
    diffLayoutModeToggleButtonUpdating_ = true;
    userDefaults_.set(TextDiffView::layoutModeSetting(target),
                      on ? DiffLayoutMode::sideBySide : DiffLayoutMode::split);
    diffLayoutModeToggleButtonUpdating_ = false;
}

// No button is updated here. From a size of 3, step -1 stores 2 and step 1 stores 4, and each
// click reads the store again, so repeated clicks add up.
void FileViewHeaderController::changeContextSize(int step) {
    // The step goes from the size as every diff reads it (clamped into the setting's range).
    const qint64 size = userDefaults_.value(Settings::contextSize) + step;
    userDefaults_.set(Settings::contextSize, size);
}

void FileViewHeaderController::decreaseVisibleLinesButtonClicked() {
    changeContextSize(-1);
}

void FileViewHeaderController::increaseVisibleLinesButtonClicked() {
    changeContextSize(1);
}
