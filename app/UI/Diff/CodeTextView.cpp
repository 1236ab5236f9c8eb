/*
 * Shows code in a plain text widget whose blocks are painted here: line background, matches,
 * selection, invisibles and, last, the coloured text. setCodeText() keeps the original text beside
 * a displayed copy of equal length, so one position is valid in both. Highlighting runs on a
 * worker pool and returns to the main thread as a table of lines, which is taken only while its
 * generation is still the current one. Searching is shared between the view's own bar and a host
 * that searches for it, and the finder reports to both through matchesChanged().
 */
#include "UI/Diff/CodeTextView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QRegion>
#include <QScrollBar>
#include <QTextLayout>
#include <QThreadPool>
#include <QWheelEvent>

#include "Controls/ThemedTextView.h"
#include "Extensions/Bt/SyntaxHighlight.h"
#include "Platform/Log.h"
#include "Platform/MainThread.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/PreferencesStore.h"
#include "Services/Theme.h"
#include "UI/Diff/FindBar.h"
#include "UI/Diff/LineNumberRulerView.h"
#include "UI/Diff/ScrollTopShadowView.h"
#include "UI/Diff/TextFinder.h"

namespace {

// The width of a tab, in spaces of the view's font.
constexpr int tabWidthInSpaces = 4;

// One worker pool for every view's highlighting: the answers are small, the work is the library's. The
// application waits for it as it ends, so that no highlighting is still running (and posting its answer)
// while the application goes away.
QThreadPool& syntaxHighlightingQueue() {
    // Created at first use and never deleted, so no destructor of a static object waits for
    // threads. The post routine calls this function again only as the application object goes,
    // when the pointer is long set.
    static QThreadPool* pool = [] {
        auto* created = new QThreadPool;
        created->setMaxThreadCount(2);
        qAddPostRoutine([] { syntaxHighlightingQueue().waitForDone(); });
        return created;
    }();
    return *pool;
}

// The library's tokens of text as a table of its lines; none when the library failed (logged, except for
// a path without a grammar).
std::optional<LineFormatTable> highlightedLines(const QString& path, const QString& text,
                                                const std::optional<std::vector<CharRange>>& ranges) {
    const GitResult<std::vector<SyntaxToken>> tokens = syntaxHighlightTokens(path, text, ranges);
    if (!tokens) {
        if (tokens.error().kind() != ResultError::Kind::notFound)
            TARN_LOG_ERROR("Syntax highlighting of {} failed: {}", path, tokens.error().description());
        // No value, unlike an empty table, lets highlight() keep the colours already on screen.
        return std::nullopt;
    }
    std::vector<std::pair<CharRange, uint8_t>> ranged;
    ranged.reserve(tokens->size());
    for (const SyntaxToken& token : *tokens)
        ranged.emplace_back(token.range, static_cast<uint8_t>(token.tokenClass));
    // The line starts come from the same text as the tokens. The table's lines must agree with the
    // document's block numbers, by which lineDecorations() looks them up.
    return LineFormatTable(LineFormatTable::lineStarts(text), ranged);
}

// The table keeps a token's class as a bare byte, turned back here. A value outside the cases gets
// the plain text colour. Colours are looked up while painting, so a theme change needs a repaint
// and no new highlighting.
const ThemeColor& syntaxColor(uint8_t tokenClass) {
    const Theme& theme = Theme::shared();
    switch (static_cast<SyntaxToken::Class>(tokenClass)) {
    case SyntaxToken::Class::comment:
        return theme.syntaxColorComment;
    case SyntaxToken::Class::string:
        return theme.syntaxColorString;
    case SyntaxToken::Class::keyword:
        return theme.syntaxColorKeyword;
    case SyntaxToken::Class::type:
        return theme.syntaxColorType;
    case SyntaxToken::Class::command:
        return theme.syntaxColorCommand;
    case SyntaxToken::Class::attribute:
        return theme.syntaxColorAttribute;
    case SyntaxToken::Class::variable:
        return theme.syntaxColorVariable;
    case SyntaxToken::Class::value:
        return theme.syntaxColorValue;
    case SyntaxToken::Class::number:
        return theme.syntaxColorNumber;
    }
    return theme.codeTextColor;
}

// Calls rect(r) for the part of [start, end) (positions in layout's text) on each screen line of layout,
// placed at origin.
template <typename Rect>
void forEachLineRect(const QTextLayout& layout, const QPointF& origin, int start, int end, Rect rect) {
    // A range over a wrapped line gives one rectangle per screen line: with lines [0, 80) and [80,
    // 120), the range [70, 90) gives 70 to 80 and 80 to 90. An empty range gives none, and a start
    // before the block is cut to the line's.
    for (int index = 0; index < layout.lineCount(); ++index) {
        const QTextLine line = layout.lineAt(index);
        const int lineStart = line.textStart();
        const int lineEnd = lineStart + line.textLength();
        const int from = std::max(start, lineStart);
        const int to = std::min(end, lineEnd);
        if (from >= to)
            continue;
        const double left = line.cursorToX(from);
        const double right = line.cursorToX(to);
        // In right-to-left text the x of a later position is the smaller one, hence the minimum
        // and the absolute width.
        rect(QRectF(origin.x() + std::min(left, right), origin.y() + line.y(), std::abs(right - left),
                    line.height()),
             line);
    }
}

// The plain layout with taller lines: each screen line of a block gets at least the minimum height and the
// spacing below it. The plain layout places a block's lines when it lays the block out; their places are
// set here again whenever the block's rectangle is asked for, which every painting, cursor and hit test
// does first.
class SpacedLineLayout final : public QPlainTextDocumentLayout {
public:
    SpacedLineLayout(QTextDocument* document, double spacing, double minimumLineHeight)
        : QPlainTextDocumentLayout(document)
        , spacing_(spacing)
        , minimumLineHeight_(minimumLineHeight) {}

    QRectF blockBoundingRect(const QTextBlock& block) const override {
        // The plain layout lays the block out here if it has no lines yet, so it has to be asked
        // before the lines can be moved.
        const QRectF plain = QPlainTextDocumentLayout::blockBoundingRect(block);
        QTextLayout* layout = block.isValid() ? block.layout() : nullptr;
        if (!layout || layout->lineCount() == 0 || !block.isVisible())
            return plain;
        double top = 0;
        for (int index = 0; index < layout->lineCount(); ++index) {
            QTextLine line = layout->lineAt(index);
            const double extra = std::max(0.0, minimumLineHeight_ - line.height());
            line.setPosition(QPointF(line.position().x(), top + extra));
            top += line.height() + extra + spacing_;
        }
        // The plain rectangle again, over the lines where they are now, and the last line's spacing.
        QRectF spaced = QPlainTextDocumentLayout::blockBoundingRect(block);
        spaced.setHeight(spaced.height() + spacing_);
        return spaced;
    }

private:
    double spacing_;
    double minimumLineHeight_;
};

} // namespace

// alive_ holds a pointer to the view itself; highlighting tasks keep weak pointers to it, so they
// can tell whether the view still exists.
CodeTextView::CodeTextView(QWidget* parent)
    : QPlainTextEdit(parent)
    , words_(*this, [this](const QPoint& point) { return characterIndexAt(point); })
    , alive_(std::make_shared<CodeTextView*>(this)) {
    document()->setUndoRedoEnabled(false);
    // The signal comes with scrolling as well as with repaints of the text, so the ruler's numbers
    // move along with the lines.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect&, int) { updateRuler(); });
}

CodeTextView::~CodeTextView() {
    // From here on, an answer of a highlighting task that is still running finds no view and is
    // dropped.
    alive_.reset();
}

void CodeTextView::setup() {
    // A second call must not install another ruler and shadow.
    if (setUp_)
        return;
    setUp_ = true;
    setReadOnly(true);
    // Comes after setReadOnly(), which sets interaction flags of its own and would replace these.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLayoutDirection(Qt::LeftToRight);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFont(diffFont());
    // Measured in the font set just before: with a space 8 pixels wide, a tab stop is 32 pixels.
    setTabStopDistance(QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')) * tabWidthInSpaces);
    document()->setDocumentMargin(textInset);
    QPalette colors = palette();
    const QColor selection = CodeTextViewLayoutManager::selectionColor(colors);
    // The inactive group gets the same colour, so the palette's highlight does not change when the
    // view loses the focus.
    colors.setColor(QPalette::Active, QPalette::Highlight, selection);
    colors.setColor(QPalette::Inactive, QPalette::Highlight, selection);
    setPalette(colors);
    setupRuler();
    installScrollTopShadow(this);
}

// Belongs before setup(), which puts the margin and the ruler's contentsChanged connection on the
// document the view has at that time.
void CodeTextView::setLineSpacing(double spacing, double minimumLineHeight) {
    auto* spaced = new QTextDocument(this);
    // QPlainTextEdit accepts a document only if its layout is a QPlainTextDocumentLayout, so the
    // layout is set before the document is handed over.
    spaced->setDocumentLayout(new SpacedLineLayout(spaced, spacing, minimumLineHeight));
    // The constructor turned undo off for the first document only.
    spaced->setUndoRedoEnabled(false);
    // The view's own first document goes with the replacement.
    setDocument(spaced);
}

void CodeTextView::setupRuler() {
    installRuler(new LineNumberRulerView(this, this));
}

void CodeTextView::installRuler(LineNumberRulerView* ruler) {
    // The old ruler is the context of its contentsChanged connection, so deleting it ends that
    // too. Null leaves the view without a ruler, and the left margin then falls to 0.
    delete ruler_;
    ruler_ = ruler;
    if (ruler_) {
        // Text put in by other means than setCodeText() counts too.
        connect(document(), &QTextDocument::contentsChanged, ruler_,
                [ruler = ruler_] { ruler->needsUpdateRulerThickness = true; });
        ruler_->show();
        ruler_->updateRulerThickness();
    }
    rulerThicknessChanged();
}

void CodeTextView::rulerThicknessChanged() {
    // Rounded up so that the text never starts under the ruler: a thickness of 31.2 reserves 32
    // pixels.
    const int thickness = ruler_ ? static_cast<int>(std::ceil(ruler_->ruleThickness())) : 0;
    // The margins move and resize the viewport, whose geometry placeRuler() reads, so they are set
    // first.
    setViewportMargins(thickness, findBarHeight(), 0, 0);
    placeRuler();
}

int CodeTextView::findBarHeight() const {
    return isOwnFindBarVisible() ? findBar_->sizeHint().height() : 0;
}

bool CodeTextView::isOwnFindBarVisible() const {
    // isHidden() and not isVisible(): a bar that is open inside a view not on screen at the moment
    // still counts as open and keeps its margin.
    return findBar_ && !findBar_->isHidden();
}

void CodeTextView::placeRuler() {
    // QRect::right() is the last column inside the rectangle, hence the + 1 for the bar: a
    // viewport at x 40 and 600 wide has right() 639, and from contents starting at 0 the bar
    // becomes 640 wide.
    const QRect contents = contentsRect();
    const int barHeight = findBarHeight();
    // Over the ruler and the text, beside the vertical scroll bar (which runs the whole height).
    if (isOwnFindBarVisible())
        findBar_->setGeometry(contents.left(), contents.top(),
                              viewport()->geometry().right() + 1 - contents.left(), barHeight);
    if (!ruler_)
        return;
    // The ruler starts below the bar and is as high as the viewport, so that y values of the
    // viewport hold in the ruler too.
    ruler_->setGeometry(contents.left(), contents.top() + barHeight,
                        static_cast<int>(std::ceil(ruler_->ruleThickness())), viewport()->height());
    ruler_->update();
}

void CodeTextView::updateRuler() {
    if (ruler_)
        ruler_->update();
}

// One unit is replaced by one unit, so positions stay those of the original text. The document
// would take the replaced ones as breaks: in "a\r\nb" it would see a single break and put b at 2
// instead of 3, and every later position would be off.
QChar CodeTextView::displayCharacter(QChar character) {
    switch (character.unicode()) {
    case 0x000D: // carriage return
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
    case 0xFDD0: // Qt's mark of a frame's start
    case 0xFDD1: // Qt's mark of a frame's end
        return QChar(0x200B);
    default:
        return character;
    }
}

void CodeTextView::setCodeText(const QString& text) {
    codeText_ = text;
    QString shown = text;
    const auto needsPlaceholder = [](QChar character) { return displayCharacter(character) != character; };
    // The copy shares its data with text until it is written to, so ordinary text is scanned but
    // not copied.
    if (std::any_of(text.cbegin(), text.cend(), needsPlaceholder)) {
        for (QChar& character : shown)
            character = displayCharacter(character);
    }
    // Comes before the new text: the old table's lines would colour the wrong words, and an answer
    // still on its way belongs to the old text.
    clearSyntaxHighlighting();
    setPlainText(shown);
    // Called when both codeText_ and the document hold the new text, and before the ruler is
    // measured.
    codeTextDidChange();
    if (ruler_) {
        ruler_->needsUpdateRulerThickness = true;
        ruler_->updateRulerThickness();
        ruler_->update();
    }
    // Last, because a search may select a match at once, which needs the new document.
    restartIncrementalSearch();
}

// Answers from the original text, so carriage returns and separators come back as they were. In a
// text of 10 units, {10, 0} gives an empty string and {8, 3} gives none.
std::optional<QString> CodeTextView::textWithoutFormatting(Strings::TextRange range) const {
    if (range.location < 0 || range.length < 0 || range.location + range.length > codeText_.size())
        return std::nullopt;
    return codeText_.mid(range.location, range.length);
}

Strings::TextRange CodeTextView::selectedRange() const {
    const QTextCursor cursor = textCursor();
    // The start is the smaller end, whichever way the selection was made. Without a selection this
    // is the cursor's place with length 0.
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

// The cursor ends at position, which may lie before anchor for a selection made backwards.
void CodeTextView::setSelection(qsizetype anchor, qsizetype position) {
    QTextCursor cursor(document());
    cursor.setPosition(static_cast<int>(anchor));
    cursor.setPosition(static_cast<int>(position), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void CodeTextView::setShowsInvisibles(bool shows) {
    if (layoutManager_.showsInvisibles == shows)
        return;
    layoutManager_.showsInvisibles = shows;
    viewport()->update();
}

// Walks the blocks down from the first visible one, adding up their heights, in viewport
// coordinates. A wrapped block gives one entry, and hidden blocks give none, so line numbers can
// jump.
std::vector<CodeTextView::VisibleLine> CodeTextView::visibleLines() const {
    std::vector<VisibleLine> lines;
    const double height = viewport()->height();
    QPointF offset = contentOffset();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF rect = blockBoundingRect(block).translated(offset);
        if (rect.top() > height)
            break;
        if (block.isVisible()) {
            const QTextLayout* layout = block.layout();
            // Used as it stands only for a block that has no lines laid out.
            double baseline = rect.top() + QFontMetricsF(font()).ascent();
            if (layout && layout->lineCount() > 0) {
                const QTextLine first = layout->lineAt(0);
                // The line's y contains the extra height that SpacedLineLayout puts above it. For
                // a block at 40 whose first line has y 4 and ascent 12, and a layout at 0, the
                // baseline is 56.
                baseline = rect.top() + layout->position().y() + first.y() + first.ascent();
            }
            lines.push_back(VisibleLine{block.blockNumber(), rect.top(), baseline});
        }
        offset.ry() += rect.height();
    }
    return lines;
}

std::pair<qsizetype, double> CodeTextView::firstVisibleCharacter() const {
    const QTextBlock block = firstVisibleBlock();
    // The second value is how far the first visible block starts above the viewport's top edge: 5
    // for a block that begins 5 pixels higher, negative for one that begins below the edge.
    return {block.isValid() ? block.position() : 0, -contentOffset().y()};
}

// Measured on the first block, whose rectangle includes the added spacing that the font's metrics
// do not know: a block of two screen lines and 44 pixels gives 22. An empty rectangle falls back
// to the font.
double CodeTextView::lineHeight() const {
    const QTextBlock first = document()->firstBlock();
    const QRectF rect = blockBoundingRect(first);
    const int lines = first.layout() ? std::max(first.layout()->lineCount(), 1) : 1;
    return rect.height() > 0 ? rect.height() / lines : QFontMetricsF(font()).lineSpacing();
}

void CodeTextView::highlight(const QString& path, const std::optional<std::vector<CharRange>>& ranges) {
    if (UserDefaults::standard().value(Settings::disableSyntaxHighlighting))
        return;
    // Each request makes the earlier ones outdated, so the answer to the latest one counts,
    // whatever order they finish in.
    const uint64_t generation = ++syntaxGeneration_;
    syntaxPending_ = true;
    std::weak_ptr<CodeTextView*> alive = alive_;
    // The task gets its own copies of the path, text and ranges and never touches the view, which
    // may change or go away meanwhile.
    syntaxHighlightingQueue().start([alive, generation, path, text = codeText_, ranges] {
        std::optional<LineFormatTable> table = highlightedLines(path, text, ranges);
        runOnMain([alive, generation, table = std::move(table)]() mutable {
            // Looked up on the main thread, where widgets are also destroyed, so the view cannot
            // vanish between this check and its use.
            const std::shared_ptr<CodeTextView*> view = alive.lock();
            // Example: a request takes generation 5, then setCodeText() raises it to 6, and the
            // answer for 5 is dropped. It leaves syntaxPending_ alone too, since a newer request
            // may be waiting.
            if (!view || generation != (*view)->syntaxGeneration_)
                return;
            (*view)->syntaxPending_ = false;
            // A failure keeps the colours there were.
            if (table)
                (*view)->applySyntaxTable(generation, std::move(*table));
        });
    });
}

void CodeTextView::applySyntaxTable(uint64_t generation, LineFormatTable table) {
    // A table of another generation may have been made from another text, whose lines do not match
    // this one.
    if (generation != syntaxGeneration_)
        return;
    syntaxTable_ = std::move(table);
    viewport()->update();
}

void CodeTextView::clearSyntaxHighlighting() {
    // Raised even when no colours are shown yet: a first answer may still be on its way and must
    // not arrive on new text.
    ++syntaxGeneration_;
    syntaxPending_ = false;
    if (syntaxTable_.isEmpty())
        return;
    syntaxTable_ = LineFormatTable();
    viewport()->update();
}

void CodeTextView::lineDecorations(const QTextBlock& block, std::vector<TextDecoration>& decorations) const {
    const QPalette& colors = palette();
    // Spans count from the start of their line, as decorations do, so they need no conversion.
    for (const LineFormatTable::Span& span : syntaxTable_.line(block.blockNumber()))
        decorations.push_back(TextDecoration{span.start, span.length, syntaxColor(span.kind).resolve(colors),
                                             TextDecoration::Kind::foreground});
}

// The decorations of one block, syntax first. Matches are added while a search is shown, and the
// finder may hold old ones after it ends.
void CodeTextView::allDecorations(const QTextBlock& block, std::vector<TextDecoration>& decorations) const {
    lineDecorations(block, decorations);
    if (!finder_ || !isSearchShown())
        return;
    const qsizetype blockStart = block.position();
    const qsizetype blockEnd = blockStart + block.length();
    const auto [first, last] = finder_->matchesBetween(blockStart, blockEnd);
    if (first == last)
        return;
    const QColor color = Theme::shared().searchHighlightingBackgroundColor.resolve(palette());
    for (auto match = first; match != last; ++match) {
        // Matches have positions in the whole text and are cut at the block's end. For a block
        // from 100 to 121, a match at 115 of length 10 becomes start 15, length 6.
        const qsizetype length = std::min(match->length, blockEnd - match->location);
        decorations.push_back(TextDecoration{static_cast<int32_t>(match->location - blockStart),
                                             static_cast<int32_t>(length), color,
                                             TextDecoration::Kind::background});
    }
}

std::vector<CodeTextView::TextDecoration> CodeTextView::decorations(int64_t line) const {
    std::vector<TextDecoration> result;
    // A number outside the document gives an invalid block, and so an empty list.
    const QTextBlock block = document()->findBlockByNumber(static_cast<int>(line));
    if (block.isValid())
        allDecorations(block, result);
    return result;
}

void CodeTextView::showFindBar() {
    // With a host, the view makes neither a bar nor a finder of its own here.
    if (CodeTextFindHost* host = findHost.get()) {
        host->showFindBar(*this);
        return;
    }
    if (!finder_)
        finder_ = std::make_unique<TextFinder>([this] { matchesChanged(); });
    if (!findBar_) {
        findBar_ = new FindBar(this);
        findBar_->hide();
        findBar_->queryChanged = [this](const QString& query) {
            // Set before the query, so that the move is already waiting when the finder reports
            // through matchesChanged().
            finder_->pendingMove = TextFinder::Move::firstFromAnchor;
            finder_->setQuery(query);
        };
        findBar_->commandRequested = [this](FindBar::Command command) { performFindCommand(int(command)); };
    }
    if (!isOwnFindBarVisible()) {
        // A selection within one line is what the user most likely looks for.
        if (const std::optional<QString> selected = textWithoutFormatting(selectedRange());
            selected && !selected->isEmpty() && !selected->contains(QLatin1Char('\n')))
            findBar_->field()->setText(*selected);
        findBar_->show();
        // After show(), since only an open bar counts in the top margin.
        rulerThicknessChanged();
        // While the bar was closed, replaced text was not passed on to the finder, so it gets both
        // the query and the current text on every opening.
        finder_->setQuery(findBar_->query());
        finder_->setText(codeText_);
    }
    findBar_->focusField();
    viewport()->update();
}

void CodeTextView::hideFindBar() {
    if (CodeTextFindHost* host = findHost.get()) {
        host->hideFindBar();
        return;
    }
    if (!isOwnFindBarVisible())
        return;
    // Asked before hiding, because hiding moves the focus out of the bar and the answer would be
    // lost.
    const bool hadFocus = findBar_->isAncestorOf(QApplication::focusWidget());
    findBar_->hide();
    // A search still running must not move the selection once the bar is closed.
    finder_->pendingMove = TextFinder::Move::none;
    rulerThicknessChanged();
    viewport()->update();
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
}

bool CodeTextView::isFindBarVisible() const {
    if (const CodeTextFindHost* host = findHost.get())
        return host->isFindBarVisible();
    return isOwnFindBarVisible();
}

void CodeTextView::findNext() {
    if (CodeTextFindHost* host = findHost.get())
        host->findNext(*this);
    else
        findFromBar(int(TextFinder::Move::next));
}

void CodeTextView::findPrevious() {
    if (CodeTextFindHost* host = findHost.get())
        host->findPrevious(*this);
    else
        findFromBar(int(TextFinder::Move::previous));
}

// Starts or continues a search led by the host. The finder gets the text with the first query
// only; later text reaches it through restartIncrementalSearch().
void CodeTextView::searchForHost(const QString& query) {
    if (!finder_)
        finder_ = std::make_unique<TextFinder>([this] { matchesChanged(); });
    const bool started = !hostedSearch_;
    // Set before the finder is called, because matchesChanged() decides by it whether to report to
    // the host or to the own bar.
    hostedSearch_ = true;
    if (started) {
        finder_->setQuery(query);
        finder_->setText(codeText_);
    } else {
        finder_->setQuery(query);
    }
    viewport()->update();
}

void CodeTextView::endHostedSearch() {
    if (!hostedSearch_)
        return;
    // The finder keeps its matches; they are no longer drawn, as isSearchShown() now answers for
    // the own bar alone.
    hostedSearch_ = false;
    viewport()->update();
}

bool CodeTextView::isSearchShown() const {
    return hostedSearch_ || isOwnFindBarVisible();
}

void CodeTextView::findFromBar(int move) {
    // Reached only without a host, so showFindBar() creates the view's own bar and finder if they
    // are missing. It may also fill the query from the selection, hence the second test: with a
    // query now there, the move goes on at once.
    if (!isOwnFindBarVisible() || findBar_->query().isEmpty()) {
        showFindBar();
        if (findBar_->query().isEmpty())
            return;
    }
    moveToMatch(move);
}

// Goes through the same methods as other callers, so a host gets the command whenever there is
// one.
void CodeTextView::performFindCommand(int command) {
    switch (FindBar::Command(command)) {
    case FindBar::Command::show:
        showFindBar();
        break;
    case FindBar::Command::next:
        findNext();
        break;
    case FindBar::Command::previous:
        findPrevious();
        break;
    case FindBar::Command::close:
        hideFindBar();
        break;
    case FindBar::Command::none:
        break;
    }
}

void CodeTextView::moveToMatch(int move) {
    // Matches are not complete yet, so the move is left for matchesChanged(). Only the last one is
    // kept: two requests during one search move once.
    if (finder_->isSearching()) {
        finder_->pendingMove = TextFinder::Move(move);
        return;
    }
    const Strings::TextRange selection = selectedRange();
    // Both positions are the selection's start. As a found match becomes the selection, the next
    // request goes on from that match.
    const std::optional<Strings::TextRange> match =
        finder_->matchFor(TextFinder::Move(move), selection.location, selection.location);
    if (!match)
        return;
    setSelection(match->location, match->location + match->length);
    ensureCursorVisible();
}

void CodeTextView::matchesChanged() {
    // A host has its own count and moves, so the own bar is left alone here.
    if (hostedSearch_) {
        viewport()->update();
        if (CodeTextFindHost* host = findHost.get())
            host->searchMatchesChanged(*this);
        return;
    }
    if (!findBar_)
        return;
    findBar_->setMatchCount(static_cast<qsizetype>(finder_->matches().size()), finder_->isSearching());
    // Taken out before moving: if the search is still running, moveToMatch() stores the move again
    // for the next report. Clearing it afterwards would lose it.
    const TextFinder::Move move = std::exchange(finder_->pendingMove, TextFinder::Move::none);
    if (move != TextFinder::Move::none && isOwnFindBarVisible())
        moveToMatch(int(move));
    viewport()->update();
}

void CodeTextView::restartIncrementalSearch() {
    if (finder_ && hostedSearch_) {
        // The host hears of the replaced text before the finder starts on it, and so before any
        // matches in the new text are reported.
        if (CodeTextFindHost* host = findHost.get())
            host->searchedTextReplaced(*this);
        finder_->setText(codeText_);
        return;
    }
    if (!finder_ || !isOwnFindBarVisible())
        return;
    finder_->pendingMove = TextFinder::Move::firstFromAnchor;
    finder_->setText(codeText_);
}

CodeTextView* CodeTextView::focusedTextView() {
    // Climbs from the focused widget to its window, so the focus may also lie in something inside
    // a view, such as the field of its own bar.
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (auto* view = dynamic_cast<CodeTextView*>(widget))
            return view;
        // The field of a bar that searches several text views acts for the one it searched last.
        if (auto* bar = dynamic_cast<FindBar*>(widget); bar && bar->searchedView)
            if (auto* view = dynamic_cast<CodeTextView*>(bar->searchedView.data()))
                return view;
        if (widget->isWindow())
            break;
    }
    return nullptr;
}

bool CodeTextView::event(QEvent* event) {
    // Accepting ShortcutOverride keeps a shortcut elsewhere from taking the key, and Qt then sends
    // it here as a KeyPress. The command runs on the KeyPress only, so once per stroke.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        const auto& key = *static_cast<QKeyEvent*>(event);
        FindBar::Command command = FindBar::commandForKey(key, false);
        // Escape in the text closes an open bar as well.
        if (command == FindBar::Command::none && isFindBarVisible() && key.key() == Qt::Key_Escape &&
            key.modifiers() == Qt::NoModifier)
            command = FindBar::Command::close;
        if (command != FindBar::Command::none) {
            event->accept();
            if (event->type() == QEvent::KeyPress)
                performFindCommand(int(command));
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

std::optional<qsizetype> CodeTextView::characterIndexAt(const QPoint& viewportPoint) const {
    // This gives the nearest position even for a point far from any text, so the block's top and
    // bottom are checked below.
    const QTextCursor nearest = cursorForPosition(viewportPoint);
    const QTextBlock block = nearest.block();
    if (!block.isValid() || !block.layout())
        return std::nullopt;
    const QRectF blockRect = blockBoundingGeometry(block).translated(contentOffset());
    if (viewportPoint.y() < blockRect.top() || viewportPoint.y() >= blockRect.bottom())
        return std::nullopt;
    const QTextLine line = block.layout()->lineForTextPosition(nearest.positionInBlock());
    if (!line.isValid())
        return std::nullopt;
    // The character the point lies on, not the nearest boundary between two.
    const int offset = line.xToCursor(viewportPoint.x() - blockRect.left(), QTextLine::CursorOnCharacter);
    // The limit is the place of the line break: in a block "abc" at 10, whose length is 4, a point
    // right of the text gives 13 at most and never reaches the next block.
    return block.position() + std::min(offset, block.length() - 1);
}

void CodeTextView::keyPressEvent(QKeyEvent* event) {
    if (!words_.keyPress(event))
        QPlainTextEdit::keyPressEvent(event);
}

void CodeTextView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The base class selects the word under the mouse first, so that selection is in place when
    // words_ hears of the double click.
    QPlainTextEdit::mouseDoubleClickEvent(event);
    words_.doubleClicked(event);
}

void CodeTextView::mouseMoveEvent(QMouseEvent* event) {
    // A move that words_ has dealt with is kept from the base class, which would otherwise set the
    // selection its own way.
    if (!words_.mouseMove(event))
        QPlainTextEdit::mouseMoveEvent(event);
}

void CodeTextView::mouseReleaseEvent(QMouseEvent* event) {
    words_.mouseRelease();
    QPlainTextEdit::mouseReleaseEvent(event);
}

void CodeTextView::wheelEvent(QWheelEvent* event) {
    if (!scrollsOnlySideways) {
        QPlainTextEdit::wheelEvent(event);
        return;
    }
    // The lambda calls the base class directly; calling wheelEvent() here would route the same
    // event again without end.
    sidewaysRouting_.route(*this, event, [this](QWheelEvent* own) { QPlainTextEdit::wheelEvent(own); });
}

// Paints everything itself and does not call the base class, so whatever is to be seen in the text
// area has to be drawn here or in paintBlock().
void CodeTextView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRectF exposed = event->rect();
    painter.fillRect(exposed, ThemedTextView::backgroundColor(palette()));
    const QTextCursor cursor = textCursor();
    const int64_t selectionStart = cursor.selectionStart();
    const int64_t selectionEnd = cursor.selectionEnd();
    const double height = viewport()->height();
    QPointF offset = contentOffset();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF rect = blockBoundingRect(block).translated(offset);
        if (rect.top() > exposed.bottom())
            break;
        if (block.isVisible() && rect.bottom() >= exposed.top())
            paintBlock(painter, block, offset, exposed, selectionStart, selectionEnd);
        // Heights of skipped blocks count too, or all blocks below them would be drawn too high.
        offset.ry() += rect.height();
        if (offset.y() > height)
            break;
    }
}

// Paints one block from back to front; each step covers the ones before it, so their order decides
// what is seen.
void CodeTextView::paintBlock(QPainter& painter, const QTextBlock& block, const QPointF& origin,
                              const QRectF& exposed, int64_t selectionStart, int64_t selectionEnd) {
    QTextLayout* layout = block.layout();
    if (!layout)
        return;
    const QPalette& colors = palette();
    const QRectF rect = blockBoundingRect(block).translated(origin);
    // As wide as the exposed area and not the text, so a line's background also fills the space
    // beside short lines.
    const QRectF row(exposed.left(), rect.top(), exposed.width(), rect.height());
    // For rectangles computed from the layout's lines. QTextLayout::draw() adds the layout's
    // position by itself and therefore gets the plain origin.
    const QPointF layoutOrigin = origin + layout->position();

    const QBrush background = block.blockFormat().background();
    if (background.style() != Qt::NoBrush) {
        // Diagonals continue from line to line: their phase is the document's top in view coordinates.
        const QPointF phase(origin.x(),
                            rect.top() - static_cast<double>(block.blockNumber()) * rect.height());
        // With blocks 20 high, block 3 at 60 and block 4 at 80 both give a phase of 0, so the
        // pattern runs through. This relies on blocks of equal height.
        layoutManager_.fillBackground(painter, row, background.color(), colors, phase);
    }

    std::vector<TextDecoration> decorations;
    allDecorations(block, decorations);

    for (const TextDecoration& decoration : decorations) {
        if (decoration.kind != TextDecoration::Kind::background)
            continue;
        forEachLineRect(
            *layout, layoutOrigin, decoration.start, decoration.start + decoration.length,
            [&](const QRectF& part, const QTextLine&) { painter.fillRect(part, decoration.color); });
    }

    // The selection: its background only; past the line's end it runs to the right edge, as a selected line
    // break shows.
    const int64_t blockStart = block.position();
    // A block's length counts its line break as well: "ab" has length 3 and text length 2.
    const int64_t textLength = block.length() - 1;
    // For a block at 10 with 5 characters, the break is at 15. A selection from 12 to 18 paints 2
    // to 5 and then, as 18 is past 15, the rest of the row; one that ends at 15 does not hold the
    // break and stops at the text.
    if (selectionStart < selectionEnd && selectionStart <= blockStart + textLength &&
        selectionEnd > blockStart) {
        const QColor selection = CodeTextViewLayoutManager::selectionColor(colors);
        const int from = static_cast<int>(std::max<int64_t>(selectionStart - blockStart, 0));
        const int to = static_cast<int>(std::min<int64_t>(selectionEnd - blockStart, textLength));
        forEachLineRect(*layout, layoutOrigin, from, to,
                        [&](const QRectF& part, const QTextLine&) { painter.fillRect(part, selection); });
        if (selectionEnd > blockStart + textLength && layout->lineCount() > 0) {
            const QTextLine last = layout->lineAt(layout->lineCount() - 1);
            const double left = layoutOrigin.x() + last.cursorToX(static_cast<int>(textLength));
            painter.fillRect(
                QRectF(left, layoutOrigin.y() + last.y(), std::max(0.0, row.right() - left), last.height()),
                selection);
        }
    }

    // Taken from the original text, since the document has placeholders for some characters. The
    // limits matter when the document was filled by other means and is longer than codeText_.
    const QStringView lineText = QStringView(codeText_).mid(std::min<qsizetype>(blockStart, codeText_.size()),
                                                            std::max<qsizetype>(textLength, 0));
    const bool endsWithLineFeed = blockStart + textLength < codeText_.size() &&
                                  codeText_.at(blockStart + textLength) == QLatin1Char('\n') &&
                                  endsWithLineBreak(block.blockNumber());
    layoutManager_.drawInvisibles(painter, *layout, layoutOrigin, lineText, endsWithLineFeed, colors);

    const QColor textColor = Theme::shared().codeTextColor.resolve(colors);
    const bool coloured =
        std::any_of(decorations.begin(), decorations.end(), [](const TextDecoration& decoration) {
            return decoration.kind == TextDecoration::Kind::foreground;
        });
    // Without syntax colours one drawing of the layout is enough.
    if (!coloured || textLength <= 0) {
        painter.setPen(textColor);
        layout->draw(&painter, origin);
        return;
    }

    // Each unit gets the colour of the last foreground over it; each colour is drawn once, clipped to the
    // runs of its units (edges rounded alike on both sides, so that neighbouring runs neither overlap nor
    // leave a gap), so no glyph is drawn over another in a different colour.
    std::vector<QColor> palettePerRun{textColor};
    std::vector<uint8_t> unitColor(static_cast<size_t>(textLength), 0);
    for (const TextDecoration& decoration : decorations) {
        if (decoration.kind != TextDecoration::Kind::foreground)
            continue;
        auto found = std::find(palettePerRun.begin(), palettePerRun.end(), decoration.color);
        if (found == palettePerRun.end()) {
            // Indexes are kept in one byte. Once the list has 255 colours, a new one is skipped
            // and its units keep the colour they had.
            if (palettePerRun.size() >= 255)
                continue;
            palettePerRun.push_back(decoration.color);
            found = palettePerRun.end() - 1;
        }
        const auto index = static_cast<uint8_t>(found - palettePerRun.begin());
        const int64_t from = std::clamp<int64_t>(decoration.start, 0, textLength);
        const int64_t to =
            std::clamp<int64_t>(static_cast<int64_t>(decoration.start) + decoration.length, from, textLength);
        // Later decorations overwrite earlier ones: over 6 units, colour 1 on [0, 4) and then
        // colour 2 on [2, 6) leave 1 1 2 2 2 2, which makes the runs [0, 2) and [2, 6).
        std::fill(unitColor.begin() + from, unitColor.begin() + to, index);
    }
    std::vector<QRegion> regions(palettePerRun.size());
    for (int64_t start = 0; start < textLength;) {
        int64_t end = start + 1;
        while (end < textLength && unitColor[end] == unitColor[start])
            ++end;
        forEachLineRect(*layout, layoutOrigin, static_cast<int>(start), static_cast<int>(end),
                        [&](const QRectF& part, const QTextLine&) {
                            // Two runs that meet at x 24.6 both round to 25, so one ends where the
                            // next begins. Top and bottom are rounded outwards instead, so that no
                            // part of a glyph is cut off.
                            const int left = static_cast<int>(std::lround(part.left()));
                            const int right = static_cast<int>(std::lround(part.right()));
                            const int top = static_cast<int>(std::floor(part.top()));
                            const int bottom = static_cast<int>(std::ceil(part.bottom()));
                            if (right > left)
                                regions[unitColor[start]] += QRect(left, top, right - left, bottom - top);
                        });
        start = end;
    }
    for (size_t index = 0; index < regions.size(); ++index) {
        // The plain text colour has no region when syntax colours cover the whole line, and
        // neither has a colour that later ones fully replaced.
        if (regions[index].isEmpty())
            continue;
        painter.save();
        // Intersecting keeps any clip the painter already has. Each pass draws the whole layout,
        // and the clip lets through only the units of this colour.
        painter.setClipRegion(regions[index], Qt::IntersectClip);
        painter.setPen(palettePerRun[index]);
        layout->draw(&painter, origin);
        painter.restore();
    }
}

void CodeTextView::resizeEvent(QResizeEvent* event) {
    // The base class lays out the viewport first, as placeRuler() measures it.
    QPlainTextEdit::resizeEvent(event);
    placeRuler();
}

void CodeTextView::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    // Colours are resolved from the palette during painting, so a repaint of text and ruler is
    // enough.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        viewport()->update();
        updateRuler();
    }
}

void CodeTextView::contextMenuEvent(QContextMenuEvent* event) {
    // The menu is owned here and deleted after exec() returns, which is when it has been closed.
    if (CodeTextViewMenuDelegate* delegate = contextMenuDelegate.get()) {
        // The delegate's answer is the menu, also when it is none.
        if (std::unique_ptr<QMenu> menu = delegate->menu(event, this))
            menu->exec(event->globalPos());
        return;
    }
    QPlainTextEdit::contextMenuEvent(event);
}

// Copies from the original text, so a copied carriage return is a real one and not the
// placeholder. If the selection does not fit codeText_, the base class copies what is displayed.
QMimeData* CodeTextView::createMimeDataFromSelection() const {
    const std::optional<QString> text = textWithoutFormatting(selectedRange());
    if (!text)
        return QPlainTextEdit::createMimeDataFromSelection();
    auto* data = new QMimeData;
    data->setText(*text);
    return data;
}
