#pragma once

// The commits whose changes a diff or a changed-file list shows: one commit, a range between two, several
// selected commits, or one commit against the working directory. Only the four kinds are made. Immutable:
// made on the main thread, read by background readers.

#include <memory>
#include <vector>

#include "Models/Sha.h"

class RevisionDiffTarget {
public:
    class Revision;
    class Range;
    class MultipleRevisions;
    class WorkingDirectory;

    virtual ~RevisionDiffTarget() = default;

    // The commit the target is about: a range's end, the first of several selected commits.
    const Sha& sha() const { return sha_; }

    // The target of a selection of commits in selection order: none for no commit, Revision for one,
    // Range from the second to the first for two, MultipleRevisions for three or more.
    static std::shared_ptr<const RevisionDiffTarget> fromSelection(const std::vector<Sha>& selected);

protected:
    explicit RevisionDiffTarget(Sha sha)
        : sha_(sha) {}

private:
    Sha sha_;
};

// The changes that commit sha made, against its first parent.
class RevisionDiffTarget::Revision final : public RevisionDiffTarget {
public:
    explicit Revision(Sha sha)
        : RevisionDiffTarget(sha) {}
};

// From src (the start) to sha (the end).
class RevisionDiffTarget::Range final : public RevisionDiffTarget {
public:
    Range(Sha sha, Sha src)
        : RevisionDiffTarget(sha)
        , src_(src) {}

    const Sha& src() const { return src_; }

private:
    Sha src_;
};

// Three or more selected commits; read like Revision of the first.
class RevisionDiffTarget::MultipleRevisions final : public RevisionDiffTarget {
public:
    explicit MultipleRevisions(std::vector<Sha> allShas)
        : RevisionDiffTarget(allShas.front())
        , allShas_(std::move(allShas)) {}

    const std::vector<Sha>& allShas() const { return allShas_; }

private:
    std::vector<Sha> allShas_;
};

// The working directory against commit sha.
class RevisionDiffTarget::WorkingDirectory final : public RevisionDiffTarget {
public:
    explicit WorkingDirectory(Sha sha)
        : RevisionDiffTarget(sha) {}
};
