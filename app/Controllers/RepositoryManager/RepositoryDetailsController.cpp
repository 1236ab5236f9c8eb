#include "Controllers/RepositoryManager/RepositoryDetailsController.h"

#include <QDateTime>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QStackedLayout>
#include <QThreadPool>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/Repository/ReadmeLoader.h"
#include "Git/Commands/Repository/RepositoryDetailsGitCommand.h"
#include "Platform/MainThread.h"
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

void setTextColor(QLabel& label, const QColor& color) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    label.setPalette(palette);
}

} // namespace

RepositoryDetailsController::RepositoryDetailsController(RepositoryManager& list, QWidget* parent)
    : QWidget(parent)
    , list_(list) {
    setObjectName(QStringLiteral("RepositoryDetails"));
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
    column->addWidget(name_);
    column->addWidget(path_);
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
    remotes_->setHeaderLabels({QStringLiteral("Remote"), QStringLiteral("URL")});
    remotes_->setRootIsDecorated(false);
    remotes_->setSelectionMode(QAbstractItemView::NoSelection);
    remotes_->setMaximumHeight(110);
    column->addWidget(remotes_);
    readme_ = new ReadmeTextBrowser(content_);
    column->addWidget(readme_, 1);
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
        const std::optional<int64_t> count = RepositoryDetailsGitCommand::commitCount(*module);
        const std::optional<int64_t> first = RepositoryDetailsGitCommand::firstCommitTime(*module);
        const std::optional<int64_t> last = RepositoryDetailsGitCommand::lastCommitTime(*module);
        const auto remotes = RepositoryDetailsGitCommand::remotes(*module);
        runOnMain([self, current, count, first, last, remotes] {
            if (!current())
                return;
            if (count)
                self->commits_->setText(QString::number(*count));
            if (first)
                self->firstCommit_->setText(dateText(*first));
            if (last)
                self->lastCommit_->setText(dateText(*last));
            if (remotes) {
                self->remotes_->clear();
                for (const auto& remote : *remotes) {
                    auto* row = new QTreeWidgetItem(self->remotes_, {remote.name, remote.url});
                    row->setToolTip(0, remote.url);
                    row->setFlags(Qt::ItemIsEnabled);
                }
            }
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
        const std::optional<int> changes = RepositoryDetailsGitCommand::uncommittedChanges(*module);
        runOnMain([self, current, changes] {
            if (!current() || !changes)
                return;
            self->status_->setText(QString::number(*changes));
            setTextColor(*self->status_, *changes >= 1 ? QColor(Qt::red) : secondaryColor(*self));
        });
    });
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

QString RepositoryDetailsController::dateText(int64_t seconds) {
    return QLocale().toString(QDateTime::fromSecsSinceEpoch(seconds), QLocale::ShortFormat);
}
