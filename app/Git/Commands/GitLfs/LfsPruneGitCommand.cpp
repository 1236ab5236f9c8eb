#include "Git/Commands/GitLfs/LfsPruneGitCommand.h"

#include "Git/GitRequestFactory.h"

GitResult<> LfsPruneGitCommand::execute(const GitModule& gitModule, JobMonitor& monitor) {
    monitor.update(0, QStringLiteral("pruning LFS files\u2026"), JobMonitorState::inProgress);
    const GitRequest request =
        gitRequest(gitModule, {QStringLiteral("lfs"), QStringLiteral("prune"), QStringLiteral("--verbose")});
    // One handler for both outputs, so the lines reach the monitor in the order they were read.
    const LineFilter toMonitor = [&monitor](const QString& line) {
        monitor.appendOutput(line + QLatin1Char('\n'));
        return true;
    };
    const GitResponse response = request.execute(toMonitor, toMonitor, &monitor, EnvPathMode::brewAndParent);
    if (!response) {
        monitor.setFailed(QStringLiteral("LFS prune failed"));
        return response.error().toResult();
    }
    return {};
}
