#pragma once

// The right-hand pane of the repository browser: for the repository selected in the sidebar, its name and
// folder, its size on disk, the number of its commits, the times of its first and last commits, its
// uncommitted changes, its remotes with links to their pages on the hosting service, and its README; in
// statistics mode the repository statistics page takes the README's place. It opens the repository on the
// main thread and reads everything else in background tasks (RepositoryDetailsGitCommand, with the
// file-system monitor off); a task's answer is applied only while the pane still exists and still shows the
// entry it was started for. A burst of selections runs one update, 0.1 s after the last. When the repository
// cannot be opened a "Repository Not Found" notice covers the pane and offers to remove the entry from the
// list. Main thread.

#include <functional>
#include <memory>
#include <optional>

#include <QTimer>
#include <QUrl>
#include <QWidget>

#include "Controllers/Shared/RepositoryBrowserHooks.h"
#include "Git/Commands/Operations/RepositoryDetailsGitCommand.h"
#include "Services/RepositoryManager.h"

class FallbackView;
class GitModule;
class QLabel;
class QPushButton;
class QStackedLayout;
class QTreeWidget;
class ReadmeTextBrowser;

class RepositoryDetailsController : public QWidget {
public:
    // Shows entries of list, which the "Remove" button of the notice changes and saves. makeStatisticsPage
    // makes the page of the statistics mode; without it the pane offers no statistics mode.
    explicit RepositoryDetailsController(
        RepositoryManager& list,
        const std::function<RepositoryStatisticsPage(QWidget* parent)>& makeStatisticsPage = {},
        QWidget* parent = nullptr);
    ~RepositoryDetailsController() override;

    // Runs after the notice's "Remove" changed the list (the sidebar rebuilds).
    std::function<void()> repositoryRemoved;
    // Shows folders in the file manager; the desktop's file manager unless replaced (tests).
    std::function<void(const QStringList& paths)> reveal;
    // Opens a remote's web page; the desktop's default browser unless replaced (tests). Only http and
    // https addresses reach it.
    std::function<void(const QUrl& url)> openLink;

    // One row of the remotes table: the remote and the pages of its hosting service.
    struct RemoteLinks {
        QString name;
        QString rawUrl;
        // The hosting service's name ("GitHub"); empty for a host of no known service.
        QString serviceTitle;
        std::optional<QUrl> website;
        std::optional<QUrl> issues;
        std::optional<QUrl> pullRequests;
        // The theme's image of the hosting service (a generic one for an unknown host).
        QString serviceImage;
    };
    // The links of remote, with the account that serves its host when there is one (reads the account
    // list: off the main thread).
    static RemoteLinks remoteLinks(const RepositoryDetailsGitCommand::RemoteEntry& remote);
    // The text of the links cell: each present page as a link, the website titled serviceTitle.
    static QString linksHtml(const RemoteLinks& links);

    // Takes an entry; the update runs 0.1 s later.
    void setRepository(const RepositoryManager::Repository& entry);
    // The update at once (the timer's action).
    void updateDetails();
    void showEmptyFallbackView();
    void showRepositoryNotFound();
    // The two modes: the README, or the statistics page (only when one is installed).
    void activateSummaryView();
    void activateStatisticsView();
    bool showsStatistics() const;
    // Shows the entry's folder in the file manager; nothing without an entry.
    void revealInFileManager();

    const std::optional<RepositoryManager::Repository>& repository() const { return repository_; }
    // Whether a notice covers the pane.
    bool showsFallback() const;

    // path as shown: relative to home with the prefix "~/", or path itself when it has fewer components
    // than home.
    static QString displayPath(const QString& path, const QString& home);

    QLabel* nameField() const { return name_; }
    QLabel* pathField() const { return path_; }
    QLabel* sizeField() const { return size_; }
    QLabel* commitNumberField() const { return commits_; }
    QLabel* statusField() const { return status_; }
    QLabel* firstCommitField() const { return firstCommit_; }
    QLabel* lastCommitField() const { return lastCommit_; }
    QTreeWidget* remotesTable() const { return remotes_; }
    ReadmeTextBrowser* readme() const { return readme_; }
    FallbackView* fallback() const { return fallback_; }
    QPushButton* summaryButton() const { return summaryButton_; }
    QPushButton* statisticsButton() const { return statisticsButton_; }
    QPushButton* revealButton() const { return revealButton_; }
    QWidget* statisticsView() const { return statistics_.view; }

private:
    void startJobs(const std::shared_ptr<const GitModule>& module,
                   const RepositoryManager::Repository& entry);
    void removeShownRepository();
    void showRemotes(const std::vector<RemoteLinks>& remotes);

    RepositoryManager& list_;
    std::optional<RepositoryManager::Repository> repository_;
    std::optional<RepositoryManager::Repository> previousRepository_;
    std::shared_ptr<const GitModule> gitModule_;
    QTimer timer_;
    QStackedLayout* stack_ = nullptr;
    QWidget* content_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* path_ = nullptr;
    QLabel* size_ = nullptr;
    QLabel* commits_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* firstCommit_ = nullptr;
    QLabel* lastCommit_ = nullptr;
    QTreeWidget* remotes_ = nullptr;
    ReadmeTextBrowser* readme_ = nullptr;
    FallbackView* fallback_ = nullptr;
    QPushButton* summaryButton_ = nullptr;
    QPushButton* statisticsButton_ = nullptr;
    QPushButton* revealButton_ = nullptr;
    RepositoryStatisticsPage statistics_;
};
