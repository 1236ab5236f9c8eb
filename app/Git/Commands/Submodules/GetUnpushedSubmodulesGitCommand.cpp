/*
 * For each given path, asks the parent's commit which submodule commit it records, opens the
 * submodule as a repository of its own and lists the remote-tracking branches there that contain
 * that commit; an empty list puts the path into the answer. Each step needs the value of the one
 * before, and a failure is logged and skips that path alone. No step fetches, so the answer rests
 * on the remote-tracking branches as the submodule has them now.
 */
#include "Git/Commands/Submodules/GetUnpushedSubmodulesGitCommand.h"

#include <QDir>

#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/GitRequestFactory.h"
#include "Platform/Log.h"

namespace Reader = GetUnpushedSubmodulesGitCommand;

namespace {

// Needed when a path has doubled or leading slashes: "libs//zlib" is cut to the folder "libs/",
// which becomes "libs". A text of slashes alone becomes empty.
QString trimmedOfSlashes(QString text) {
    while (text.startsWith(QLatin1Char('/')))
        text.remove(0, 1);
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

} // namespace

GitResult<QStringList> Reader::execute(const GitModule& parentGitModule, const Sha& sha,
                                       const QStringList& submodulePaths) {
    QStringList unpushed;
    for (const QString& path : submodulePaths) {
        const GitResult<Sha> recorded = submoduleCommit(parentGitModule, sha, path);
        if (!recorded) {
            TARN_LOG_WARNING("Cannot read the commit of submodule '{}': {}", path,
                             recorded.error().description());
            continue;
        }
        const auto submodule = OpenRepositoryGitCommand::execute(QDir(parentGitModule.path()).filePath(path));
        if (!submodule) {
            TARN_LOG_WARNING("Cannot open submodule '{}': {}", path, submodule.error().description());
            continue;
        }
        const GitResult<QStringList> branches = remoteBranches(**submodule, *recorded);
        if (!branches) {
            TARN_LOG_WARNING("Cannot list the remote branches of submodule '{}': {}", path,
                             branches.error().description());
            continue;
        }
        // An empty list is a finding, unlike the failures above, which leave the path out without
        // a verdict.
        if (branches->isEmpty())
            unpushed.push_back(path);
    }
    return unpushed;
}

GitResult<Sha> Reader::submoduleCommit(const GitModule& gitModule, const Sha& sha, const QString& path) {
    // For "libs/net/zlib" the folder is "libs/net" and the wanted name "zlib", because git lists
    // entries relative to the named tree. Without a slash the folder is empty, and "<commit>:"
    // names the root tree.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : trimmedOfSlashes(path.left(slash));
    const QString wanted = slash < 0 ? path : path.mid(slash + 1);
    // The tree is named as <commit>:<folder>, so the folder is never read as a pattern or an option.
    const GitRequest request =
        gitRequest(gitModule, {QStringLiteral("ls-tree"), QStringLiteral("-z"),
                               QStringLiteral("--format=%(objecttype)%x20%(objectname)%x09%(path)"),
                               sha.hexString() + ':' + folder});
    const GitResponse response = request.execute(false);
    if (!response)
        return response.error().toResult<Sha>();
    // With -z the entries end in NUL and their names come unquoted, so a name with unusual
    // characters can be compared as it stands.
    for (const QString& line : response->stdOut.split(QLatin1Char('\0'), Qt::SkipEmptyParts)) {
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        // Only a submodule has the object type "commit" in a tree; a file or folder of the wanted
        // name is passed over and ends in notFound.
        if (blank < 0 || line.left(blank) != QLatin1String("commit"))
            continue;
        const QString rest = line.mid(blank + 1);
        const QStringList parts = rest.split(QLatin1Char('\t'));
        if (parts.size() != 2 || parts[1] != wanted)
            continue;
        const std::optional<Sha> recorded = Sha::fromHexString(parts[0]);
        if (!recorded)
            return gitFailure(
                ResultError::parseError(QStringLiteral("Failed to parse SHA in '") + rest + '\''));
        return *recorded;
    }
    return gitFailure(ResultError::notFound());
}

GitResult<QStringList> Reader::remoteBranches(const GitModule& gitModule, const Sha& containing) {
    const GitRequest request = gitRequest(gitModule, {QStringLiteral("branch"), QStringLiteral("--list"),
                                                      QStringLiteral("--remotes"),
                                                      QStringLiteral("--contains"), containing.hexString()});
    const GitResponse response = request.execute(false);
    // git exits with an error when the repository lacks the commit, so that case comes back as a
    // failure and not as an empty list.
    if (!response)
        return response.error().toResult<QStringList>();
    QStringList branches;
    for (const QString& line : response->stdOut.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Takes off the columns that git puts before each name. A symbolic ref stays in the list
        // as git prints it, such as "origin/HEAD -> origin/main".
        const QString branch = line.trimmed();
        if (!branch.isEmpty())
            branches.push_back(branch);
    }
    return branches;
}
