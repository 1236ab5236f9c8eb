#include "Git/GitConfig.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include "Extensions/Bt/BtCall.h"
#include "Git/GitRequestFactory.h"
#include "Platform/Log.h"
#include "bt.h"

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
    return ResultError::btError(unexpectedBtErrorMessage(libraryText));
}

} // namespace

GitResult<std::shared_ptr<const GitConfig>> GitConfig::open(const QString& path) {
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
    std::vector<Section> sections;
    if (record.sections) {
        sections.reserve(record.sections_len);
        for (uint64_t i = 0; i < record.sections_len; ++i) {
            const BtGitConfigSection& from = record.sections[i];
            Section section{text(from.name), text(from.sub_section), {}};
            if (from.variables) {
                section.variables.reserve(from.variables_len);
                for (uint64_t j = 0; j < from.variables_len; ++j)
                    section.variables.push_back(
                        Variable{text(from.variables[j].name), text(from.variables[j].value)});
            }
            sections.push_back(std::move(section));
        }
    }
    return std::make_shared<const GitConfig>(std::move(sections));
}

std::optional<QString> GitConfig::value(const QString& section, const QString& name) const {
    for (const Section& candidate : sections_) {
        if (candidate.name != section)
            continue;
        for (const Variable& variable : candidate.variables) {
            if (variable.name == name)
                return variable.value;
        }
    }
    return std::nullopt;
}

std::optional<GitConfigFileOption> GitConfigFileOption::fromRawValue(const QString& rawValue) {
    for (const GitConfigFileOption& option : {local, global}) {
        if (option.rawValue() == rawValue)
            return option;
    }
    return std::nullopt;
}

QString GitConfigFileOption::rawValue() const {
    return value_ == Value::local ? QStringLiteral("--local") : QStringLiteral("--global");
}

size_t qHash(const GitConfigFileOption& option, size_t seed) {
    return qHash(option.rawValue(), seed);
}
