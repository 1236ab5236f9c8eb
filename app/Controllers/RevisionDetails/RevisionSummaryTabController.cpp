/*
 * Shows one commit as a scrolling page of labels, link texts and changed files. The widgets are
 * built at the first call of view or show; after that show stores the module, the commit and its
 * details, and showRevision fills the page from these stored values, as it also does when the
 * search string changes. Reference badges, remotes, stashes and issue trackers come from the
 * host's current snapshot at the time of filling. Issue links arrive later through a callback that
 * writes the message again. Link clicks in the three text views end in openLink.
 */
#include "Controllers/RevisionDetails/RevisionSummaryTabController.h"

#include <cmath>

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLocale>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "Controllers/RevisionDetails/RevisionDetailsTooltipController.h"
#include "Controllers/RevisionDetails/RevisionSummaryChangedFiles.h"
#include "Controllers/RevisionDetails/RevisionSummaryText.h"
#include "Controls/CommitDescriptionFont.h"
#include "Controls/Tooltips/MouseTrackingView.h"
#include "Models/Account.h"
#include "Models/BugtrackerCollection.h"
#include "Models/Remote.h"
#include "Models/RemoteType.h"
#include "Models/RepositoryRemotes.h"
#include "Models/RepositoryStashes.h"
#include "Models/RepositoryUrlBuilder.h"
#include "Platform/NamedImage.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/Theme.h"
#include "Services/ThemeImages.h"
#include "UI/RevisionList/SubjectHighlighting.h"

namespace {

// The date is converted to the user's time zone first, so commits made in other zones are shown in
// local time, in the long format of the default locale.
QString dateText(const QDateTime& date) {
    return QLocale().toString(date.toLocalTime(), QLocale::LongFormat);
}

QLabel* makeLabel(QWidget* parent, bool selectable = true) {
    auto* label = new QLabel(parent);
    // Plain text is forced because a QLabel otherwise guesses the format: a name or an address
    // containing markup characters would be read as rich text.
    label->setTextFormat(Qt::PlainText);
    if (selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Resizes a scroll area's content in the same round of the event loop in which the content's layout
// changes, so that its rows are never laid out squeezed into the old height while the scroll area's own
// update waits for a later round.
class ContentSizeFollower : public QObject {
public:
    // The content is the parent, so the follower is deleted together with the widget it watches
    // and needs no other owner.
    ContentSizeFollower(QScrollArea* scroll, QWidget* content)
        : QObject(content)
        , scroll_(scroll) {
        content->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest && scroll_) {
            // sendEvent runs the scroll area's handler at once and does not take ownership, so the
            // event can live on the stack. A resizable QScrollArea answers a layout request by
            // fitting its widget's size again. The original event is then passed on, so the
            // content still handles it itself.
            QEvent request(QEvent::LayoutRequest);
            QCoreApplication::sendEvent(scroll_, &request);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QScrollArea> scroll_;
};

// A text with links, as high as its text at every width; name is what assistive tools call it.
TooltipTextView* makeLinkTextView(QWidget* parent, const QString& name) {
    auto* view = new TooltipTextView(parent);
    view->setAccessibleName(name);
    view->setFrameShape(QFrame::NoFrame);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setLineWrapMode(QTextEdit::WidgetWidth);
    // Without the document margin the document is exactly as high as its text, which the height
    // computed below relies on. The scroll bars are off because the view grows instead of
    // scrolling.
    view->document()->setDocumentMargin(0);
    view->viewport()->setAutoFillBackground(false);
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Links are followed by openLink, never by the view itself.
    view->setOpenExternalLinks(false);
    // Text wraps at the widget's width, so both new text and a new width can change the document's
    // height, and this signal reports either. The height is rounded up: 41.2 becomes 42 with a
    // frame width of 0, while rounding down would cut into the last line.
    QObject::connect(view->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged,
                     view, [view](const QSizeF& size) {
                         view->setFixedHeight(static_cast<int>(std::ceil(size.height())) +
                                              2 * view->frameWidth());
                     });
    return view;
}

} // namespace

RevisionSummaryTabController::RevisionSummaryTabController(const RevisionDetailsHost& host,
                                                           UserDefaults* defaults)
    : host_(host)
    , defaults_(defaults ? *defaults : UserDefaults::standard()) {}

RevisionSummaryTabController::~RevisionSummaryTabController() {
    // A view placed in a parent widget is deleted by that parent. Only a view without one is
    // deleted here, which avoids deleting it twice.
    if (view_ && !view_->parent())
        delete view_.data();
}

QWidget* RevisionSummaryTabController::view() {
    if (!view_)
        setupView();
    return view_;
}

void RevisionSummaryTabController::setupView() {
    auto* scroll = new QScrollArea();
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // view_ is set before the rest is built because showRevision, called at the end of this
    // method, returns at once while it is null.
    view_ = scroll;
    auto* content = new QWidget(scroll);
    scroll->setWidget(content);
    new ContentSizeFollower(scroll, content);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);

    auto* shaRow = new QHBoxLayout();
    revisionShaLabel = makeLabel(content);
    revisionShaLabel->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    shaRow->addWidget(revisionShaLabel);
    revisionRemoteButtonsStackView = new QHBoxLayout();
    revisionRemoteButtonsStackView->setSpacing(4);
    shaRow->addLayout(revisionRemoteButtonsStackView);
    shaRow->addStretch(1);
    layout->addLayout(shaRow);

    auto* referencesRow = new QHBoxLayout();
    referencesLabel = makeLabel(content, false);
    referencesLabel->setText(QStringLiteral("References:"));
    referencesRow->addWidget(referencesLabel);
    referencePanelView = new ReferencePanelView(content);
    referencesRow->addWidget(referencePanelView, 1);
    layout->addLayout(referencesRow);

    auto* people = new QGridLayout();
    people->setHorizontalSpacing(8);
    authorAvatarImageView = new GitAvatarImageView(content);
    authorAvatarImageView->setFixedSize(32, 32);
    authorNameLabel = makeLabel(content);
    QFont bold = authorNameLabel->font();
    bold.setBold(true);
    authorNameLabel->setFont(bold);
    authorEmailLabel = makeLabel(content);
    authorDateLabel = makeLabel(content);
    // The avatar covers rows 0 and 1, with name and email beside it in the first and the date
    // under both in the second. The committer uses rows 2 and 3 in the same way, with one more
    // column for its title. The empty column 4 takes the spare width, so the texts stay together
    // at the left.
    people->addWidget(authorAvatarImageView, 0, 0, 2, 1);
    people->addWidget(authorNameLabel, 0, 1);
    people->addWidget(authorEmailLabel, 0, 2);
    people->addWidget(authorDateLabel, 1, 1, 1, 2);
    committerAvatarImageView = new GitAvatarImageView(content);
    committerAvatarImageView->setFixedSize(32, 32);
    committerTitleLabel = makeLabel(content, false);
    committerTitleLabel->setText(QStringLiteral("Committer:"));
    committerNameLabel = makeLabel(content);
    committerEmailLabel = makeLabel(content);
    committerDateLabel = makeLabel(content);
    people->addWidget(committerAvatarImageView, 2, 0, 2, 1);
    people->addWidget(committerTitleLabel, 2, 1);
    people->addWidget(committerNameLabel, 2, 2);
    people->addWidget(committerEmailLabel, 2, 3);
    people->addWidget(committerDateLabel, 3, 1, 1, 3);
    people->setColumnStretch(4, 1);
    layout->addLayout(people);

    auto* parentsRow = new QHBoxLayout();
    parentsRow->addWidget(makeLabel(content, false));
    static_cast<QLabel*>(parentsRow->itemAt(0)->widget())->setText(QStringLiteral("Parents:"));
    parentsTextView = makeLinkTextView(content, QStringLiteral("Parents"));
    parentsRow->addWidget(parentsTextView, 1);
    layout->addLayout(parentsRow);

    subjectTextView = makeLinkTextView(content, QStringLiteral("Subject"));
    QFont subjectFont = subjectTextView->font();
    subjectFont.setPointSizeF(15);
    subjectFont.setWeight(QFont::Medium);
    subjectTextView->setFont(subjectFont);
    layout->addWidget(subjectTextView);

    descriptionBox = new QFrame(content);
    static_cast<QFrame*>(descriptionBox)->setFrameShape(QFrame::StyledPanel);
    auto* boxLayout = new QVBoxLayout(descriptionBox);
    descriptionTextView = makeLinkTextView(descriptionBox, QStringLiteral("Description"));
    descriptionTextView->setFont(commitDescriptionFont());
    boxLayout->addWidget(descriptionTextView);
    layout->addWidget(descriptionBox);

    changedFilesContainer = new QWidget(content);
    // The container gets its layout before RevisionSummaryChangedFiles is made, since that
    // constructor adds its button bar and outline to the layout it finds there.
    auto* filesLayout = new QVBoxLayout(changedFilesContainer);
    filesLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(changedFilesContainer);
    layout->addStretch(1);
    changedFiles_ = std::make_unique<RevisionSummaryChangedFiles>(host_, defaults_, changedFilesContainer);

    // A commit link's tooltip comes from the tab's current snapshot, while the tab lives.
    const std::weak_ptr<int> alive = lifetime_;
    // The text views hold copies of this function, and it captures this. The weak pointer to
    // lifetime_ tells whether the tab still exists; once the tab is gone the function answers that
    // there is no tooltip.
    const auto tooltipContent = [this, alive](const Sha& sha) -> std::optional<TooltipContent> {
        if (!alive.lock())
            return std::nullopt;
        // These callbacks are kept by the tooltip and can be called long after this function
        // returned, so each checks the lifetime again. They read gitModule_ and the host when
        // called, and so give the module and the snapshot of that moment, not those of the time
        // the tooltip opened.
        RevisionTooltipSource source;
        source.gitModule = [this, alive]() -> std::shared_ptr<const GitModule> {
            return alive.lock() ? gitModule_ : nullptr;
        };
        source.repositoryData = [this, alive]() -> std::shared_ptr<const RepositoryData> {
            return alive.lock() ? host_.data() : nullptr;
        };
        source.commitStore = [this, alive]() -> std::shared_ptr<CommitStore> {
            return alive.lock() ? host_.store() : nullptr;
        };
        source.showRevisionInSeparateWindow = [this, alive](const Sha& shown) {
            if (alive.lock() && showRevisionInSeparateWindow)
                showRevisionInSeparateWindow(shown);
        };
        return RevisionDetailsTooltipController::content(std::move(source), sha);
    };
    for (TooltipTextView* textView : {parentsTextView, subjectTextView, descriptionTextView}) {
        textView->tooltipContent = tooltipContent;
        QObject::connect(textView, &QTextBrowser::anchorClicked, textView,
                         [this, textView](const QUrl& link) { openLink(link.toString(), textView); });
    }
    // Puts the page into its state without a commit, or fills it with what was stored before the
    // view existed.
    showRevision();
}

void RevisionSummaryTabController::show(std::shared_ptr<const GitModule> gitModule,
                                        std::shared_ptr<const FullRevisionDetails> fullRevisionDetails,
                                        std::shared_ptr<const RevisionDiffTarget> target,
                                        std::optional<QString>) {
    // Makes sure the widgets and changedFiles_ exist, because both are used below even when nobody
    // has asked for the view yet. The members are all stored before showRevision reads them. The
    // last parameter, a file to select, has no use on this page and is ignored. A null target
    // leaves sha_ empty, and the file outline is then empty as well.
    view();
    gitModule_ = std::move(gitModule);
    sha_ = target ? std::optional<Sha>(target->sha()) : std::nullopt;
    fullRevisionDetails_ = std::move(fullRevisionDetails);
    showRevision();
    changedFiles_->show(gitModule_, sha_, fullRevisionDetails_);
}

void RevisionSummaryTabController::setSearchString(std::optional<QString> searchString) {
    searchString_ = std::move(searchString);
    // Writes the texts again so that the highlighting follows the new string. The changed files
    // are not handed over again, so this does not rebuild their outline. Before the view exists
    // the string is just stored.
    showRevision();
}

QString RevisionSummaryTabController::highlightedHtml(const QString& text,
                                                      const std::vector<TextLink>& links) const {
    // Without a search string the highlight stays empty and linkedHtml gets the links alone. The
    // match ranges are computed on the plain text, before any markup is added, so they count
    // characters of the message and not of the HTML.
    std::optional<RevisionSummaryText::Highlight> highlight;
    if (searchString_ && !searchString_->isEmpty()) {
        const QTextCharFormat& colours = SubjectHighlighting::searchHighlightAttributes();
        highlight =
            RevisionSummaryText::Highlight{SubjectHighlighting::searchMatchRanges(text, searchString_),
                                           colours.background().color(), colours.foreground().color()};
    }
    // Rich text folds runs of spaces into one: a message's indented lines keep their spaces as typed.
    return QStringLiteral("<div style=\"white-space:pre-wrap\">") +
           RevisionSummaryText::linkedHtml(text, links, highlight) + QStringLiteral("</div>");
}

void RevisionSummaryTabController::setHighlightedText(QLabel& label, const QString& text) const {
    // A label turns to rich text only while it contains a match. The format is set in both cases
    // because the label is reused: the previous commit or search string can have left it rich, and
    // a plain name would then be read as markup.
    if (SubjectHighlighting::searchMatchRanges(text, searchString_).isEmpty()) {
        label.setTextFormat(Qt::PlainText);
        label.setText(text);
        return;
    }
    label.setTextFormat(Qt::RichText);
    label.setText(highlightedHtml(text, {}));
}

void RevisionSummaryTabController::showMessage(const QString& text) {
    const auto message = RevisionSummaryText::splitMessage(text);
    const bool hasDescription = RevisionSummaryText::hasDescription(message.description);
    // The message is shown at once without issue links, so the text does not wait for the loader.
    // The callback below replaces it when links are ready.
    subjectTextView->setHtml(highlightedHtml(message.subject, {}));
    if (hasDescription) {
        descriptionTextView->setHtml(highlightedHtml(message.description, {}));
        descriptionBox->show();
    } else {
        // The box is hidden together with its text, so a commit with just a subject leaves no
        // empty frame on the page.
        descriptionTextView->clear();
        descriptionBox->hide();
    }
    const auto data = host_.data();
    // The two texts go in as subject and description, and the links come back in that order:
    // links[0] for the subject, links[1] for the description. The callback keeps its own copy of
    // the message, while the search highlight is taken from the string set at the time it runs.
    // Without a snapshot the loader gets no trackers.
    issueLinks_.load(data ? data->bugtrackers() : nullptr,
                     defaults_.value(Settings::showBugtrackerHyperlinks),
                     {message.subject, message.description},
                     [this, message, hasDescription](const IssueLinksLoader::Links& links) {
                         subjectTextView->setHtml(highlightedHtml(message.subject, links[0]));
                         if (hasDescription)
                             descriptionTextView->setHtml(highlightedHtml(message.description, links[1]));
                     });
}

void RevisionSummaryTabController::showRevision() {
    // setSearchString can come before the view is built. Nothing is lost then, as setupView calls
    // this method once the widgets exist.
    if (!view_)
        return;
    const RevisionDetails* details =
        fullRevisionDetails_ ? fullRevisionDetails_->revisionDetails().get() : nullptr;
    if (!details) {
        // Loading is canceled before the texts are cleared, so that links for the previous commit
        // are not written into the empty views.
        issueLinks_.cancel();
        authorAvatarImageView->setUser(std::nullopt);
        for (QLabel* label : {authorNameLabel, authorEmailLabel, authorDateLabel, revisionShaLabel})
            label->clear();
        for (TooltipTextView* textView : {parentsTextView, subjectTextView, descriptionTextView})
            textView->clear();
        showReferences(std::nullopt);
        // The committer block has a fixed title, so it is hidden as a whole; clearing its labels
        // would leave "Committer:" standing alone.
        for (QWidget* widget :
             std::initializer_list<QWidget*>{committerAvatarImageView, committerEmailLabel,
                                             committerNameLabel, committerTitleLabel, committerDateLabel})
            widget->hide();
        return;
    }
    const RevisionHeader& header = details->header();
    const UserIdentity& author = *header.author;
    // Name, email and hash of the commit are searched along with the message, so all three go
    // through the highlighting. The committer's fields further down are set as plain text.
    setHighlightedText(*authorNameLabel, author.name());
    setHighlightedText(*authorEmailLabel, author.email());
    setHighlightedText(*revisionShaLabel, details->sha().hexString());
    showRemoteButtons(details->sha());
    authorDateLabel->setText(dateText(header.authorDate));
    parentsTextView->setHtml(RevisionSummaryText::parentsHtml(details->parents()));
    showReferences(details->sha());

    showMessage(header.message);
    authorAvatarImageView->setUser(author);
    const UserIdentity& committer = details->committer();
    // Name, email and date must all agree for the committer to be left out. A commit that was
    // amended or cherry-picked keeps its author date but gets a new committer date, so the block
    // appears even when both are the same person.
    const bool sameAsAuthor = committer.name() == author.name() && committer.email() == author.email() &&
                              details->committerDate() == header.authorDate;
    // Visibility is set in both directions, because an earlier commit or the empty state can have
    // hidden these widgets.
    for (QWidget* widget :
         std::initializer_list<QWidget*>{committerAvatarImageView, committerEmailLabel, committerNameLabel,
                                         committerTitleLabel, committerDateLabel})
        widget->setVisible(!sameAsAuthor);
    if (!sameAsAuthor) {
        committerAvatarImageView->setUser(committer);
        committerNameLabel->setText(committer.name());
        committerEmailLabel->setText(committer.email());
        committerDateLabel->setText(dateText(details->committerDate()));
    }
}

void RevisionSummaryTabController::showRemoteButtons(const Sha& sha) {
    // The old buttons go before any of the returns below, so a commit without remote pages does
    // not keep those of the commit before it. remoteButtons returns a list of its own, so taking
    // buttons out of the layout does not disturb the loop.
    for (QToolButton* button : remoteButtons()) {
        revisionRemoteButtonsStackView->removeWidget(button);
        delete button;
    }
    const auto data = host_.data();
    if (!data || !data->remotes())
        return;
    // A stash is a commit of the local repository that an ordinary push does not send, so a page
    // for it on a remote is not offered.
    if (data->stashes())
        for (const auto& stash : data->stashes()->items())
            if (stash && stash->sha() == sha)
                return;
    for (const Remote& remote : data->remotes()->items()) {
        // A remote for which no commit address can be built gets no button; the others still get
        // theirs.
        const auto url = RepositoryUrlBuilder::forRemote(remote).commitUrl(sha.hexString());
        if (!url)
            continue;
        // The service type of a linked account comes before the one derived from the repository's
        // address, which is used when the remote has no account.
        const RemoteType type =
            remote.account() ? remote.account()->serviceType() : remote.repositoryUrl().remoteType();
        auto* button = new QToolButton(revisionRemoteButtonsStackView->parentWidget());
        button->setAutoRaise(true);
        button->setIcon(NamedImage::image(remoteTypeImage(type)));
        button->setIconSize(QSize(16, 16));
        button->setToolTip(
            RevisionSummaryText::remoteButtonToolTip(sha, remote.name(), remoteTypeTitle(type)));
        button->setProperty("url", *url);
        // The lambda owns a copy of the address and the button is the context, so the connection
        // ends when the next commit's buttons replace this one. The address is checked when
        // clicked, and one that openableWebUrl turns down is not opened.
        QObject::connect(button, &QToolButton::clicked, button, [url = *url] {
            if (openableWebUrl(url.toString()))
                QDesktopServices::openUrl(url);
        });
        revisionRemoteButtonsStackView->addWidget(button);
    }
}

std::vector<QToolButton*> RevisionSummaryTabController::remoteButtons() const {
    std::vector<QToolButton*> buttons;
    if (!revisionRemoteButtonsStackView)
        return buttons;
    // The layout itself is the list of buttons, so there is no second list to keep in step. Items
    // that hold no QToolButton are skipped, and before the view is built the result is empty.
    for (int index = 0; index < revisionRemoteButtonsStackView->count(); ++index)
        if (auto* button =
                qobject_cast<QToolButton*>(revisionRemoteButtonsStackView->itemAt(index)->widget()))
            buttons.push_back(button);
    return buttons;
}

void RevisionSummaryTabController::showReferences(const std::optional<Sha>& sha) {
    const auto data = host_.data();
    const auto store = host_.store();
    // The value stays empty when the commit, the snapshot or the store is missing, and the whole
    // row is then hidden. Visibility follows from whether there is a value, not from the number of
    // references: an empty list still counts as one.
    std::optional<std::vector<DecoratedReference>> references;
    if (sha && data && store)
        references = referencesPointingAt(*sha, *data, *store);
    referencePanelView->references = references;
    referencePanelView->reload();
    referencesLabel->setVisible(references.has_value());
    referencePanelView->setVisible(references.has_value());
    revisionShaLabelTop_ = references ? 106 : 84;
}

void RevisionSummaryTabController::openLink(const QString& link, TooltipTextView* textView) {
    // The link text is turned into either a commit or a web address, and anything else falls
    // through both branches and does nothing. A commit is selected through the host, if it offers
    // that, and an address goes to the desktop's browser.
    const auto target = RevisionSummaryText::linkTarget(link);
    if (const auto* sha = std::get_if<Sha>(&target)) {
        // The tooltip belongs to the link just clicked, so it is closed before the selection moves
        // to another commit. textView can be null, and there is then no tooltip to close.
        if (textView)
            textView->closeTooltip();
        if (host_.selectRevision)
            host_.selectRevision(*sha);
    } else if (const auto* url = std::get_if<QUrl>(&target)) {
        QDesktopServices::openUrl(*url);
    }
}
