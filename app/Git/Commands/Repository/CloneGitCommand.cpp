/*
 * Clones a repository while relaying git's output to the job, and cleans up after a cancel.
 * execute records with footprint what exists before git starts, and removeFootprint uses that
 * record to delete only what the clone added. A failed run is sorted further: a clone whose
 * submodules alone failed is still returned as a value, and the rest become errors. initRepository
 * is separate and runs a plain "git init".
 */
#include "Git/Commands/Repository/CloneGitCommand.h"

#include <filesystem>
#include <system_error>

#include <QDir>
#include <QFileInfo>

#include "Git/Commands/Remotes/OutputLineHandlers.h"
#include "Git/GitRequestFactory.h"
#include "Models/ConnectionError.h"
#include "Models/GitArguments.h"
#include "Platform/Log.h"

namespace {

// What a canceled clone has to take away: the topmost folder on the way to the destination that does not
// exist yet (git makes missing parents), or the destination's content when the destination exists.
struct CloneFootprint {
    std::filesystem::path removeRoot;
    // True when removeRoot was there before the clone: its content goes, the folder itself stays.
    bool keepRoot = false;
};

CloneFootprint footprint(const QString& destinationDirectory) {
    std::filesystem::path destination =
        std::filesystem::absolute(std::filesystem::path(destinationDirectory.toStdString()))
            .lexically_normal();
    // A trailing slash leaves an empty last component: "/a/b/" becomes "/a/b" here. With the
    // slash, a link at the destination would be followed instead of being seen as a link.
    if (!destination.has_filename())
        destination = destination.parent_path();
    std::error_code error;
    // symlink_status looks at the link itself, so a link whose target is missing still counts as
    // an existing destination.
    if (std::filesystem::exists(std::filesystem::symlink_status(destination, error)))
        return CloneFootprint{destination, true};
    std::filesystem::path created = destination;
    // Climbs while the parent is missing too. For "/a/b/c" with only "/a" present, it moves from
    // "/a/b/c" to "/a/b" and stops, so "/a/b" is removed later. The comparison with the parent
    // ends the walk at the root, whose parent is itself.
    while (created.has_parent_path() && created.parent_path() != created &&
           !std::filesystem::exists(std::filesystem::symlink_status(created.parent_path(), error)))
        created = created.parent_path();
    return CloneFootprint{created, false};
}

std::error_code removeFootprint(const CloneFootprint& footprint) {
    std::error_code error;
    if (!footprint.keepRoot) {
        // A path that was never made is no error for remove_all, so a cancel before git created
        // anything passes quietly.
        std::filesystem::remove_all(footprint.removeRoot, error);
        return error;
    }
    // A symbolic link at the destination is the user's: its target is never entered.
    if (std::filesystem::is_symlink(footprint.removeRoot, error))
        return error;
    for (std::filesystem::directory_iterator entry(footprint.removeRoot, error), end; !error && entry != end;
         entry.increment(error)) {
        // remove_all deletes a symbolic link without following it. The first entry that fails ends
        // the loop, and its error is returned with the remaining entries left in place.
        std::filesystem::remove_all(entry->path(), error);
        if (error)
            break;
    }
    return error;
}

// Whether folder holds a repository of its own whose HEAD names a commit.
bool isCheckedOutRepository(const QString& folder) {
    // Asked first because git searches the parent folders as well: without a ".git" of its own,
    // the folder could be answered for by a repository around it.
    if (!QFileInfo(QDir(folder).filePath(QStringLiteral(".git"))).isDir())
        return false;
    // "^{commit}" makes the check fail for a HEAD whose branch has no commit yet.
    return gitRequestInFolder(folder, {QStringLiteral("rev-parse"), QStringLiteral("--verify"),
                                       QStringLiteral("--quiet"), QStringLiteral("HEAD^{commit}")})
        .execute(false)
        .has_value();
}

} // namespace

QStringList CloneGitCommand::arguments(const QString& url, bool recurseSubmodules,
                                       const QString& destinationDirectory) {
    QStringList arguments{QStringLiteral("clone")};
    if (recurseSubmodules)
        arguments << QStringLiteral("--recurse-submodules");
    arguments << QStringLiteral("--verbose") << QStringLiteral("--progress") << QStringLiteral("--") << url
              << destinationDirectory;
    return arguments;
}

GitResult<CloneGitCommand::Cloned> CloneGitCommand::execute(const QString& url, bool recurseSubmodules,
                                                            const QString& destinationDirectory,
                                                            JobMonitor& monitor) {
    if (GitResult<> refused = refuseOptionLike(url, QStringLiteral("repository URL")); !refused)
        return gitFailure(refused.error());
    if (GitResult<> refused = refuseOptionLike(destinationDirectory, QStringLiteral("destination folder"));
        !refused)
        return gitFailure(refused.error());
    // Has to be taken before git runs; afterwards the folders git made could not be told from
    // those that were already there.
    const CloneFootprint made = footprint(destinationDirectory);

    const GitRequest request = gitRequestOutsideRepository(
        arguments(url, recurseSubmodules, destinationDirectory), {.credentialsFor = QStringList{url}});
    monitor.update(0, QStringLiteral("cloning\u2026"), JobMonitorState::inProgress);
    // Both output streams pass through redactUrlUserInfo before they reach the job, since git's
    // messages can repeat the URL.
    const GitResponse response = request.execute(
        [&](const QString& line) { return appendOutputLine(redactUrlUserInfo(line), monitor); },
        [&](const QString& line) {
            return appendNonEmptyProgressOrOutputLine(redactUrlUserInfo(line), monitor);
        },
        &monitor, EnvPathMode::brewAndParent);
    if (monitor.state() == JobMonitorState::canceled) {
        // A failed removal is only logged; the caller still gets canceled.
        if (const std::error_code error = removeFootprint(made)) {
            TARN_LOG_ERROR("Cannot remove '{}' after canceled clone", destinationDirectory);
            TARN_LOG_ERROR("{}", error.message());
        }
        return gitFailure(ResultError::canceled());
    }
    if (response) {
        monitor.setSucceeded(QStringLiteral("successfully cloned"));
        return Cloned{};
    }
    const GitResponseError& error = response.error();
    // git takes away a clone whose own fetch or checkout failed; a repository left at the destination with
    // its commit checked out means that only a submodule failed.
    if (recurseSubmodules && error.is(GitResponseError::Kind::unknownError) &&
        error.stdErr().contains(QStringLiteral("submodule")) &&
        isCheckedOutRepository(destinationDirectory)) {
        // The job is marked failed although a value is returned, so a caller has to look at
        // submodulesFailure to tell this from a full success.
        monitor.setFailed(QStringLiteral("cloned, but not its submodules"));
        return Cloned{ResultError::gitUnknownError(QString(), error.stdErr())};
    }
    monitor.setFailed(QStringLiteral("clone failed"));
    // Only unknownError is searched for a connection problem; other kinds are converted directly.
    if (!error.is(GitResponseError::Kind::unknownError))
        return gitFailure(error.toResultError());
    if (auto connection = ConnectionError::from(error.stdErr()))
        return gitFailure(ResultError::connectionError(std::move(connection)));
    return gitFailure(ResultError::gitUnknownError(QString(), error.stdErr()));
}

GitResult<> initRepository(const QString& path) {
    const GitRequest request = gitRequestInFolder(path, {QStringLiteral("init")});
    const GitResponse response = request.execute(false);
    if (!response)
        return response.error().toResult();
    return {};
}
