#include "Git/GitConfigFile.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "Extensions/Bt/BtCall.h"
#include "Git/GitRequestFactory.h"
#include "Platform/Log.h"

namespace {

QString text(const char* cString) {
    return cString ? QString::fromUtf8(cString) : QString();
}

// The library's failure to read the file at path. When git finds the file broken too, its own words
// name the file and the line ("bad config line 6 in file …"), which is what the user needs to repair it.
ResultError readingFailure(const QString& path, const QString& libraryText) {
    if (QFileInfo(path).isFile()) {
        const GitResponse checked =
            gitRequestOutsideRepository(
                {QStringLiteral("config"), QStringLiteral("--file=") + path, QStringLiteral("--list")})
                .execute(true);
        if (!checked && checked.error().is(GitResponseError::Kind::unknownError)) {
            static const QRegularExpression badLine(QStringLiteral("bad config line \\d+ in file [^\\n]*"));
            const QRegularExpressionMatch found = badLine.match(checked.error().stdErr());
            if (found.hasMatch())
                return ResultError::btError(QStringLiteral("The git configuration cannot be read: ") +
                                            found.captured(0) + QStringLiteral(".\n\n") + libraryText);
        }
    }
    return ResultError::btError(btFailureMessage(libraryText));
}

} // namespace

GitResult<std::shared_ptr<const GitConfig>> readGitConfig(const QString& path) {
    const QByteArray encoded = path.toUtf8();
    const std::expected<OwnedBtGitConfig, BtFailure> opened =
        fillBtOrText<OwnedBtGitConfig>(bt_git_config_open, encoded.constData());
    if (!opened) {
        if (opened.error().text.isEmpty())
            return gitFailure(toResult(opened.error().code));
        TARN_LOG_ERROR("Bt error: {}", opened.error().text);
        return gitFailure(readingFailure(path, opened.error().text));
    }
    const BtGitConfig& record = **opened;
    std::vector<GitConfig::Section> sections;
    if (record.sections) {
        sections.reserve(record.sections_len);
        for (uint64_t i = 0; i < record.sections_len; ++i) {
            const BtGitConfigSection& from = record.sections[i];
            GitConfig::Section section{text(from.name), text(from.sub_section), {}};
            if (from.variables) {
                section.variables.reserve(from.variables_len);
                for (uint64_t j = 0; j < from.variables_len; ++j)
                    section.variables.push_back(
                        GitConfig::Variable{text(from.variables[j].name), text(from.variables[j].value)});
            }
            sections.push_back(std::move(section));
        }
    }
    return std::make_shared<const GitConfig>(std::move(sections));
}

GitResult<std::shared_ptr<const RepositoryRemotes>> readRepositoryRemotes(const GitModule& gitModule) {
    const auto config = readGitConfig(gitModule.gitConfigUrl());
    if (!config)
        return gitFailure(config.error());
    return std::make_shared<const RepositoryRemotes>(**config);
}

GitResult<std::vector<Submodule>> readSubmodules(const QString& path) {
    if (!QFileInfo::exists(path))
        return std::vector<Submodule>();
    const auto config = readGitConfig(path);
    if (!config)
        return gitFailure(config.error());
    return Submodule::declaredIn(**config);
}
