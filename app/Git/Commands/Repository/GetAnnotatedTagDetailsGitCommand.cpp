#include "Git/Commands/Repository/GetAnnotatedTagDetailsGitCommand.h"

#include "Extensions/Bt/BtCall.h"
#include "Extensions/Bt/BtOid.h"
#include "Extensions/Bt/LibraryRepository.h"
#include "Git/GitRequest.h"
#include "Git/GitRequestFactory.h"
#include "Models/Sha.h"

GitResult<AnnotatedTagDetails> GetAnnotatedTagDetailsGitCommand::resolveSha(const GitModule& gitModule,
                                                                            const QString& fullReference) {
    // The name comes from the repository: after "--end-of-options" it is never read as an option.
    const GitRequest request = gitRequest(gitModule, {QStringLiteral("rev-parse"), QStringLiteral("--verify"),
                                                      QStringLiteral("--end-of-options"), fullReference});
    const GitResponse response = request.executeBt(false);
    if (!response)
        return response.error().toResult<AnnotatedTagDetails>();
    const std::optional<Sha> sha = Sha::fromHexString(response->stdOut.trimmed());
    if (!sha)
        return gitFailure(ResultError::parseError(QStringLiteral("Failed to parse SHA of '") + fullReference +
                                                  QLatin1Char('\'')));
    if (!btRepoPath(gitModule))
        return gitFailure(ResultError::unsupported());
    const BtOid oid = toBtOid(*sha);
    const GitResult<OwnedBtTag> record = fillBt<OwnedBtTag>(bt_tag_read, btRepoPath(gitModule), &oid);
    if (!record)
        return gitFailure(record.error());
    const BtTag& tag = **record;
    return AnnotatedTagDetails{
        QString::fromUtf8(tag.name),
        UserIdentity(QString::fromUtf8(tag.tagger_name), QString::fromUtf8(tag.tagger_email)),
        QDateTime::fromSecsSinceEpoch(tag.tagger_time, Qt::UTC), QString::fromUtf8(tag.message)};
}

QString GetAnnotatedTagDetailsGitCommand::execute(const GitModule& gitModule, const QString& fullReference) {
    const GitRequest request = gitRequest(
        gitModule, {QStringLiteral("for-each-ref"),
                    QStringLiteral("--format=%(taggername) %(taggeremail) %(taggerdate)%0a%0a%(contents)"),
                    QStringLiteral("--end-of-options"), fullReference});
    const GitResponse response = request.executeBt(false);
    return response ? response->stdOut.trimmed() : QString();
}
