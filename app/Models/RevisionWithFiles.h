#pragma once

// A commit of a history read from git, with the paths that it changed (none for a line-range history).
// Immutable.

#include <memory>
#include <utility>
#include <vector>

#include "Models/ChangedFile.h"
#include "Models/Revision.h"

class RevisionWithFiles {
public:
    RevisionWithFiles(std::shared_ptr<const Revision> revision,
                      std::vector<std::shared_ptr<const ChangedFile>> changedFiles)
        : revision_(std::move(revision))
        , changedFiles_(std::move(changedFiles)) {}

    const std::shared_ptr<const Revision>& revision() const { return revision_; }
    const std::vector<std::shared_ptr<const ChangedFile>>& changedFiles() const { return changedFiles_; }

private:
    std::shared_ptr<const Revision> revision_;
    std::vector<std::shared_ptr<const ChangedFile>> changedFiles_;
};
