/*
 * Builds everything a diff view shows from one VisualPatch and keeps it in step with the palette,
 * the view mode and the syntax setting. An assigned patch flows through applyVisualPatch(), which
 * sets the text first, because the backgrounds, the per-line table and the syntax ranges are all
 * positions in that text. Line backgrounds are stored in the document as block formats, while
 * changed words and service lines are looked up each time a block's decorations are asked for. The
 * scrolling methods turn pixels or characters into scroll bar values counted in screen lines, and
 * put off the work while the viewport has no size.
 */
#include "UI/Diff/DiffTextView.h"

#include <algorithm>
#include <cmath>
#include <span>

#include <QEvent>
#include <QScrollBar>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTimer>

#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/DiffTextAttributes.h"
#include "Services/Theme.h"
#include "UI/Diff/DiffDocumentSchemeView.h"
#include "UI/Diff/DiffLineNumberRulerView.h"

namespace {

using Attribute = VisualPatch::Attribute;

// Splits the attribute runs between two mechanisms: these kinds become block formats in
// applyLineBackgrounds(), the rest go into attributeTable_. Both sides ask this function, so no
// run is handled twice.
bool isLineBackground(Attribute attribute) {
    return attribute == Attribute::removedLine || attribute == Attribute::addedLine ||
           attribute == Attribute::alignmentLine;
}

} // namespace

DiffTextView::DiffTextView(QWidget* parent)
    : CodeTextView(parent) {
    setAccessibleName(QStringLiteral("Diff"));
}

DiffTextView::~DiffTextView() {
    // The observer's callback captures this and reads the patch, so it is dropped before any
    // member is destroyed.
    syntaxObserver_.reset();
}

void DiffTextView::setup() {
    // A second call would create another change map and repeat the base setup.
    if (isSetUp())
        return;
    // Starts as a hidden child of the text view; updateDocumentSchemePlacement() later moves it
    // onto the scroll bar if wanted.
    schemeView_ = new DiffDocumentSchemeView(this);
    schemeView_->hide();
    // A diff's lines are spaced apart a little, and never lower than a line of the default font.
    setLineSpacing(lineSpacing, minimumLineHeight);
    CodeTextView::setup();
    syntaxObserver_ = UserDefaults::standard().observe(
        Settings::disableSyntaxHighlighting, [this](const Notification&) { updateSyntaxHighlighting(); });
}

void DiffTextView::setupRuler() {
    installRuler(new DiffLineNumberRulerView(this, this));
}

// Null when there is no ruler or it is of another type, which is why callers test the result
// before use.
DiffLineNumberRulerView* DiffTextView::diffLineNumberRuler() const {
    return dynamic_cast<DiffLineNumberRulerView*>(lineNumberRuler());
}

void DiffTextView::setVisualPatch(std::shared_ptr<const VisualPatch> patch) {
    visualPatch_ = std::move(patch);
    applyVisualPatch();
    visualPatchDidChange();
}

// The binary search relies on linesWithoutLineBreak being sorted in ascending order. Without a
// patch the answer is true for each line.
bool DiffTextView::endsWithLineBreak(int64_t line) const {
    return !visualPatch_ || !std::binary_search(visualPatch_->linesWithoutLineBreak.begin(),
                                                visualPatch_->linesWithoutLineBreak.end(), line);
}

void DiffTextView::applyVisualPatch() {
    setCodeText(visualPatch_ ? visualPatch_->string : QString());
    applyLineBackgrounds();

    // Kinds are narrowed to uint8_t for the table; lineDecorations() casts them back to Attribute.
    std::vector<std::pair<CharRange, uint8_t>> painted;
    if (visualPatch_) {
        painted.reserve(visualPatch_->attributes.size());
        for (const VisualPatch::AttributeRun& run : visualPatch_->attributes) {
            if (!isLineBackground(run.attribute))
                painted.emplace_back(run.range, static_cast<uint8_t>(run.attribute));
        }
    }
    attributeTable_ = painted.empty() ? LineFormatTable()
                                      : LineFormatTable(LineFormatTable::lineStarts(codeText()), painted);

    updateLineNumbers();
    // Null until setup() has run. The patch is handed over before makeBlocks(), which is called on
    // the map itself and takes no argument.
    if (schemeView_) {
        schemeView_->visualPatch = visualPatch_;
        schemeView_->blocks = schemeView_->makeBlocks();
        schemeView_->update();
    }
    updateSyntaxHighlighting();
}

// Writes the backgrounds into the document. Setting a block format again overwrites the earlier
// one, so changeEvent() can call this repeatedly for the same patch.
void DiffTextView::applyLineBackgrounds() {
    if (!visualPatch_)
        return;
    const Theme& theme = Theme::shared();
    const QPalette& colors = palette();
    QTextCursor cursor(document());
    // Groups the format changes into one edit, so the document reports them once at the end and
    // not run by run.
    cursor.beginEditBlock();
    const int64_t length = codeText().size();
    const auto& runs = visualPatch_->attributes;
    for (size_t index = 0; index < runs.size();) {
        const VisualPatch::AttributeRun& run = runs[index];
        // Word and service runs are skipped here, and so are empty runs, for which upper - 1 would
        // lie before the start.
        if (!isLineBackground(run.attribute) || run.range.isEmpty()) {
            ++index;
            continue;
        }
        // Neighbouring lines of one kind take one format change.
        int64_t upper = run.range.upperBound;
        size_t next = index + 1;
        // Only runs that touch and are next to each other in the list merge. Added runs [10, 20)
        // and [20, 35) give upper = 35 and a single change, whereas a word run listed between them
        // ends the merge.
        while (next < runs.size() && runs[next].attribute == run.attribute &&
               runs[next].range.lowerBound == upper) {
            upper = runs[next].range.upperBound;
            ++next;
        }
        // Clamping keeps both cursor positions inside the document. For the merged run [10, 35)
        // the selection goes from 10 to 34; if the text had only 30 characters, it would end at
        // 30. A selection up to 35 would reach into the following block and colour that line too.
        const int64_t first = std::clamp<int64_t>(run.range.lowerBound, 0, length);
        // The last character of the run is the line feed of its last line, which lies in that line's block.
        const int64_t last = std::clamp<int64_t>(upper - 1, first, length);
        QTextBlockFormat format;
        format.setBackground(DiffTextAttributes::format(run.attribute, theme, colors).background());
        cursor.setPosition(static_cast<int>(first));
        cursor.setPosition(static_cast<int>(last), QTextCursor::KeepAnchor);
        cursor.setBlockFormat(format);
        // Continues after the last merged run, not merely after the current one.
        index = next;
    }
    cursor.endEditBlock();
}

// A null patch passes nullptr to the map. The map is updated before the ruler measures itself,
// since the ruler's width depends on the numbers it has to show.
void DiffTextView::updateLineNumbers() {
    lineNumbers_.update(visualPatch_ ? &visualPatch_->visualDiff : nullptr);
    if (DiffLineNumberRulerView* ruler = diffLineNumberRuler()) {
        ruler->needsUpdateRulerThickness = true;
        ruler->updateRulerThickness();
    }
    updateRuler();
}

// Only passes the mode on; the text stays as it is, so a patch built for the new layout has to be
// assigned separately.
void DiffTextView::setViewMode(DiffViewMode mode) {
    viewMode_ = mode;
    if (DiffLineNumberRulerView* ruler = diffLineNumberRuler()) {
        ruler->mode = mode;
        ruler->needsUpdateRulerThickness = true;
        ruler->updateRulerThickness();
        ruler->update();
    }
    if (schemeView_) {
        schemeView_->mode = mode;
        schemeView_->update();
    }
}

void DiffTextView::updateDocumentSchemePlacement() {
    if (!schemeView_)
        return;
    QScrollBar* bar = verticalScrollBar();
    if (showDocumentSchemeInRuler && bar) {
        // Reparenting and installing the filter happen once per move, while the geometry below is
        // refreshed on each call.
        if (schemeView_->parentWidget() != bar) {
            schemeView_->setParent(bar);
            bar->installEventFilter(this);
        }
        schemeView_->setGeometry(bar->rect());
        // Qt hides a widget when its parent changes, so it has to be shown again explicitly.
        schemeView_->show();
        schemeView_->raise();
        return;
    }
    // Has to run before setParent() below, because the parent is the only record that the filter
    // was installed.
    if (bar && schemeView_->parentWidget() == bar)
        bar->removeEventFilter(this);
    schemeView_->hide();
    schemeView_->setParent(this);
}

// Keeps the change map as large as the scroll bar it covers. The event is not consumed, so the
// base class and the bar still get it.
bool DiffTextView::eventFilter(QObject* watched, QEvent* event) {
    if (schemeView_ && watched == verticalScrollBar() && watched == schemeView_->parentWidget() &&
        event->type() == QEvent::Resize)
        schemeView_->setGeometry(verticalScrollBar()->rect());
    return CodeTextView::eventFilter(watched, event);
}

void DiffTextView::scrollTo(double offsetY) {
    // The timer has this view as its context object, so Qt drops the call if the view is destroyed
    // first.
    if (viewport()->size().isEmpty()) {
        // Not laid out yet: once, when the event loop comes back, if the view still exists.
        QTimer::singleShot(0, this, [this, offsetY] { scrollNow(offsetY); });
        return;
    }
    scrollNow(offsetY);
}

// Rounds down to a whole line: with a line height of 17, an offset of 40 gives 2. Negative offsets
// count as 0, and without a line height nothing moves.
void DiffTextView::scrollNow(double offsetY) {
    const double height = lineHeight();
    if (height <= 0)
        return;
    // The view scrolls by whole screen lines.
    verticalScrollBar()->setValue(static_cast<int>(std::floor(std::max(offsetY, 0.0) / height)));
    viewport()->update();
}

void DiffTextView::scrollToCharacter(int64_t character, double offsetY) {
    if (viewport()->size().isEmpty()) {
        QTimer::singleShot(0, this, [this, character, offsetY] { scrollToCharacterNow(character, offsetY); });
        return;
    }
    scrollToCharacterNow(character, offsetY);
}

std::optional<int> DiffTextView::lineValueOf(int64_t character, double offsetY) const {
    const QTextBlock block = document()->findBlock(static_cast<int>(std::max<int64_t>(character, 0)));
    if (!block.isValid())
        return std::nullopt;
    const double height = lineHeight();
    // The vertical scroll bar counts screen lines; a wrapped block takes several.
    const int lines = height > 0 ? static_cast<int>(std::floor(std::max(offsetY, 0.0) / height)) : 0;
    return block.firstLineNumber() + lines;
}

void DiffTextView::scrollToCharacterNow(int64_t character, double offsetY) {
    const std::optional<int> value = lineValueOf(character, offsetY);
    if (!value)
        return;
    // A running glide would overwrite the new position at its next step.
    if (glide_)
        glide_->stop();
    verticalScrollBar()->setValue(*value);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

// Without a valid line or a viewport size there is nothing to animate, so the plain jump, with its
// own deferral, takes over.
void DiffTextView::glideToCharacter(int64_t character) {
    const std::optional<int> value = lineValueOf(character, 0);
    if (!value || viewport()->size().isEmpty()) {
        scrollToCharacter(character);
        return;
    }
    // Stopping also schedules the old animation for deletion, as it was started with
    // DeleteWhenStopped; glide_ is a QPointer and never dangles.
    if (glide_)
        glide_->stop();
    horizontalScrollBar()->setValue(0);
    glideTarget_ = character;
    glide_ = new QPropertyAnimation(verticalScrollBar(), "value", this);
    glide_->setDuration(300);
    glide_->setEasingCurve(QEasingCurve::InOutQuad);
    // Starts from wherever the bar is now, so interrupting a glide causes no jump.
    glide_->setStartValue(verticalScrollBar()->value());
    // Near the end of the text the wanted line may lie beyond the bar's range. With a maximum of
    // 80 and a target of 95, the bar would hit its end early and lose the slow finish.
    glide_->setEndValue(std::min(*value, verticalScrollBar()->maximum()));
    glide_->start(QAbstractAnimation::DeleteWhenStopped);
}

// During a glide the visible character is only a point on the way. Answering with the target lets
// two quick steps advance two changes.
int64_t DiffTextView::navigationPosition() const {
    if (glide_ && glide_->state() == QAbstractAnimation::Running)
        return glideTarget_;
    return firstVisibleCharacter().first;
}

void DiffTextView::savePosition(DiffTextViewScrollPositionCache& cache) const {
    if (!visualPatch_)
        return;
    const auto [character, offsetY] = firstVisibleCharacter();
    cache.savePosition(visualPatch_->visualDiff, character, offsetY);
}

void DiffTextView::restorePosition(DiffTextViewScrollPositionCache& cache) {
    if (!visualPatch_)
        return;
    const DiffTextViewScrollPositionCache::Target target = cache.restoreTarget(visualPatch_->visualDiff);
    scrollToCharacter(target.character, target.offsetY);
}

// Called after each patch and each change of the setting. It returns early, leaving the colours
// alone, when there is no patch, no diff node or no path to choose a grammar by.
void DiffTextView::updateSyntaxHighlighting() {
    if (!visualPatch_)
        return;
    const std::shared_ptr<const Diff>& diff = visualPatch_->visualDiff.node;
    if (!diff)
        return;
    const std::optional<QString>& path = diff->oldFilepath() ? diff->oldFilepath() : diff->newFilepath();
    if (!path)
        return;
    if (UserDefaults::standard().value(Settings::disableSyntaxHighlighting) || diff->isMinified()) {
        clearSyntaxHighlighting();
        return;
    }
    // The hunk bodies only: never the file and hunk header lines.
    std::vector<CharRange> ranges;
    ranges.reserve(visualPatch_->visualDiff.visualChunks.size());
    for (const VisualChunk& chunk : visualPatch_->visualDiff.visualChunks)
        ranges.push_back(chunk.innerCharRange);
    highlight(*path, ranges);
}

void DiffTextView::lineDecorations(const QTextBlock& block, std::vector<TextDecoration>& decorations) const {
    const Theme& theme = Theme::shared();
    const QPalette& colors = palette();
    // The table is indexed by block number, which works because each display line is exactly one
    // block.
    const std::span<const LineFormatTable::Span> spans = attributeTable_.line(block.blockNumber());
    for (const LineFormatTable::Span& span : spans) {
        const auto attribute = static_cast<Attribute>(span.kind);
        if (attribute == Attribute::removedRange || attribute == Attribute::addedRange)
            decorations.push_back(
                TextDecoration{span.start, span.length,
                               DiffTextAttributes::format(attribute, theme, colors).background().color(),
                               TextDecoration::Kind::background});
    }
    // The base class adds its decorations between the two loops, so word backgrounds precede them
    // and service colours follow.
    CodeTextView::lineDecorations(block, decorations);
    // The service lines' colour comes last: a note line inside a hunk body is no code.
    for (const LineFormatTable::Span& span : spans) {
        const auto attribute = static_cast<Attribute>(span.kind);
        if (attribute == Attribute::serviceLine)
            decorations.push_back(
                TextDecoration{span.start, span.length,
                               DiffTextAttributes::format(attribute, theme, colors).foreground().color(),
                               TextDecoration::Kind::foreground});
    }
}

// Only the block formats hold stored colours and need rewriting; lineDecorations() reads theme and
// palette afresh on each call.
void DiffTextView::changeEvent(QEvent* event) {
    CodeTextView::changeEvent(event);
    // The line backgrounds are colours of the appearance in use.
    if (event->type() == QEvent::PaletteChange)
        applyLineBackgrounds();
}
