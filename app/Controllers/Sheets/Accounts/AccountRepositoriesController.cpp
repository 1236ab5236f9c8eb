#include "Controllers/Sheets/Accounts/AccountRepositoriesController.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "Controllers/Sheets/Accounts/ServiceLogin.h"
#include "Controls/UrlImageView.h"
#include "Platform/NamedImage.h"
#include "Services/Hosting/RestServiceBase.h"

namespace {
constexpr int repositoryRole = Qt::UserRole + 1;
constexpr int avatarRole = Qt::UserRole + 2;
} // namespace

AccountRepositoriesController::AccountRepositoriesController(QWidget* parent)
    : view_(new QWidget(parent)) {
    filterTextField = new QLineEdit(view_);
    filterTextField->setPlaceholderText(QStringLiteral("Filter"));
    userRepositoriesRadioButton = new QRadioButton(QStringLiteral("Repositories"), view_);
    starredRadioButton = new QRadioButton(QStringLiteral("Starred"), view_);
    userRepositoriesRadioButton->setChecked(true);
    tableView = new QListWidget(view_);
    fallbackView = new QLabel(tableView);
    fallbackView->setAlignment(Qt::AlignCenter);
    fallbackView->setWordWrap(true);
    fallbackView->setVisible(false);

    auto* choices = new QHBoxLayout;
    choices->addWidget(userRepositoriesRadioButton);
    choices->addWidget(starredRadioButton);
    choices->addStretch(1);
    choices->addWidget(filterTextField);
    auto* column = new QVBoxLayout(view_);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(choices);
    column->addWidget(tableView, 1);

    connect(filterTextField, &QLineEdit::textChanged, this, [this] { applyFilter(); });
    connect(starredRadioButton, &QRadioButton::toggled, this, [this] {
        if (account)
            reloadRepositories();
    });
    connect(tableView, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && size_t(row) < items.size() && items[row].repository && repositorySelected)
            repositorySelected(*items[row].repository);
    });
    connect(tableView, &QListWidget::itemDoubleClicked, this, [this] {
        if (repositoryDoubleClicked)
            repositoryDoubleClicked();
    });
}

AccountRepositoriesController::~AccountRepositoriesController() {
    delete view_.data();
}

void AccountRepositoriesController::setRadioButtonsEnabled(bool enabled) {
    userRepositoriesRadioButton->setEnabled(enabled);
    starredRadioButton->setEnabled(enabled);
}

void AccountRepositoriesController::show(std::shared_ptr<Account> shown) {
    account = std::move(shown);
    if (account) {
        const RemoteType type = account->serviceType();
        if (type == RemoteType::gitHub || type == RemoteType::gitLab)
            starredRadioButton->setVisible(true);
        else if (type == RemoteType::bitbucket)
            starredRadioButton->setVisible(false);
    }
    reloadRepositories();
}

void AccountRepositoriesController::reloadRepositories() {
    fallbackView->setText(AccountRepositories::loadingText());
    fallbackView->resize(tableView->viewport()->size());
    fallbackView->setVisible(true);
    setRadioButtonsEnabled(false);
    items.clear();
    allRepositories.clear();
    tableView->clear();
    if (!account || !account->service())
        return;
    loading_ = true;
    const std::shared_ptr<GitRestService> service = account->service();
    const bool starred = starredRadioButton->isChecked();
    const std::shared_ptr<Account> requested = account;
    runInBackground<RestResult<std::vector<GitServiceRepository>>>(
        this,
        [service, starred] {
            std::unique_ptr<Paged<GitServiceRepository>> paged =
                starred ? service->requestStarredRepositories() : service->requestRepositories();
            return AccountRepositories::loadAllPages(*paged);
        },
        [this, requested](RestResult<std::vector<GitServiceRepository>> loaded) {
            if (account != requested)
                return;
            loading_ = false;
            setRadioButtonsEnabled(true);
            if (!loaded) {
                fallbackView->setText(AccountRepositories::failureText(loaded.error()));
                return;
            }
            allRepositories = std::move(*loaded);
            fallbackView->setVisible(false);
            applyFilter();
        });
}

void AccountRepositoriesController::applyFilter() {
    items =
        AccountRepositories::items(allRepositories, filterTextField->text(), starredRadioButton->isChecked());
    tableView->clear();
    for (const RemoteRepositoryItem& item : items) {
        auto* row = new QListWidgetItem(tableView);
        if (item.group) {
            row->setText(*item.group);
            QFont bold = row->font();
            bold.setBold(true);
            row->setFont(bold);
            row->setFlags(Qt::ItemIsEnabled);
            if (item.ownerAvatar)
                showOwnerAvatar(row, *item.ownerAvatar);
            else
                row->setIcon(NamedImage::image(QStringLiteral("NSUserGuest")));
            continue;
        }
        const GitServiceRepository& repository = *item.repository;
        row->setText(starredRadioButton->isChecked()
                         ? repository.owner + QStringLiteral(" / ") + repository.name
                         : repository.name);
        row->setData(repositoryRole, repository.gitHttpsUrl);
        if (starredRadioButton->isChecked()) {
            if (repository.ownerAvatarUrl)
                showOwnerAvatar(row, *repository.ownerAvatarUrl);
            else
                row->setIcon(NamedImage::image(QStringLiteral("NSUserGuest")));
        }
        if (!showCloneButton)
            continue;
        auto* cell = new QWidget;
        auto* line = new QHBoxLayout(cell);
        line->setContentsMargins(0, 0, 4, 0);
        line->addStretch(1);
        auto* clone = new QPushButton(QStringLiteral("Clone"), cell);
        clone->setObjectName(QStringLiteral("cloneButton"));
        clone->setToolTip(QStringLiteral("Clone '") + repository.name + QStringLiteral("'"));
        line->addWidget(clone);
        connect(clone, &QPushButton::clicked, this, [this, repository] { cloneRepository(repository); });
        tableView->setItemWidget(row, cell);
    }
}

void AccountRepositoriesController::showOwnerAvatar(QListWidgetItem* row, const QUrl& url) {
    row->setIcon(NamedImage::image(QStringLiteral("NSUserGuest")));
    row->setData(avatarRole, url);
    const QString text = row->text();
    loadUrlImage(url, avatarCache, this, [this, url, text](const QImage& image) {
        const QIcon icon(QPixmap::fromImage(image));
        // Rows are made anew on every filter change: the picture goes to the rows that show it now.
        for (int index = 0; index < tableView->count(); ++index) {
            QListWidgetItem* shown = tableView->item(index);
            if (shown->data(avatarRole).toUrl() == url && shown->text() == text)
                shown->setIcon(icon);
        }
    });
}

void AccountRepositoriesController::cloneRepository(const GitServiceRepository& repository) {
    if (!showCloneButton || !account || !cloneRequested)
        return;
    const AccountManager& manager = accountManager ? *accountManager : AccountManager::shared();
    cloneRequested(AccountRepositories::cloneUrl(repository, *account, manager.accounts()));
}
