#pragma once

// What a code text view draws besides its text: the hidden symbols ("·" for a space or no-break space,
// "»" for a tab, "←" for a carriage return, "¶" for a line feed, so that a CR LF line end shows "←¶", a
// line feed alone "¶" and a last line without a line break nothing) while they are switched on, the diagonal
// hatch of the empty filler lines that align the two columns of a side-by-side diff (lines whose background
// is the theme's alignment colour), and line backgrounds in their own colours. The selection keeps the
// theme's code selection colour whether or not the view has the focus, since the view paints it itself. Every
// CodeTextView owns one; all colours come from the theme. Main thread only.

#include <optional>

#include <QColor>
#include <QPalette>
#include <QRectF>
#include <QStaticText>

class QPainter;
class QTextLayout;
class QStringView;

class CodeTextViewLayoutManager {
public:
    // The hidden symbols' font size, in points of the system font.
    static constexpr double invisiblesFontSize = 11.0;
    // The distance between two diagonals of the alignment hatch.
    static constexpr double hatchSpacing = 6.0;

    // Off at creation; the owning views set it from the user default "diffShowHiddenSymbols" and repaint.
    bool showsInvisibles = false;

    // The symbol that stands for a hidden character: a tab, a carriage return, a line feed, a space or a
    // no-break space; none for any other character.
    static std::optional<QChar> invisibleSymbol(QChar character);

    // Draws the hidden symbols of the characters of text (a line's own text, in the units the layout holds)
    // at their places in layout, placed at origin, in the platform's disabled text colour, and the line
    // feed's after them when the line ends with one. A carriage return takes no room in the layout: its
    // symbol pushes the line feed's along. Nothing while showsInvisibles is off. The symbols lie under the
    // text; draw them before it.
    void drawInvisibles(QPainter& painter, const QTextLayout& layout, const QPointF& origin, QStringView text,
                        bool endsWithLineFeed, const QPalette& palette);

    // Fills rect with a line background: hatched when color is the theme's alignment colour for palette,
    // plainly otherwise. phase is where the hatch's lines start (the document's origin in the painter's
    // coordinates), so that neighbouring lines continue each other's diagonals.
    void fillBackground(QPainter& painter, const QRectF& rect, const QColor& color, const QPalette& palette,
                        const QPointF& phase = {}) const;

    // rect filled with the alignment colour and crossed by diagonals hatchSpacing apart in the hatch colour.
    static void drawAlignmentHatch(QPainter& painter, const QRectF& rect, const QPalette& palette,
                                   const QPointF& phase = {});

    // The colour a selection is painted in, focused or not.
    static QColor selectionColor(const QPalette& palette);

private:
    struct InvisibleLines {
        QStaticText space;
        QStaticText tab;
        QStaticText carriageReturn;
        QStaticText newLine;
        double ascent = 0;
    };
    // Prepared on the first draw with hidden symbols and kept.
    std::optional<InvisibleLines> invisibleLines_;
    const InvisibleLines& invisibleLines();
};
