#include "Controllers/RepositoryManager/RepositoryDetailsController.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QThreadPool>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Extensions/Foundation/SharedDateFormatters.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/Repository/ReadmeLoader.h"
#include "Git/Commands/Repository/RepositoryCountersGitCommand.h"
#include "Models/RepositoryRemotes.h"
#include "Models/RepositoryUrlBuilder.h"
#include "Platform/DesktopOpen.h"
#include "Platform/MainThread.h"
#include "Platform/NamedImage.h"
#include "Services/ThemeImages.h"
#include "UI/FileContent/FallbackView.h"
#include "UI/RepositoryManager/ReadmeTextBrowser.h"
#include "Utils/ByteCountFormatter.h"

namespace {

const QString placeholder = QStringLiteral("--");

QLabel* field(QWidget* parent, const char* name) {
    auto* label = new QLabel(placeholder, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QColor secondaryColor(const QWidget& widget) {
    return widget.palette().color(QPalette::PlaceholderText);
}

bool isWebUrl(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void setTextColor(QLabel& label, const QColor& color) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    label.setPalette(palette);
}

} // namespace

RepositoryDetailsController::RepositoryDetailsController(
    RepositoryManager& list,
    const std::function<RepositoryStatisticsPage(QWidget* parent)>& makeStatisticsPage, QWidget* parent)
    : QWidget(parent)
    , list_(list) {
    setObjectName(QStringLiteral("RepositoryDetails"));
    reveal = [](const QStringList& paths) { DesktopOpen::revealInFileManager(paths); };
    openLink = [](const QUrl& url) { DesktopOpen::openUrl(url); };
    timer_.setSingleShot(true);
    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, [this] { updateDetails(); });

    stack_ = new QStackedLayout(this);
    stack_->setStackingMode(QStackedLayout::StackAll);
    content_ = new QWidget(this);
    auto* column = new QVBoxLayout(content_);
    name_ = field(content_, "RepositoryName");
    QFont title = name_->font();
    title.setPointSizeF(title.pointSizeF() * 1.6);
    title.setBold(true);
    name_->setFont(title);
    name_->setText(QString());
    path_ = field(content_, "RepositoryPath");
    path_->setText(QString());
    auto* header = new QHBoxLayout();
    auto* titles = new QVBoxLayout();
    titles->addWidget(name_);
    titles->addWidget(path_);
    header->addLayout(titles, 1);
    const auto button = [this](const char* name, const QString& title) {
        auto* made = new QPushButton(title, content_);
        made->setObjectName(QString::fromLatin1(name));
        return made;
    };
    revealButton_ = button("RevealButton", QStringLiteral("Show in File Manager"));
    connect(revealButton_, &QPushButton::clicked, this, [this] { revealInFileManager(); });
    summaryButton_ = button("SummaryButton", QStringLiteral("Summary"));
    statisticsButton_ = button("StatisticsButton", QStringLiteral("Statistics"));
    auto* modes = new QButtonGroup(this);
    for (QPushButton* mode : {summaryButton_, statisticsButton_}) {
        mode->setCheckable(true);
        modes->addButton(mode);
    }
    summaryButton_->setChecked(true);
    connect(summaryButton_, &QPushButton::clicked, this, [this] { activateSummaryView(); });
    connect(statisticsButton_, &QPushButton::clicked, this, [this] { activateStatisticsView(); });
    header->addWidget(revealButton_, 0, Qt::AlignTop);
    header->addWidget(summaryButton_, 0, Qt::AlignTop);
    header->addWidget(statisticsButton_, 0, Qt::AlignTop);
    column->addLayout(header);
    auto* form = new QFormLayout();
    size_ = field(content_, "RepositorySize");
    commits_ = field(content_, "CommitNumber");
    status_ = field(content_, "Status");
    firstCommit_ = field(content_, "FirstCommit");
    lastCommit_ = field(content_, "LastCommit");
    form->addRow(QStringLiteral("Size:"), size_);
    form->addRow(QStringLiteral("Commits:"), commits_);
    form->addRow(QStringLiteral("Uncommitted changes:"), status_);
    form->addRow(QStringLiteral("First commit:"), firstCommit_);
    form->addRow(QStringLiteral("Last commit:"), lastCommit_);
    column->addLayout(form);
    remotes_ = new QTreeWidget(content_);
    remotes_->setObjectName(QStringLiteral("Remotes"));
    remotes_->setHeaderLabels({QStringLiteral("Remote"), QStringLiteral("URL"), QStringLiteral("Links")});
    remotes_->setRootIsDecorated(false);
    remotes_->setSelectionMode(QAbstractItemView::NoSelection);
    remotes_->setMaximumHeight(110);
    column->addWidget(remotes_);
    readme_ = new ReadmeTextBrowser(content_);
    readme_->setAccessibleName(QStringLiteral("README"));
    column->addWidget(readme_, 1);
    if (makeStatisticsPage)
        statistics_ = makeStatisticsPage(content_);
    if (statistics_.view) {
        column->addWidget(statistics_.view, 1);
        statistics_.view->hide();
    } else {
        // Without a statistics page there is no second mode to choose.
        summaryButton_->hide();
        statisticsButton_->hide();
    }
    stack_->addWidget(content_);

    fallback_ = new FallbackView(this);
    fallback_->setAutoFillBackground(true);
    stack_->addWidget(fallback_);
    showEmptyFallbackView();
}

RepositoryDetailsController::~RepositoryDetailsController() = default;

bool RepositoryDetailsController::showsFallback() const {
    return fallback_->isVisibleTo(this) && stack_->currentWidget() == fallback_;
}

void RepositoryDetailsController::setRepository(const RepositoryManager::Repository& entry) {
    repository_ = entry;
    timer_.start();
}

void RepositoryDetailsController::showEmptyFallbackView() {
    fallback_->setTitle(std::nullopt);
    fallback_->setSubtitle(std::nullopt);
    fallback_->setButtonTitle(std::nullopt);
    fallback_->buttonClicked = nullptr;
    fallback_->show();
    stack_->setCurrentWidget(fallback_);
}

void RepositoryDetailsController::showRepositoryNotFound() {
    fallback_->setTitle(QStringLiteral("Repository Not Found"));
    fallback_->setSubtitle(
        QStringLiteral("Repository was deleted or moved. Do you want to remove the reference from Tarn?"));
    fallback_->setButtonTitle(QStringLiteral("Remove"));
    QPointer<RepositoryDetailsController> self(this);
    fallback_->buttonClicked = [self] {
        if (self)
            self->removeShownRepository();
    };
    fallback_->show();
    stack_->setCurrentWidget(fallback_);
}

void RepositoryDetailsController::removeShownRepository() {
    if (!repository_)
        return;
    list_.removeRepository(repository_->path);
    list_.save();
    if (repositoryRemoved)
        repositoryRemoved();
}

void RepositoryDetailsController::updateDetails() {
    timer_.stop();
    if (!repository_)
        return;
    const RepositoryManager::Repository entry = *repository_;
    GitResult<std::shared_ptr<const GitModule>> opened = OpenRepositoryGitCommand::execute(entry.path);
    if (!opened) {
        showRepositoryNotFound();
        return;
    }
    fallback_->hide();
    stack_->setCurrentWidget(content_);
    if (previousRepository_ == entry)
        return;
    gitModule_ = *opened;
    name_->setText(entry.alias.value_or(RepositoryManager::defaultName(entry.path)));
    path_->setText(displayPath(entry.path, QDir::homePath()));
    for (QLabel* label : {size_, commits_, status_, firstCommit_, lastCommit_})
        label->setText(placeholder);
    size_->setToolTip(QString());
    setTextColor(*status_, secondaryColor(*this));
    if (showsStatistics() && statistics_.showRepository)
        statistics_.showRepository(gitModule_);
    startJobs(gitModule_, entry);
    previousRepository_ = entry;
}

void RepositoryDetailsController::startJobs(const std::shared_ptr<const GitModule>& module,
                                            const RepositoryManager::Repository& entry) {
    QPointer<RepositoryDetailsController> self(this);
    // The answer of a task for an entry the pane no longer shows is dropped.
    const auto current = [self, entry] { return self && self->repository_ == entry; };
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->start([self, current, module] {
        GitResult<QString> html = loadReadme(*module);
        runOnMain([self, current, module, html = std::move(html)] {
            if (!current() || !self->gitModule_ || !(*self->gitModule_ == *module))
                return;
            if (html)
                self->readme_->showReadme(*html);
            else
                self->readme_->showNoReadme();
        });
    });
    pool->start([self, current, module] {
        const GitResult<int64_t> commits = RepositoryCountersGitCommand::commitCount(*module);
        const std::optional<int64_t> count = commits ? std::optional<int64_t>(*commits) : std::nullopt;
        const std::optional<int64_t> first = RepositoryDetailsGitCommand::firstCommitTime(*module);
        const std::optional<int64_t> last = RepositoryDetailsGitCommand::lastCommitTime(*module);
        std::optional<std::vector<RemoteLinks>> remotes;
        if (const auto entries = RepositoryDetailsGitCommand::remotes(*module)) {
            remotes.emplace();
            for (const auto& remote : *entries)
                remotes->push_back(remoteLinks(remote));
        }
        runOnMain([self, current, count, first, last, remotes = std::move(remotes)] {
            if (!current())
                return;
            if (count)
                self->commits_->setText(QString::number(*count));
            if (first)
                self->firstCommit_->setText(mediumDateShortTimeText(QDateTime::fromSecsSinceEpoch(*first)));
            if (last)
                self->lastCommit_->setText(mediumDateShortTimeText(QDateTime::fromSecsSinceEpoch(*last)));
            if (remotes)
                self->showRemotes(*remotes);
        });
    });
    pool->start([self, current, module] {
        const auto size = RepositoryDetailsGitCommand::size(*module);
        runOnMain([self, current, size] {
            if (!current() || !size)
                return;
            const ByteCountFormatter formatter;
            const QString clean = formatter.stringFromByteCount(size->repositorySize);
            self->size_->setText(clean);
            self->size_->setToolTip(QStringLiteral("Clean repository size: ") + clean +
                                    QStringLiteral("\nGarbage size: ") +
                                    formatter.stringFromByteCount(size->garbageSize));
        });
    });
    pool->start([self, current, module] {
        const std::optional<int> changes = RepositoryCountersGitCommand::changedTrackedFileCount(*module);
        runOnMain([self, current, changes] {
            if (!current() || !changes)
                return;
            self->status_->setText(QString::number(*changes));
            setTextColor(*self->status_, *changes >= 1 ? QColor(Qt::red) : secondaryColor(*self));
        });
    });
}

void RepositoryDetailsController::showRemotes(const std::vector<RemoteLinks>& remotes) {
    remotes_->clear();
    for (const RemoteLinks& remote : remotes) {
        auto* row = new QTreeWidgetItem(remotes_, {remote.name, remote.rawUrl});
        row->setIcon(0, NamedImage::image(remote.serviceImage));
        row->setToolTip(0, remote.rawUrl);
        row->setToolTip(1, remote.rawUrl);
        row->setFlags(Qt::ItemIsEnabled);
        const QString html = linksHtml(remote);
        if (html.isEmpty())
            continue;
        auto* links = new QLabel(html);
        links->setObjectName(QStringLiteral("RemoteLinks"));
        links->setTextFormat(Qt::RichText);
        links->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        QPointer<RepositoryDetailsController> self(this);
        connect(links, &QLabel::linkActivated, this, [self](const QString& link) {
            const QUrl url(link);
            if (self && self->openLink && isWebUrl(url))
                self->openLink(url);
        });
        remotes_->setItemWidget(row, 2, links);
    }
}

RepositoryDetailsController::RemoteLinks
RepositoryDetailsController::remoteLinks(const RepositoryDetailsGitCommand::RemoteEntry& remote) {
    const RepositoryUrl url(remote.url);
    const Remote model(remote.name, url, false, RepositoryRemotes::matchingAccount(url));
    const RepositoryUrlBuilder builder = RepositoryUrlBuilder::forRemote(model);
    RemoteLinks links{remote.name,  remote.url,   remoteTypeTitle(builder.remoteType()), std::nullopt,
                      std::nullopt, std::nullopt, remoteTypeImage(builder.remoteType())};
    // Only web pages are offered: an address of any other scheme is left out.
    const auto web = [](const std::optional<QUrl>& page) -> std::optional<QUrl> {
        return page && isWebUrl(*page) ? page : std::nullopt;
    };
    links.website = web(builder.repositoryWebUrl());
    links.issues = web(builder.issuesUrl());
    links.pullRequests = web(builder.pullRequestsUrl());
    return links;
}

QString RepositoryDetailsController::linksHtml(const RemoteLinks& links) {
    QStringList parts;
    const auto add = [&parts](const std::optional<QUrl>& url, const QString& title) {
        if (url && !title.isEmpty())
            parts.push_back(
                QStringLiteral("<a href=\"%1\">%2</a>")
                    .arg(url->toString(QUrl::FullyEncoded).toHtmlEscaped(), title.toHtmlEscaped()));
    };
    add(links.website, links.serviceTitle.isEmpty() ? QStringLiteral("Website") : links.serviceTitle);
    add(links.issues, QStringLiteral("Issues"));
    add(links.pullRequests, QStringLiteral("Pull Requests"));
    return parts.join(QStringLiteral(" &nbsp; "));
}

bool RepositoryDetailsController::showsStatistics() const {
    return statistics_.view && !statistics_.view->isHidden();
}

void RepositoryDetailsController::activateSummaryView() {
    summaryButton_->setChecked(true);
    readme_->show();
    if (statistics_.view)
        statistics_.view->hide();
}

void RepositoryDetailsController::activateStatisticsView() {
    if (!statistics_.view)
        return;
    statisticsButton_->setChecked(true);
    readme_->hide();
    statistics_.view->show();
    if (statistics_.showRepository)
        statistics_.showRepository(gitModule_);
}

void RepositoryDetailsController::revealInFileManager() {
    if (repository_ && reveal)
        reveal({repository_->path});
}

QString RepositoryDetailsController::displayPath(const QString& path, const QString& home) {
    const QStringList pathParts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QStringList homeParts = home.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pathParts.size() < homeParts.size())
        return path;
    qsizetype shared = 0;
    while (shared < homeParts.size() && pathParts[shared] == homeParts[shared])
        ++shared;
    QString shown = QStringLiteral("~/");
    for (qsizetype up = shared; up < homeParts.size(); ++up)
        shown += QStringLiteral("../");
    return shown + pathParts.mid(shared).join(QLatin1Char('/'));
}
