/*
 * Creates, names, sorts and looks up workspaces, and converts them to and from JSON. Decoding goes
 * through the SessionJson readers, which answer none for a missing key or a wrong type, and then
 * clamps the active tab index to the decoded tabs. Writing stores that index as it stands, so the
 * range is enforced on reading.
 */
#include "UI/WindowManager/Workspace.h"

#include <algorithm>

#include <QLocale>
#include <QUuid>

#include "Extensions/Foundation/TextOrdering.h"
#include "Platform/Log.h"
#include "UI/WindowManager/SessionJson.h"

Workspace Workspace::make(std::optional<QString> name) {
    return Workspace{newId(), std::move(name), {}, 0};
}

QString Workspace::newId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString Workspace::displayName() const {
    if (!name)
        return QStringLiteral("Untitled");
    // "Work/Client/Site" gives "Site"; a name ending in "/" gives an empty string.
    const qsizetype slash = name->lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? *name : name->mid(slash + 1);
}

std::vector<Workspace> sortedWorkspaces(std::vector<Workspace> workspaces) {
    std::vector<Workspace> named;
    std::vector<Workspace> unnamed;
    for (Workspace& workspace : workspaces)
        (workspace.name ? named : unnamed).push_back(std::move(workspace));
    // Only named workspaces are in this list, so the comparison may dereference both names.
    std::stable_sort(named.begin(), named.end(), [](const Workspace& left, const Workspace& right) {
        return localizedNumericCompare(*left.name, *right.name, Qt::CaseInsensitive) < 0;
    });
    named.insert(named.end(), std::make_move_iterator(unnamed.begin()),
                 std::make_move_iterator(unnamed.end()));
    return named;
}

std::optional<size_t> workspaceIndex(const QString& id, const std::vector<Workspace>& workspaces) {
    for (size_t index = 0; index < workspaces.size(); ++index) {
        if (workspaces[index].id == id)
            return index;
    }
    return std::nullopt;
}

// With count 3, index 7 gives min(2, 7) = 2 and index -1 gives 0.
int64_t clampedTabIndex(int64_t index, int64_t count) {
    return std::min(std::max<int64_t>(count, 1) - 1, std::max<int64_t>(index, 0));
}

nlohmann::json Workspace::jsonObject() const {
    nlohmann::json object = nlohmann::json::object();
    object["id"] = SessionJson::text(id);
    object["tabs"] = SessionJson::textArray(tabs);
    object["activeTabIndex"] = activeTabIndex;
    if (name)
        object["name"] = SessionJson::text(*name);
    return object;
}

std::optional<Workspace> Workspace::decode(const nlohmann::json& value) {
    auto id = SessionJson::string(SessionJson::member(value, "id"));
    auto tabs = SessionJson::stringArray(SessionJson::member(value, "tabs"));
    const auto activeTabIndex = SessionJson::integer(SessionJson::member(value, "activeTabIndex"));
    if (!id || !tabs || !activeTabIndex) {
        TARN_LOG_WARNING("cannot decode workspace json");
        return std::nullopt;
    }
    // Counted before the return statement, whose braces are evaluated left to right: by the time
    // the index is clamped, tabs has been moved from.
    const int64_t count = tabs->size();
    return Workspace{std::move(*id), SessionJson::string(SessionJson::member(value, "name")),
                     std::move(*tabs), clampedTabIndex(*activeTabIndex, count)};
}
