/*
 * Turns git configuration files into models: the library parses the file first, and a parsed
 * configuration feeds the remotes and the submodules. When the library fails with a text, git
 * itself may be run on the same file to get a more exact message. Failures travel up unchanged
 * through the two model readers.
 */
#include "Git/GitConfigFile.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "Extensions/Bt/ConfigFiles.h"
#include "Git/GitRequestFactory.h"
#include "Platform/Log.h"

namespace {

// The library's failure to read the file at path. When git finds the file broken too, its own words
// name the file and the line ("bad config line 6 in file …"), which is what the user needs to repair it.
ResultError readingFailure(const QString& path, const LibraryFailure& failure) {
    // A missing file or a folder has no bad line to report, so git is started only for a regular
    // file.
    if (QFileInfo(path).isFile()) {
        const GitResponse checked =
            gitRequestOutsideRepository(
                {QStringLiteral("config"), QStringLiteral("--file=") + path, QStringLiteral("--list")})
                .execute(true);
        // Git's words replace the library's error only if this run fails too, with an unclassified
        // error whose stderr matches the pattern; otherwise the library's error stands.
        if (!checked && checked.error().is(GitResponseError::Kind::unknownError)) {
            static const QRegularExpression badLine(QStringLiteral("bad config line \\d+ in file [^\\n]*"));
            const QRegularExpressionMatch found = badLine.match(checked.error().stdErr());
            if (found.hasMatch())
                return ResultError::btError(QStringLiteral("The git configuration cannot be read: ") +
                                            found.captured(0) + QStringLiteral(".\n\n") + failure.text);
        }
    }
    return failure.error;
}

} // namespace

GitResult<std::shared_ptr<const GitConfig>> readGitConfig(const QString& path) {
    std::expected<std::shared_ptr<const GitConfig>, LibraryFailure> opened = openGitConfigFile(path);
    if (!opened) {
        // A failure without text is passed on as it is, neither logged nor checked with git.
        if (opened.error().text.isEmpty())
            return gitFailure(std::move(opened.error().error));
        TARN_LOG_ERROR("Bt error: {}", opened.error().text);
        return gitFailure(readingFailure(path, opened.error()));
    }
    return std::move(*opened);
}

GitResult<std::shared_ptr<const RepositoryRemotes>> readRepositoryRemotes(const GitModule& gitModule) {
    const auto config = readGitConfig(gitModule.gitConfigUrl());
    if (!config)
        return gitFailure(config.error());
    return std::make_shared<const RepositoryRemotes>(**config);
}

GitResult<std::vector<Submodule>> readSubmodules(const QString& path) {
    // Checked before reading, because readGitConfig() reports a missing file as a failure.
    if (!QFileInfo::exists(path))
        return std::vector<Submodule>();
    const auto config = readGitConfig(path);
    if (!config)
        return gitFailure(config.error());
    return Submodule::declaredIn(**config);
}
