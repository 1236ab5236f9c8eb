#include "Git/IssueTrackerFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Models/GitModule.h"
#include "Models/RepositoryRemotes.h"
#include "Models/RepositoryUrlBuilder.h"
#include "Platform/AtomicFile.h"
#include "Platform/Log.h"

namespace IssueTrackerFiles {

namespace {

using Level = BugtrackerLinkDefinition::Level;

QString unescaped(const QString& value) {
    QString result;
    result.reserve(value.size());
    for (qsizetype index = 0; index < value.size(); ++index) {
        if (value[index] == QLatin1Char('\\') && index + 1 < value.size() &&
            value[index + 1] == QLatin1Char('\\'))
            ++index;
        result.push_back(value[index]);
    }
    return result;
}

QString escaped(const QString& value) {
    QString result = value;
    result.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return result;
}

// Text that is not UTF-8 is taken as Latin-1, which decodes every byte.
QString decoded(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

} // namespace

QStringList readIssueTrackerLines(const QString& filePath) {
    // The file comes with the repository: a FIFO or a device in its place counts as no file.
    const std::optional<QByteArray> bytes = FileManager::readRegularFile(filePath);
    if (!bytes)
        return {};
    QStringList lines;
    for (const QString& piece : decoded(*bytes).split(QLatin1Char('\n'))) {
        const QString line = piece.trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            lines.push_back(line);
    }
    return lines;
}

std::vector<RuleText> loadRuleTexts(const QString& filePath) {
    static const QRegularExpression header(QStringLiteral("^\\s*\\[(.+?)\\s\"(.+?)\"\\]"));
    static const QRegularExpression key(QStringLiteral("(\\S+)\\s?=\\s?\"(.+)\""));
    std::vector<RuleText> result;
    std::optional<QString> name;
    std::optional<QString> pattern;
    std::optional<QString> url;
    const auto endSection = [&] {
        if (name && pattern && url)
            result.push_back({*name, *pattern, *url});
        pattern.reset();
        url.reset();
    };
    for (const QString& line : readIssueTrackerLines(filePath)) {
        const QRegularExpressionMatch section = header.match(line);
        if (section.hasMatch()) {
            endSection();
            if (section.captured(1) == QLatin1String("issuetracker")) {
                name = section.captured(2);
            } else {
                TARN_LOG_WARNING("skip section '{}'", section.captured(1));
                name.reset();
            }
            continue;
        }
        const QRegularExpressionMatch entry = key.match(line);
        if (!entry.hasMatch())
            continue;
        if (entry.captured(1) == QLatin1String("regex"))
            pattern = unescaped(entry.captured(2));
        else if (entry.captured(1) == QLatin1String("url"))
            url = unescaped(entry.captured(2));
        else
            TARN_LOG_WARNING("Unknown section entry: '{}'", entry.captured(1));
    }
    endSection();
    return result;
}

std::vector<BugtrackerLinkDefinition> loadIssues(const QString& filePath, Level level) {
    std::vector<BugtrackerLinkDefinition> result;
    for (RuleText& rule : loadRuleTexts(filePath)) {
        if (auto definition = BugtrackerLinkDefinition::make(
                std::move(rule.name), level, std::move(rule.regexString), std::move(rule.urlString)))
            result.push_back(std::move(*definition));
    }
    return result;
}

std::vector<BugtrackerLinkDefinition> defaultBugtrackerDefinitions(const RepositoryRemotes& remotes) {
    for (const Remote& remote : remotes.items()) {
        if (remote.repositoryUrl().remoteType() != RemoteType::gitHub)
            continue;
        const std::optional<QUrl> web = RepositoryUrlBuilder(remote.repositoryUrl()).repositoryWebUrl();
        if (!web)
            continue;
        auto rule = BugtrackerLinkDefinition::make(QStringLiteral("Global GitHub rule"), Level::system,
                                                   QStringLiteral("#(\\d+)"),
                                                   web->toString() + QStringLiteral("/issues/$1"));
        if (rule)
            return {std::move(*rule)};
        return {};
    }
    return {};
}

QString sharedFilePath(const GitModule& gitModule) {
    return QDir(gitModule.path()).filePath(QStringLiteral(".issuetracker"));
}

QString localFilePath(const GitModule& gitModule) {
    return QDir(gitModule.commonGitDir()).filePath(QStringLiteral("issuetracker"));
}

QString issueTrackerSectionText(const BugtrackerLinkDefinition& definition) {
    return QStringLiteral("[issuetracker \"") + definition.name() + QStringLiteral("\"]\n  regex = \"") +
           escaped(definition.regexString()) + QStringLiteral("\"\n  url = \"") +
           escaped(definition.urlString()) + QStringLiteral("\"\n");
}

std::optional<QString> issueTrackerFileText(const std::vector<BugtrackerLinkDefinition>& definitions) {
    if (definitions.empty())
        return std::nullopt;
    QString text =
        QStringLiteral("# Integration with Issue Tracker\n#\n# (note that '\\' need to be escaped).\n");
    for (const BugtrackerLinkDefinition& definition : definitions)
        text += QLatin1Char('\n') + issueTrackerSectionText(definition);
    return text;
}

bool writeIssueTrackerFile(const std::optional<QString>& text, const QString& filePath) {
    if (!text) {
        if (!QFile::exists(filePath) || QFile::remove(filePath))
            return true;
        TARN_LOG_ERROR("Cannot remove '{}'", filePath);
        return false;
    }
    QString errorText;
    if (writeFileAtomically(filePath, text->toUtf8(), &errorText, AtomicFileKind::repositoryFile))
        return true;
    TARN_LOG_ERROR("Cannot write '{}': {}", filePath, errorText);
    return false;
}

bool saveBugtrackerDefinitions(const GitModule& gitModule,
                               const std::vector<BugtrackerLinkDefinition>& definitions) {
    const auto ofLevel = [&](Level level) {
        std::vector<BugtrackerLinkDefinition> selected;
        for (const BugtrackerLinkDefinition& definition : definitions) {
            // A rule without a name would be written as a header the reader skips.
            if (definition.level() == level && !definition.name().isEmpty())
                selected.push_back(definition);
        }
        return issueTrackerFileText(selected);
    };
    const bool shared = writeIssueTrackerFile(ofLevel(Level::shared), sharedFilePath(gitModule));
    const bool local = writeIssueTrackerFile(ofLevel(Level::local), localFilePath(gitModule));
    return shared && local;
}

} // namespace IssueTrackerFiles

std::shared_ptr<const BugtrackerCollection>
getBugtrackerDefinitions(const GitModule& gitModule, const RepositoryRemotes& remotes, bool enabled) {
    if (!enabled)
        return BugtrackerCollection::empty();
    using Level = BugtrackerLinkDefinition::Level;
    std::vector<BugtrackerLinkDefinition> rules =
        IssueTrackerFiles::loadIssues(IssueTrackerFiles::sharedFilePath(gitModule), Level::shared);
    for (auto& rule :
         IssueTrackerFiles::loadIssues(IssueTrackerFiles::localFilePath(gitModule), Level::local))
        rules.push_back(std::move(rule));
    if (rules.empty())
        rules = IssueTrackerFiles::defaultBugtrackerDefinitions(remotes);
    if (rules.empty())
        return BugtrackerCollection::empty();
    return std::make_shared<const BugtrackerCollection>(std::move(rules));
}
