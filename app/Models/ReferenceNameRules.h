#pragma once

// The rules that a new reference name typed by the user must keep (a branch, a tag, a worktree's branch,
// a git-flow release), checked while the user types. Each check tests a fixed list of rules in order and
// gives the message of the first rule the name breaks, or none for an acceptable name. The checks take the
// name as given: they neither trim nor fold case, and the empty name passes (callers test for it). What
// the rules leave alone (spaces, colons, line breaks) the reference formatter rewrites; a name that git
// still refuses fails with git's error when the operation runs. Pure; any thread.

#include <optional>

#include <QString>

// The rules for branch, tag and similar names.
std::optional<QString> validateReferenceName(const QString& name);
// The rules for a git-flow release name.
std::optional<QString> validateReleaseName(const QString& name);
