#pragma once

// A text with formatting runs, where the platform's attributed strings are used: labels and cells that
// colour parts of their text, highlight matches or cut a long text in the middle. Attributes are
// QTextCharFormat properties (font, foreground, background, underline, anchor). Adding attributes over a
// range merges them into the ones already there: a property set again takes the new value, the others
// stay. All ranges and positions are in UTF-16 units.

#include <QFont>
#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <QTextLayout>

#include "Utils/StringUtilities.h"

class QPainter;
class QRectF;
class QColor;

class AttributedString {
public:
    struct Run {
        qsizetype start = 0;
        qsizetype length = 0;
        QTextCharFormat format;
    };

    AttributedString() = default;
    explicit AttributedString(const QString& string, const QTextCharFormat& format = QTextCharFormat());
    // The text with runs given in order, without overlaps (clamped to the text); what they leave out has no
    // attributes. Builds a long text with many runs in one pass.
    AttributedString(const QString& string, const QList<Run>& runs);

    const QString& string() const { return string_; }
    qsizetype length() const { return string_.size(); }
    bool isEmpty() const { return string_.isEmpty(); }

    void append(const QString& text, const QTextCharFormat& format = QTextCharFormat());
    void append(const AttributedString& other);

    // Merges format into the attributes of range (clamped to the text).
    void addAttributes(const QTextCharFormat& format, Strings::TextRange range);
    // Replaces the attributes of range (clamped to the text).
    void setAttributes(const QTextCharFormat& format, Strings::TextRange range);
    // The attributes of the character at index; none outside the text.
    QTextCharFormat attributes(qsizetype index) const;

    // The runs that cover the text, neighbours with equal attributes joined.
    QList<Run> runs() const;
    // The runs that carry attributes, for QTextLayout.
    QList<QTextLayout::FormatRange> formatRanges() const;

    AttributedString substring(Strings::TextRange range) const;

    // The width of one line of the text drawn with font (runs with a font of their own use that).
    double width(const QFont& font) const;
    // The text shortened to fit width with an ellipsis ("…") where characters were removed: at the end, at
    // the start or in the middle. Whole characters are removed, never half a surrogate pair or a part of a
    // combined character; the ellipsis takes the attributes of the first removed character. A text that
    // fits, or Qt::ElideNone, is returned unchanged.
    AttributedString elided(const QFont& font, double width, Qt::TextElideMode mode) const;

    // Draws one line in rect, shortened with mode, vertically centred; text without a colour of its own in
    // defaultColor.
    void draw(QPainter& painter, const QRectF& rect, const QFont& font, const QColor& defaultColor,
              Qt::Alignment alignment = Qt::AlignLeft, Qt::TextElideMode mode = Qt::ElideNone) const;

    friend bool operator==(const AttributedString& left, const AttributedString& right);

private:
    // No run carries attributes.
    bool isPlain() const;
    void drawPlain(QPainter& painter, const QRectF& rect, const QFont& font, const QColor& defaultColor,
                   Qt::Alignment alignment, Qt::TextElideMode mode) const;
    // Splits the run that holds position so that a run starts there; returns that run's index.
    qsizetype splitAt(qsizetype position);
    void coalesce();

    QString string_;
    // Non-empty runs covering string_ in order.
    QList<Run> runs_;
};
