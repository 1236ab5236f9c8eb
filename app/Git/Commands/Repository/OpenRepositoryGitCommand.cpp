#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Extensions/Bt/LibraryRepository.h"
#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Extensions/Stopwatch.h"
#include "Git/GitConfigFile.h"
#include "Git/GitRequestFactory.h"
#include "Git/RepositoryFilesCheck.h"
#include "Models/Submodule.h"
#include "Platform/Log.h"
#include "Utils/FileNameBytes.h"

namespace {

// A folder (links followed), by the bytes of its name.
bool isDirectory(const QString& path) {
    struct stat info {};
    return ::stat(FileNameBytes::encode(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Whether git takes the folder for a bare repository (reading that runs no program of the folder's).
bool isBareRepository(const QString& folder) {
    const GitResponse answer =
        gitRequestInFolder(folder, {QStringLiteral("rev-parse"), QStringLiteral("--is-bare-repository")},
                           {.timeLimit = openingTimeLimit})
            .execute(true);
    return answer && answer->stdOut.trimmed() == QLatin1String("true");
}

// The folder a ".git" file in folder names ("gitdir: " and a path, relative to folder or absolute),
// standardised; none when the file says nothing.
std::optional<QString> gitFileTarget(const QString& folder, const QByteArray& content) {
    QString text = QString::fromUtf8(content);
    if (text.startsWith(QLatin1String("gitdir: ")))
        text.remove(0, 8);
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text.startsWith(QLatin1Char('/')) ? QDir::cleanPath(text)
                                             : QDir::cleanPath(folder + QLatin1Char('/') + text);
}

// The first ".git" file that a search from path upwards meets, with the folder it names: the library
// refuses one that names no git directory.
std::optional<std::pair<QString, QString>> firstGitFile(const QString& path) {
    QString folder = QFileInfo(path).isDir() ? QDir::cleanPath(path) : QFileInfo(path).path();
    for (;;) {
        const QString dotGit = QDir(folder).filePath(QStringLiteral(".git"));
        if (QFileInfo(dotGit).isFile()) {
            const std::optional<QByteArray> content = FileManager::readRegularFile(dotGit);
            const std::optional<QString> target = content ? gitFileTarget(folder, *content) : std::nullopt;
            return std::pair(dotGit, target.value_or(QString()));
        }
        if (QFileInfo(dotGit).isDir() || folder == QLatin1String("/"))
            return std::nullopt;
        folder = QFileInfo(folder).path();
    }
}

// The library's failure to open path, worded for the user where the reason is a common one: the path is
// not UTF-8 (which the library takes alone), the folder is missing, its ".git" file names no git directory,
// or it is no repository or a bare one (which has no working tree to show).
ResultError openingFailure(const QString& path, const LibraryFailure& failure) {
    if (FileNameBytes::displayed(path) != path)
        return ResultError::btError(
            QStringLiteral(
                "Cannot open \"%1\": the name of a folder on that path is not UTF-8, and Tarn opens "
                "repositories only at paths that are. Rename that folder to open the repository.")
                .arg(QDir::toNativeSeparators(FileNameBytes::displayed(path))));
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (!info.exists())
        return ResultError::btError(
            QStringLiteral("Cannot open \"%1\": there is no such folder.").arg(shown));
    if (failure.text.contains(QLatin1String("which is not a git directory")))
        if (const auto gitFile = firstGitFile(path))
            return ResultError::btError(
                QStringLiteral("Cannot open \"%1\": its .git file (%2) names \"%3\", which is not a git "
                               "directory. Correct or remove that file.")
                    .arg(shown, QDir::toNativeSeparators(gitFile->first),
                         QDir::toNativeSeparators(gitFile->second)));
    // The library may have refused a file of the repository that git would wait on, too.
    if (const auto directories = OpenRepositoryGitCommand::executeRepositoryRoot(path)) {
        if (const std::optional<QString> irregular = RepositoryFilesCheck::firstIrregularFile(
                directories->commonGitDir, directories->worktreeGitDir))
            return ResultError::btError(RepositoryFilesCheck::irregularFileError(path, *irregular));
    }
    if (info.isDir() && isBareRepository(path))
        return ResultError::btError(
            QStringLiteral(
                "Cannot open \"%1\": it is a bare repository, which has no working tree to show. "
                "Tarn opens folders with a working tree, and this one is not a git repository with "
                "a working tree: open a clone or a worktree of it instead.")
                .arg(shown));
    if (failure.text.contains(QLatin1String("not a git repository")))
        return ResultError::btError(
            QStringLiteral("Cannot open \"%1\": it is not a git repository, and neither is any folder above "
                           "it.")
                .arg(shown));
    return failure.error;
}

// Whether the entry at path (not followed, as git looks at it) belongs to another user than the one Tarn
// runs as.
bool ownedByAnother(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && info.st_uid != ::geteuid();
}

// git refuses every run in a repository whose working tree, git directory or ".git" file belongs to
// another user, unless its system or global settings list it in safe.directory ("detected dubious
// ownership"); the library reads it all the same. When an owner differs, git itself is asked (a read that
// runs nothing of the repository's), so that its own rules decide (safe.directory, sudo's user); its
// refusal, worded for the user, or none.
std::optional<QString> ownershipRefusal(const GitModule& module) {
    const QString dotGit = QDir(module.path()).filePath(QStringLiteral(".git"));
    if (!ownedByAnother(module.path()) && !ownedByAnother(module.worktreeOrCommonGitDir()) &&
        !(QFileInfo(dotGit).isFile() && ownedByAnother(dotGit)))
        return std::nullopt;
    const GitResponse answer =
        gitRequestInFolder(module.path(), {QStringLiteral("rev-parse"), QStringLiteral("--git-dir")},
                           {.timeLimit = openingTimeLimit})
            .execute(true);
    if (answer || !answer.error().stdErr().contains(QLatin1String("dubious ownership")))
        return std::nullopt;
    const QString shown = QDir::toNativeSeparators(module.path());
    return QStringLiteral(
               "Cannot open \"%1\": it belongs to another user, and git refuses to work in it "
               "(\"detected dubious ownership\"). If you trust this repository, add it to git's "
               "safe directories (git config --global --add safe.directory '%1') and open it again.")
        .arg(shown);
}

bool entryExists(const QString& path) {
    struct stat info {};
    return ::lstat(FileNameBytes::encode(path).constData(), &info) == 0;
}

} // namespace

GitResult<std::shared_ptr<const GitModule>> OpenRepositoryGitCommand::execute(const QString& path) {
    const Stopwatch stopwatch(QStringLiteral("bt OpenRepositoryGitCommand"));
    std::expected<std::shared_ptr<const LibraryRepository>, LibraryFailure> library =
        openLibraryRepository(path);
    if (!library) {
        if (library.error().text.isEmpty())
            return gitFailure(std::move(library.error().error));
        TARN_LOG_ERROR("Bt error: {}", library.error().text);
        return gitFailure(openingFailure(path, library.error()));
    }
    auto module = gitModule(std::move(*library));
    // A repository whose HEAD, configuration or included file is no regular file would hold every git
    // there for ever: it is refused with the file named.
    if (const std::optional<QString> irregular =
            RepositoryFilesCheck::firstIrregularFile(module->commonGitDir(), module->worktreeGitDir())) {
        const QString text = RepositoryFilesCheck::irregularFileError(module->path(), *irregular);
        TARN_LOG_ERROR("{}", text);
        return gitFailure(ResultError::btError(text));
    }
    // A repository that git refuses to work in is refused here, before a tab shows what git will not act on.
    if (const std::optional<QString> refused = ownershipRefusal(*module)) {
        TARN_LOG_ERROR("{}", *refused);
        return gitFailure(ResultError::btError(*refused));
    }
    stopwatch.traceElapsedTime();
    return module;
}

GitResult<std::shared_ptr<const GitModule>>
OpenRepositoryGitCommand::executeCheckoutIn(const QString& folder) {
    GitResult<std::shared_ptr<const GitModule>> opened = execute(folder);
    // A folder that is no checkout (a submodule not initialised) opens as the repository around it, whose
    // changes a command meant for the folder's own repository would touch.
    if (opened && QDir((*opened)->path()).canonicalPath() != QDir(folder).canonicalPath())
        return gitFailure(ResultError::notFound());
    return opened;
}

std::shared_ptr<const GitModule>
OpenRepositoryGitCommand::gitModule(std::shared_ptr<const LibraryRepository> library) {
    const QString path = library->workDir();
    const QString commonGitDir = library->gitDir();
    std::optional<QString> worktreeGitDir = library->worktreeGitDir();
    std::optional<QString> parentRepoPath;
    if (isSubmoduleGitDir(commonGitDir))
        parentRepoPath = findParentRepository(path);
    return std::make_shared<const GitModule>(path, commonGitDir, std::move(worktreeGitDir),
                                             std::move(parentRepoPath), std::move(library));
}

bool OpenRepositoryGitCommand::isSubmoduleGitDir(const QString& gitDirPath) {
    if (gitDirPath.contains(QLatin1String("/.git/modules/")))
        return true;
    const QLatin1String worktrees("/.git/worktrees/");
    const qsizetype found = gitDirPath.indexOf(worktrees);
    if (found < 0)
        return false;
    const qsizetype nameEnd = gitDirPath.indexOf(QLatin1Char('/'), found + worktrees.size());
    if (nameEnd < 0)
        return false;
    return QStringView(gitDirPath).mid(nameEnd).startsWith(QLatin1String("/modules/"));
}

std::optional<QString> OpenRepositoryGitCommand::findParentRepository(const QString& workingDirectory) {
    const qsizetype lastSlash = workingDirectory.lastIndexOf(QLatin1Char('/'));
    if (lastSlash <= 0)
        return std::nullopt;
    // A missing parent is no failure: the library's error text is not wanted.
    const std::optional<QString> parent = libraryRepositoryWorkDir(workingDirectory.left(lastSlash));
    if (!parent)
        return std::nullopt;
    const QString& parentWorkDir = *parent;

    const auto submodules = readSubmodules(parentWorkDir + QStringLiteral("/.gitmodules"));
    if (!submodules)
        return std::nullopt;
    // Whole path components: the declared path joined to the parent's working tree must be the
    // submodule's folder, so that a submodule "lib" does not match a folder "mylib".
    const QString submoduleFolder = QDir::cleanPath(workingDirectory);
    for (const Submodule& declared : *submodules) {
        if (declared.path().isEmpty())
            continue;
        if (QDir::cleanPath(parentWorkDir + QLatin1Char('/') + declared.path()) == submoduleFolder)
            return parentWorkDir;
    }
    return std::nullopt;
}

GitResult<GitDirectories> OpenRepositoryGitCommand::executeRepositoryRoot(const QString& repositoryRoot) {
    const QString root = QDir::cleanPath(repositoryRoot);
    const QString dotGit = root + QStringLiteral("/.git");
    if (isDirectory(dotGit))
        return gitDirectories(dotGit);
    if (QFileInfo::exists(dotGit)) {
        // Never a blocking read: a FIFO in place of the file would hold the caller for ever.
        QString why;
        const std::optional<QByteArray> content = FileManager::readRegularFile(dotGit, &why);
        if (!content) {
            const QString text = QStringLiteral("%1: %2").arg(dotGit, why);
            TARN_LOG_ERROR("{}", text);
            return gitFailure(ResultError::exception(text));
        }
        if (const std::optional<QString> gitDir = gitFileTarget(root, *content);
            gitDir && isDirectory(*gitDir))
            return gitDirectories(*gitDir);
    }
    TARN_LOG_WARNING("Can't find .git in {}", FileManager::fileUrlText(root));
    return gitFailure(ResultError::notFound());
}

GitDirectories OpenRepositoryGitCommand::gitDirectories(const QString& gitDir) {
    if (auto common = readCommonDir(gitDir))
        return GitDirectories{*common, gitDir};
    return GitDirectories{gitDir, std::nullopt};
}

std::optional<QString> OpenRepositoryGitCommand::readCommonDir(const QString& gitDir) {
    const std::optional<QByteArray> content =
        FileManager::readRegularFile(gitDir + QStringLiteral("/commondir"));
    if (!content)
        return std::nullopt;
    QString text = QString::fromUtf8(*content);
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    if (text.isEmpty())
        return std::nullopt;
    if (text.startsWith(QLatin1Char('/')))
        return text;
    return QDir::cleanPath(gitDir + QLatin1Char('/') + text);
}

RepositoryKind OpenRepositoryGitCommand::repositoryKind(const QString& path) {
    if (!isDirectory(path))
        return RepositoryKind::none;
    const auto directories = executeRepositoryRoot(path);
    if (!directories)
        return RepositoryKind::none;
    const QString& gitDir =
        directories->worktreeGitDir ? *directories->worktreeGitDir : directories->commonGitDir;
    const RepositoryKind kind =
        isSubmoduleGitDir(gitDir) ? RepositoryKind::submodule : RepositoryKind::repository;
    if (!entryExists(gitDir + QStringLiteral("/HEAD")) ||
        !isDirectory(directories->commonGitDir + QStringLiteral("/refs")))
        return RepositoryKind::none;
    if (directories->worktreeGitDir)
        return RepositoryKind::worktree;
    return isDirectory(directories->commonGitDir + QStringLiteral("/objects")) ? kind : RepositoryKind::none;
}
