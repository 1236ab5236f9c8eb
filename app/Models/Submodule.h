#pragma once

// One submodule that a repository's ".gitmodules" declares: its path in the working tree and whether it is
// active. An immutable value.

#include <utility>
#include <vector>

#include <QString>

#include "Models/GitResult.h"

class Submodule {
public:
    Submodule(QString path, bool isActive)
        : path_(std::move(path))
        , isActive_(isActive) {}

    // Relative to the working tree.
    const QString& path() const { return path_; }
    // False only when the entry sets "active" to exactly "false".
    bool isActive() const { return isActive_; }

    // The entries of the ".gitmodules" file at path (GitModule::gitModulesUrl()), sorted by path as names are
    // listed (case ignored, digit runs by value). No file is no submodule, not a failure; a file that does
    // not parse is the configuration reader's failure. Entries without a path are left out.
    static GitResult<std::vector<Submodule>> readAll(const QString& path);

    friend bool operator==(const Submodule&, const Submodule&) = default;

private:
    QString path_;
    bool isActive_;
};
