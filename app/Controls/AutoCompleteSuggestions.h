#pragma once

// What a completion provider offers a text field: rows of replacement texts, each for a range of the
// field's text, and the character under which the list hangs.

#include <optional>

#include <QList>
#include <QString>

#include "Utils/StringUtilities.h"

struct AutoCompleteSuggestion {
    // The part of the field's text (UTF-16 units) that the suggestion replaces.
    Strings::TextRange range;
    // The replacement text, also the text of the row.
    QString string;

    friend bool operator==(const AutoCompleteSuggestion&, const AutoCompleteSuggestion&) = default;
};

struct AutoCompleteSuggestions {
    // The character offset of the field's text that the list is anchored at.
    qsizetype dropdownPosition = 0;
    // The rows, in the order shown.
    QList<AutoCompleteSuggestion> suggestions;

    friend bool operator==(const AutoCompleteSuggestions&, const AutoCompleteSuggestions&) = default;
};

// Computes suggestions from the field's whole text; none, or an empty list, offers nothing.
class AutoCompleteProvider {
public:
    virtual ~AutoCompleteProvider() = default;
    virtual std::optional<AutoCompleteSuggestions> suggestions(const QString& text) = 0;
};
