#pragma once

// The list of one account's repositories: the user's own, grouped under owner headers, or the starred
// ones, narrowed by a filter as the user types. Loading runs off the main thread; an outcome for an
// account no longer shown is dropped. The account details pane shows a clone button in every row, which
// hands the repository's clone address (AccountRepositories::cloneUrl) to cloneRequested; the clone sheet
// embeds the list without buttons and follows the selection. Owner headers and starred rows show the
// owner's picture (a guest figure until it arrives) through the list's image cache. Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QObject>
#include <QPointer>
#include <QRadioButton>

#include "Controllers/Sheets/Accounts/AccountRepositories.h"
#include "Utils/ImageCache.h"

class AccountRepositoriesController : public QObject {
    Q_OBJECT
public:
    explicit AccountRepositoriesController(QWidget* parent = nullptr);
    ~AccountRepositoriesController() override;

    QWidget* view() const { return view_.data(); }

    std::shared_ptr<Account> account;
    bool showCloneButton = false;
    std::vector<RemoteRepositoryItem> items;
    std::vector<GitServiceRepository> allRepositories;
    // The accounts that decide whether a clone address carries the user name; the shared list unless set.
    AccountManager* accountManager = nullptr;
    // The owners' pictures, kept while the list lives.
    std::shared_ptr<ImageCache> avatarCache = std::make_shared<ImageCache>();

    QPointer<QLineEdit> filterTextField;
    QPointer<QRadioButton> userRepositoriesRadioButton;
    QPointer<QRadioButton> starredRadioButton;
    QPointer<QListWidget> tableView;
    QPointer<QLabel> fallbackView;

    std::function<void(const GitServiceRepository&)> repositorySelected;
    std::function<void()> repositoryDoubleClicked;
    std::function<void(const QString& url)> cloneRequested;

    void show(std::shared_ptr<Account> shown);
    void reloadRepositories();
    void applyFilter();
    void cloneRepository(const GitServiceRepository& repository);
    // Whether a load is running.
    bool isLoading() const { return loading_; }

private:
    void setRadioButtonsEnabled(bool enabled);
    // Gives row the guest figure, then its owner's picture once it is there, while a row shows that text.
    void showOwnerAvatar(QListWidgetItem* row, const QUrl& url);

    QPointer<QWidget> view_;
    bool loading_ = false;
};
