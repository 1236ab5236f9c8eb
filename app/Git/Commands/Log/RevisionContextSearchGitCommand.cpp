#include "Git/Commands/Log/RevisionContextSearchGitCommand.h"

#include <cstring>

#include "Extensions/Bt/BtResultExtensions.h"
#include "Extensions/Stopwatch.h"

namespace Search = RevisionContextSearchGitCommand;

QString Search::stopwatchTarget(const QString& searchString) {
    return QStringLiteral("bt_search_commits '") + searchString + QLatin1Char('\'');
}

GitResult<std::vector<OidHandle>> Search::execute(const GitModule& gitModule, const QString& searchString,
                                                  const std::vector<OidHandle>& handles,
                                                  const std::vector<OidHandle>& matchingReferenceHandles,
                                                  const CommitStore& commitStore, JobMonitor& monitor) {
    const BtRepoPath* repository = gitModule.btRepoPath();
    if (!repository)
        return gitFailure(ResultError::unsupported());
    const Stopwatch stopwatch(stopwatchTarget(searchString));
    const QByteArray query = searchString.toUtf8();

    // The token lives exactly as long as the monitor's cancel action that triggers it.
    BtCancellationToken token = bt_cancellation_token_new();
    monitor.setCancelationAction([&token] { bt_cancellation_token_cancel(&token); });
    // A cancel that came before the action was in place would otherwise be lost.
    if (monitor.state() == JobMonitorState::canceled)
        bt_cancellation_token_cancel(&token);

    BtBuffer buffer{};
    const BtResult code = bt_search_commits(repository, handles.data(), handles.size(), query.constData(),
                                            matchingReferenceHandles.data(), matchingReferenceHandles.size(),
                                            commitStore.handle(), &token, &buffer);
    GitResult<std::vector<OidHandle>> result = gitFailure(ResultError::unknown());
    if (code == BT_RESULT_SUCCESS) {
        std::vector<OidHandle> matches(buffer.len);
        if (buffer.len > 0)
            std::memcpy(matches.data(), buffer.ptr, buffer.len * sizeof(OidHandle));
        bt_buffer_free(&buffer);
        result = std::move(matches);
    } else {
        result = gitFailure(toResult(code));
    }

    monitor.setCancelationAction({});
    bt_cancellation_token_free(&token);
    stopwatch.traceElapsedTime();
    return result;
}
