#pragma once

// The line-number ruler beside a code text view: a strip in the view's left margin that numbers the
// display lines 1, 2, 3 and so on, each number on the first screen line of its display line (a wrapped
// line is numbered once), only for the lines in view. Digits are drawn as glyphs looked up once, each as
// wide as the "8", without laying out any text. The ruler is as wide as its largest number needs (at least
// three digits and 30 pixels). Subclasses number lines their own way by overriding lineNumberTexts() (or
// drawLineNumber()) and updateRulerThickness(). Main thread only.

#include <cstdint>
#include <optional>
#include <vector>

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QPointer>
#include <QRawFont>
#include <QRectF>
#include <QString>
#include <QWidget>

#include "UI/Diff/LineNumberRulerHost.h"

class LineNumberRulerView : public QWidget {
public:
    // One run of glyphs as the ruler draws it: digits (and the change marks "-" and "+") laid out from
    // position (the left end of the baseline, in ruler coordinates) at charWidth apart, at pointSize.
    struct DrawnText {
        QString text;
        QPointF position;
        double pointSize = 0;

        friend bool operator==(const DrawnText&, const DrawnText&) = default;
    };

    // What the ruler draws for one line in view: the display line's index and its runs.
    struct DrawnLine {
        int64_t line = 0;
        std::vector<DrawnText> texts;
    };

    static constexpr double lineNumberFontSize = 9.0;
    static constexpr int minNumberOfDigits = 3;
    static constexpr double minVerticalThickness = 30.0;
    static constexpr double lineNumberPadding = 4.0;

    // A ruler in parent's left margin for host's text (both are the text view, which places it).
    LineNumberRulerView(QWidget* parent, LineNumberRulerHost* host);

    LineNumberRulerHost* host() const { return host_; }

    // The width the ruler takes from the view.
    double ruleThickness() const { return ruleThickness_; }

    // Set when the text changed; the next updateRulerThickness() counts its lines again.
    bool needsUpdateRulerThickness = true;

    int64_t totalNumberOfLines() const { return totalNumberOfLines_; }
    const QColor& backgroundColor() const { return backgroundColor_; }
    const QColor& labelColor() const { return labelColor_; }
    double charWidth() const { return charWidth_; }
    const QFont& lineNumberFont() const { return lineNumberFont_; }

    // Recomputes the width for the text (or its numbers) and gives it to the view when it changed.
    virtual void updateRulerThickness();
    // The runs drawn for display line n whose baseline lies at y.
    virtual std::vector<DrawnText> lineNumberTexts(int64_t n, double y) const;
    // Draws what lineNumberTexts() gives for the line.
    virtual void drawLineNumber(QPainter& painter, int64_t n, double y);
    virtual void drawSeparator(QPainter& painter);
    virtual void setupFont();

    // What a paint of the ruler draws now, line by line, for the lines in view.
    std::vector<DrawnLine> drawnLines() const;

    // The runs of number's decimal digits, right-aligned with the last digit ending at right.
    DrawnText numberText(int64_t number, double right, double y) const;
    // The ink of the glyph of character (a digit, "-" or "+") at pointSize, from its origin on the
    // baseline; none without the glyph.
    std::optional<QRectF> glyphBounds(QChar character, double pointSize) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

    // Sets the width; the view moves its text over by as much.
    void setRuleThickness(double thickness);
    // Draws glyphs of text at size, laid out as DrawnText says.
    void drawText(QPainter& painter, const DrawnText& text);

    // The light or dark colours for the current palette.
    void updateAppearanceColors();

    LineNumberRulerHost* host_ = nullptr;
    QFont lineNumberFont_;
    QRawFont rawFont_;
    // The glyphs of "0" to "9", "-" and "+" in rawFont_.
    std::vector<quint32> glyphs_;
    double charWidth_ = 0;
    int64_t totalNumberOfLines_ = 0;
    QColor backgroundColor_;
    QColor labelColor_;

private:
    double ruleThickness_ = 0;
};
