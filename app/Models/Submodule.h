#pragma once

// One submodule that a repository's ".gitmodules" declares: its path in the working tree and whether it is
// active. An immutable value.

#include <utility>
#include <vector>

#include <QString>

class GitConfig;

class Submodule {
public:
    Submodule(QString path, bool isActive)
        : path_(std::move(path))
        , isActive_(isActive) {}

    // Relative to the working tree.
    const QString& path() const { return path_; }
    // False only when the entry sets "active" to exactly "false".
    bool isActive() const { return isActive_; }

    // The entries of a ".gitmodules" file (read by readSubmodules, Git/GitConfigFile.h), sorted by path as
    // names are listed (case ignored, digit runs by value). Entries without a path are left out.
    static std::vector<Submodule> declaredIn(const GitConfig& gitModules);

    friend bool operator==(const Submodule&, const Submodule&) = default;

private:
    QString path_;
    bool isActive_;
};
