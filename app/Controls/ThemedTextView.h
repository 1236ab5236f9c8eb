#pragma once

// The base of the application's multi-line text views (the code, diff and merge views and the commit
// message editors). Three things differ from a plain text edit:
// - the background follows the light or dark appearance;
// - the word rules of TextWordSelection: moving and selecting by words stops at programmer-style word
//   boundaries, and a double-click selects one member of a dotted name.
// Positions are UTF-16 offsets into the document's text.

#include <optional>

#include <QTextEdit>

#include "Controls/TextWordSelection.h"
#include "Utils/StringUtilities.h"

class ThemedTextView : public QTextEdit {
public:
    using Granularity = TextWordSelection::Granularity;

    explicit ThemedTextView(QWidget* parent = nullptr);
    explicit ThemedTextView(const QString& text, QWidget* parent = nullptr);

    // The fixed end of a selection being extended word by word; none after any other selection change.
    const std::optional<qsizetype>& selectionAnchor() const { return words_.selectionAnchor(); }

    // Whether the UTF-16 unit separates words (surrogates never do).
    static bool isWordSeparator(QChar unit) { return TextWordSelection::isWordSeparator(unit); }
    // Whether the unit cuts a double-clicked word.
    static bool isWordSplitter(QChar unit) { return TextWordSelection::isWordSplitter(unit); }

    // The start (backward) or end (forward) of the word next to position.
    virtual qsizetype wordBoundary(qsizetype position, bool forward) const;
    // The word at location as a double-click selects it.
    virtual Strings::TextRange wordRange(qsizetype location) const;
    virtual void extendSelectionByWord(bool forward);
    // The range a selection of granularity covers for the proposed range.
    virtual Strings::TextRange selectionRange(Strings::TextRange proposed, Granularity granularity) const;

    virtual void moveWordLeft();
    virtual void moveWordRight();
    void moveWordBackward();
    void moveWordForward();
    virtual void moveWordLeftAndModifySelection();
    virtual void moveWordRightAndModifySelection();
    void moveWordBackwardAndModifySelection();
    void moveWordForwardAndModifySelection();

    // The selected range (start, length).
    Strings::TextRange selectedRange() const;
    // Selects from anchor to position without scrolling.
    void setSelection(qsizetype anchor, qsizetype position);

    // The background for palette: the control background when light, the under-page colour when dark.
    static QColor backgroundColor(const QPalette& palette);
    QColor currentBackgroundColor() const;
    void updateBackgroundColor();

    // The character under a point of the viewport; none off the text.
    std::optional<qsizetype> characterIndexAt(const QPoint& viewportPoint) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    TextWordSelection words_;
};
