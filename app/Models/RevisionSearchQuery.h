#pragma once

// One commit search as the commit list remembers it: what is searched, where, and for which text.

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include <nlohmann/json_fwd.hpp>

enum class RevisionSearchType : uint8_t { message, author, diffContent, diffPath };
enum class RevisionSearchScope : uint8_t { repository, currentBranch };

// The names the cases are stored by ("message", "author", "diffContent", "diffPath"; "repository",
// "currentBranch"), and back; any other name gives none.
QString rawValue(RevisionSearchType type);
QString rawValue(RevisionSearchScope scope);
std::optional<RevisionSearchType> revisionSearchType(const QString& rawValue);
std::optional<RevisionSearchScope> revisionSearchScope(const QString& rawValue);

struct RevisionSearchQuery {
    RevisionSearchType type = RevisionSearchType::message;
    RevisionSearchScope scope = RevisionSearchScope::repository;
    QString searchString;

    friend bool operator==(const RevisionSearchQuery&, const RevisionSearchQuery&) = default;

    // The searches of an older JSON settings file: an array of objects with the strings "type", "scope"
    // and "searchString". An object that lacks one of them or names an unknown case is dropped; a value
    // that is not an array gives none.
    static std::optional<std::vector<RevisionSearchQuery>> fromLegacyJson(const nlohmann::json& value);
};
