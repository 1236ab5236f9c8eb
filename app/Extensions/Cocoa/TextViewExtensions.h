#pragma once

// Small operations on multi-line text views that many windows call: switching line wrapping, finding the
// visible text, reading a range as plain text, switching between editable and read-only in the theme's
// colours, and locating insertion points. Positions are UTF-16 offsets into the document's text, as
// QTextCursor counts them (a paragraph break counts one).

#include <optional>
#include <utility>

#include <QRectF>

#include "Utils/StringUtilities.h"

#include <QTextBlock>

class QPlainTextEdit;
class QTextEdit;
class QTextDocument;

// The width at which lines still wrap when wrapping is off.
inline constexpr int kUnwrappedLineWidth = 2000;

// Wrapped: lines wrap at the view's width and no horizontal scroll bar shows. Not wrapped: lines wrap only
// at kUnwrappedLineWidth pixels and the horizontal scroll bar shows when needed. The text that was visible
// before is scrolled into view afterwards.
void setWrapsLines(QTextEdit* view, bool wraps);

// The range of the text that the visible part of the view shows, whole lines; none without a document.
std::optional<Strings::TextRange> visibleCharacterRange(const QTextEdit* view);

// The plain text of range, without formatting (paragraph breaks as "\n"); none when the range lies
// outside the text.
std::optional<QString> getTextWithoutFormatting(const QTextEdit* view, Strings::TextRange range);

// Editable and selectable, text in the theme's textViewTextColor.
void enableEditing(QTextEdit* view);
// Neither editable nor selectable, text in the theme's textViewPlaceholderColor.
void disableEditing(QTextEdit* view);

// The position of the first character of the line at the top of the visible area, and how far (in pixels)
// the visible area's top lies below that line's top; none without a document.
std::optional<std::pair<qsizetype, double>> firstVisibleCharacterPosition(const QTextEdit* view);

// The block that holds document coordinate y: the last one whose top lies at or above y (the first block
// above its top); an invalid block for an empty document.
QTextBlock blockAtDocumentY(const QTextDocument* document, double y);

// The insertion point's rectangle at index, in document coordinates, one pixel wide and as high as its
// line; none without a document or for an index outside the text.
std::optional<QRectF> caretRect(const QTextDocument* document, qsizetype index);

// The 1-based line of index in text: one more than the line feeds before it (a carriage return adds
// nothing; an index past the end counts the whole text).
int lineNumberAt(QStringView text, qsizetype index);
// The line under the mouse pointer in view, by lineNumberAt over the view's plain text; none without a
// document.
std::optional<int> lineNumberUnderMouse(const QTextEdit* view);
std::optional<int> lineNumberUnderMouse(const QPlainTextEdit* view);
