#pragma once

// What the commit details pane loaded for one diff target: the record of the target's commit and the
// files the target changes. A range also holds the record of its start; for the working directory the
// files are the working tree's changes against the commit. Immutable once made; shared by the pane and
// its tabs.

#include <memory>
#include <utility>
#include <vector>

#include "Models/ChangedFile.h"
#include "Models/RevisionDetails.h"

class FullRevisionDetails {
public:
    enum class Kind : uint8_t {
        // One commit against its first parent.
        revision,
        // From srcRevisionDetails to revisionDetails.
        range,
        // The working tree against revisionDetails.
        workingDirectory,
    };
    using ChangedFiles = std::vector<std::shared_ptr<const ChangedFile>>;

    FullRevisionDetails(Kind kind, std::shared_ptr<const RevisionDetails> revisionDetails,
                        ChangedFiles changedFiles,
                        std::shared_ptr<const RevisionDetails> srcRevisionDetails = nullptr)
        : kind_(kind)
        , revisionDetails_(std::move(revisionDetails))
        , changedFiles_(std::move(changedFiles))
        , srcRevisionDetails_(std::move(srcRevisionDetails)) {}

    Kind kind() const { return kind_; }
    // Never null: the target's commit, a range's end, the commit the working tree is compared with.
    const std::shared_ptr<const RevisionDetails>& revisionDetails() const { return revisionDetails_; }
    const ChangedFiles& changedFiles() const { return changedFiles_; }
    // A range's start; null for the other kinds.
    const std::shared_ptr<const RevisionDetails>& srcRevisionDetails() const { return srcRevisionDetails_; }

private:
    Kind kind_;
    std::shared_ptr<const RevisionDetails> revisionDetails_;
    ChangedFiles changedFiles_;
    std::shared_ptr<const RevisionDetails> srcRevisionDetails_;
};
