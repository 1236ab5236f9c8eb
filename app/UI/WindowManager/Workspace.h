#pragma once

// A named or temporary set of repository tabs. Every top-level window shows exactly one workspace; a
// named workspace keeps its tab list while no window shows it, an unnamed one lives only while a window
// shows it.

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

struct Workspace {
    // A UUID in its 36-character upper-case text form.
    QString id;
    // None for a temporary workspace.
    std::optional<QString> name;
    // Working-directory paths of the repositories, in tab order.
    QStringList tabs;
    int64_t activeTabIndex = 0;

    // An unnamed workspace with a fresh id, no tabs and the first tab active.
    static Workspace make(std::optional<QString> name = std::nullopt);
    static QString newId();

    // The workspace object of the session file: "id", "tabs", "activeTabIndex" and, for a named one,
    // "name".
    nlohmann::json jsonObject() const;
    // Needs a string "id", an array of strings "tabs" and an integer "activeTabIndex" (clamped to the
    // tabs); a "name" that is not a string leaves the workspace unnamed. Logs what it cannot decode.
    static std::optional<Workspace> decode(const nlohmann::json& value);

    bool isNamed() const { return name.has_value(); }
    // The part of the name after the last "/" (names nest in menus by "/"), or "Untitled" when unnamed.
    QString displayName() const;

    friend bool operator==(const Workspace&, const Workspace&) = default;
};

// The named workspaces first, by name as people sort them (current locale, case ignored, runs of digits
// by their value, ties keeping their order), then the unnamed ones in their order.
std::vector<Workspace> sortedWorkspaces(std::vector<Workspace> workspaces);

// The index of the first workspace with that id.
std::optional<size_t> workspaceIndex(const QString& id, const std::vector<Workspace>& workspaces);

// min(max(count, 1) - 1, max(index, 0)): a valid index for a list of count, 0 for an empty one.
int64_t clampedTabIndex(int64_t index, int64_t count);
