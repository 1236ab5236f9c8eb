/*
 * Reads and writes the text file that git's commit.template names. Both directions turn the
 * configured text into an absolute path through resolveTemplatePath, which expands it and checks
 * that something exists there. Reading asks git for the setting first and then loads the file.
 * Writing reuses the file when the path resolves, and otherwise creates one and then registers it
 * in the local configuration.
 */
#include "Git/Commands/Config/GetCommitTemplate.h"

#include <pwd.h>
#include <sys/types.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Git/GitRequestFactory.h"
#include "Platform/AtomicFile.h"
#include "Platform/Log.h"
#include "Utils/PathUtilities.h"

namespace {

// The home folder of a user named after "~", or the current user's for "~" alone.
std::optional<QString> homeOf(const QString& user) {
    if (user.isEmpty())
        return QDir::homePath();
    const QByteArray name = user.toLocal8Bit();
    // An unknown user or an entry without a home folder gives none, which makes the whole template
    // path unresolvable instead of leaving a literal "~" in it.
    if (const passwd* entry = ::getpwnam(name.constData()); entry && entry->pw_dir)
        return QFile::decodeName(entry->pw_dir);
    return std::nullopt;
}

std::optional<QString> expandedPath(const GitModule& gitModule, const QString& path) {
    if (path.startsWith(QLatin1Char('~'))) {
        const qsizetype slash = path.indexOf(QLatin1Char('/'));
        // With "~dev/t.txt" the slash is at 4, so mid(1, 3) gives "dev" and the rest, "/t.txt", is
        // put after that user's home. With "~" alone there is no slash, the length -1 takes
        // everything after the tilde, and the empty name means the current user.
        const QString user = path.mid(1, slash < 0 ? -1 : slash - 1);
        const auto home = homeOf(user);
        if (!home)
            return std::nullopt;
        return QDir::cleanPath(*home + (slash < 0 ? QString() : path.mid(slash)));
    }
    if (path.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(path);
    // commonGitDir and this process's folder play no part here: the relative path that
    // SetCommitTemplateGitCommand stores is resolved from the same working tree root.
    return QDir::cleanPath(gitModule.path() + QLatin1Char('/') + path);
}

GitResult<> writeText(const QString& path, const QString& content) {
    QString errorText;
    if (!writeFileAtomically(path, content.toUtf8(), &errorText, AtomicFileKind::userDocument)) {
        TARN_LOG_ERROR("Can't write commit template '{}': {}", path, errorText);
        return gitFailure(ResultError::unknown());
    }
    return {};
}

} // namespace

std::optional<QString> GetCommitTemplate::resolveTemplatePath(const GitModule& gitModule,
                                                              const QString& configuredPath) {
    // git ends its output with a line break, which would otherwise become part of the file name.
    // Trimming here lets execute pass the raw output in.
    const QString path = configuredPath.trimmed();
    if (path.isEmpty())
        return std::nullopt;
    const auto resolved = expandedPath(gitModule, path);
    if (!resolved || !QFileInfo::exists(*resolved))
        return std::nullopt;
    return resolved;
}

GitResult<std::pair<QString, QString>> GetCommitTemplate::execute(const GitModule& gitModule,
                                                                  const ConfigLocation& configLocation) {
    QStringList arguments{QStringLiteral("config")};
    if (configLocation)
        arguments << configLocation->rawValue();
    // The location option has to stand before the variable name, so it is added first.
    arguments << QStringLiteral("commit.template");
    const GitRequest request = gitRequest(gitModule, arguments);
    const GitResponse response = request.execute(true);
    // An unset variable ends here as git's own failure, while a path that resolves to nothing
    // gives notFound below.
    if (!response)
        return response.error().toResult<std::pair<QString, QString>>();
    const auto file = resolveTemplatePath(gitModule, response->stdOut);
    if (!file)
        return gitFailure(ResultError::notFound());
    // The path comes from the repository's settings: a FIFO or a device there must neither block nor
    // fill memory.
    QString why;
    const std::optional<QByteArray> text = FileManager::readRegularFile(*file, &why);
    if (!text) {
        TARN_LOG_ERROR("Can't read commit template '{}': {}", *file, why);
        // The reason goes to the log alone; the caller sees the same notFound as for a missing
        // file.
        return gitFailure(ResultError::notFound());
    }
    return std::pair{response->stdOut, QString::fromUtf8(*text)};
}

GitResult<> SetCommitTemplateGitCommand::execute(const GitModule& gitModule, const QString& path,
                                                 const QString& content) {
    // An existing template is overwritten in place and the configuration stays as it is, so a
    // template named by the global setting is changed for every repository that uses it.
    if (const auto existing = GetCommitTemplate::resolveTemplatePath(gitModule, path))
        return writeText(*existing, content);

    const QString file =
        QDir::cleanPath(gitModule.commonGitDir()) + QStringLiteral("/commit_msg_template.txt");
    const QString relative = PathUtilities::relativePath(file, QDir::cleanPath(gitModule.path()), QString());
    // The file is written before the setting, so a failed write leaves commit.template unchanged.
    // If git then fails, the new file stays on disk without being registered.
    if (auto written = writeText(file, content); !written)
        return written;
    const GitRequest request = gitRequest(gitModule, {QStringLiteral("config"), QStringLiteral("--local"),
                                                      QStringLiteral("commit.template"), relative});
    const GitResponse response = request.execute(false);
    if (!response)
        return response.error().toResult();
    return {};
}
