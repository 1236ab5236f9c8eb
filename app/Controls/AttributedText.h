#pragma once

// A one-line text whose runs may carry their own colour, drawn as an AttributedString.

#include <optional>

#include <QColor>
#include <QList>
#include <QString>

#include "Platform/AttributedString.h"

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
    // The same text with each run's colour as its foreground, to be drawn.
    AttributedString toAttributedString() const;
};
