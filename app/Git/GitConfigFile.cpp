#include "Git/GitConfigFile.h"

#include <QFileInfo>

#include "Extensions/Bt/BtCall.h"
#include "bt.h"

namespace {

QString text(const char* cString) {
    return cString ? QString::fromUtf8(cString) : QString();
}

} // namespace

GitResult<std::shared_ptr<const GitConfig>> readGitConfig(const QString& path) {
    const QByteArray encoded = path.toUtf8();
    const GitResult<OwnedBtGitConfig> opened =
        fillBt<OwnedBtGitConfig>(bt_git_config_open, encoded.constData());
    if (!opened)
        return gitFailure(opened.error());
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
