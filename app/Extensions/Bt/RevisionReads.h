#pragma once

// Reads of a repository's objects through the library, as application values: an annotated tag, a
// commit's parents, one level of a tree, and the files a revision changed. Synchronous, for job threads. A
// module that was not opened through the library fails with unsupported.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "Models/AnnotatedTagDetails.h"
#include "Models/ChangedFile.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Sha.h"

// The annotated tag object sha; notFound without an error text when there is no such object.
GitResult<AnnotatedTagDetails> readAnnotatedTag(const GitModule& gitModule, const Sha& sha);

// The parents of commit sha as its object names them, first parent first: none for a root commit (a
// shallow boundary keeps the parents its object names, which the repository does not hold). Nothing when
// the commit cannot be read (no such commit, a module not opened through the library), which is no
// failure here (nothing is logged).
std::optional<std::vector<Sha>> tryReadCommitParents(const GitModule& gitModule, const Sha& sha);

// One entry of a tree as stored: its mode (0100644, 0100755, 0120000, 040000, 0160000), its name (one
// path component) and its object's id.
struct TreeEntry {
    uint16_t mode = 0;
    QString name;
    Sha sha;
};

// The entries, in stored order, of the tree sha names, or of the tree of the commit or tag it names.
GitResult<std::vector<TreeEntry>> readTreeEntries(const GitModule& gitModule, const Sha& sha);

// The files changed from the tree of from to the tree of to, in the library's order, each with its index
// status and whether it is a submodule (its new mode, else its old one, is a gitlink). Without from, to
// must be a commit, compared with its first parent (with the empty tree when it has none or is a shallow
// boundary); notFound without an error text when that commit does not exist.
GitResult<std::vector<std::shared_ptr<const ChangedFile>>>
readRevisionChanges(const GitModule& gitModule, const std::optional<Sha>& from, const Sha& to);
