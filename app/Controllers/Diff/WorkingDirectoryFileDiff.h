#pragma once

// Reading the diff of one file of the working directory the way the diff views show it: with the context
// size, whitespace and entire-file settings of the user defaults (a context of at least one line). Any
// thread for load() and stagedSides(); Inputs::read() on the main thread.

#include <cstdint>
#include <memory>
#include <optional>

#include <QString>

#include "Models/ChangedFile.h"
#include "Models/DiffContent.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

class UserDefaults;

namespace WorkingDirectoryFileDiff {

struct Settings {
    int contextSize = 3;
    bool ignoreWhitespaces = false;
    bool showEntireFile = false;

    // "contextSize" (at least 1), "diffIgnoreWhitespaces", "diffShowEntireFile".
    static Settings read(const UserDefaults& defaults);
    friend bool operator==(const Settings&, const Settings&) = default;
};

using Content = GitResult<std::shared_ptr<const DiffContent>>;

// What an unstaged file's diff is read from, as the file system tells without reading it: the working-tree
// file and, for a tracked file, the index (its identity, size and times). The same inputs give the same
// diff, so a diff read from them need not be read again.
struct Inputs {
    struct Stamp {
        int64_t device = 0;
        int64_t inode = 0;
        int64_t size = 0;
        int64_t modified = 0; // nanoseconds
        int64_t changed = 0;  // nanoseconds
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    std::optional<Stamp> file;
    std::optional<Stamp> index;
    friend bool operator==(const Inputs&, const Inputs&) = default;

    // None for a staged file, whose diff also depends on HEAD, and for a conflicted one.
    static std::optional<Inputs> read(const GitModule& gitModule, const ChangedFile& file);
};

// What a staged file's diff is read from: the two versions it compares (the index's, and HEAD's or, for
// the amended commit, that of HEAD's parent), told by their modes and ids without reading either
// (StagedSidesGitCommand). The same sides give the same diff, so a diff read from them need not be read
// again. For a job thread; none for an unstaged, conflicted or submodule entry, or when git cannot tell.
std::optional<QString> stagedSides(const GitModule& gitModule, const ChangedFile& file, bool amended);

// resolvedConflict reads a conflicted file whose markers are gone as a diff against the index's own side.
GitResult<std::shared_ptr<const DiffContent>> load(const std::shared_ptr<const GitModule>& gitModule,
                                                   const std::shared_ptr<const ChangedFile>& file,
                                                   const Settings& settings, bool loadLargeUntrackedFiles,
                                                   bool resolvedConflict = false);

// A staged file as the amended commit would hold it: the index against the parent of HEAD, the commit
// that an amend keeps, or against the empty tree when HEAD has no parent.
GitResult<std::shared_ptr<const DiffContent>> loadAmended(const std::shared_ptr<const GitModule>& gitModule,
                                                          const std::shared_ptr<const ChangedFile>& file,
                                                          const Settings& settings,
                                                          bool loadLargeUntrackedFiles);

} // namespace WorkingDirectoryFileDiff
