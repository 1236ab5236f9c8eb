#pragma once

// The git-flow branch names and prefixes of a repository, as its git configuration sets them.

#include <QString>

#include "Models/GitResult.h"

class GitConfig;
class GitModule;

struct GitFlowSettings {
    QString masterBranch;
    QString developBranch;
    QString featurePrefix;
    QString releasePrefix;
    QString hotfixPrefix;
    QString versionTag;

    // From "gitflow.branch.master", "gitflow.branch.develop", "gitflow.prefix.feature",
    // "gitflow.prefix.release", "gitflow.prefix.hotfix" and "gitflow.prefix.versiontag"; a configuration
    // without them fails with "gitflow is not properly installed".
    static GitResult<GitFlowSettings> read(const GitConfig& gitConfig);

    friend bool operator==(const GitFlowSettings&, const GitFlowSettings&) = default;
};

// Git LFS is set up: "hooks/pre-push" of the common git directory exists and holds "git lfs pre-push".
// False when the file cannot be read.
bool isGitLfsHookInstalled(const GitModule& gitModule);
