#include "Git/Commands/Rebase/ContinueRebaseGitCommand.h"

#include "Git/Commands/Rebase/RebaseEditorConfig.h"
#include "Git/GitEnvironment.h"
#include "Git/GitRequestFactory.h"

GitResult<> ContinueRebaseGitCommand::execute(const GitModule& gitModule) {
    return execute(gitModule, bundledRebaseHelperPath());
}

GitResult<> ContinueRebaseGitCommand::execute(const GitModule& gitModule, const QString& editorPath) {
    const GitRequest diffIndex = gitRequest(gitModule, {"diff-index", "HEAD", "--"});
    const GitResponse difference = diffIndex.execute(false);
    const bool unchanged = difference && difference->stdOut.isEmpty();

    QStringList arguments{"-c", "core.commentChar=^"};
    arguments << rebaseMessageCleanupArguments() << rebaseEditorArguments(editorPath);
    arguments << QStringLiteral("rebase")
              << (unchanged ? QStringLiteral("--skip") : QStringLiteral("--continue"));
    const GitRequest request = gitRequest(gitModule, arguments);
    const GitResponse response = request.execute(false);
    if (!response)
        return response.error().toResult();
    return {};
}
