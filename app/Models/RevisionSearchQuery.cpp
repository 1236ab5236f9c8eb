/*
 * Converts search types and scopes to and from their stored names and reads saved searches out of
 * JSON. fromLegacyJson pulls three strings from each entry, then maps two of them through the
 * reverse lookups. Those lookups compare against rawValue, so the names are written in one place.
 */
#include "Models/RevisionSearchQuery.h"

#include <nlohmann/json.hpp>

namespace {

std::optional<QString> stringMember(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    // The type is tested before get_ref, which throws when the value is not a string.
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return QString::fromStdString(found->get_ref<const std::string&>());
}

} // namespace

QString rawValue(RevisionSearchType type) {
    switch (type) {
    case RevisionSearchType::message:
        return QStringLiteral("message");
    case RevisionSearchType::author:
        return QStringLiteral("author");
    case RevisionSearchType::diffContent:
        return QStringLiteral("diffContent");
    case RevisionSearchType::diffPath:
        return QStringLiteral("diffPath");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

QString rawValue(RevisionSearchScope scope) {
    switch (scope) {
    case RevisionSearchScope::repository:
        return QStringLiteral("repository");
    case RevisionSearchScope::currentBranch:
        return QStringLiteral("currentBranch");
    }
    return {};
}

// A new enumerator must also join this list; otherwise its name is written but never recognised
// when read back.
std::optional<RevisionSearchType> revisionSearchType(const QString& rawValue) {
    for (const RevisionSearchType type : {RevisionSearchType::message, RevisionSearchType::author,
                                          RevisionSearchType::diffContent, RevisionSearchType::diffPath}) {
        // The leading :: is needed because the parameter rawValue hides the function of that name.
        if (::rawValue(type) == rawValue)
            return type;
    }
    return std::nullopt;
}

std::optional<RevisionSearchScope> revisionSearchScope(const QString& rawValue) {
    for (const RevisionSearchScope scope :
         {RevisionSearchScope::repository, RevisionSearchScope::currentBranch}) {
        if (::rawValue(scope) == rawValue)
            return scope;
    }
    return std::nullopt;
}

std::optional<std::vector<RevisionSearchQuery>>
RevisionSearchQuery::fromLegacyJson(const nlohmann::json& value) {
    if (!value.is_array())
        return std::nullopt;
    std::vector<RevisionSearchQuery> queries;
    // A dropped entry does not stop the loop, and the kept ones stay in array order with
    // duplicates.
    for (const nlohmann::json& entry : value) {
        if (!entry.is_object())
            continue;
        const auto type = stringMember(entry, "type");
        const auto scope = stringMember(entry, "scope");
        const auto searchString = stringMember(entry, "searchString");
        if (!type || !scope || !searchString)
            continue;
        const auto knownType = revisionSearchType(*type);
        const auto knownScope = revisionSearchScope(*scope);
        if (!knownType || !knownScope)
            continue;
        queries.push_back(RevisionSearchQuery{*knownType, *knownScope, *searchString});
    }
    // An empty array, or one whose entries were all dropped, gives an empty vector rather than
    // nullopt.
    return queries;
}
