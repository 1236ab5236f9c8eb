#pragma once

// Reading the diff of one file of the working directory the way the diff views show it: with the context
// size, whitespace and entire-file settings of the user defaults (a context of at least one line). Any
// thread for load(); read() on the main thread.

#include <memory>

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
};

using Content = GitResult<std::shared_ptr<const DiffContent>>;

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
