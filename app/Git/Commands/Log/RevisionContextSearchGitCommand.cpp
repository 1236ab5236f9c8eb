/*
 * Guards and times the commit search, which matchingCommits() carries out. execute() first turns
 * away modules that were not opened through the library, then passes the arguments on and returns
 * the result unchanged, be it handles or an error.
 */
#include "Git/Commands/Log/RevisionContextSearchGitCommand.h"

#include "Extensions/Bt/LibraryReads.h"
#include "Extensions/Bt/LibraryRepository.h"
#include "Extensions/Stopwatch.h"

namespace Search = RevisionContextSearchGitCommand;

QString Search::stopwatchTarget(const QString& searchString) {
    return QStringLiteral("bt_search_commits '") + searchString + QLatin1Char('\'');
}

GitResult<std::vector<OidHandle>> Search::execute(const GitModule& gitModule, const QString& searchString,
                                                  const std::vector<OidHandle>& handles,
                                                  const std::vector<OidHandle>& matchingReferenceHandles,
                                                  const CommitStore& commitStore, JobMonitor& monitor) {
    // Without the library's record the search is not offered (the library's read would call it a bug).
    if (!isOpenedThroughLibrary(gitModule))
        return gitFailure(ResultError::unsupported());
    // Started after the check above, so a search that is turned away is not timed.
    const Stopwatch stopwatch(stopwatchTarget(searchString));
    GitResult<std::vector<OidHandle>> result =
        matchingCommits(gitModule, handles, searchString, matchingReferenceHandles, commitStore, monitor);
    // Reached for a failed result as well, so the time is traced whatever the outcome.
    stopwatch.traceElapsedTime();
    return result;
}
