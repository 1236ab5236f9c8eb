#include "Git/Commands/Patch/WorkingDirectoryPatchGitCommand.h"

#include <unordered_set>

#include <QDir>
#include <QFile>

#include "Git/GitRequestFactory.h"
#include "Models/GitArguments.h"
#include "Platform/AtomicFile.h"
#include "Platform/Log.h"
#include "Platform/PrivateTemporaryDirectory.h"

namespace {

// A patch that reads the same whatever the user's diff settings say.
QStringList diffArguments() {
    return {QStringLiteral("diff"),
            QStringLiteral("--binary"),
            QStringLiteral("--no-color"),
            QStringLiteral("--no-ext-diff"),
            QStringLiteral("--no-textconv"),
            QStringLiteral("--no-relative"),
            QStringLiteral("--src-prefix=a/"),
            QStringLiteral("--dst-prefix=b/"),
            QStringLiteral("-M")};
}

QStringList pathsOf(const WorkingDirectoryPatchGitCommand::Files& files) {
    QStringList paths;
    for (const auto& file : files) {
        if (file->oldPath() && !paths.contains(*file->oldPath()))
            paths.push_back(*file->oldPath());
        if (!paths.contains(file->path()))
            paths.push_back(file->path());
    }
    return paths;
}

GitResult<QByteArray> run(const GitModule& gitModule, QStringList arguments,
                          std::optional<EnvPairs> env = std::nullopt) {
    const GitDataResponse response =
        gitRequest(gitModule, std::move(arguments), {.env = std::move(env)}).executeData();
    if (!response)
        return response.error().toResult<QByteArray>();
    return response->stdoutData;
}

GitResult<QByteArray> unstagedPatch(const GitModule& gitModule,
                                    const WorkingDirectoryPatchGitCommand::Files& files) {
    // New files: untracked ones, and ignored ones the list shows.
    QStringList untracked;
    for (const auto& file : files)
        if (file->worktreeStatus() == ChangedFile::Status::untracked ||
            file->worktreeStatus() == ChangedFile::Status::ignored)
            untracked.push_back(file->path());
    std::optional<EnvPairs> env;
    std::optional<QString> folder;
    if (!untracked.isEmpty()) {
        // A copy of the index in which the untracked files are intended for adding: git then shows them as
        // new files, and the user's index stays as it is.
        const auto indexPath =
            run(gitModule, {QStringLiteral("rev-parse"), QStringLiteral("--path-format=absolute"),
                            QStringLiteral("--git-path"), QStringLiteral("index")});
        if (!indexPath)
            return gitFailure(indexPath.error());
        folder = makePrivateTemporarySubfolder(QStringLiteral("patch-index-"));
        if (!folder)
            return gitFailure(ResultError::generic(QStringLiteral("Cannot create a temporary folder.")));
        const QString copy = QDir(*folder).filePath(QStringLiteral("index"));
        const QString source = QString::fromUtf8(indexPath->trimmed());
        if (QFile::exists(source) && !QFile::copy(source, copy)) {
            QDir(*folder).removeRecursively();
            return gitFailure(ResultError::generic(QStringLiteral("Cannot copy the index.")));
        }
        env = EnvPairs{{QStringLiteral("GIT_INDEX_FILE"), copy}};
        QStringList add{QStringLiteral("add"), QStringLiteral("--intent-to-add"), QStringLiteral("--force"),
                        QStringLiteral("--")};
        add << literalPathspecs(untracked);
        if (const auto added = run(gitModule, add, env); !added) {
            QDir(*folder).removeRecursively();
            return gitFailure(added.error());
        }
    }
    QStringList arguments = diffArguments();
    arguments << QStringLiteral("--") << literalPathspecs(pathsOf(files));
    auto patch = run(gitModule, arguments, env);
    if (folder)
        QDir(*folder).removeRecursively();
    return patch;
}

GitResult<QByteArray> stagedPatch(const GitModule& gitModule,
                                  const WorkingDirectoryPatchGitCommand::Files& files, bool amend) {
    QStringList arguments = diffArguments();
    arguments << QStringLiteral("--cached");
    if (amend) {
        // The commit before the one being amended; the empty tree when it is the first.
        const auto parent = run(gitModule, {QStringLiteral("rev-parse"), QStringLiteral("--verify"),
                                            QStringLiteral("--quiet"), QStringLiteral("HEAD~^{commit}")});
        if (parent) {
            arguments << QString::fromUtf8(parent->trimmed());
        } else {
            const auto empty = run(gitModule, {QStringLiteral("hash-object"), QStringLiteral("-t"),
                                               QStringLiteral("tree"), QStringLiteral("/dev/null")});
            if (!empty)
                return empty;
            arguments << QString::fromUtf8(empty->trimmed());
        }
    }
    arguments << QStringLiteral("--") << literalPathspecs(pathsOf(files));
    return run(gitModule, arguments);
}

} // namespace

namespace WorkingDirectoryPatchGitCommand {

Files uniqueFiles(const Files& files) {
    std::unordered_set<std::shared_ptr<const ChangedFile>, ChangedFile::PointerHash,
                       ChangedFile::PointerEqual>
        seen;
    Files result;
    for (const auto& file : files)
        if (file && seen.insert(file).second)
            result.push_back(file);
    return result;
}

GitResult<QByteArray> execute(const GitModule& gitModule, const Files& files, bool amend) {
    Files unstaged;
    Files staged;
    for (const auto& file : uniqueFiles(files))
        (file->staged() ? staged : unstaged).push_back(file);
    QByteArray patch;
    if (!unstaged.empty()) {
        auto part = unstagedPatch(gitModule, unstaged);
        if (!part)
            return part;
        patch += *part;
    }
    if (!staged.empty()) {
        auto part = stagedPatch(gitModule, staged, amend);
        if (!part)
            return part;
        patch += *part;
    }
    return patch;
}

GitResult<> write(const QString& path, const QByteArray& patch) {
    QString errorText;
    if (!writeFileAtomically(path, patch, &errorText, AtomicFileKind::userDocument)) {
        TARN_LOG_ERROR("Cannot write '{}': {}", path, errorText);
        return gitFailure(
            ResultError::generic(QStringLiteral("Cannot write \u201C%1\u201D: %2").arg(path, errorText)));
    }
    return {};
}

} // namespace WorkingDirectoryPatchGitCommand
