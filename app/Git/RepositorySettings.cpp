#include "Git/RepositorySettings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Platform/AtomicFile.h"
#include "Platform/FolderConsts.h"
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

// A read-modify-write of one settings file. A file that cannot be read gives the defaults: changing
// those would drop what is held in memory (the draft, the hidden references), so the change then goes to
// the held settings only.
template <typename Config>
std::shared_ptr<const Config> updateConfig(const GitModule& gitModule, const QString& file,
                                           const std::function<void(typename Config::Fields&)>& change,
                                           std::shared_ptr<const Config>& held,
                                           std::optional<FileTime>& heldTime) {
    const typename Config::Loaded loaded = Config::loadFromDisk(gitModule);
    typename Config::Fields fields = !loaded.canSave && held ? held->fields() : loaded.config->fields();
    change(fields);
    auto modified = std::make_shared<const Config>(std::move(fields));
    std::shared_ptr<const Config> kept = modified;
    if (loaded.canSave) {
        if (*modified == *loaded.config)
            kept = loaded.config;
        else if (auto saved = modified->save(gitModule); !saved)
            TARN_LOG_ERROR("Failed to save the settings {}: {}", file, saved.error().description());
    }
    held = kept;
    heldTime = FileManager::modificationDate(file);
    return kept;
}

} // namespace

RepositorySettings::Reloaded RepositorySettings::reloadSettingsIfChanged() {
    if (!gitModule)
        return {};
    // A draft that could not be written is written first (its folder may be back), so that the file read
    // next holds it.
    if (unwrittenDraft_)
        writeDraft(unwrittenDraft_->message);
    Reloaded reloaded;
    reloaded.repositoryConfig = reloadIfChanged(*gitModule, gitModule->repositoryConfigUrl(),
                                                repositoryConfig, repositoryConfigUpdateTime);
    reloaded.worktreeConfig = reloadIfChanged(*gitModule, gitModule->worktreeConfigUrl(), worktreeConfig,
                                              worktreeSettingsUpdateTime);
    // Still not written: the file's older draft must not take its place.
    if (unwrittenDraft_ && worktreeConfig && worktreeConfig->draftMessage() != unwrittenDraft_->message) {
        WorktreeConfig::Fields fields = worktreeConfig->fields();
        fields.draftMessage = unwrittenDraft_->message;
        worktreeConfig = std::make_shared<const WorktreeConfig>(std::move(fields));
    }
    return reloaded;
}

QString RepositorySettings::unsavedDraftCopyPath(const GitModule& module) {
    const QByteArray where =
        QCryptographicHash::hash(module.worktreeOrCommonGitDir().toUtf8(), QCryptographicHash::Sha256)
            .toHex();
    const QString name = QFileInfo(module.path()).fileName();
    return Consts::Folders::applicationSupport() + QStringLiteral("/Unsaved Drafts/") +
           (name.isEmpty() ? QString() : name + QLatin1Char('-')) + QString::fromLatin1(where.left(16)) +
           QStringLiteral(".txt");
}

void RepositorySettings::keepUnwrittenDraft(const QString& draftMessage) {
    const GitModule& module = *gitModule;
    const QString copyPath = unsavedDraftCopyPath(module);
    // Read back: a write that failed leaves the file as it was, and a folder that is away reads as none.
    const WorktreeConfig::Loaded loaded = WorktreeConfig::loadFromDisk(module);
    if (loaded.canSave && loaded.config->draftMessage() == draftMessage) {
        if (unwrittenDraft_)
            QFile::remove(copyPath);
        unwrittenDraft_.reset();
        return;
    }
    UnwrittenDraft unwritten{draftMessage,
                             QStringLiteral("'%1' could not be written.")
                                 .arg(QDir::toNativeSeparators(module.worktreeConfigUrl())),
                             std::nullopt};
    QString errorText;
    if (draftMessage.isEmpty())
        QFile::remove(copyPath);
    else if (writeFileAtomically(copyPath, draftMessage.toUtf8(), &errorText, AtomicFileKind::privateFile))
        unwritten.copy = copyPath;
    else
        TARN_LOG_ERROR("Cannot keep a copy of the draft: {}", errorText);
    TARN_LOG_ERROR("The draft of '{}' is not saved: {}", module.path(), unwritten.failure);
    unwrittenDraft_ = std::move(unwritten);
}

void RepositorySettings::saveDraftMessage(const QString& draftMessage) {
    if (!gitModule)
        return;
    // While git holds a merge message, the draft is neither stored nor changed. Any bytes count: git
    // writes the message in the repository's commit encoding. The user's edit of that message is kept
    // in git's own file instead, which is read first when the view is shown again and which git drops
    // when the merge ends; an emptied message leaves git's text in place.
    // Read only as a regular file: a FIFO in its place would stop the window at the first pause in typing.
    if (const std::optional<QByteArray> message =
            FileManager::readRegularFile(gitModule->mergeMessageUrl())) {
        const QByteArray& held = *message;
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

    writeDraft(draftMessage);
}

void RepositorySettings::writeDraft(const QString& draftMessage) {
    updateWorktreeConfig([&](WorktreeConfig::Fields& fields) { fields.draftMessage = draftMessage; });
    keepUnwrittenDraft(draftMessage);
}

void RepositorySettings::dropCommittedDraft(const QString& committedDraft) {
    updateWorktreeConfig([&](WorktreeConfig::Fields& fields) {
        if (fields.draftMessage == committedDraft)
            fields.draftMessage.clear();
    });
}

std::shared_ptr<const RepositoryConfig> RepositorySettings::updateRepositoryConfig(
    const std::function<void(RepositoryConfig::Fields& fields)>& change) {
    if (!gitModule)
        return nullptr;
    return updateConfig<RepositoryConfig>(*gitModule, gitModule->repositoryConfigUrl(), change,
                                          repositoryConfig, repositoryConfigUpdateTime);
}

std::shared_ptr<const WorktreeConfig>
RepositorySettings::updateWorktreeConfig(const std::function<void(WorktreeConfig::Fields& fields)>& change) {
    if (!gitModule)
        return nullptr;
    return updateConfig<WorktreeConfig>(*gitModule, gitModule->worktreeConfigUrl(), change, worktreeConfig,
                                        worktreeSettingsUpdateTime);
}
