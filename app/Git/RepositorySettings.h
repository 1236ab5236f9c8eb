#pragma once

// The settings that a repository tab holds: the current snapshots of its two settings files with the
// modification times at which they were read. The tab's repository controller owns one and calls
// reloadSettingsIfChanged() when it may have missed a change (another process, another tab of the same
// repository). Main thread.

#include <functional>
#include <memory>
#include <optional>

#include <QString>

#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Git/RepositoryConfig.h"
#include "Git/WorktreeConfig.h"
#include "Models/GitModule.h"

class RepositorySettings {
public:
    explicit RepositorySettings(std::shared_ptr<const GitModule> gitModule = nullptr)
        : gitModule(std::move(gitModule)) {}

    struct Reloaded {
        bool repositoryConfig = false;
        bool worktreeConfig = false;
    };

    // Loads each file whose modification time differs from the one recorded (two absent times are equal;
    // a file never loaded is always loaded). A snapshot that loads equal to the held one is kept as the
    // same object; the answer says which snapshots were replaced.
    Reloaded reloadSettingsIfChanged();

    // Stores the commit view's draft, unless git holds a merge message ("MERGE_MSG" in the worktree's git
    // directory is not empty): then a non-empty message that differs is written to that file, where the
    // edit of git's message survives until the merge ends. worktreeConfig becomes what is now current and
    // worktreeSettingsUpdateTime the file's date, so that the change detection does not reload the file just
    // written. Nothing without a module.
    //
    // A draft that does not land in the file (the disk is full, the file cannot be replaced, the
    // repository's folder is away) stays the held draft and is kept until it is written: every later
    // save and every reload of the settings writes it again first, and while it cannot be written a copy
    // is kept in Tarn's own folder (unsavedDraftCopyPath), which goes once the draft is written.
    void saveDraftMessage(const QString& draftMessage);
    // The draft that could not be written yet, with why and where its copy is; none once it is written.
    struct UnwrittenDraft {
        QString message;
        QString failure;
        std::optional<QString> copy;
    };
    const std::optional<UnwrittenDraft>& unwrittenDraft() const { return unwrittenDraft_; }
    // Where the copy of module's draft is kept while the draft cannot be written.
    static QString unsavedDraftCopyPath(const GitModule& module);
    // A commit of the draft committedDraft went in: the draft is emptied, unless it is no longer that one
    // (a new message typed since, in another tab of the working tree).
    void dropCommittedDraft(const QString& committedDraft);
    // A read-modify-write of one of the two files: loads it, applies change to its fields and saves the
    // result when it differs and the file may be written. The held snapshot becomes the result, which is
    // answered, and its update time the file's date. When the file can be neither read nor set aside, the
    // change applies to the held settings (in memory only). Nothing without a module.
    std::shared_ptr<const RepositoryConfig>
    updateRepositoryConfig(const std::function<void(RepositoryConfig::Fields& fields)>& change);
    std::shared_ptr<const WorktreeConfig>
    updateWorktreeConfig(const std::function<void(WorktreeConfig::Fields& fields)>& change);

    std::shared_ptr<const GitModule> gitModule;
    std::shared_ptr<const RepositoryConfig> repositoryConfig;
    std::optional<FileTime> repositoryConfigUpdateTime;
    std::shared_ptr<const WorktreeConfig> worktreeConfig;
    std::optional<FileTime> worktreeSettingsUpdateTime;

private:
    // Writes the draft into the worktree's file and reads it back: a draft not there is kept as unwritten.
    void writeDraft(const QString& draftMessage);
    void keepUnwrittenDraft(const QString& draftMessage);

    std::optional<UnwrittenDraft> unwrittenDraft_;
};
