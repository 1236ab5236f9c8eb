#include "UI/Diff/SplitTextDiffView.h"

#include <QScrollBar>
#include <QVBoxLayout>

#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/PreferencesStore.h"
#include "UI/Diff/DiffChangeNavigation.h"

SplitTextDiffView::SplitTextDiffView(bool showDocumentScheme, QWidget* parent)
    : SplitTextDiffView(showDocumentScheme, new DiffTextView, 0, VisualDiff::Location::revision, parent) {}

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
    observeSettings();
}

std::optional<double> SplitTextDiffView::contentHeight() const {
    const QTextDocument* document = textView_->document();
    double height = document->documentLayout()->documentSize().height() * textView_->lineHeight() +
                    2 * document->documentMargin();
    if (textView_->horizontalScrollBar()->isVisible())
        height += textView_->horizontalScrollBar()->height();
    return height;
}

void SplitTextDiffView::saveScrollPosition() {
    if (positionCache_)
        textView_->savePosition(*positionCache_);
}

void SplitTextDiffView::reload() {
    if (!diff_) {
        textView_->setVisualPatch(nullptr);
        return;
    }
    textView_->setTabStopDistance(tabDistance(tabWidth_, diffFont()));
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

void SplitTextDiffView::applyWordWrap() {
    const bool wraps = UserDefaults::standard().value(Settings::diffWordWrapKey);
    textView_->setLineWrapMode(wraps ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    if (heightChanged)
        heightChanged();
}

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
