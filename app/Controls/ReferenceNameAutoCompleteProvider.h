#pragma once

// The completion source of a field in which a new reference name is typed: it offers the folders (the
// parts before a "/") that existing branch and tag names already use. Typing "fe" offers "feature/";
// typing "feature/u" offers "ui/" in place of the "u". Built once from the references; each keystroke is
// one pass over the short list of folders.

#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "Controls/AutoCompleteSuggestions.h"
#include "Models/Reference.h"

class ReferenceNameAutoCompleteProvider : public AutoCompleteProvider {
public:
    // The folders of references in their order: a local branch's and a tag's name, a remote branch's
    // name without its remote, up to the last "/"; other kinds of reference are skipped.
    static std::unique_ptr<ReferenceNameAutoCompleteProvider>
    makeAutoCompleteSource(const std::vector<std::shared_ptr<const Reference>>& references);

    // Each folder once, in the order first met.
    QStringList autoCompleteSource;

    // None for the empty text; otherwise the next folder component of every folder that begins with the
    // text (ignoring case), replacing the text after its last "/".
    std::optional<AutoCompleteSuggestions> suggestions(const QString& text) override;
};
