/*
 * Runs the merge window: it shows one conflict model as three text panes (local, remote, result)
 * and turns checkbox, line, chunk and typing actions into changes of that model. Control goes
 * round a loop: a pane or checkbox calls in as its delegate, the handler changes mergeConflict,
 * and applyTextSettings builds fresh presentations and refills the panes. The model must be set
 * before showTextMerge, because a refill without one does nothing. Flags keep the loop from
 * feeding itself: updateInProgress_ turns away edits during a refill, and three scroll flags stop
 * panes that follow another from scrolling it back. Binary merges use no panes; there the two
 * checkboxes carry the choice.
 */
#include "UI/Merge/MergerContentController.h"

#include <algorithm>

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>

#include "Platform/Log.h"
#include "Platform/NamedImage.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"

namespace {

// Gives null both for a null chunk and for a chunk of another kind, so callers use the result as
// the test for "is a conflict" as well as for access to its lines.
std::shared_ptr<MergeConflict::ConflictChunk> conflictOf(const std::shared_ptr<MergeConflict::Chunk>& chunk) {
    return std::dynamic_pointer_cast<MergeConflict::ConflictChunk>(chunk);
}

// Writes both bounds as they are stored, so a range from 3 to 7 reads "3-7". It only feeds the log
// messages.
QString rangeText(const CharRange& range) {
    return QString::number(range.lowerBound) + QLatin1Char('-') + QString::number(range.upperBound);
}

} // namespace

// Builds the widgets with no model at hand, then wires them up. The order matters near the end:
// the panes are set up before they get their delegates and modes, and the tab width and layout are
// applied last because they act on finished panes and splitters.
MergerContentController::MergerContentController(QWidget* parent)
    : QWidget(parent) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(6);

    auto* cards = new QHBoxLayout;
    allLocalCheckbox_ = new MergerSelectAllCheckbox(this);
    allRemoteCheckbox_ = new MergerSelectAllCheckbox(this);
    allLocalCheckbox_->setObjectName(QStringLiteral("allLocalCheckbox"));
    allRemoteCheckbox_->setObjectName(QStringLiteral("allRemoteCheckbox"));
    // The boxes show a side's commit, not what they do: they are named for the side they take whole.
    allLocalCheckbox_->checkbox()->setAccessibleName(QStringLiteral("Take All Local Lines"));
    allRemoteCheckbox_->checkbox()->setAccessibleName(QStringLiteral("Take All Remote Lines"));
    allLocalCheckbox_->delegate = this;
    allRemoteCheckbox_->delegate = this;
    cards->addWidget(allLocalCheckbox_, 1);
    cards->addWidget(allRemoteCheckbox_, 1);
    root->addLayout(cards);

    auto* bar = new QHBoxLayout;
    editingAllowedLabel_ = new QLabel(QStringLiteral("The result below can be edited."), this);
    mergeStatusLabel_ = new QLabel(this);
    mergeStatusLabel_->setObjectName(QStringLiteral("mergeStatusLabel"));
    previousButton_ = new QPushButton(QStringLiteral("Previous"), this);
    nextButton_ = new QPushButton(QStringLiteral("Next"), this);
    previousButton_->setToolTip(QStringLiteral("Previous conflict"));
    nextButton_->setToolTip(QStringLiteral("Next conflict"));
    layoutButton_ = new QPushButton(QStringLiteral("Layout"), this);
    layoutButton_->setToolTip(QStringLiteral("Switch the place of the result"));
    // The button shows the layout it switches to; the merger starts with the result below the sources.
    layoutButton_->setIcon(NamedImage::image(QStringLiteral("MergerVertical")));
    bar->addWidget(editingAllowedLabel_);
    bar->addStretch(1);
    bar->addWidget(mergeStatusLabel_);
    bar->addWidget(previousButton_);
    bar->addWidget(nextButton_);
    bar->addWidget(layoutButton_);
    root->addLayout(bar);

    textArea_ = new QWidget(this);
    auto* area = new QVBoxLayout(textArea_);
    area->setContentsMargins(0, 0, 0, 0);
    // Two nested splitters: the outer one stacks the sources above the result, the inner one puts
    // the sources side by side. resultContainer_ starts in the outer one and is moved between the
    // two by applyLayoutOrientation.
    mergeSplitView_ = new QSplitter(Qt::Vertical, textArea_);
    sourceSplitView_ = new QSplitter(Qt::Horizontal, mergeSplitView_);
    mergeSplitView_->setAccessibleName(QStringLiteral("Sides and Merged Result"));
    sourceSplitView_->setAccessibleName(QStringLiteral("Local and Remote Sides"));
    localTextView_ = new MergeSourceTextView(sourceSplitView_);
    remoteTextView_ = new MergeSourceTextView(sourceSplitView_);
    localTextView_->setObjectName(QStringLiteral("localTextView"));
    localTextView_->setAccessibleName(QStringLiteral("Local Side"));
    remoteTextView_->setAccessibleName(QStringLiteral("Remote Side"));
    remoteTextView_->setObjectName(QStringLiteral("remoteTextView"));
    sourceSplitView_->addWidget(localTextView_);
    sourceSplitView_->addWidget(remoteTextView_);
    resultContainer_ = new QWidget(mergeSplitView_);
    auto* result = new QVBoxLayout(resultContainer_);
    result->setContentsMargins(0, 0, 0, 0);
    result->setSpacing(2);
    resolvedLabel_ = new QLabel(QStringLiteral("Result"), resultContainer_);
    resultTextView_ = new MergeTextView(resultContainer_);
    resultTextView_->setObjectName(QStringLiteral("resultTextView"));
    resultTextView_->setAccessibleName(QStringLiteral("Merged Result"));
    result->addWidget(resolvedLabel_);
    result->addWidget(resultTextView_, 1);
    mergeSplitView_->addWidget(sourceSplitView_);
    mergeSplitView_->addWidget(resultContainer_);
    mergeSplitView_->setStretchFactor(0, 3);
    mergeSplitView_->setStretchFactor(1, 2);
    area->addWidget(mergeSplitView_);
    root->addWidget(textArea_, 1);

    // The binary widgets sit in the same root layout as textArea_; showTextMerge and
    // showBinaryMerge decide which of them is visible.
    binaryLabel_ = new QLabel(this);
    binaryLabel_->setAlignment(Qt::AlignCenter);
    binaryLabel_->setWordWrap(true);
    binaryLabel_->hide();
    root->addWidget(binaryLabel_);
    fileMergeView_ = new FileMergeView(this);
    fileMergeView_->setObjectName(QStringLiteral("fileMergeView"));
    fileMergeView_->hide();
    root->addWidget(fileMergeView_, 1);

    textArea_->hide();
    editingAllowedLabel_->hide();
    mergeStatusLabel_->hide();
    previousButton_->hide();
    nextButton_->hide();
    resolvedLabel_->hide();

    // The casts give the braced list a single element type; without them the source panes and the
    // result pane have different pointer types and the loop does not compile.
    for (MergeTextView* view : {static_cast<MergeTextView*>(localTextView_.data()),
                                static_cast<MergeTextView*>(remoteTextView_.data()), resultTextView_.data()})
        view->setup();
    localTextView_->mergeDelegate = this;
    remoteTextView_->mergeDelegate = this;
    localTextView_->setMode(MergeConflictPart::local);
    remoteTextView_->setMode(MergeConflictPart::remote);
    resultTextView_->setMode(MergeConflictPart::merged);
    localTextView_->setShowDocumentSchemeInRuler(true);
    // Only the result pane is given an edit delegate. mergeTextViewReplace checks for this pane
    // again before it touches the model.
    resultTextView_->setResultEditable(this);

    // Both scroll bars of a pane share one guard. The lambda keeps a reference to it, so the guard
    // has to be a member that lasts as long as the connection, not a local variable.
    const auto follow = [this](MergeTextView* view, bool& guard) {
        for (QScrollBar* bar : {view->verticalScrollBar(), view->horizontalScrollBar()})
            connect(bar, &QScrollBar::valueChanged, this,
                    [this, view, &guard] { syncScrolling(view, guard); });
    };
    follow(localTextView_, leftScrollingInProgress_);
    follow(remoteTextView_, rightScrollingInProgress_);
    follow(resultTextView_, bottomScrollingInProgress_);

    connect(previousButton_, &QPushButton::clicked, this, [this] { nextChunk(false); });
    connect(nextButton_, &QPushButton::clicked, this, [this] { nextChunk(true); });
    connect(layoutButton_, &QPushButton::clicked, this, [this] { switchLayout(); });

    setTabWidth(tabWidth_);
    // With the horizontal setting the next call returns at once, since the result container was
    // built into the outer splitter; with the vertical one it moves the container into the source
    // row.
    orientation_ = UserDefaults::standard().value(Settings::mergerLayoutOrientation);
    applyLayoutOrientation();
}

MergerContentController::~MergerContentController() {
    // The panes go before the base class's children are deleted; their delegates must not fire then.
    localTextView_->mergeDelegate = nullptr;
    remoteTextView_->mergeDelegate = nullptr;
    resultTextView_->setResultEditable(nullptr);
}

void MergerContentController::showRevisions(const RepositoryState& repositoryState) {
    allRemoteCheckbox_->setGitPoint(repositoryState.remoteGitPoint());
    allLocalCheckbox_->setGitPoint(repositoryState.localGitPoint());
}

void MergerContentController::showCommits(const std::optional<CommitSummary>& remote,
                                          const std::optional<CommitSummary>& local) {
    allRemoteCheckbox_->setCommit(remote);
    allLocalCheckbox_->setCommit(local);
}

// Ends with a full refill, so the conflict has to be set beforehand. The first such refill also
// scrolls to the first conflict.
void MergerContentController::showTextMerge() {
    textArea_->show();
    binaryLabel_->hide();
    fileMergeView_->hide();
    editingAllowedLabel_->show();
    mergeStatusLabel_->show();
    previousButton_->show();
    nextButton_->show();
    layoutButton_->show();
    applyTextSettings(true);
}

void MergerContentController::showBinaryMerge(const QString& description) {
    textArea_->hide();
    layoutButton_->hide();
    binaryLabel_->setText(description);
    binaryLabel_->show();
    fileMergeView_->show();
}

// Zero and negative widths fall back to 4. The stop distance is measured with each pane's own
// font: with a space 7 pixels wide, a width of 4 puts the stops 28 pixels apart. It is a pixel
// value, so a later font change needs another call.
void MergerContentController::setTabWidth(int width) {
    tabWidth_ = width > 0 ? width : 4;
    for (MergeTextView* view : {static_cast<MergeTextView*>(localTextView_.data()),
                                static_cast<MergeTextView*>(remoteTextView_.data()), resultTextView_.data()})
        view->setTabStopDistance(tabWidth_ * QFontMetricsF(view->font()).horizontalAdvance(QLatin1Char(' ')));
}

// The one way from the model to the panes; whatever changes the model calls it afterwards. Pass
// true when lines may have been added, removed or chosen, so that the panes also renumber and
// recolour; false is enough for an edit within one line.
void MergerContentController::applyTextSettings(bool lineStructureChanged) {
    if (!mergeConflict)
        return;
    // All three presentations are built before any pane is touched, so they describe the same
    // state of the model.
    auto remote =
        std::make_shared<const MergeConflictView>(createView(mergeConflict, MergeConflictPart::remote, true));
    auto local =
        std::make_shared<const MergeConflictView>(createView(mergeConflict, MergeConflictPart::local, true));
    auto merged =
        std::make_shared<const MergeConflictView>(createView(mergeConflict, MergeConflictPart::merged, true));
    // Filling a pane can make it report changes. While this flag is set mergeTextViewReplace
    // refuses them, so a refill cannot write back into the model or start another refill.
    updateInProgress_ = true;
    remoteTextView_->setMergeConflictView(std::move(remote), lineStructureChanged);
    localTextView_->setMergeConflictView(std::move(local), lineStructureChanged);
    resultTextView_->setMergeConflictView(std::move(merged), lineStructureChanged);
    updateInProgress_ = false;
    updateMergeStatus();
    // Only the first fill jumps to a conflict. Without the flag every choice or keystroke would
    // send the user back to the first one.
    if (!loaded_) {
        loaded_ = true;
        scrollToFirstConflict();
    }
    // Called after each refill, including those caused by typing in the result, and after the
    // status label is up to date.
    if (selectionChanged)
        selectionChanged();
}

// The first row of the chunk goes straight into the scroll bar, which therefore has to count in
// rows. The other panes come along through syncScrolling.
void MergerContentController::scrollToFirstConflict() {
    const auto& view = localTextView_->mergeConflictView();
    if (!view)
        return;
    for (const MergeConflictView::Chunk& chunk : view->chunks) {
        if (conflictOf(chunk.origin)) {
            localTextView_->verticalScrollBar()->setValue(static_cast<int>(chunk.lineRange.lowerBound));
            return;
        }
    }
}

// Without a model, or without conflicts, both counts are 0 and the text says that all are
// resolved. Otherwise the noun follows the resolved count, not the total: 1 of 3 gives "Resolved 1
// conflict of 3", 2 of 3 gives "Resolved 2 conflicts of 3".
QString MergerContentController::mergeStatusDescription() const {
    int64_t total = 0;
    int64_t resolved = 0;
    if (mergeConflict) {
        for (const auto& chunk : mergeConflict->chunks) {
            if (const auto conflict = conflictOf(chunk)) {
                ++total;
                resolved += conflict->isResolved() ? 1 : 0;
            }
        }
    }
    if (resolved == total)
        return QStringLiteral("All conflicts resolved");
    return QStringLiteral("Resolved %1 %2 of %3")
        .arg(resolved)
        .arg(resolved == 1 ? QStringLiteral("conflict") : QStringLiteral("conflicts"))
        .arg(total);
}

// Counts in the same way as mergeStatusDescription, which supplies the tooltip. A change to what
// counts as a conflict or as resolved has to be made in both, or the label and its tooltip
// disagree.
void MergerContentController::updateMergeStatus() {
    int64_t total = 0;
    int64_t resolved = 0;
    if (mergeConflict) {
        for (const auto& chunk : mergeConflict->chunks) {
            if (const auto conflict = conflictOf(chunk)) {
                ++total;
                resolved += conflict->isResolved() ? 1 : 0;
            }
        }
    }
    mergeStatusLabel_->setText(QStringLiteral(" %1/%2 ").arg(resolved).arg(total));
    mergeStatusLabel_->setToolTip(mergeStatusDescription());
    // Green when nothing is left to resolve, which includes 0/0; red otherwise.
    const QColor background = resolved == total ? QColor(52, 199, 89) : QColor(255, 95, 86);
    mergeStatusLabel_->setStyleSheet(
        QStringLiteral("QLabel { color: white; background-color: %1; border-radius: 5px; padding: 1px 4px; }")
            .arg(background.name()));
}

// Derives the boxes from the chosen lines. A box is ticked only if its side is chosen whole and
// nothing of the other side is: with 3 of 3 local lines and 1 remote line chosen, both boxes are
// clear. The "all" flags start true, so a side that has no lines in the conflicts counts as chosen
// whole.
void MergerContentController::updateSelectAllCheckboxes() {
    bool localAll = true;
    bool localAny = false;
    bool remoteAll = true;
    bool remoteAny = false;
    if (mergeConflict) {
        for (const auto& chunk : mergeConflict->chunks) {
            const auto conflict = conflictOf(chunk);
            if (!conflict)
                continue;
            for (const auto& line : conflict->localLines()) {
                localAll = localAll && line->isSelected();
                localAny = localAny || line->isSelected();
            }
            for (const auto& line : conflict->remoteLines()) {
                remoteAll = remoteAll && line->isSelected();
                remoteAny = remoteAny || line->isSelected();
            }
        }
    }
    allLocalCheckbox_->setState(localAll && !remoteAny ? Qt::Checked : Qt::Unchecked);
    allRemoteCheckbox_->setState(remoteAll && !localAny ? Qt::Checked : Qt::Unchecked);
}

// Common end of the four line and chunk handlers, called once the model has changed. Choosing
// lines changes which lines the result has, hence the full refill.
void MergerContentController::selectionDidChange() {
    applyTextSettings(true);
    updateSelectAllCheckboxes();
    TARN_LOG_INFO("{}", mergeStatusDescription().toStdString());
}

void MergerContentController::mergeTextViewAddLine(MergeTextView&, const MergeConflictView::Line& line) {
    TARN_LOG_INFO("Row added: {}", line.lineNumber);
    const auto selectable = std::dynamic_pointer_cast<MergeConflict::SelectableLine>(line.origin);
    // A line whose origin cannot be chosen ends here, without a refill.
    if (!selectable)
        return;
    selectable->select();
    // The refill replaces the panes' presentations, and line may belong to one of them, so it must
    // not be used after this call.
    selectionDidChange();
}

void MergerContentController::mergeTextViewRemoveLine(MergeTextView&, const MergeConflictView::Line& line) {
    TARN_LOG_INFO("Row removed: {}", line.lineNumber);
    const auto selectable = std::dynamic_pointer_cast<MergeConflict::SelectableLine>(line.origin);
    if (!selectable)
        return;
    if (selectable->isSelected())
        selectable->deselect();
    selectionDidChange();
}

// The presented chunk carries all that is needed to choose its lines, so the pane argument is
// unused. As with a single line, chunk is read before the refill and not after it.
void MergerContentController::mergeTextViewAddChunk(MergeTextView&, const MergeConflictView::Chunk& chunk) {
    TARN_LOG_INFO("Chunk added: {}", rangeText(chunk.lineRange).toStdString());
    chunk.selectAll();
    selectionDidChange();
}

void MergerContentController::mergeTextViewRemoveChunk(MergeTextView&,
                                                       const MergeConflictView::Chunk& chunk) {
    TARN_LOG_INFO("Chunk removed: {}", rangeText(chunk.lineRange).toStdString());
    chunk.deselectAll();
    selectionDidChange();
}

// The controller is the delegate of both boxes and tells them apart by address.
void MergerContentController::selectAllCheckboxChanged(MergerSelectAllCheckbox& checkbox) {
    if (&checkbox == allRemoteCheckbox_.data())
        selectAllLines(MergeConflictPart::remote);
    else if (&checkbox == allLocalCheckbox_.data())
        selectAllLines(MergeConflictPart::local);
}

// Takes one side whole, or clears the choice, according to the state its box already has when this
// is called. For text the model is changed first and the boxes are then recomputed from it; for
// binary the boxes themselves are the result.
void MergerContentController::selectAllLines(MergeConflictPart side) {
    if (!mergeMode)
        return;
    MergerSelectAllCheckbox* own = side == MergeConflictPart::remote ? allRemoteCheckbox_ : allLocalCheckbox_;
    MergerSelectAllCheckbox* other =
        side == MergeConflictPart::remote ? allLocalCheckbox_ : allRemoteCheckbox_;
    const bool on = own->state() == Qt::Checked;
    // There are no lines to choose here, so the two boxes hold the answer. Ticking one clears the
    // other, so both sides are not taken together; clearing one leaves the other as it is.
    if (*mergeMode == MergeMode::binary) {
        own->setState(on ? Qt::Checked : Qt::Unchecked);
        if (on)
            other->setState(Qt::Unchecked);
        if (selectionChanged)
            selectionChanged();
        return;
    }
    if (!mergeConflict)
        return;
    for (const auto& chunk : mergeConflict->chunks) {
        const auto conflict = conflictOf(chunk);
        if (!conflict)
            continue;
        // Runs for ticking and clearing alike. When the box was cleared nothing more happens to
        // the conflict; when it was ticked, the side's lines are chosen anew, so earlier picks in
        // the conflict do not remain beside them.
        conflict->unselectAll();
        if (!on)
            continue;
        for (const auto& line : conflict->lines(side)) {
            if (!line->isSelected())
                line->select();
        }
    }
    localTextView_->updateRuler();
    remoteTextView_->updateRuler();
    applyTextSettings(true);
    updateSelectAllCheckboxes();
}

// Applies an edit from the result pane to the model. The pane does not change its own text, so the
// edit becomes visible only through the refill, after which the caret is put behind the new text.
// Edits during a refill, from another pane or touching an alignment row are refused.
void MergerContentController::mergeTextViewReplace(MergeTextView& view, int64_t location, int64_t length,
                                                   const QString& text) {
    if (updateInProgress_) {
        TARN_LOG_WARNING("mergeTextView: request to update text, while update in progress");
        return;
    }
    // This is a copy of the shared pointer, not a reference: it keeps the old presentation alive
    // while the refill below gives the pane a new one.
    const auto presentation = view.mergeConflictView();
    if (!presentation || &view != resultTextView_.data())
        return;
    // Alignment rows exist only in the presentation to keep the panes level and have no text in
    // the model, so an edit that touches one is dropped as a whole.
    if (presentation->intersectsAlignmentLine(location, location + length)) {
        TARN_LOG_WARNING("skip service line edit");
        QApplication::beep();
        return;
    }
    const bool changeContainsNewlines =
        text.contains(QLatin1Char('\n')) || presentation->lines(location, location + length).size() > 1;
    TARN_LOG_INFO("Replace {{{}, {}}} with '{}'. changeContainsNewlines: {}", location, length,
                  text.toStdString(), changeContainsNewlines ? "true" : "false");
    // The replacement goes through the presentation, which knows the positions the pane speaks of,
    // into the model; the refill then shows what the model made of it.
    presentation->replace(location, location + length, text);
    applyTextSettings(changeContainsNewlines);
    // An edit the model could not take leaves a shorter text: the caret stays within it, not at its top.
    const int64_t caret = std::min<int64_t>(location + text.size(), resultTextView_->codeText().size());
    // An empty selection places the caret. Three characters put in at 10 leave it at 13; if the
    // refilled text is only 12 long, it goes to 12.
    resultTextView_->setSelection(caret, caret);
}

// Copies the scroll position of the pane that moved to the other two. guard is the flag of that
// pane, but the test looks at all three flags, because the echo arrives with the flag of the pane
// that follows.
void MergerContentController::syncScrolling(MergeTextView* source, bool& guard) {
    // A pane that follows another reports its own scrolling too; that must not travel back.
    if (leftScrollingInProgress_ || rightScrollingInProgress_ || bottomScrollingInProgress_)
        return;
    // Say the local pane scrolls: its flag is set, setValue on the remote bar emits valueChanged
    // at once, and the nested call sees the local flag and returns. The flag must therefore stay
    // set until both panes have been moved.
    guard = true;
    for (MergeTextView* view :
         {static_cast<MergeTextView*>(localTextView_.data()),
          static_cast<MergeTextView*>(remoteTextView_.data()), resultTextView_.data()}) {
        if (view == source)
            continue;
        // A scroll bar limits the value to its own range, so a pane with less to scroll stops at
        // its end.
        view->verticalScrollBar()->setValue(source->verticalScrollBar()->value());
        view->horizontalScrollBar()->setValue(source->horizontalScrollBar()->value());
    }
    guard = false;
}

// Searches the local pane's chunks for the nearest conflict beyond the visible part and scrolls
// there; the other panes follow through syncScrolling. With none in that direction nothing moves,
// and the search does not wrap round.
void MergerContentController::nextChunk(bool forward) {
    const auto& view = localTextView_->mergeConflictView();
    const auto lines = localTextView_->visibleLines();
    if (!view || lines.empty())
        return;
    // The window is turned into text positions because chunk.range is compared in those;
    // lineRange, in rows, is used for the scrolling at the end.
    const int64_t start = localTextView_->positionOfRow(lines.front().line);
    const int64_t end = localTextView_->positionOfRow(lines.back().line + 1);
    const MergeConflictView::Chunk* found = nullptr;
    if (!forward) {
        // Walks from the last chunk up, so the first match is the one closest above the window.
        // With positions 100 to 200 visible, a conflict at 40 to 60 is taken, one at 150 to 160 is
        // skipped because it starts in view, and one at 90 to 120 because it reaches across the
        // top edge.
        for (auto chunk = view->chunks.rbegin(); chunk != view->chunks.rend(); ++chunk) {
            const int64_t lower = chunk->range.lowerBound;
            const int64_t upper = chunk->range.upperBound;
            if (conflictOf(chunk->origin) && lower <= end && upper <= end &&
                !(lower >= start && lower < end) && !(lower <= start && start < upper)) {
                found = &*chunk;
                break;
            }
        }
    } else {
        // Takes the first conflict that starts at or after the end of the window. With 100 to 200
        // visible, one starting at 200 is taken, while one at 180 to 230 is skipped because its
        // start is already in view.
        for (const MergeConflictView::Chunk& chunk : view->chunks) {
            if (conflictOf(chunk.origin) && chunk.range.upperBound >= start &&
                chunk.range.lowerBound > start && chunk.range.lowerBound >= end) {
                found = &chunk;
                break;
            }
        }
    }
    if (found)
        localTextView_->verticalScrollBar()->setValue(static_cast<int>(found->lineRange.lowerBound));
}

// Flips the stored setting rather than orientation_, applies the new layout and then stores it, so
// that the next window starts with it.
void MergerContentController::switchLayout() {
    UserDefaults& defaults = UserDefaults::standard();
    orientation_ = defaults.value(Settings::mergerLayoutOrientation) == MergerLayoutOrientation::vertical
                       ? MergerLayoutOrientation::horizontal
                       : MergerLayoutOrientation::vertical;
    applyLayoutOrientation();
    defaults.set(Settings::mergerLayoutOrientation, orientation_);
}

// The values name the arrangement in a way that is easy to misread: horizontal puts the result
// below the sources, vertical makes it a third column beside them. The container's current parent
// tells which layout is in effect, so a repeated call changes nothing and keeps the sizes the user
// has dragged.
void MergerContentController::applyLayoutOrientation() {
    if (orientation_ == MergerLayoutOrientation::horizontal) {
        if (resultContainer_->parentWidget() == mergeSplitView_.data())
            return;
        layoutButton_->setIcon(NamedImage::image(QStringLiteral("MergerVertical")));
        // Adding the container to a splitter also takes it out of the other one, and it lands
        // last, below the sources.
        mergeSplitView_->addWidget(resultContainer_);
        const int height = mergeSplitView_->height();
        // The result gets 200 pixels and the sources the rest: a height of 600 is split into 400
        // and 200. The lower limit of 1 keeps the first size positive while the splitter is still
        // small or not yet laid out.
        mergeSplitView_->setSizes({std::max(height - 200, 1), 200});
        // Takes back the hidden scroll bar of the column layout; the label goes too, since it is
        // shown only above the column.
        resultTextView_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        resolvedLabel_->hide();
        return;
    }
    if (resultContainer_->parentWidget() == sourceSplitView_.data())
        return;
    layoutButton_->setIcon(NamedImage::image(QStringLiteral("MergerHorizontal")));
    // Appended last, so the column stands to the right of the remote pane.
    sourceSplitView_->addWidget(resultContainer_);
    // The result column is as wide as each source pane.
    const int width = std::max(sourceSplitView_->width() / 3, 1);
    sourceSplitView_->setSizes({width, width, width});
    // The column scrolls with the source panes beside it; a scroll bar of its own would only repeat theirs.
    resultTextView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    resolvedLabel_->show();
}
