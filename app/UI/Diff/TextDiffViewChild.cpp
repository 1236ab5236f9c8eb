/*
 * Holds what the text diff layouts share: the shown diff with its options, the settings they
 * follow and the reports of their height. show() stores the values and then calls the subclass's
 * reload(). observeSettings() works through virtual methods, so it belongs at the end of a
 * subclass's constructor, not in the one here. StageBarActions reduces the requests of a stage bar
 * to two stored functions.
 */
#include "UI/Diff/TextDiffViewChild.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMenu>

#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/PreferencesStore.h"
#include "UI/Diff/DiffTextView.h"

TextDiffViewChild::TextDiffViewChild(int tabWidth, VisualDiff::Location location, QWidget* parent)
    : QWidget(parent)
    , tabWidth_(tabWidth)
    , location_(location) {}

TextDiffViewChild::~TextDiffViewChild() {
    observers_.clear();
}

void TextDiffViewChild::show(std::shared_ptr<const Diff> diff, int tabWidth, bool entireFile,
                             VisualDiff::Location location) {
    diff_ = std::move(diff);
    tabWidth_ = tabWidth;
    entireFile_ = entireFile;
    location_ = location;
    reload();
}

// Gives null when no context menu function is set.
std::unique_ptr<QMenu> TextDiffViewChild::menu(QContextMenuEvent*, CodeTextView* textView) {
    return contextMenu_ ? contextMenu_(textView) : nullptr;
}

// Example: a tab width of 4 and a space 8 pixels wide give 32.
double TextDiffViewChild::tabDistance(int tabWidth, const QFont& font) {
    return tabWidth * QFontMetricsF(font).horizontalAdvance(QLatin1Char(' '));
}

void TextDiffViewChild::observeSettings() {
    UserDefaults& defaults = UserDefaults::standard();
    observers_.push_back(
        defaults.observe(Settings::diffWordWrapKey, [this](const Notification&) { applyWordWrap(); }));
    observers_.push_back(defaults.observe(Settings::diffShowHiddenSymbols,
                                          [this](const Notification&) { applyShowHiddenSymbols(); }));
    // The face and the size share the notice.
    observers_.push_back(defaults.observe(Settings::diffFontName, [this](const Notification&) {
        applyFont();
        if (heightChanged)
            heightChanged();
    }));
    // The observers tell only of later changes, so the stored values are applied once here.
    applyWordWrap();
    applyShowHiddenSymbols();
    applyFont();
}

void TextDiffViewChild::applyShowHiddenSymbols() {
    const bool shows = UserDefaults::standard().value(Settings::diffShowHiddenSymbols);
    for (DiffTextView* textView : textViews())
        textView->setShowsInvisibles(shows);
}

void TextDiffViewChild::applyFont() {
    // The tab distance stays that of the last reload until the next one.
    const QFont font = diffFont();
    for (DiffTextView* textView : textViews()) {
        // Example: with a tab width of 4, going from spaces of 8 pixels to 10 leaves the tabs at
        // 32; the next reload makes them 40.
        const double tabs = textView->tabStopDistance();
        textView->setFont(font);
        textView->setTabStopDistance(tabs);
    }
}

bool TextDiffViewChild::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize) {
        if (heightChanged)
            heightChanged();
    } else if (event->type() == QEvent::ParentChange && !parentWidget()) {
        // Once out of its parent, the view no longer reports to the host it was in.
        heightChanged = nullptr;
    }
    return handled;
}

void StageBarActions::toggleStage(CommitDiffTextView* textView) {
    if (toggleStage_)
        toggleStage_(textView);
}

// Staging and unstaging end in the same function, which gets the text view but not which of the
// two was asked for.
void StageBarActions::stage(CommitDiffTextView* textView) {
    toggleStage(textView);
}

void StageBarActions::unstage(CommitDiffTextView* textView) {
    toggleStage(textView);
}

void StageBarActions::discard(CommitDiffTextView* textView) {
    if (discard_)
        discard_(textView);
}
