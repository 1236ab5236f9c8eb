/*
 * Prepares a repository for git-flow through a series of git runs whose order matters: the check
 * for changes comes before anything is written, and the branches and keys are in place before "git
 * flow init -d", which asks no questions and picks up values that are already configured.
 * configuration() only builds the table of keys and values; execute() writes it with one "git
 * config" run per entry.
 */
#include "Git/Commands/GitFlow/InitGitFlowGitCommand.h"

#include <QDir>

#include "Git/Commands/Repository/RepositoryPaths.h"
#include "Git/GitRequestFactory.h"

QList<std::pair<QString, QString>> InitGitFlowGitCommand::configuration(const GitFlowSettings& settings,
                                                                        const QString& hooksFolder) {
    // The bugfix and support prefixes are constants here, while the other prefixes and the branch
    // names come from the settings.
    return {
        {QStringLiteral("gitflow.branch.develop"), settings.developBranch},
        {QStringLiteral("gitflow.branch.master"), settings.masterBranch},
        {QStringLiteral("gitflow.prefix.feature"), settings.featurePrefix},
        {QStringLiteral("gitflow.prefix.release"), settings.releasePrefix},
        {QStringLiteral("gitflow.prefix.hotfix"), settings.hotfixPrefix},
        {QStringLiteral("gitflow.prefix.versiontag"), settings.versionTag},
        {QStringLiteral("gitflow.prefix.bugfix"), QStringLiteral("bugfix/")},
        {QStringLiteral("gitflow.prefix.support"), QStringLiteral("support/")},
        {QStringLiteral("gitflow.path.hooks"), hooksFolder},
    };
}

GitResult<> InitGitFlowGitCommand::execute(const GitModule& gitModule, const GitFlowSettings& settings,
                                           JobMonitor& monitor) {
    // With --no-optional-locks this check does not take the index lock just to refresh the index,
    // so it does not get in the way of another git process.
    const GitResponse status =
        gitRequest(gitModule, {QStringLiteral("--no-optional-locks"), QStringLiteral("status"),
                               QStringLiteral("--porcelain"), QStringLiteral("-z"),
                               QStringLiteral("--untracked-files=all")})
            .execute(false);
    if (!status)
        return status.error().toResult();
    if (!status->stdOut.split(QChar(0), Qt::SkipEmptyParts).isEmpty())
        return gitFailure(ResultError::gitUnknownError(
            QString(), QStringLiteral("error: Repository contains uncommited changes. Aborting")));

    // A branch that exists already is kept as it is.
    for (const QString& branch : {settings.masterBranch, settings.developBranch})
        gitRequest(gitModule, {QStringLiteral("branch"), QStringLiteral("--no-track"), branch}).execute(true);

    // When the hooks folder cannot be determined, the one in the common git directory is used,
    // which linked worktrees share.
    const GitResult<QString> hooks = hooksDirectory(gitModule);
    QString hooksFolder = hooks ? *hooks : QDir(gitModule.commonGitDir()).filePath(QStringLiteral("hooks"));
    // "/repo/hooks//" becomes "/repo/hooks"; the size check keeps a bare "/" from being cut down
    // to an empty path.
    while (hooksFolder.size() > 1 && hooksFolder.endsWith(QLatin1Char('/')))
        hooksFolder.chop(1);
    // Without a scope option "git config" writes to the repository's own file, so the user's
    // global settings stay untouched.
    for (const auto& [key, value] : configuration(settings, hooksFolder)) {
        const GitResponse written =
            gitRequest(gitModule, {QStringLiteral("config"), key, value}).execute(false);
        if (!written)
            return written.error().toResult();
    }
    const GitResponse flow =
        gitRequest(gitModule, {QStringLiteral("flow"), QStringLiteral("init"), QStringLiteral("-d")})
            .execute(false, &monitor);
    if (!flow)
        return flow.error().toResult();
    return {};
}
