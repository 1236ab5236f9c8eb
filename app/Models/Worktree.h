#pragma once

// One working tree of a repository: the main one or a linked worktree. An immutable value.

#include <utility>

#include <QString>

class Worktree {
public:
    Worktree(QString path, QString headString, bool isPrimary, bool isActive)
        : path_(std::move(path))
        , headString_(std::move(headString))
        , isPrimary_(isPrimary)
        , isActive_(isActive) {}

    // Its working directory.
    const QString& path() const { return path_; }
    // What its HEAD names: a full reference name, or the commit id as 40 lower-case hex digits when
    // detached.
    const QString& headString() const { return headString_; }
    // The repository's main working tree.
    bool isPrimary() const { return isPrimary_; }
    // The working tree of the repository open in this tab.
    bool isActive() const { return isActive_; }

    friend bool operator==(const Worktree&, const Worktree&) = default;

private:
    QString path_;
    QString headString_;
    bool isPrimary_;
    bool isActive_;
};
