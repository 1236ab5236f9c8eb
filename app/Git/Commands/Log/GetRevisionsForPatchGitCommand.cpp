/*
 * Runs one git log and turns its lines into revisions whose handles come from the commit store.
 * execute() picks the range or the single commit, and parse() keeps git's order. A line of the
 * wrong shape is passed over, but an id that cannot be read fails the whole result.
 */
#include "Git/Commands/Log/GetRevisionsForPatchGitCommand.h"

#include <QDateTime>

#include "Git/GitRequestFactory.h"

namespace {

// Goes into git's format and splits the lines again, so both uses must share this one value.
const QString kSeparator = QStringLiteral("F|!-");

// One identity, made on the first call and shared by all the revisions.
const std::shared_ptr<const UserIdentity>& placeholderAuthor() {
    static const auto author =
        std::make_shared<const UserIdentity>(QStringLiteral("dummy"), QStringLiteral("dummy@localhost"));
    return author;
}

} // namespace

GitResult<std::vector<std::shared_ptr<const Revision>>>
GetRevisionsForPatchGitCommand::execute(const GitModule& gitModule, const Sha& sha,
                                        const std::optional<Sha>& fromSha, const CommitStore& commitStore) {
    QStringList arguments{QStringLiteral("log"), QStringLiteral("--no-show-signature"),
                          QStringLiteral("--pretty=format:%H") + kSeparator + QStringLiteral("%s")};
    // git leaves out the commit before the "..", so the "~" moves the start to fromSha's parent:
    // in a history A, B, C the range A~..C lists C, B and A.
    if (fromSha)
        arguments << fromSha->hexString() + QStringLiteral("~..") + sha.hexString();
    else
        arguments << QStringLiteral("--max-count=1") << sha.hexString();
    const GitRequest request = gitRequest(gitModule, arguments);
    const GitResponse response = request.execute(false);
    if (!response)
        return response.error().toResult<std::vector<std::shared_ptr<const Revision>>>();
    return parse(response->stdOut, commitStore);
}

GitResult<std::vector<std::shared_ptr<const Revision>>>
GetRevisionsForPatchGitCommand::parse(const QString& output, const CommitStore& commitStore) {
    std::vector<std::shared_ptr<const Revision>> revisions;
    for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList pieces = line.split(kSeparator);
        // An empty subject still gives two pieces, the second one empty, so such a commit is kept.
        if (pieces.size() != 2)
            continue;
        const auto sha = Sha::fromHexString(pieces[0]);
        if (!sha)
            return gitFailure(
                ResultError::parseError(QStringLiteral("Cannot parse SHA in '%1'").arg(pieces[0])));
        RevisionHeader header{placeholderAuthor(), QDateTime::currentDateTimeUtc(), pieces[1], false, {}};
        revisions.push_back(
            std::make_shared<const Revision>(*sha, commitStore.oidHandle(*sha), std::move(header)));
    }
    return revisions;
}
