#include "Git/Commands/Overview/ReadRepositoryOverviewGitCommand.h"

#include "Git/GitEnvironment.h"
#include "Git/GitRequestFactory.h"
#include "Platform/UserDefaults.h"

namespace ReadRepositoryOverviewGitCommand {

namespace {

// The log whose output RepositoryOverviewDataReader takes.
QStringList logArguments() {
    return {QStringLiteral("log"), QStringLiteral("--pretty=format:%H%at\t%aN~#~%aE"),
            QStringLiteral("--name-status"), QStringLiteral("--no-show-signature")};
}

} // namespace

GitResult<RepositoryOverviewData> execute(const GitModule& gitModule, JobMonitor& monitor) {
    RepositoryOverviewDataReader reader;
    reader.onProgress = [&monitor](const QString& message) {
        monitor.update(0.0, message, JobMonitorState::inProgress);
    };
    // Pieces arrive split at carriage returns too; a line is complete at its line feed.
    QString partial;
    const LineHandler stdoutHandler = [&](const QString& piece) {
        partial += piece;
        if (!partial.endsWith(QLatin1Char('\n')))
            return;
        reader.addLine(partial);
        partial.clear();
    };
    QString errorText;
    const LineHandler stderrHandler = [&errorText](const QString& text) { errorText += text; };
    const GitRequest request = gitRequest(gitModule, logArguments());
    const ExecuteWithCallbackResponse response = request.executeWithCallbackBt(
        envPathModeFromDefaults(UserDefaults::standard()), stdoutHandler, stderrHandler, monitor);
    if (monitor.state() == JobMonitorState::canceled)
        return gitFailure(ResultError::canceled());
    if (!response) {
        if (response.error().is(GitResponseError::Kind::errorExitCode))
            return gitFailure(ResultError::gitCallbackUnknownError(errorText));
        return response.error().toResult<RepositoryOverviewData>();
    }
    // git ends its output without a line feed.
    if (!partial.isEmpty())
        reader.addLine(partial);
    return reader.take();
}

} // namespace ReadRepositoryOverviewGitCommand
