/*
 * Builds a small fixed-size card for one commit and fills it from the repository. The constructor
 * makes the child views under one root, then update asks the source callbacks for the module, data
 * and store, reads the commit through getRevision and fills in the labels, badges and subject. Any
 * missing source or failed read goes to showMessage instead. Both paths set the top and width of
 * the subject first and then call layoutViews, which derives every position and the card's size
 * from those two values.
 */
#include "Controllers/RevisionDetails/RevisionDetailsTooltipController.h"

#include <algorithm>
#include <cmath>

#include <QFontDatabase>
#include <QFontMetrics>

#include "Controls/GitAvatarImageView.h"
#include "Controls/Tooltips/MouseTrackingView.h"
#include "Extensions/Foundation/SharedDateFormatters.h"
#include "Git/Commands/Revision/LoadRevisions.h"
#include "Models/BugtrackerLinks.h"
#include "Platform/Log.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/Theme.h"
#include "UI/RevisionDetails/ReferencePanelView.h"
#include "UI/RevisionList/SubjectHighlighting.h"
#include "UI/RevisionsHeader/LinkedText.h"

namespace {

// The same font has to serve for cutting, drawing and measuring a text; otherwise the computed
// width would not match what is shown.
QFont subjectFont(qreal size) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(size);
    font.setWeight(QFont::Medium);
    return font;
}

} // namespace

// The id and its handle go in as two lists of one element each, so the first revision that comes
// back is the one asked for. A successful load may still be empty, which is turned into a
// not-found failure so that callers can dereference a success.
GitResult<std::shared_ptr<const Revision>> getRevision(const GitModule& gitModule, const Sha& sha,
                                                       const CommitStore& commitStore) {
    const OidHandle handle = commitStore.oidHandle(sha);
    const auto revisions = loadRevisions(gitModule, {sha}, {handle}, commitStore);
    if (!revisions) {
        Log::logger().error("getRevision: {}", revisions.error().description().toStdString());
        return gitFailure(revisions.error());
    }
    if (revisions->empty())
        return gitFailure(ResultError::notFound());
    return revisions->front();
}

// All child widgets get the root view as parent and are deleted with it, which is why the members
// are guarded pointers. The root is made without a parent, and the destructor relies on that to
// tell whether it was taken over.
RevisionDetailsTooltipController::RevisionDetailsTooltipController(RevisionTooltipSource source, Sha sha)
    : source_(std::move(source))
    , sha_(sha) {
    auto* view = new MouseTrackingView;
    view->setObjectName(QStringLiteral("RevisionDetailsTooltip"));
    view_ = view;
    avatarImageView = new GitAvatarImageView(view);
    avatarImageView->setGeometry(16, 12, 24, 24);
    authorLabel = new QLabel(view);
    QFont bold = authorLabel->font();
    bold.setWeight(QFont::Bold);
    authorLabel->setFont(bold);
    authorDateLabel = new QLabel(view);
    shaLabel = new QLabel(view);
    shaLabel->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    shaLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    referencePanelView = new ReferencePanelView(view);
    subjectTextView = new QTextBrowser(view);
    subjectTextView->setFrameShape(QFrame::NoFrame);
    // With no wrapping, no scroll bars, no frame and no document margin, the text view needs just
    // the width of its text, so the measured width can be used for its geometry directly.
    subjectTextView->setLineWrapMode(QTextEdit::NoWrap);
    subjectTextView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    subjectTextView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    openLinksInBrowser(*subjectTextView);
    subjectTextView->document()->setDocumentMargin(0);
    showRevisionInSeparateWindowButton = new QPushButton(QStringLiteral("Open in Separate Window"), view);
    showRevisionInSeparateWindowButton->setFocusPolicy(Qt::NoFocus);
    // The root view is the context of the connection, so the connection ends when the view is
    // destroyed.
    QObject::connect(showRevisionInSeparateWindowButton, &QPushButton::clicked, view,
                     [this] { showRevisionInSeparateWindow(); });
    // Must come last: update writes to every widget made above.
    update();
}

// The guarded pointer reads null if the popover has already deleted the view, so the view is not
// deleted a second time here.
RevisionDetailsTooltipController::~RevisionDetailsTooltipController() {
    // A view still without a parent is ours; once a popover holds it, the popover deletes it.
    if (view_ && !view_->parentWidget())
        delete view_.data();
}

void RevisionDetailsTooltipController::showRevisionInSeparateWindow() {
    if (source_.showRevisionInSeparateWindow)
        source_.showRevisionInSeparateWindow(sha_);
}

TooltipContent RevisionDetailsTooltipController::content(RevisionTooltipSource source, const Sha& sha) {
    auto controller = std::make_shared<RevisionDetailsTooltipController>(std::move(source), sha);
    // The view is fetched before the controller is moved into the result, since the moved-from
    // pointer could no longer be asked for it.
    MouseTrackingView* view = controller->view();
    return TooltipContent{view, std::move(controller)};
}

// Measures only the first line of text; a text 900 pixels wide gives 700, one of 85 gives 85.
// There is no lower limit here, unlike for a subject.
int RevisionDetailsTooltipController::measureWidth(const QString& text, const QFont& font) {
    const QFontMetrics metrics(font);
    return std::min(maximumSubjectWidth, metrics.horizontalAdvance(text.section(QLatin1Char('\n'), 0, 0)));
}

void RevisionDetailsTooltipController::update() {
    // Each source is asked once and held by a shared pointer to the end of the call, so none of
    // them can go away halfway through.
    const auto gitModule = source_.gitModule ? source_.gitModule() : nullptr;
    const auto data = source_.repositoryData ? source_.repositoryData() : nullptr;
    const auto store = source_.commitStore ? source_.commitStore() : nullptr;
    if (!gitModule || !data || !store) {
        showMessage(QStringLiteral("Not available"));
        return;
    }
    const auto revision = getRevision(*gitModule, sha_, *store);
    if (!revision) {
        showMessage(revision.error().description());
        return;
    }
    const RevisionHeader& header = (*revision)->header();
    avatarImageView->setUser(header.author ? std::optional<UserIdentity>(*header.author) : std::nullopt);
    authorLabel->setText(header.author ? header.author->name() : QString());
    authorDateLabel->setText(mediumDateShortTimeText(header.authorDate));
    shaLabel->setText(sha_.shortHexString());
    // Undoes the hiding done by showMessage, in case a notice was shown before.
    showRevisionInSeparateWindowButton->setVisible(true);

    referencePanelView->references = referencesPointingAt(sha_, *data, *store);
    // The panel takes no room when there are no references: the subject then starts at 46. With
    // badges it starts at 74, as the panel covers 46 to 66 and 8 pixels stay free below it.
    referencePanelView->setVisible(referencePanelView->references.has_value());
    referencePanelView->reload();
    subjectTextViewTop = referencePanelView->references ? subjectTopWithBadges : subjectTopWithoutBadges;

    // One line, highlighted as the commit list shows it, cut with an ellipsis where it would run past the
    // widest popover.
    const QFont font = subjectFont(15);
    const QString subject = header.message.section(QLatin1Char('\n'), 0, 0);
    // The highlighter may give no result, and the plain subject is used then. The cut applies to
    // either form.
    const AttributedString shown =
        SubjectHighlighting::highlightedSubject(subject, std::nullopt, header.hasBody)
            .value_or(AttributedString(subject))
            .elided(font, maximumSubjectWidth, Qt::ElideRight);
    // The callback can run later than this call, so it holds copies of the text and font and a
    // guarded pointer to the view, and does nothing once the view is gone.
    const auto showSubject = [view = subjectTextView, shown, font](const std::vector<TextLink>& links) {
        if (view)
            setLinkedText(*view, shown, font, Theme::shared().labelColor.resolve(view), links);
    };
    // The subject is shown without links before the lookup starts, so that an answer replaces this
    // text and is not overwritten by it.
    showSubject({});
    // The loader gets the text as shown, after the cut, so the links fit the string they are
    // applied to. One text goes in, hence the single entry read from the answer.
    issueLinks_.load(data->bugtrackers(), UserDefaults::standard().value(Settings::showBugtrackerHyperlinks),
                     {shown.string()},
                     [showSubject](const IssueLinksLoader::Links& links) { showSubject(links[0]); });
    // Rounded up so that the last glyph is not clipped: a text 512.2 wide gets 513, one 120 wide
    // is raised to 360.
    subjectTextViewWidth =
        std::clamp(static_cast<int>(std::ceil(shown.width(font))), minimumSubjectWidth, maximumSubjectWidth);
    layoutViews();
}

void RevisionDetailsTooltipController::showMessage(const QString& message) {
    // A lookup left from an earlier update could otherwise put its subject over the message.
    issueLinks_.cancel();
    avatarImageView->setUser(std::nullopt);
    authorLabel->setText(QString());
    authorDateLabel->setText(QString());
    shaLabel->setText(QString());
    showRevisionInSeparateWindowButton->setVisible(false);
    referencePanelView->setVisible(false);
    const QFont font = subjectFont(13);
    setLinkedText(*subjectTextView, message, font,
                  Theme::shared().secondaryLabelColor.resolve(subjectTextView), {});
    subjectTextViewTop = subjectTopOfNotice;
    subjectTextViewWidth = measureWidth(message, font);
    layoutViews();
}

// For the narrowest subject, 360, the card is 392 wide: the author label runs from 48 to 286 and
// the id from 296 to 376, which leaves a gap of 10 between them.
void RevisionDetailsTooltipController::layoutViews() {
    constexpr int margin = 16;
    const int width = subjectTextViewWidth + 2 * margin;
    authorLabel->setGeometry(48, 10, width - 48 - margin - 90, 16);
    authorDateLabel->setGeometry(48, 26, width - 48 - margin - 90, 16);
    shaLabel->setGeometry(width - margin - 80, 10, 80, 16);
    shaLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    referencePanelView->setGeometry(margin, 46, width - 2 * margin, 20);
    subjectTextView->setGeometry(margin, subjectTextViewTop, subjectTextViewWidth, 22);
    // The subject's 22 pixels and a gap of 10 are added to its top: a notice gives 20 + 22 + 10 =
    // 52, a subject without badges 78 before the button is added.
    int height = subjectTextViewTop + 22 + 10;
    // The view is not yet on screen when this first runs, so isVisible would be false for the
    // button; isVisibleTo tells whether it would show along with the view.
    if (showRevisionInSeparateWindowButton->isVisibleTo(view_)) {
        const QSize button = showRevisionInSeparateWindowButton->sizeHint();
        showRevisionInSeparateWindowButton->setGeometry(width - margin - button.width(), height,
                                                        button.width(), button.height());
        height += button.height() + 10;
    }
    view_->setFixedSize(width, height);
}
