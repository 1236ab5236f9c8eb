#pragma once

// The word rules every multi-line text view of the application shares (the themed text views and the code,
// diff and merge views), over either kind of Qt text edit:
// - moving and selecting by words (Ctrl or Alt with the arrow keys) stops at programmer-style word
//   boundaries: white space, punctuation and symbols separate words, the underscore does not;
// - a double-click selects one member of a dotted name: the word is cut at "." and ";", and dragging
//   after the double-click extends the selection by such words.
// The view forwards its key and mouse events (keyPress(), doubleClicked() after its own handling,
// mouseMove(), mouseRelease()). Positions are UTF-16 offsets into the document's text. Main thread only.

#include <functional>
#include <optional>

#include <QAbstractScrollArea>
#include <QTextCursor>
#include <QTextDocument>

#include "Utils/StringUtilities.h"

class QKeyEvent;
class QMouseEvent;

class TextWordSelection {
public:
    enum class Granularity { character, word, paragraph };

    // What the rules need of the view: its cursor, and the character under a viewport point (none off the
    // text).
    struct Access {
        std::function<QTextDocument*()> document;
        std::function<QTextCursor()> textCursor;
        std::function<void(const QTextCursor&)> setTextCursor;
        std::function<std::optional<qsizetype>(const QPoint&)> characterIndexAt;
        std::function<qsizetype(const QPoint&)> cursorPositionAt;
    };

    // For a QTextEdit or a QPlainTextEdit; a selection change made elsewhere forgets the word anchor.
    template <class TextEdit>
    TextWordSelection(TextEdit& view, std::function<std::optional<qsizetype>(const QPoint&)> characterIndexAt)
        : view_(view)
        , access_{
              [&view] { return view.document(); }, [&view] { return view.textCursor(); },
              [&view](const QTextCursor& cursor) { view.setTextCursor(cursor); }, std::move(characterIndexAt),
              [&view](const QPoint& point) { return qsizetype(view.cursorForPosition(point).position()); }} {
        QObject::connect(&view, &TextEdit::cursorPositionChanged, &view,
                         [this] { selectionChangedElsewhere(); });
        QObject::connect(&view, &TextEdit::selectionChanged, &view, [this] { selectionChangedElsewhere(); });
    }
    TextWordSelection(const TextWordSelection&) = delete;
    TextWordSelection& operator=(const TextWordSelection&) = delete;

    // Whether the UTF-16 unit separates words (surrogates never do).
    static bool isWordSeparator(QChar unit);
    // Whether the unit cuts a double-clicked word.
    static bool isWordSplitter(QChar unit);

    // The fixed end of a selection being extended word by word; none after any other selection change.
    const std::optional<qsizetype>& selectionAnchor() const { return selectionAnchor_; }

    // The start (backward) or end (forward) of the word next to position.
    qsizetype wordBoundary(qsizetype position, bool forward) const;
    // The word at location as a double-click selects it.
    Strings::TextRange wordRange(qsizetype location) const;
    // The range a selection of granularity covers for the proposed range.
    Strings::TextRange selectionRange(Strings::TextRange proposed, Granularity granularity) const;

    void moveWordLeft();
    void moveWordRight();
    void extendSelectionByWord(bool forward);

    // The selected range (start, length).
    Strings::TextRange selectedRange() const;
    // Selects from anchor to position without scrolling.
    void setSelection(qsizetype anchor, qsizetype position);

    // The view's events; keyPress() and mouseMove() answer whether they took the event.
    bool keyPress(QKeyEvent* event);
    void doubleClicked(QMouseEvent* event);
    bool mouseMove(QMouseEvent* event);
    void mouseRelease();

private:
    void selectionChangedElsewhere();
    QChar unitAt(qsizetype position) const;
    qsizetype textLength() const;
    // Qt's own word around location.
    Strings::TextRange platformWordRange(qsizetype location) const;

    QAbstractScrollArea& view_;
    Access access_;
    std::optional<qsizetype> selectionAnchor_;
    bool settingSelection_ = false;
    // The double-clicked word while the button stays down: dragging extends by words from it.
    std::optional<Strings::TextRange> wordSelectionOrigin_;
};
