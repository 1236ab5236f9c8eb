#include "Models/GitModule.h"

GitModule::GitModule(QString path, QString commonGitDir, std::optional<QString> worktreeGitDir,
                     std::optional<QString> parentRepoPath, std::optional<BtRepoPath> btRepoPath)
    : path_(std::move(path))
    , commonGitDir_(std::move(commonGitDir))
    , worktreeGitDir_(std::move(worktreeGitDir))
    , parentRepoPath_(std::move(parentRepoPath))
    , btRepoPath_(btRepoPath) {}

GitModule::~GitModule() {
    if (btRepoPath_)
        bt_repo_path_free(&*btRepoPath_);
}

bool operator==(const GitModule& left, const GitModule& right) {
    return left.path_ == right.path_ && left.commonGitDir_ == right.commonGitDir_ &&
           left.worktreeGitDir_ == right.worktreeGitDir_ && left.parentRepoPath_ == right.parentRepoPath_;
}
