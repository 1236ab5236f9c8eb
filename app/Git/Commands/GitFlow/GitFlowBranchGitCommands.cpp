/*
 * Builds and runs the "git flow" commands that start and finish feature, release and hotfix
 * branches. For each command, arguments() only makes the list and execute() passes it to the
 * shared run helper, so the list can be had without starting git. Release and hotfix finishes
 * first write the tag message to a temporary file, which has to exist for as long as git runs.
 */
#include "Git/Commands/GitFlow/GitFlowBranchGitCommands.h"

#include <QTemporaryFile>

#include "Git/GitRequestFactory.h"
#include "Platform/Log.h"
#include "Platform/PrivateTemporaryDirectory.h"

// The names are the words git flow expects after "flow". The switch has no default; a value
// outside the enum falls through to an empty string.
QString gitFlowKindName(GitFlowBranchKind kind) {
    switch (kind) {
    case GitFlowBranchKind::feature:
        return QStringLiteral("feature");
    case GitFlowBranchKind::release:
        return QStringLiteral("release");
    case GitFlowBranchKind::hotfix:
        return QStringLiteral("hotfix");
    }
    return {};
}

namespace {

// Waits for git to end and keeps only success or the error; the output of a successful run is
// dropped. The monitor is handed to the request itself.
GitResult<> run(const GitModule& gitModule, const QStringList& arguments, JobMonitor& monitor) {
    const GitResponse response = gitRequest(gitModule, arguments).execute(false, &monitor);
    if (!response)
        return response.error().toResult();
    return {};
}

// The common start of a finish, such as "flow release finish"; callers append options first and
// the branch name last.
QStringList finishArguments(GitFlowBranchKind kind) {
    return {QStringLiteral("flow"), gitFlowKindName(kind), QStringLiteral("finish")};
}

GitResult<> noMessageFile() {
    return gitFailure(ResultError::gitUnknownError(
        QString(), QStringLiteral("Cannot create a message file to finish the release")));
}

} // namespace

QStringList StartGitFlowBranchGitCommand::arguments(GitFlowBranchKind kind, const QString& name,
                                                    const QString& startPoint) {
    return {QStringLiteral("flow"), gitFlowKindName(kind), QStringLiteral("start"), name, startPoint};
}

GitResult<> StartGitFlowBranchGitCommand::execute(const GitModule& gitModule, GitFlowBranchKind kind,
                                                  const QString& name, const QString& startPoint,
                                                  JobMonitor& monitor) {
    return run(gitModule, arguments(kind, name, startPoint), monitor);
}

// With rebase set and the other two flags off, "login" gives "flow feature finish -r -k login".
QStringList FinishGitFlowFeatureGitCommand::arguments(const QString& name, bool rebase, bool deleteBranch,
                                                      bool noFastForward) {
    QStringList list = finishArguments(GitFlowBranchKind::feature);
    if (rebase)
        list << QStringLiteral("-r");
    // The option means keep, so it is added when the branch is not to be deleted. The release and
    // hotfix lists invert the flag in the same way.
    if (!deleteBranch)
        list << QStringLiteral("-k");
    if (noFastForward)
        list << QStringLiteral("--no-ff");
    return list << name;
}

GitResult<> FinishGitFlowFeatureGitCommand::execute(const GitModule& gitModule, const QString& name,
                                                    bool rebase, bool deleteBranch, bool noFastForward,
                                                    JobMonitor& monitor) {
    return run(gitModule, arguments(name, rebase, deleteBranch, noFastForward), monitor);
}

GitFlowTagMessageFile::GitFlowTagMessageFile(std::unique_ptr<QTemporaryFile> file)
    : file_(std::move(file)) {}

// Defined here, where QTemporaryFile is a complete type, as the unique_ptr needs to destroy it.
// Destroying the QTemporaryFile also removes the file from disk.
GitFlowTagMessageFile::~GitFlowTagMessageFile() = default;

QString GitFlowTagMessageFile::path() const {
    return file_->fileName();
}

// Returns null after logging when there is no folder or the writing fails; a file left half
// written goes away with its QTemporaryFile.
std::unique_ptr<GitFlowTagMessageFile> GitFlowTagMessageFile::create(const QString& message) {
    // The private folder and a unique name: two finishes at once never share a file, and no other user
    // can plant one.
    const std::optional<QString> folder = privateTemporaryDirectory();
    if (!folder) {
        TARN_LOG_ERROR("Cannot write the tag message: no private temporary folder ({})", __FILE__);
        return nullptr;
    }
    // QTemporaryFile replaces the XXXXXX with characters that make the name unique.
    auto file = std::make_unique<QTemporaryFile>(*folder + QStringLiteral("/tarn-tagMessage-XXXXXX.txt"));
    const QByteArray bytes = message.toUtf8();
    // Fewer bytes written than asked for counts as a failure. The flush moves buffered bytes to
    // the file, so a write error shows up here and not after git has read a cut message.
    if (!file->open() || file->write(bytes) != bytes.size() || !file->flush()) {
        TARN_LOG_ERROR("Cannot write the tag message in '{}': {} ({})", *folder, file->errorString(),
                       __FILE__);
        return nullptr;
    }
    // Closing does not delete the file; it stays until the owning object is destroyed.
    file->close();
    return std::unique_ptr<GitFlowTagMessageFile>(new GitFlowTagMessageFile(std::move(file)));
}

QStringList FinishGitFlowReleaseGitCommand::arguments(const QString& name, const QString& messageFile,
                                                      bool deleteBranch, bool noBackMerge) {
    QStringList list = finishArguments(GitFlowBranchKind::release);
    list << QStringLiteral("-f") << messageFile;
    if (!deleteBranch)
        list << QStringLiteral("-k");
    if (noBackMerge)
        list << QStringLiteral("-b");
    return list << name;
}

GitResult<> FinishGitFlowReleaseGitCommand::execute(const GitModule& gitModule, const QString& name,
                                                    bool deleteBranch, bool noBackMerge,
                                                    const QString& message, JobMonitor& monitor) {
    // Must stay in scope until run returns: its destructor deletes the file that "-f" names, so
    // passing only the path on would leave git without its message.
    const std::unique_ptr<GitFlowTagMessageFile> file = GitFlowTagMessageFile::create(message);
    if (!file)
        return noMessageFile();
    return run(gitModule, arguments(name, file->path(), deleteBranch, noBackMerge), monitor);
}

QStringList FinishGitFlowHotfixGitCommand::arguments(const QString& name, const QString& messageFile,
                                                     bool deleteBranch) {
    QStringList list = finishArguments(GitFlowBranchKind::hotfix);
    list << QStringLiteral("-f") << messageFile;
    if (!deleteBranch)
        list << QStringLiteral("-k");
    return list << name;
}

GitResult<> FinishGitFlowHotfixGitCommand::execute(const GitModule& gitModule, const QString& name,
                                                   bool deleteBranch, const QString& message,
                                                   JobMonitor& monitor) {
    // Held across the run for the same reason as in the release finish. When it is null, git is
    // not started and the branch stays as it was.
    const std::unique_ptr<GitFlowTagMessageFile> file = GitFlowTagMessageFile::create(message);
    if (!file)
        return noMessageFile();
    return run(gitModule, arguments(name, file->path(), deleteBranch), monitor);
}
