/*
 * Turns a repository snapshot into the bar's texts, link and height. An update picks the first
 * state that applies, in the order loading, reflog mode, reference filter, and collapses the bar
 * to height 0 when none does. A click on the link fetches the snapshot anew and tests the states
 * in the same order, so it acts on the current state and not on the text shown. The link responds
 * only after setup() has run.
 */
#include "UI/RevisionList/RevisionListStatusBar.h"

#include <QHBoxLayout>
#include <QLocale>

#include "Controls/ControlFonts.h"
#include "Models/ReferenceFilter.h"
#include "Models/RepositoryData.h"
#include "Services/Theme.h"

RevisionListStatusBar::RevisionListStatusBar(QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(6);
    headerLabel_ = new QLabel(this);
    headerLabel_->setFont(systemFontOfSize(12, QFont::DemiBold));
    statusLabel_ = new QLabel(this);
    statusLabel_->setFont(systemFontOfSize(12));
    // Reference names are shown here; as plain text, a name with < or & in it appears literally.
    statusLabel_->setTextFormat(Qt::PlainText);
    cancelReferenceTextField_ = new QLabel(this);
    cancelReferenceTextField_->setTextFormat(Qt::RichText);
    cancelReferenceTextField_->setCursor(Qt::PointingHandCursor);
    layout->addWidget(headerLabel_);
    layout->addWidget(statusLabel_, 1);
    layout->addWidget(cancelReferenceTextField_);
    // A new bar is collapsed until a snapshot asks for it.
    setFixedHeight(0);
}

// Meant to run once: a second call would connect linkActivated again, and one click would then run
// linkClicked twice.
void RevisionListStatusBar::setup() {
    cancelReferenceTextField_->setFont(systemFontOfSize(12));
    QObject::connect(cancelReferenceTextField_, &QLabel::linkActivated, this, [this] { linkClicked(); });
    // linkHovered passes an empty string when the pointer leaves the link, which removes the
    // underline again. The wording comes from the linkText property because the label's own text
    // is the anchor's markup.
    QObject::connect(cancelReferenceTextField_, &QLabel::linkHovered, this, [this](const QString& link) {
        // Underlined while the pointer is over the link.
        const QString text = cancelReferenceTextField_->property("linkText").toString();
        const QString color = Theme::shared().hyperlinkTextColor.resolve(this).name();
        cancelReferenceTextField_->setText(
            QStringLiteral("<a href=\"clear\" style=\"color:%1;text-decoration:%2\">%3</a>")
                .arg(color, link.isEmpty() ? QStringLiteral("none") : QStringLiteral("underline"),
                     text.toHtmlEscaped()));
    });
}

void RevisionListStatusBar::setLinkText(const QString& text) {
    cancelReferenceTextField_->setProperty("linkText", text);
    const QString color = Theme::shared().hyperlinkTextColor.resolve(this).name();
    cancelReferenceTextField_->setText(
        QStringLiteral("<a href=\"clear\" style=\"color:%1;text-decoration:none\">%2</a>")
            .arg(color, text.toHtmlEscaped()));
}

void RevisionListStatusBar::repositoryDataUpdated() {
    if (const auto data = repositoryData ? repositoryData() : nullptr)
        update(*data);
}

// While the history of a first load is still loading, the bar says so ("Loading history…", with the count
// of commits shown so far) before anything else, and offers no link.
void RevisionListStatusBar::update(const RepositoryData& data) {
    cancelReferenceTextField_->setVisible(!data.historyLoading());
    if (data.historyLoading()) {
        headerLabel_->setText(QStringLiteral("Loading history…"));
        const auto loaded = static_cast<qlonglong>(data.revisionStorage()->rowCount());
        statusLabel_->setText(loaded > 0 ? QLocale().toString(loaded) + QStringLiteral(" commits so far")
                                         : QString());
        setFixedHeight(shownHeight);
        return;
    }
    if (data.reflog()) {
        setLinkText(QStringLiteral("Exit"));
        headerLabel_->setText(QStringLiteral("Reflog mode enabled"));
        // An empty list joins to an empty string, so the names of an earlier filter disappear from
        // the bar.
        references_.clear();
        statusLabel_->setText(statusText(references_));
        setFixedHeight(shownHeight);
        return;
    }
    // A snapshot without references counts as one without a filter.
    const ReferenceFilter* filter = data.references() ? data.references()->filter().get() : nullptr;
    if (!filter || !filter->isFilterEnabled()) {
        setFixedHeight(0);
        return;
    }
    setLinkText(QStringLiteral("Clear filter"));
    headerLabel_->setText(QStringLiteral("Filtered by:"));
    references_ = shownReferences(data);
    statusLabel_->setText(statusText(references_));
    setFixedHeight(shownHeight);
}

// Needs a snapshot whose references and filter are both set, which update() checks before it
// calls. With the filter entries HEAD and refs/tags/a, and refs/heads/main checked out with the
// upstream refs/remotes/origin/main, the result is refs/heads/main, refs/remotes/origin/main,
// refs/tags/a.
QStringList RevisionListStatusBar::shownReferences(const RepositoryData& data) {
    QStringList shown;
    const RepositoryReferences& references = *data.references();
    for (const QString& entry : references.filter()->filterReferences()) {
        if (entry != QLatin1String("HEAD")) {
            shown.append(entry);
            continue;
        }
        // During a rebase HEAD is detached and no branch is active, so the branch being rebased
        // stands in for it.
        std::shared_ptr<const LocalBranch> branch = references.activeBranch();
        if (!branch && data.rebasedBranchName()) {
            for (const auto& local : references.localBranches()) {
                if (local->fullReference() == *data.rebasedBranchName()) {
                    branch = local;
                    break;
                }
            }
        }
        // With no branch to stand for it, such as on a detached HEAD outside a rebase, the entry
        // stays as HEAD.
        if (!branch) {
            shown.append(entry);
            continue;
        }
        shown.append(branch->fullReference());
        if (branch->upstreamFullReference())
            shown.append(*branch->upstreamFullReference());
    }
    return shown;
}

QString RevisionListStatusBar::statusText(const QStringList& references) {
    QStringList quoted;
    // The loop variable is a copy, so the caller's list keeps the full names. refs/heads/main and
    // refs/remotes/origin/main come out as 'main', 'origin/main'.
    for (QString name : references) {
        for (const char* prefix : {"refs/heads/", "refs/remotes/", "refs/tags/"})
            name.remove(QLatin1String(prefix));
        quoted.append(u'\'' + name + u'\'');
    }
    return quoted.join(QStringLiteral(", "));
}

void RevisionListStatusBar::linkClicked() {
    const auto data = repositoryData ? repositoryData() : nullptr;
    if (!data || data->historyLoading())
        return;
    if (data->reflog()) {
        if (onToggleReflogMode)
            onToggleReflogMode();
        return;
    }
    if (data->references()->filter()->isFilterEnabled() && onClearReferenceFilter)
        onClearReferenceFilter();
}
