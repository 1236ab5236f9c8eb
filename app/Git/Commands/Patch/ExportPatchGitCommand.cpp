#include "Git/Commands/Patch/ExportPatchGitCommand.h"

#include "Git/GitRequestFactory.h"
#include "Platform/AtomicFile.h"
#include "Platform/Log.h"

GitResult<> ExportPatchGitCommand::execute(const GitModule& gitModule, const Sha& dst,
                                           const std::optional<Sha>& src, const QString& url, bool isStash) {
    QStringList arguments;
    if (isStash)
        arguments = {"stash", "show", "--patch", "--include-untracked", dst.hexString()};
    else if (src)
        arguments = {"format-patch", "--stdout", src->hexString() + "~.." + dst.hexString()};
    else
        arguments = {"format-patch", "--stdout", "-1", dst.hexString()};
    const GitRequest request = gitRequest(gitModule, arguments);
    // Patches hold file contents in whatever encoding they have; decoding them as text would change them.
    const GitDataResponse response = request.executeData();
    if (!response)
        return response.error().toResult();
    QString errorText;
    if (!writeFileAtomically(url, response->stdoutData, &errorText, AtomicFileKind::userDocument)) {
        TARN_LOG_ERROR("Cannot create patch. Error: '{}'", errorText);
        return gitFailure(ResultError::exception(errorText));
    }
    return {};
}
