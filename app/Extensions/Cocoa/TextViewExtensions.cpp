/*
 * Maps between what a text view shows and offsets in its document, and switches wrapping and
 * editing. Going from pixels to text, blockAtDocumentY finds the first block and linesBetween
 * walks the laid-out lines from there; caretRect goes back from an offset to a rectangle.
 * setWrapsLines needs both directions, because a new layout moves the pixels but not the offsets.
 * Line numbers come from line feeds in the plain text instead, so wrapping does not change them.
 */
#include "Extensions/Cocoa/TextViewExtensions.h"

#include <algorithm>

#include <QAbstractTextDocumentLayout>
#include <QCursor>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextLayout>

#include "Extensions/Cocoa/ThemeTextColor.h"
#include "Services/Theme.h"

namespace {

// The visible area in document coordinates.
QRectF visibleRect(const QTextEdit* view) {
    // The scroll bars count in pixels: scrolled to 300, a viewport 200 high shows y from 300 to
    // 500.
    return QRectF(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value(),
                  view->viewport()->width(), view->viewport()->height());
}

// One laid-out line, which may be only part of a paragraph. start and end are document offsets,
// with end just after the line's text; top is in document coordinates.
struct VisibleLine {
    qsizetype start = 0;
    qsizetype end = 0;
    double top = 0;
};

// The lines of the document that reach into the band from top to bottom, in order.
std::vector<VisibleLine> linesBetween(const QTextEdit* view, double top, double bottom) {
    std::vector<VisibleLine> lines;
    QTextDocument* document = view->document();
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    for (QTextBlock block = blockAtDocumentY(document, top); block.isValid(); block = block.next()) {
        const QRectF blockRect = layout->blockBoundingRect(block);
        if (blockRect.top() >= bottom)
            break;
        const QTextLayout* blockLayout = block.layout();
        for (int index = 0; index < blockLayout->lineCount(); ++index) {
            const QTextLine line = blockLayout->lineAt(index);
            const double lineTop = blockRect.top() + line.y();
            const double lineBottom = lineTop + line.height();
            // The first block may begin well above the band, so its lines are tested one by one.
            // For top 100, a line from 80 to 100 only touches the edge and is skipped, while one
            // from 90 to 110 is kept whole.
            if (lineBottom <= top || lineTop >= bottom)
                continue;
            lines.push_back(VisibleLine{block.position() + line.textStart(),
                                        block.position() + line.textStart() + line.textLength(), lineTop});
        }
    }
    return lines;
}

// Scrolls no further than needed: up to the start of the range, down until its end shows, or not
// at all when it is already in view.
void scrollRangeToVisible(QTextEdit* view, Strings::TextRange range) {
    const std::optional<QRectF> start = caretRect(view->document(), range.location);
    const std::optional<QRectF> end = caretRect(view->document(), range.location + range.length);
    if (!start)
        return;
    QRectF target = *start;
    // Capped at one viewport height, so that a long range shows its start. For a range from y 500
    // to 900 in a view 200 high the target is 500 to 700, and scrolling down stops at 500.
    if (end && end->bottom() > target.bottom())
        target.setBottom(std::min(end->bottom(), target.top() + view->viewport()->height()));
    QScrollBar* bar = view->verticalScrollBar();
    const double top = bar->value();
    const double height = view->viewport()->height();
    if (target.top() < top)
        bar->setValue(static_cast<int>(target.top()));
    else if (target.bottom() > top + height)
        bar->setValue(static_cast<int>(target.bottom() - height));
}

} // namespace

void setWrapsLines(QTextEdit* view, bool wraps) {
    if (!view || !view->document())
        return;
    // Must be taken before the wrap mode changes, while the layout still matches what the user
    // sees.
    const std::optional<Strings::TextRange> visible = visibleCharacterRange(view);
    if (wraps) {
        view->setLineWrapMode(QTextEdit::WidgetWidth);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        view->setLineWrapMode(QTextEdit::FixedPixelWidth);
        view->setLineWrapColumnOrWidth(kUnwrappedLineWidth);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    if (visible)
        scrollRangeToVisible(view, *visible);
}

std::optional<Strings::TextRange> visibleCharacterRange(const QTextEdit* view) {
    if (!view || !view->document())
        return std::nullopt;
    const QRectF rect = visibleRect(view);
    const std::vector<VisibleLine> lines = linesBetween(view, rect.top(), rect.bottom());
    if (lines.empty())
        return Strings::TextRange{0, 0};
    return Strings::TextRange{lines.front().start, lines.back().end - lines.front().start};
}

std::optional<QString> getTextWithoutFormatting(const QTextEdit* view, Strings::TextRange range) {
    if (!view || !view->document())
        return std::nullopt;
    // The last position of a document is the end of its final paragraph.
    const qsizetype length = view->document()->characterCount() - 1;
    // For "abc" length is 3: an empty range at 3 is accepted, a range of one character there is
    // not.
    if (range.location < 0 || range.length < 0 || range.location + range.length > length)
        return std::nullopt;
    QTextCursor cursor(view->document());
    cursor.setPosition(static_cast<int>(range.location));
    // The first setPosition placed the anchor too; KeepAnchor leaves it there, so the text between
    // is selected.
    cursor.setPosition(static_cast<int>(range.location + range.length), QTextCursor::KeepAnchor);
    return cursor.selection().toPlainText();
}

// view must not be null, here and in disableEditing. Both set the colour for the same palette
// role, so the later call replaces the earlier colour.
void enableEditing(QTextEdit* view) {
    view->setReadOnly(false);
    view->setTextInteractionFlags(Qt::TextEditorInteraction);
    followThemeColor(view, Theme::shared().textViewTextColor);
}

void disableEditing(QTextEdit* view) {
    view->setReadOnly(true);
    // Comes after setReadOnly, which sets interaction flags of its own that still let the mouse
    // select text.
    view->setTextInteractionFlags(Qt::NoTextInteraction);
    followThemeColor(view, Theme::shared().textViewPlaceholderColor);
}

std::optional<std::pair<qsizetype, double>> firstVisibleCharacterPosition(const QTextEdit* view) {
    if (!view || !view->document())
        return std::nullopt;
    const QRectF rect = visibleRect(view);
    const std::vector<VisibleLine> lines = linesBetween(view, rect.top(), rect.bottom());
    const qsizetype character = lines.empty() ? 0 : lines.front().start;
    const std::optional<QRectF> caret = caretRect(view->document(), character);
    // Scrolled to 105 with the top line starting at 100, the distance is 5. It is negative when
    // the line starts lower than the visible top, as with a document margin at scroll position 0.
    return std::pair{character, rect.top() - (caret ? caret->top() : 0.0)};
}

QTextBlock blockAtDocumentY(const QTextDocument* document, double y) {
    if (!document)
        return QTextBlock();
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    // Blocks lie one below the other: search by their tops.
    int low = 0;
    int high = document->blockCount() - 1;
    while (low < high) {
        // Rounded up so that low = middle always advances; rounded down, low 0 and high 1 would
        // repeat for ever. With tops 0, 20, 40 and y 25, block 1 is tried and kept, block 2 is
        // ruled out, and block 1 is the result.
        const int middle = (low + high + 1) / 2;
        if (layout->blockBoundingRect(document->findBlockByNumber(middle)).top() <= y)
            low = middle;
        else
            high = middle - 1;
    }
    return document->findBlockByNumber(low);
}

std::optional<QRectF> caretRect(const QTextDocument* document, qsizetype index) {
    // characterCount includes the end of the last paragraph, so the place after the last character
    // is valid: "abc" takes 0 to 3.
    if (!document || index < 0 || index >= document->characterCount())
        return std::nullopt;
    const QTextBlock block = document->findBlock(static_cast<int>(index));
    if (!block.isValid())
        return std::nullopt;
    // Asking for the block's rectangle lays the block out.
    const QRectF blockRect = document->documentLayout()->blockBoundingRect(block);
    const QTextLayout* layout = block.layout();
    if (!layout)
        return std::nullopt;
    // Text layouts count from the start of their block: index 14 in a block at position 10 is
    // offset 4. The block's corner is added back below to give document coordinates.
    const int offset = static_cast<int>(index - block.position());
    const QTextLine line = layout->lineForTextPosition(offset);
    if (!line.isValid())
        return std::nullopt;
    const double x = line.cursorToX(offset);
    return QRectF(blockRect.left() + x, blockRect.top() + line.y(), 1, line.height());
}

int lineNumberAt(QStringView text, qsizetype index) {
    const qsizetype end = std::clamp<qsizetype>(index, 0, text.size());
    return 1 + int(std::count(text.begin(), text.begin() + end, u'\n'));
}

namespace {

// The pointer's place is taken to the nearest character, also outside the view, and an empty text is
// line 1: the menu of a view opened from the keyboard, or of an empty file, still has its line.
template <typename View> std::optional<int> lineUnderMouse(const View* view) {
    if (!view || !view->document())
        return std::nullopt;
    const int index = view->cursorForPosition(view->viewport()->mapFromGlobal(QCursor::pos())).position();
    // toPlainText writes a paragraph break as one "\n", so the cursor's position fits this string
    // unchanged.
    return lineNumberAt(view->document()->toPlainText(), index);
}

} // namespace

// The two view classes share no base that declares the calls needed, so both overloads go through
// one template.
std::optional<int> lineNumberUnderMouse(const QTextEdit* view) {
    return lineUnderMouse(view);
}

std::optional<int> lineNumberUnderMouse(const QPlainTextEdit* view) {
    return lineUnderMouse(view);
}
