/*
 * Shows what a repository is stopped in the middle of (a merge, a rebase, a bisect and so on) as
 * one line of text with buttons, and uses the same bar for notices when there is no such state.
 * Status and data notifications lead to update(), which resets the bar and takes the first that
 * applies: repository gone, trust question, the text from message(), unreadable commits, skipped
 * references, .gitignore hint; otherwise it hides the bar. The showing flags record which notice
 * is up, and the button handlers read them before the repository's state, because the same buttons
 * serve both. The widgets are built by the first view(), so code that touches them has to come
 * after it. Links carry a commit's full hex id, and clicking one selects that commit in the
 * revision list.
 */
#include "Controllers/Repository/NotificationBarController.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include "Controllers/Shared/RepositoryCommandHooks.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/TabViews.h"
#include "Extensions/Bt/CommitStore.h"
#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Git/Commands/Rebase/ContinueRebaseGitCommand.h"
#include "Git/Commands/Repository/RepositoryPresence.h"
#include "Git/GitEnvironment.h"
#include "Git/GitRequestFactory.h"
#include "Git/RepositoryConfig.h"
#include "Git/RepositoryConfigTrust.h"
#include "Git/RepositorySettings.h"
#include "Models/GitModule.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryStatus.h"
#include "Platform/Log.h"
#include "Platform/UserDefaults.h"
#include "Services/DesignConsts.h"
#include "UI/NotificationNames.h"

namespace {

using Piece = NotificationBarController::Piece;
using Text = NotificationBarController::Text;
using Message = NotificationBarController::Message;

QString number(int64_t value) {
    return QString::number(value);
}

// Only 1 takes the singular; 0 gives "conflicts".
QString conflictWord(size_t count) {
    return count == 1 ? QStringLiteral("conflict") : QStringLiteral("conflicts");
}

// A commit id that is not zero (the store gives zero for a handle it never handed out).
std::optional<Sha> known(std::optional<Sha> sha) {
    if (sha && sha->isZero())
        return std::nullopt;
    return sha;
}

// A null reference gives an empty piece, so the sentence around it keeps its quotes with nothing
// between them. Without a store, or when the store does not know the handle, the name is shown as
// plain text with no link.
Piece referencePiece(const RepositoryState::ReferencePointer& reference, const CommitStore* store) {
    if (!reference)
        return Piece{QString(), std::nullopt};
    std::optional<Sha> link;
    if (store)
        link = known(store->sha(reference->oidHandle()));
    return Piece{reference->name(), link};
}

// The short form is what is read, but the link keeps the whole id, so a click never has to resolve
// an abbreviation.
Piece shortIdPiece(const Sha& sha) {
    return Piece{sha.shortHexString(), sha};
}

Piece text(QString value) {
    return Piece{std::move(value), std::nullopt};
}

// The starting point of most state messages: callers then change the style, the button titles or
// the details. "Resolve" is the title that button1Clicked() answers by showing the local changes.
Message attributed(Text text) {
    Message message;
    message.style = Message::Style::attributed;
    message.text = std::move(text);
    message.button1Title = QStringLiteral("Resolve");
    return message;
}

// The value is still held as a list of one piece without a link, so that update() can treat both
// kinds of message alike through plainText().
Message plain(QString value) {
    Message message;
    message.style = Message::Style::plain;
    message.text = {text(std::move(value))};
    message.button1Title = QStringLiteral("Resolve");
    return message;
}

// " Fix N conflicts and then continue." after a cherry-pick or a revert.
void appendConflictAdvice(Text& pieces, size_t unmerged) {
    // Starts with a space because the text before it ends with a full stop: "Reverting commit '…'.
    // Fix 2 conflicts and then continue." With no unmerged files nothing is added.
    if (unmerged > 0)
        pieces.push_back(text(QStringLiteral(" Fix ") + number(static_cast<int64_t>(unmerged)) +
                              QLatin1Char(' ') + conflictWord(unmerged) +
                              QStringLiteral(" and then continue.")));
}

// What a sequence of picks has still to do: "2 more commits to pick".
QString morePicks(int64_t pending) {
    return number(pending) +
           (pending == 1 ? QStringLiteral(" more commit to pick") : QStringLiteral(" more commits to pick"));
}

// False for every state but a merge, since get() then gives null; a merge counts once its list of
// unmerged files is empty.
bool isMergeWithConflictsFixed(const RepositoryStatus& status) {
    const auto* merge = status.repositoryState().get<RepositoryState::MergeInProgress>();
    return merge && merge->unmergedFiles.empty();
}

} // namespace

// Builds no widget and observes nothing yet; both wait for viewDidLoad(), so a bar whose view() is
// never asked for does not react to notifications.
NotificationBarController::NotificationBarController(TabViews& repositoryController)
    : repositoryController_(repositoryController) {}

// The observers go first, so that no notification can reach the bar while its widgets are being
// deleted. If the view was never built the pointer is null and the delete does nothing.
NotificationBarController::~NotificationBarController() {
    statusObserver_.reset();
    dataObserver_.reset();
    delete view_.data();
}

// The link format that clickedOnLink() parses back with Sha::fromHexString; the two have to change
// together.
QString NotificationBarController::linkValue(const Sha& sha) {
    return sha.hexString();
}

// Drops the links and joins the pieces without separators, so each piece has to bring its own
// spaces.
QString NotificationBarController::plainText(const Text& pieces) {
    QString result;
    for (const Piece& piece : pieces)
        result += piece.text;
    return result;
}

// Turns a state into text, titles and progress without touching a widget. No value means there is
// nothing to report, which is what lets update() go on to the notices. store may be null;
// references then come without links taken from it.
std::optional<Message> NotificationBarController::message(const RepositoryStatus& status,
                                                          const CommitStore* store) {
    const RepositoryState& state = status.repositoryState();
    if (const auto* merge = state.get<RepositoryState::MergeInProgress>()) {
        const size_t unmerged = merge->unmergedFiles.size();
        Text pieces{text(QStringLiteral("Merging branch '")), referencePiece(merge->remote, store),
                    text(QStringLiteral("' into '")), referencePiece(merge->local, store)};
        // The closing quote of the branch name is part of this piece. With 2 unmerged files the
        // whole reads "Merging branch 'a' into 'b'. Fix 2 conflicts and then continue"; with none
        // it ends in "All conflicts fixed".
        pieces.push_back(text(unmerged < 1
                                  ? QStringLiteral("'. All conflicts fixed")
                                  : QStringLiteral("'. Fix ") + number(static_cast<int64_t>(unmerged)) +
                                        QLatin1Char(' ') + conflictWord(unmerged) +
                                        QStringLiteral(" and then continue")));
        return attributed(std::move(pieces));
    }
    if (const auto* rebase = state.get<RepositoryState::RebaseInProgress>()) {
        Message message =
            attributed({text(QStringLiteral("Rebasing '")), referencePiece(rebase->remote, store),
                        text(QStringLiteral("' \u2192 '")), referencePiece(rebase->local, store),
                        text(QStringLiteral("' (rebased ") + number(rebase->done) + QLatin1Char('/') +
                             number(rebase->total) + QStringLiteral(" commits)"))});
        // Only the style changes; the "Resolve" title from attributed() stays. done and total feed
        // the progress bar as well as the "(rebased 2/5 commits)" in the text.
        message.style = Message::Style::progress;
        message.done = rebase->done;
        message.total = rebase->total;
        const size_t unmerged = rebase->unmergedFiles.size();
        // Builds, for one conflict, "Fix 1 conflict with '<short id>' and then continue."; the
        // part with the id is left out when the commit being applied is not known.
        if (unmerged > 0) {
            message.details.push_back(text(QStringLiteral("Fix ") + number(static_cast<int64_t>(unmerged)) +
                                           QLatin1Char(' ') + conflictWord(unmerged)));
            if (rebase->activeSha) {
                message.details.push_back(text(QStringLiteral(" with '")));
                message.details.push_back(shortIdPiece(*rebase->activeSha));
                message.details.push_back(text(QStringLiteral("'")));
            }
            message.details.push_back(text(QStringLiteral(" and then continue.")));
        }
        // Shown only until the amending is done. The leading space parts it from the conflict
        // advice; when it stands alone, showProgressMessage() sees that space and adds no second
        // one.
        if (rebase->amendSha && !rebase->amended) {
            message.details.push_back(text(QStringLiteral(" Amending '")));
            message.details.push_back(shortIdPiece(*rebase->amendSha));
            message.details.push_back(text(QStringLiteral("'.")));
        }
        return message;
    }
    if (const auto* pick = state.get<RepositoryState::CherryPickInProgress>()) {
        Text pieces{text(QStringLiteral("Cherry-picking commit '")),
                    referencePiece(pick->cherryPickHead, store), text(QStringLiteral("'."))};
        appendConflictAdvice(pieces, pick->unmergedFiles.size());
        // pending counts the commits after the current one: 2 gives " 2 more commits to pick after
        // it.", and 0 adds nothing.
        if (pick->pending > 0)
            pieces.push_back(
                text(QLatin1Char(' ') + morePicks(pick->pending) + QStringLiteral(" after it.")));
        return attributed(std::move(pieces));
    }
    // A revert's head is a bare commit id and not a named reference, so the short id is shown and
    // always linked.
    if (const auto* revert = state.get<RepositoryState::RevertInProgress>()) {
        Text pieces{text(QStringLiteral("Reverting commit '")), shortIdPiece(revert->revertHead),
                    text(QStringLiteral("'."))};
        appendConflictAdvice(pieces, revert->unmergedFiles.size());
        return attributed(std::move(pieces));
    }
    if (state.get<RepositoryState::SquashInProgress>())
        return plain(QStringLiteral("Squashing commits"));
    if (const auto* files = state.get<RepositoryState::UnmergedFiles>()) {
        const size_t count = files->unmergedFiles.size();
        return plain(QStringLiteral("Working directory contains ") + number(static_cast<int64_t>(count)) +
                     QStringLiteral(" unmerged ") +
                     (count == 1 ? QStringLiteral("file") : QStringLiteral("files")) + QLatin1Char('.'));
    }
    if (const auto* bisect = state.get<RepositoryState::BisectInProgress>()) {
        // The link is looked for in two steps: the commit the store has for the starting point,
        // then the object name read as a hex id. If neither gives one, the friendly name stays
        // without a link; with no starting point the quotes are empty.
        Piece start = text(QString());
        if (bisect->start) {
            start.text = bisect->start->friendlyName();
            if (store)
                start.link = known(store->handle(*bisect->start));
            if (!start.link)
                start.link = Sha::fromHexString(bisect->start->objectName());
        }
        Text pieces{text(QStringLiteral("Bisecting, started from '")), start};
        // The question needs a commit to ask about; without a current one the user is told to mark
        // one instead.
        if (bisect->current) {
            pieces.push_back(text(QStringLiteral("'. Is '")));
            pieces.push_back(shortIdPiece(*bisect->current));
            pieces.push_back(text(QStringLiteral("' good or bad?")));
        } else {
            pieces.push_back(
                text(QStringLiteral("'. Mark current commit as good or bad and checkout another one")));
        }
        Message message = attributed(std::move(pieces));
        // These titles replace "Resolve" and have to match what the handlers send for a bisect:
        // button 1 bad, button 2 good, button 3 skip. Without bounds the third title stays empty,
        // and update() hides a button with an empty title.
        message.button1Title = QStringLiteral("Bad");
        message.button2Title = QStringLiteral("Good");
        message.button2Enabled = bisect->canMarkGood;
        if (bisect->hasBounds)
            message.button3Title = QStringLiteral("Skip");
        return message;
    }
    // The text reads "… (applied 3/10 commits)" and the conflict advice goes into the details,
    // without a space of its own; showProgressMessage() puts one between them.
    if (const auto* am = state.get<RepositoryState::AmInProgress>()) {
        Message message = attributed({text(
            QStringLiteral("Applying a series of patches (AM) in progress") + QStringLiteral(" (applied ") +
            number(am->done) + QLatin1Char('/') + number(am->total) + QStringLiteral(" commits)"))});
        message.style = Message::Style::progress;
        message.done = am->done;
        message.total = am->total;
        const size_t unmerged = am->unmergedFiles.size();
        if (unmerged > 0)
            message.details.push_back(text(QStringLiteral("Fix ") + number(static_cast<int64_t>(unmerged)) +
                                           QLatin1Char(' ') + conflictWord(unmerged) +
                                           QStringLiteral(" and then continue")));
        return message;
    }
    // The bracket appears only when something is left: "Cherry-pick in progress (2 more commits to
    // pick)" for 2, and just "Cherry-pick in progress" for 0.
    if (const auto* sequence = state.get<RepositoryState::SequencerInProgress>())
        return plain(QStringLiteral("Cherry-pick in progress") +
                     (sequence->pending > 0
                          ? QStringLiteral(" (") + morePicks(sequence->pending) + QLatin1Char(')')
                          : QString()));
    return std::nullopt;
}

// Builds the bar on the first call and hands out the same widget afterwards. update() and
// showRepositoryGone() call it for that effect alone.
QWidget* NotificationBarController::view() {
    if (!view_)
        viewDidLoad();
    return view_.data();
}

// Creates the widgets, lays them out, sets view_, then puts the bar in its closed state and only
// then observes. The order matters at the end: setBarHeight() works through view_, and a
// notification needs the finished widgets.
void NotificationBarController::viewDidLoad() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("NotificationBarController"));
    const auto makeTextView = [this, bar](const char* name) {
        auto* textView = new TooltipTextView(bar);
        // The bar's own tooltipContent is read at each request and not copied here, so it may be
        // set or replaced after the view has been built.
        textView->tooltipContent = [this](const Sha& sha) -> std::optional<TooltipContent> {
            return tooltipContent ? tooltipContent(sha) : std::nullopt;
        };
        textView->setObjectName(QString::fromLatin1(name));
        // A text browser left to open links itself would take the commit id for a document to load
        // and replace the message; this way it only reports the click through anchorClicked.
        textView->setOpenLinks(false);
        textView->setOpenExternalLinks(false);
        textView->setFrameShape(QFrame::NoFrame);
        textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // A message longer than the bar is wide wraps and the bar grows for it (fitHeight), so that it is
        // never cut by the buttons.
        textView->setLineWrapMode(QTextEdit::WidgetWidth);
        textView->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        connect(textView, &QTextBrowser::anchorClicked, this,
                [this, textView](const QUrl& url) { clickedOnLink(url.toString(), textView); });
        return textView;
    };
    notificationTextView = makeTextView("notificationTextView");
    notificationTextView->setAccessibleName(QStringLiteral("Notification"));
    notificationLabel = new QLabel(bar);
    notificationLabel->setVisible(false);

    rebaseContainer = new QWidget(bar);
    auto* progressRow = new QHBoxLayout(rebaseContainer);
    progressRow->setContentsMargins(0, 0, 0, 0);
    rebaseTextView = makeTextView("rebaseTextView");
    // makeTextView() parents its views to the bar, so this one is moved under the container, which
    // hides and shows as a whole. It is not added to the row's layout.
    rebaseTextView->setParent(rebaseContainer);
    rebaseLabel = new QLabel(rebaseContainer);
    rebaseLabel->setVisible(false);
    rebaseProgressIndicator = new QProgressBar(rebaseContainer);
    rebaseProgressIndicator->setTextVisible(false);
    rebaseProgressIndicator->setFixedWidth(100);
    // The second text is shown as the end of the message's own paragraph (showProgressMessage): two text
    // views side by side cut each other; this one keeps the links and the plain text.
    rebaseTextView->setVisible(false);
    progressRow->addWidget(rebaseProgressIndicator);
    rebaseContainer->setVisible(false);

    // All the buttons are made alike and differ only in the member function they call. Apart from
    // "Abort", their titles are set each time something is shown.
    const auto makeButton = [this, bar](const char* name, void (NotificationBarController::*action)()) {
        auto* button = new QPushButton(bar);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
        return button;
    };
    button1 = makeButton("button1", &NotificationBarController::button1Clicked);
    button2 = makeButton("button2", &NotificationBarController::button2Clicked);
    button3 = makeButton("button3", &NotificationBarController::button3Clicked);
    abortButton = makeButton("abortButton", &NotificationBarController::abortClicked);
    abortButton->setText(QStringLiteral("Abort"));

    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);
    // The stretch of 1 gives the text all the width that the progress bar and the visible buttons
    // leave; fewer buttons therefore mean fewer wrapped lines.
    row->addWidget(notificationTextView, 1);
    row->addWidget(rebaseContainer);
    row->addWidget(button1);
    row->addWidget(button2);
    row->addWidget(button3);
    row->addWidget(abortButton);

    // Set before the calls below, because setBarHeight() and fitHeight() both go through view_.
    view_ = bar;
    // The text view lays its message out again whenever its width changes (the window, the buttons); the
    // bar then takes the height of the wrapped lines. The connection goes with the text view.
    connect(notificationTextView->document()->documentLayout(),
            &QAbstractTextDocumentLayout::documentSizeChanged, notificationTextView, [this] { fitHeight(); });
    notificationLabel->setVisible(false);
    button1->setVisible(false);
    button2->setVisible(false);
    button3->setVisible(false);
    // Closed means both no height and hidden. The bar stays so until a notification or a direct
    // call of update() gives it something to show.
    setBarHeight(0);
    bar->setVisible(false);
    statusObserver_ = NotificationCenter::defaultCenter().addObserver(
        NotificationName::repositoryStatusUpdated(), repositoryController_.notificationSender(),
        [this](const Notification& notification) { repositoryStatusUpdated(notification); });
    // The references come with the repository data, which may arrive after the status.
    dataObserver_ = NotificationCenter::defaultCenter().addObserver(
        NotificationName::repositoryDataUpdated(), repositoryController_.notificationSender(),
        [this](const Notification& notification) { repositoryStatusUpdated(notification); });
}

// Fixes the height both ways, so a surrounding layout can neither stretch nor squeeze the bar.
// view_ must exist.
void NotificationBarController::setBarHeight(int height) {
    view_->setFixedHeight(height);
}

int NotificationBarController::fittingHeight() const {
    const int needed = static_cast<int>(std::ceil(notificationTextView->document()->size().height())) +
                       2 * notificationTextView->frameWidth();
    return std::max(shownHeight, needed);
}

// Runs whenever the document changes size, which also happens while fill() rewrites the text of a
// closed bar. The check keeps such a bar closed: only one already opened to shownHeight is
// resized.
void NotificationBarController::fitHeight() {
    if (view_ && !view_->isHidden() && view_->height() >= shownHeight)
        setBarHeight(fittingHeight());
}

// Asks isHidden() and not isVisible(), so the answer concerns the bar itself and holds even while
// the window around it is not on screen.
bool NotificationBarController::isShown() const {
    return view_ && !view_->isHidden() && view_->height() >= shownHeight;
}

int NotificationBarController::height() const {
    return view_ ? view_->height() : 0;
}

// Serves both observers, as either the status or the references may arrive last. Without a status
// the bar is left as it is, unless the repository's folder is gone, which can be told without one.
void NotificationBarController::repositoryStatusUpdated(const Notification& notification) {
    if (notification.sender != repositoryController_.notificationSender()) {
        TARN_LOG_ERROR("repositoryStatusUpdated from an object that is not this bar's repository controller");
        return;
    }
    if (const auto status = repositoryController_.repositoryStatus())
        update(*status);
    else if (repositoryIsGone())
        showRepositoryGone();
}

// False when there is no git module, so a true answer also promises that gitModule may be
// dereferenced; showRepositoryGone() relies on that.
bool NotificationBarController::repositoryIsGone() const {
    const auto& module = repositoryController_.repositorySettings().gitModule;
    return module && isRepositoryGone(*module);
}

QString NotificationBarController::repositoryGoneNotice(const QString& path) {
    return QStringLiteral(
               "This repository is no longer at %1: its folder was moved or deleted. Open it where "
               "it is now, or close this tab.")
        .arg(QDir::toNativeSeparators(path));
}

// Call only after repositoryIsGone() has answered true, since the module's path is read without a
// check. No button is left, as the repository offers nothing to act on.
void NotificationBarController::showRepositoryGone() {
    view();
    hide();
    // Has to follow hide(), which clears this flag together with the others.
    showingRepositoryGone_ = true;
    abortButton->setVisible(false);
    button1->setVisible(false);
    button2->setVisible(false);
    button3->setVisible(false);
    view_->setToolTip(QString());
    showPlainMessage(repositoryGoneNotice(repositoryController_.repositorySettings().gitModule->path()));
}

// Redraws the bar from scratch for a status. Everything a former message may have left (flags,
// tooltip, buttons) is reset first, because each branch below sets only what it needs.
void NotificationBarController::update(const RepositoryStatus& status) {
    // What was shown of the repository no longer applies once it is gone.
    if (repositoryIsGone()) {
        showRepositoryGone();
        return;
    }
    view();
    showingRepositoryGone_ = false;
    showingGitignoreSuggestion_ = false;
    showingTrustQuestion_ = false;
    showingSkippedReferences_ = false;
    showingUnreadableCommits_ = false;
    view_->setToolTip(QString());
    button1->setVisible(false);
    button2->setVisible(false);
    // A bisect may have left this button disabled, and the notices reuse it as "Close" or "Don't
    // Trust" without enabling it themselves.
    button2->setEnabled(true);
    button3->setVisible(false);
    abortButton->setVisible(true);
    // Until it is answered, what git shows of the repository may lack what its programs would do.
    if (showTrustQuestionIfNeeded())
        return;

    const auto store = repositoryController_.commitStore();
    const std::optional<Message> shown = message(status, store.get());
    if (!shown) {
        // The order is the priority: unreadable commits hide skipped references, and both hide the
        // .gitignore hint. A notice the user has closed answers false, so the next one gets its
        // turn.
        if (!showUnreadableCommitsIfAny() && !showSkippedReferencesIfAny())
            showHintOrHide();
        return;
    }
    // An empty title hides the button, so a message without a second or third action needs no flag
    // for it.
    const auto showButton = [](QPushButton* button, const QString& title) {
        button->setText(title);
        button->setVisible(!title.isEmpty());
    };
    showButton(button1, shown->button1Title);
    showButton(button2, shown->button2Title);
    button2->setEnabled(shown->button2Enabled);
    showButton(button3, shown->button3Title);
    // A rebase stopped at a commit that is still to be made may go on without it; git's state files
    // tell such a stop from one for amending, a "break" or a failed "exec".
    const std::shared_ptr<const GitModule>& module = repositoryController_.repositorySettings().gitModule;
    // Must come after the message's own titles are applied: a rebase message has no third title,
    // so the call above hides this button and this one brings it back.
    if (status.repositoryState().kind() == RepositoryState::Kind::rebaseInProgress && module &&
        ContinueRebaseGitCommand::stoppedAtCommit(*module))
        showButton(button3, QString::fromUtf8(skipCommitTitle));
    switch (shown->style) {
    case Message::Style::attributed:
        showAttributedMessage(shown->text);
        break;
    case Message::Style::plain:
        showPlainMessage(plainText(shown->text));
        break;
    case Message::Style::progress:
        showProgressMessage(shown->text, shown->done, shown->total, shown->details);
        break;
    }
}

// Each piece is inserted with a complete format of its own, so the underline of a link does not
// run on into the text after it. insertText() takes plain text, so a branch name with "<" in it is
// not read as markup. Colours are taken from the palette now; a later change of palette shows
// after the next fill.
void NotificationBarController::fill(QTextBrowser& textView, const Text& pieces) {
    textView.clear();
    QTextCursor cursor(textView.document());
    for (const Piece& piece : pieces) {
        const Consts::Design::TextAttributes& plain = Consts::Design::notificationBarTextAttributes();
        QTextCharFormat format;
        format.setFont(plain.font);
        if (piece.link) {
            format.setAnchor(true);
            format.setAnchorHref(linkValue(*piece.link));
            format.setFontUnderline(true);
            format.setForeground(textView.palette().link());
        } else {
            format.setForeground(plain.foreground.resolve(textView.palette()));
        }
        cursor.insertText(piece.text, format);
    }
}

void NotificationBarController::showAttributedMessage(const Text& pieces) {
    hideProgress();
    fill(*notificationTextView, pieces);
    notificationLabel->setText(plainText(pieces));
    showText();
}

// The last step of each show method. The height and visibility are set before fitHeight(), which
// would otherwise take the bar for a closed one and leave a wrapped message at one line's height.
void NotificationBarController::showText() {
    const QString whole = notificationTextView->toPlainText();
    notificationTextView->setAccessibleDescription(whole);
    setBarHeight(shownHeight);
    view_->setVisible(true);
    fitHeight();
}

// Hides the progress part first, since a rebase may have been shown just before. Callers that want
// a tooltip set it afterwards, as this does not touch it.
void NotificationBarController::showPlainMessage(const QString& value) {
    hideProgress();
    notificationLabel->setVisible(false);
    notificationLabel->setText(value);
    fill(*notificationTextView, {text(value)});
    showText();
}

// Shows one paragraph made of the message and its details next to the progress bar. The details
// also go, on their own, into the hidden rebase view and label.
void NotificationBarController::showProgressMessage(const Text& pieces, int64_t done, int64_t total,
                                                    const Text& details) {
    rebaseProgressIndicator->setFixedWidth(100);
    rebaseContainer->setVisible(true);
    Text whole = pieces;
    if (!details.empty() && !plainText(details).trimmed().isEmpty()) {
        // A space is added only if neither side has one: "(rebased 2/5 commits)" and "Fix 1
        // conflict" get it, while " Amending '…'" already brings its own. Details of nothing but
        // spaces count as none.
        if (!plainText(pieces).endsWith(QLatin1Char(' ')) && !plainText(details).startsWith(QLatin1Char(' ')))
            whole.push_back(text(QStringLiteral(" ")));
        whole.insert(whole.end(), details.begin(), details.end());
    }
    fill(*notificationTextView, whole);
    notificationLabel->setText(plainText(pieces));
    fill(*rebaseTextView, details);
    rebaseLabel->setText(plainText(details));
    // The maximum is set before the value, because a progress bar ignores a value outside its
    // current range. Both are kept sane: done 7 of total 5 shows 5, and a negative total becomes
    // 0, which also keeps the clamp's bounds in order. A maximum of 0 makes Qt show a busy
    // indicator.
    rebaseProgressIndicator->setMaximum(static_cast<int>(std::max<int64_t>(total, 0)));
    rebaseProgressIndicator->setValue(
        static_cast<int>(std::clamp<int64_t>(done, 0, std::max<int64_t>(total, 0))));
    showText();
}

void NotificationBarController::hideProgress() {
    rebaseLabel->clear();
    rebaseContainer->setVisible(false);
}

// Clears the notice flags along with closing, so that a handler called later does not answer for a
// notice that is no longer up. It needs the built view.
void NotificationBarController::hide() {
    showingGitignoreSuggestion_ = false;
    showingTrustQuestion_ = false;
    showingSkippedReferences_ = false;
    showingUnreadableCommits_ = false;
    showingRepositoryGone_ = false;
    setBarHeight(0);
    view_->setVisible(false);
}

void NotificationBarController::showHintOrHide() {
    RepositorySettings& settings = repositoryController_.repositorySettings();
    const auto status = repositoryController_.repositoryStatus();
    const bool show =
        settings.gitModule && settings.repositoryConfig &&
        !QFileInfo::exists(QDir(settings.gitModule->path()).filePath(QStringLiteral(".gitignore"))) &&
        !settings.repositoryConfig->gitignoreSuggestionDismissed() && status &&
        status->changedFilesCount() >= 1;
    if (!show) {
        hide();
        return;
    }
    showingGitignoreSuggestion_ = true;
    abortButton->setVisible(false);
    button1->setText(QStringLiteral("Add .gitignore\u2026"));
    button1->setVisible(true);
    button2->setText(QStringLiteral("Close"));
    button2->setVisible(true);
    button3->setVisible(false);
    showPlainMessage(QStringLiteral("Consider adding a .gitignore file to your repository"));
}

// The caller sets its showing flag itself; button2Clicked() needs it to know which notice "Close"
// refers to. The tooltip holds the full list, one entry a line, where the notice names only some.
void NotificationBarController::showClosableNotice(const QString& notice, const QStringList& details) {
    abortButton->setVisible(false);
    button1->setVisible(false);
    button2->setText(QStringLiteral("Close"));
    button2->setVisible(true);
    button3->setVisible(false);
    showPlainMessage(notice);
    view_->setToolTip(details.join(QLatin1Char('\n')));
}

// Closing is remembered as the list that was closed, not as a yes or no: after closing with
// references A and B broken, the notice returns once C breaks too or a reason changes.
bool NotificationBarController::showSkippedReferencesIfAny() {
    const std::vector<SkippedReference> skipped = repositoryController_.skippedReferences();
    if (skipped.empty() || skipped == closedSkippedReferences_)
        return false;
    showingSkippedReferences_ = true;
    QStringList lines;
    for (const SkippedReference& reference : skipped)
        lines.push_back(reference.name + QStringLiteral(": ") + reference.reason);
    showClosableNotice(skippedReferencesNotice(skipped), lines);
    return true;
}

// Finds parents that have no row of their own. Empty also means "cannot tell yet": no data, no
// store, or a history that is still loading or has more to load, where a missing row proves
// nothing. The ids come without duplicates, in the order the parents are stored, so results can be
// compared with the closed and the logged list.
std::vector<Sha> NotificationBarController::unreadableCommits() const {
    const auto data = repositoryController_.repositoryData();
    const auto store = repositoryController_.commitStore();
    std::vector<Sha> commits;
    // The walk lists a commit it cannot read only as a parent of the commits above it: once the whole
    // history is loaded, a parent that is no row is such a commit.
    if (!data || !store || data->historyLoading() || data->revisionStorage()->hasMore())
        return commits;
    const RevisionStorage& storage = *data->revisionStorage();
    // Handles are small numbers given out in turn: a bit for each, where a set would take a node for each
    // row, on a long history tens of megabytes for a moment.
    OidHandle largest = 0;
    for (const OidHandle handle : storage.handles())
        largest = std::max(largest, handle);
    // Parents count for the size too: one without a row may have a handle above that of every row,
    // and it is used as an index below.
    for (const OidHandle parent : storage.parentHandles())
        largest = std::max(largest, parent);
    // One more than the largest handle, so that this handle is itself a valid index.
    std::vector<bool> seen(size_t(largest) + 1);
    for (const OidHandle handle : storage.handles())
        seen[handle] = true;
    // With rows 1, 2, 3 and parents 2, 3, 7, 7 there are 8 bits; 2 and 3 are set already, the
    // first 7 is reported and its bit set, so the second 7 is passed over.
    for (const OidHandle parent : storage.parentHandles())
        if (!seen[parent]) {
            seen[parent] = true;
            commits.push_back(store->sha(parent));
        }
    return commits;
}

// The logging comes before the check for a closed notice, so a new set of commits reaches the log
// whatever the bar then shows. False means the bar was not touched.
bool NotificationBarController::showUnreadableCommitsIfAny() {
    const std::vector<Sha> unreadable = unreadableCommits();
    if (unreadable.empty())
        return false;
    QStringList ids;
    for (const Sha& sha : unreadable)
        ids.push_back(sha.hexString());
    // Logged once for each set of such commits, as the notice is shown once: damage to the repository,
    // which support reads about in the log.
    if (unreadable != loggedUnreadableCommits_) {
        // Kept because update() runs at every status and data notification and would otherwise
        // write the same error each time. A different set is logged again.
        loggedUnreadableCommits_ = unreadable;
        TARN_LOG_ERROR("{}: the history stops at commits that cannot be read: {}",
                       repositoryController_.tabName(), ids.join(QStringLiteral(", ")));
    }
    if (unreadable == closedUnreadableCommits_)
        return false;
    showingUnreadableCommits_ = true;
    showClosableNotice(unreadableCommitsNotice(unreadable), ids);
    return true;
}

// Names only the first commit when there are several; the others are in the tooltip and the log.
// An empty list gives an empty text.
QString NotificationBarController::unreadableCommitsNotice(const std::vector<Sha>& commits) {
    if (commits.empty())
        return QString();
    if (commits.size() == 1)
        return QStringLiteral(
                   "The history stops at commit %1, which cannot be read: its object is missing or "
                   "damaged (git fsck lists the damage).")
            .arg(commits.front().hexString());
    return QStringLiteral("The history stops at %1 commits that cannot be read, the first %2: their objects "
                          "are missing or damaged (git fsck lists the damage).")
        .arg(commits.size())
        .arg(commits.front().hexString());
}

// Names at most three. With five broken references it reads "5 broken references are left out of
// the lists: a (…), b (…), c (…), 2 more".
QString NotificationBarController::skippedReferencesNotice(const std::vector<SkippedReference>& skipped) {
    constexpr size_t named = 3;
    QStringList entries;
    for (size_t i = 0; i < std::min(named, skipped.size()); ++i)
        entries.push_back(QStringLiteral("%1 (%2)").arg(skipped[i].name, skipped[i].reason));
    if (skipped.size() > named)
        entries.push_back(QStringLiteral("%1 more").arg(skipped.size() - named));
    const QString count = skipped.size() == 1
                              ? QStringLiteral("1 broken reference is")
                              : QStringLiteral("%1 broken references are").arg(skipped.size());
    // Both texts go in with one arg() call: in a chain, a "%2" inside a reference's name or reason
    // would be taken for a placeholder.
    return QStringLiteral("%1 left out of the lists: %2").arg(count, entries.join(QStringLiteral(", ")));
}

// Joins up to three findings into a sentence and says what holds until the answer. A key K and a
// hook H give "This repository's own git configuration names programs (K) and it holds git hooks
// (H)."; H alone gives "This repository holds git hooks (H)." At least one list must have an
// entry, or the brackets after "hooks" are empty.
QString NotificationBarController::trustQuestion(const QStringList& keys, const QStringList& hooks,
                                                 const QStringList& workTree) {
    const QString held = QStringLiteral("hooks (%1)").arg(hooks.join(QStringLiteral(", ")));
    QStringList said;
    if (!keys.isEmpty())
        said.push_back(QStringLiteral("names programs (%1)").arg(keys.join(QStringLiteral(", "))));
    if (!workTree.isEmpty())
        said.push_back(QStringLiteral("gives git another working tree than this folder (%1)")
                           .arg(workTree.join(QStringLiteral(", "))));
    const QString what =
        said.isEmpty() ? QStringLiteral("This repository holds git ") + held
                       : QStringLiteral("This repository's own git configuration ") +
                             said.join(QStringLiteral(" and ")) +
                             (hooks.isEmpty() ? QString() : QStringLiteral(" and it holds git ") + held);
    QString answer;
    // The two sentences are independent: programs or hooks bring the first, another working tree
    // the second, and both appear when both were found.
    if (!keys.isEmpty() || !hooks.isEmpty())
        answer = QStringLiteral(" Tarn lets git run none of them until you trust this repository.");
    if (!workTree.isEmpty())
        answer += QStringLiteral(" Until you trust it, Tarn's git works on this folder only.");
    return what + QLatin1Char('.') + answer;
}

// True means the question is up, and update() then stops, so it takes precedence over a merge or
// rebase in progress. False when there is no module or no answer is needed.
bool NotificationBarController::showTrustQuestionIfNeeded() {
    const std::shared_ptr<const GitModule> module = repositoryController_.repositorySettings().gitModule;
    if (!module)
        return false;
    const RepositoryConfigTrust::Lister lister = listRepositoryConfiguration;
    if (!RepositoryConfigTrust::needsAnswer(UserDefaults::standard(), *module, lister))
        return false;
    QStringList keys;
    QStringList hooks;
    QStringList workTree;
    QStringList lines;
    for (const RepositoryConfigTrust::NamedProgram& named :
         RepositoryConfigTrust::namedPrograms(*module, lister)) {
        // Here the value goes into the question itself, because the other folder is what the user
        // has to judge; for programs and hooks the question names only the key and the tooltip
        // gives the value.
        if (RepositoryConfigTrust::isWorkTreeSetting(named)) {
            workTree.push_back(named.key + QStringLiteral(" = ") + named.value);
            lines.push_back(workTree.back());
            continue;
        }
        QStringList& names = named.hook ? hooks : keys;
        // A key set twice is named once in the question, but each of its values gets a line in the
        // tooltip.
        if (!names.contains(named.key))
            names.push_back(named.key);
        lines.push_back(named.hook ? QStringLiteral("hook ") + named.key + QStringLiteral(": ") + named.value
                                   : named.key + QStringLiteral(" = ") + named.value);
    }
    showingTrustQuestion_ = true;
    abortButton->setVisible(false);
    button1->setText(QStringLiteral("Trust"));
    button1->setVisible(true);
    button2->setText(QStringLiteral("Don't Trust"));
    button2->setVisible(true);
    button3->setVisible(false);
    showPlainMessage(trustQuestion(keys, hooks, workTree));
    view_->setToolTip(lines.join(QLatin1Char('\n')));
    return true;
}

// The answer is stored before the bar is redrawn: update() asks again whether one is needed and
// would put the same question back. If the module has gone meanwhile, nothing is stored.
void NotificationBarController::answerTrustQuestion(bool trusted) {
    if (const std::shared_ptr<const GitModule> module =
            repositoryController_.repositorySettings().gitModule) {
        RepositoryConfigTrust::setAnswer(UserDefaults::standard(), *module,
                                         trusted ? RepositoryConfigTrust::Answer::trusted
                                                 : RepositoryConfigTrust::Answer::notTrusted,
                                         listRepositoryConfiguration);
        // With its programs, git may see the working tree otherwise (filters, the file-system monitor), or
        // work on another folder (the refresh reads that one, and the watcher follows it there).
        if (trusted)
            repositoryController_.refresh(Subdomain::all, std::nullopt, false);
    }
    showingTrustQuestion_ = false;
    view_->setToolTip(QString());
    // Redraws at once from the status already known, so that whatever the question was covering
    // appears without waiting for a notification.
    if (const auto status = repositoryController_.repositoryStatus())
        update(*status);
    else
        hide();
}

// Works on the configuration as it is on disk, not on the copy in memory, so that settings changed
// in the file since it was loaded are not overwritten by this one.
void NotificationBarController::dismissGitignoreSuggestion() {
    RepositorySettings& settings = repositoryController_.repositorySettings();
    if (const auto module = settings.gitModule) {
        const RepositoryConfig::Loaded loaded = RepositoryConfig::loadFromDisk(*module);
        RepositoryConfig::Fields fields = loaded.config->fields();
        fields.gitignoreSuggestionDismissed = true;
        auto copy = std::make_shared<const RepositoryConfig>(std::move(fields));
        std::shared_ptr<const RepositoryConfig> current = loaded.config;
        // Equal means the file already says dismissed, and nothing is written. If a save is tried
        // and fails, the loaded configuration stays in force without the dismissal, so the hint
        // can come back at a later update.
        if (!(*copy == *loaded.config)) {
            // Settings that may not be saved change only in memory.
            if (!loaded.canSave || copy->save(*module))
                current = copy;
        }
        settings.repositoryConfig = current;
        // Read after the save, so that the time kept is that of the file as just written.
        settings.repositoryConfigUpdateTime = FileManager::modificationDate(module->repositoryConfigUrl());
    }
    hide();
}

// What the button means depends on what is up: "Trust", "Add .gitignore…", "Bad" for a bisect,
// otherwise "Resolve". The flags are asked first, since the repository also has a state while a
// notice covers it.
void NotificationBarController::button1Clicked() {
    if (showingTrustQuestion_) {
        answerTrustQuestion(true);
        return;
    }
    const RepositoryCommandHooks& hooks = repositoryController_.commands().repository;
    if (showingGitignoreSuggestion_) {
        if (hooks.addGitignoreTemplate)
            hooks.addGitignoreTemplate(repositoryController_);
        return;
    }
    const auto status = repositoryController_.repositoryStatus();
    if (!status)
        return;
    switch (status->repositoryState().kind()) {
    case RepositoryState::Kind::bisectInProgress:
        if (hooks.bisect)
            hooks.bisect(repositoryController_, RepositoryCommandHooks::BisectAction::bad);
        return;
    case RepositoryState::Kind::ok:
        return;
    default:
        // With every conflict of a merge fixed, the commit's message is what the user writes next.
        repositoryController_.showLocalChanges(isMergeWithConflictsFixed(*status));
        return;
    }
}

// "Don't Trust", "Close" for the three closable notices, or "Good" for a bisect, in that order.
// For any other state a call does nothing.
void NotificationBarController::button2Clicked() {
    if (showingTrustQuestion_) {
        answerTrustQuestion(false);
        return;
    }
    if (showingGitignoreSuggestion_) {
        dismissGitignoreSuggestion();
        return;
    }
    if (showingSkippedReferences_ || showingUnreadableCommits_) {
        // Only one of the two flags can be set, as update() stops at the first notice shown. The
        // list is fetched again, so what counts as closed is the list of this moment; update()
        // then finds it equal and goes on to the next notice, for example skipped references after
        // unreadable commits.
        if (showingSkippedReferences_)
            closedSkippedReferences_ = repositoryController_.skippedReferences();
        else
            closedUnreadableCommits_ = unreadableCommits();
        if (const auto status = repositoryController_.repositoryStatus())
            update(*status);
        else
            hide();
        return;
    }
    const auto status = repositoryController_.repositoryStatus();
    const RepositoryCommandHooks& hooks = repositoryController_.commands().repository;
    if (status && status->repositoryState().kind() == RepositoryState::Kind::bisectInProgress && hooks.bisect)
        hooks.bisect(repositoryController_, RepositoryCommandHooks::BisectAction::good);
}

// Skips a commit of a bisect or of a rebase. The notices hide this button, and the check keeps a
// call from acting on the state they cover.
void NotificationBarController::button3Clicked() {
    if (showingGitignoreSuggestion_ || showingTrustQuestion_ || showingSkippedReferences_ ||
        showingUnreadableCommits_)
        return;
    const auto status = repositoryController_.repositoryStatus();
    const RepositoryCommandHooks& hooks = repositoryController_.commands().repository;
    if (status && status->repositoryState().kind() == RepositoryState::Kind::bisectInProgress && hooks.bisect)
        hooks.bisect(repositoryController_, RepositoryCommandHooks::BisectAction::skip);
    if (status && status->repositoryState().kind() == RepositoryState::Kind::rebaseInProgress &&
        hooks.skipRebaseCommit)
        hooks.skipRebaseCommit(repositoryController_, false);
}

// Hands over the state as it is at the click, which may be newer than the one the text was made
// from. Without a status there is nothing to abort.
void NotificationBarController::abortClicked() {
    const auto status = repositoryController_.repositoryStatus();
    const RepositoryCommandHooks& hooks = repositoryController_.commands().repository;
    if (status && hooks.abortConflict)
        hooks.abortConflict(repositoryController_, status->repositoryState());
}

// A link that is no commit id is ignored, and the answer is true all the same. textView may be
// null. The revision list is brought up before the commit is selected in it.
bool NotificationBarController::clickedOnLink(const QString& link, TooltipTextView* textView) {
    if (const std::optional<Sha> sha = Sha::fromHexString(link)) {
        if (textView)
            textView->closeTooltip();
        repositoryController_.showRevisionList(false);
        repositoryController_.selectRevision(*sha);
    }
    return true;
}
