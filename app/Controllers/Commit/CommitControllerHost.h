#pragma once

// What the local changes view needs of the repository tab that shows it: the repository, its status,
// snapshot and settings, the tab's job queue, error sheets, refreshes and notifications. The tab hands one
// to the view, so that the view never includes the tab's controller. Every read gives the empty answer
// once the tab is gone (alive() false). Main thread.

#include <memory>

#include <QString>

#include "Models/Subdomain.h"

class CommitStore;
class GitModule;
class JobQueue;
class NotificationCenter;
class RepositoryConfig;
class TabContext;
class RepositoryData;
class RepositorySettings;
class RepositoryStatus;
class ResultError;
class UserDefaults;
class WorktreeConfig;

class CommitControllerHost {
public:
    virtual ~CommitControllerHost() = default;
    virtual bool alive() const = 0;
    virtual std::shared_ptr<const GitModule> gitModule() const = 0;
    virtual std::shared_ptr<const RepositoryStatus> repositoryStatus() const = 0;
    virtual std::shared_ptr<const RepositoryData> repositoryData() const = 0;
    virtual std::shared_ptr<const RepositoryConfig> repositoryConfig() const = 0;
    virtual std::shared_ptr<const WorktreeConfig> worktreeConfig() const = 0;
    virtual std::shared_ptr<CommitStore> commitStore() const = 0;
    // Only while alive().
    virtual RepositorySettings& settings() const = 0;
    virtual std::shared_ptr<JobQueue> jobQueue() const = 0;
    virtual void showErrorSheet(const ResultError& error) const = 0;
    virtual void refresh(Subdomain subdomain) const = 0;
    // Publishes a status made by the view itself (after staging a few paths) as the tab's current one.
    virtual void updateRepositoryStatus(std::shared_ptr<const RepositoryStatus> status) const = 0;
    virtual QString preparedCommitMessage() const = 0;
    // The end of the operation that the next refresh shows is none of the message's: the draft stays, and
    // the editors show it.
    virtual void keepCommitMessageThroughStateChange() const = 0;
    virtual UserDefaults& settingsDefaults() const = 0;
    virtual NotificationCenter* notificationCenter() const = 0;
    // The sender of the tab's "repositoryStatusUpdated".
    virtual const void* notificationSender() const = 0;
    // The tab, for the commands that act on it (the push after a commit); null once it is gone.
    virtual TabContext* tab() const = 0;
};
