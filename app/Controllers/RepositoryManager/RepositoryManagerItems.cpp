#include "Controllers/RepositoryManager/RepositoryManagerItems.h"

#include <algorithm>

#include "Extensions/Foundation/TextOrdering.h"

namespace {

using Item = RepositoryManagerItem;

bool naturalLess(const QString& left, const QString& right) {
    return localizedNumericCompare(left, right, Qt::CaseInsensitive) < 0;
}

bool naturalSame(const QString& left, const QString& right) {
    return localizedNumericCompare(left, right, Qt::CaseInsensitive) == 0;
}

std::unique_ptr<Item> repositoryItem(const RepositoryManager::Repository& entry) {
    auto item = std::make_unique<Item>();
    item->kind = Item::Kind::repository;
    item->title = RepositoryManagerItems::title(entry);
    item->entry = entry;
    return item;
}

// The folder child of parent titled component, made in its place among the folders when there is none.
Item& folderChild(Item& parent, const QString& component) {
    auto& children = parent.children;
    // Source-folder rows sit at the head and are never searched by title.
    const auto first = std::find_if(children.begin(), children.end(), [](const auto& child) {
        return child->kind != Item::Kind::sourceDirectory;
    });
    const auto position =
        std::lower_bound(first, children.end(), component, [](const auto& child, const QString& key) {
            return child->isDirectory() && naturalLess(child->title, key);
        });
    if (position != children.end() && (*position)->isDirectory() &&
        naturalSame((*position)->title, component))
        return **position;
    auto folder = std::make_unique<Item>();
    folder->kind = Item::Kind::folder;
    folder->title = component;
    folder->parentPath =
        parent.kind == Item::Kind::folder ? parent.parentPath + QLatin1Char('/') + parent.title : QString();
    return **children.insert(position, std::move(folder));
}

// Inserts a repository among parent's repositories by title; one of the same title goes after it.
void insertRepository(Item& parent, std::unique_ptr<Item> repository) {
    auto& children = parent.children;
    const auto position = std::upper_bound(children.begin(), children.end(), repository->title,
                                           [](const QString& key, const auto& child) {
                                               return !child->isDirectory() && naturalLess(key, child->title);
                                           });
    for (auto same = position; same != children.begin();) {
        --same;
        if ((*same)->isDirectory() || !naturalSame((*same)->title, repository->title))
            break;
        (*same)->sharesTitle = true;
        repository->sharesTitle = true;
    }
    children.insert(position, std::move(repository));
}

std::unique_ptr<Item> section(const QString& title) {
    auto item = std::make_unique<Item>();
    item->title = title;
    return item;
}

} // namespace

QString RepositoryManagerItem::folderPath() const {
    const QString path = parentPath + QLatin1Char('/') + title;
    return path.mid(1);
}

RepositoryManagerItems::RepositoryManagerItems()
    : recent_(section(QStringLiteral("Recent")))
    , repositories_(section(QStringLiteral("Repositories"))) {}

QString RepositoryManagerItems::title(const RepositoryManager::Repository& entry) {
    return entry.alias.value_or(RepositoryManager::defaultName(entry.path));
}

void RepositoryManagerItems::rebuild(const RepositoryManager& list) {
    std::vector<std::unique_ptr<Item>> recent;
    for (const RepositoryManager::Repository& entry : list.recentRepositories(recentLimit))
        recent.push_back(repositoryItem(entry));
    createRepositoryItems(list);
    recent_->children = std::move(recent);
}

void RepositoryManagerItems::createRepositoryItems(const RepositoryManager& list) {
    Item& root = *repositories_;
    root.children.clear();
    QStringList sourceDirs = list.sourceDirs;
    std::stable_sort(sourceDirs.begin(), sourceDirs.end(), naturalLess);
    std::vector<RepositoryManager::Repository> repositories = list.repositories;
    std::stable_sort(repositories.begin(), repositories.end(),
                     [](const auto& left, const auto& right) { return naturalLess(left.path, right.path); });
    const bool showSourceDirs = sourceDirs.size() >= 2;
    if (showSourceDirs) {
        const QStringList titles = sourceDirectoryTitles(sourceDirs);
        for (qsizetype index = 0; index < sourceDirs.size(); ++index) {
            auto item = std::make_unique<Item>();
            item->kind = Item::Kind::sourceDirectory;
            item->title = titles[index];
            item->sourceDir = sourceDirs[index];
            root.children.push_back(std::move(item));
        }
    }
    for (const RepositoryManager::Repository& entry : repositories) {
        Item* parent = &root;
        if (showSourceDirs) {
            for (const auto& child : root.children) {
                if (child->kind != Item::Kind::sourceDirectory)
                    break;
                if (entry.path.startsWith(child->sourceDir)) {
                    parent = child.get();
                    break;
                }
            }
        }
        if (const std::optional<QString> folder = RepositoryManager::relativeFolder(entry.path, sourceDirs)) {
            for (const QString& component : folder->split(QLatin1Char('/')))
                parent = &folderChild(*parent, component);
        }
        insertRepository(*parent, repositoryItem(entry));
    }
}

QStringList RepositoryManagerItems::sourceDirectoryTitles(const QStringList& sortedSourceDirs) {
    if (sortedSourceDirs.size() < 2)
        return sortedSourceDirs;
    std::vector<QStringList> components;
    qsizetype smallest = -1;
    for (const QString& path : sortedSourceDirs) {
        components.push_back(path.split(QLatin1Char('/'), Qt::SkipEmptyParts));
        smallest = smallest < 0 ? components.back().size() : std::min(smallest, components.back().size());
    }
    qsizetype shared = 0;
    while (shared < smallest &&
           std::all_of(components.begin(), components.end(),
                       [&](const QStringList& path) { return path[shared] == components.front()[shared]; }))
        ++shared;
    if (shared == 0)
        return sortedSourceDirs;
    QStringList titles;
    for (const QStringList& path : components) {
        if (path.size() > shared)
            titles.push_back(path.mid(shared).join(QLatin1Char('/')));
        else
            titles.push_back(path.isEmpty() ? QString() : path.back());
    }
    return titles;
}
