#include "Git/RepositoryFilesCheck.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "Extensions/Bt/ConfigFiles.h"
#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Platform/Log.h"

namespace RepositoryFilesCheck {

namespace {

// git stops following includes at this depth.
constexpr int includeDepth = 10;

enum class Kind { missing, regular, irregular };

// Symbolic links are followed, as git follows them.
Kind kindOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return Kind::missing;
    if (S_ISREG(info.st_mode))
        return Kind::regular;
    // Configuration is commonly pointed at the null device to read nothing.
    if (S_ISCHR(info.st_mode) && info.st_rdev == makedev(1, 3))
        return Kind::regular;
    return Kind::irregular;
}

// The file an include names, as git resolves it: "~/" from the home folder, a relative path from the
// folder of the file that includes it.
QString includedPath(const QString& value, const QString& includingFile) {
    if (value.startsWith(QLatin1String("~/")))
        return QDir::homePath() + value.mid(1);
    if (QDir::isAbsolutePath(value))
        return value;
    return QDir(QFileInfo(includingFile).path()).filePath(value);
}

// The first irregular file among a configuration file and what it includes; seen keeps each file once.
std::optional<QString> firstIrregularConfig(const QString& file, int depth, QStringList& seen) {
    const QString clean = QDir::cleanPath(file);
    if (seen.contains(clean))
        return std::nullopt;
    seen.push_back(clean);
    const Kind kind = kindOf(clean);
    if (kind == Kind::irregular)
        return clean;
    if (kind == Kind::missing || depth >= includeDepth)
        return std::nullopt;
    // A file that does not parse names nothing to follow; git itself then refuses it.
    const std::expected<std::shared_ptr<const GitConfig>, LibraryFailure> config = openGitConfigFile(clean);
    if (!config)
        return std::nullopt;
    for (const GitConfig::SectionView& section : (*config)->sections()) {
        if (!GitConfig::isName(section.name, QLatin1String("include")) &&
            !GitConfig::isName(section.name, QLatin1String("includeif")))
            continue;
        for (const GitConfig::Variable& variable : section.variables) {
            if (!GitConfig::isName(variable.name, QLatin1String("path")) || variable.value.isEmpty())
                continue;
            if (std::optional<QString> found =
                    firstIrregularConfig(includedPath(variable.value, clean), depth + 1, seen))
                return found;
        }
    }
    return std::nullopt;
}

// The reference file that a symbolic HEAD names ("ref: refs/heads/main"); none for a detached HEAD or
// one that cannot be read.
std::optional<QString> headReferenceFile(const QString& head, const QString& commonGitDir,
                                         const QString& gitDir) {
    if (kindOf(head) != Kind::regular)
        return std::nullopt;
    const std::optional<QByteArray> content = FileManager::readRegularFile(head);
    if (!content || !content->startsWith("ref: "))
        return std::nullopt;
    const QString name = QString::fromUtf8(content->mid(5)).trimmed();
    // Only a name inside the git directory is a file there.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1String("..")))
        return std::nullopt;
    // Per-worktree references stay in the worktree's own git directory, the others in the common one.
    const bool ownReference =
        !name.startsWith(QLatin1String("refs/")) || name.startsWith(QLatin1String("refs/bisect/")) ||
        name.startsWith(QLatin1String("refs/worktree/")) || name.startsWith(QLatin1String("refs/rewritten/"));
    return QDir(ownReference ? gitDir : commonGitDir).filePath(name);
}

} // namespace

std::optional<QString> firstIrregularSettingsFile(const QString& commonGitDir,
                                                  const std::optional<QString>& worktreeGitDir) {
    const QDir common(commonGitDir);
    const QDir own(worktreeGitDir.value_or(commonGitDir));
    QStringList plainFiles{own.filePath(QStringLiteral("HEAD"))};
    if (worktreeGitDir)
        plainFiles.push_back(own.filePath(QStringLiteral("commondir")));
    for (const QString& file : plainFiles) {
        if (kindOf(file) == Kind::irregular)
            return file;
    }
    QStringList configs{common.filePath(QStringLiteral("config")),
                        common.filePath(QStringLiteral("config.worktree"))};
    if (worktreeGitDir)
        configs.push_back(own.filePath(QStringLiteral("config.worktree")));
    QStringList seen;
    for (const QString& file : configs) {
        if (std::optional<QString> found = firstIrregularConfig(file, 0, seen))
            return found;
    }
    return std::nullopt;
}

std::optional<QString> firstIrregularFile(const QString& commonGitDir,
                                          const std::optional<QString>& worktreeGitDir) {
    if (std::optional<QString> found = firstIrregularSettingsFile(commonGitDir, worktreeGitDir))
        return found;
    const QDir common(commonGitDir);
    const QString gitDir = worktreeGitDir.value_or(commonGitDir);
    const QDir own(gitDir);
    QStringList plainFiles;
    if (const std::optional<QString> reference =
            headReferenceFile(own.filePath(QStringLiteral("HEAD")), commonGitDir, gitDir))
        plainFiles.push_back(*reference);
    plainFiles.push_back(own.filePath(QStringLiteral("index")));
    plainFiles.push_back(common.filePath(QStringLiteral("packed-refs")));
    for (const QString& file : plainFiles) {
        if (kindOf(file) == Kind::irregular)
            return file;
    }
    return std::nullopt;
}

QString irregularFileError(const QString& repository, const QString& file) {
    return QStringLiteral("Cannot open \"%1\": its file \"%2\" is not a regular file (it may be a FIFO or a "
                          "device, which git would wait on for ever). Replace or remove it and open the "
                          "repository again.")
        .arg(QDir::toNativeSeparators(repository), QDir::toNativeSeparators(file));
}

} // namespace RepositoryFilesCheck
