#include "Git/RepositorySettings.h"

#include <QFile>

#include "Platform/AtomicFile.h"
#include "Platform/Log.h"

namespace {

// Reads the time before loading: a write that lands while the file is read then shows as a change at the
// next check instead of being recorded as seen.
template <typename Config>
bool reloadIfChanged(const GitModule& gitModule, const QString& file, std::shared_ptr<const Config>& held,
                     std::optional<FileTime>& heldTime) {
    const std::optional<FileTime> time = FileManager::modificationDate(file);
    if (held && time == heldTime)
        return false;
    auto loaded = Config::loadFromDisk(gitModule).config;
    heldTime = time;
    if (held && *loaded == *held)
        return false;
    held = std::move(loaded);
    return true;
}

} // namespace

RepositorySettings::Reloaded RepositorySettings::reloadSettingsIfChanged() {
    if (!gitModule)
        return {};
    Reloaded reloaded;
    reloaded.repositoryConfig = reloadIfChanged(*gitModule, gitModule->repositoryConfigUrl(),
                                                repositoryConfig, repositoryConfigUpdateTime);
    reloaded.worktreeConfig = reloadIfChanged(*gitModule, gitModule->worktreeConfigUrl(), worktreeConfig,
                                              worktreeSettingsUpdateTime);
    return reloaded;
}

void RepositorySettings::saveDraftMessage(const QString& draftMessage) {
    if (!gitModule)
        return;
    // While git holds a merge message, the draft is neither stored nor changed. Any bytes count: git
    // writes the message in the repository's commit encoding. The user's edit of that message is kept
    // in git's own file instead, which is read first when the view is shown again and which git drops
    // when the merge ends; an emptied message leaves git's text in place.
    QFile mergeMessage(gitModule->mergeMessageUrl());
    if (mergeMessage.open(QIODevice::ReadOnly)) {
        const QByteArray held = mergeMessage.readAll();
        mergeMessage.close();
        if (!held.isEmpty()) {
            const QByteArray edited = draftMessage.toUtf8();
            if (!draftMessage.trimmed().isEmpty() && edited != held) {
                QString errorText;
                if (!writeFileAtomically(gitModule->mergeMessageUrl(), edited, &errorText,
                                         AtomicFileKind::repositoryFile))
                    TARN_LOG_ERROR("Cannot keep the merge message: {}", errorText);
            }
            return;
        }
    }

    updateWorktreeConfig([&](WorktreeConfig::Fields& fields) { fields.draftMessage = draftMessage; });
}

void RepositorySettings::updateWorktreeConfig(
    const std::function<void(WorktreeConfig::Fields& fields)>& change) {
    if (!gitModule)
        return;
    const GitModule& module = *gitModule;
    const WorktreeConfig::Loaded loaded = WorktreeConfig::loadFromDisk(module);
    // A file that cannot be read gives the defaults: changing those would drop what is held in memory
    // (the draft, the hidden references), so the change goes to the held settings instead.
    WorktreeConfig::Fields fields =
        !loaded.canSave && worktreeConfig ? worktreeConfig->fields() : loaded.config->fields();
    change(fields);
    auto copy = std::make_shared<const WorktreeConfig>(std::move(fields));
    std::shared_ptr<const WorktreeConfig> kept = copy;
    if (loaded.canSave) {
        if (*copy == *loaded.config)
            kept = loaded.config;
        else
            (void)copy->save(module);
    }
    worktreeConfig = std::move(kept);
    worktreeSettingsUpdateTime = FileManager::modificationDate(module.worktreeConfigUrl());
}
