/*
 * Turns the entries of one git tree object into a sorted list of items. execute reads the entries
 * and hands them to makeItems, which converts each through toFileTreeItem and then sorts. A failed
 * read is the only error, and nothing is kept between calls.
 */
#include "Git/Commands/Revision/GetRevisionFileTreeGitCommand.h"

#include <algorithm>

#include "Platform/Log.h"

bool FileTreeItem::isOrderedBefore(const FileTreeItem& left, const FileTreeItem& right) {
    if (left.itemType != right.itemType)
        return left.itemType < right.itemType;
    return left.fileName.compare(right.fileName, Qt::CaseInsensitive) < 0;
}

GitResult<std::vector<FileTreeItem>>
GetRevisionFileTreeGitCommand::execute(const GitModule& gitModule, const Sha& treeSha, const QString& path) {
    GitResult<std::vector<TreeEntry>> entries = readTreeEntries(gitModule, treeSha);
    if (!entries)
        return gitFailure(entries.error());
    return makeItems(path, std::move(*entries));
}

GitResult<std::vector<FileTreeItem>>
GetRevisionFileTreeGitCommand::makeItems(const QString& path, std::vector<TreeEntry> entries) {
    std::vector<FileTreeItem> items;
    items.reserve(entries.size());
    for (TreeEntry& entry : entries)
        items.push_back(toFileTreeItem(path, std::move(entry)));
    // Names that differ only in case compare as equal, so the stable sort keeps "README" and
    // "readme" in the order the entries came in.
    std::stable_sort(items.begin(), items.end(), FileTreeItem::isOrderedBefore);
    return items;
}

FileTreeItem GetRevisionFileTreeGitCommand::toFileTreeItem(const QString& path, TreeEntry entry) {
    FileTreeItem item;
    item.fileName = std::move(entry.name);
    // At the top there is no leading slash: "main.c" stays "main.c", and under "src" it becomes
    // "src/main.c".
    item.filePath = path.isEmpty() ? item.fileName : path + QLatin1Char('/') + item.fileName;
    item.treeSha = entry.sha;
    // The modes are octal literals; without its leading zero, 40000 would be a decimal number and
    // no folder would match.
    switch (entry.mode) {
    case 040000:
        item.itemType = FileTreeItemType::directory;
        break;
    case 0100644:
    case 0100755:
        item.itemType = FileTreeItemType::file;
        break;
    case 0160000:
        item.itemType = FileTreeItemType::submodule;
        break;
    default:
        TARN_LOG_WARNING("Failed to parse item type {}", entry.mode);
        item.itemType = FileTreeItemType::file;
        break;
    }
    return item;
}
