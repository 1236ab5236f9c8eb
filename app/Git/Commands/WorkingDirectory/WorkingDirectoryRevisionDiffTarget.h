#pragma once

// The commit a working-directory file is compared with, in place of the index: the working-tree file
// (Revision) or the staged version (Amend) against the file in the tree of sha. sha is a revision
// expression such as "HEAD^" or a 40-digit object id.

#include <utility>

#include <QString>

class WorkingDirectoryRevisionDiffTarget {
public:
    class Revision;
    class Amend;

    virtual ~WorkingDirectoryRevisionDiffTarget() = default;

    const QString& sha() const { return sha_; }
    // The staged version is compared, not the working-tree file.
    virtual bool isAmend() const = 0;

    // The id of the empty tree, the target to repeat a read against when sha does not exist.
    static const QString emptyTreeSha;

protected:
    explicit WorkingDirectoryRevisionDiffTarget(QString sha)
        : sha_(std::move(sha)) {}

private:
    QString sha_;
};

class WorkingDirectoryRevisionDiffTarget::Revision final : public WorkingDirectoryRevisionDiffTarget {
public:
    explicit Revision(QString sha)
        : WorkingDirectoryRevisionDiffTarget(std::move(sha)) {}
    bool isAmend() const override { return false; }
};

class WorkingDirectoryRevisionDiffTarget::Amend final : public WorkingDirectoryRevisionDiffTarget {
public:
    explicit Amend(QString sha)
        : WorkingDirectoryRevisionDiffTarget(std::move(sha)) {}
    bool isAmend() const override { return true; }
};

inline const QString WorkingDirectoryRevisionDiffTarget::emptyTreeSha =
    QStringLiteral("4b825dc642cb6eb9a060e54bf8d69288fbee4904");
