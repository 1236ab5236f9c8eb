/*
 * Offers two independent reads of a tag. The structured one lets git turn the name into an id and
 * passes that id to the library's tag reader; the textual one has git format everything in a
 * single run and reports no errors.
 */
#include "Git/Commands/Repository/GetAnnotatedTagDetailsGitCommand.h"

#include "Extensions/Bt/RevisionReads.h"
#include "Git/GitRequest.h"
#include "Git/GitRequestFactory.h"
#include "Models/Sha.h"

GitResult<AnnotatedTagDetails> GetAnnotatedTagDetailsGitCommand::resolveSha(const GitModule& gitModule,
                                                                            const QString& fullReference) {
    // The name comes from the repository: after "--end-of-options" it is never read as an option.
    const GitRequest request = gitRequest(gitModule, {QStringLiteral("rev-parse"), QStringLiteral("--verify"),
                                                      QStringLiteral("--end-of-options"), fullReference});
    // The name is resolved without a peeling suffix, so an annotated tag gives the id of its tag
    // object and not of the commit behind it. A lightweight tag gives the commit's id.
    const GitResponse response = request.executeBt(false);
    if (!response)
        return response.error().toResult<AnnotatedTagDetails>();
    const std::optional<Sha> sha = Sha::fromHexString(response->stdOut.trimmed());
    if (!sha)
        return gitFailure(ResultError::parseError(QStringLiteral("Failed to parse SHA of '") + fullReference +
                                                  QLatin1Char('\'')));
    return readAnnotatedTag(gitModule, *sha);
}

QString GetAnnotatedTagDetailsGitCommand::execute(const GitModule& gitModule, const QString& fullReference) {
    // git turns each "%0a" into a line break; two in a row make the empty line before the message.
    const GitRequest request = gitRequest(
        gitModule, {QStringLiteral("for-each-ref"),
                    QStringLiteral("--format=%(taggername) %(taggeremail) %(taggerdate)%0a%0a%(contents)"),
                    QStringLiteral("--end-of-options"), fullReference});
    const GitResponse response = request.executeBt(false);
    return response ? response->stdOut.trimmed() : QString();
}
