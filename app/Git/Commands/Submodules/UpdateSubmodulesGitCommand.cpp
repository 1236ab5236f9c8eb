/*
 * Runs "git submodule update" for a chosen set of submodules and turns its outcome into a
 * GitResult. The update after an operation reads the declared submodules first, lets selection()
 * merge them with the given list, then goes one of two ways: a single git run for the whole set
 * or, with a reference directory, one run per submodule. Both end in runUpdate, which passes git's
 * output to the handler line by line and tells cancellation from failure. The status query at the
 * end stands apart and changes nothing.
 */
#include "Git/Commands/Submodules/UpdateSubmodulesGitCommand.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

#include "Git/Commands/Remotes/RemoteCommandSupport.h"
#include "Git/GitConfigFile.h"
#include "Git/GitRequestFactory.h"
#include "Platform/Log.h"

using namespace RemoteCommandSupport;

namespace {

// Built once and shared, so callers append their paths to a copy. --progress makes git report
// progress although its stderr is no terminal.
const QStringList& updateArguments() {
    static const QStringList arguments{QStringLiteral("submodule"), QStringLiteral("update"),
                                       QStringLiteral("--init"), QStringLiteral("--recursive"),
                                       QStringLiteral("--progress")};
    return arguments;
}

GitResult<> runUpdate(const GitModule& gitModule, const QStringList& arguments, ProcessOutputHandler& handler,
                      JobMonitor& monitor) {
    const ExecuteWithCallbackResponse response =
        // Submodules are as a rule on the hosts of the repository's own remotes (a relative address is
        // resolved against them); a prompt for another host is not answered.
        gitRequest(gitModule, arguments, {.credentialsFor = remoteNames(gitModule)})
            .executeWithCallback(
                EnvPairs(), EnvPathMode::brewAndParent,
                [&](const QString& line) { handler.stdoutLine(line); },
                [&](const QString& line) { handler.stderrLine(line); }, &monitor);
    // Asked before the response is looked at: a canceled job is reported as canceled whether git
    // ended with an error or had just succeeded.
    if (isCanceled(monitor))
        return gitFailure(ResultError::canceled());
    if (response)
        return {};
    if (response.error().is(GitResponseError::Kind::errorExitCode))
        return gitFailure(ResultError::gitCallbackUnknownError(handler.fullOutput()));
    return response.error().toResult();
}

} // namespace

// The given submodules come first in their order, then the others in declared order. With a and b
// given, b flagged, and a, b and c declared, all active, the result is a, c.
std::vector<Submodule> UpdateSubmodulesGitCommand::selection(const SubmodulesToUpdate& submodules,
                                                             const std::vector<Submodule>& declared) {
    const auto declaredAt = [&](const QString& path) {
        return std::find_if(declared.begin(), declared.end(),
                            [&](const Submodule& entry) { return entry.path() == path; });
    };
    // Looks at the path alone and not at the flag, so a submodule that was left out still counts
    // as given and the second loop does not bring it back.
    const auto isGiven = [&](const QString& path) {
        return std::any_of(submodules.submodules.begin(), submodules.submodules.end(),
                           [&](const auto& pair) { return pair.first.path() == path; });
    };
    // Each with the name that ".gitmodules" gives it, which names its clone in the git directory.
    std::vector<Submodule> result;
    for (const auto& [submodule, excluded] : submodules.submodules) {
        const auto entry = declaredAt(submodule.path());
        // Whether a given submodule is active is read from the given entry; the declared one
        // supplies the path and the name.
        if (!excluded && submodule.isActive() && entry != declared.end())
            result.emplace_back(entry->path(), true, entry->name());
    }
    for (const Submodule& entry : declared) {
        if (entry.isActive() && !isGiven(entry.path()))
            result.emplace_back(entry.path(), true, entry.name());
    }
    return result;
}

GitResult<> UpdateSubmodulesGitCommand::execute(const GitModule& gitModule,
                                                const SubmodulesToUpdate& submodules,
                                                const std::optional<QString>& referenceGitDir,
                                                JobMonitor& monitor) {
    const GitResult<std::vector<Submodule>> declared = readSubmodules(gitModule.gitModulesUrl());
    if (!declared)
        return gitFailure(declared.error());
    const std::vector<Submodule> chosen = selection(submodules, *declared);
    if (referenceGitDir)
        return update(gitModule, chosen, *referenceGitDir, monitor);
    // The optional is always set here, so an empty choice means no submodule at all; std::nullopt
    // would mean all of them.
    return update(gitModule, std::optional<std::vector<Submodule>>(chosen), monitor);
}

GitResult<> UpdateSubmodulesGitCommand::update(const GitModule& gitModule,
                                               const std::optional<std::vector<Submodule>>& submodules,
                                               JobMonitor& monitor) {
    // Has to return before git is run: with nothing after "--" git would update every active
    // submodule.
    if (submodules && submodules->empty())
        return {};
    QStringList arguments = updateArguments();
    arguments << QStringLiteral("--");
    if (submodules) {
        for (const Submodule& submodule : *submodules)
            arguments << submodule.path();
    }
    ProcessOutputHandler handler(monitor);
    return runUpdate(gitModule, arguments, handler, monitor);
}

GitResult<> UpdateSubmodulesGitCommand::update(const GitModule& gitModule,
                                               const std::vector<Submodule>& submodules,
                                               const QString& referenceGitDir, JobMonitor& monitor) {
    ProcessOutputHandler handler(monitor);
    const QString modules = QDir::cleanPath(referenceGitDir + QStringLiteral("/modules"));
    // --reference holds for a whole git run, so each submodule needs a run of its own to borrow
    // from its own clone.
    for (const Submodule& submodule : submodules) {
        QStringList arguments = updateArguments();
        // git keeps a submodule's clone under its name, not its path; a name that would lead out of the
        // folder (git refuses such names) borrows nothing.
        const QString reference = QDir::cleanPath(modules + '/' + submodule.name());
        // The slash belongs to the test: the name "../modules-old/x" cleans to a path beside
        // "modules" that still starts with the same letters. An empty name cleans to the folder
        // itself and fails the test too.
        if (reference.startsWith(modules + '/') && QFileInfo::exists(reference))
            arguments << QStringLiteral("--reference") << reference;
        arguments << QStringLiteral("--") << submodule.path();
        // Submodules updated before the failure or cancellation stay updated.
        if (GitResult<> outcome = runUpdate(gitModule, arguments, handler, monitor); !outcome)
            return outcome;
    }
    return {};
}

bool UpdateSubmodulesGitCommand::execute(const GitModule& gitModule, const Submodule& submodule) {
    const GitResponse response = gitRequest(gitModule, {QStringLiteral("submodule"), QStringLiteral("status"),
                                                        QStringLiteral("--"), submodule.path()})
                                     .execute(false);
    if (!response) {
        TARN_LOG_WARNING("Cannot read the status of submodule '{}': {}", submodule.path(),
                         response.error().toResultError().description());
        return false;
    }
    // git puts "-" before the commit of a submodule that is not initialised. A blank, "+" (another
    // commit checked out) or "U" (merge conflicts) there answers true.
    return !response->stdOut.startsWith('-');
}
