#pragma once

// The working-tree status through the library, as changed files: the changes staged in the index, and the
// work-tree changes with untracked, ignored and unmerged files. Synchronous, for job threads.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "Jobs/JobMonitor.h"
#include "Models/ChangedFile.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

struct BtStatus;

// Which new files a read lists: none (the working tree is not searched for them), untracked files, or
// untracked and ignored files.
enum class UntrackedFiles : uint8_t { none = 0, untracked = 1, untrackedAndIgnored = 2 };

// The two lists, each in ChangedFile's order; a path can be in both.
struct LibraryStatusLists {
    std::vector<std::shared_ptr<const ChangedFile>> staged;
    std::vector<std::shared_ptr<const ChangedFile>> unstaged;
};

// Whether a path is a temporary copy that the conflict tools leave beside a file, which no list shows. A
// large record's paths are tested on several threads at once.
using TemporaryCopyTest = std::function<bool(const QString& path)>;

// The whole working tree, read in workTree (the folder git works on: the module's own, or the one that
// its trusted settings name). A cancel of monitor (null allowed) ends the read as canceled; unsupported
// when a file needs something only git can do, or for a module that was not opened through the library.
GitResult<LibraryStatusLists> readLibraryStatus(const GitModule& gitModule, const QString& workTree,
                                                UntrackedFiles untracked, JobMonitor* monitor,
                                                const TemporaryCopyTest& isTemporaryCopy);
// Only paths (at least one, relative to the top of the working tree, each a file or a folder).
GitResult<LibraryStatusLists> readLibraryStatus(const GitModule& gitModule, const QString& workTree,
                                                const QStringList& paths, UntrackedFiles untracked,
                                                const TemporaryCopyTest& isTemporaryCopy);

// A record that the library filled, as the two lists; the record stays the caller's. A record with a null
// path, a status letter or a conflict's stage mask that names no status fails with a generic error (the
// first such record's). The library lists each side in the order of its paths, which is nearly always the
// list's order: only a list that is not in it is sorted.
GitResult<LibraryStatusLists> libraryStatusLists(const BtStatus& status,
                                                 const TemporaryCopyTest& isTemporaryCopy);
