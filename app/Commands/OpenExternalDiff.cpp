/*
 * Turns a diff target into two file paths and hands them to a diff tool. versions() picks the
 * older and the newer side, copy() yields a path for each, and execute() runs these steps in order
 * and stops at the first failure. A copy's folder depends only on the repository and the version,
 * so no state has to be kept between calls.
 */
#include "Commands/OpenExternalDiff.h"

#include <QCryptographicHash>
#include <QDir>
#include <QUrl>

#include "Git/Commands/WorkingDirectory/RestoreFileGitCommand.h"
#include "Git/GitWorkTree.h"
#include "Platform/PrivateTemporaryDirectory.h"
#include "Services/PreferencesStore.h"

namespace OpenExternalDiff {

namespace {

Version atRevision(QString revision, QString path) {
    return {Version::Kind::revision, std::move(revision), std::move(path)};
}

// A renamed file goes by its old name on the older side; without an old path both sides use the
// same one.
QString olderPath(const ChangedFile& file) {
    return file.oldPath().value_or(file.path());
}

} // namespace

std::pair<Version, Version> versions(const ExternalDiffTarget& target) {
    // Without src, a dst of "1a2b" is compared with "1a2b~", git's notation for the first parent.
    if (const auto* revisions = std::get_if<Revisions>(&target))
        return {atRevision(revisions->src.value_or(revisions->dst + QLatin1Char('~')),
                           olderPath(revisions->changedFile)),
                atRevision(revisions->dst, revisions->changedFile.path())};
    if (const auto* local = std::get_if<WorkingDirectoryAndHead>(&target)) {
        const ChangedFile& file = local->changedFile;
        if (file.staged())
            return {
                // An amended commit replaces HEAD, so its changes are counted from HEAD's parent.
                atRevision(local->amend ? QStringLiteral("HEAD~") : QStringLiteral("HEAD"), olderPath(file)),
                {Version::Kind::index, {}, file.path()}};
        return {{Version::Kind::index, {}, olderPath(file)}, {Version::Kind::workingTree, {}, file.path()}};
    }
    // This is the one alternative left; a fourth type in the variant would make std::get throw
    // here.
    const auto& withSha = std::get<WorkingDirectoryAndSha>(target);
    return {atRevision(withSha.sha, olderPath(withSha.changedFile)),
            {Version::Kind::workingTree, {}, withSha.changedFile.path()}};
}

std::optional<QString> temporaryFolder(const GitModule& gitModule, const Version& version) {
    const std::optional<QString> root = privateTemporaryDirectory();
    if (!root || version.kind == Version::Kind::workingTree)
        return std::nullopt;
    // Cleaning the path first gives "/a/b/" and "/a/./b" the same folder. Sixteen hex digits keep
    // 64 bits of the hash and a short name.
    const QString repository = QString::fromLatin1(
        QCryptographicHash::hash(QDir::cleanPath(gitModule.path()).toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(16));
    // Encoding keeps the name to one folder level: "origin/main~" becomes "origin%2Fmain~".
    const QString name = version.kind == Version::Kind::index
                             ? QStringLiteral("staged")
                             : QString::fromLatin1(QUrl::toPercentEncoding(version.revision, "~^"));
    return QDir(*root).filePath(QStringLiteral("external-diff/") + repository + QLatin1Char('/') + name);
}

namespace {

GitResult<QString> copy(JobMonitor& monitor, const GitModule& gitModule, const Version& version) {
    // The tool gets the user's own file here, not a copy, so what it saves there lands in the
    // working tree.
    if (version.kind == Version::Kind::workingTree)
        return QDir(gitWorkTree(gitModule)).filePath(version.path);
    const std::optional<QString> folder = temporaryFolder(gitModule, version);
    // The working-tree kind has returned above, so no folder can only mean that there is no
    // private temporary directory.
    if (!folder)
        return gitFailure(ResultError::generic(QStringLiteral("Cannot create a temporary folder.")));
    if (version.kind == Version::Kind::index)
        return RestoreFileGitCommand::execute(gitModule, version.path, *folder, monitor);
    return RestoreFileGitCommand::execute(gitModule, version.revision, version.path, *folder, monitor);
}

} // namespace

GitResult<> execute(JobMonitor& monitor, const ExternalDiffTarget& target, const GitModule& gitModule,
                    const MergeTool& tool) {
    const auto [older, newer] = versions(target);
    const GitResult<QString> remote = copy(monitor, gitModule, older);
    if (!remote)
        return gitFailure(remote.error());
    const GitResult<QString> local = copy(monitor, gitModule, newer);
    if (!local)
        return gitFailure(local.error());
    return tool.diff(*remote, *local, monitor);
}

GitResult<> execute(JobMonitor& monitor, const ExternalDiffTarget& target, const GitModule& gitModule) {
    return execute(monitor, target, gitModule, diffTool());
}

} // namespace OpenExternalDiff
