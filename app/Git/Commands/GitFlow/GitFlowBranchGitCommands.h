#pragma once

// The git-flow runs that start and finish a feature, release or hotfix branch: "git flow <kind> start" and
// "git flow <kind> finish" with the sheet's choices, in the repository's working tree, the command line and
// output going to the job's monitor. Names are given without their prefix: git-flow adds the configured
// one. A release or hotfix finish hands its tag message to git-flow in a file of its own, under a unique
// name in the application's private temporary folder, removed when the run has ended. Each blocks the job
// thread it runs on; a failure is git's, as its mapped error.

#include <memory>

#include <QString>
#include <QStringList>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

class QTemporaryFile;

enum class GitFlowBranchKind { feature, release, hotfix };

// "feature", "release" or "hotfix".
QString gitFlowKindName(GitFlowBranchKind kind);

class StartGitFlowBranchGitCommand {
public:
    static QStringList arguments(GitFlowBranchKind kind, const QString& name, const QString& startPoint);
    static GitResult<> execute(const GitModule& gitModule, GitFlowBranchKind kind, const QString& name,
                               const QString& startPoint, JobMonitor& monitor);
};

class FinishGitFlowFeatureGitCommand {
public:
    // git-flow's own word for never fast-forwarding is "--no-ff".
    static QStringList arguments(const QString& name, bool rebase, bool deleteBranch, bool noFastForward);
    static GitResult<> execute(const GitModule& gitModule, const QString& name, bool rebase,
                               bool deleteBranch, bool noFastForward, JobMonitor& monitor);
};

// The file that carries a tag message to git-flow: the message as UTF-8, exactly as typed, in a file named
// "tarn-tagMessage-XXXXXX.txt" (unique) in the private temporary folder; the file goes with the object.
class GitFlowTagMessageFile {
public:
    // None (logged) when the file cannot be written.
    static std::unique_ptr<GitFlowTagMessageFile> create(const QString& message);
    ~GitFlowTagMessageFile();
    QString path() const;

private:
    explicit GitFlowTagMessageFile(std::unique_ptr<QTemporaryFile> file);
    std::unique_ptr<QTemporaryFile> file_;
};

class FinishGitFlowReleaseGitCommand {
public:
    static QStringList arguments(const QString& name, const QString& messageFile, bool deleteBranch,
                                 bool noBackMerge);
    static GitResult<> execute(const GitModule& gitModule, const QString& name, bool deleteBranch,
                               bool noBackMerge, const QString& message, JobMonitor& monitor);
};

class FinishGitFlowHotfixGitCommand {
public:
    static QStringList arguments(const QString& name, const QString& messageFile, bool deleteBranch);
    static GitResult<> execute(const GitModule& gitModule, const QString& name, bool deleteBranch,
                               const QString& message, JobMonitor& monitor);
};
