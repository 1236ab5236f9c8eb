#include "Git/Commands/Repository/PrepareCommitMsgHookGitCommand.h"

#include "Git/GitEnvironment.h"
#include "Git/GitRequestFactory.h"
#include "Git/ProcessOutputHandler.h"
#include "Platform/UserDefaults.h"

GitResult<QString> PrepareCommitMsgHookGitCommand::execute(const GitModule& gitModule, JobMonitor& monitor) {
    const QString hook = gitModule.commonGitDir() + QStringLiteral("/hooks/prepare-commit-msg");
    ProcessOutputHandler handler(monitor);
    monitor.update(100, QStringLiteral("running\u2026"), JobMonitorState::inProgress);
    const GitRequest request = gitRequest(gitModule, {}, {.executable = hook});
    const ExecuteWithCallbackResponse response =
        request.executeWithCallbackBt(envPathModeFromDefaults(UserDefaults::standard()), handler, monitor);
    if (response)
        return handler.fullOutput();
    if (response.error().is(GitResponseError::Kind::errorExitCode))
        return gitFailure(ResultError::gitCallbackUnknownError(handler.fullOutput()));
    return response.error().toResult<QString>();
}
