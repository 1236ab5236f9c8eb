/*
 * Rebuilds the pointer text from a parsed pointer, feeds it to "git lfs smudge" on standard input
 * and returns the bytes that come back on standard output. A progress handler, whose environment
 * is passed to git, and a cancel action on the monitor accompany the run.
 */
#include "Git/Commands/GitLfs/GetLfsFileContentGitCommand.h"

#include "Git/GitLfsProgressHandler.h"
#include "Git/GitRequestFactory.h"
#include "Git/LfsPointerRules.h"
#include "Models/CancelationToken.h"

QString lfsPointerText(const LfsPointer& pointer) {
    return LfsPointerRules::versionLine() + QStringLiteral("\noid sha256:") + pointer.sha256String +
           QStringLiteral("\nsize ") + QString::number(pointer.size) + '\n';
}

GitResult<QByteArray> GetLfsFileContentGitCommand::execute(const GitModule& gitModule,
                                                           const LfsPointer& pointer, JobMonitor& monitor) {
    const std::shared_ptr<CancelationToken> token = CancelationToken::create();
    GitResult<QByteArray> result;
    {
        const GitLfsProgressHandler lfs(monitor);
        // The lambda holds its own shared pointer to the token, so a cancel finds a living object
        // whenever the monitor calls it.
        monitor.setCancelationAction([token] { token->cancel(); });
        // The smudge downloads the content from the default remote when it is not cached.
        const GitRequest request =
            gitRequest(gitModule, {QStringLiteral("lfs"), QStringLiteral("smudge")},
                       {.stdIn = lfsPointerText(pointer).toUtf8(), .credentialsFor = QStringList()});
        // The output is taken as raw bytes, since file content may be binary and would not survive
        // decoding to text.
        const GitDataResponse response = request.executeData(token.get(), lfs.environment());
        if (response)
            result = response->stdoutData;
        else
            result = response.error().toResult<QByteArray>();
        monitor.setCancelationAction({});
    }
    return result;
}
