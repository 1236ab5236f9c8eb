#pragma once

// The top of a tab's sidebar: the repository's title with "Local Changes" and "All Commits" below it.

#include <optional>

#include <QString>

class NavigationOutlineViewManager {
public:
    enum Entry { localChanges = 0, allCommits = 1 };

    // The titles of the open repository; none while no repository is open.
    void updateRepositoryTitle(const std::optional<QString>& parentName, const std::optional<QString>& name,
                               const std::optional<QString>& path);
    void selectEntry(Entry entry);
};
