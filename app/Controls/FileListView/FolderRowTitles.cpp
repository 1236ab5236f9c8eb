#include "Controls/FileListView/FolderRowTitles.h"

#include <vector>

#include "Controls/FileListView/FileListViewItem.h"

namespace FolderRowTitles {

QStringList treeTitles(const QString& path) {
    QStringList titles = path.split(QLatin1Char('/'));
    // The folders are all titles but the last.
    if (titles.size() - 1 <= deepestFolderLevel)
        return titles;
    const QString file = titles.takeLast();
    const QString rest = titles.mid(deepestFolderLevel - 1).join(QLatin1Char('/'));
    titles.resize(deepestFolderLevel - 1);
    titles.append(rest);
    titles.append(file);
    return titles;
}

void dropTree(std::unique_ptr<FileListViewItem> item) {
    std::vector<std::unique_ptr<FileListViewItem>> pending;
    if (item)
        pending.push_back(std::move(item));
    while (!pending.empty()) {
        std::unique_ptr<FileListViewItem> next = std::move(pending.back());
        pending.pop_back();
        // Its children leave it before it goes, so that its destructor has nothing below it to destroy.
        while (!next->children().empty())
            pending.push_back(next->takeChild(next->children().size() - 1));
    }
}

} // namespace FolderRowTitles
