#include "Git/Commands/Revision/GetRevisionFileTreeGitCommand.h"

#include <algorithm>

#include "Extensions/Bt/BtCall.h"
#include "Extensions/Bt/BtOid.h"
#include "Extensions/Bt/LibraryRepository.h"
#include "Platform/Log.h"

bool FileTreeItem::isOrderedBefore(const FileTreeItem& left, const FileTreeItem& right) {
    if (left.itemType != right.itemType)
        return left.itemType < right.itemType;
    return left.fileName.compare(right.fileName, Qt::CaseInsensitive) < 0;
}

GitResult<std::vector<FileTreeItem>>
GetRevisionFileTreeGitCommand::execute(const GitModule& gitModule, const Sha& treeSha, const QString& path) {
    if (!btRepoPath(gitModule))
        return gitFailure(ResultError::unsupported());
    const BtOid oid = toBtOid(treeSha);
    const GitResult<OwnedBtTreeEntries> entries =
        fillBt<OwnedBtTreeEntries>(bt_tree_list, btRepoPath(gitModule), &oid);
    if (!entries)
        return gitFailure(entries.error());
    return makeItems(path, (*entries)->entries, (*entries)->entries_len);
}

GitResult<std::vector<FileTreeItem>>
GetRevisionFileTreeGitCommand::makeItems(const QString& path, const BtTreeEntry* entries, uint64_t count) {
    std::vector<FileTreeItem> items;
    items.reserve(count);
    for (uint64_t i = 0; i < count; ++i)
        items.push_back(toFileTreeItem(path, entries[i]));
    std::stable_sort(items.begin(), items.end(), FileTreeItem::isOrderedBefore);
    return items;
}

FileTreeItem GetRevisionFileTreeGitCommand::toFileTreeItem(const QString& path, const BtTreeEntry& entry) {
    FileTreeItem item;
    item.fileName = QString::fromUtf8(entry.name);
    item.filePath = path.isEmpty() ? item.fileName : path + QLatin1Char('/') + item.fileName;
    item.treeSha = shaFromBtOid(entry.oid);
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
