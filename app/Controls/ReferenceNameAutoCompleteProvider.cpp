/*
 * Reduces reference names to their folders once, then answers each typed text by matching it
 * against the whole folder path and offering only the path component being typed. Accepting a
 * suggestion completes one level, and its trailing slash makes the next request offer the level
 * below.
 */
#include "Controls/ReferenceNameAutoCompleteProvider.h"

#include <QTextBoundaryFinder>

namespace {

// The dynamic type decides which name is used; nullopt tells the caller to skip the reference.
std::optional<QString> completionName(const Reference& reference) {
    if (const auto* remote = dynamic_cast<const RemoteBranch*>(&reference))
        return remote->shortName();
    if (dynamic_cast<const LocalBranch*>(&reference) || dynamic_cast<const Tag*>(&reference))
        return reference.name();
    return std::nullopt;
}

// The number of characters (grapheme clusters) in the first length units of text.
qsizetype characterCount(const QString& text, qsizetype length) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // A boundary exactly at length still counts: "ab/" with length 2 gives 2. A letter followed by
    // a combining accent has one boundary after both, so it counts once.
    for (qsizetype position = finder.toNextBoundary(); position != -1 && position <= length;
         position = finder.toNextBoundary())
        ++count;
    return count;
}

} // namespace

std::unique_ptr<ReferenceNameAutoCompleteProvider> ReferenceNameAutoCompleteProvider::makeAutoCompleteSource(
    const std::vector<std::shared_ptr<const Reference>>& references) {
    auto provider = std::make_unique<ReferenceNameAutoCompleteProvider>();
    for (const auto& reference : references) {
        if (!reference)
            continue;
        const std::optional<QString> name = completionName(*reference);
        if (!name)
            continue;
        // "feature/ui/button" yields the folder "feature/ui"; a name without a slash has no folder
        // to offer.
        const qsizetype slash = name->lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            continue;
        const QString prefix = name->left(slash);
        if (!provider->autoCompleteSource.contains(prefix))
            provider->autoCompleteSource.append(prefix);
    }
    return provider;
}

std::optional<AutoCompleteSuggestions> ReferenceNameAutoCompleteProvider::suggestions(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    // For "feature/u" there is one slash, at 7: component 1 is offered, start is 8 and the range
    // covers the single "u". The range counts QString units, while dropdownPosition counts visible
    // characters.
    const qsizetype componentIndex = text.count(QLatin1Char('/'));
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    const qsizetype start = slash < 0 ? 0 : slash + 1;
    AutoCompleteSuggestions result;
    result.dropdownPosition = slash < 0 ? 0 : characterCount(text, slash);
    const Strings::TextRange range{start, text.size() - start};
    const QString lowered = text.toLower();
    for (const QString& entry : autoCompleteSource) {
        if (!entry.toLower().startsWith(lowered))
            continue;
        const QStringList components = entry.split(QLatin1Char('/'));
        if (componentIndex >= components.size())
            continue;
        const QString string = components[componentIndex] + QLatin1Char('/');
        // Different folders can share a component: "feature/ui" and "feature/net" both give
        // "feature/" for "fe", which is offered once.
        const bool known = std::any_of(result.suggestions.begin(), result.suggestions.end(),
                                       [&](const AutoCompleteSuggestion& s) { return s.string == string; });
        if (!known)
            result.suggestions.append({range, string});
    }
    // When no folder matches, this is a result with an empty list, not nullopt.
    return result;
}
