#pragma once

// One level of a commit's file tree, for the file-tree tab of the commit details: the entries of one tree
// object from the library, as items with their full paths and kinds, folders first, then files, then
// submodules, each group by name without regard to case. Deeper levels are read when they are opened.

#include <cstdint>
#include <vector>

#include <QString>

#include "Extensions/Bt/RevisionReads.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Sha.h"

// Declared in sort order.
enum class FileTreeItemType : uint8_t {
    directory = 0,
    file = 1,
    submodule = 2,
};

struct FileTreeItem {
    // The entry's name within its tree.
    QString fileName;
    // From the top of the repository.
    QString filePath;
    // The subtree of a folder, the content of a file, the commit of a submodule.
    Sha treeSha;
    FileTreeItemType itemType = FileTreeItemType::file;

    // By kind, then by name compared without regard to case.
    static bool isOrderedBefore(const FileTreeItem& left, const FileTreeItem& right);

    friend bool operator==(const FileTreeItem&, const FileTreeItem&) = default;
};

namespace GetRevisionFileTreeGitCommand {

// The items of the tree treeSha (a tree, or a commit's root tree), whose path is path (empty for the top).
GitResult<std::vector<FileTreeItem>> execute(const GitModule& gitModule, const Sha& treeSha,
                                             const QString& path);

// The entries of the tree at path as sorted items; always a success.
GitResult<std::vector<FileTreeItem>> makeItems(const QString& path, std::vector<TreeEntry> entries);

// One entry; a mode other than a folder's, a file's or a submodule's (a symbolic link among them) is a
// file, after a warning.
FileTreeItem toFileTreeItem(const QString& path, TreeEntry entry);

} // namespace GetRevisionFileTreeGitCommand
