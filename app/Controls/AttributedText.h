#pragma once

// A one-line text whose runs may carry their own colour, and its drawing: shortened with an ellipsis at
// the end when it does not fit.

#include <optional>

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

struct AttributedText {
    struct Run {
        qsizetype start;
        qsizetype length;
        QColor foregroundColor;

        friend bool operator==(const Run&, const Run&) = default;
    };

    QString string;
    // Runs with a colour of their own; the rest is drawn in the default colour.
    QList<Run> runs;

    void append(const QString& text, const std::optional<QColor>& color = std::nullopt);

    // Whether the text needs more than width with font.
    bool isTruncated(const QFont& font, double width) const;
    // Draws the text left-aligned and vertically centred in rect, elided at the end.
    void draw(QPainter& painter, const QRectF& rect, const QFont& font, const QColor& defaultColor) const;
};
