/*
 * Shows a diff as one column of text and tells its surroundings how high that column is. reload()
 * turns the diff into a patch for the text view, saving the scroll position before and restoring
 * it after. Word wrap, font and the horizontal scroll bar can change the height, so each has a
 * path to heightChanged, after which contentHeight() gives the new value. The commit variant swaps
 * in a stageable text view and passes the staged and new flags through to it.
 */
#include "UI/Diff/SplitTextDiffView.h"

#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/PreferencesStore.h"
#include "UI/Diff/DiffChangeNavigation.h"

SplitTextDiffView::SplitTextDiffView(bool showDocumentScheme, QWidget* parent)
    : SplitTextDiffView(showDocumentScheme, new DiffTextView, 0, VisualDiff::Location::revision, parent) {}

// The layout makes this widget the parent of the text view, which is thus deleted with it.
// tabWidth and location are start values that show() replaces before it reloads.
SplitTextDiffView::SplitTextDiffView(bool showDocumentScheme, DiffTextView* textView, int tabWidth,
                                     VisualDiff::Location location, QWidget* parent)
    : TextDiffViewChild(tabWidth, location, parent)
    , textView_(textView) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(textView_);
    textView_->setup();
    textView_->contextMenuDelegate = this;
    if (!showDocumentScheme) {
        textView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        textView_->scrollsOnlySideways = true;
    }
    textView_->showDocumentSchemeInRuler = showDocumentScheme;
    textView_->updateDocumentSchemePlacement();
    textView_->setViewMode(DiffViewMode::split);
    // The horizontal scroll bar counts in the height; it shows and hides a turn of the event loop after the
    // text's width changed, with no layout pass of this view to report it.
    textView_->horizontalScrollBar()->installEventFilter(this);
    // Last, because it applies the settings at once through textViews() and applyWordWrap(), which
    // need the text view in place.
    observeSettings();
}

std::optional<double> SplitTextDiffView::contentHeight() const {
    const QTextDocument* document = textView_->document();
    // A wrapped block counts its screen lines only once laid out, and the text view lays out the blocks it
    // paints: all of them are laid out first, so that the height is the wrapped text's before any painting.
    if (textView_->lineWrapMode() != QPlainTextEdit::NoWrap)
        if (const auto* layout = qobject_cast<const QPlainTextDocumentLayout*>(document->documentLayout()))
            for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next())
                layout->ensureBlockLayout(block);
    // The document's height is in lines. Example: 10 blocks, one of them wrapped onto 3 screen
    // lines, count 12; with lines of 16 pixels and a margin of 4 that is 12 * 16 + 2 * 4 = 200,
    // before the scroll bar.
    double height = document->documentLayout()->documentSize().height() * textView_->lineHeight() +
                    2 * document->documentMargin();
    // Counted whenever the text view shows it, shown itself or not (yet).
    const QScrollBar* bar = textView_->horizontalScrollBar();
    if (bar->isVisibleTo(textView_))
        height += bar->sizeHint().height();
    return height;
}

// Only watches the bar: the event goes on to the base class in any case.
bool SplitTextDiffView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == textView_->horizontalScrollBar() &&
        (event->type() == QEvent::Show || event->type() == QEvent::Hide) && heightChanged)
        heightChanged();
    return TextDiffViewChild::eventFilter(watched, event);
}

void SplitTextDiffView::saveScrollPosition() {
    if (positionCache_)
        textView_->savePosition(*positionCache_);
}

void SplitTextDiffView::reload() {
    // Returns before the save below, so clearing the view leaves the position cache as it is.
    if (!diff_) {
        textView_->setVisualPatch(nullptr);
        return;
    }
    textView_->setTabStopDistance(tabDistance(tabWidth_, diffFont()));
    // The position has to be read while the old text is still in place, and restored only once the
    // new one is.
    if (positionCache_)
        textView_->savePosition(*positionCache_);
    textView_->setVisualPatch(
        std::make_shared<const VisualPatch>(splitVisualPatch(diff_, entireFile_, location_)));
    if (positionCache_)
        textView_->restorePosition(*positionCache_);
}

void SplitTextDiffView::goToNextChange() {
    scrollToNextChange(textView_);
}

void SplitTextDiffView::goToPreviousChange() {
    scrollToPreviousChange(textView_);
}

// Runs once during construction, when heightChanged is still empty, and again whenever the setting
// changes.
void SplitTextDiffView::applyWordWrap() {
    const bool wraps = UserDefaults::standard().value(Settings::diffWordWrapKey);
    textView_->setLineWrapMode(wraps ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    if (heightChanged)
        heightChanged();
}

// The text view made here is a CommitDiffTextView, on which the static cast in commitTextView()
// relies.
SplitCommitTextDiffView::SplitCommitTextDiffView(bool showDocumentScheme, QWidget* parent)
    : SplitTextDiffView(showDocumentScheme, new CommitDiffTextView, 4, VisualDiff::Location::revision,
                        parent) {
    commitTextView()->stageBarController()->customButtonActionDelegate = this;
}

CommitDiffTextView* SplitCommitTextDiffView::commitTextView() const {
    return static_cast<CommitDiffTextView*>(textView());
}

bool SplitCommitTextDiffView::isStaged() const {
    return commitTextView()->isStaged();
}

void SplitCommitTextDiffView::setIsStaged(bool staged) {
    commitTextView()->setIsStaged(staged);
}

bool SplitCommitTextDiffView::isNewOrUntracked() const {
    return commitTextView()->isNewOrUntracked;
}

void SplitCommitTextDiffView::setIsNewOrUntracked(bool newOrUntracked) {
    commitTextView()->isNewOrUntracked = newOrUntracked;
}
