#include "Git/Commands/CustomCommands/ShCustomCommandAction.h"

#include "Git/GitEnvironment.h"
#include "Git/GitRequestFactory.h"
#include "Git/ProcessOutputHandler.h"
#include "Platform/UserDefaults.h"

GitResult<ShellStringResponse> ShCustomCommandAction::execute(const CustomCommandEnvironment& environment,
                                                              JobMonitor& monitor) const {
    const QString expanded = environment.expandVariablesForShell(script);
    monitor.update(100, QStringLiteral("running\u2026"), JobMonitorState::inProgress);
    ProcessOutputHandler outputHandler(monitor);

    const GitRequest request =
        gitRequest(*environment.gitModule(), {"-c", expanded}, {.executable = bashPath});
    const ExecuteWithCallbackResponse response =
        request.executeWithCallbackBt(envPathModeFromDefaults(gitPreferences()), outputHandler, monitor);
    if (response)
        return ShellStringResponse(GitOutput{outputHandler.fullOutput(), QString()});
    if (response.error().is(GitResponseError::Kind::errorExitCode))
        return gitFailure(ResultError::gitCallbackUnknownError(outputHandler.fullOutput()));
    return response.error().toResult<ShellStringResponse>();
}
