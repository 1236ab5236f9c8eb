#pragma once

// The rows of the repository browser's sidebar: the "Recent" section (the repositories opened last) and
// the "Repositories" section, a tree of every repository of the list arranged by source folder (shown
// only when there are two or more) and by the folders between a source folder and each repository.
// Within any parent folders come first, then repositories, each in natural order of their titles
// (locale-aware, case-insensitive, digit runs as numbers). Two repositories with the same title in one
// folder are both shown, in path order, each marked so that the view can tell them apart.
//
// Built on the main thread from the repository list; a rebuild makes every row anew except the sections.

#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "Services/RepositoryManager.h"

struct RepositoryManagerItem {
    enum class Kind { section, sourceDirectory, folder, repository };

    Kind kind = Kind::section;
    // The text shown.
    QString title;
    std::vector<std::unique_ptr<RepositoryManagerItem>> children;
    // The source folder of a source-folder row, ending with "/".
    QString sourceDir;
    // For a folder row: the folders above it, each preceded by "/", relative to its source folder.
    QString parentPath;
    // For a repository row: its entry in the list.
    std::optional<RepositoryManager::Repository> entry;
    // Another repository of the same parent has the same title.
    bool sharesTitle = false;

    bool isDirectory() const { return kind != Kind::repository; }
    // A folder row's path relative to the source folders, such as "a/b".
    QString folderPath() const;
};

// The "Recent" and "Repositories" sections, kept for the sidebar's whole life; only their rows change.
class RepositoryManagerItems {
public:
    static constexpr int recentLimit = 5;

    RepositoryManagerItems();

    // Rebuilds both sections from list.
    void rebuild(const RepositoryManager& list);

    RepositoryManagerItem& recent() { return *recent_; }
    RepositoryManagerItem& repositories() { return *repositories_; }
    const RepositoryManagerItem& recent() const { return *recent_; }
    const RepositoryManagerItem& repositories() const { return *repositories_; }

    // The titles of the source-folder rows for source folders in display order: what follows the
    // components all of them share, or the full paths when they share none.
    static QStringList sourceDirectoryTitles(const QStringList& sortedSourceDirs);
    // The title of a repository row: its alias, else its folder name.
    static QString title(const RepositoryManager::Repository& entry);

private:
    void createRepositoryItems(const RepositoryManager& list);

    std::unique_ptr<RepositoryManagerItem> recent_;
    std::unique_ptr<RepositoryManagerItem> repositories_;
};
