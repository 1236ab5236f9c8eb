#pragma once

// One submodule that a repository's ".gitmodules" declares: its path in the working tree, its name and
// whether it is active. An immutable value.

#include <utility>
#include <vector>

#include <QString>

class GitConfig;

class Submodule {
public:
    // A name that is the path is kept as none, so that both spellings of one submodule are equal.
    Submodule(QString path, bool isActive, QString name = {})
        : path_(std::move(path))
        , name_(name == path_ ? QString() : std::move(name))
        , isActive_(isActive) {}

    // Relative to the working tree.
    const QString& path() const { return path_; }
    // What git keeps the submodule's repository under in the git directory ("modules/<name>"): the path,
    // unless ".gitmodules" names it otherwise (a submodule that was moved, or added under a name of its own).
    const QString& name() const { return name_.isEmpty() ? path_ : name_; }
    // False only when the entry sets "active" to exactly "false".
    bool isActive() const { return isActive_; }

    // The entries of a ".gitmodules" file (read by readSubmodules, Git/GitConfigFile.h), sorted by path as
    // names are listed (case ignored, digit runs by value). Entries without a path are left out.
    static std::vector<Submodule> declaredIn(const GitConfig& gitModules);

    friend bool operator==(const Submodule&, const Submodule&) = default;

private:
    QString path_;
    QString name_;
    bool isActive_;
};
